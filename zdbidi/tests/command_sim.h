// A simulated printer on its own loopback address, and the way the facade runs a command
// against it: request job, job client over the network, reply parse.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/command.h"
#include "error.h"
#include "job_client.h"
#include "network_connector.h"
#include "simulator.h"

namespace ZdBidi::testing {

class CommandSim : public ::testing::Test {
 protected:
  void SetUp() override {
    vrn7sim::Config config;
    config.snmp = false;
    config.state = InitialState();
    std::string error;
    sim_ = vrn7sim::startOnLoopback(config, &error);
    ASSERT_TRUE(sim_) << error;
  }

  virtual nlohmann::json InitialState() { return nlohmann::json::object(); }

  virtual std::unique_ptr<communications::Connector> Connector() {
    communications::NetworkSettings s;
    s.read_wait = std::chrono::milliseconds(2000);
    s.connect_wait = std::chrono::milliseconds(1000);
    return std::make_unique<communications::mac::NetworkConnector>(sim_->address(), s);
  }

  std::vector<Vrn7Job> Send(const Vrn7RequestJob& job) { return VrnJobClient(Connector()).Request(job); }

  // Runs one command class; a non-zero printer result is raised as the facade raises it.
  template <typename T>
  auto Run(T command) {
    const commands::Vrn7Command<T> cmd(std::move(command));
    const auto result = cmd.ParseResponse(Send(cmd.CreateRequest(commands::NewJobId())));
    if (ResultCode(result) != 0) throw Error::FromResponseCode(ResultCode(result));
    return result;
  }

  nlohmann::json State() const { return sim_->state(); }
  template <typename F>
  void Edit(F&& f) {
    sim_->withState([&](nlohmann::json& s) {
      f(s);
      return 0;
    });
  }

  std::unique_ptr<vrn7sim::Simulator> sim_;

 private:
  static uint32_t ResultCode(uint32_t r) { return r; }
  template <typename A, typename B>
  static uint32_t ResultCode(const std::pair<A, B>& r) {
    return r.first;
  }
  template <typename R>
  static uint32_t ResultCode(const R& r) {
    return r.result_code;
  }
};

}  // namespace ZdBidi::testing
