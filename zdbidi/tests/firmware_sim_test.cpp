// Firmware parts at the simulated printer: a sound part is installed and reported, every other
// one leaves the versions alone and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "command_sim.h"
#include "commands/firmware_commands.h"
#include "commands/identification_commands.h"
#include "byte_order.h"
#include "printer_state.h"

namespace ZdBidi::commands {
namespace {

// Type, reserved, two zero bytes, size, package version, the image, its word sum.
std::vector<uint8_t> Part(uint8_t type, const std::vector<uint8_t>& image, uint32_t version = 0x09000000) {
  std::vector<uint8_t> p(12, 0);
  p[0] = type;
  vrn7sim::putBE32(p, 4, static_cast<uint32_t>(image.size()));
  vrn7sim::putBE32(p, 8, version);
  p.insert(p.end(), image.begin(), image.end());
  p.resize(p.size() + 4);
  vrn7sim::putBE32(p, p.size() - 4, vrn7::sumBe32(image));
  return p;
}

class FirmwareHandlersTest : public testing::CommandSim {
 protected:
  // One job: the maintenance-mode request when asked for, the part, and a version request whose
  // reply tells that the printer is done with the job.
  void SendPart(const std::vector<uint8_t>& part, bool maintenance = true) {
    Vrn7RequestJob job{JobStartForControlJob(5), {}, JobEndForControlJob(5)};
    if (maintenance) job.commands.push_back(MaintenanceModeRequest());
    job.commands.push_back(RequestCommand{Command{kFirmwarePartRequest, part}, false});
    job.commands.push_back(MakeRequest(FetchFirmwareVersion::kDefinition.request_id, {}));
    ASSERT_FALSE(Send(job).empty());
  }

  nlohmann::json Versions() const { return State()["firmware_versions"]; }
};

TEST_F(FirmwareHandlersTest, SoundPartSetsBothBoardsAndTheStatus) {
  const auto before = Versions();
  SendPart(Part(6, {0x03, 0x10, 0x00, 0x42, 0xAA, 0xBB}));  // head firmware 3.10.0042
  const auto state = State();
  const auto after = state["firmware_versions"];
  for (size_t i = 0; i < after.size(); ++i) {
    const bool head = after[i]["id"].get<int>() >> 8 == 6;
    EXPECT_EQ(after[i]["version"], head ? nlohmann::json(0x03100042) : before[i]["version"]) << after[i].dump();
  }
  EXPECT_EQ(state["status"]["head_firmware_version"], nlohmann::json({3, 0x10, 0x00, 0x42}));
  const auto part = state["firmware_update"]["parts"].back();
  EXPECT_EQ(part["result"], "installed");
  EXPECT_EQ(part["version"], 0x09000000);  // the package version, as sent
  EXPECT_EQ(part["installed_version"], 0x03100042);
}

TEST_F(FirmwareHandlersTest, UnsoundPartsChangeNothing) {
  const std::vector<uint8_t> image = {0x07, 0x00, 0x00, 0x01, 9, 9, 9};
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> part;
    bool maintenance;
    const char* result;
  } cases[] = {
      {"outside maintenance mode", [&] { return Part(7, image); }, false, "not in maintenance mode"},
      {"bad checksum",
       [&] {
         auto p = Part(7, image);
         p[13] ^= 1;
         return p;
       },
       true, "bad checksum"},
      {"reserved byte",
       [&] {
         auto p = Part(7, image);
         p[1] = 1;
         return p;
       },
       true, "reserved bytes set"},
      {"size larger than the part",
       [&] {
         auto p = Part(7, image);
         vrn7sim::putBE32(p, 4, 0xFFFFFFF0);
         return p;
       },
       true, "size does not match the part"},
      {"no data", [&] { return Part(7, {}); }, true, "no data"},
      {"short",
       [&] {
         return std::vector<uint8_t>{7, 0, 0};
       },
       true, "short part"},
      {"unknown kind", [&] { return Part(0x42, image); }, true, "unknown kind"},
  };
  const auto before = Versions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendPart(c.part(), c.maintenance);
    EXPECT_EQ(Versions(), before);
    const auto part = State()["firmware_update"]["parts"].back();
    EXPECT_EQ(part["result"], c.result) << part.dump();
    EXPECT_FALSE(part.contains("installed_version"));
  }
}

}  // namespace
}  // namespace ZdBidi::commands
