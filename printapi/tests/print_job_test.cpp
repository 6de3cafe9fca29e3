// Print job through the exported functions: codes, in-place RGBA fixes, strip geometry, and each
// road making exactly its output (band file and settings-only job on a real queue, job files).
#include "print_job.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <map>

#include "cache_folder.h"
#include "cupsd.h"
#include "option_check.h"
#include "print_job_fixture.h"
#include "process_list.h"
#include "option_convert.h"
#include "output_sink.h"
#include "imglib_pipeline.h"
#include "settings_job.h"
#include "stream_checker.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::BandRecord;
using testing::FakeViewer;
using testing::fileNames;
using testing::modeOf;
using testing::OpenRoot;
using testing::parseBand;
using testing::readFileBytes;
using testing::whiteColorJob;

// 7x8 platen at 1200 dpi: 8400 x 9600 pixels.
constexpr int kSmallWidth = 8400;
constexpr int kSmallHeight = 9600;

// pageSize 4 is the 7x8 platen: the filter later receives it as PageSize "7x8". Strips for this
// job must therefore be exactly kSmallWidth pixels wide, and one pixel more or less is refused
// with kProcessBadSize.
_VRN7_OPTION smallWhiteColorJob() {
  _VRN7_OPTION o = whiteColorJob();
  o.pageSize = 4;
  return o;
}

// Fills whole rows with one RGBA value. A row at the default width takes 8400 * 4 = 33,600 bytes,
// the stride that the strip tests use when they step from row to row.
std::vector<unsigned char> rgbaRows(int rows, unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                                    int width = kSmallWidth) {
  std::vector<unsigned char> v(static_cast<std::size_t>(width) * rows * 4);
  for (std::size_t i = 0; i < v.size(); i += 4) v[i] = r, v[i + 1] = g, v[i + 2] = b, v[i + 3] = a;
  return v;
}

TEST(PrintJobCodes, BadHandlesAndArguments) {
  unsigned char px[4] = {};
  EXPECT_EQ(ZDClosePrinter(nullptr), kCloseBadHandle);
  EXPECT_EQ(ZDProcessImage(nullptr, {1, 1}, px, 0), kProcessBadHandle);
  EXPECT_EQ(ZDProcessImage_RGBA(nullptr, {1, 1}, px, 0, 0), kProcessBadHandle);
  // A non-null handle with 64 readable bytes behind it, so the refusal below has to come from what
  // the memory holds and not from a null check.
  std::uint32_t notAJob[16] = {0x12345678u};
  EXPECT_EQ(ZDClosePrinter(notAJob), kCloseBadHandle);
  EXPECT_EQ(ZDProcessImage_RGBA(notAJob, {1, 1}, px, 0, 0), kProcessBadHandle);
  EXPECT_EQ(ZDCheckStatus(), 0);
  EXPECT_EQ(VRN7CheckStatus(), 0);
  EXPECT_EQ(VRN7ClosePrinter(nullptr), kCloseBadHandle);
  EXPECT_EQ(VRN7ProcessImage(nullptr, {1, 1}, px, 0), kProcessBadHandle);
  EXPECT_EQ(VRN7ProcessImage_RGBA(nullptr, {1, 1}, px, 0, 0), kProcessBadHandle);
  EXPECT_EQ(ZDGetCustom(), VRN7GetCustom());

  // The value 1 is a marker that is never dereferenced. It lets the end of the test show that none
  // of the failed opens wrote to the handle.
  void* h = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ZDOpenPrinterFile(&h, nullptr, whiteColorJob()), kOpenCannotCreate);
  EXPECT_EQ(VRN7OpenPrinterFile(&h, nullptr, whiteColorJob()), kOpenCannotCreate);
  EXPECT_EQ(ZDOpenPrinter(nullptr, "q", whiteColorJob()), kOpenNoHandlePointer);
  // Zero copies breaks the record while the rest stays valid. The expected result is the option
  // check's code and not a queue error, so the options are judged before the queue name.
  _VRN7_OPTION bad = whiteColorJob();
  bad.copies = 0;
  EXPECT_EQ(ZDOpenPrinter(&h, "q", bad), -1102);  // the option check's code
  EXPECT_EQ(VRN7OpenPrinter(&h, "q", bad), -1102);
  EXPECT_EQ(h, reinterpret_cast<void*>(0x1));  // a failed open stores nothing
}

TEST(PrintJobFixes, RgbaPixelsAreFixedInPlace) {
  struct Case {
    const char* what;
    std::array<unsigned char, 4> in;
    bool fixWhite, whiteInk, colorOnly;
    std::array<unsigned char, 4> out;
  };
  // The colour-only numbers fit 255 - (255 - c) * a / 255 with the division truncated. For c = 10
  // and a = 77, 245 * 77 / 255 = 73.98 becomes 73, which gives 182. Truncating the blended value
  // itself would give 181, so the place of the rounding matters. Alpha becomes 255 in that mode,
  // while the fix for white keeps it.
  const Case cases[] = {
      {"pure white on a white job", {255, 255, 255, 9}, true, true, false, {254, 254, 254, 9}},
      {"almost white stays", {255, 255, 254, 9}, true, true, false, {255, 255, 254, 9}},
      {"no fix asked", {255, 255, 255, 9}, false, true, false, {255, 255, 255, 9}},
      {"colour only, black half covered", {0, 0, 0, 128}, false, false, true, {127, 127, 127, 255}},
      {"colour only, transparent", {0, 0, 0, 0}, false, false, true, {255, 255, 255, 255}},
      {"colour only ignores fix white", {255, 255, 255, 255}, true, false, true, {255, 255, 255, 255}},
      {"colour only truncates", {10, 100, 200, 77}, false, false, true, {182, 209, 239, 255}},
      {"black only is left alone", {0, 0, 0, 0}, true, true, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy, because the function writes into the buffer it is given and the cases are
    // const.
    auto px = c.in;
    fixRgbaRows(px.data(), 1, c.fixWhite, c.whiteInk, c.colorOnly);
    EXPECT_EQ(px, c.out);
  }
}

TEST(PrintJobFixes, JobNameBecomesItsLastPathComponent) {
  struct Case {
    std::string in, out;
  };
  // A trailing slash is dropped before the last component is taken, yet a lone "/" stays as it is
  // and does not become empty. The last case has 122 characters, which still fits the 128-byte
  // field, and shows that the cut works far into the text.
  const Case cases[] = {
      {"/Users/a/Pictures/shirt.png", "shirt.png"},
      {"shirt.png", "shirt.png"},
      {"folder/", "folder"},
      {"", ""},
      {"/", "/"},
      {std::string(120, 'a') + "/b", "b"},
  };
  for (const auto& c : cases) {
    _VRN7_OPTION o{};
    setFieldText(o.jobName, c.in);
    FixJobName(o);
    EXPECT_EQ(img::fieldText(o.jobName), c.out) << c.in;
  }
  // A name that fills all 128 bytes has no terminator; it is read no further.
  _VRN7_OPTION o{};
  // Set with memset, since the point is a field with no zero byte at its end.
  std::memset(o.jobName, 'x', sizeof o.jobName);
  o.transMode = 7;  // the byte after the field in memory order is not part of the name
  FixJobName(o);
  EXPECT_EQ(img::fieldText(o.jobName), std::string(128, 'x'));
}

// A real queue through a private print server whose recording filter reads the band file.
class BandRoad : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can use
  // cupsd_ without checking it.
  void SetUp() override {
    if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    vrn7::testsupport::CupsdConfig config;
    config.bandFolder = root_.cacheFolder().string();
    // The folder goes into the server's configuration with a slash at its end, whichever form the
    // path came in.
    if (config.bandFolder.back() != '/') config.bandFolder += '/';
    // The filter's 15 seconds are shorter than the 30 seconds the tests wait for a recording, so a
    // filter that gives up on its band file can still be seen by the test.
    config.bandWaitSeconds = 15;
    std::string why;
    cupsd_ = vrn7::testsupport::Cupsd::start(config, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(cupsd_->addQueue("VRN7", cupsd_->writePpd("VRN7", cupsd_->recordingFilter()), "", &why)) << why;
  }
  // Picks the band files by their .tmp ending, so other files in the cache folder do not disturb
  // the counts.
  std::vector<std::string> bandFiles() const {
    std::vector<std::string> out;
    for (const auto& n : fileNames(root_.cacheFolder()))
      if (n.ends_with(".tmp")) out.push_back(n);
    return out;
  }
  // Declared before cupsd_ on purpose of lifetime: members are destroyed in reverse order, so the
  // server object goes first, while the folder it was configured with still exists.
  OpenRoot root_;
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
};

// Sends strips that lie inside, across and outside the page, then compares three views of the job:
// the return codes, the options the filter received, and the band file it read.
TEST_F(BandRoad, StripsBecomeBandRecordsAndTheFilterGetsEveryKey) {
  _VRN7_OPTION o = smallWhiteColorJob();
  setFieldText(o.jobName, "/tmp/art/shirt.png");
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "VRN7", o), 0);
  ASSERT_NE(h, nullptr);

  struct Strip {
    const char* what;
    int rows, firstRow, result;
    int writtenRows, writtenFirst;  // the record it makes; 0 rows: none
  };
  // Page rows run from 0 to 9599. Three rows starting at -2 leave only strip row 2, written at
  // page row 0. Five rows starting at 9598 leave two, for 9598 and 9599. A strip that misses the
  // page altogether is accepted with 0 but makes no record, whereas a bad row count is refused.
  const Strip strips[] = {
      {"first row above the page", 3, -2, 0, 1, 0},
      {"a gap before the next strip", 4, 10, 0, 4, 10},
      {"cut at the bottom", 5, kSmallHeight - 2, 0, 2, kSmallHeight - 2},
      {"wholly below the page", 2, kSmallHeight, 0, 0, 0},
      {"wholly above the page", 3, -3, 0, 0, 0},
      {"more rows than the page", kSmallHeight + 1, 0, kProcessBadSize, 0, 0},
      {"no rows", 0, 0, kProcessBadSize, 0, 0},
  };
  // Keeps the strips that should leave a record, in the order sent, to be matched by index with
  // the records in the file.
  std::vector<Strip> written;
  for (const auto& s : strips) {
    SCOPED_TRACE(s.what);
    // Row r of a strip is filled with the value r + 1 (white pixels where r + 1 is 255).
    // Refused strips are refused before their pixels are read: one row is enough for them.
    const int filled = s.result == 0 ? s.rows : 0;
    auto px = rgbaRows(std::max(filled, 1), 0, 0, 0, 0);
    for (int r = 0; r < filled; ++r)
      std::memset(&px[std::size_t(r) * kSmallWidth * 4], r + 1, std::size_t(kSmallWidth) * 4);
    // The accepted strips have at most 5 rows, so their fill values stay at 5 or below and the fix
    // for white, asked for by the last argument, does not change them.
    EXPECT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, s.rows}, px.data(), s.firstRow, 1), s.result);
    if (s.writtenRows) written.push_back(s);
  }
  auto white = rgbaRows(1, 255, 255, 255, 200);
  // One pixel too narrow: the width has to match the platen exactly and is not padded.
  EXPECT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth - 1, 1}, white.data(), 0, 1), kProcessBadSize);
  EXPECT_EQ(ZDProcessImage(h, {kSmallWidth, 1}, white.data(), 0), kProcessNoPipeline);  // bands are RGBA only
  // Sent at row 20, beyond the gap strip's rows 10 to 13. It follows a strip at the bottom of the
  // page, so the records keep the order of the calls and are not sorted by row.
  EXPECT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 1}, white.data(), 20, 1), 0);
  EXPECT_EQ(white[0], 254);  // fixed in the caller's buffer
  EXPECT_EQ(white[3], 200);

  // The band file is already there while the job is open. Its name without the four characters of
  // ".tmp" is the job ID that the filter must receive as SvJobID.
  auto names = bandFiles();
  ASSERT_EQ(names.size(), 1u);
  const std::string jobId = names[0].substr(0, names[0].size() - 4);
  ASSERT_EQ(ZDClosePrinter(h), 0);

  // The filter runs in the server, apart from this process, so its recording can arrive some time
  // after the close has returned.
  auto recs = cupsd_->waitRecordings(1, 30s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  const auto& rec = recs[0];
  EXPECT_EQ(rec.bandStatus, "complete");
  // The name was set as "/tmp/art/shirt.png"; the filter sees its last component.
  EXPECT_EQ(rec.args.at(2), "shirt.png");
  EXPECT_EQ(rec.options.at("SvJobID"), jobId);
  EXPECT_EQ(rec.options.at("SvResolution"), "1200api");
  EXPECT_EQ(rec.options.at("PageSize"), "7x8");
  EXPECT_EQ(rec.options.at(kTotalSidesKey), "0");
  // Rebuilds the expected keys from the caller's options with the same conversion functions, so
  // this part checks that the keys arrive unharmed through the queue. The literal values above
  // check a few of them independently.
  _VRN7_OPTION sent = o;
  sent.machineMode = 1;
  ModifyOption(sent);
  // The copies key is left out of the comparison; the other keys must arrive with equal values.
  for (const auto& [key, value] : settingsJobOptions(sent, jobId))
    if (key != kCopiesKey) {
      // A key that did not arrive shows as "<missing>" in the failure text, where at() would throw
      // and end the test.
      EXPECT_EQ(rec.options.count(key) ? rec.options.at(key) : "<missing>", value) << key;
    }

  // The band file the filter read: the records above, the fixed white row, the end record.
  EXPECT_EQ(readFileBytes(root_.cacheFolder() / names[0]), rec.band);
  // Read-only for everybody once the job is closed.
  EXPECT_EQ(modeOf(root_.cacheFolder() / names[0]), 0444u);
  auto records = parseBand(rec.band);
  // Three strips left a record; the white row and the end record make five.
  ASSERT_EQ(records.size(), written.size() + 2);
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(written[i].what);
    EXPECT_EQ(records[i].width, kSmallWidth);
    EXPECT_EQ(records[i].rows, written[i].writtenRows);
    EXPECT_EQ(records[i].bpp, 4);
    EXPECT_EQ(records[i].firstRow, written[i].writtenFirst);
    // First pixel of the record comes from the strip row at page row firstRow.
    int stripRow = written[i].writtenFirst - written[i].firstRow;
    // Strip row r holds the value r + 1, so the byte tells which row was written. For the strip
    // that began at -2, stripRow is 0 - (-2) = 2 and the first byte must be 3.
    EXPECT_EQ(rec.band[records[i].pixelOffset], stripRow + 1);
    // The last byte of the record belongs to its last row. For the strip cut at the bottom,
    // stripRow is 0 and two rows were written, so the value is 2; a record that held other rows
    // would end differently.
    EXPECT_EQ(rec.band[records[i].pixelOffset + std::size_t(kSmallWidth) * 4 * records[i].rows - 1],
              stripRow + records[i].rows);
  }
  EXPECT_EQ(records[written.size()].firstRow, 20);
  // The fix for white took place before the row was written, so the file holds 254 as the caller's
  // buffer does.
  EXPECT_EQ(rec.band[records[written.size()].pixelOffset], 254);
  EXPECT_EQ(records.back().width, 0);
  EXPECT_EQ(records.back().rows, 0);
}

TEST_F(BandRoad, OpenDeletesBandFilesOlderThanADay) {
  fs::path dir = root_.cacheFolder();
  time_t now = ::time(nullptr);
  // The ages lie one second on either side of 86,400 seconds, a day. The third file is older than
  // both limits but has another ending, so age alone must not delete it.
  for (auto [name, age] : {std::pair{"100.tmp", 86401}, {"101.tmp", 86399}, {"102.svq7", 90000}}) {
    std::ofstream(dir / name) << "x";
    // The two entries are the access time and the modification time, in the order utimensat
    // expects.
    timespec ts[2] = {{now - age, 0}, {now - age, 0}};
    ::utimensat(AT_FDCWD, (dir / name).c_str(), ts, 0);
  }
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "VRN7", smallWhiteColorJob()), 0);
  ASSERT_EQ(ZDClosePrinter(h), 0);
  // The open puts a band file of its own in the folder under a name not known here, so the three
  // names are counted singly and the whole list is not compared.
  auto names = fileNames(dir);
  EXPECT_EQ(std::count(names.begin(), names.end(), "100.tmp"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "101.tmp"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "102.svq7"), 1);
}

// Both jobs are open at the same time, opened one straight after the other, so a name taken from
// the clock's seconds alone could collide. Since the band file's name is also the job ID, two
// files mean two IDs.
TEST_F(BandRoad, TwoJobsInOneSecondGetTwoBandFiles) {
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&a, "VRN7", smallWhiteColorJob()), 0);
  ASSERT_EQ(ZDOpenPrinter(&b, "VRN7", smallWhiteColorJob()), 0);
  EXPECT_EQ(bandFiles().size(), 2u);
  EXPECT_EQ(ZDClosePrinter(a), 0);
  EXPECT_EQ(ZDClosePrinter(b), 0);
  auto recs = cupsd_->waitRecordings(2, 30s);
  ASSERT_EQ(recs.size(), 2u);
  // The order in which the two recordings arrive is not relied on; the IDs just have to differ.
  EXPECT_NE(recs[0].options.at("SvJobID"), recs[1].options.at("SvJobID"));
  EXPECT_EQ(recs[0].bandStatus, "complete");
  EXPECT_EQ(recs[1].bandStatus, "complete");
}

// A null queue name gives the same code as an unknown one. In both cases the handle stays null and
// no band file is left behind.
TEST_F(BandRoad, AnUnknownQueueIsAnErrorAndMakesNothing) {
  void* h = nullptr;
  EXPECT_EQ(ZDOpenPrinter(&h, "NoSuchQueue", smallWhiteColorJob()), kOpenUnknownQueue);
  EXPECT_EQ(ZDOpenPrinter(&h, nullptr, smallWhiteColorJob()), kOpenUnknownQueue);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(bandFiles().empty());
}

TEST_F(BandRoad, ARefusedSettingsJobIsReportedByTheClose) {
  std::string why;
  // The queue still exists but takes no jobs. The open therefore succeeds, and the refusal shows
  // at the close.
  ASSERT_TRUE(cupsd_->setAccepting("VRN7", false, &why)) << why;
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "VRN7", smallWhiteColorJob()), 0);
  EXPECT_EQ(ZDClosePrinter(h), kSettingsJobRefused);
}

// The pipeline road needs the driver data under the root.
class PipelineRoad : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }
  static std::vector<std::uint8_t> stream(const fs::path& p) { return readFileBytes(p); }
  OpenRoot root_;
};

// The commands between the first start-graphic and the end of the blocks depend only on the rows
// the pipeline received; the job header (time, host) does not take part.
std::vector<std::vector<std::uint8_t>> blockCommands(std::span<const std::uint8_t> bytes) {
  auto info = vrn7::test::checkStream(bytes);
  std::vector<std::vector<std::uint8_t>> out;
  // Both ends of the code range are included. The bytes are copied out in stream order, so
  // comparing two results compares content and sequence alike.
  for (const auto& c : info.commands)
    if (c.code >= 0x0050 && c.code <= 0x0064) out.emplace_back(c.bytes.begin(), c.bytes.end());
  return out;
}

// Prints one page twice, once through the exported calls with clipped and missing rows and once by
// feeding the pipeline the rows that should result, and expects the same block commands from both.
TEST_F(PipelineRoad, StripGeometryReachesThePipelineAsTheRowsOfThePage) {
  _VRN7_OPTION o = smallWhiteColorJob();
  fs::path out = root_.root() / "geometry.svq7";
  setFieldText(o.outputPath, out.string());
  // Strip content: a colour bar whose shade follows the strip row, so shifted rows show.
  auto strip = [](int rows, int shift) {
    auto px = rgbaRows(rows, 0, 0, 0, 0);
    for (int r = 0; r < rows; ++r)
      for (int x = 1000; x < 3000; ++x) {
        unsigned char* p = &px[(std::size_t(r) * kSmallWidth + x) * 4];
        // The shade wraps at 256: row 36 gives 252 and row 37 gives 259 - 256 = 3. Neighbouring
        // rows differ by 7 modulo 256, and a shade returns after 256 rows, so a shift by a single
        // row changes the output's input everywhere in the bar.
        p[0] = static_cast<unsigned char>((r + shift) * 7), p[1] = 40, p[2] = 200, p[3] = 255;
      }
    return px;
  };
  void* h = nullptr;
  // The queue name is empty; outputPath in the options decides where the stream goes.
  ASSERT_EQ(ZDOpenPrinter(&h, "", o), 0);
  auto a = strip(600, 0);
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 600}, a.data(), -100, 0), 0);  // rows 100..599 -> 0..499
  auto b = strip(300, 0);
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 300}, b.data(), 1200, 0), 0);  // gap 500..1199
  auto c = strip(50, 0);
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 50}, c.data(), kSmallHeight - 20, 0), 0);  // gap, then cut to 20
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 50}, c.data(), kSmallHeight, 0), 0);       // dropped
  ASSERT_EQ(ZDClosePrinter(h), 0);
  auto actual = stream(out);
  ASSERT_TRUE(vrn7::test::isValidStream(actual));
  EXPECT_NE(modeOf(out), 0777u);  // a caller's own file keeps its creation mode

  // The same page fed to the pipeline directly, row by row as it should have arrived.
  _VRN7_OPTION prepared = o;
  // The direct run needs the options in converted form, with machineMode at 1, before they are
  // turned into the print and output records below.
  ModifyOption(prepared);
  prepared.machineMode = 1;
  std::FILE* f = std::tmpfile();
  SendDataParam* sink = OpenSendDataParam(f);
  int rc = 0;
  void* p = OpenSVImgProcessParam(kSmallWidth, sink, SVSendData, &rc, OptionToPrintInfo(prepared),
                                  OptionToOutputInfo(prepared, 0));
  ASSERT_EQ(rc, 0);
  auto ref = strip(600, 0);
  // Skips the 100 strip rows above the page, 100 * 33,600 = 3,360,000 bytes, and passes the
  // remaining 500 as page rows 0 to 499.
  ASSERT_GE(SVImgProcess_RGBA(p, ref.data() + std::size_t(100) * kSmallWidth * 4, {0, kSmallWidth, 500}, 0, 0, 0), 0);
  // A null pixel pointer stands for empty rows, here the gap of 1200 - 500 = 700.
  ASSERT_GE(SVImgProcess_RGBA(p, nullptr, {0, kSmallWidth, 700}, 500, 0, 0), 0);
  ASSERT_GE(SVImgProcess_RGBA(p, b.data(), {0, kSmallWidth, 300}, 1200, 0, 0), 0);
  // The second gap is 9600 - 20 - 1500 = 8080 rows. Together with 500, 700, 300 and the final 20
  // this gives 9600, so the direct run covers the page without a hole or an overlap.
  ASSERT_GE(SVImgProcess_RGBA(p, nullptr, {0, kSmallWidth, kSmallHeight - 20 - 1500}, 1500, 0, 0), 0);
  ASSERT_GE(SVImgProcess_RGBA(p, c.data(), {0, kSmallWidth, 20}, kSmallHeight - 20, 0, 0), 0);
  // The page is ended and the pipeline closed before the sink, because the pipeline sends its data
  // through the sink. The file is read back after both are closed.
  ASSERT_EQ(SVEndPage(p, 0), 0);
  ASSERT_EQ(CloseSVImgProcessParam(p), 0);
  ASSERT_EQ(CloseSVSendDataParam(sink), 0);
  std::fflush(f);
  std::rewind(f);
  std::vector<std::uint8_t> expected;
  // ch is an int so that a data byte of 0xFF is not taken for EOF.
  for (int ch; (ch = std::fgetc(f)) != EOF;) expected.push_back(static_cast<std::uint8_t>(ch));
  std::fclose(f);
  auto want = blockCommands(expected);
  // Two empty lists would compare equal, so the reference must first be shown to hold commands.
  ASSERT_FALSE(want.empty());
  // Compares inside EXPECT_TRUE, so a mismatch does not print the contents of both streams.
  EXPECT_TRUE(blockCommands(actual) == want);
}

TEST_F(PipelineRoad, RgbStripsAndACallersStreamThatStaysOpen) {
  std::FILE* f = std::tmpfile();
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinterFile(&h, f, smallWhiteColorJob()), 0);
  // Three bytes for a pixel: this road also takes RGB strips, which the band road refuses with
  // kProcessNoPipeline.
  std::vector<unsigned char> rgb(std::size_t(kSmallWidth) * 10 * 3, 90);
  EXPECT_EQ(ZDProcessImage(h, {kSmallWidth, 10}, rgb.data(), 5), 0);
  EXPECT_EQ(ZDProcessImage(h, {kSmallWidth + 1, 10}, rgb.data(), 5), kProcessBadSize);
  ASSERT_EQ(ZDClosePrinter(h), 0);
  // Writing one more byte after the close shows that closing the job left the stream open.
  EXPECT_EQ(std::fputc('!', f), '!');  // still the caller's, still open
  std::fflush(f);
  // The position counts the added '!', hence the size - 1 below: the check gets the job's bytes
  // without it.
  long size = std::ftell(f);
  std::rewind(f);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size - 1));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  EXPECT_TRUE(vrn7::test::isValidStream(bytes));
}

TEST_F(PipelineRoad, ColourOnlyRowsAreComposedOntoWhiteInTheCallersBuffer) {
  _VRN7_OPTION o = smallWhiteColorJob();
  o.inkSet = kInkColorOnly;
  fs::path out = root_.root() / "colour.svq7";
  setFieldText(o.outputPath, out.string());
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "", o), 0);
  // Black at alpha 128 leaves 127 on white. The two pixels changed next cover opaque white and
  // full transparency, so the first 12 bytes hold all three cases.
  auto px = rgbaRows(2, 0, 0, 0, 128);
  px[4] = px[5] = px[6] = 255, px[7] = 255;  // second pixel: opaque white, which fix white leaves alone here
  px[8] = px[9] = px[10] = 0, px[11] = 0;    // third pixel: transparent black
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 2}, px.data(), 0, 1), 0);
  EXPECT_EQ(std::vector<unsigned char>(px.begin(), px.begin() + 12),
            (std::vector<unsigned char>{127, 127, 127, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  ASSERT_EQ(ZDClosePrinter(h), 0);
  EXPECT_TRUE(vrn7::test::isValidStream(stream(out)));
}

TEST_F(PipelineRoad, TheViewerGetsA0777JobFileOnlyWhenItIsComplete) {
  // Must exist before the open, which otherwise ends with kOpenNoViewer, and lives until the end
  // of the test.
  FakeViewer viewer;
  // With the cache folder gone, the open has to create it, and whatever is found there afterwards
  // belongs to this job.
  fs::remove_all(root_.cacheFolder());
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "Office_FileOutput", smallWhiteColorJob()), 0);
  auto names = fileNames(root_.cacheFolder());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].ends_with(".svq7"));
  fs::path job = root_.cacheFolder() / names[0];
  auto px = rgbaRows(8, 30, 60, 90, 255);
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 8}, px.data(), 100, 1), 0);
  EXPECT_NE(modeOf(job), 0777u);  // not yet complete: the viewer leaves it alone
  // The change to mode 0777 comes with the close and is the sign that the file is complete.
  ASSERT_EQ(ZDClosePrinter(h), 0);
  EXPECT_EQ(modeOf(job), 0777u);
  EXPECT_EQ(fileNames(root_.cacheFolder()), names);  // the job file and nothing else
  EXPECT_TRUE(vrn7::test::isValidStream(stream(job)));
}

TEST_F(PipelineRoad, AFailedOpenLeavesNoJobFileForTheViewer) {
  FakeViewer viewer;
  // The viewer is running, so the open gets past that check and fails later, at the pipeline. An
  // unfinished job file must be gone by then.
  fs::remove_all(root_.driverFolder());  // the pipeline cannot open without its data
  void* h = nullptr;
  EXPECT_LT(ZDOpenPrinter(&h, "FileOutput", smallWhiteColorJob()), 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(fileNames(root_.cacheFolder()).empty());
}

TEST_F(PipelineRoad, TransFileModeWritesATransFileThatTheCheckAccepts) {
  _VRN7_OPTION o = smallWhiteColorJob();
  fs::path trans = root_.root() / "mask.trans";
  setFieldText(o.outputPath, trans.string());
  o.transMode = kTransModeWrite;
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, "", o), 0);
  // Four rows are enough: the close completes the file for the page, and the check below accepts
  // it.
  auto px = rgbaRows(4, 128, 128, 128, 255);
  ASSERT_EQ(ZDProcessImage_RGBA(h, {kSmallWidth, 4}, px.data(), 0, 0), 0);
  ASSERT_EQ(ZDClosePrinter(h), 0);
  _VRN7_OPTION apply = smallWhiteColorJob();
  apply.transMode = kTransModeApply;
  setFieldText(apply.transPath, trans.string());
  EXPECT_EQ(ZDCheckOption(0, apply), 0);
  // The same file with another platen is refused, so the check compares the file's platen with the
  // job's and does not stop at finding the file.
  apply.pageSize = 3;
  EXPECT_EQ(ZDCheckOption(0, apply), -1132);  // made for the 7x8 platen
}

// No FakeViewer is made here, so the test needs a machine on which no process of the viewer's name
// is running. The cache folder is removed first, to show that the refused open does not even
// create the folder.
TEST(FileOutputRoad, WithoutTheViewerNothingIsMade) {
  OpenRoot root;
  fs::remove_all(root.cacheFolder());
  void* h = nullptr;
  EXPECT_EQ(ZDOpenPrinter(&h, "VRN7_FileOutput", smallWhiteColorJob()), kOpenNoViewer);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(fs::exists(root.cacheFolder()));
}

}  // namespace
}  // namespace vrn7::printapi
