// A private print server with queues of the model whose device is a simulated printer on a
// loopback address, for the tests of the printer functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "cupsd.h"
#include "simulator.h"

namespace vrn7::printapi::test {

// The make and model the print server reads from the queue's PPD.
inline std::string modelPpd(const testsupport::Cupsd& cupsd, const std::string& name) {
  const std::string path = cupsd.writePpd(name, cupsd.recordingFilter());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string ppd = std::regex_replace(text.str(), std::regex("\"Test " + name + "\""), "\"Quarnel VRN-7\"");
  std::ofstream(path, std::ios::trunc) << ppd;
  return path;
}

// A private print server of its own for each test.
class CupsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string why;
    cupsd_ = testsupport::Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
  }
  void add(const std::string& name, const std::string& ppd, const std::string& uri) {
    std::string why;
    ASSERT_TRUE(cupsd_->addQueue(name, ppd, uri, &why)) << why;
  }
  // An admin program with the server's address: "lpadmin -p q -D Text".
  void admin(const std::string& args) {
    const size_t space = args.find(' ');
    const std::string cmd = args.substr(0, space) + " -h " + cupsd_->server() + args.substr(space) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::unique_ptr<testsupport::Cupsd> cupsd_;
};

// Queues: "Press" (network, the simulator) and "Bench" (USB, no device attached).
class PrinterSimTest : public CupsdTest {
 protected:
  void SetUp() override {
    CupsdTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    vrn7sim::Config config;
    config.snmp = false;
    config.state = simState();
    sim_ = vrn7sim::startOnLoopback(config, &why);
    ASSERT_TRUE(sim_) << why;
    const std::string ppd = modelPpd(*cupsd_, "VRN7");
    add("vrn7_net", ppd, "socket://" + sim_->address() + ":9100");
    add("vrn7_usb", ppd, "usb://Quarnel/VRN-735?serial=Q1");
    admin("lpadmin -p vrn7_net -D Press");
    admin("lpadmin -p vrn7_usb -D Bench");
  }
  virtual nlohmann::json simState() const { return nlohmann::json::object(); }

  size_t requestsOf(const std::string& service) const {
    size_t n = 0;
    for (const auto& r : sim_->requests()) n += r.service == service ? 1 : 0;
    return n;
  }

  std::unique_ptr<vrn7sim::Simulator> sim_;
};

}  // namespace vrn7::printapi::test
