#include "mainte_demo.h"

#include <QAbstractButton>
#include <cstdio>

#include "main_pages.h"

namespace vrn7::mainteqt {

bool walkMainte(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  wizardqt::WizardWindow& w = host.window();
  wizard::AppDelegate& app = host.delegate();
  auto onMenu = [&app] { return app.sheet()->pages() == app.launchPages().get(); };
  // Numbered by row (the menu 01, row r r + 2), whichever rows this build offers.
  if (!onMenu() || !shots.savePage(host, 1)) return false;
  for (int r = 0; r < mainte::kMenuRowCount; ++r) {
    const char* radio = mainte::kMenuRows[r].radio;
    auto* row = w.findChild<QAbstractButton*>(QString::fromLatin1(radio));
    if (!row || !row->isEnabled()) continue;  // a task this build or this printer does not have
    row->click();
    if (!wizardqt::clickWhenEnabled(w.btnNext()) || onMenu()) {
      std::fprintf(stderr, "VRN7Mainte: the task %s did not open\n", radio);
      return false;
    }
    if (!shots.savePage(host, r + 2)) return false;
    // Back on a task's first page returns to the menu.
    if (!wizardqt::clickWhenEnabled(w.btnBack()) || !onMenu()) {
      std::fprintf(stderr, "VRN7Mainte: Back from the task %s did not return to the menu\n", radio);
      return false;
    }
  }
  // Close on the menu ends the program.
  return wizardqt::endsThrough(w.btnClose());
}

}  // namespace vrn7::mainteqt
