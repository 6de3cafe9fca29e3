// Image files and ready job files through the print interface: the raw road to a private print
// server, the band road of an image, and the cache-folder copies for the viewer.
#include "print_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "cupsd.h"
#include "imglib_viewer.h"
#include "job_insert.h"
#include "print_job.h"
#include "print_job_fixture.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "svq7_file.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jobfile::CSvq7File;
using testing::FakeViewer;
using testing::fileNames;
using testing::modeOf;
using testing::OpenRoot;
using testing::parseBand;
using testing::readFileBytes;

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// caller prints or copies it.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// The same job as the print interface streams it, for comparison.
std::vector<std::uint8_t> inserted(const std::vector<std::uint8_t>& job, const std::string& path, char autoDelete) {
  // Runs the inserter over the whole job in one piece: modify edits the bytes in place without
  // changing their number, and finish hands back the remaining bytes, which belong after the job's
  // end.
  JobCommandInserter ins(path, autoDelete);
  std::vector<std::uint8_t> out = job;
  ins.modify(out.data(), out.size());
  std::uint8_t remain[kInsertRemainMax];
  std::size_t n = ins.finish(remain, job.size());
  out.insert(out.end(), remain, remain + n);
  return out;
}

// A PNG written from RGBA rows given top row first.
void writePng(const fs::path& p, int w, int h, const std::function<std::array<std::uint8_t, 4>(int, int)>& px) {
  std::vector<unsigned char> data(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = px(x, y);
      // The save routine is given its rows bottom first, so top row 0 goes to buffer row h - 1. In
      // a 2 by 2 image, px(1, 0) lands at byte (1 * 2 + 1) * 4 = 12. The colour order is turned
      // from RGBA to BGRA on the next line.
      unsigned char* d = &data[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];  // bottom row first, BGRA
      d[0] = c[2], d[1] = c[1], d[2] = c[0], d[3] = c[3];
    }
  _RESIZE_PARAM img{600, 600, 1, w, h, 4, 8, data.data()};
  // ASSERT_EQ returns from the function it stands in, which is why this helper has to return void.
  ASSERT_EQ(img::savePngFile(p.c_str(), &img), 0);
}

// Page size 4 is the 7 by 8 platen, 8400 by 9600 pixels at 1200 per inch. The tests below write
// those numbers out, so they must change together with this page size.
_VRN7_OPTION colorOnlyJob() {
  _VRN7_OPTION o = testing::whiteColorJob();
  o.inkSet = kInkColorOnly;
  o.pageSize = 4;
  return o;
}

class RawQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can use cupsd_ without
    // a check of their own.
    if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string why;
    cupsd_ = vrn7::testsupport::Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(cupsd_->addQueue(
        "VRN7", cupsd_->writePpd("VRN7", cupsd_->recordingFilter(), "", "application/octet-stream"), "", &why))
        << why;
    job_ = vrn7::test::encodeSamplePage({});
    // The space in the name is deliberate input: the path becomes a job title and the file name is
    // sent as a command payload, and both must come through whole.
    jobPath_ = root_.root() / "front print.svq7";
    writeBytes(jobPath_, job_);
  }
  // Waits up to 20 seconds for one recording. With none, the failure is noted together with the
  // server's log and an empty recording is returned, so recs[0] is not read from an empty list.
  vrn7::testsupport::CupsdRecording onlyRecording() {
    auto recs = cupsd_->waitRecordings(1, 20s);
    EXPECT_EQ(recs.size(), 1u) << cupsd_->errorLog();
    return recs.empty() ? vrn7::testsupport::CupsdRecording{} : recs[0];
  }
  OpenRoot root_;
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
  std::vector<std::uint8_t> job_;
  fs::path jobPath_;
};

TEST_F(RawQueue, AutoDeleteJobArrivesWithBothCommandsAfterTheJobName) {
  ASSERT_EQ(ZDPrintData_AJD("VRN7", jobPath_.c_str(), 2), 0);
  auto rec = onlyRecording();
  // The whole document is compared first, against the inserter's own result. That alone would not
  // show that the inserter puts the right commands in the right place, so the stream is then
  // parsed and its commands are read one by one.
  EXPECT_EQ(rec.document, inserted(job_, jobPath_.string(), 2));
  auto info = vrn7::test::checkStream(rec.document);
  const auto& cmds = info.commands;
  auto name = std::find_if(cmds.begin(), cmds.end(), [](const auto& c) { return c.code == kJobNameCode; });
  ASSERT_NE(name, cmds.end());
  // Makes sure two more commands follow the job name before name[1] and name[2] are read.
  ASSERT_LT(name + 2, cmds.end());
  EXPECT_EQ(name[1].code, kSourceFileNameCode);
  // The command carries the bare file name, while the job's title below is the full path.
  EXPECT_EQ(std::string(name[1].payload.begin(), name[1].payload.end()), "front print.svq7");
  EXPECT_EQ(name[2].code, kAutoJobDeleteCode);
  EXPECT_EQ(name[2].payload[0], 2);
  EXPECT_EQ(rec.args.at(2), jobPath_.string()) << "the title is the job file's path";
}

// Without the auto-delete call nothing is inserted: the document must equal the file byte for
// byte, and the title is the caller's text.
TEST_F(RawQueue, PlainJobArrivesUnchangedWithItsTitle) {
  ASSERT_EQ(ZDPrintData("VRN7", jobPath_.c_str(), "shirt"), 0);
  auto rec = onlyRecording();
  EXPECT_EQ(rec.document, job_);
  EXPECT_EQ(rec.args.at(2), "shirt");
}

TEST_F(RawQueue, JobsThePrintSystemDoesNotTake) {
  EXPECT_EQ(ZDPrintData("NoSuchQueue", jobPath_.c_str(), "t"), kPrintDataNotTaken);
  EXPECT_EQ(ZDPrintData_AJD("NoSuchQueue", jobPath_.c_str(), 1), kPrintDataNotTaken);
  // The missing file is tried while the queue still accepts jobs, so the refusal comes from the
  // file. Closing the queue comes last because it stays closed for the rest of the test.
  EXPECT_EQ(ZDPrintData_AJD("VRN7", (root_.root() / "missing.svq7").c_str(), 1), kPrintDataNotTaken);
  std::string why;
  ASSERT_TRUE(cupsd_->setAccepting("VRN7", false, &why)) << why;
  EXPECT_EQ(ZDPrintData_AJD("VRN7", jobPath_.c_str(), 1), kPrintDataNotTaken);
  EXPECT_EQ(ZDPrintData("VRN7", jobPath_.c_str(), "t"), kPrintDataNotTaken);
}

// The viewer's road: a complete copy in the cache folder or nothing.
class CacheCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = vrn7::test::encodeSamplePage({});
    jobPath_ = root_.root() / "j.svq7";
    writeBytes(jobPath_, job_);
  }
  // Picks out the .svq7 names, so other files in the cache folder do not disturb the counts.
  std::vector<std::string> jobFiles() const {
    std::vector<std::string> out;
    for (const auto& n : fileNames(root_.cacheFolder()))
      if (n.ends_with(".svq7")) out.push_back(n);
    return out;
  }
  OpenRoot root_;
  std::vector<std::uint8_t> job_;
  fs::path jobPath_;
};

TEST_F(CacheCopy, CopiesAreCompleteJobFilesForTheViewer) {
  // Has to exist before the calls: without a viewer the same calls give kOpenNoViewer, as the next
  // test shows.
  FakeViewer viewer;
  struct Case {
    const char* what;
    bool insert;
    char autoDelete;
  };
  for (const Case& c : {Case{"plain", false, 0}, Case{"with both commands", true, 1}}) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's copy so that the count of one below belongs to this case. The
    // print call has to make the folder again by itself.
    std::filesystem::remove_all(root_.cacheFolder());
    int rc = c.insert ? ZDPrintData_AJD("VRN7_FileOutput", jobPath_.c_str(), c.autoDelete)
                      : ZDPrintData("VRN7_FileOutput", jobPath_.c_str(), "t");
    ASSERT_EQ(rc, 0);
    auto files = jobFiles();
    ASSERT_EQ(files.size(), 1u);
    fs::path copy = root_.cacheFolder() / files[0];
    EXPECT_EQ(modeOf(copy), 0777u);
    EXPECT_EQ(readFileBytes(copy), c.insert ? inserted(job_, jobPath_.string(), 1) : job_);
  }
}

TEST_F(CacheCopy, FailuresLeaveNoJobFile) {
  // These two calls must stay above the FakeViewer, since they test its absence. The later ones
  // need it, or they would stop at kOpenNoViewer before reaching the copy.
  EXPECT_EQ(ZDPrintData("VRN7_FileOutput", jobPath_.c_str(), "t"), kOpenNoViewer);
  EXPECT_EQ(ZDPrintData_AJD("VRN7_FileOutput", jobPath_.c_str(), 1), kOpenNoViewer);
  FakeViewer viewer;
  EXPECT_EQ(ZDPrintData_AJD("VRN7_FileOutput", (root_.root() / "missing").c_str(), 1), kPrintDataCopyFailed);
  // A source that fails while it is read (a folder opens but cannot be read).
  EXPECT_EQ(ZDPrintData("VRN7_FileOutput", root_.root().c_str(), "t"), kPrintDataCopyFailed);
  EXPECT_EQ(ZDPrintData_AJD("VRN7_FileOutput", root_.root().c_str(), 1), kPrintDataCopyFailed);
  // Checked once at the end, so it covers both kinds of failure: no viewer, and a copy that could
  // not be made.
  EXPECT_TRUE(jobFiles().empty());
}

// Image files become strips placed on the page.
class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }
  OpenRoot root_;
};

TEST_F(ImageFile, OnlyLoadablePngFilesArePrinted) {
  fs::path png = root_.root() / "a.PNG";
  writePng(png, 2, 2, [](int, int) { return std::array<std::uint8_t, 4>{1, 2, 3, 255}; });
  fs::path notPng = root_.root() / "b.png";
  writeBytes(notPng, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
  fs::path jpg = root_.root() / "a.jpg";
  fs::copy_file(png, jpg);
  _VRN7_OPTION o = colorOnlyJob();
  setFieldText(o.outputPath, (root_.root() / "out.svq7").string());
  // Name and content are tested apart: a.jpg is a real PNG under the wrong extension, b.png has
  // the right extension but GIF bytes. The other two do not exist, and the last has no extension
  // at all.
  for (const fs::path& p : {jpg, notPng, root_.root() / "none.png", root_.root() / "png"}) {
    EXPECT_EQ(ZDPrintFile("", {0, 0}, {10, 10}, p.c_str(), 0, o), kPrintFileNoImage) << p;
    EXPECT_FALSE(fs::exists(root_.root() / "out.svq7"));
  }
  EXPECT_EQ(ZDPrintFile("", {0, 0}, {10, 10}, nullptr, 0, o), kPrintFileNoImage);
  EXPECT_EQ(ZDPrintFile("", {0, 0}, {10, 10}, png.c_str(), 0, o), 0) << "a capitalised extension is a PNG";
  // 200 is above the ink volume limit of 10, so the open refuses the record although the image is
  // good. The code must differ from kPrintFileNoImage's case by being the open's own.
  o.inkVolume = 200;
  EXPECT_LT(ZDPrintFile("", {0, 0}, {10, 10}, png.c_str(), 0, o), -1100) << "the open's code comes back";
}

// Rendered picture of a job file.
std::vector<unsigned char> render(const fs::path& p) {
  // The file has to be loaded before it can be shown, and the background colour that goes into
  // LoadData by address is the one ReShow then uses. The result is a vector of its own, usable
  // after the file object is gone.
  CSvq7File f(p.c_str());
  char msg[256];
  unsigned colour = 0xFFFFFF;
  EXPECT_EQ(f.LoadData(msg, sizeof msg, 0, &colour, false, false), 0) << msg;
  EXPECT_EQ(f.ReShow(f.CompositeEntry(), false, colour), 1);
  return f.picture();
}

TEST_F(ImageFile, HalfTransparentPixelsComposeAsTheirStraightValues) {
  // The drawn band hands the print job straight alpha: the same pixels given directly render alike.
  const std::array<std::uint8_t, 4> px = {200, 40, 20, 128};
  fs::path png = root_.root() / "half.png";
  // A single colour throughout, so scaling 8 by 8 pixels up to the page width cannot change a
  // value. What is left to differ is how the alpha is handled.
  writePng(png, 8, 8, [&](int, int) { return px; });
  _VRN7_OPTION o = colorOnlyJob();
  const int w = 1200 * 7, h = 2 * kPrintFileBandRows;  // the top of the page
  fs::path viaFile = root_.root() / "via_file.svq7", direct = root_.root() / "direct.svq7";
  setFieldText(o.outputPath, viaFile.string());
  ASSERT_EQ(ZDPrintFile("", {0, 0}, {w, h}, png.c_str(), 0, o), 0);

  setFieldText(o.outputPath, direct.string());
  void* handle = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&handle, "", o), 0);
  // One band filled with the pixel in R, G, B, A order. It can be sent again for each strip
  // because the strips are identical.
  std::vector<unsigned char> band(std::size_t(w) * kPrintFileBandRows * 4);
  for (std::size_t i = 0; i < band.size(); i += 4) std::memcpy(&band[i], px.data(), 4);
  // Strips go in from the top, each with its first page row. The height is two whole bands, so
  // rows 0 and kPrintFileBandRows cover it with no short strip left over.
  for (int row = 0; row < h; row += kPrintFileBandRows)
    ASSERT_EQ(ZDProcessImage_RGBA(handle, {w, kPrintFileBandRows}, band.data(), row, 0), 0);
  ASSERT_EQ(ZDClosePrinter(handle), 0);
  // Compares the rendered pictures and not the files' bytes, because the claim is about what is
  // seen.
  EXPECT_EQ(render(viaFile), render(direct));
}

TEST_F(ImageFile, ToTheViewerItLeavesAJobFileThatRendersTheImage) {
  FakeViewer viewer;
  // Left half opaque red, right half transparent.
  fs::path png = root_.root() / "half.png";
  writePng(png, 20, 10, [](int x, int) {
    return x < 10 ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : std::array<std::uint8_t, 4>{0, 0, 0, 0};
  });
  ASSERT_EQ(ZDPrintFile("VRN7_FileOutput", {0, 0}, {8400, 9600}, png.c_str(), 0, colorOnlyJob()), 0);
  std::vector<std::string> files;
  for (const auto& n : fileNames(root_.cacheFolder()))
    if (n.ends_with(".svq7")) files.push_back(n);
  ASSERT_EQ(files.size(), 1u);
  fs::path job = root_.cacheFolder() / files[0];
  EXPECT_EQ(modeOf(job), 0777u);
  CSvq7File f(job.c_str());
  char msg[256];
  unsigned colour = 0;
  ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, &colour, false, false), 0) << msg;
  ASSERT_EQ(f.ReShow(f.CompositeEntry(), false, colour), 1);
  int pw = f.PictureWidth(), ph = f.PictureHeight();
  // Keeps the two sample columns below apart and inside the picture.
  ASSERT_GT(pw, 4);
  auto cell = [&](int x, int y) { return &f.picture()[(std::size_t(y) * pw + x) * 4]; };
  // Samples are taken at one quarter and three quarters of the width, halfway down, well away from
  // the edge between the halves.
  const unsigned char* left = cell(pw / 4, ph / 2);
  const unsigned char* right = cell(pw * 3 / 4, ph / 2);
  SCOPED_TRACE(::testing::Message() << "left " << int(left[0]) << "," << int(left[1]) << "," << int(left[2])
                                    << " right " << int(right[0]) << "," << int(right[1]) << "," << int(right[2]));
  // Cells hold R G B.
  EXPECT_GT(left[0], 150);
  // Loose bounds: the rendered cell has to be clearly red, not exactly 255, 0, 0. The transparent
  // half is expected close to white.
  EXPECT_LT(left[1], 100);
  EXPECT_LT(left[2], 100);
  EXPECT_GT(right[0], 230);
  EXPECT_GT(right[1], 230);
  EXPECT_GT(right[2], 230);
}

// The band road: which rows go to the filter and what they hold.
class ImageBands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    vrn7::testsupport::CupsdConfig config;
    // The server looks for bands in the same cache folder that belongs to this test's root.
    config.bandFolder = root_.cacheFolder().string() + "/";
    config.bandWaitSeconds = 60;
    std::string why;
    cupsd_ = vrn7::testsupport::Cupsd::start(config, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(cupsd_->addQueue("VRN7", cupsd_->writePpd("VRN7", cupsd_->recordingFilter()), "", &why)) << why;
  }
  // Declared before cupsd_ and so destroyed after it: the server goes first, while the root
  // holding its band folder is still there.
  OpenRoot root_;
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
};

TEST_F(ImageBands, RowsAboveThePageAreNotDrawn) {
  // Top half blue, bottom half red, placed from row -300 to 1500: the page sees blue to row 600.
  fs::path png = root_.root() / "stripes.png";
  // The 18 image rows are spread over 1800 page rows, 100 each. Blue rows 0 to 8 cover -300 to 599
  // and red rows 9 to 17 cover 600 to 1499.
  writePng(png, 4, 18, [](int, int y) {
    return y < 9 ? std::array<std::uint8_t, 4>{0, 0, 255, 255} : std::array<std::uint8_t, 4>{255, 0, 0, 255};
  });
  ASSERT_EQ(ZDPrintFile("VRN7", {0, -300}, {8400, 1500}, png.c_str(), 0, colorOnlyJob()), 0);
  auto recs = cupsd_->waitRecordings(1, 120s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  // An incomplete band would make the parsed records and offsets below meaningless, so the test
  // stops here.
  ASSERT_EQ(recs[0].bandStatus, "complete");
  const auto& band = recs[0].band;
  auto records = parseBand(band);
  ASSERT_EQ(records.size(), 4u);
  // The first strip starts at page row 0, not at -300: the 300 rows above the page are cut off
  // before strips are made.
  const int firstRows[] = {0, 600, 1200};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].firstRow, firstRows[i]);
    EXPECT_EQ(records[i].width, 8400);
  }
  auto pixel = [&](int rec, int row, int x) {
    // Counts rows from the start of the record's own strip. The 8400 is the width checked just
    // above, four bytes to a pixel.
    const unsigned char* p = &band[records[rec].pixelOffset + (std::size_t(row) * 8400 + x) * 4];
    return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
  };
  using Px = std::array<std::uint8_t, 4>;
  EXPECT_EQ(pixel(0, 0, 0), (Px{0, 0, 255, 255}));
  EXPECT_EQ(pixel(0, 599, 8399), (Px{0, 0, 255, 255}));
  EXPECT_EQ(pixel(1, 0, 0), (Px{255, 0, 0, 255}));
  // Row 299 of the strip that starts at 1200 is page row 1499, the last one of the image; row 300
  // is page row 1500, the first one below it.
  EXPECT_EQ(pixel(2, 299, 10), (Px{255, 0, 0, 255}));
  EXPECT_EQ(pixel(2, 300, 10), (Px{255, 255, 255, 255})) << "below the image: white, as the print job composes it";
}

}  // namespace
}  // namespace vrn7::printapi
