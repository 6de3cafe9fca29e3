// The system as driver/install.sh installs it, printing through a private cupsd. The install
// goes into a staging root (DESTDIR); the print server runs the staged filter with the staged
// queue descriptions, and the filter's VRN7_ROOT is that same staging root, so it reads the driver
// data and writes job files exactly where the install put them: DESTDIR plus the default folders
// is VRN7_ROOT plus the default folders. Nothing of the driver data comes from the test.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cupsd.h"
#include "cupsd_jobs.h"
#include "image_files.h"
#include "paths.h"
#include "printer_list.h"

namespace vrn7::filter::testing {
namespace {

using vrn7::testsupport::Cupsd;

constexpr const char* kQueue = "VRN7";
constexpr const char* kFileQueue = "VRN7_FileOutput";

class InstalledSystem : public CupsdJobsTest {
 protected:
  void SetUp() override {
    if (!Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    // The install makes the driver and cache folders itself; the print system's account must
    // reach them through the root.
    fs::remove_all(root_.root() / "Library");
    fs::remove_all(root_.root() / "library");
    ::chmod(root_.root().c_str(), 0755);
    std::string why;
    cupsd_ = Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    const fs::path d = cupsd_->dir();
    auto [rc, out] =
        shell("'" + std::string(VRN7_INSTALL_SCRIPT) + "' --root '" + root_.root().string() + "' --filter-dir '" +
              (d / "filter").string() + "' --ppd-dir '" + (d / "model").string() + "' --server " + cupsd_->server() +
              " --device 'file://" + cupsd_->outputFile(kQueue).string() +
              "' --option PageSize=7x8 --option SvInk=ColorOnly '" + VRN7_BUILD_DIR + "'");
    ASSERT_EQ(rc, 0) << out << cupsd_->errorLog();
    pdf_ = root_.root() / "square.pdf";
    std::ofstream(pdf_, std::ios::binary) << smallPdf();
    ::chmod(pdf_.c_str(), 0644);
  }

  std::string pdfTo(const std::string& queue, const std::string& options = "") const {
    return "-d " + queue + " " + options + " '" + pdf_.string() + "'";
  }

  vrn7::test::TempRoot root_;
  fs::path pdf_;
};

TEST_F(InstalledSystem, LaysOutTheFoldersTheFilterNeeds) {
  EXPECT_EQ(modeOf(img::cacheFolder()), 0777u);
  EXPECT_EQ(modeOf(img::driverFolder()), 0755u);
  EXPECT_EQ(modeOf(img::driverFile(img::kSettingsFileName)), 0644u);
}

TEST_F(InstalledSystem, PdfPrintsAsACompleteJob) {
  struct Case {
    const char* what;
    std::string options;
    int copies;
  };
  const Case cases[] = {
      {"one copy", "", 1},
      {"lp -n 3", "-n 3", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = printAndCapture(pdfTo(kQueue, c.options));
    expectColourOnlyJob(bytes, c.copies);
  }
}

// The print system's image filter rasterises only the image's box and gives its place in the
// page header: the job is complete and the ink lies at that place on the 7x8-inch platen.
TEST_F(InstalledSystem, ImagesPrintAtTheirPlaceOnThePlaten) {
  // Red, 2 x 3 inches at 100 pixels per inch, printed at that size in the top left corner.
  const SquareImage image{200, 300, 0, 0, 300, 220, 30, 30};
  const InkBox place{0, 0, 2.0 / 7, 3.0 / 8};
  struct Case {
    const char* what;
    const char* name;
    bool (*write)(const fs::path&, const SquareImage&);
  };
  const Case cases[] = {{"PNG", "red.png", writePng}, {"JPEG", "red.jpg", writeJpeg}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = root_.root() / c.name;
    ASSERT_TRUE(c.write(file, image));
    ::chmod(file.c_str(), 0644);
    const auto logStart = fs::file_size(cupsd_->dir() / "log/error_log");
    auto bytes =
        printAndCapture("-d " + std::string(kQueue) + " -o ppi=100 -o position=top-left '" + file.string() + "'");
    expectColourOnlyJob(bytes, 1);
    // The raster was the image's box, not the page.
    std::ifstream in(cupsd_->dir() / "log/error_log");
    in.seekg(static_cast<std::streamoff>(logStart));
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("raster placed at"), std::string::npos) << log;
    const fs::path captured = root_.root() / (std::string(c.name) + ".svq7");
    writeFile(captured, bytes);
    expectInkBox(inkBoxOf(captured), place, 0.01);
  }
}

TEST_F(InstalledSystem, RawJobFileReachesThePrinterByteForByte) {
  auto job = printAndCapture(pdfTo(kQueue));
  ASSERT_TRUE(vrn7::test::isValidStream(job));
  PortCapture printer;
  ASSERT_NO_FATAL_FAILURE(expectRawJobPassesThrough(printer, job, root_.root()));
}

TEST_F(InstalledSystem, FileOutputQueueIsListedAndLeavesACompleteJobFile) {
  // The printer list offers only queues of the model's make and model: the file-output queue too.
  std::vector<std::string> listed;
  EXPECT_EQ(printapi::enumPrinters(
                [&](const std::string& name) {
                  listed.push_back(name);
                  return true;
                },
                printapi::CupsPrinterSource(), printapi::realOnlineTests()),
            0);
  EXPECT_NE(std::find(listed.begin(), listed.end(), kFileQueue), listed.end());

  int id = lp(pdfTo(kFileQueue));
  ASSERT_GT(id, 0);
  EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  const std::string job = img::cacheFile(std::to_string(id) + ".svq7");
  EXPECT_EQ(modeOf(job), 0777u) << cupsd_->errorLog();
  EXPECT_TRUE(vrn7::test::isValidStream(readBytes(job)));
}

// As the system was before its install wrote driver data: the log says what is missing and how to
// make it.
TEST_F(InstalledSystem, MissingDriverDataIsNamedInTheLog) {
  ASSERT_GT(fs::remove_all(img::driverFolder()), 0u);
  fs::remove(cupsd_->outputFile(kQueue));
  int id = lp(pdfTo(kQueue));
  ASSERT_GT(id, 0);
  EXPECT_NE(waitJob(id), IPP_JSTATE_COMPLETED);
  std::ifstream in(cupsd_->dir() / "log/error_log");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("the folder " + img::driverFolder() + " is missing"), std::string::npos) << cupsd_->errorLog();
  EXPECT_NE(log.find("vrn7-mkdata --default"), std::string::npos);
}

}  // namespace
}  // namespace vrn7::filter::testing
