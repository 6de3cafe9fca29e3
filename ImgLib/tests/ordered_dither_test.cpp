/*
 * Checks the ordered dither, which turns a line of samples per ink plane into packed one-bit
 * pixels by way of a screen matrix for each plane. A resolution picks the set of matrices when the
 * dither is opened, and the line number passed with each call picks the matrix row. The tests use
 * flat or patterned lines and cover both the class and the handle functions around it.
 */
#include "ordered_dither.h"

#include <gtest/gtest.h>

#include "halftone_lines.h"
#include "sv_result.h"

namespace vrn7::img {
namespace {

using ht::HtLines;
using ht::pixel1;

TEST(OrderedDither, ResolutionPicksTheMatrixSet) {
  struct Case {
    int resolution;
    bool opens;
    int kRows;
  };
  for (const Case c : {Case{0, true, 12}, Case{1, true, 6}, Case{2, true, 6}, Case{3, false, 0}}) {
    auto d = OrderedDither::open(c.resolution);
    ASSERT_EQ(d != nullptr, c.opens) << c.resolution;
    if (d) {
      EXPECT_EQ(d->screen(0).rows, c.kRows);
    }
  }
}

// Every `rows` lines the same matrix row comes back, starting rowLength - shift columns on.
TEST(OrderedDither, RepetitionDownThePageMovesSideways) {
  auto d = OrderedDither::open(0);
  const int width = 96;
  HtLines a(width, 4, 4, 12), b(width, 4, 4, 12);
  for (int x = 0; x < width; ++x) {
    // A flat middle value makes the dots depend on the matrix alone.
    for (int p = 0; p < 4; ++p) a.planes()[p][x] = b.planes()[p][x] = static_cast<std::uint16_t>(0x8000);
  }
  for (int p = 0; p < 4; ++p) {
    const auto& s = d->screen(p);
    d->line16(a.planes(), a.outPlanes(), width, 0);
    d->line16(b.planes(), b.outPlanes(), width, s.rows);
    // The modulo turns a shift of 0 into a move of 0 instead of a whole row length.
    const int move = (s.rowLength - s.shift) % s.rowLength;
    for (int x = 0; x + move < width; ++x) {
      ASSERT_EQ(pixel1(b.outPlanes()[p], x), pixel1(a.outPlanes()[p], x + move)) << "plane " << p << " x " << x;
    }
  }
  EXPECT_EQ(d->screen(0).rowLength - d->screen(0).shift, 12);
}

TEST(OrderedDither, ExtremesAndPacking) {
  auto d = OrderedDither::open(0);
  struct Case {
    std::uint16_t sample;
    std::uint8_t first, second;  // bytes of a 13-pixel line
  };
  // Only the high byte counts: 0x00FF prints nothing and 0xFF00 prints solid. Thirteen pixels fill
  // one byte and the top five bits of the next, so solid ends in 0xF8 with the three spare bits
  // clear.
  for (const Case c : {Case{0x00FF, 0x00, 0x00}, Case{0xFF00, 0xFF, 0xF8}, Case{0xFFFF, 0xFF, 0xF8}}) {
    HtLines l(13, 4, 5, 2);
    for (int p = 0; p < 4; ++p) l.fill(p, c.sample);
    l.fillOut(4, 0xAA);
    // Forty lines take plane 0 through its 12 rows more than three times.
    for (int line = 0; line < 40; ++line) {
      d->line16(l.planes(), l.outPlanes(), 13, line);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(l.bytes(p), (std::vector<std::uint8_t>{c.first, c.second})) << c.sample << " line " << line;
      }
    }
    EXPECT_EQ(l.bytes(4), (std::vector<std::uint8_t>{0xAA, 0xAA}));  // white is not the dither's
  }
}

TEST(OrderedDither, EightBitFormMatchesSixteenBitHighByte) {
  auto d = OrderedDither::open(2);
  const int width = 70;
  HtLines l16(width, 4, 4, 9), l8(width, 4, 4, 9);
  std::vector<std::vector<std::uint8_t>> in8(4, std::vector<std::uint8_t>(width));
  std::uint8_t* p8[4];
  for (int p = 0; p < 4; ++p) {
    for (int x = 0; x < width; ++x) {
      in8[p][x] = static_cast<std::uint8_t>((x * 37 + p * 11) & 0xFF);
      // The low byte is set to 0x7F, so any influence of it would make the two forms differ.
      l16.planes()[p][x] = static_cast<std::uint16_t>(in8[p][x] << 8 | 0x7F);
    }
    p8[p] = in8[p].data();
  }
  EXPECT_EQ(SVDither16(d.get(), l16.planes(), l16.outPlanes(), width, 5), 0);
  EXPECT_EQ(SVDither(d.get(), p8, l8.outPlanes(), width, 5), 0);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(l16.bytes(p), l8.bytes(p));
}

TEST(OrderedDither, BadHandles) {
  HtLines l(8, 4, 4, 1);
  EXPECT_EQ(CloseSVDitherParam(nullptr), kErrDitherCloseHandle);
  EXPECT_EQ(CloseSVDitherParam(failedHandle()), kErrDitherCloseHandle);
  EXPECT_EQ(SVDither16(nullptr, l.planes(), l.outPlanes(), 8, 0), kErrDitherLineHandle);
  EXPECT_EQ(SVDither16(failedHandle(), l.planes(), l.outPlanes(), 8, 0), kErrDitherLineHandle);
  // A refused resolution gives null here, yet the calls above turn away both null and
  // failedHandle().
  EXPECT_EQ(OpenSVDitherParam(RESOLUTION_1200), nullptr);
  void* h = OpenSVDitherParam(RESOLUTION_600);
  EXPECT_EQ(CloseSVDitherParam(h), 0);
}

}  // namespace
}  // namespace vrn7::img
