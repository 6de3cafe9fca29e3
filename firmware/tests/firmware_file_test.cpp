// The firmware-file check: CRC, header fields, the checked range, component ranges, paths.
#include "firmware_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "byte_order.h"
#include "qwf_writer.h"
#include "temp_root.h"

namespace vrn7::firmware {
namespace {

using qwf::buildQwf;
using qwf::putBe16;
using qwf::putBe32;
using qwf::reseal;

// Bit by bit, straight from the polynomial.
uint16_t bitwiseCrc(std::span<const uint8_t> data) {
  uint16_t c = 0xFFFF;
  for (const uint8_t b : data) {
    for (int bit = 7; bit >= 0; --bit) {
      // The data bit meets the register's top bit before the shift, highest bit first; that result
      // decides whether the polynomial is applied after it.
      const bool top = ((c >> 15) ^ (b >> bit)) & 1;
      c = static_cast<uint16_t>(c << 1);
      if (top) c ^= 0x1021;
    }
  }
  return static_cast<uint16_t>(~c);
}

// The byte-wise shift form printers of this family are known to use.
uint16_t shiftCrc(std::span<const uint8_t> data) {
  unsigned c = 0xFFFF;
  for (const uint8_t b : data) {
    // Swaps the two bytes of the register. Each following step works on the result of the one
    // before, so their order matters.
    c = ((c >> 8) | (c << 8)) & 0xFFFF;
    c ^= b;
    c ^= (c & 0xFF) >> 4;
    c ^= (c << 12) & 0xFFFF;
    c ^= (c & 0xFF) << 5;
  }
  return static_cast<uint16_t>(~c);
}

// The span leaves out the terminating zero, so the check string counts as nine bytes.
std::span<const uint8_t> text(const char* s) { return {reinterpret_cast<const uint8_t*>(s), std::strlen(s)}; }

TEST(Crc16Test, CheckValueAndEmpty) {
  EXPECT_EQ(crc16(text("123456789")), 0xD64E);
  EXPECT_EQ(bitwiseCrc(text("123456789")), 0xD64E);
  EXPECT_EQ(crc16({}), 0);
}

TEST(Crc16Test, TableFormAgreesWithBothReferences) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (size_t n : {1u, 2u, 3u, 255u, 256u, 1000u, 4097u}) {
    std::vector<uint8_t> data(n);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    SCOPED_TRACE(n);
    EXPECT_EQ(crc16(data), bitwiseCrc(data));
    EXPECT_EQ(crc16(data), shiftCrc(data));
  }
  // Every single byte value, where a table entry off by one bit would show.
  for (unsigned b = 0; b < 256; ++b) {
    const uint8_t one[] = {static_cast<uint8_t>(b)};
    EXPECT_EQ(crc16(one), bitwiseCrc(one)) << b;
  }
}

TEST(FormatVersionTest, DigitsAndTheUnusedTopBits) {
  struct Case {
    uint32_t version;
    const char* text;
  } cases[] = {
      {0x02500000, "2.50.0000"},
      {0x0A0B00CD, "A.0B.00CD"},
      {0xF1020003, "1.02.0003"},  // bits 28 to 31 are not part of the major version
      {0, "0.00.0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatVersion(c.version), c.text) << std::hex << c.version;
}

// The six versions all differ, so a version stored or read in the wrong slot is noticed.
constexpr Versions kVersions{0x02510000, 0x01020003, 0x02000010, 0x02000012, 0x03000020, 0x04000030};

class CheckBytesTest : public ::testing::Test {
 protected:
  // Six components of 40 bytes after the 960-byte header end at 1200; with 16 trailing bytes the
  // file has 1216.
  std::vector<uint8_t> valid(size_t trailing = 16) {
    auto c = qwf::sampleContents(kVersions, 40);
    c.trailing = trailing;
    return buildQwf(c);
  }
  static uint32_t at(const std::vector<uint8_t>& d, size_t offset) { return vrn7::getBe32(d, offset); }
};

TEST_F(CheckBytesTest, ValidFileKeepsItsBytesAndVersions) {
  const auto data = valid();
  const CheckResult r = checkBytes(data);
  ASSERT_TRUE(r.ok()) << describe(r.fault);
  EXPECT_EQ(r.Code(), 0);
  // checkBytes takes its argument by value, so the local copy is still whole and can be compared
  // with the bytes it kept.
  EXPECT_EQ(r.file.data, data);
  EXPECT_EQ(r.file.versions, kVersions);
  EXPECT_EQ(r.file.mainVersion(), 0x02510000u);
  const auto sample = qwf::sampleContents(kVersions, 40);
  for (size_t i = 0; i < kComponentCount; ++i) {
    const auto bytes = r.file.componentBytes(i);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), sample.components[i]) << i;
  }
}

TEST_F(CheckBytesTest, EachFaultIsRefusedWithNotAFirmwareFile) {
  // This is 1200 in a file of 1216 bytes. The case that moves a 40-byte component to 1200 - 24 =
  // 1176 makes it end at 1216, exactly the end of the file, so it is inside the file but outside
  // the checked range.
  const size_t range_end = valid().size() - 16;  // the trailing bytes follow the checked range
  // Each case damages a fresh valid file and does not reseal it. The checked range starts right
  // after the header, so changes to header fields leave the CRC right and reach the check they are
  // meant for; only changes inside the range or to the high checksum half give a checksum fault.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    Fault fault;
  } cases[] = {
      {"untouched", [](auto&) {}, Fault::None},
      {"959 bytes", [](auto& d) { d.resize(959); }, Fault::TooShort},
      {"empty", [](auto& d) { d.clear(); }, Fault::TooShort},
      {"marker 0x0401", [](auto& d) { putBe16(d, header::kMarkerAt, 0x0401); }, Fault::Marker},
      {"marker byte-swapped", [](auto& d) { putBe16(d, header::kMarkerAt, 0x0004); }, Fault::Marker},
      {"model not inverted",
       [](auto& d) {
         // The stored form is the inverted code, so the plain letters must not match.
         for (size_t i = 0; i < header::kModelSize; ++i) d[header::kModelAt + i] = header::kModelCode[i];
       },
       Fault::Model},
      // The range ends exactly at the end of the file.
      {"no trailing bytes", [](auto& d) { d.resize(d.size() - 16); }, Fault::None},
      {"range one byte past the end",
       [](auto& d) {
         // Without the trailing bytes the file ends at 1200, and a length of 241 makes the range
         // end at 1201.
         d.resize(d.size() - 16);
         putBe32(d, header::kRangeLengthAt, at(d, header::kRangeLengthAt) + 1);
       },
       Fault::RangeOutside},
      {"length equal to the file length",
       [](auto& d) {
         // Start 0 with the full length of 1216 stays within the file, so this case depends on the
         // separate rule that the length must be smaller than the file.
         putBe32(d, header::kRangeStartAt, 0);
         putBe32(d, header::kRangeLengthAt, static_cast<uint32_t>(d.size()));
       },
       Fault::RangeOutside},
      // 0xFFFFFFFF + 2 wraps to 1 in 32 bits.
      {"range start wraps",
       [](auto& d) {
         putBe32(d, header::kRangeStartAt, 0xFFFFFFFF);
         putBe32(d, header::kRangeLengthAt, 2);
       },
       Fault::RangeOutside},
      {"byte changed inside the range", [=](auto& d) { d[range_end - 1] ^= 0x01; }, Fault::Checksum},
      {"byte changed at the range start", [](auto& d) { d[header::kSize] ^= 0x80; }, Fault::Checksum},
      {"checksum high half changed", [](auto& d) { d[header::kChecksumAt] ^= 0x10; }, Fault::Checksum},
      {"checksum low half changed", [](auto& d) { putBe16(d, header::kChecksumAt + 2, 0x1234); }, Fault::None},
      {"trailing byte changed", [](auto& d) { d.back() ^= 0xFF; }, Fault::None},
      {"unread header byte changed", [](auto& d) { d[200] ^= 0xFF; }, Fault::None},
      {"component past the end", [](auto& d) { putBe32(d, kComponents[4].sizeAt, static_cast<uint32_t>(d.size())); },
       Fault::ComponentOutside},
      {"component offset wraps",
       [](auto& d) {
         // In 64 bits the sum is 0x100000010, far past the end; in 32 bits it would wrap to 0x10
         // and look like a place in the header.
         putBe32(d, kComponents[2].offsetAt, 0xFFFFFFF0);
         putBe32(d, kComponents[2].sizeAt, 0x20);
       },
       Fault::ComponentOutside},
      {"component running into the trailing bytes",
       [=](auto& d) { putBe32(d, kComponents[5].offsetAt, uint32_t(range_end - 24)); }, Fault::ComponentUnchecked},
      {"component in the header", [](auto& d) { putBe32(d, kComponents[0].offsetAt, 0); }, Fault::ComponentUnchecked},
      {"component of size 0 anywhere",
       [](auto& d) {
         // A size of 0 means the component is absent, so its offset must not be looked at, however
         // wild it is.
         putBe32(d, kComponents[3].offsetAt, 0xFFFFFFFF);
         putBe32(d, kComponents[3].sizeAt, 0);
       },
       Fault::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = valid();
    c.damage(data);
    const CheckResult r = checkBytes(data);
    EXPECT_EQ(r.fault, c.fault) << describe(r.fault);
    EXPECT_EQ(r.Code(), c.fault == Fault::None ? 0 : kNotFirmwareFile);
    // A refused file must not hand its bytes on, whatever the fault was.
    if (!r.ok()) {
      EXPECT_TRUE(r.file.data.empty());
    }
  }
}

TEST_F(CheckBytesTest, AnyModelByteWrongIsRefusedEvenWithARightChecksum) {
  for (size_t i = 0; i < header::kModelSize; ++i) {
    auto data = valid();
    // Cover the header up to the checksum with the checked range, so that the changed byte is
    // vouched for; the components, now outside the range, are left out.
    putBe32(data, header::kRangeStartAt, 0);
    // The range covers bytes 0 to 383 and stops right before the checksum field, so storing the
    // CRC does not change the bytes it was computed from. The model code at 116 lies inside.
    putBe32(data, header::kRangeLengthAt, header::kChecksumAt);
    for (const Component& c : kComponents) putBe32(data, c.sizeAt, 0);
    data[header::kModelAt + i] ^= 0x20;
    reseal(data);
    EXPECT_EQ(checkBytes(data).fault, Fault::Model) << i;
    // Flipping the same bit again restores the byte. The second reseal is needed because the
    // stored CRC was made over the changed one, and the passing check then shows that the model
    // byte alone caused the refusal.
    data[header::kModelAt + i] ^= 0x20;
    reseal(data);
    EXPECT_EQ(checkBytes(data).fault, Fault::None) << i;
  }
}

TEST_F(CheckBytesTest, OneByteOverTheCapIsTooLarge) {
  auto data = valid();
  // The header stays valid and only zeros are added, so the size is the one thing wrong that the
  // first test sees.
  data.resize(kMaxFileSize + 1);
  EXPECT_EQ(checkBytes(data).fault, Fault::TooLarge);
}

TEST(CheckFileTest, PathsThatAreNoFile) {
  vrn7::test::TempRoot root;
  const auto dir = root.root();
  const auto valid = dir / "good.qwf";
  qwf::writeFile(valid, buildQwf(qwf::sampleContents(kVersions)));
  const auto fifo = dir / "pipe.qwf";
  // The pipe has no writer, so opening it for reading would wait; the file type must be settled
  // before the open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir / "huge.qwf";
  qwf::writeFile(huge, buildQwf(qwf::sampleContents(kVersions)));
  // Growing the file on disk to one byte over the cap lets checkFile refuse it by its reported
  // size, before it reads anything.
  std::filesystem::resize_file(huge, kMaxFileSize + 1);
  struct Case {
    std::filesystem::path path;
    Fault fault;
  } cases[] = {
      {valid, Fault::None},    {"", Fault::NoPath},       {dir / "missing.qwf", Fault::NotFound},
      {dir, Fault::Folder},    {fifo, Fault::NotRegular},  // would block a read
      {huge, Fault::TooLarge},
  };
  for (const Case& c : cases) {
    const CheckResult r = checkFile(c.path);
    EXPECT_EQ(r.fault, c.fault) << c.path << ": " << describe(r.fault);
  }
  EXPECT_EQ(checkFile(valid).file.versions, kVersions);
}

}  // namespace
}  // namespace vrn7::firmware
