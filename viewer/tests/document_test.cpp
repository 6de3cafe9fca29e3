// The document window's rules on real job files: jobs made by the library's pipeline for each ink
// set and a crafted job of three layers; layer list, titles, check box, Send, the picture in place,
// the window geometry, and what closing and saving do with the job file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "document.h"
#include "document_layout.h"
#include "fake_strings.h"
#include "imglib_viewer.h"
#include "svq7_fixture.h"
#include "svq7_squares_job.h"
#include "temp_root.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;
using jobfile::test::Bytes;

// Runs everything posted at once, on the caller's thread.
class InlineExecutor : public Executor, public ui::MainQueue {
 public:
  void post(std::function<void()> task) override { task(); }
};

Bytes pipelineJob(int inkSet, int resolution, bool painted = true) {
  return jobfile::test::MakeSquaresJob(inkSet, resolution, painted);
}

void Write(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Mean {
  double r = 0, g = 0, b = 0;
};

// Mean colour of a region in inches of a top-first picture of the 7 x 8 inch platen.
Mean meanOf(const Picture& p, double x0, double y0, double x1, double y1) {
  const double cx = p.width / 7.0, cy = p.height / 8.0;
  Mean m;
  long n = 0;
  for (int y = static_cast<int>(y0 * cy); y < static_cast<int>(y1 * cy); ++y) {
    for (int x = static_cast<int>(x0 * cx); x < static_cast<int>(x1 * cx); ++x) {
      const std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x) * 3];
      m.r += px[0], m.g += px[1], m.b += px[2];
      ++n;
    }
  }
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// With VRN7_PICTURE_DIR set, pictures are also written there as PNG files, for a person to look at.
void savePictureToLookAt(const Picture& p, std::string name) {
  const char* dir = std::getenv("VRN7_PICTURE_DIR");
  if (dir == nullptr || p.empty()) return;
  for (char& ch : name)
    if (ch == ' ' || ch == ',') ch = '_';
  std::vector<std::uint8_t> bgr = p.rgb;  // PNG records are bottom row first, blue first
  SvpFileWrap::convertBitmap(bgr.data(), p.width, p.height);
  _RESIZE_PARAM image{150, 150, 1, p.width, p.height, 3, 8, bgr.data()};
  EXPECT_EQ(img::savePngFile((fs::path(dir) / (name + ".png")).c_str(), &image), 0);
}

class DocumentTest : public testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }
  fs::path job(const std::string& name, const Bytes& bytes) {
    const fs::path p = root_.root() / name;
    Write(p, bytes);
    return p;
  }
  test::FakeStrings strings_;
  InlineExecutor executor_;
  ::vrn7::test::TempRoot root_;
};

TEST_F(DocumentTest, PipelineJobsPerInkSet) {
  struct Case {
    const char* name;
    int inkSet, resolution;
    int kind;
    const char* title;
    bool controlsHidden, checkOn, checkEnabled;
  } cases[] = {
      {"colour only", 0, 1, 1, "1 CMYK", true, false, true},
      {"colour only, 600 dpi", 0, 0, 1, "1 CMYK", true, false, true},
      {"black only", 3, 1, 1, "1 CMYK", true, false, true},
      {"white only", 1, 1, 2, "1 W", false, true, false},
      {"white and colour", 2, 1, 3, "1 W+CMYK", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = job("job.svq7", pipelineJob(c.inkSet, c.resolution));
    Document doc(strings_, executor_, executor_);
    ASSERT_TRUE(doc.readFromFile(path, true));
    ASSERT_TRUE(doc.windowDidLoad());
    EXPECT_EQ(doc.layerKinds(), std::vector<int>{c.kind});
    EXPECT_EQ(doc.layerTitles(), std::vector<std::string>{c.title});
    EXPECT_EQ(doc.selectedLayer(), 0);
    EXPECT_EQ(doc.layerControlsHidden(), c.controlsHidden);
    EXPECT_EQ(doc.checkWhiteOn(), c.checkOn);
    EXPECT_EQ(doc.checkWhiteEnabled(), c.checkEnabled);
    EXPECT_TRUE(doc.buttonSend.enabled);
    EXPECT_EQ(doc.platenX(), 7);
    EXPECT_EQ(doc.platenY(), 8);
    EXPECT_EQ(doc.source().numberOfRows(), c.inkSet == 2 ? 34 : c.inkSet == 1 ? 27 : c.inkSet == 3 ? 18 : 21);
    // A job without white is shown over white cloth whatever the job says.
    if (c.inkSet == 0 || c.inkSet == 3) {
      EXPECT_EQ(doc.colour(), 0xFFFFFFu);
    }
    // The picture: top first, the squares where the page had them, over the garment.
    for (unsigned int garment : {0xFFFFFFu, 0x000000u}) {
      doc.changeBackground(garment);
      const Picture& p = doc.picture();
      ASSERT_FALSE(p.empty());
      ASSERT_EQ(p.height, 8 * 150);
      const unsigned int g = c.inkSet == 0 || c.inkSet == 3 ? 0xFFFFFF : garment;  // no white: white cloth
      const double gv = g == 0 ? 0 : 255;
      const Mean gap = meanOf(p, 3.0, 1.25, 4.0, 2.25), below = meanOf(p, 1.0, 4.0, 6.0, 7.0);
      for (const Mean& m : {gap, below}) {
        EXPECT_NEAR(m.r, gv, 1);
        EXPECT_NEAR(m.g, gv, 1);
        EXPECT_NEAR(m.b, gv, 1);
      }
      const Mean red = meanOf(p, 1.25, 1.25, 2.25, 2.25), cyan = meanOf(p, 4.75, 1.25, 5.75, 2.25);
      if (c.inkSet == 1) {  // white ink alone: both squares lighter than a black garment
        if (g == 0) {
          EXPECT_GT(red.r + red.g + red.b, 240);
        }
        continue;
      }
      if (c.inkSet == 3) {  // black ink: both squares dark on white
        EXPECT_LT(red.r + red.g + red.b, 3 * 200.0);
        continue;
      }
      EXPECT_GT(red.r, red.g + 60) << red.r << " " << red.g << " " << red.b;
      EXPECT_GT(cyan.b, cyan.r + 60) << cyan.r << " " << cyan.g << " " << cyan.b;
      savePictureToLookAt(p, std::string(c.name) + (garment == 0 ? " over black" : " over white"));
    }
    // The white ink alone of a white-and-colour job: the squares only in white over black.
    if (c.inkSet == 2) {
      doc.changeWhite(true);
      const Mean red = meanOf(doc.picture(), 1.25, 1.25, 2.25, 2.25);
      EXPECT_GT(red.r, 80);
      EXPECT_NEAR(red.r, red.g, 10);
      EXPECT_NEAR(red.r, red.b, 10);
    }
  }
}

TEST_F(DocumentTest, SendIsDisabledWithoutInk) {
  for (int inkSet : {0, 1, 2}) {
    Document doc(strings_, executor_, executor_);
    ASSERT_TRUE(doc.readFromFile(job("empty.svq7", pipelineJob(inkSet, 1, false)), true));
    ASSERT_TRUE(doc.windowDidLoad());
    ASSERT_EQ(doc.status()->inkCountCMYK, 0);
    ASSERT_EQ(doc.status()->inkCountW, 0);
    EXPECT_FALSE(doc.buttonSend.enabled) << inkSet;
  }
}

TEST_F(DocumentTest, ButtonsOfTitledAndCacheJobs) {
  const fs::path path = job("job.svq7", pipelineJob(2, 1));
  Document titled(strings_, executor_, executor_);
  ASSERT_TRUE(titled.readFromFile(path, true));
  ASSERT_TRUE(titled.windowDidLoad());
  EXPECT_FALSE(titled.buttonSend.hidden);
  EXPECT_TRUE(titled.buttonSend.returnKey);
  EXPECT_EQ(titled.buttonSend.title, "T(IDS_BUTTON_PRINTFILE)");
  EXPECT_EQ(titled.buttonFile.title, "T(IDS_BUTTON_LOADFILE)");
  EXPECT_FALSE(titled.buttonFile.returnKey);
  Document cache(strings_, executor_, executor_);
  ASSERT_TRUE(cache.readFromFile(path, false));
  ASSERT_TRUE(cache.windowDidLoad());
  EXPECT_TRUE(cache.buttonSend.hidden);
  EXPECT_EQ(cache.buttonFile.title, "T(IDS_BUTTON_SAVE)");
  EXPECT_TRUE(cache.buttonFile.returnKey);
  EXPECT_EQ(cache.buttonCancel.title, "T(IDS_BUTTON_CANCEL)");
  EXPECT_EQ(cache.columnValueTitle, "T(IDS_LIST_VAULE)");
  EXPECT_EQ(cache.proposedSaveName(), cache.status()->jobName);
}

TEST_F(DocumentTest, AFileThatDoesNotLoadGivesNoDocument) {
  Document doc(strings_, executor_, executor_);
  EXPECT_FALSE(doc.readFromFile(job("bad.svq7", Bytes{1, 2, 3}), true));
  EXPECT_FALSE(doc.windowDidLoad());
  Document missing(strings_, executor_, executor_);
  EXPECT_FALSE(missing.readFromFile(root_.root() / "none.svq7", true));
}

// Three blocks: colour and white, colour only, white only; the composite comes last.
Bytes threeLayerJob() {
  using jobfile::test::BlockSpec;
  BlockSpec both;
  both.whiteKind = 1;
  BlockSpec colour;
  BlockSpec white;
  white.colour = false;
  white.whiteKind = 1;
  jobfile::test::Svq7Builder b = jobfile::test::Job(0x12);
  for (const BlockSpec& s : {both, colour, white}) {
    b.StartGraphic(s);
    for (int l = 0; l < 8; ++l) {
      b.Line(l);
      if (s.colour) b.Raster(0x59, 0, {0x00, 0xFF});
      if (s.whiteKind) b.Raster(0x63, 0, {0x00, 0xFF});
    }
    b.EndGraphic();
  }
  return b.End().bytes();
}

TEST_F(DocumentTest, LayersOfASeveralLayerJob) {
  Document doc(strings_, executor_, executor_);
  ASSERT_TRUE(doc.readFromFile(job("three.svq7", threeLayerJob()), true));
  ASSERT_TRUE(doc.windowDidLoad());
  EXPECT_EQ(doc.layerKinds(), (std::vector<int>{3, 1, 2, 7}));
  EXPECT_EQ(doc.layerTitles(), (std::vector<std::string>{"1 W+CMYK", "2 CMYK", "3 W", "T(IDS_EDIT_TOTAL)"}));
  // Starts with the composite, check box off and enabled.
  EXPECT_EQ(doc.selectedLayer(), 3);
  EXPECT_FALSE(doc.checkWhiteOn());
  EXPECT_TRUE(doc.checkWhiteEnabled());
  struct Case {
    int index;
    bool on, enabled;
    int rendered;  // with the check box off the last entry is rendered
  } cases[] = {{1, false, false, 3}, {2, true, false, 2}, {0, false, true, 3}, {3, false, true, 3}};
  for (const Case& c : cases) {
    doc.changeLayer(c.index);
    EXPECT_EQ(doc.checkWhiteOn(), c.on) << c.index;
    EXPECT_EQ(doc.checkWhiteEnabled(), c.enabled) << c.index;
    EXPECT_EQ(doc.currentRequest().layer, c.rendered) << c.index;
    EXPECT_FALSE(doc.picture().empty());
  }
  doc.changeLayer(9);  // no such entry: nothing changes
  EXPECT_EQ(doc.selectedLayer(), 3);
}

TEST_F(DocumentTest, ClosingDeletesOnlyACacheJob) {
  const Bytes bytes = pipelineJob(2, 1);
  const fs::path cacheJob = job("cache.svq7", bytes), titledJob = job("titled.svq7", bytes);
  {
    Document cache(strings_, executor_, executor_);
    ASSERT_TRUE(cache.readFromFile(cacheJob, false));
    cache.windowWillClose();
    EXPECT_FALSE(fs::exists(cacheJob));
  }
  Document titled(strings_, executor_, executor_);
  ASSERT_TRUE(titled.readFromFile(titledJob, true));
  titled.windowWillClose();
  EXPECT_TRUE(fs::exists(titledJob));
}

TEST_F(DocumentTest, SaveReplacesTheTargetAndAFailedSaveKeepsTheJob) {
  const Bytes bytes = pipelineJob(2, 1);
  const fs::path cacheJob = job("cache.svq7", bytes), target = root_.root() / "mine.svq7";
  Write(target, Bytes{9, 9, 9});
  {
    Document doc(strings_, executor_, executor_);
    ASSERT_TRUE(doc.readFromFile(cacheJob, false));
    ASSERT_TRUE(doc.windowDidLoad());
    EXPECT_EQ(doc.save(target), MoveResult::kMoved);
    doc.windowWillClose();
  }
  EXPECT_FALSE(fs::exists(cacheJob));
  EXPECT_EQ(fs::file_size(target), bytes.size());
  // A folder that does not exist: both files stay, also after the window closes.
  const fs::path again = job("cache.svq7", bytes);
  Document doc(strings_, executor_, executor_);
  ASSERT_TRUE(doc.readFromFile(again, false));
  const MoveResult r = doc.save(root_.root() / "no" / "such.svq7");
  EXPECT_EQ(r, MoveResult::kCopyFailed);
  EXPECT_EQ(doc.saveAlertText(r), "T(IDS_ERR_SAVE)");
  doc.windowWillClose();
  EXPECT_TRUE(fs::exists(again));
  EXPECT_EQ(fs::file_size(target), bytes.size());
}

TEST(SvpFileWrapTest, ConvertBitmapFlipsRowsAndSwapsRedAndBlue) {
  // Three rows of two pixels, blue-green-red: the middle row of an odd height stays in place.
  std::vector<std::uint8_t> px = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26};
  SvpFileWrap::convertBitmap(px.data(), 2, 3);
  EXPECT_EQ(px, (std::vector<std::uint8_t>{23, 22, 21, 26, 25, 24, 13, 12, 11, 16, 15, 14, 3, 2, 1, 6, 5, 4}));
  std::vector<std::uint8_t> two = {1, 2, 3, 4, 5, 6};
  SvpFileWrap::convertBitmap(two.data(), 1, 2);
  EXPECT_EQ(two, (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
  SvpFileWrap::convertBitmap(nullptr, 4, 4);  // nothing to do
}

TEST(SvpFileWrapTest, ColourValuesTruncateEachComponent) {
  EXPECT_EQ(colorValue(1, 0, 0), 0x0000FFu);  // red in the low byte
  EXPECT_EQ(colorValue(0, 0, 1), 0xFF0000u);
  EXPECT_EQ(colorValue(0.5, 0.999, 0.0021), 0x00FE7Fu);  // 127.5, 254.7, 0.53 truncated
  EXPECT_EQ(colorValue(-1, 2, 0), 0x00FF00u);            // out of range: clamped
  double r = 0, g = 0, b = 0;
  colorComponents(0x3366CC, r, g, b);
  EXPECT_DOUBLE_EQ(r, 0xCC / 255.0);
  EXPECT_DOUBLE_EQ(g, 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(b, 0x33 / 255.0);
  EXPECT_EQ(colorValue(r, g, b), 0x3366CCu);  // a round trip keeps the value
}

TEST(DocumentLayoutTest, DetailPanelKeepsItsMargins) {
  const DetailPanelLayout l = layoutDetailPanel({420, 700});
  EXPECT_EQ(l.table, (Rect{20, 56, 380, 602}));
  EXPECT_EQ(l.closeButton, (Point{14, 12}));
}

TEST(DocumentLayoutTest, PictureFrameFitsThePlaten) {
  const LabelSizes labels{{30, 16}, {30, 16}, {30, 16}, {30, 16}, {20, 16}, {20, 16}, {24, 16}, {24, 16}};
  struct Case {
    int platenX, platenY;
    double scale;
  } cases[] = {{16, 21, 800.0 / 21}, {16, 18, 800.0 / 18}, {14, 16, 800.0 / 18}, {7, 8, 800.0 / 18}};
  for (const Case& c : cases) {
    // A view 1265 x 958: free area 800 x 800.
    const WindowLayout l = layoutWindow({1265, 958}, c.platenX, c.platenY, labels);
    EXPECT_DOUBLE_EQ(l.scale, c.scale);
    const double w = c.platenX * c.scale, h = c.platenY * c.scale;
    EXPECT_DOUBLE_EQ(l.picture.width, w);
    EXPECT_DOUBLE_EQ(l.picture.x, (800 - w) / 2 + 420);
    EXPECT_DOUBLE_EQ(l.picture.y + l.picture.height, 958 - 32);  // its top 32 points below the view's
    EXPECT_EQ(l.labelMinX, (Point{l.picture.x - 15, l.picture.y + h + 10}));
    EXPECT_EQ(l.labelMaxY, (Point{l.picture.x - 40, l.picture.y - 8}));
    EXPECT_EQ(l.labelZoomMax, (Point{l.picture.x + w, l.picture.y - 36}));
    EXPECT_EQ(l.slider, (Rect{l.picture.x, l.picture.y - 36, w, 26}));
  }
  // A wide view: the height limits the scale.
  EXPECT_DOUBLE_EQ(layoutWindow({2000, 958}, 16, 21, labels).scale, 800.0 / 21);
}

// The buttons keep their distance to the bottom-right corner at every size, clear of the fixed
// controls and below the picture and its zoom slider.
TEST(DocumentLayoutTest, ButtonsStayAtTheBottomRight) {
  const LabelSizes labels{{30, 16}, {30, 16}, {30, 16}, {30, 16}, {20, 16}, {20, 16}, {24, 16}, {24, 16}};
  const ButtonSizes buttons{{110, 32}, {110, 32}, {110, 32}};
  const double fixedRight = kCheckWhiteOrigin.x + 180, fixedTop = kButtonLayerOrigin.y + 26;
  const Size minimum = minimumWindowSize(fixedRight, buttons);
  EXPECT_EQ(minimum, (Size{1264, 640}));
  struct Case {
    Size view;
    bool sendHidden;
  } cases[] = {{minimum, false},
               {{1280, 720}, false},
               {{1265, 958}, true},
               {{1600, 1200}, false},
               {{2400, 1200}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view.width << "x" << c.view.height);
    ButtonSizes b = buttons;
    b.sendHidden = c.sendHidden;
    const ButtonRow r = layoutButtons({c.view.width, c.view.height}, b);
    EXPECT_EQ(r.cancel, (Point{c.view.width - 145, 20}));
    EXPECT_EQ(r.send, (Point{c.view.width - 265, 20}));
    // A hidden send button leaves no gap.
    EXPECT_EQ(r.file, (Point{c.view.width - (c.sendHidden ? 265 : 385), 20}));
    EXPECT_GE(r.file.x, fixedRight + kButtonGap);
    const WindowLayout w = layoutWindow({c.view.width, c.view.height}, 16, 21, labels);
    EXPECT_GE(w.slider.y, fixedTop);  // the picture's zoom slider is its lowest part
    EXPECT_GE(w.picture.x, 420);
    EXPECT_LE(w.picture.y + w.picture.height, c.view.height - 32);
  }
  // Narrower fixed controls: the window may be narrower, never below its own minimum.
  EXPECT_EQ(minimumWindowSize(700, buttons), (Size{1095, 640}));
  EXPECT_EQ(minimumWindowSize(100, buttons), kMinimumWindow);
}

// A new window fits the screen's available area with its frame, never below the minimum.
TEST(DocumentLayoutTest, OpeningSizeFitsTheScreen) {
  const Size minimum{1265, 640}, frame{10, 40};
  struct Case {
    const char* name;
    Rect available;
    Size expected;
  } cases[] = {
      {"laptop 1366x768 with a panel", {0, 27, 1366, 741}, {1265, 701}},
      {"full HD", {0, 0, 1920, 1080}, kDefaultWindow},
      {"second screen", {1920, 0, 2560, 1440}, kDefaultWindow},
      {"small screen: the minimum", {0, 0, 1024, 600}, minimum},
      {"just the default", {0, 0, 1275, 998}, kDefaultWindow},
  };
  for (const Case& c : cases) EXPECT_EQ(openingWindowSize(c.available, frame, minimum), c.expected) << c.name;
  const Size laptop = openingWindowSize({0, 0, 1366, 768}, frame, minimum);
  EXPECT_LE(laptop.width + frame.width, 1366);
  EXPECT_LE(laptop.height + frame.height, 768);
}

TEST(DocumentLayoutTest, RangeLabelsFollowZoomAndScroll) {
  const LabelSizes labels{{30, 16}, {30, 16}, {30, 16}, {30, 16}, {20, 16}, {20, 16}, {24, 16}, {24, 16}};
  const Rect s{420, 126, 320, 420};  // a 16 x 21 platen at 20 points per inch
  ScaleInput in{s, {0, 0}, {0, 0, 320, 420}, {320, 420}, 420, 21, labels};
  ScaleState a = layoutScale(in);
  EXPECT_EQ(a.center, (Point{580, 336}));
  EXPECT_DOUBLE_EQ(a.rate, 20);
  EXPECT_EQ(a.minX, "-8.0");
  EXPECT_EQ(a.maxX, "8.0");
  EXPECT_EQ(a.maxY, "10.5");   // the bottom edge (y-up): the Y axis counts downwards
  EXPECT_EQ(a.minY, "-10.5");  // the top edge
  EXPECT_FALSE(a.zeroXHidden || a.minXHidden || a.maxXHidden || a.zeroYHidden || a.minYHidden || a.maxYHidden);
  EXPECT_EQ(a.zeroX, (Point{568, 556}));
  EXPECT_EQ(a.zeroY, (Point{386, 328}));
  EXPECT_EQ(a.topStrip, (Rect{418, 546, 324, 10}));
  EXPECT_EQ(a.leftStrip, (Rect{410, 124, 10, 424}));
  // Zoomed 2 times, scrolled to the bottom-left quarter: the centre is at the top-right corner.
  in.visible = {0, 0, 320, 420};
  in.imageFrame = {640, 840};
  in.pictureHeight = 840;
  ScaleState b = layoutScale(in);
  EXPECT_EQ(b.center, (Point{740, 546}));
  EXPECT_EQ(b.minX, "-8.0");
  EXPECT_EQ(b.maxX, "0.0");
  EXPECT_EQ(b.maxY, "10.5");
  EXPECT_EQ(b.minY, "0.0");
  EXPECT_FALSE(b.zeroXHidden);
  EXPECT_TRUE(b.maxXHidden);  // the zero label covers it
  EXPECT_TRUE(b.minYHidden);
  // Scrolled further, the centre leaves the frame: the zero label hides, the range labels show.
  in.visible = {-40, -40, 320, 420};
  ScaleState c = layoutScale(in);
  EXPECT_TRUE(c.zeroXHidden);
  EXPECT_FALSE(c.maxXHidden);
  EXPECT_TRUE(c.zeroYHidden);
  EXPECT_FALSE(c.minYHidden);
  // Back to where the zero label no longer covers the range label: it shows again.
  in.visible = {160, 210, 320, 420};
  ScaleState d = layoutScale(in);
  EXPECT_FALSE(d.maxXHidden);
  EXPECT_FALSE(d.minYHidden);
  // No platen height: no rate, no range texts, no division by zero.
  in.platenY = 0;
  EXPECT_EQ(layoutScale(in).rate, 0);
  EXPECT_EQ(layoutScale(in).minX, "");
}

}  // namespace
}  // namespace vrn7::viewer
