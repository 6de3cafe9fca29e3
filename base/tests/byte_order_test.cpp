// The byte-order helpers every record reader and writer shares: exact bytes at an offset, so a
// swapped half, a wrong shift or padding on the wrong side shows here before it shows in a file.
#include "byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vrn7 {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteOrder, CountedBigEndianFields) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t off, width;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"no bytes", {0xAA}, 0, 0, 0},
      {"one byte", {0x00, 0x9C}, 1, 1, 0x9C},
      {"three bytes at an offset", {0xFF, 0x12, 0x34, 0x56, 0xFF}, 1, 3, 0x123456},
      {"four bytes, top bit set", {0xF1, 0x02, 0x03, 0x04}, 0, 4, 0xF1020304},
      {"eight bytes", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 8, 0x0102030405060708},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(getBeN(c.bytes, c.off, c.width), c.value);
  }
}

TEST(ByteOrder, SixtyFourBitsHighWordFirst) {
  Bytes b(10, 0xEE);
  putBe64(b, 1, 0x0102030405060708);
  EXPECT_EQ(b, (Bytes{0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE}));
  EXPECT_EQ(getBe64(b, 1), 0x0102030405060708u);
  EXPECT_EQ(getBe64(b, 1), getBeN(b, 1, 8));
}

TEST(ByteOrder, WritersPutExactBytes) {
  Bytes b(10, 0);
  putLe16(b, 0, 0xA1B2);
  putFloatLe(b, 2, 1.0f);
  putLe24(b, 6, 0xFF332211);  // the top byte is not written
  EXPECT_EQ(b, (Bytes{0xB2, 0xA1, 0x00, 0x00, 0x80, 0x3F, 0x11, 0x22, 0x33, 0}));
  EXPECT_EQ(getLe16(b, 0), 0xA1B2);
  EXPECT_EQ(getFloatLe(b, 2), 1.0f);
  EXPECT_EQ(getLe24(b, 6), 0x332211u);
}

TEST(ByteOrder, AppendsKeepWhatIsThere) {
  Bytes b{0x23, 0x23};
  appendBe16(b, 0xA1B2);
  appendBe32(b, 0x01020304);
  appendLe16(b, 0xA1B2);
  EXPECT_EQ(b, (Bytes{0x23, 0x23, 0xA1, 0xB2, 1, 2, 3, 4, 0xB2, 0xA1}));
}

TEST(ByteOrder, WordSumPadsTheLastWordOnTheRight) {
  struct Case {
    const char* name;
    Bytes data;
    std::uint32_t sum;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"one word", {1, 2, 3, 4}, 0x01020304},
      {"one byte over", {1, 2, 3, 4, 5}, 0x01020304 + 0x05000000},
      {"three bytes over", {0, 0, 0, 1, 0xAB, 0xCD, 0xEF}, 0x1 + 0xABCDEF00},
      {"wraps at 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sumBe32(c.data), c.sum);
  }
}

}  // namespace
}  // namespace vrn7
