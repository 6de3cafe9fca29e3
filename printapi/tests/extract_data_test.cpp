/*
 * Prints jobs through the print interface, plants recognisable bytes in one of their commands, and
 * checks what ZDExtractData reports about them, both in the packed record and in the PNG
 * thumbnail. The Extract fixture prints and patches a fresh job for each of its tests; the
 * thumbnail tests outside it print their own jobs with other ink sets and garment colours.
 * Expected values come from the planted bytes, written as 0x40 plus the payload index, or from
 * loading the same job with jobfile::CSvq7File as a reference. thumbnailSize is also checked
 * alone, on plain numbers.
 */
#include "extract_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "job_file_builder.h"
#include "print_job.h"
#include "print_job_fixture.h"
#include "imglib_viewer.h"
#include "svq7_file.h"
#include "temp_root.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;

// The record is byte-packed, so its size and these offsets are its layout. A field added, resized
// or moved stops the build here, before a test can read a shifted value.
static_assert(sizeof(_JOBFILE_INFO) == 215);
static_assert(offsetof(_JOBFILE_INFO, whiteMax) == 165);
static_assert(offsetof(_JOBFILE_INFO, transparentColor) == 176);
static_assert(offsetof(_JOBFILE_INFO, balance) == 186);
static_assert(offsetof(_JOBFILE_INFO, printCount) == 211);

constexpr std::uint32_t kJobSeconds = 1700000000;

// The driver-setting payload a job is given after it was printed.
std::array<std::uint8_t, 32> knownDriverBytes() {
  // Each byte starts as 0x40 plus its own index, so a field read from the wrong place gives a
  // different value; byte 22, for example, is 0x56.
  std::array<std::uint8_t, 32> d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(0x40 + i);
  std::memcpy(&d[2], &kJobSeconds, 4);  // little-endian on this host
  // These need chosen values instead of the filler. Bytes 17 to 19 hold 0x11, 0x22, 0x33, which
  // the record must give as 0x332211, the first byte lowest.
  d[10] = 1, d[11] = 0, d[12] = 0x02, d[16] = 1, d[17] = 0x11, d[18] = 0x22, d[19] = 0x33;
  // High byte first: 0x01 0x90 is 400, the whiteMax the test expects.
  d[23] = 0x01, d[24] = 0x90;
  // The balance bytes are signed: 0xFE reads as -2, 0x80 as -128 and 0x7F as 127, so both ends of
  // the range are covered. The fourth one lies apart, at byte 31.
  d[25] = 0xFE, d[26] = 3, d[27] = 0x80, d[31] = 0x7F;
  d[30] = 0x02;
  return d;
}

// A real job of the print interface: white and colour, a red square on the 7x8 platen; `pixel`
// gives the square's R G B.
std::vector<std::uint8_t> printedJob(const fs::path& where, _VRN7_OPTION o = testing::whiteColorJob(),
                                     std::array<unsigned char, 3> pixel = {200, 30, 30}) {
  o.pageSize = 4;
  setFieldText(o.outputPath, where.string());
  setFieldText(o.jobName, "front of shirt");
  void* h = nullptr;
  // The function returns bytes, so gtest's ASSERT macros, which need a void function, cannot be
  // used here. A failure is recorded and the run goes on.
  EXPECT_EQ(ZDOpenPrinter(&h, "", o), 0);
  const int w = 8400, rows = 600;
  std::vector<unsigned char> px(std::size_t(w) * rows * 4, 0);
  // The square covers columns 2000 to 5999 and rows 100 to 499 of the strip, clear of its edges;
  // the rest stays transparent, so a thumbnail has both printed and bare area.
  for (int y = 100; y < 500; ++y)
    for (int x = 2000; x < 6000; ++x) {
      unsigned char* p = &px[(std::size_t(y) * w + x) * 4];
      p[0] = pixel[0], p[1] = pixel[1], p[2] = pixel[2], p[3] = 255;
    }
  EXPECT_EQ(ZDProcessImage_RGBA(h, {w, rows}, px.data(), 1000, 0), 0);
  EXPECT_EQ(ZDClosePrinter(h), 0);
  return testing::readFileBytes(where);
}

// Replaces the payload of the first command `code` (records walked from the start).
bool patchCommand(std::vector<std::uint8_t>& job, std::uint16_t code, std::span<const std::uint8_t> payload) {
  // Records are stepped over by their own lengths, not searched for, so command bytes inside
  // another command's payload do not match. A zero is one byte of padding, an 0x1b record takes 16
  // or 32 bytes, and an 0x23 record has an 8-byte header before its payload.
  std::size_t i = 0;
  while (i + 8 <= job.size()) {
    if (job[i] == 0) {
      ++i;
    } else if (job[i] == 0x1b) {
      i += (job[i + 4] == '@' && (job[i + 5] == 0x0b || job[i + 5] == 0x0c)) ? 32 : 16;
    } else if (job[i] == 0x23) {
      std::size_t len = std::size_t{job[i + 4]} << 24 | std::size_t{job[i + 5]} << 16 | job[i + 6] << 8 | job[i + 7];
      if ((job[i + 2] << 8 | job[i + 3]) == code) {
        // A payload shorter than the patch is refused instead of writing into the next record. A
        // longer one keeps its tail, as the length field is not touched.
        if (len < payload.size()) return false;
        std::copy(payload.begin(), payload.end(), job.begin() + static_cast<long>(i + 8));
        return true;
      }
      // Payloads are padded to a multiple of four: a length of 14 moves on by 8 + 16 = 24 bytes.
      i += 8 + ((len + 3) & ~std::size_t{3});
    } else {
      return false;
    }
  }
  return false;
}

class Extract : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.writeDefaultData();
    job_ = (root_.root() / "job.svq7").string();
    auto bytes = printedJob(job_);
    auto driver = knownDriverBytes();
    // A fatal failure in SetUp makes gtest leave out the test body, so no test runs on a job whose
    // 0x002D command is absent or too short.
    ASSERT_TRUE(patchCommand(bytes, 0x002D, driver));
    vrn7::test::writeBytes(job_, bytes);
  }
  std::string path(const char* n) const { return (root_.root() / n).string(); }
  vrn7::test::TempRoot root_;
  std::string job_;
};

TEST_F(Extract, EveryFieldFromTheJob) {
  _JOBFILE_INFO i;
  // The fill makes a field that ZDExtractData leaves unset show up as a wrong value instead of a
  // lucky zero.
  std::memset(&i, 0xAA, sizeof i);
  jobfile::CSvq7File ref(job_.c_str());
  char msg[64];
  unsigned colour = 0;
  ASSERT_EQ(ref.LoadData(msg, sizeof msg, 0, &colour, false, false), 0) << msg;
  ASSERT_EQ(ZDExtractData(job_.c_str(), &i, nullptr, 0), 0);

  std::time_t t = kJobSeconds;
  char date[20];
  // The expected text is made in local time, so it follows the host's time zone, as the record's
  // date must too.
  std::strftime(date, sizeof date, "%d/%m/%Y %H:%M", std::localtime(&t));
  EXPECT_EQ(i.machineMode, 0x40 + 22);
  EXPECT_STREQ(i.jobName, "front of shirt");
  EXPECT_STREQ(i.jobDate, date);
  // The record's platen name is eight bytes padded with zeros. The expected text is cut at the
  // reference's terminator and padded again, so a six-letter name is compared as six letters and
  // two zeros.
  EXPECT_EQ(std::string(i.platenName, 8), std::string(ref.platenName, 8)
                                              .substr(0, std::strlen(ref.platenName))
                                              .append(8 - std::min<std::size_t>(8, std::strlen(ref.platenName)), '\0'));
  EXPECT_NE(i.platenName[0], 0);
  EXPECT_EQ(i.inkSet, 2) << "white and colour";
  EXPECT_EQ(i.ecoMode, 1);
  EXPECT_EQ(i.whiteness, 0x40 + 15);
  EXPECT_EQ(i.mask, 0x40 + 13);
  EXPECT_EQ(i.colorVolume, 0x40 + 8);
  EXPECT_EQ(i.time, 0x40 + 14);
  // The unary plus makes a copy. EXPECT_EQ binds its arguments by reference, which a packed and
  // possibly unaligned field does not allow.
  EXPECT_EQ(+i.whiteMax, 400);
  EXPECT_EQ(i.noBlackInk, 1);
  EXPECT_EQ(i.transparent, 1);
  EXPECT_EQ(+i.transparentColor, 0x332211);
  EXPECT_EQ(i.tolerance, 0x40 + 20);
  EXPECT_EQ(i.minWhite, 0x40 + 29);
  EXPECT_EQ(i.choke, 0x40 + 21);
  EXPECT_EQ(i.saturation, 0x40 + 6);
  EXPECT_EQ(i.brightness, 0x40 + 28);
  EXPECT_EQ(i.contrast, 0x40 + 7);
  EXPECT_EQ(+i.balance[0], -2);
  EXPECT_EQ(+i.balance[1], 3);
  EXPECT_EQ(+i.balance[2], -128);
  EXPECT_EQ(+i.balance[3], 127);
  EXPECT_EQ(i.uniDirection, 1);
  EXPECT_EQ(+i.whiteInk, ref.inkCountW);
  EXPECT_EQ(+i.colorInk, ref.inkCountCMYK);
  EXPECT_EQ(+i.printCount, 1);
  EXPECT_EQ(i.highResolution, ref.hr ? 1 : 0);
}

TEST(ThumbnailSizes, FitTheBoxAndNeverVanish) {
  struct Case {
    const char* what;
    int w, h;
    bool divides;
    std::uint32_t rw, rh;
    int tw, th;
  };
  const Case cases[] = {
      {"0 x 0 keeps the rendering", 300, 200, false, 0, 0, 300, 200},
      {"a box that holds it keeps it", 300, 200, false, 400, 400, 300, 200},
      {"200 x 100 for 400 x 400", 400, 400, false, 200, 100, 100, 100},
      {"width-bound", 400, 200, false, 100, 100, 100, 50},
      {"a divided job fits half its width", 800, 400, true, 0, 0, 400, 400},
      {"very thin results stay 1 pixel", 10000, 1, false, 100, 100, 100, 1},
      {"products beyond 32 bits", 3000000, 2000000, false, 4000000000u, 1000, 1500, 1000},
  };
  // In the last case the height binds: 1000 / 2000000 scales 3000000 to 1500. Comparing the ratios
  // by cross products reaches 4000000000 * 2000000, far beyond 32 bits. The 10000 x 1 picture
  // would scale to a hundredth of a row and must stay at 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThumbSize t = thumbnailSize(c.w, c.h, c.divides, c.rw, c.rh);
    EXPECT_EQ(t.width, c.tw);
    EXPECT_EQ(t.height, c.th);
  }
}

TEST_F(Extract, ThumbnailsArePngFilesOnly) {
  _JOBFILE_INFO i{};
  struct Case {
    const char* name;
    int result;
  };
  // The ending decides and its case does not matter. A bare "png" without the dot is refused, and
  // a refused name must leave no file behind.
  for (const Case& c : {Case{"t.png", 0}, Case{"T.PNG", 0}, Case{"t.jpg", kExtractNotPng}, Case{"png", kExtractNotPng},
                        Case{"t.pngx", kExtractNotPng}}) {
    SCOPED_TRACE(c.name);
    std::string p = path(c.name);
    // The box travels in one 64-bit number, one side in each half. The cast has to come before the
    // shift, because shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(ZDExtractData(job_.c_str(), &i, p.c_str(), std::uint64_t{20} << 32 | 20), c.result);
    EXPECT_EQ(fs::exists(p), c.result == 0);
    if (c.result != 0) continue;
    _RESIZE_PARAM png{};
    ASSERT_EQ(img::loadPngFile(p.c_str(), &png), 0);
    // The loaded pixels belong to the caller; owned frees them with delete[] on each way out of
    // the loop body.
    std::unique_ptr<unsigned char[]> owned(png.data);
    EXPECT_LE(png.width, 20);
    EXPECT_LE(png.height, 20);
    EXPECT_GE(png.width, 1);
    EXPECT_EQ(std::strcmp(i.jobName, "front of shirt"), 0) << "the record is filled too";
  }
}

// The PNG as written: RGBA, rows as stored (bottom first).
struct Png {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> px;
};
// A file that does not load gives a Png of size zero, so the callers fail on their own size or
// channel checks.
Png readPng(const std::string& p) {
  _RESIZE_PARAM png{};
  Png out;
  if (img::loadPngFile(p.c_str(), &png) != 0) return out;
  std::unique_ptr<unsigned char[]> owned(png.data);
  out.width = png.width, out.height = png.height, out.channels = png.channels;
  out.px.assign(png.data, png.data + std::size_t(png.width) * png.height * png.channels);
  return out;
}

TEST(ExtractThumbnail, HalvedOnTheDotModeBitsNotOnTheDivideOption) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  struct Case {
    const char* what;
    bool divide;
    std::uint8_t inkSet;
  } cases[] = {{"white and colour", false, kInkWhiteColor},
               {"white and colour, divide option", true, kInkWhiteColor},
               {"colour only", false, kInkColorOnly},
               {"white only", false, kInkWhiteOnly}};
  bool sawOneBit = false, sawTwoBits = false, sawDivide = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _VRN7_OPTION o = testing::whiteColorJob();
    o.inkSet = c.inkSet;
    o.divide = c.divide;
    if (c.divide) o.divideSpan = 10;
    // The cases share these two paths, so each one replaces the job and picture of the case
    // before.
    const fs::path job = root.root() / "job.svq7", png = root.root() / "t.png";
    printedJob(job, o);
    jobfile::CSvq7File ref(job.c_str());
    char message[64] = {};
    unsigned colour = 0xFFFFFF;
    ASSERT_EQ(ref.LoadData(message, sizeof message, 0, &colour, false, false), 0) << message;
    ASSERT_EQ(ref.ReShow(ref.CompositeEntry(), false, colour), 1);
    // One plane with bits set is enough to count as two-bit data and to halve the expected width.
    const bool twoBits = ref.colorBits != 0 || ref.whiteBits != 0;
    sawOneBit = sawOneBit || !twoBits, sawTwoBits = sawTwoBits || twoBits, sawDivide = sawDivide || ref.divide != 0;
    _JOBFILE_INFO i{};
    ASSERT_EQ(ZDExtractData(job.c_str(), &i, png.c_str(), 0), 0);
    const Png t = readPng(png.string());
    // A cell of two-bit data is half as wide as one of one-bit data.
    EXPECT_EQ(t.width, twoBits ? ref.PictureWidth() / 2 : ref.PictureWidth());
    EXPECT_EQ(t.height, ref.PictureHeight());
  }
  EXPECT_TRUE(sawDivide) << "a job with the divide option among the cases";
  EXPECT_TRUE(sawOneBit || sawTwoBits);
}

TEST(ExtractThumbnail, WhiteInkShowsOverTheGarment) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  struct Case {
    const char* what;
    std::int32_t garment;  // 0x00BBGGRR
  } cases[] = {{"dark garment", 0x101010}, {"red garment", 0x0000C0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _VRN7_OPTION o = testing::whiteColorJob();
    o.inkSet = kInkWhiteOnly;
    o.transColorOn = 1;
    o.transColor = c.garment;
    const fs::path job = root.root() / "white.svq7", png = root.root() / "w.png";
    printedJob(job, o, {254, 254, 254});
    _JOBFILE_INFO i{};
    ASSERT_EQ(ZDExtractData(job.c_str(), &i, png.c_str(), 0), 0);
    // Without white ink in the job the brightness checks below would prove nothing.
    ASSERT_GT(+i.whiteInk, 0);  // a copy: the record is packed
    const Png t = readPng(png.string());
    ASSERT_EQ(t.channels, 4) << "the rendered bitmap's four bytes per pixel";
    // Over the garment colour (as the viewer shows it), the printed square is lighter than the
    // bare garment around it.
    const int g[3] = {c.garment & 0xFF, c.garment >> 8 & 0xFF, c.garment >> 16 & 0xFF};
    int lightest = 0, darkest = 3 * 255;
    for (std::size_t p = 0; p < t.px.size(); p += 4) {
      int sum = 0;
      // Blends the pixel over the garment by its alpha. Where alpha is 0 the garment remains:
      // 0x101010 gives 3 * 16 = 48, under its limit of 48 + 30 = 78.
      for (int k = 0; k < 3; ++k) sum += (t.px[p + k] * t.px[p + 3] + g[k] * (255 - t.px[p + 3])) / 255;
      lightest = std::max(lightest, sum), darkest = std::min(darkest, sum);
    }
    EXPECT_GE(lightest, 3 * 200) << "white ink shows white";
    // For the red garment the limit is 192 + 30 = 222, well apart from the 600 asked of the white
    // square.
    EXPECT_LE(darkest, g[0] + g[1] + g[2] + 30) << "the garment shows around it";
  }
}

TEST_F(Extract, AJobThatDoesNotLoadLeavesTheRecord) {
  _JOBFILE_INFO i;
  // The marker lets the check of byte 100 show that a failed call did not write there.
  std::memset(&i, 0x5C, sizeof i);
  vrn7::test::writeBytes(path("bad.svq7"), std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(ZDExtractData(path("bad.svq7").c_str(), &i, nullptr, 0), kExtractNotLoaded);
  EXPECT_EQ(ZDExtractData(path("missing.svq7").c_str(), &i, path("t.png").c_str(), 0), kExtractNotLoaded);
  // A null record gives the same code as a job that does not load, even though this job is good.
  EXPECT_EQ(ZDExtractData(job_.c_str(), nullptr, nullptr, 0), kExtractNotLoaded);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&i)[100], 0x5C);
  EXPECT_FALSE(fs::exists(path("t.png")));
}

}  // namespace
}  // namespace vrn7::printapi
