/*
 * Creates a log file named after the printer and has a worker fill it while the main thread shows
 * progress. stopPage1 stores the path in a string shared by all page sets, and startPage2 hands a
 * copy of it to the worker. The worker touches no member: it posts progressed and finished to the
 * main queue, where a weak pointer drops them if the page set is gone. downloading_ therefore
 * belongs to the main thread and holds back the buttons, the folder choice and leaving page 1;
 * cancel_ is the one flag both threads use.
 */
#include "log_pages.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "printer_ops.h"
#include "user_dirs.h"
#include "wizard_sheet.h"

namespace vrn7::mainte {
namespace {

using wizard::kBack;
using wizard::kClose;
using wizard::kNext;

constexpr std::size_t kSerialMinimum = 13;
constexpr std::size_t kSerialFrom = 4;  // characters 5 to 8
constexpr std::size_t kSerialCount = 4;

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string& sharedLogPath() {
  static std::string path;
  return path;
}

}  // namespace

std::string logFileName(std::string_view serial, std::chrono::system_clock::time_point now) {
  std::string part;
  // A serial of 13 characters like "ABCD12-4EFGHI" yields "12_4". A shorter one adds nothing, and
  // the name goes straight from "xxxx" to the time stamp.
  if (serial.size() >= kSerialMinimum)
    for (char c : serial.substr(kSerialFrom, kSerialCount)) part.push_back(isAsciiAlnum(c) ? c : '_');
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  // snprintf with %d writes ASCII digits in every locale.
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%02d%02d%02d_%02d%02d", (utc.tm_year + 1900) % 100, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min);
  return "VRN7_xxxx" + part + "_" + stamp + ".log";
}

LogPages::LogPages(Runner runner, std::function<std::string()> documents)
    : runner_(std::move(runner)), documents_(std::move(documents)) {
  if (!documents_) documents_ = [] { return ui::documentsFolder(); };
}

LogPages::~LogPages() {
  // The flag must be set before the join, or the join would wait for the whole download. The
  // worker sees it at its next chunk. The join itself is required: destroying a joinable
  // std::thread ends the program.
  cancel_->store(true);
  if (worker_.joinable()) worker_.join();
}

const std::string& LogPages::logPath() { return sharedLogPath(); }

void LogPages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_LOG1_1");
  localize("label1Message", "IDS_LOG1_2");
  localize("button1Browse", "IDS_BROWSE");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_LOG2_1");
}

void LogPages::startPage(int page) {
  if (page == 0)
    startPage1();
  else if (page == 1)
    startPage2();
}

bool LogPages::stopPage(int page) { return page == 0 ? stopPage1() : !downloading_; }

void LogPages::startPage1() { layout().setText("text1File", documents_()); }

bool LogPages::isCreateFile(const std::string& path) {
  // Opening with "wb" creates the file or empties an existing one, and the empty file stays in
  // place for the download.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  return std::fclose(f) == 0;
}

bool LogPages::stopPage1() {
  wizard::PrinterOps& ops = sheet()->printer();
  int code = 0;
  const auto serial = ops.getSerialCode(code);
  if (code != 0) {
    ops.showAlert(code);
    return false;
  }
  const std::string folder = layout().text("text1File");
  const std::string name = logFileName(serial.value_or(""), sheet()->services().clock.now());
  const std::string path = (std::filesystem::path(folder) / name).string();
  // An empty folder would make the path relative to the working directory, so it is refused before
  // anything is created.
  if (folder.empty() || !isCreateFile(path)) {
    ui::Alert alert;
    alert.style = ui::AlertStyle::Critical;
    alert.message = text("IDS_LOG1_FAILED");
    sheet()->services().alerts.show(alert);
    return false;
  }
  // Stored only once the file could be created, so a failed attempt leaves the previous path.
  sharedLogPath() = path;
  return true;
}

void LogPages::startPage2() {
  ui::Layout& l = layout();
  localize("label2Message", "IDS_LOG2_2");
  l.setValue("progress2Log", 0);
  // Set before the work starts, because a runner may run it in place and finished may already be
  // due when it returns.
  downloading_ = true;
  runCallback(0);
  // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
  // before worker_ is replaced.
  if (worker_.joinable()) worker_.join();  // the last download's thread, already done

  std::weak_ptr<wizard::NSWizardPages> self = weak_from_this();
  wizard::PrinterOps& ops = sheet()->printer();
  ui::MainQueue& queue = sheet()->services().mainQueue;
  auto cancel = cancel_;
  // The path is copied on the main thread, as the shared string has no lock. ops and queue are
  // plain references.
  auto work = [self, &ops, &queue, cancel, path = logPath()] {
    int chunks = 0;
    const int rc = ops.getLog(path, [&](int) {
      ++chunks;
      // Each post carries its own copy of the count, since the worker goes on counting before the
      // main thread gets to it.
      queue.post([self, chunks] {
        if (auto p = self.lock()) static_cast<LogPages&>(*p).progressed(chunks);
      });
      return !cancel->load();
    });
    queue.post([self, rc] {
      if (auto p = self.lock()) static_cast<LogPages&>(*p).finished(rc);
    });
  };
  if (runner_)
    runner_(std::move(work));
  else
    worker_ = std::thread(std::move(work));
}

void LogPages::progressed(int chunks) {
  // Chunks beyond the bar's maximum leave it full, and progress arriving outside a download is
  // ignored.
  if (downloading_) layout().setValue("progress2Log", std::min(chunks, kLogProgressMax));
}

void LogPages::finished(int code) {
  // Cleared before adjustWizardButton below, which would otherwise keep the buttons in their
  // download state.
  downloading_ = false;
  ui::Layout& l = layout();
  if (code != 0) {
    localize("label2Message", "IDS_LOG2_FAILED");
    l.setValue("progress2Log", 0);
  } else {
    l.setText("label2Message", logPath() + "\n" + text("IDS_LOG2_3"));
    l.setValue("progress2Log", kLogProgressMax);
  }
  adjustWizardButton();
}

void LogPages::adjustWizardButton() {
  if (downloading_)
    runCallback(0);
  else
    adjustWizardButtonEx();
}

void LogPages::actionWizardButton(int button, int page) {
  if (downloading_) return;  // the buttons are disabled; a stray press changes nothing
  actionWizardButtonEx(button, page);
}

void LogPages::onAction(std::string_view action, std::string_view) {
  if (action == "pushBrowse" && !downloading_) pushBrowse();
}

void LogPages::pushBrowse() {
  ui::FileRequest request;
  request.directory = layout().text("text1File");
  std::weak_ptr<wizard::NSWizardPages> self = weak_from_this();
  sheet()->services().files.chooseFolder(request, [self](std::optional<std::string> path) {
    // The answer may come after the page set or its view has gone; then, or without a chosen path,
    // the field keeps its text.
    auto p = self.lock();
    if (p && path && p->isViewLoaded()) p->layout().setText("text1File", *path);
  });
}

}  // namespace vrn7::mainte
