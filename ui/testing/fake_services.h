// Fakes of every service the models call, bundled: FakeServices::services() hands them to a model.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fake_zdbidi.h"
#include "services.h"

namespace vrn7::ui::testing {

class FakeResources : public Resources {
 public:
  std::map<std::string, std::vector<uint8_t>, std::less<>> files;
  std::optional<std::vector<uint8_t>> read(std::string_view name, std::size_t maxBytes) const override {
    auto it = files.find(name);
    if (it == files.end() || it->second.size() > maxBytes) return std::nullopt;
    return it->second;
  }
};

class FakeAlerts : public Alerts {
 public:
  struct Shown {
    Alert alert;
    std::function<void(int)> done;
  };
  std::vector<Shown> shown;
  void show(const Alert& alert, std::function<void(int)> done) override { shown.push_back({alert, std::move(done)}); }
  // The user presses a button of the last alert.
  void press(int button);
};

// Holds posted work until flush(), as the main loop would.
class FakeMainQueue : public MainQueue {
 public:
  void post(std::function<void()> work) override { pending_.push_back(std::move(work)); }
  // Runs what is queued, including what that work posts; returns how many ran.
  int flush();
  // Runs the first piece of work queued; false when there is none.
  bool runOne();
  std::size_t pending() const { return pending_.size(); }

 private:
  std::vector<std::function<void()>> pending_;
};

class FakeClock : public Clock {
 public:
  std::chrono::system_clock::time_point time{std::chrono::seconds(1767225600)};  // 2026-01-01 00:00 UTC
  std::chrono::system_clock::time_point now() const override { return time; }
};

// Timers that fire only when the test advances the fake clock.
class FakeTimers : public Timers {
 public:
  explicit FakeTimers(FakeClock& clock) : clock_(clock) {}
  Id start(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire) override;
  void stop(Id id) override { timers_.erase(id); }
  // Moves the clock forward, firing every timer that comes due in time order.
  void advance(std::chrono::milliseconds by);
  std::size_t running() const { return timers_.size(); }

 private:
  struct Timer {
    std::chrono::system_clock::time_point due;
    std::chrono::milliseconds interval;
    bool repeats;
    std::function<void()> fire;
  };
  FakeClock& clock_;
  std::map<Id, Timer> timers_;
  Id next_ = 1;
};

class FakeFileChooser : public FileChooser {
 public:
  struct Request {
    std::string kind;  // "open", "save" or "folder"
    FileRequest request;
    Answer answer;
  };
  std::vector<Request> requests;
  void chooseOpen(const FileRequest& r, Answer a) override { requests.push_back({"open", r, std::move(a)}); }
  void chooseSave(const FileRequest& r, Answer a) override { requests.push_back({"save", r, std::move(a)}); }
  void chooseFolder(const FileRequest& r, Answer a) override { requests.push_back({"folder", r, std::move(a)}); }
  // The user answers the last panel.
  void answer(std::optional<std::string> path);
};

class FakeUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

class FakeApplication : public Application {
 public:
  int terminated = 0;
  int eventsProcessed = 0;
  bool shiftAndControl = false;
  void terminate() override { ++terminated; }
  bool shiftAndControlHeld() const override { return shiftAndControl; }
  void processEvents() override { ++eventsProcessed; }
};

class FakePrintSystem : public PrintSystem {
 public:
  std::vector<PrinterRef> queues;
  std::map<std::string, bool> lanOnline;  // address -> answers (missing: no)
  std::map<std::string, bool> usbOnline;  // queue -> answers
  int sendResult = 0;
  struct Sent {
    std::string queue;
    std::vector<uint8_t> bytes;
  };
  std::vector<Sent> sent;
  std::vector<std::string> checked;             // addresses and queues asked, in order
  std::map<std::string, std::string> resolved;  // DNS-SD URI -> the URI it stands for (missing: none)

  std::vector<PrinterRef> printers() override { return queues; }
  bool isOnlineLAN(const std::string& a) override;
  bool isOnlineUSB(const std::string& q) override;
  int sendData(const Printer& p, std::span<const uint8_t> bytes) override;
  std::optional<std::string> resolveDeviceUri(const std::string& uri) override {
    auto it = resolved.find(uri);
    return it == resolved.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

struct FakeServices {
  StringTable strings;
  FakeResources resources;
  FakeAlerts alerts;
  FakeMainQueue mainQueue;
  FakeClock clock;
  FakeTimers timers{clock};
  FakeFileChooser files;
  FakeUrlOpener urls;
  FakeApplication app;
  FakePrintSystem printSystem;
  FakeZdbidi zdbidi;

  Services services() {
    return Services{strings, resources, alerts, mainQueue,   timers,        clock,
                    files,   urls,      app,    printSystem, zdbidi.table()};
  }
};

}  // namespace vrn7::ui::testing
