// The private print server: queues, job options reaching the filter, and the band reader.
#include "cupsd.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

namespace vrn7::testsupport {
namespace {

using namespace std::chrono_literals;

// Submits a small document with the options given, the way a libcups client does.
int submit(const std::string& queue, const std::vector<std::pair<std::string, std::string>>& options) {
  cups_option_t* opts = nullptr;
  int n = 0;
  // cupsAddOption may move the array and returns the new count, so both n and opts feed into the
  // next call. A repeated name replaces its earlier value.
  for (const auto& [k, v] : options) n = cupsAddOption(k.c_str(), v.c_str(), n, &opts);
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), "harness", n, opts);
  cupsFreeOptions(n, opts);
  // cupsCreateJob gives 0 on failure. It is passed on as is, and the callers' check for a job id
  // above 0 catches it along with the -1 results below.
  if (job <= 0) return job;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, "doc", "application/vnd.cups-raster", 1) !=
      HTTP_STATUS_CONTINUE)
    return -1;
  static const char doc[] = "RaS2 tiny";
  // The terminating NUL is left off, so the filter should receive exactly the 9 characters of the
  // text.
  cupsWriteRequestData(CUPS_HTTP_DEFAULT, doc, sizeof doc - 1);
  return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK ? job : -1;
}

// Writes each word as 4 bytes in the host's byte order. With endRecord set, 32 zero bytes follow
// as the end record; without it the file just stops after the last word.
void writeBand(const std::string& path, const std::vector<int>& words, bool endRecord) {
  std::ofstream out(path, std::ios::binary);
  for (int w : words) out.write(reinterpret_cast<const char*>(&w), 4);
  if (endRecord) {
    char zero[32] = {};
    out.write(zero, sizeof zero);
  }
  // Closing flushes the buffered data, so the file is complete on disk before it is made
  // read-only.
  out.close();
  ::chmod(path.c_str(), 0444);
}

class CupsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here bypasses the test body, but TearDown still runs, with a null cupsd_ and an empty
    // band_. Both are harmless there.
    if (!Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    // The process id keeps test processes that run at the same time out of each other's band
    // folders.
    band_ = std::filesystem::temp_directory_path() / ("vrn7-band-" + std::to_string(::getpid()));
    std::filesystem::create_directories(band_);
    ::chmod(band_.c_str(), 0755);
  }
  void TearDown() override {
    // The server object goes first, while the band folder it was given still exists.
    cupsd_.reset();
    std::error_code ec;
    std::filesystem::remove_all(band_, ec);
  }
  // Starts the server and adds the recording queue "Rec" that the tests submit to. bandWait is in
  // seconds; tests whose band never completes pass 1 to keep the wait short. The return type is
  // void because ASSERT macros return without a value.
  void start(int bandWait = 20) {
    std::string why;
    cupsd_ = Cupsd::start(
        {.bandFolder = band_.string() + "/", .filterEnv = {{"VRN7_MARK", "seen"}}, .bandWaitSeconds = bandWait}, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(cupsd_->addQueue("Rec", cupsd_->writePpd("Rec", cupsd_->recordingFilter()), "", &why)) << why;
  }
  std::filesystem::path band_;
  std::unique_ptr<Cupsd> cupsd_;
};

TEST_F(CupsdTest, OptionsAndEnvironmentReachTheFilter) {
  start(1);
  // The libcups calls in submit use CUPS_HTTP_DEFAULT, which takes its server from CUPS_SERVER.
  // This check makes sure that jobs go to the private server and not to the machine's own.
  ASSERT_STREQ(std::getenv("CUPS_SERVER"), cupsd_->server().c_str());
  int job = submit("Rec", {{"com.apple.print.PrintSettings.PMTotalSidesImaged..n.", "0"},
                           {"SvJobID", "1234"},
                           {"SvInk", "WhiteColor"},
                           {"copies", "3"}});
  ASSERT_GT(job, 0) << cupsLastErrorString();
  auto recs = cupsd_->waitRecordings(1, 20s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  const auto& r = recs[0];
  EXPECT_EQ(r.job, job);
  // The arguments are indexed without the program name: job id, user, title, copies, options.
  // Copies is therefore args[3], and the size is asserted before indexing.
  ASSERT_GE(r.args.size(), 5u);
  EXPECT_EQ(r.args[3], "3");  // copies
  EXPECT_EQ(r.options.at("com.apple.print.PrintSettings.PMTotalSidesImaged..n."), "0");
  EXPECT_EQ(r.options.at("SvJobID"), "1234");
  EXPECT_EQ(r.options.at("SvInk"), "WhiteColor");
  EXPECT_EQ(r.env.at("VRN7_MARK"), "seen");
  EXPECT_EQ(std::string(r.document.begin(), r.document.end()), "RaS2 tiny");
  EXPECT_EQ(r.bandStatus, "missing");  // SvJobID names a band file that is not there
}

TEST_F(CupsdTest, BandFileIsReadToItsEndRecord) {
  start();
  // Two records of 2 x 1 pixels, then the end record.
  std::vector<int> words = {2, 1, 4, 0, 0x01020304, 0x05060708, 2, 1, 4, 1, 0x11, 0x22};
  writeBand((band_ / "77.tmp").string(), words, true);
  ASSERT_GT(submit("Rec", {{"SvJobID", "77"}}), 0) << cupsLastErrorString();
  auto recs = cupsd_->waitRecordings(1, 20s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  EXPECT_EQ(recs[0].bandStatus, "complete");
  // The end record counts as part of the band: 12 words of 4 bytes are 48, plus 32 makes 80 bytes.
  EXPECT_EQ(recs[0].band.size(), words.size() * 4 + 32);
}

TEST_F(CupsdTest, BandFileWithoutEndRecordTimesOut) {
  start(1);
  // Four header words and one pixel make 5 words, or 20 bytes. With no end record after them, the
  // reader has to give up once its one second is over.
  writeBand((band_ / "78.tmp").string(), {1, 1, 4, 0, 7}, false);
  ASSERT_GT(submit("Rec", {{"SvJobID", "78"}}), 0) << cupsLastErrorString();
  auto recs = cupsd_->waitRecordings(1, 20s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  EXPECT_EQ(recs[0].bandStatus, "timeout");
  EXPECT_EQ(recs[0].band.size(), 20u);  // the one whole record
}

TEST_F(CupsdTest, QueuesKeepTheirDeviceUris) {
  start();
  std::string why;
  const std::pair<const char*, const char*> queues[] = {{"Net", "socket://127.0.0.1:9100"},
                                                        {"Usb", "usb://Quarnel/VRN-746?serial=A12345"}};
  for (const auto& [name, uri] : queues) {
    ASSERT_TRUE(cupsd_->addQueue(name, cupsd_->writePpd(name, cupsd_->recordingFilter()), uri, &why)) << why;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
    ASSERT_NE(dest, nullptr) << name;
    // got points into the options owned by dest, so the comparison must come before cupsFreeDests.
    // A missing option gives null, which EXPECT_STREQ reports as a mismatch.
    const char* got = cupsGetOption("device-uri", dest->num_options, dest->options);
    EXPECT_STREQ(got, uri);
    cupsFreeDests(1, dest);
  }
}

TEST_F(CupsdTest, ServersRunSideBySide) {
  start();
  std::string why;
  // The fixture's server is still running here, so this start has to succeed beside it and come up
  // at a different address.
  auto second = Cupsd::start({}, &why);
  ASSERT_TRUE(second) << why;
  EXPECT_NE(second->server(), cupsd_->server());
  // Adding a queue from a PPD path that does not exist must be reported as a failure.
  EXPECT_FALSE(second->addQueue("Bad", "/nonexistent.ppd", "", &why));
}

}  // namespace
}  // namespace vrn7::testsupport
