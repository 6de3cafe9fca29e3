// End to end through a private cupsd: the install script installs into a staging root and sets up
// the printer queue and the file-output queue; jobs go through the print system's own filters and VRN7Filter to a file
// device, whose bytes must be a complete job-data stream.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cupsd.h"
#include "cupsd_jobs.h"
#include "option.h"
#include "print_data.h"
#include "print_job.h"

namespace vrn7::filter::testing {
namespace {

const fs::path kSamplePng = fs::path(VRN7_FILTER_SOURCE_ROOT) / "tools/sample-image/vrn7_sample.png";

class FilterThroughCupsd : public CupsdJobsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartInstalled(root_)); }

  // What the queue's device got once it is a whole job-data stream (or after a minute).
  std::vector<unsigned char> WaitForStream() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::vector<unsigned char> bytes;
    while (std::chrono::steady_clock::now() < deadline) {
      bytes = ReadBytes(cupsd_->outputFile(kQueue));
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
  {
    std::ofstream(pdf, std::ios::binary) << SmallPdf();
  }
  ::chmod(pdf.c_str(), 0644);
  const Case cases[] = {
      {"PNG", std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'", 1},
      {"PNG, three copies", std::string("-d ") + kQueue + " -n 3 '" + kSamplePng.string() + "'", 3},
      {"PDF through the system's filters", std::string("-d ") + kQueue + " '" + pdf.string() + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = PrintAndCapture(c.lpArgs);
    ExpectColourOnlyJob(bytes, c.copies);
  }
}

TEST_F(FilterThroughCupsd, ReadyJobDataPassesThroughUntouched) {
  // A finished job of our own making, sent raw and as the library and the viewer send job files.
  auto job = PrintAndCapture(std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'");
  ASSERT_TRUE(vrn7::test::isValidStream(job));
  PortCapture printer;
  ASSERT_NO_FATAL_FAILURE(ExpectRawJobPassesThrough(printer, job, root_.root()));

  // As the library and the viewer send job files.
  int id = cupsCreateJob(CUPS_HTTP_DEFAULT, kNetQueue, "ready", 0, nullptr);
  ASSERT_GT(id, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, kNetQueue, id, nullptr, "application/octet-stream", 1),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(job.data()), job.size()),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, kNetQueue), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
}

TEST_F(FilterThroughCupsd, FileOutputQueueLeavesAJobFileForTheViewer) {
  int id = Lp(std::string("-d ") + kFileQueue + " '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  fs::path job = root_.cacheFolder() / (std::to_string(id) + ".svq7");
  EXPECT_EQ(ModeOf(job), 0777u) << cupsd_->errorLog();
  EXPECT_TRUE(vrn7::test::isValidStream(ReadBytes(job)));
}

TEST_F(FilterThroughCupsd, JobsWithoutTheQueueDefaultGateGiveNothing) {
  // The gate stays in the filter: a queue made without the install script's default prints nothing.
  std::string why;
  ASSERT_TRUE(cupsd_->addQueue("Bare", (cupsd_->dir() / "model/VRN7.ppd").string(), "", &why)) << why;
  int id = Lp("-d Bare -o PageSize=7x8 -o SvResolution=600dpi -o SvInk=ColorOnly '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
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
  printapi::SetFieldText(o.jobName, "band road");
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
  auto info = vrn7::test::checkStream(WaitForStream());
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(Copies(info), 2);
  EXPECT_TRUE(PrintsWhite(info));
  for (const auto& e : fs::directory_iterator(root_.cacheFolder()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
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
  auto info = vrn7::test::checkStream(WaitForStream());
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(Copies(info), 1);
  EXPECT_FALSE(PrintsWhite(info));
}

}  // namespace
}  // namespace vrn7::filter::testing
