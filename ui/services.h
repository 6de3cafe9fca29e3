// Services the models call, injected so tests run them with fakes (testing/) and the programs
// with the real ones (qt/). All are used on the main thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundle.h"
#include "string_table.h"
#include "zdbidi_table.h"

namespace vrn7::ui {

enum class AlertStyle { Informational, Warning, Critical };

struct Alert {
  AlertStyle style = AlertStyle::Critical;
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;  // empty: one OK button
  bool applicationModal = false;     // blocks every window, not only the one it is a sheet on
};

// Alerts are sheets on the application window: show() returns at once; done, when given, gets
// the index of the button pressed.
class Alerts {
 public:
  virtual ~Alerts() = default;
  virtual void show(const Alert& alert, std::function<void(int button)> done = {}) = 0;
};

// Work handed back to the main thread, run after what is running now, in the order posted.
class MainQueue {
 public:
  virtual ~MainQueue() = default;
  virtual void post(std::function<void()> work) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
};

class Timers {
 public:
  using Id = int;
  virtual ~Timers() = default;
  virtual Id start(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire) = 0;
  virtual void stop(Id id) = 0;  // an unknown or stopped id is ignored
};

struct FileRequest {
  std::string title;
  std::string directory;                // empty: the user's documents folder
  std::string fileName;                 // suggested name for a save panel
  std::vector<std::string> extensions;  // without the dot; empty: any file
  bool onlyExtensions = false;          // an open panel takes no other name, not even a typed one
};

// Whether the file name ends in a dot and one of the extensions, compared without regard to case.
inline bool hasOneOfExtensions(const std::string& path, const std::vector<std::string>& extensions) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  const std::string_view ext = std::string_view(path).substr(dot + 1);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const std::string& e : extensions)
    if (e.size() == ext.size() &&
        std::equal(e.begin(), e.end(), ext.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return true;
  return false;
}

// Panels are sheets too: the answer (a path, or nothing when cancelled) arrives later.
class FileChooser {
 public:
  using Answer = std::function<void(std::optional<std::string> path)>;
  virtual ~FileChooser() = default;
  virtual void chooseOpen(const FileRequest& request, Answer answer) = 0;
  virtual void chooseSave(const FileRequest& request, Answer answer) = 0;
  virtual void chooseFolder(const FileRequest& request, Answer answer) = 0;
};

// Opens a URL or a file with the user's default program; false when it could not be started.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

class Application {
 public:
  virtual ~Application() = default;
  // Ends the program: its event loop returns 0, whatever its windows would say to a close.
  virtual void terminate() = 0;
  // Shift and Control both held in the event being handled (demo mode switch).
  virtual bool shiftAndControlHeld() const = 0;
  // Lets the window redraw and take input during a long operation on the main thread.
  virtual void processEvents() = 0;
};

// A queue of the local print server.
struct Printer {
  std::string queue;  // identifier, also the CUPS queue name
  std::string name;   // display name
  std::string makeAndModel;
  std::string deviceUri;
  bool remote = false;  // shared from another computer
  // False for a printer listed although it could not be checked (a DNS-SD device URI that
  // did not resolve): pages show it as not reachable.
  bool reachable = true;
};
// None stands for the virtual printer of demo mode.
using PrinterRef = std::shared_ptr<const Printer>;

// The print system as the applications reach it.
class PrintSystem {
 public:
  virtual ~PrintSystem() = default;
  virtual std::vector<PrinterRef> printers() = 0;  // every queue, in the print server's order
  virtual bool isOnlineLAN(const std::string& address) = 0;
  virtual bool isOnlineUSB(const std::string& queue) = 0;
  // One raw job with the bytes unchanged: 0, or -201 to -204 for the step that failed.
  virtual int sendData(const Printer& printer, std::span<const std::uint8_t> bytes) = 0;
  // The device URI a DNS-SD ("dnssd://") URI stands for, or nothing when it cannot be resolved.
  virtual std::optional<std::string> resolveDeviceUri(const std::string& /*uri*/) { return std::nullopt; }
};

struct Services {
  const Strings& strings;
  const Resources& resources;
  Alerts& alerts;
  MainQueue& mainQueue;
  Timers& timers;
  const Clock& clock;
  FileChooser& files;
  UrlOpener& urls;
  Application& app;
  PrintSystem& printSystem;
  const ZdbidiTable& zdbidi;
};

// xdg-open started with posix_spawnp, no shell in between; the child is reaped in the background.
class XdgOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace vrn7::ui
