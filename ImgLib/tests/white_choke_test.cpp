#include "white_choke.h"

#include "sv_result.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace vrn7::img {
namespace {

// A small page of 5 planes (K, Y, C, M, W), one vector per plane per line.
struct Page {
  int width;
  int height;
  std::vector<std::array<std::vector<std::uint16_t>, 5>> lines;

  Page(int w, int h) : width(w), height(h), lines(h) {
    for (auto& l : lines)
      for (auto& p : l) p.assign(w, 0);
  }
  std::uint16_t& W(int x, int y) { return lines[y][4][x]; }
  std::uint16_t W(int x, int y) const { return lines[y][4][x]; }
  bool colour(int x, int y) const { return (lines[y][0][x] | lines[y][1][x] | lines[y][2][x] | lines[y][3][x]) != 0; }
};

// Line buffers whose planes are the page's vectors.
struct PageLines {
  std::vector<std::array<std::uint16_t*, 5>> planes;
  std::vector<_LINE_ORDERING_DATA> bufs;

  explicit PageLines(Page& page) : planes(page.height), bufs(page.height) {
    for (int y = 0; y < page.height; ++y) {
      for (int i = 0; i < 5; ++i) planes[y][i] = page.lines[y][i].data();
      bufs[y] = _LINE_ORDERING_DATA{5, nullptr, page.width, 0, 1, planes[y].data()};
    }
  }
  _LINE_ORDERING_DATA* operator[](int y) { return &bufs[y]; }
};

// Runs the page through the choke with the band maker's timing: line i is cut after line
// i + maxRadius was added; at the end null lines drain what is held.
Page runChoke(const Page& in, int rx, int ry, bool asBase) {
  Page out = in;
  auto choke = CutWhiteOutline2::Create(true, rx, ry, asBase, in.width);
  const int delay = std::max(rx, ry);
  PageLines lines(out);
  int added = 0;
  for (int y = 0; y < in.height; ++y) {
    auto p = lines[y];
    choke->AddLine(p);
    ++added;
    if (y >= delay) {
      auto c = lines[y - delay];
      choke->Cut(c);
    }
  }
  for (int next = std::max(0, in.height - delay); next < in.height; ++next) {
    while (added < next + delay + 1) {
      choke->AddLine(nullptr);
      ++added;
    }
    auto c = lines[next];
    choke->Cut(c);
  }
  return out;
}

// Reference: a white pixel is cut when any pixel of the full ellipse around it has no white,
// when it lies within rx of either end of its line or within maxRadius lines of the page
// top or bottom; as a base only where it carries colour.
// firstChoke: the rows above and below the page count as no white, instead of the first and
// last maxRadius lines being cut whole.
Page bruteForce(const Page& in, int rx, int ry, bool asBase, bool firstChoke = false) {
  Page out = in;
  const EllipseBitmap e(rx, ry);
  const int m = std::max(rx, ry);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      if (in.W(x, y) == 0) continue;
      if (asBase && !in.colour(x, y)) continue;
      bool cut = x < rx || x >= in.width - rx || (!firstChoke && (y < m || y >= in.height - m));
      for (int dy = -ry; dy <= ry && !cut; ++dy) {
        for (int dx = -rx; dx <= rx && !cut; ++dx) {
          const int qx = x + dx, qy = y + dy;
          if (!e.contains(dx, dy) || qx < 0 || qx >= in.width) continue;
          cut = qy < 0 || qy >= in.height || in.W(qx, qy) == 0;
        }
      }
      if (cut) out.W(x, y) = 0;
    }
  }
  return out;
}

TEST(WhiteChoke, MatchesFullEllipseStampOnRandomMasks) {
  struct Case {
    int rx, ry;
    bool asBase;
    int zeroPercent;
  };
  const Case cases[] = {
      {3, 3, false, 5},
      {3, 3, true, 5},
      {2, 0, false, 10},
      {0, 2, false, 10},
      {4, 1, false, 3},
      {1, 4, true, 3},
      {5, 5, false, 1},
      {1, 1, false, 30},
      {3, 2, true, 50},
      {6, 3, false, 2},
      // Mostly no white: long runs of pixels without white, in which the line above changes.
      {3, 2, false, 95},
      {2, 3, true, 90},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rx=" << c.rx << " ry=" << c.ry << " base=" << c.asBase);
    Page page(37, 29);
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        page.W(x, y) = (int(rng() % 100) < c.zeroPercent) ? 0 : 0xFF00;
        page.lines[y][int(rng() % 4)][x] = (rng() % 3 == 0) ? 0x4000 : 0;
      }
    }
    const Page got = runChoke(page, c.rx, c.ry, c.asBase);
    const Page want = bruteForce(page, c.rx, c.ry, c.asBase);
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) ASSERT_EQ(got.W(x, y), want.W(x, y)) << "x=" << x << " y=" << y;
  }
}

// The first choke with the same timing: line i is cut once line i + maxRadius is in its ring.
Page runFirstChoke(const Page& in, int rx, int ry, bool asBase) {
  Page out = in;
  _WHITEDATA_TYPE data{};
  data.whiteOn = 1;
  data.chokeRadiusX = rx;
  data.chokeRadiusY = ry;
  data.chokeAsBase = asBase ? 1 : 0;
  int err = 0;
  void* h = OpenSVCutWhiteOutlineParam(data, in.width, &err);
  EXPECT_EQ(err, 0);
  const int delay = std::max(rx, ry);
  PageLines bufs(out);
  // Copies of the input lines go into the ring, so cutting one line does not feed the next.
  Page source = in;
  PageLines srcBufs(source);
  for (int y = 0; y < in.height + delay; ++y) {
    EXPECT_EQ(SetWhiteData(h, y < in.height ? srcBufs[y] : nullptr), 0);
    if (y >= delay) {
      EXPECT_EQ(CutWhiteOutline(h, bufs[y - delay], nullptr), 0);
    }
  }
  EXPECT_EQ(CloseSVCutWhiteOutlineParam(h), 0);
  return out;
}

TEST(WhiteChoke, FirstChokeMatchesTheFullEllipseWithThePageOutsideAsNoWhite) {
  struct Case {
    int rx, ry;
    bool asBase;
  };
  const Case cases[] = {{3, 3, false}, {2, 0, false}, {1, 4, true}, {4, 2, true}};
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rx=" << c.rx << " ry=" << c.ry);
    Page page(31, 23);
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        page.W(x, y) = rng() % 100 < 4 ? 0 : 0xFF00;
        page.lines[y][int(rng() % 4)][x] = (rng() % 3 == 0) ? 0x4000 : 0;
      }
    }
    const Page got = runFirstChoke(page, c.rx, c.ry, c.asBase);
    const Page want = bruteForce(page, c.rx, c.ry, c.asBase, true);
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) ASSERT_EQ(got.W(x, y), want.W(x, y)) << "x=" << x << " y=" << y;
  }
  // White off or no radius: a record on which every call does nothing.
  _WHITEDATA_TYPE off{};
  off.chokeRadiusX = 3;
  int err = 0;
  void* h = OpenSVCutWhiteOutlineParam(off, 10, &err);
  ASSERT_FALSE(isBadHandle(h));
  EXPECT_EQ(CutWhiteOutline(h, nullptr, nullptr), 0);
  EXPECT_EQ(CloseSVCutWhiteOutlineParam(h), 0);
  _WHITEDATA_TYPE huge{};
  huge.whiteOn = 1;
  huge.chokeRadiusX = 1001;
  EXPECT_TRUE(isBadHandle(OpenSVCutWhiteOutlineParam(huge, 10, &err)));
  EXPECT_EQ(err, kErrFirstChokeRadius);
  EXPECT_EQ(CloseSVCutWhiteOutlineParam(nullptr), kErrFirstChokeClose);
  EXPECT_EQ(SetWhiteData(failedHandle(), nullptr), kErrFirstChokeSetWhite);
  EXPECT_EQ(CutWhiteOutline(nullptr, nullptr, nullptr), kErrFirstChokeCut);
}

TEST(WhiteChoke, SingleZeroPixelReach) {
  struct Case {
    int rx, ry, dx, dy;
    bool cut;
  };
  // A zero-white pixel in the middle of an all-white page.
  const Case cases[] = {
      {2, 0, 1, 0, true},  {2, 0, 2, 0, true}, {2, 0, -2, 0, true}, {2, 0, 3, 0, false},
      {2, 0, 0, 1, false}, {3, 3, 3, 0, true}, {3, 3, 0, 3, true},  {3, 3, 3, 1, false},
      {3, 3, 2, 3, false}, {3, 3, 2, 2, true}, {3, 3, -3, 0, true}, {3, 3, 0, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << "," << c.ry << " at " << c.dx << "," << c.dy);
    Page page(21, 21);
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) page.W(x, y) = 0xFF00;
    page.W(10, 10) = 0;
    const Page got = runChoke(page, c.rx, c.ry, false);
    EXPECT_EQ(got.W(10 + c.dx, 10 + c.dy) == 0, c.cut);
  }
}

TEST(WhiteChoke, BordersLoseWhiteAndAsBaseKeepsWhiteAlone) {
  Page page(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) page.W(x, y) = 0xFF00;
  // Colour only on the left half.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) page.lines[y][2][x] = 0x8000;
  const Page plain = runChoke(page, 3, 3, false);
  const Page base = runChoke(page, 3, 3, true);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool border = x < 3 || x >= 13 || y < 3 || y >= 9;
      EXPECT_EQ(plain.W(x, y) == 0, border) << x << "," << y;
      EXPECT_EQ(base.W(x, y) == 0, border && x < 8) << x << "," << y;
    }
  }
}

TEST(WhiteChoke, NullChokeAndRadiusBounds) {
  struct Case {
    bool whiteOn;
    int rx, ry;
    bool valid, working;
  };
  const Case cases[] = {
      {true, 0, 0, true, false},      {false, 3, 3, true, false},     {true, 3, 0, true, true},
      {true, -1, 2, false, false},    {true, 2, -1, false, false},    {true, 1001, 1, false, false},
      {true, 1000, 1000, true, true}, {false, -1, 5000, true, false},
  };
  for (const Case& c : cases) {
    auto choke = CutWhiteOutline2::Create(c.whiteOn, c.rx, c.ry, false, 4);
    ASSERT_EQ(choke != nullptr, c.valid) << c.rx << "," << c.ry;
    if (choke) {
      EXPECT_EQ(dynamic_cast<CutWhiteOutline2Impl*>(choke.get()) != nullptr, c.working);
    }
  }
  EXPECT_EQ(CutWhiteOutline2::Create(true, 3, 3, false, 0), nullptr);
  // A null choke leaves the line alone.
  std::vector<std::uint16_t> w(4, 7);
  std::array<std::uint16_t*, 5> planes{w.data(), w.data(), w.data(), w.data(), w.data()};
  _LINE_ORDERING_DATA line{5, nullptr, 4, 0, 1, planes.data()};
  auto null = CutWhiteOutline2::Create(true, 0, 0, false, 4);
  null->AddLine(&line);
  null->Cut(&line);
  EXPECT_EQ(w, std::vector<std::uint16_t>(4, 7));
}

TEST(WhiteChoke, EllipseListsAtRadiusOne) {
  const EllipseBitmap e(1);
  EXPECT_EQ(e.Points(), (std::vector<Point2>{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(e.PointsOfLeftEllipseDifference(), (std::vector<Point2>{{0, -1}, {1, 0}, {0, 1}}));
  EXPECT_EQ(e.PointsOfUpperEllipseDifference(), (std::vector<Point2>{{-1, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(e.PointsOfLeftAndUpperEllipseDifference(), (std::vector<Point2>{{1, 0}, {0, 1}}));
  // Zero radius across: one column.
  EXPECT_EQ(EllipseBitmap(0, 2).Points().size(), 5u);
}

}  // namespace
}  // namespace vrn7::img
