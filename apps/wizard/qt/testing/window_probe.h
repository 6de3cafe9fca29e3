// What the offscreen window tests read off a wizard window and how they let it settle.
#pragma once

#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>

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

// Queued button masks and deferred work arrive.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace vrn7::wizardqt::testing
