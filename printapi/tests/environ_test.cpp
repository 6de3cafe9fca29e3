// Environment record: parsers of the host facts, the record built from them, the provider seam.
#include "environ.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vrn7::printapi {
namespace {

// Checks the environment record from its parts upward: the text parsers and the size conversion on
// fixed inputs, then the whole record built from made-up facts, then the replaceable source of
// those facts, and last the running machine. Fixed facts make the fields predictable, while live
// ones can only be checked for sense. The provider outlives a single call, so the test that
// replaces it also puts the system's back.
TEST(Environ, OsRelease) {
  struct Case {
    const char* release;
    int major, minor, patch;
  };
  // Missing parts read as 0 and a fourth part is ignored. Parts are held at 255: 300 and 999 both
  // give 255. A text that does not begin with a number gives 0.0.0.
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
      {"4.19", 4, 19, 0},
      {"6", 6, 0, 0},
      {"", 0, 0, 0},
      {"rc1", 0, 0, 0},
      {"300.2.999", 255, 2, 255},
      {"6.8.0.2", 6, 8, 0},
  };
  for (const Case& c : cases) {
    const OsVersion v = parseOsRelease(c.release);
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.patch, c.patch) << c.release;
  }
}

TEST(Environ, AppVersion) {
  struct Case {
    const char* shortVersion;
    const char* build;
    uint32_t expected;
  };
  // One byte each for major, minor, patch and build, highest first: 2.50.3 with build 12 gives 02
  // 32 03 0C. Unlike in the kernel release, a number too large keeps its low byte: 300 is 0x12C
  // and leaves 2C, 257 leaves 01.
  const Case cases[] = {
      {"1.2", "7", 0x01020007},       {"1.0.0", "", 0x01000000}, {"2.50.3", "12", 0x0232030C}, {"", "", 0},
      {"1.300.2", "257", 0x012C0201}, {"x.2", "y", 0x00020000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(packAppVersion(c.shortVersion, c.build), c.expected) << c.shortVersion << " " << c.build;
}

TEST(Environ, PagedMemoryFromMeminfo) {
  const char* text =
      "MemTotal:       16318712 kB\n"
      "MemFree:         1000 kB\n"
      "MemAvailable:    9999999 kB\n"
      "Active:          2000 kB\n"
      "Inactive:        3000 kB\n"
      "Active(anon):    7777 kB\n"
      "Unevictable:       24 kB\n"
      "Mlocked:           24 kB\n";
  // 1000 + 2000 + 3000 + 24 = 6024 kB. Active(anon) must not pass for Active, and only one of the
  // two 24 kB lines counts.
  EXPECT_EQ(pagedBytesFromMeminfo(text), uint64_t{6024} * 1024);
  EXPECT_EQ(pagedBytesFromMeminfo(""), 0u);
  EXPECT_EQ(pagedBytesFromMeminfo("MemFree: 1 kB"), 1024u);  // no trailing newline
}

TEST(Environ, MegabytesHeldAt16Bits) {
  // One byte short of a megabyte rounds down to 0.
  EXPECT_EQ(megabytesField((uint64_t{1} << 20) - 1), 0);
  EXPECT_EQ(megabytesField(uint64_t{8192} << 20), 8192);
  EXPECT_EQ(megabytesField(uint64_t{65535} << 20), 65535);
  EXPECT_EQ(megabytesField(uint64_t{65536} << 20), 65535);  // 64 GiB no longer wraps to 0
}

EnvironFacts facts() {
  EnvironFacts f;
  // Whole strings, not literals: gcc 12 at -O3 warns falsely (-Wrestrict) on a literal assigned here.
  f.appShortVersion = std::string("1.2");
  f.appBuildVersion = std::string("7");
  f.os = {6, 1, 9};
  std::strcpy(f.cpuBrand.data(), "Test CPU @ 1.00GHz");
  f.physicalBytes = uint64_t{16384} << 20;
  // The 5 extra bytes must vanish when the field is rounded down to 1000.
  f.freeBytes = (uint64_t{1000} << 20) + 5;
  f.pagedBytes = uint64_t{12000} << 20;
  return f;
}

TEST(Environ, RecordFromOption) {
  struct Case {
    uint32_t flags;
    int32_t callerVersion;
    int kind;
    unsigned version;
  };
  // The low byte of the flags gives the kind, with 4 in place of 0 even when higher bits are set.
  // A callerVersion other than 0 replaces the packed 1.2 build 7; -1 passes through bit for bit.
  const Case cases[] = {
      {0, 0, 4, 0x01020007},
      {0x20005, 0, 5, 0x01020007},
      {0x100FF, 0x03040506, 255, 0x03040506},
      {0x10000, -1, 4, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    _VRN7_OPTION o{};
    o.flags = c.flags;
    o.callerVersion = c.callerVersion;
    const _ENVIRON_DATA e = OptionToEnvironData(o, facts());
    EXPECT_EQ(e.callerKind, c.kind) << c.flags;
    EXPECT_EQ(e.appVersion, c.version) << c.flags;
    EXPECT_EQ(e.componentVersion, 0x90000u);
    EXPECT_EQ(e.reserved0, 0);
    EXPECT_EQ(e.osPresent, 1);
    EXPECT_EQ(e.osMajor, 6);
    EXPECT_EQ(e.osMinor, 1);
    EXPECT_EQ(e.osPatch, 9);
    EXPECT_STREQ(e.cpuBrand, "Test CPU @ 1.00GHz");
    EXPECT_EQ(e.physicalMemoryMiB, 16384);
    EXPECT_EQ(e.freeMemoryMiB, 1000);
    EXPECT_EQ(e.pagedMemoryMiB, 12000);
    EXPECT_EQ(e.reserved1, 0);
  }
}

TEST(Environ, ProviderCanBeReplaced) {
  const EnvironProvider before = setEnvironProvider([] { return facts(); });
  // Null means that no provider was set before, so this holds only while no earlier test leaves
  // one behind.
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(OptionToEnvironData(_VRN7_OPTION{}).pagedMemoryMiB, 12000);
  // Null brings the system's facts back; the call returns the provider it removes.
  EXPECT_NE(setEnvironProvider(nullptr), nullptr);
  const EnvironFacts live = currentEnviron();
  // Only the version is compared, as free memory can change between the two calls.
  EXPECT_EQ(live.appShortVersion, systemEnviron().appShortVersion);
}

TEST(Environ, RunningSystem) {
  const EnvironFacts f = systemEnviron();
  EXPECT_GT(f.physicalBytes, 0u);
  EXPECT_GT(f.freeBytes, 0u);
  EXPECT_LE(f.freeBytes, f.physicalBytes);
  EXPECT_GE(f.pagedBytes, f.freeBytes);
  EXPECT_GE(f.os.major, 3);  // a Linux kernel release
  EXPECT_EQ(f.appShortVersion.empty(), false);
  // The last byte stays zero, so the brand can be read as a C string even when it fills the array.
  EXPECT_EQ(f.cpuBrand.back(), '\0');
}

}  // namespace
}  // namespace vrn7::printapi
