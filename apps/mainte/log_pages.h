// LogPages: saves the printer's log to a file. Page 0 chooses the folder (the Documents folder
// to start with); leaving it names the file after the printer's serial number and the UTC time
// and makes sure it can be created. Page 1 downloads the log off the main thread with a progress
// bar that advances per chunk; every button stays disabled until the download has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "wizard_pages.h"

namespace vrn7::mainte {

inline constexpr int kLogPageCount = 2;
// The progress bar's maximum (the layout's); one unit per chunk received.
inline constexpr int kLogProgressMax = 10501;

// "VRN7_xxxx" + characters 5 to 8 of a serial of at least 13 characters + "_yyMMdd_HHmm.log"
// in UTC. Characters of the serial other than ASCII letters and digits become "_", and the
// digits are ASCII whatever the locale.
std::string logFileName(std::string_view serial, std::chrono::system_clock::time_point now);

class LogPages : public wizard::NSWizardPages {
 public:
  // Runs the download; the default runs it on a thread of its own. Tests run it in place.
  using Runner = std::function<void(std::function<void()> work)>;
  // documents: the folder page 0 starts at (default: the XDG Documents folder).
  explicit LogPages(Runner runner = {}, std::function<std::string()> documents = {});
  ~LogPages() override;

  std::string layoutName() const override { return "LogPages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  bool downloading() const { return downloading_; }
  // The log file of the last page 0 left forward; one for every page set of the run.
  static const std::string& logPath();

 private:
  void startPage1();
  bool stopPage1();
  void startPage2();
  void pushBrowse();
  void progressed(int chunks);
  void finished(int code);
  static bool isCreateFile(const std::string& path);

  Runner runner_;
  std::function<std::string()> documents_;
  std::thread worker_;
  bool downloading_ = false;
  // Set when the page set goes away mid-download: the library is asked for no further chunk.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace vrn7::mainte
