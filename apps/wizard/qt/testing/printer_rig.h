// The printer of the wizard applications' offscreen tests: a private print server with one
// queue "vrn7_net" (shown as "Press") whose device is a simulated printer on loopback, and what
// the tests read back from the simulator.
#pragma once

#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../../../printapi/tests/printer_sim_fixture.h"
#include "cupsd.h"
#include "simulator.h"
#include "zdbidi_wrap.h"

namespace vrn7::wizardqt::testing {

// The printer's head values block (V-ratings at 432 and 433) and its print position block.
inline nlohmann::json headBlocksState(std::uint8_t vRateColor, std::uint8_t vRateWhite, std::uint8_t positionX) {
  std::vector<std::uint8_t> heads(440, 0), pos(64, 0);
  heads[432] = vRateColor;
  heads[433] = vRateWhite;
  pos[40] = positionX;
  auto block = [](std::uint32_t id, const std::vector<std::uint8_t>& d) {
    return nlohmann::json{{"word0", id}, {"word1", 0}, {"word2", d.size()}, {"data", d}};
  };
  return {{"eeprom",
           {{"blocks", nlohmann::json::array({block(wizard::kBlockHeads, heads), block(wizard::kBlockPosition, pos)})},
            {"corrupt_checksum", false}}}};
}

struct PrinterRig {
  std::unique_ptr<testsupport::Cupsd> cupsd;
  std::unique_ptr<vrn7sim::Simulator> sim;

  // False with the reason in *why.
  bool start(nlohmann::json state, std::string* why) {
    cupsd = testsupport::Cupsd::start({}, why);
    if (!cupsd) return false;
    vrn7sim::Config config;
    config.snmp = false;
    config.state = std::move(state);
    sim = vrn7sim::startOnLoopback(config, why);
    if (!sim) return false;
    const std::string ppd = printapi::test::modelPpd(*cupsd, "VRN7");
    if (!cupsd->addQueue("vrn7_net", ppd, "socket://" + sim->address() + ":9100", why)) return false;
    const std::string describe = "lpadmin -h " + cupsd->server() + " -p vrn7_net -D Press >/dev/null 2>&1";
    if (std::system(describe.c_str()) != 0) {
      *why = "lpadmin could not name the queue";
      return false;
    }
    return true;
  }
  // The commands of the control requests with this code, in arrival order.
  std::vector<vrn7sim::WireCommand> sent(std::uint16_t code) const {
    std::vector<vrn7sim::WireCommand> out;
    for (const auto& r : sim->requests())
      for (const auto& c : r.commands)
        if (c.code == code) out.push_back(c);
    return out;
  }
  // The jobs that reached the print port, waited for up to 30 s.
  std::size_t printed(std::size_t atLeast) const {
    std::size_t n = 0;
    for (int i = 0; i < 600; ++i) {
      const nlohmann::json s = sim->state();
      n = s.contains("print_jobs") ? s["print_jobs"].size() : 0;
      if (n >= atLeast) break;
      QTest::qWait(50);
    }
    return n;
  }
};

}  // namespace vrn7::wizardqt::testing
