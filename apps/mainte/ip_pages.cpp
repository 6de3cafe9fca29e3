/*
 * Leads the user through one of two alternative pages, fixed address or host name, and keeps the
 * fields in step with the printer. The members hold the values last read or entered: readSettings
 * fills those of the current mode, startPage shows them, and the stopPage methods take the fields
 * back and write them to the printer. The mode has to be written before the settings are read,
 * because assign_ decides which settings those are. Address text passes through addressUInt on
 * leaving the page, while the host name is filtered during typing and once more on leaving.
 */
#include "ip_pages.h"

#include <array>
#include <cstdio>

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::mainte {
namespace {

using wizard::kBack;
using wizard::kNext;

// The mode's row on page 0 is its page minus one.
constexpr int kFixedPage = 1;
constexpr int kHostPage = 2;
constexpr int kDonePage = 3;
constexpr int kErrNotAddress = -211;

constexpr std::uint64_t kPartLimit = 0xFFFFFFFFull;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// 99 is above every base in use, so a character that is no digit ends a part just as a digit too
// large for the base does, such as 8 in an octal part.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// One part from `at`: its value, or none when no digit of its base follows or it overflows.
std::optional<std::uint64_t> readPart(std::string_view text, std::size_t& at) {
  int base = 10;
  // The leading 0 is not skipped: it counts as a digit, so "0" alone is a valid part of value 0,
  // and "010" is 8. After "0x" at least one digit must follow.
  if (at < text.size() && text[at] == '0') {
    base = 8;
    if (at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
      base = 16;
      at += 2;
    }
  }
  const std::size_t first = at;
  std::uint64_t value = 0;
  while (at < text.size() && digitValue(text[at]) < base) {
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digitValue(text[at]));
    // Checked after each digit, so value is at most 32 bits wide before the next multiplication
    // and the 64-bit arithmetic cannot overflow.
    if (value > kPartLimit) return std::nullopt;
    ++at;
  }
  if (at == first) return std::nullopt;
  return value;
}

bool isHostChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

std::string addressString(std::uint32_t a) {
  char out[16];
  std::snprintf(out, sizeof(out), "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
  return out;
}

std::optional<std::uint32_t> addressUInt(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  std::array<std::uint64_t, 4> parts{};
  std::size_t count = 0, at = 0;
  for (;;) {
    // A fifth part is refused before it is read, which also keeps the write to parts in bounds.
    if (count == parts.size()) return std::nullopt;
    const auto part = readPart(text, at);
    if (!part) return std::nullopt;
    parts[count++] = *part;
    if (at == text.size()) break;
    if (text[at] != '.') return std::nullopt;
    // After a '.' another part must follow, so "1.2.3." fails in readPart at the end of the text.
    ++at;
  }
  // Every part but the last is one byte; the last fills the bytes that are left.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return std::nullopt;
    // Part 0 goes to the top byte, part 1 to the next. "192.168.257" puts 192 and 168 there and
    // leaves 257 for the lower two bytes: 192.168.1.1.
    value |= parts[i] << (24 - 8 * i);
  }
  // One part may use all 32 bits, two leave 24 for the last, three 16 and four 8.
  const std::uint64_t lastLimit = kPartLimit >> (8 * (count - 1));
  if (parts[count - 1] > lastLimit) return std::nullopt;
  return static_cast<std::uint32_t>(value | parts[count - 1]);
}

// Unwanted characters are dropped, not replaced, and do not count towards the limit. Filtering a
// result again changes nothing.
std::string filterHostName(std::string_view text) {
  std::string out;
  for (char c : text)
    if (isHostChar(c) && out.size() < kHostNameBytes) out.push_back(c);
  return out;
}

void IpPages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_IP3_1");
  localize("radio1Manual", "IDS_IP3_RADIO1");
  localize("radio1Auto", "IDS_IP3_RADIO2");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_IP1_1");
  localize("label2Message", "IDS_IP1_2");
  localize("label2Address", "IDS_IP1_3");
  localize("label2Mask", "IDS_IP1_4");
  localize("label2Gateway", "IDS_IP1_5");
  localize("label3Step", "IDS_STEP2");
  localize("label3Title", "IDS_IP4_1");
  localize("label3Message", "IDS_IP4_2");
  localize("label3Note", "IDS_IP4_4");
  localize("label3Hostname", "IDS_IP4_3");
  localize("label4Step", "IDS_STEP3");
  localize("label4Title", "IDS_IP2_1");
  localize("label4Message", "IDS_IP2_2");
}

// Shows the members as they are and reads nothing from the printer; readSettings has to run first
// for pages 1 and 2.
void IpPages::startPage(int page) {
  ui::Layout& l = layout();
  switch (page) {
    case 0: l.setSelectedIndex("matrix1Select", assign_); break;
    case kFixedPage:
      l.setText("text2Address", addressString(address_));
      l.setText("text2Mask", addressString(mask_));
      l.setText("text2Gateway", addressString(gateway_));
      break;
    case kHostPage: l.setText("text3Hostname", hostname_); break;
    default: break;
  }
}

bool IpPages::stopPage(int page) {
  switch (page) {
    case 0: return stopPage1();
    case kFixedPage: return stopPage2();
    case kHostPage: return stopPage3();
    default: return true;
  }
}

bool IpPages::stopPage1() {
  const int row = layout().selectedIndex("matrix1Select");
  // Any other row, such as none selected, keeps the page without an alert and leaves assign_
  // alone.
  if (row != 0 && row != 1) return false;
  assign_ = static_cast<std::uint8_t>(row);
  wizard::PrinterOps& ops = sheet()->printer();
  const int rc = ops.setAssign(assign_);
  ops.showAlertIf(rc);
  return rc == 0;
}

bool IpPages::stopPage2() {
  const ui::Layout& l = layout();
  const auto address = addressUInt(l.text("text2Address"));
  const auto mask = addressUInt(l.text("text2Mask"));
  const auto gateway = addressUInt(l.text("text2Gateway"));
  address_ = address.value_or(0), mask_ = mask.value_or(0), gateway_ = gateway.value_or(0);
  wizard::PrinterOps& ops = sheet()->printer();
  if (!address || !mask || !gateway) {
    ops.showAlert(kErrNotAddress);
    return false;
  }
  const int rc = ops.setAddress(address_, mask_, gateway_);
  ops.showAlertIf(rc);
  return rc == 0;
}

bool IpPages::stopPage3() {
  // Filtered again: a name the printer held shows unchanged until edited.
  hostname_ = filterHostName(layout().text("text3Hostname"));
  wizard::PrinterOps& ops = sheet()->printer();
  const int rc = ops.setHostname(hostname_);
  ops.showAlertIf(rc);
  return rc == 0;
}

bool IpPages::readSettings() {
  wizard::PrinterOps& ops = sheet()->printer();
  int rc = 0;
  if (assign_ == 1) {
    auto name = ops.getHostname(rc);
    // A successful read without a name gives an empty one; a failed read keeps the previous
    // hostname_.
    if (rc == 0) hostname_ = name.value_or("");
  } else {
    rc = ops.getAddress(address_, mask_, gateway_);
  }
  ops.showAlertIf(rc);
  return rc == 0;
}

void IpPages::showModePage() {
  const int target = assign_ == 1 ? kHostPage : kFixedPage;
  selectPage(target, false);
  // The page change is made without the usual page calls, so the fields are filled and the buttons
  // set here.
  startPage(target);
  adjustWizardButton();
}

void IpPages::actionWizardButton(int button, int page) {
  if (button == kNext && page == 0) {
    // Writes the chosen mode first; the read after it then fetches the settings belonging to that
    // mode. If either fails, page 0 stays.
    if (!stopPage(0)) return;
    if (readSettings()) showModePage();
    return;
  }
  if (button == kNext && (page == kFixedPage || page == kHostPage)) {
    // Pages 1 and 2 are alternatives, so page 1 must not lead on to page 2. The page's own stop
    // check still sends its values.
    selectPage(kDonePage, true);
    return;
  }
  if (button == kBack && (page == kFixedPage || page == kHostPage)) {
    wizard::PrinterOps& ops = sheet()->printer();
    std::uint8_t assign = 0;
    // Going back discards what was typed and asks the printer for its mode again; when that fails,
    // the page and assign_ stay as they were.
    const int rc = ops.getAssign(assign);
    if (rc != 0) {
      ops.showAlert(rc);
      return;
    }
    assign_ = assign;
    selectPage(0, false);
    startPage(0);
    adjustWizardButton();
    return;
  }
  if (button == kBack && page == kDonePage) {
    if (readSettings()) showModePage();
    return;
  }
  actionWizardButtonEx(button, page);
}

void IpPages::onAction(std::string_view action, std::string_view sender) {
  if (action == "textDidChange") textDidChange(sender);
}

void IpPages::textDidChange(std::string_view sender) {
  if (sender != "text3Hostname") return;
  const std::string typed = layout().text(sender);
  const std::string kept = filterHostName(typed);
  // Written only when something was removed; a further change notice for the filtered text would
  // find nothing to do.
  if (kept != typed) layout().setText(sender, kept);
}

}  // namespace vrn7::mainte
