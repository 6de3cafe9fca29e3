// The real services of a Qt program: queued calls, QTimer, window-modal alerts and panels.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "cups_print_system.h"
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
  void processEvents() override;
};

// Services a test or a program replaces; what is left null gets the real one.
struct ServiceOverrides {
  ui::PrintSystem* printSystem = nullptr;
  const ui::ZdbidiTable* zdbidi = nullptr;
  ui::Application* app = nullptr;
};

// The real services of a program over its application folder, with its string table loaded
// (problems with the table go to standard error). Alerts and panels need setWindow().
class QtServices {
 public:
  explicit QtServices(ui::Bundle bundle, ServiceOverrides overrides = {});
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  const ui::Services& services() const { return *services_; }
  const ui::Bundle& bundle() const { return bundle_; }
  const ui::Strings& strings() const { return strings_; }
  void setWindow(QWidget* window);

 private:
  ui::Bundle bundle_;
  ui::StringTable strings_;
  QtAlerts alerts_;
  QtMainQueue mainQueue_;
  QtTimers timers_;
  ui::SystemClock clock_;
  QtFileChooser files_;
  ui::XdgOpener urls_;
  QtApplication app_;
  ui::CupsPrintSystem cupsPrintSystem_;
  std::unique_ptr<ui::Services> services_;
};

// The user's documents folder as the XDG user-dirs setting names it (user_dirs.h).
QString documentsFolder();

// Saves the widget as NAME.png in the folder named by VRN7_SCREENSHOTS (nothing when unset);
// returns the path written, or an empty string.
QString saveScreenshot(QWidget* widget, const QString& name);
// The same into the folder given (made when missing).
QString saveScreenshotIn(QWidget* widget, const QString& dir, const QString& name);

}  // namespace vrn7::uiqt
