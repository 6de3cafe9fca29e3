// VRN7Mainte as its offscreen tests run it: a fresh sheet state, the program's own page sets and
// printer checks over the application folder, a fake application (and print system, if given),
// launched with the menu on screen; and a task opened from the menu.
#pragma once

#include <QRadioButton>
#include <memory>

#include "../../../wizard/qt/testing/window_steps.h"
#include "fake_services.h"
#include "mainte_app.h"
#include "printer_ops.h"

namespace vrn7::mainteqt::testing {

inline std::unique_ptr<wizardqt::WizardHost> makeMainteHost(ui::testing::FakeApplication& app,
                                                            ui::PrintSystem* printSystem = nullptr) {
  wizard::SheetState::shared() = {};
  auto bundle = ui::Bundle::ofRunningProgram();
  if (!bundle) return nullptr;
  auto host = std::make_unique<wizardqt::WizardHost>(mainteConfig(), std::move(*bundle),
                                                     uiqt::ServiceOverrides{.printSystem = printSystem, .app = &app});
  host->launch();
  wizardqt::testing::settle();
  return host;
}

// From the menu on screen: the task's row chosen, then Next.
inline void openTask(wizardqt::WizardWindow& w, const char* radio) {
  using wizardqt::testing::child;
  using wizardqt::testing::click;
  QCOMPARE(wizardqt::testing::shown(w), QStringLiteral("MainPages"));
  QVERIFY(child(w, radio)->isEnabled());
  click(child(w, radio));
  QVERIFY(child<QRadioButton>(w, radio)->isChecked());
  click(w.btnNext());
}

}  // namespace vrn7::mainteqt::testing
