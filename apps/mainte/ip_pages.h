// IpPages: how the printer gets its IPv4 address. Page 0 chooses a fixed address or an automatic
// one (written as soon as the page is left), page 1 takes address, mask and gateway, page 2 the
// host name, page 3 confirms. Every way back to page 1 or 2 shows what the printer now holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wizard_pages.h"

namespace vrn7::mainte {

// The printer's host name field: at most this many bytes.
inline constexpr std::size_t kHostNameBytes = 32;
inline constexpr int kIpPageCount = 4;

// "a.b.c.d", first octet from the most significant byte.
std::string addressString(std::uint32_t address);
// The numeric forms of inet_aton: one to four parts, each decimal, octal (leading 0) or
// hexadecimal (0x); the last part fills the bytes left. Blanks around the text are allowed,
// anything else after the address is not. The first octet is the most significant byte.
std::optional<std::uint32_t> addressUInt(std::string_view text);
// Letters A-Z and a-z, digits, "." and "-", cut to the printer's field.
std::string filterHostName(std::string_view text);

class IpPages : public wizard::NSWizardPages {
 public:
  // assign: the mode read from the printer before the page set was made (0 fixed, 1 automatic).
  explicit IpPages(std::uint8_t assign) : assign_(assign) {}

  std::string layoutName() const override { return "IpPages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override { adjustWizardButtonEx(); }
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  std::uint8_t assign() const { return assign_; }

 private:
  bool stopPage1();
  bool stopPage2();
  bool stopPage3();
  // Reads the settings of the current mode into the fields' values; shows a failure.
  bool readSettings();
  // Shows page 1 or 2 for the current mode without a stop check.
  void showModePage();
  void textDidChange(std::string_view sender);

  std::uint8_t assign_;
  std::uint32_t address_ = 0, mask_ = 0, gateway_ = 0;
  std::string hostname_;
};

}  // namespace vrn7::mainte
