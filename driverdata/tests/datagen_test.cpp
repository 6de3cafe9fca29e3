/*
 * Exercises the data-file generator from four sides: the list of registered writers, a full run
 * into two folders, one write that must fail, and the byte layout of the auto-setting file. The
 * full run is compared file by file between the two folders, so output that varies between runs
 * fails the test. The layout test decodes the bytes by hand at fixed offsets instead of using a
 * reader from the generator.
 */
#include "datagen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "auto_setting_files.h"
#include "temp_root.h"

using namespace vrn7::datagen;

namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened yields an empty vector, so a name missing from the second folder
  // differs from a first copy that has content.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Datagen, WritersRegisteredFromTheirOwnFilesAreKept) {
  // The auto-setting writer lives in a file nothing references by name.
  auto all = writers();
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const Writer& w) { return w.name == "auto_setting"; }));
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.name < b.name; }));
}

TEST(Datagen, WriteAllIsDeterministicAndComplete) {
  vrn7::test::TempRoot a, b;  // b's VRN7_ROOT wins; folders are passed explicitly
  std::string error;
  ASSERT_TRUE(writeAll(a.root() / "one", error)) << error;
  ASSERT_TRUE(writeAll(a.root() / "two", error)) << error;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(a.root() / "one")) {
    names.push_back(e.path().filename().string());
    EXPECT_EQ(readAll(e.path()), readAll(a.root() / "two" / e.path().filename())) << e.path();
    EXPECT_NE(names.back()[0], '.') << "temporary file left behind";
  }
  for (const char* n : {"VRN7.sva", "VRN7_HR.sva", "VRN7_HR_W.sva", "VRN7_HR_WCMYK.sva", "VRN7.plist"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(Datagen, WriteFailsCleanlyIntoAMissingFolder) {
  vrn7::test::TempRoot r;
  std::string error;
  std::uint8_t byte = 1;
  EXPECT_FALSE(writeFile(r.root() / "no" / "such", "x", std::span(&byte, 1), error));
  EXPECT_FALSE(error.empty());
}

TEST(Datagen, AutoSettingBytesAtTheirOffsets) {
  AutoSettingValues v{123, 77, 2.5f, {}};
  // Ten different factors make a swapped slot visible: slot 9 holds 10.0 and is read back at 120 +
  // 36 = 156, the last four of the 160 bytes.
  for (int i = 0; i < 10; ++i) v.blackFactorByHighlight[i] = static_cast<float>(i + 1);
  auto bytes = autoSettingBytes(v);
  ASSERT_EQ(bytes.size(), 160u);
  // Building the string from a bare pointer stops at the first zero byte. The text has 23
  // characters, so its terminator must stand at offset 23.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "Sulvan AutoSetting File");
  EXPECT_EQ(bytes[23], 0);
  auto le32 = [&](int off) {
    return std::uint32_t(bytes[off]) | std::uint32_t(bytes[off + 1]) << 8 | std::uint32_t(bytes[off + 2]) << 16 |
           std::uint32_t(bytes[off + 3]) << 24;
  };
  EXPECT_EQ(le32(32), 5u);
  EXPECT_EQ(le32(108), 123u);
  EXPECT_EQ(le32(112), 77u);
  EXPECT_EQ(le32(116), std::bit_cast<std::uint32_t>(2.5f));
  EXPECT_EQ(le32(120 + 4 * 9), std::bit_cast<std::uint32_t>(10.0f));
  for (const auto& f : defaultAutoSettingFiles()) {
    EXPECT_GE(f.values.baseInkLimit, 0);
    EXPECT_LE(f.values.baseInkLimit, 400);
    for (float x : f.values.blackFactorByHighlight) {
      EXPECT_GE(x, 1.0f);
      EXPECT_LE(x, 1000.0f);
    }
  }
}

}  // namespace
