// The real services of a Qt program: queued calls, QTimer, window-modal alerts and panels.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "services.h"

class QTimer;

namespace vrn7::uiqt {

class QtMainQueue : public ui::MainQueue {
 public:
  void post(std::function<void()> work) override;
};

class QtTimers : public ui::Timers {
 public:
  ~QtTimers() override;
  Id start(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire) override;
  void stop(Id id) override;

 private:
  std::map<Id, QPointer<QTimer>> timers_;
  Id next_ = 1;
};

// Alerts and panels are sheets on the window given (set once it exists).
class QtAlerts : public ui::Alerts {
 public:
  void setWindow(QWidget* window) { window_ = window; }
  void show(const ui::Alert& alert, std::function<void(int)> done) override;

 private:
  QPointer<QWidget> window_;
};

class QtFileChooser : public ui::FileChooser {
 public:
  void setWindow(QWidget* window) { window_ = window; }
  void chooseOpen(const ui::FileRequest& request, Answer answer) override;
  void chooseSave(const ui::FileRequest& request, Answer answer) override;
  void chooseFolder(const ui::FileRequest& request, Answer answer) override;

 private:
  void run(int kind, const ui::FileRequest& request, Answer answer);
  QPointer<QWidget> window_;
};

class QtApplication : public ui::Application {
 public:
  void terminate() override;
  bool shiftAndControlHeld() const override;
};

// No print queues: the stand-in until a program has its print-system access.
class NoPrintSystem : public ui::PrintSystem {
 public:
  std::vector<ui::PrinterRef> printers() override { return {}; }
  bool isOnlineLAN(const std::string&) override { return false; }
  bool isOnlineUSB(const std::string&) override { return false; }
  int sendData(const ui::Printer&, std::span<const std::uint8_t>) override { return -201; }
};

// The user's documents folder: XDG_DOCUMENTS_DIR, else $HOME/Documents.
QString documentsFolder();

// Saves the widget as NAME.png in the folder named by VRN7_SCREENSHOTS (nothing when unset);
// returns the path written, or an empty string.
QString saveScreenshot(QWidget* widget, const QString& name);

}  // namespace vrn7::uiqt
