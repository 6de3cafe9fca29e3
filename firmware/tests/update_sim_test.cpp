// A firmware file through the check, the version comparison and the exported update call
// against the simulated printer: exactly the older components change, and the versions read
// afterwards are the file's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "qwf_writer.h"
#include "simulator.h"
#include "update_plan.h"
#include "zdbidi.h"

namespace vrn7::firmware {
namespace {

constexpr Versions kFile{0x02510000, 0x01100000, 0x02000010, 0x02000012, 0x03000020, 0x04000030};

// The printer's version texts ("01.10.0000"): the dots dropped, the rest hexadecimal.
uint32_t versionValue(const std::string& text) {
  std::string digits;
  for (char ch : text)
    if (ch != '.') digits += ch;
  return digits.empty() ? 0 : static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

class UpdateSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vrn7sim::Config config;
    config.snmp = false;
    // Equal to the file but for the maintenance boards and the LCD, which are older.
    config.state["firmware_versions"] = nlohmann::json::array({{{"id", 0x0100}, {"version", kFile[0]}},
                                                               {{"id", 0x0200}, {"version", 0x01000001}},
                                                               {{"id", 0x0201}, {"version", 0x01000001}},
                                                               {{"id", 0x0300}, {"version", kFile[2]}},
                                                               {{"id", 0x0400}, {"version", 0x02000011}},
                                                               {{"id", 0x0500}, {"version", kFile[3]}},
                                                               {{"id", 0x0600}, {"version", kFile[4]}},
                                                               {{"id", 0x0601}, {"version", kFile[4]}},
                                                               {{"id", 0x0700}, {"version", 0x04000020}}});
    std::string error;
    sim_ = vrn7sim::startOnLoopback(config, &error);
    ASSERT_TRUE(sim_) << error;
    printer_ = zdbidi_open_network_printer(sim_->address().c_str(), &error_);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override { zdbidi_close_printer(printer_); }

  VersionList readList() {
    char* text = zdbidi_fetch_firmware_version(printer_, &error_);
    EXPECT_EQ(error_.code, 0);
    VersionList list{};
    if (!text) return list;
    const auto j = nlohmann::json::parse(text);
    zdbidi_free_string(text);
    const char* names[] = {"main_pcb_firmware",
                           "maintenance_pcb_firmware_color",
                           "maintenance_pcb_firmware_white",
                           "message_data",
                           "font_data",
                           "test_print_data",
                           "head_firmware_color",
                           "head_firmware_white",
                           "lcd_firmware",
                           "bottle_firmware"};
    for (size_t i = 0; i < kVersionListSize; ++i) list[i] = versionValue(j.value(names[i], ""));
    return list;
  }

  std::unique_ptr<vrn7sim::Simulator> sim_;
  zdbidi_printer_tag* printer_ = nullptr;
  zdbidi_error_tag error_{0, nullptr};
};

TEST_F(UpdateSimTest, TwoOlderComponentsAreUpdatedAndReadBackAsTheFilesVersions) {
  const CheckResult checked = checkBytes(qwf::buildQwf(qwf::sampleContents(kFile, 300)));
  ASSERT_TRUE(checked.ok()) << describe(checked.fault);
  const FirmwareFile& file = checked.file;

  const VersionList before = readList();
  const Versions printer = printerVersions(before);
  EXPECT_EQ(leavePrinterPage(0, file, printer), PageExit{});
  const auto parts = updateParts(file, printer);
  ASSERT_EQ(parts.size(), 2u);

  ASSERT_TRUE(zdbidi_is_maintenance_mode_acceptable(printer_, &error_));
  sim_->clearRequests();
  zdbidi_update_firmware(printer_, parts.data(), parts.size(), &error_);
  EXPECT_EQ(error_.code, 0);
  EXPECT_EQ(leaveUpdatePage(updateResult(error_.code)), PageExit{});
  // One job: the maintenance-mode request and one part per older component.
  const auto requests = sim_->requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].commands.size(), 3u);
  EXPECT_EQ(requests[0].commands[0].code, 0x16);

  const nlohmann::json received = sim_->state()["firmware_update"]["parts"];
  ASSERT_EQ(received.size(), 2u);
  const uint32_t kinds[] = {2, 7};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(received[i]["type"], kinds[i]);
    EXPECT_EQ(received[i]["result"], "installed") << received[i].dump();
    EXPECT_EQ(received[i]["version"], kFile[0]);
    EXPECT_EQ(received[i]["size"], 300);
  }

  const VersionList after = readList();
  VersionList expected = before;
  expected[1] = expected[2] = kFile[1];  // both maintenance boards
  expected[8] = kFile[5];
  EXPECT_EQ(after, expected);
  EXPECT_EQ(printerVersions(after), kFile);
  EXPECT_EQ(leaveConfirmPage(false, 0, file, printerVersions(after)), PageExit{});

  char* status = zdbidi_fetch_status(printer_, &error_);
  ASSERT_NE(status, nullptr);
  const auto s = nlohmann::json::parse(status);
  zdbidi_free_string(status);
  EXPECT_EQ(s["realtime_status"]["lcd_firmware_version"], formatVersion(kFile[5])) << s.dump();
}

}  // namespace
}  // namespace vrn7::firmware
