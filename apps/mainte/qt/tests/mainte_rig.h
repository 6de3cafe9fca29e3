// What the offscreen tests of VRN7Mainte share: widgets by name, clicks, and one printer "Press"
// whose queue on a private print server prints to a simulated printer.
#pragma once

#include <QStackedWidget>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../../../printapi/tests/printer_sim_fixture.h"
#include "../../../wizard/qt/testing/window_steps.h"
#include "cupsd.h"
#include "simulator.h"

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

struct PrinterRig {
  std::unique_ptr<testsupport::Cupsd> cupsd;
  std::unique_ptr<vrn7sim::Simulator> sim;
  std::string why;

  // state: merged over the simulator's defaults.
  bool start(nlohmann::json state = nlohmann::json::object()) {
    cupsd = testsupport::Cupsd::start({}, &why);
    if (!cupsd) return false;
    vrn7sim::Config config;
    config.snmp = false;
    config.state = std::move(state);
    sim = vrn7sim::StartOnLoopback(config, &why);
    if (!sim) return false;
    const std::string ppd = printapi::test::ModelPpd(*cupsd, "VRN7");
    if (!cupsd->addQueue("vrn7_net", ppd, "socket://" + sim->Address() + ":9100", &why)) return false;
    const std::string cmd = "lpadmin -h " + cupsd->server() + " -p vrn7_net -D Press >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  std::vector<vrn7sim::WireCommand> sent(uint16_t code) const {
    std::vector<vrn7sim::WireCommand> out;
    for (const auto& r : sim->Requests())
      for (const auto& c : r.commands)
        if (c.code == code) out.push_back(c);
    return out;
  }
  size_t printJobs() const {
    const nlohmann::json s = sim->State();
    return s.contains("print_jobs") ? s["print_jobs"].size() : 0;
  }
};

}  // namespace vrn7::mainteqt::testing
