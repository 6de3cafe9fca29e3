// What a print settings pane needs of its host: the queue's options, the print settings, the
// chosen page and printer. The Linux host over the print system is QueueSettings (queue_settings.h);
// OptionHost is the plain in-memory form that it and the tests share.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrn7::pde {

struct PpdChoice {
  std::string name;
  std::string text;
};

struct PpdOption {
  std::string key;
  std::string text;
  std::string defaultChoice;
  std::optional<std::string> markedChoice;
  std::vector<PpdChoice> choices;

  const PpdChoice* findChoice(std::string_view name) const;
};

class PaneHost {
 public:
  virtual ~PaneHost() = default;
  // The queue's option of that key; null when its description has none.
  virtual const PpdOption* ppdOption(std::string_view key) const = 0;
  virtual bool hasPrintSettings() const = 0;
  virtual std::optional<std::string> printSetting(const std::string& key) const = 0;
  virtual void setPrintSetting(const std::string& key, const std::string& value) = 0;
  // A pane's value for a key, as that option's choice.
  virtual void willChangePPDOptionKeyValue(const std::string& key, const std::string& choice) = 0;
  // Paper name of the page about to be printed.
  virtual std::string pageFormatPaper() const = 0;
  virtual std::string printerId() const = 0;
};

// Options and print settings held in memory; a choice handed over becomes the marked choice.
class OptionHost : public PaneHost {
 public:
  OptionHost() = default;
  explicit OptionHost(std::vector<PpdOption> options) : options_(std::move(options)) {}

  const PpdOption* ppdOption(std::string_view key) const override;
  bool hasPrintSettings() const override { return hasPrintSettings_; }
  std::optional<std::string> printSetting(const std::string& key) const override;
  void setPrintSetting(const std::string& key, const std::string& value) override;
  void willChangePPDOptionKeyValue(const std::string& key, const std::string& choice) override;
  std::string pageFormatPaper() const override;
  std::string printerId() const override { return printerId_; }

  void setHasPrintSettings(bool on) { hasPrintSettings_ = on; }
  void setPrinterId(std::string id) { printerId_ = std::move(id); }
  // The page paper; empty: the marked (else default) "PageSize" choice.
  void setPageFormatPaper(std::string paper) { paper_ = std::move(paper); }
  const std::map<std::string, std::string>& printSettings() const { return settings_; }
  std::vector<PpdOption>& options() { return options_; }
  const std::vector<PpdOption>& options() const { return options_; }

 private:
  PpdOption* find(std::string_view key);
  std::vector<PpdOption> options_;
  std::map<std::string, std::string> settings_;
  bool hasPrintSettings_ = true;
  std::string printerId_;
  std::string paper_;
};

// The options of a queue description file; empty with *why filled when it cannot be read.
std::vector<PpdOption> readPpdOptions(const std::string& path, std::string* why);

}  // namespace vrn7::pde
