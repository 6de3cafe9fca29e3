// Settings-only print job: the option table, and the job as the queue's filter sees it through a
// real print server.
#include "settings_job.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cupsd.h"
#include "print_job_fixture.h"

namespace vrn7::printapi {
namespace {

using namespace std::chrono_literals;
using testing::whiteColorJob;

std::map<std::string, std::string> asMap(const std::vector<JobOption>& v) { return {v.begin(), v.end()}; }

TEST(SettingsJobOptions, ValuesFollowTheOption) {
  struct Case {
    const char* what;
    std::function<void(_VRN7_OPTION&)> change;
    std::map<std::string, std::string> expected;
  };
  const Case cases[] = {
      {"defaults of a white and colour job",
       [](_VRN7_OPTION&) {},
       {{"copies", "1"},
        {"SvMachineMode", "VRN746"},
        {"PageSize", "16x21"},
        {"SvResolution", "1200api"},
        {"SvInk", "WhiteColor"},
        {"SvTransparent", "False"},
        {"SvEcoMode", "False"},
        {"SvHighlight", "5"},
        {"SvPrintTime", "4"},
        {"SvWhiteness", "400"},
        {"SvJobID", "1798700000"},
        {kTotalSidesKey, "0"}}},
      {"transparent red",
       [](_VRN7_OPTION& o) { o.transColorOn = 1, o.transColor = 0x0000FF; },
       {{"SvTransparent", "255"}}},
      {"multiple pass is sent twice",
       [](_VRN7_OPTION& o) { o.multiplePass = 1; },
       {{"SvMultiplePass", "True"}, {"SvBakMultiplePass", "True"}}},
      {"colour only at 600 dpi on 7x8",
       [](_VRN7_OPTION& o) { o.inkSet = kInkColorOnly, o.resolution = 0, o.pageSize = 4; },
       {{"SvInk", "ColorOnly"}, {"SvResolution", "600api"}, {"PageSize", "7x8"}, {"SvPrintTime", "2"}}},
      {"highlight 10 with pause: the larger time plus the base",
       [](_VRN7_OPTION& o) { o.highlight = 10, o.pause = 1, o.pauseSpan = 30; },
       {{"SvPrintTime", "12"}, {"SvPause", "True"}, {"SvPauseSpan", "30"}, {"SvWhiteness", "650"}}},
      {"low whiteness table with flag bit 17",
       [](_VRN7_OPTION& o) { o.flags = kOptionKeepWhiteInk; },
       {{"SvWhiteness", "150"}}},
      {"signed balances and switches",
       [](_VRN7_OPTION& o) { o.cyanBalance = -5, o.blackBalance = 3, o.unidirectional = 1, o.copies = 999; },
       {{"SvCyanBalance", "-5"}, {"SvBlackBalance", "3"}, {"SvUniDirection", "True"}, {"copies", "999"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _VRN7_OPTION o = whiteColorJob();
    o.machineMode = 1;  // raised by the open
    c.change(o);
    auto list = settingsJobOptions(o, "1798700000");
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list.front().first, "copies");
    EXPECT_EQ(list.back().first, kTotalSidesKey);
    auto got = asMap(list);
    for (const auto& [k, v] : c.expected) EXPECT_EQ(got.at(k), v) << k;
  }
}

TEST(SettingsJobTitle, NamesBecomeUtf8) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"shirt.png", "shirt.png"},  {"caf\xC3\xA9.png", "caf\xC3\xA9.png"},
      {"caf\xE9.png", "caf?.png"}, {"tab\there", "tab here"},
      {"cut\xC3", "cut?"},         {"\xF8\xC0\x80x", "???x"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8Title(c.in), c.out) << c.in;
}

class SettingsJobServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string why;
    vrn7::testsupport::CupsdConfig config;
    config.bandWaitSeconds = 1;
    cupsd_ = vrn7::testsupport::Cupsd::start(config, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(cupsd_->addQueue("VRN7", cupsd_->writePpd("VRN7", cupsd_->recordingFilter()), "", &why)) << why;
  }
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
};

TEST_F(SettingsJobServer, EveryKeyReachesTheFilterWithItsExactValue) {
  _VRN7_OPTION o = whiteColorJob();
  o.machineMode = 1;
  o.copies = 2;
  o.multiplePass = 1;
  setFieldText(o.jobName, "shirt\xE9.png");  // Latin-1: the server keeps UTF-8 names only
  EXPECT_TRUE(queueExists("VRN7"));
  auto job = SettingsJob::start("VRN7", "1798700123", o);
  ASSERT_TRUE(job);
  ASSERT_EQ(job->wait(), 0);
  auto recs = cupsd_->waitRecordings(1, 20s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  const auto& r = recs[0];
  ASSERT_GE(r.args.size(), 5u);
  EXPECT_EQ(r.args[2], "shirt?.png");
  EXPECT_EQ(r.args[3], "2");
  for (const auto& [key, value] : settingsJobOptions(o, "1798700123")) {
    if (key == kCopiesKey) continue;  // argv[4]
    auto it = r.options.find(key);
    ASSERT_NE(it, r.options.end()) << key << " missing in: " << r.optionsText;
    EXPECT_EQ(it->second, value) << key;
  }
  EXPECT_EQ(r.bandStatus, "none");   // this server's filter looks for no band file
  EXPECT_GT(r.document.size(), 4u);  // the placeholder page
}

TEST_F(SettingsJobServer, UnknownQueuesAndAMissingServerFail) {
  _VRN7_OPTION o = whiteColorJob();
  EXPECT_FALSE(queueExists("NoSuchQueue"));
  EXPECT_FALSE(queueExists("VRN7/../x"));
  EXPECT_FALSE(queueExists(""));
  EXPECT_EQ(PrintDummySub("NoSuchQueue", "1", o), kSettingsQueueGone);
  cupsd_.reset();  // the server is gone; CUPS_SERVER falls back to the default, so name a dead port
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  EXPECT_EQ(PrintDummySub("VRN7", "1", o), kSettingsNoServer);
  ::unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace vrn7::printapi
