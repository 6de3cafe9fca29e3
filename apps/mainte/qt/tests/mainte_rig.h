// What the offscreen tests of VRN7Mainte share: widgets by name, clicks, and the wizards' printer
// rig (one printer "Press" whose queue on a private print server prints to a simulated printer).
#pragma once

#include <QStackedWidget>
#include <QTest>

#include "../../../wizard/qt/testing/printer_rig.h"
#include "../../../wizard/qt/testing/window_steps.h"

namespace vrn7::mainteqt::testing {

template <class T = QWidget>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}

inline int tabOf(QWidget& w) {
  auto* tab = child<QStackedWidget>(w, "_tab");
  return tab ? tab->currentIndex() : -1;
}

// The page set on screen, by its layout's name.
inline QString shown(QWidget& w) {
  auto* tab = child<QStackedWidget>(w, "_tab");
  return tab && tab->parentWidget() ? tab->parentWidget()->objectName() : QString();
}

inline void click(QWidget* w) {
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
  wizardqt::testing::settle();
}

using wizardqt::testing::PrinterRig;

}  // namespace vrn7::mainteqt::testing
