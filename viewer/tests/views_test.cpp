// Ruler ticks, zoom and drag acceptance of the viewer's views.
#include <gtest/gtest.h>

#include "views.h"

namespace vrn7::viewer {
namespace {

struct TickCase {
  const char* name;
  double platen;
  int first, last;
  std::vector<int> longAt;
};

// Ticks of a platen centred in a frame that shows all of it, at 10 points per inch.
void expectTicks(const std::vector<Tick>& ticks, const TickCase& c) {
  ASSERT_EQ(ticks.size(), static_cast<std::size_t>(c.last - c.first + 1)) << c.name;
  std::vector<int> longAt;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].k, c.first + static_cast<int>(i)) << c.name;
    if (ticks[i].longTick) longAt.push_back(ticks[i].k);
  }
  EXPECT_EQ(longAt, c.longAt) << c.name;
}

TEST(ViewsTest, RulerTicksPerInch) {
  const TickCase width[] = {{"16 wide", 16, -8, 8, {-8, 0, 8}}, {"7 wide", 7, -3, 3, {0}}};
  const TickCase height[] = {{"21 high", 21, -10, 10, {0}}, {"8 high", 8, -4, 4, {-4, 0, 4}}};
  const double rate = 10;
  for (const TickCase& c : width) {
    const Rect frame{100, 50, c.platen * rate, 300};
    const Point center{frame.x + frame.width / 2, frame.y + frame.height / 2};
    const auto ticks = topTicks(c.platen, rate, center, frame);
    expectTicks(ticks, c);
    // Above the frame, 1 point wide, 10 or 5 long, at k inches from the centre.
    EXPECT_EQ(ticks.front().rect,
              (Rect{center.x + c.first * rate, frame.y + frame.height, 1, c.longAt.front() == c.first ? 10.0 : 5.0}));
    EXPECT_EQ(ticks[static_cast<std::size_t>(-c.first)].rect.x, center.x);
  }
  for (const TickCase& c : height) {
    const Rect frame{100, 50, 300, c.platen * rate};
    const Point center{frame.x + frame.width / 2, frame.y + frame.height / 2};
    const auto ticks = leftTicks(c.platen, rate, center, frame);
    expectTicks(ticks, c);
    EXPECT_EQ(ticks[static_cast<std::size_t>(-c.first)].rect, (Rect{frame.x - 10, center.y, 10, 1}));
    EXPECT_EQ(ticks[1].rect, (Rect{frame.x - 5, center.y + (c.first + 1) * rate, 5, 1}));
  }
  // A platen size of 0 (and one under an inch, where only the centre is) draws no long divisions.
  EXPECT_TRUE(topTicks(0, rate, {}, {0, 0, 100, 100}).empty());
  EXPECT_TRUE(leftTicks(0, rate, {}, {0, 0, 100, 100}).empty());
  const auto half = topTicks(0.5, rate, {50, 50}, {0, 0, 100, 100});
  ASSERT_EQ(half.size(), 1u);
  EXPECT_TRUE(half[0].longTick);
}

TEST(ViewsTest, TicksFollowTheVisiblePartOfTheFrame) {
  // Magnified 4 times: 40 points per inch, the centre scrolled to the frame's left edge. Ticks
  // are kept within the frame with one point of tolerance on either side.
  const Rect frame{100, 50, 161, 200};
  const auto ticks = topTicks(16, 40, {99, 0}, frame);
  ASSERT_EQ(ticks.size(), 5u);  // k = 0 .. 4: x = 99 .. 259, the last one point past the right edge
  EXPECT_EQ(ticks.front().k, 0);
  EXPECT_EQ(ticks.back().rect.x, 259);
}

TEST(ViewsTest, ZoomKeepsTheCentredPointAndScalesTheFrame) {
  ImageViewModel v;
  v.setImage({400, 525});
  EXPECT_EQ(v.frameSize(), (Size{400, 525}));
  // The visible area centred on picture point (150, 200).
  v.setVisible({50, 100, 200, 200});
  const Point scroll = v.setMagnification(2);
  EXPECT_EQ(v.frameSize(), (Size{800, 1050}));
  EXPECT_EQ(scroll, (Point{200, 300}));
  EXPECT_EQ(scroll.x + 100, 300);  // the same picture point, now at (300, 400), in the middle
  EXPECT_EQ(v.crossHorizontal(), (Rect{0, 525, 800, 1}));
  EXPECT_EQ(v.crossVertical(), (Rect{400, 0, 1, 1050}));
  // A new picture at magnification 2 is shown at twice its size at once.
  v.setImage({100, 100});
  EXPECT_EQ(v.frameSize(), (Size{200, 200}));
  // Without a picture a zoom only stores the factor.
  ImageViewModel empty;
  empty.setMagnification(3);
  EXPECT_EQ(empty.magnification(), 3);
  EXPECT_EQ(empty.frameSize(), (Size{}));
  // An empty frame has no point to keep.
  EXPECT_EQ(zoomAbout({10, 10}, 2, {0, 0, 4, 4}, {0, 0}).scroll, (Point{0, 0}));
}

TEST(ViewsTest, DragAcceptsOnlyJobFiles) {
  struct Case {
    std::vector<std::string> names;
    int op;
  } cases[] = {
      {{}, kDragCopy},
      {{"/a/job.svq7"}, kDragCopy},
      {{"/a/JOB.SVQ7", "/b/x.Svq7"}, kDragCopy},
      {{"/a/job.svq7", "/a/picture.png"}, kDragNone},
      {{"/a/svq7"}, kDragNone},
      {{"/a/job.svq7.png"}, kDragNone},
  };
  for (const Case& c : cases) EXPECT_EQ(dragOperation(c.names), c.op) << testing::PrintToString(c.names);
}

}  // namespace
}  // namespace vrn7::viewer
