// The USB transport end to end: the port layer over the socket-backed stand-in device, talking
// to the simulator's "usb" service (the job protocol without network frames).
#include <gtest/gtest.h>

#include <cstring>

#include "command_sim.h"
#include "commands/eeprom_commands.h"
#include "commands/log_commands.h"
#include "commands/network_commands.h"
#include "usb_connector.h"
#include "usb_socket_backend.h"

namespace ZdBidi::commands {
namespace {

class UsbStandInSim : public testing::CommandSim {
 protected:
  nlohmann::json InitialState() override {
    std::string log;
    for (int i = 0; i < 3000; ++i) log += "line " + std::to_string(i) + "\n";
    return {{"log", {{"data", log}, {"chunk_size", 100}}}};
  }
  std::unique_ptr<communications::Connector> Connector() override {
    const std::string id = State()["device_id"].get<std::string>();
    return std::make_unique<communications::mac::UsbConnector>(
        communications::UsbDeviceAddress{"Quarnel", "VRN-735", std::nullopt},
        testing::SocketUsbEnvironment(sim_->address(), sim_->port("usb"), id));
  }
  size_t UsbRequests() const {
    size_t n = 0;
    for (const auto& r : sim_->requests()) n += r.service == "usb" && r.error.empty() ? 1 : 0;
    return n;
  }
};

TEST_F(UsbStandInSim, SettingsAndTheirEepromCopy) {
  ASSERT_NE(sim_->port("usb"), 0);
  EXPECT_EQ(Connector()->Interface(), communications::InterfaceKind::Usb);
  EXPECT_EQ(Connector()->GetIEEE1284DeviceID(), State()["device_id"].get<std::string>());
  Run(UpdateHostName("usb-press"));
  EXPECT_EQ(Run(FetchHostName()).host_name, std::string("usb-press") + std::string(23, '\0'));
  zdbidi_ipv4_address_set_tag set{};
  const uint8_t bytes[12] = {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254};
  std::memcpy(&set, bytes, sizeof bytes);
  Run(UpdateIpv4Address(set));
  EXPECT_EQ(State()["status"]["ip_address"], nlohmann::json::array({10, 1, 2, 3}));
  // The network block holds the same addresses at 84, where hosts read them back.
  const auto block = LoadEepromBlockData::ParseResponse(Send(LoadEepromBlockData::CreateJob(NewJobId(), 0x8011)));
  ASSERT_GE(block.data.size(), 96u);
  EXPECT_EQ(std::vector<uint8_t>(block.data.begin() + 84, block.data.begin() + 96),
            std::vector<uint8_t>(bytes, bytes + 12));
  EXPECT_EQ(UsbRequests(), 4u);
  for (const auto& r : sim_->requests()) EXPECT_NE(r.service, "job") << "nothing went the network way";
}

TEST_F(UsbStandInSim, LogInManyChunks) {
  std::string log;
  size_t chunks = 0;
  FetchLogResponseParser parser([&](const uint8_t* d, size_t n) {
    log.append(reinterpret_cast<const char*>(d), n);
    ++chunks;
    return true;
  });
  VrnJobClient(Connector()).Request(FetchLog::CreateJob(NewJobId()), CommandCallback([&](const Command& c) {
                                      parser.OnCommand(c);
                                    }));
  EXPECT_TRUE(parser.IsComplete());
  EXPECT_EQ(log, State()["log"]["data"].get<std::string>());
  EXPECT_GT(chunks, 100u);
}

TEST_F(UsbStandInSim, FailsWhenTheDeviceIsGone) {
  sim_->stop();
  EXPECT_ANY_THROW(Run(FetchHostName()));
}

}  // namespace
}  // namespace ZdBidi::commands
