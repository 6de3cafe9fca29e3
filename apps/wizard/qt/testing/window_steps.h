// Steps of the offscreen window tests of the wizard applications: what the four buttons show,
// screenshots, letting queued work run, the alert on screen.
#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>

#include <memory>

#include "layout_registry.h"
#include "page_style.h"
#include "qt_services.h"
#include "wizard_window.h"

namespace vrn7::wizardqt::testing {

// What the four buttons show: "C b N -" is Close and Next enabled, Back disabled, Finish hidden.
inline QString buttons(WizardWindow& w) {
  auto one = [](QPushButton* b, char on) {
    if (b->isHidden()) return QString('-');
    return QString(b->isEnabled() ? QChar(on).toUpper() : QChar(on));
  };
  return QStringList{one(w.btnClose(), 'c'), one(w.btnBack(), 'b'), one(w.btnNext(), 'n'), one(w.btnFinish(), 'f')}
      .join(' ');
}

// Written when the test runs under CTest (VRN7_SCREENSHOTS set), then it must work.
inline bool shot(QWidget* w, const QString& name) {
  return qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS") || !uiqt::saveScreenshot(w, name).isEmpty();
}

inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

template <class T = QWidget>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}

// The page shown, and the page set on screen by its layout's name.
inline int tabOf(QWidget& w) {
  auto* tab = child<QStackedWidget>(w, "_tab");
  return tab ? tab->currentIndex() : -1;
}
inline QString shown(QWidget& w) {
  auto* tab = child<QStackedWidget>(w, "_tab");
  return tab && tab->parentWidget() ? tab->parentWidget()->objectName() : QString();
}

inline void click(QWidget* w) {
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  settle();
}

inline QMessageBox* openAlert(QWidget* window) {
  for (QMessageBox* box : window->findChildren<QMessageBox*>())
    if (box->isVisible()) return box;
  return nullptr;
}

// The page style over every layout of this program, each made as the window makes it.
inline QStringList layoutStyleProblems() {
  QStringList problems;
  for (const QString& name : uiqt::layoutNames()) {
    std::unique_ptr<QWidget> w(uiqt::makeLayoutWidget(name.toStdString()));
    applyPageStyle(w.get());
    for (const QString& p : pageStyleProblems(w.get())) problems << name + ": " + p;
  }
  return problems;
}

}  // namespace vrn7::wizardqt::testing
