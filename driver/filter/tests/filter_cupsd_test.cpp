// End to end through a private cupsd: the install script installs into a staging root and sets up
// the printer queue and the file-output queue; jobs go through the print system's own filters and VRN7Filter to a file
// device, whose bytes must be a complete job-data stream.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include "cupsd.h"
#include "cupsd_jobs.h"
#include "other_user.h"
#include "option.h"
#include "print_data.h"
#include "print_job.h"

namespace vrn7::filter::testing {
namespace {

const fs::path kSamplePng = fs::path(VRN7_FILTER_SOURCE_ROOT) / "tools/sample-image/vrn7_sample.png";

class FilterThroughCupsd : public CupsdJobsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startInstalled(root_)); }

  // What the queue's device got once it is a whole job-data stream (or after a minute).
  std::vector<unsigned char> waitForStream() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::vector<unsigned char> bytes;
    while (std::chrono::steady_clock::now() < deadline) {
      bytes = readBytes(cupsd_->outputFile(kQueue));
      if (vrn7::test::isValidStream(bytes)) break;
      std::this_thread::sleep_for(200ms);
    }
    return bytes;
  }

  FilterRoot root_;
};

TEST_F(FilterThroughCupsd, PngAndPdfBecomeCompleteJobs) {
  struct Case {
    const char* what;
    std::string lpArgs;
    int copies;
  };
  fs::path pdf = root_.root() / "square.pdf";
  { std::ofstream(pdf, std::ios::binary) << smallPdf(); }
  ::chmod(pdf.c_str(), 0644);
  const Case cases[] = {
      {"PNG", std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'", 1},
      {"PNG, three copies", std::string("-d ") + kQueue + " -n 3 '" + kSamplePng.string() + "'", 3},
      {"PDF through the system's filters", std::string("-d ") + kQueue + " '" + pdf.string() + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = printAndCapture(c.lpArgs);
    expectColourOnlyJob(bytes, c.copies);
  }
}

TEST_F(FilterThroughCupsd, ReadyJobDataPassesThroughUntouched) {
  // A finished job of our own making, sent raw and as the library and the viewer send job files.
  auto job = printAndCapture(std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'");
  ASSERT_TRUE(vrn7::test::isValidStream(job));
  PortCapture printer;
  ASSERT_NO_FATAL_FAILURE(expectRawJobPassesThrough(printer, job, root_.root()));

  // As the library and the viewer send job files.
  int id = cupsCreateJob(CUPS_HTTP_DEFAULT, kNetQueue, "ready", 0, nullptr);
  ASSERT_GT(id, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, kNetQueue, id, nullptr, "application/octet-stream", 1),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(job.data()), job.size()),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, kNetQueue), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
  EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
}

TEST_F(FilterThroughCupsd, FileOutputQueueLeavesAJobFileForTheViewer) {
  int id = lp(std::string("-d ") + kFileQueue + " '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  fs::path job = root_.cacheFolder() / (std::to_string(id) + ".svq7");
  EXPECT_EQ(modeOf(job), 0777u) << cupsd_->errorLog();
  EXPECT_TRUE(vrn7::test::isValidStream(readBytes(job)));
}

TEST_F(FilterThroughCupsd, JobsWithoutTheQueueDefaultGateGiveNothing) {
  // The gate stays in the filter: a queue made without the install script's default prints nothing.
  std::string why;
  ASSERT_TRUE(cupsd_->addQueue("Bare", (cupsd_->dir() / "model/VRN7.ppd").string(), "", &why)) << why;
  int id = lp("-d Bare -o PageSize=7x8 -o SvResolution=600dpi -o SvInk=ColorOnly '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  EXPECT_EQ(fs::file_size(cupsd_->outputFile("Bare")), 0u);
}

TEST_F(FilterThroughCupsd, LibraryBandRoadPrintsThroughTheFilter) {
  _VRN7_OPTION o{};
  o.copies = 2;
  o.pageSize = 4;  // 7x8
  o.inkSet = printapi::kInkWhiteColor;
  o.resolution = printapi::kResolution1200;
  o.highlight = 5;
  o.mask = 3;
  o.inkVolume = 10;
  o.minWhite = 3;
  o.choke = 5;
  printapi::setFieldText(o.jobName, "band road");
  fs::remove(cupsd_->outputFile(kQueue));
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, kQueue, o), 0);
  constexpr int kWidth = 8400;
  std::vector<unsigned char> rows(static_cast<std::size_t>(kWidth) * 4 * 600);
  for (std::size_t i = 0; i < rows.size(); i += 4) {
    rows[i] = 200;
    rows[i + 1] = 40;
    rows[i + 2] = 40;
    rows[i + 3] = 255;
  }
  for (int first : {0, 600, 3000}) ASSERT_EQ(ZDProcessImage_RGBA(h, {kWidth, 600}, rows.data(), first, 1), 0);
  ASSERT_EQ(ZDClosePrinter(h), 0);

  // The settings job's own raster is not what prints: the band file is, and it is gone after.
  auto info = vrn7::test::checkStream(waitForStream());
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(copiesOf(info), 2);
  EXPECT_TRUE(printsWhite(info));
  for (const auto& e : fs::directory_iterator(root_.cacheFolder())) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// ---- the cache folder shared with other users -----------------------------------------------------

// A small colour-only job of the library at 600 dpi: 7x8 inches, 4200 pixels wide.
_VRN7_OPTION smallLibraryJob() {
  _VRN7_OPTION o{};
  o.copies = 1;
  o.pageSize = 4;
  o.inkSet = printapi::kInkColorOnly;
  o.resolution = 0;
  o.inkVolume = 10;
  o.highlight = 5;
  o.mask = 3;
  return o;
}
constexpr int kSmallLibraryWidth = 4200;

// Names of the cache folder's band files.
std::vector<std::string> bandFileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".tmp") names.push_back(e.path().filename().string());
  return names;
}

// One band and the close of an open job.
void sendOneBandAndClose(void* h) {
  std::vector<unsigned char> rows(static_cast<std::size_t>(kSmallLibraryWidth) * 4 * 600, 0);
  for (std::size_t i = 0; i < rows.size(); i += 4) rows[i + 1] = rows[i + 3] = 255;
  EXPECT_EQ(ZDProcessImage_RGBA(h, {kSmallLibraryWidth, 600}, rows.data(), 0, 1), 0);
  EXPECT_EQ(ZDClosePrinter(h), 0);
}

// The newest job of a queue (the settings-only job of the last open).
int lastJob(const char* queue) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  int last = -1;
  for (int i = 0; i < n; ++i) last = std::max(last, jobs[i].id);
  cupsFreeJobs(n, jobs);
  return last;
}

// What the job's state says besides its state: the filter's last message.
std::string jobMessage(int id) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  std::string text;
  if (ipp_attribute_t* a = response ? ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT) : nullptr)
    text = ippGetString(a, 0, nullptr);
  ippDelete(response);
  return text;
}

TEST_F(FilterThroughCupsd, ABandFileThatIsNotTheJobUsersNeverPrints) {
  if (const std::string why = test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const fs::path folder = root_.cacheFolder();
  // Another user's complete band file: one band of green rows and the end record.
  std::vector<unsigned char> theirs(16, 0);
  const std::int32_t header[4] = {kSmallLibraryWidth, 600, 4, 0};
  std::memcpy(theirs.data(), header, sizeof header);
  theirs.resize(16 + static_cast<std::size_t>(kSmallLibraryWidth) * 4 * 600 + 32, 0x80);
  std::fill(theirs.end() - 32, theirs.end(), 0);
  const auto put = [&](const fs::path& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool ok = fd >= 0 && ::write(fd, theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size()) &&
                    ::fchmod(fd, 0444) == 0;
    return fd >= 0 && ::close(fd) == 0 && ok;
  };
  struct Case {
    const char* what;
    std::function<bool(const fs::path& band)> plant;  // as "nobody", once the job is open
    const char* reason;
  };
  const Case cases[] = {
      {"the owner's file deleted and another's put under its name",
       [&](const fs::path& band) { return ::unlink(band.c_str()) == 0 && put(band); }, "it belongs to uid"},
      {"a link to another user's band file",
       [&](const fs::path& band) {
         const fs::path target = folder / "theirs.bin";
         return put(target) && ::unlink(band.c_str()) == 0 && ::symlink(target.c_str(), band.c_str()) == 0;
       },
       "it is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(cupsd_->outputFile(kQueue));
    void* h = nullptr;
    ASSERT_EQ(ZDOpenPrinter(&h, kQueue, smallLibraryJob()), 0);
    const auto names = bandFileNames(folder);
    ASSERT_EQ(names.size(), 1u);
    // Before the first band: the filter waits for a readable file with something in it.
    ASSERT_TRUE(test::asNobody([&] { return c.plant(folder / names[0]); }));
    sendOneBandAndClose(h);
    const int id = lastJob(kQueue);
    ASSERT_GT(id, 0);
    const ipp_jstate_t state = waitJob(id);
    EXPECT_TRUE(state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_ABORTED) << state << "\n" << cupsd_->errorLog();
    EXPECT_NE(jobMessage(id).find(c.reason), std::string::npos) << jobMessage(id) << "\n" << cupsd_->errorLog();
    std::error_code ec;
    EXPECT_EQ(fs::exists(cupsd_->outputFile(kQueue)) ? fs::file_size(cupsd_->outputFile(kQueue), ec) : 0u, 0u)
        << "nothing of the refused band reaches the printer";
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
  }
}

// Anyone may make names in the cache folder; names taken by another user never stop a job, and
// nothing is ever written through what they put there.
TEST_F(FilterThroughCupsd, NamesTakenByAnotherUserDoNotStopAPrint) {
  if (const std::string why = test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const fs::path folder = root_.cacheFolder();
  const fs::path target = folder / "theirs.bin";
  const long now = static_cast<long>(::time(nullptr));
  constexpr int kPlanted = 1200;
  ASSERT_TRUE(test::asNobody([&] {
    if (!(std::ofstream(target) << "mine")) return false;
    // The plain names of this second and the next: a link and a folder; then empty files.
    if (::symlink(target.c_str(), (folder / (std::to_string(now) + ".tmp")).c_str()) != 0) return false;
    if (::mkdir((folder / (std::to_string(now + 1) + ".tmp")).c_str(), 0755) != 0) return false;
    for (long t = now + 2; t < now + kPlanted; ++t)
      if (!std::ofstream(folder / (std::to_string(t) + ".tmp"))) return false;
    return true;
  }));
  fs::remove(cupsd_->outputFile(kQueue));
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, kQueue, smallLibraryJob()), 0);
  sendOneBandAndClose(h);
  auto info = vrn7::test::checkStream(waitForStream());
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(readBytes(target), (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));
  // The job's own band file is gone; what the other user made is all there, as it was.
  EXPECT_EQ(bandFileNames(folder).size(), static_cast<std::size_t>(kPlanted));
  for (long t = now + 2; t < now + kPlanted; ++t) EXPECT_EQ(fs::file_size(folder / (std::to_string(t) + ".tmp")), 0u);

  // The filter's job file for the viewer: a folder under the next job ids takes nothing from it.
  const int next = lastJob(nullptr) + 1;
  ASSERT_TRUE(test::asNobody([&] {
    for (int id = next; id < next + 3; ++id)
      if (::mkdir((folder / (std::to_string(id) + ".svq7")).c_str(), 0755) != 0) return false;
    return true;
  }));
  const int id = lp(std::string("-d ") + kFileQueue + " '" + kSamplePng.string() + "'");
  ASSERT_GE(id, next);
  ASSERT_LT(id, next + 3);
  EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  std::vector<fs::path> jobFiles;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".svq7") jobFiles.push_back(e.path());
  ASSERT_EQ(jobFiles.size(), 1u);
  EXPECT_EQ(jobFiles[0].filename().string().rfind(std::to_string(id) + "-", 0), 0u) << jobFiles[0];
  EXPECT_EQ(modeOf(jobFiles[0]), 0777u);
  EXPECT_TRUE(vrn7::test::isValidStream(readBytes(jobFiles[0])));
}

TEST_F(FilterThroughCupsd, APngFileOfTheLibraryPrintsThroughTheFilter) {
  _VRN7_OPTION o{};
  o.copies = 1;
  o.pageSize = 4;
  o.inkSet = printapi::kInkColorOnly;
  o.resolution = printapi::kResolution1200;
  o.inkVolume = 10;
  fs::remove(cupsd_->outputFile(kQueue));
  ASSERT_EQ(ZDPrintFile(kQueue, {1000, -200}, {7000, 5000}, kSamplePng.c_str(), 0, o), 0);
  auto info = vrn7::test::checkStream(waitForStream());
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(copiesOf(info), 1);
  EXPECT_FALSE(printsWhite(info));
}

}  // namespace
}  // namespace vrn7::filter::testing
