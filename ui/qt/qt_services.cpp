/*
 * Carries out the programs' services with Qt and its event loop. Alerts and file panels return at
 * once and answer later through a callback, so a caller must not expect a result when the call
 * comes back. QtServices ties the parts together, with replacements where the caller gives them,
 * and hands its window on to the parts that open dialogs.
 */
#include "qt_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

#include "user_dirs.h"

namespace vrn7::uiqt {

void QtMainQueue::post(std::function<void()> work) {
  // Queued even when called on the main thread, so the work never runs inside post(). It needs the
  // application object to exist.
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

QtTimers::~QtTimers() {
  // Deleted at once, not later: the timers' callbacks use this object and must not fire after it
  // is gone.
  for (auto& [id, t] : timers_) delete t.data();
}

ui::Timers::Id QtTimers::start(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire) {
  Id id = next_++;
  auto* t = new QTimer;
  t->setInterval(interval);
  t->setSingleShot(!repeats);
  QObject::connect(t, &QTimer::timeout, t, [this, id, repeats, fire = std::move(fire)] {
    // A one-shot timer leaves the map before its work runs, so the work finds it already stopped
    // and may start a new one.
    if (!repeats) stop(id);
    fire();
  });
  timers_[id] = t;
  t->start();
  return id;
}

void QtTimers::stop(Id id) {
  auto it = timers_.find(id);
  // An unknown id is ignored, so stopping a one-shot timer that has already fired does no harm.
  if (it == timers_.end()) return;
  if (it->second) {
    it->second->stop();
    // Not deleted directly, because stop() may be running inside this timer's own timeout, whose
    // callback must live until it returns.
    it->second->deleteLater();
  }
  timers_.erase(it);
}

void QtAlerts::show(const ui::Alert& alert, std::function<void(int)> done) {
  auto* box = new QMessageBox(window_);
  box->setIcon(alert.style == ui::AlertStyle::Critical  ? QMessageBox::Critical
               : alert.style == ui::AlertStyle::Warning ? QMessageBox::Warning
                                                        : QMessageBox::Information);
  box->setText(QString::fromStdString(alert.message));
  box->setInformativeText(QString::fromStdString(alert.informative));
  // Kept in the order of the request, since the box may arrange its buttons differently on screen.
  std::vector<QAbstractButton*> buttons;
  if (alert.buttons.empty()) {
    buttons.push_back(box->addButton(QMessageBox::Ok));
  } else {
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
      buttons.push_back(box->addButton(QString::fromStdString(alert.buttons[i]),
                                       i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  }
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(alert.applicationModal ? Qt::ApplicationModal : Qt::WindowModal);
  QObject::connect(box, &QMessageBox::buttonClicked, box, [buttons, done](QAbstractButton* b) {
    if (!done) return;
    auto it = std::find(buttons.begin(), buttons.end(), b);
    // The answer is the button's place in the request: with "Yes" and "No", pressing "No" gives 1.
    // The lone Ok button of a request without buttons gives 0.
    done(it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin()));
  });
  // open() would make it window-modal again.
  if (alert.applicationModal)
    box->show();
  else
    box->open();
}

// The number tells run() which panel to make: 0 opens a file, 1 saves one, 2 picks a folder.
void QtFileChooser::chooseOpen(const ui::FileRequest& r, Answer a) { run(0, r, std::move(a)); }
void QtFileChooser::chooseSave(const ui::FileRequest& r, Answer a) { run(1, r, std::move(a)); }
void QtFileChooser::chooseFolder(const ui::FileRequest& r, Answer a) { run(2, r, std::move(a)); }

namespace {

// An open panel that stays open on a name without one of its extensions, typed or chosen.
class ExtensionFileDialog : public QFileDialog {
 public:
  ExtensionFileDialog(QWidget* parent, const QString& title, const QString& dir, std::vector<std::string> extensions)
      : QFileDialog(parent, title, dir), extensions_(std::move(extensions)) {
    setOption(QFileDialog::DontUseNativeDialog);  // a native panel would close before the check
  }

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    for (const QString& f : files)
      if (!ui::hasOneOfExtensions(f.toStdString(), extensions_)) return;
    if (!files.isEmpty()) QFileDialog::accept();
  }

 private:
  std::vector<std::string> extensions_;
};

// "*.svq7" as "*.[sS][vV][qQ]7": the panel's list ignores case as the check does.
QString anyCasePattern(const std::string& extension) {
  QString p = QStringLiteral("*.");
  for (const QChar c : QString::fromStdString(extension))
    p += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
  return p;
}

}  // namespace

void QtFileChooser::run(int kind, const ui::FileRequest& request, Answer answer) {
  QString dir = request.directory.empty() ? documentsFolder() : QString::fromStdString(request.directory);
  // The strict check is for opening only; saving and choosing a folder use the extensions just as
  // a filter.
  const bool only = kind == 0 && request.onlyExtensions && !request.extensions.empty();
  QFileDialog* d =
      only ? new ExtensionFileDialog(window_, QString::fromStdString(request.title), dir, request.extensions)
           : new QFileDialog(window_, QString::fromStdString(request.title), dir);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowModality(Qt::WindowModal);
  d->setAcceptMode(kind == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d->setFileMode(kind == 2 ? QFileDialog::Directory : kind == 1 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.fileName.empty()) d->selectFile(QString::fromStdString(request.fileName));
  if (!request.extensions.empty()) {
    QStringList patterns;
    for (const std::string& e : request.extensions)
      patterns << (only ? anyCasePattern(e) : "*." + QString::fromStdString(e));
    // All patterns form one filter, so the allowed types are listed together: "svg" and "png" give
    // "*.svg *.png".
    d->setNameFilter(patterns.join(' '));
  }
  QObject::connect(d, &QFileDialog::finished, d, [d, answer = std::move(answer)](int result) {
    if (!answer) return;
    QStringList files = d->selectedFiles();
    // The result is tested too, because a cancelled panel can still have a file selected.
    // Cancelling answers with nullopt.
    if (result == QDialog::Accepted && !files.isEmpty())
      answer(files.front().toStdString());
    else
      answer(std::nullopt);
  });
  d->open();
}

// exit(), not quit(): quit() first asks every window to close, and a window that refuses (the
// wizard's, while its Close button is disabled) would cancel what the program decided.
void QtApplication::terminate() {
  // Queued, so the handler that asked for the end finishes before the event loop stops.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool QtApplication::shiftAndControlHeld() const {
  // Asks for the keys held now; keyboardModifiers() would give the state as of the last event
  // handled.
  Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  return (m & Qt::ShiftModifier) && (m & Qt::ControlModifier);
}

QtServices::QtServices(ui::Bundle bundle, ServiceOverrides o) : bundle_(std::move(bundle)) {
  std::vector<std::string> errors;
  strings_ = bundle_.loadStrings(&errors);
  // Errors in the string tables are reported, but do not stop the start.
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  services_ = std::make_unique<ui::Services>(
      ui::Services{strings_, bundle_, alerts_, mainQueue_, timers_, clock_, files_, urls_, o.app ? *o.app : app_,
                   o.printSystem ? *o.printSystem : cupsPrintSystem_, o.zdbidi ? *o.zdbidi : ui::realZdbidi()});
}

void QtServices::setWindow(QWidget* window) {
  alerts_.setWindow(window);
  files_.setWindow(window);
}

void QtApplication::processEvents() { QCoreApplication::processEvents(); }

QString documentsFolder() { return QString::fromStdString(ui::documentsFolder()); }

QString saveScreenshot(QWidget* widget, const QString& name) {
  // With the variable unset the folder is empty and no picture is taken.
  return saveScreenshotIn(widget, qEnvironmentVariable("VRN7_SCREENSHOTS"), name);
}

QString saveScreenshotIn(QWidget* widget, const QString& dir, const QString& name) {
  if (dir.isEmpty() || !widget) return {};
  QDir().mkpath(dir);
  QString path = dir + '/' + name + QStringLiteral(".png");
  // The path is returned only when the file was written: folder "/tmp/s" and name "page1" give
  // "/tmp/s/page1.png", a failed save an empty string.
  return widget->grab().save(path) ? path : QString();
}

}  // namespace vrn7::uiqt
