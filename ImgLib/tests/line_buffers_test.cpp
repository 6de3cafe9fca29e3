/*
 * Checks the allocation, reset, free and copy calls on arrays of line buffers, through the
 * LineBuffers wrapper and through the plain functions that take a pointer and a count. Samples are
 * reached by plane8 or plane16, according to the width chosen at allocation. The copy tests first
 * fill a source with values that encode plane and position, so a sample that lands in the wrong
 * place shows.
 */
#include "line_buffers.h"

#include <gtest/gtest.h>

#include "sv_result.h"

using namespace vrn7::img;

namespace {

TEST(LineBuffers, AllocationGivesZeroedPlanesOfTheRequestedForm) {
  struct Case {
    // The last case has lines of size 0, which must still allocate and still give a non-null byte
    // pointer.
    int count, size, planes;
    bool sixteen;
  } cases[] = {{3, 17, 4, true}, {2, 9, 10, false}, {1, 1, 12, true}, {4, 0, 4, false}};
  for (const Case& c : cases) {
    LineBuffers lines(c.count, c.size, c.planes, c.sixteen);
    ASSERT_TRUE(lines);
    for (int i = 0; i < c.count; ++i) {
      _LINE_ORDERING_DATA& l = lines[i];
      EXPECT_EQ(SVGetColorNum_LineOrdering(&l), c.planes);
      EXPECT_EQ(SVGetDataSize_LineOrdering(&l), c.size);
      EXPECT_EQ(SVGetBNULL_LineOrderingData(&l), 0);
      EXPECT_EQ(SVGetB16bit_LineOrderingData(&l) != 0, c.sixteen);
      EXPECT_EQ(SVGet16bitData_LineOrdering(&l) != nullptr, c.sixteen);
      EXPECT_EQ(SVGetByteData_LineOrdering(&l) != nullptr, !c.sixteen);
      for (int p = 0; p < c.planes; ++p) {
        if (c.sixteen)
          for (auto s : plane16(l, p)) EXPECT_EQ(s, 0);
        else
          for (auto s : plane8(l, p)) EXPECT_EQ(s, 0);
      }
    }
  }
}

TEST(LineBuffers, EmptyArrayAndBadArguments) {
  // A count of 0 is valid and yields a non-null array, so nullptr is left to mean bad arguments.
  // The array is freed with the same count.
  _LINE_ORDERING_DATA* none = SVAlloc_N_LineOrderingData(0, 10, 4, 1);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(SVFree_N_LineOrderingData(none, 0), kOk);
  EXPECT_EQ(SVFree_N_LineOrderingData(nullptr, 3), kErrFreeNullLines);
  EXPECT_EQ(SVReset_N_LineOrderingData(nullptr, 3), kErrResetNull);
  EXPECT_EQ(SVAlloc_N_LineOrderingData(-1, 10, 4, 1), nullptr);
  EXPECT_EQ(SVAlloc_N_LineOrderingData(1, -10, 4, 1), nullptr);
  EXPECT_EQ(SVAlloc_N_LineOrderingData(1, 10, -4, 0), nullptr);
}

TEST(LineBuffers, WholeLineCopy) {
  LineBuffers a(1, 8, 4, true), b(1, 8, 4, true), bytes(1, 8, 4, false), narrow(1, 7, 4, true);
  // Values run up to 3 * 100 + 7 = 307, more than a byte holds, so a copy that dropped the high
  // byte would fail.
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 8; ++i) plane16(a[0], p)[i] = static_cast<std::uint16_t>(p * 100 + i);
  EXPECT_EQ(SVCopyLineOrderingData(b.get(), a.get()), kOk);
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(plane16(b[0], p)[i], p * 100 + i);

  EXPECT_EQ(SVCopyLineOrderingData(b.get(), nullptr), kErrCopyNullSource);
  // Mismatched shapes fail after the flag has been taken over.
  bytes[0].bNULL = 1;
  EXPECT_EQ(SVCopyLineOrderingData(bytes.get(), a.get()), kErrCopyShape);
  EXPECT_EQ(bytes[0].bNULL, 0);
  EXPECT_EQ(SVCopyLineOrderingData(narrow.get(), a.get()), kErrCopyShape);
  // A no-data line copies only its flag, whatever the shapes.
  a[0].bNULL = 1;
  EXPECT_EQ(SVCopyLineOrderingData(bytes.get(), a.get()), kOk);
  EXPECT_EQ(bytes[0].bNULL, 1);
}

TEST(LineBuffers, PlaneRangeCopy) {
  LineBuffers src(1, 5, 6, false), one(1, 5, 1, false), three(1, 5, 3, false), wide(1, 5, 3, true);
  for (int p = 0; p < 6; ++p)
    for (int i = 0; i < 5; ++i) plane8(src[0], p)[i] = static_cast<std::uint8_t>(p * 10 + i);
  // The range includes both ends, and its first plane lands in plane 0 of the destination. Here
  // 4..4 is one plane; 1..3 below puts source plane 1 in plane 0, whose sample 2 is 12.
  EXPECT_EQ(SVCopyLineOrderingData(one.get(), src.get(), 4, 4), kOk);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plane8(one[0], 0)[i], 40 + i);
  EXPECT_EQ(SVCopyLineOrderingData(three.get(), src.get(), 1, 3), kOk);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(plane8(three[0], p)[2], (p + 1) * 10 + 2);

  struct Case {
    const LineBuffers* dst;
    int first, last;
    // The last two ranges span three planes and so fit the destination; only the source's bounds
    // can refuse them.
    int expected;
  } cases[] = {
      {&three, 0, 3, kErrCopyRangeShape},  // destination has 3 planes, range 4
      {&wide, 0, 2, kErrCopyRangeShape},   // 16-bit against bytes
      {&three, 4, 6, kErrCopyRangeShape},  // past the source's planes
      {&three, -1, 1, kErrCopyRangeShape},
  };
  for (const Case& c : cases) EXPECT_EQ(SVCopyLineOrderingData(c.dst->get(), src.get(), c.first, c.last), c.expected);
  EXPECT_EQ(SVCopyLineOrderingData(one.get(), nullptr, 0, 0), kErrCopyRangeNullSource);
}

TEST(LineBuffers, ResetClearsFlagsAndSamplesOfEveryBuffer) {
  LineBuffers lines(3, 6, 5, true);
  for (int i = 0; i < 3; ++i) {
    lines[i].bNULL = 1;
    // The last sample of the last plane, so a reset that stops early is caught.
    plane16(lines[i], 4)[5] = 0xFF00;
  }
  EXPECT_EQ(SVReset_N_LineOrderingData(lines.get(), 3), kOk);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].bNULL, 0);
    EXPECT_EQ(plane16(lines[i], 4)[5], 0);
  }
}

}  // namespace
