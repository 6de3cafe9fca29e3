#include "mainte_demo.h"

#include <QAbstractButton>
#include <cstdio>

#include "main_pages.h"

namespace vrn7::mainteqt {

bool walkMainte(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  wizardqt::WizardWindow& w = host.window();
  wizard::AppDelegate& app = host.delegate();
  auto onMenu = [&app] { return app.sheet()->pages() == app.launchPages().get(); };
  if (!onMenu() || !shots.save(&w, QStringLiteral("00-menu"))) return false;
  for (int r = 0; r < mainte::kMenuRowCount; ++r) {
    const char* radio = mainte::kMenuRows[r].radio;
    auto* row = w.findChild<QAbstractButton*>(QString::fromLatin1(radio));
    if (!row || !row->isEnabled()) continue;  // a task this build or this printer does not have
    row->click();
    if (!wizardqt::clickWhenEnabled(w.btnNext()) || onMenu()) {
      std::fprintf(stderr, "VRN7Mainte: the task %s did not open\n", radio);
      return false;
    }
    const QString name = QStringLiteral("%1-%2").arg(r + 1, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(radio + 5));
    if (!shots.save(&w, name)) return false;
    // Back on a task's first page returns to the menu.
    if (!wizardqt::clickWhenEnabled(w.btnBack()) || !onMenu()) {
      std::fprintf(stderr, "VRN7Mainte: Back from the task %s did not return to the menu\n", radio);
      return false;
    }
  }
  return true;
}

}  // namespace vrn7::mainteqt
