// The panes over a real print queue: values saved in a temporary HOME come back when the queue is
// opened again, and a job printed to the queue reaches the filter with exactly those options.
#include "queue_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "cupsd.h"
#include "sample_pdf.h"
#include "pane_options.h"
#include "panes.h"
#include "pde_fixture.h"
#include "recording_queue.h"
#include "print_file.h"
#include "settings_plist.h"

namespace vrn7::pde {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::KeyStrings;
using vrn7::testsupport::Cupsd;
using vrn7::testsupport::runShell;
using vrn7::testsupport::smallPdf;

constexpr const char* kQueue = "VRN7";
// Joined with a key such as "K5K_Highlight" to name a print setting, beside the "Sv" options that
// carry no prefix.
const std::string kPs = std::string(kPrintSettingsPrefix);

// libcups keeps HOME and its server per thread from the first call on: each step runs on a
// thread of its own, so it sees the environment the test set.
void onFreshThread(const std::function<void()>& step) { std::thread(step).join(); }

// Two entries should pass and four fail, each for its own reason. VRN7_shop has the right model
// but its last flag is true; the model text of VRN70 begins with that of VRN7, so a plain prefix
// match would wrongly let it in.
class ListedPrinters : public printapi::PrinterSource {
 public:
  std::vector<printapi::PrinterEntry> printers() const override {
    return {{"Front", "VRN7", "Quarnel VRN-7", "usb://Quarnel/VRN-7", false},
            {"Viewer", "VRN7_FileOutput", "Quarnel VRN-7 FileOutput", "file:///dev/null", false},
            {"Office", "Laser", "Other Laser 9", "ipp://10.0.0.9/", false},
            {"Shop", "VRN7_shop", "Quarnel VRN-7", "ipp://shop/printers/VRN7", true},
            {"Old", "VRN6", "Quarnel VRN-6", "usb://Quarnel/VRN-6", false},
            {"Next", "VRN70", "Quarnel VRN-70", "usb://Quarnel/VRN-70", false}};
  }
};

TEST(SettingsQueues, LocalQueuesOfTheModelWhetherOnlineOrNot) {
  // VRN7_FileOutput counts although its model text is longer than VRN7's, so comparing for
  // equality would lose it. The vector comparison also fixes the order, which is that of the
  // listing.
  EXPECT_EQ(settingsQueues(ListedPrinters()), (std::vector<std::string>{"VRN7", "VRN7_FileOutput"}));
}

// Gives each test its own print server and an empty HOME, so lpoptions files of the real user are
// neither read nor changed. Tests reach the queue through Open() inside onFreshThread.
class QueueSettingsThroughCupsd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vrn7-pde-home-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    ::chmod(home_.c_str(), 0755);
    // Copied into a string at once, because the pointer from getenv may no longer hold the old
    // value after the setenv below.
    if (const char* h = std::getenv("HOME")) oldHome_ = h;
    ::setenv("HOME", home_.c_str(), 1);
    std::string why;
    cupsd_ = Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(testing::addRecordingQueue(*cupsd_, kQueue, &why)) << why;
  }
  void TearDown() override {
    // The server goes first, while HOME and its folder still exist.
    cupsd_.reset();
    if (oldHome_)
      ::setenv("HOME", oldHome_->c_str(), 1);
    else
      ::unsetenv("HOME");
    // home_ is empty when the folder was never made, as after a skip, and then there is nothing to
    // remove.
    if (!home_.empty()) fs::remove_all(home_);
  }

  // A function that returns a value cannot use ASSERT, so a failure is only recorded here. Callers
  // must check the pointer before they use it.
  std::unique_ptr<QueueSettings> Open() {
    std::string why;
    auto s = QueueSettings::open(kQueue, &why);
    EXPECT_TRUE(s) << why;
    return s;
  }

  fs::path home_;
  // Empty means HOME was not set at all, which TearDown restores differently from a HOME set to an
  // empty text.
  std::optional<std::string> oldHome_;
  std::unique_ptr<Cupsd> cupsd_;
};

// What the user does in the four panes.
void changeEveryPane(QueueSettings& q) {
  KeyStrings strings;
  // The steps below address panes by index, so they depend on the order in which makePanes returns
  // them.
  auto panes = makePanes(q, strings, 0);
  for (auto& p : panes) p->willShow();
  panes[0]->valueChanged("popupInk", "WhiteColor");
  panes[0]->valueChanged("matrixEcoMode", "True");
  // Hiding a pane stores its values in q. This has to come before the restoreValues calls, or the
  // other panes would still see the earlier ink.
  panes[0]->shouldHide();
  for (auto& p : panes) p->restoreValues();  // the other panes read the stored ink set
  panes[1]->valueChanged("checkDivide", "True");
  panes[1]->valueChanged("sliderHighlight", "12");
  panes[1]->valueChanged("checkPause", "True");
  panes[1]->valueChanged("sliderPause", "7");
  // Colours are decimal with red in the low byte, so 255 is pure red and comes back as "FF0000" in
  // the summary.
  panes[2]->valueChanged("colorTransparent", "255");
  panes[2]->valueChanged("checkTransparent", "True");
  panes[2]->valueChanged("sliderTolerance", "20");
  panes[3]->valueChanged("sliderCyan", "-3");
  panes[3]->valueChanged("checkUniDirection", "True");
  for (auto& p : panes) p->shouldHide();
}

TEST_F(QueueSettingsThroughCupsd, SavedSettingsComeBackAndReachTheFilter) {
  // Filled on the first thread, then compared with what a second opening reads and with what the
  // filter receives. Each thread is joined before the next step, so no lock is needed.
  std::vector<std::pair<std::string, std::string>> saved;
  onFreshThread([&] {
    auto q = Open();
    ASSERT_TRUE(q);
    changeEveryPane(*q);
    std::string why;
    // False asks for the user's own file, here .cups/lpoptions under the temporary HOME; true asks
    // for the system file. A failed ASSERT leaves only the lambda, not the test.
    ASSERT_TRUE(q->save(false, &why)) << why;
    saved = q->chosenOptions();
  });
  ASSERT_TRUE(fs::exists(home_ / ".cups/lpoptions"));

  // Slider values appear twice, as with 12 under SvHighlight and under the prefixed K5K_Highlight.
  // The print time and whiteness texts are set by no call in changeEveryPane; the panes supply
  // them.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"SvEcoMode", "True"},          {"SvDivide", "True"},
      {"SvHighlight", "12"},          {"SvPause", "True"},
      {"SvPauseSpan", "7"},           {"SvTransparent", "255"},
      {"SvTolerance", "20"},          {"SvCyanBalance", "-3"},
      {"SvUniDirection", "True"},     {kPs + "K5K_Highlight", "12"},
      {kPs + "K5K_PauseW", "7"},      {kPs + "K5K_Transparent", "255"},
      {kPs + "K5K_Tolerance", "20"},  {kPs + "K5K_CyanBalance", "-3"},
      {kPs + "K5K_PrintTime", "x 3"}, {kPs + "K5K_Whiteness", "750 %"},
  };
  std::map<std::string, std::string> savedMap(saved.begin(), saved.end());
  // Looking up a missing key yields an empty text, so it shows as a mismatch under its name.
  for (const auto& [k, v] : expected) EXPECT_EQ(savedMap[k], v) << k;
  // Choices left at the queue's default (white and colour is the queue's) are not written.
  EXPECT_EQ(savedMap.count("SvMachineMode"), 0u);
  // SvInk is not in the expected list, so the lookups above cannot have added it to the map.
  EXPECT_EQ(savedMap.count("SvInk"), 0u);
  EXPECT_EQ(savedMap.count("SvCyanBalance"), 1u);

  onFreshThread([&] {
    auto q = Open();
    ASSERT_TRUE(q);
    KeyStrings strings;
    auto panes = makePanes(*q, strings, 0);
    for (auto& p : panes) p->willShow();
    // Not in the saved file, so this value comes from the queue's default.
    EXPECT_EQ(panes[0]->value("SvInk"), "WhiteColor");
    EXPECT_EQ(panes[0]->value("SvResolution"), "1200dpi");
    EXPECT_EQ(panes[1]->value("SvHighlight"), "12");
    EXPECT_EQ(panes[1]->value("SvPrintTime"), "x 3");
    EXPECT_TRUE(panes[1]->control("sliderPause").enabled);
    // The cast is unchecked and relies on index 2 being the AdvancedSetting pane.
    auto& adv = static_cast<AdvancedSetting&>(*panes[2]);
    EXPECT_TRUE(adv.transparentChecked());
    EXPECT_EQ(adv.summaryInfo().value("Transparent color"), "FF0000");
    EXPECT_EQ(panes[3]->value("SvCyanBalance"), "-3");
    // Compares order as well as keys and values.
    EXPECT_EQ(q->chosenOptions(), saved);
  });

  const fs::path pdf = home_ / "square.pdf";
  // The temporary stream is closed at the end of the statement, so the file is complete before lp
  // reads it.
  std::ofstream(pdf, std::ios::binary) << smallPdf();
  ::chmod(pdf.c_str(), 0644);
  // No -o option is given: lp, a separate process, has to find the values in the lpoptions file
  // under HOME.
  auto [rc, out] = runShell("lp -h " + cupsd_->server() + " -d " + kQueue + " '" + pdf.string() + "'");
  ASSERT_EQ(rc, 0) << out;
  // lp returns once the job is queued, while the filter runs later, hence the wait.
  auto recs = cupsd_->waitRecordings(1, 60s);
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  const auto& got = recs[0].options;
  for (const auto& [k, v] : saved) {
    auto it = got.find(k);
    ASSERT_NE(it, got.end()) << k << " missing in " << recs[0].optionsText;
    // The print system sends switches as booleans and hands them on in lower case; the filter
    // reads them without regard to case.
    if (v == "True")
      EXPECT_EQ(it->second, "true") << k;
    else
      EXPECT_EQ(it->second, v) << k;
  }
  // "Custom." is the print system's mark for a value outside the listed choices; numbers such as
  // 12 have to arrive bare.
  EXPECT_EQ(recs[0].optionsText.find("Custom."), std::string::npos) << recs[0].optionsText;
}

TEST_F(QueueSettingsThroughCupsd, PrintFileSendsThePaneValuesAndTheTotalSidesKey) {
  const fs::path pdf = home_ / "square.pdf", text = home_ / "notes.txt";
  std::ofstream(pdf, std::ios::binary) << smallPdf();
  std::ofstream(text) << "not a document for the printer\n";
  ::chmod(pdf.c_str(), 0644);
  std::string why;
  // Uses the description file that addRecordingQueue left in the server's folder during SetUp.
  ASSERT_TRUE(cupsd_->addQueue("VRN7_FileOutput", (cupsd_->dir() / "vrn7-recording.ppd").string(), "", &why)) << why;
  std::vector<std::pair<std::string, std::string>> chosen;
  onFreshThread([&] {
    auto q = Open();
    ASSERT_TRUE(q);
    // Nothing is saved in this test, so the choices exist only in q and printFile itself must send
    // them with the job.
    changeEveryPane(*q);
    chosen = q->chosenOptions();
    KeyStrings strings;
    std::string err;
    EXPECT_EQ(printFile(*q, text.string(), strings, &err), 0);
    EXPECT_NE(err.find("not a PDF or PNG"), std::string::npos) << err;
    q->willChangePPDOptionKeyValue("PageSize", "Letter");
    EXPECT_EQ(printFile(*q, pdf.string(), strings, &err), 0);
    // KeyStrings returns the key in brackets, so this checks which message was chosen, not its
    // wording.
    EXPECT_EQ(err, "[ErrorPageSize]");
    q->willChangePPDOptionKeyValue("PageSize", "7x8");
    // Taken again because the page size has changed since the first copy.
    chosen = q->chosenOptions();
    EXPECT_GT(printFile(*q, pdf.string(), strings, &err), 0) << err;

    std::string why2;
    auto fileQueue = QueueSettings::open("VRN7_FileOutput", &why2);
    ASSERT_TRUE(fileQueue) << why2;
    EXPECT_EQ(printFile(*fileQueue, pdf.string(), strings, &err), 0);  // no viewer runs here
    EXPECT_EQ(err, "[ErrorFileViewer]");
  });
  auto recs = cupsd_->waitRecordings(1, 60s);
  // Of the four printFile calls only the one with 7x8 returned a job number, and it accounts for
  // this recording.
  ASSERT_EQ(recs.size(), 1u) << cupsd_->errorLog();
  const auto& got = recs[0].options;
  EXPECT_EQ(got.count("com.apple.print.PrintSettings.PMTotalSidesImaged..n."), 1u) << recs[0].optionsText;
  // Keeps the loop below from passing on an empty or nearly empty list.
  EXPECT_GE(chosen.size(), 20u);
  for (const auto& [k, v] : chosen) {
    auto it = got.find(k);
    ASSERT_NE(it, got.end()) << k << " missing in " << recs[0].optionsText;
    if (v == "True")
      EXPECT_EQ(it->second, "true") << k;
    else
      EXPECT_EQ(it->second, v) << k;
  }
  EXPECT_EQ(got.at("PageSize"), "7x8");
}

TEST_F(QueueSettingsThroughCupsd, ResavingReplacesTheQueueLineAndKeepsOthers) {
  std::string why;
  ASSERT_TRUE(cupsd_->addQueue("Other", cupsd_->writePpd("Other", cupsd_->recordingFilter()), "", &why)) << why;
  fs::create_directories(home_ / ".cups");
  // Starts with one line per queue. copies=2 is an option this test never touches, so it shows
  // whether a save keeps what it did not change.
  std::ofstream(home_ / ".cups/lpoptions")
      << "Dest Other sides=two-sided-long-edge\nDefault VRN7 copies=2 SvInk=BlackOnly\n";
  onFreshThread([&] {
    auto q = Open();
    ASSERT_TRUE(q);
    KeyStrings strings;
    // Built directly, because this test needs a setup flag where makePanes is given 0 elsewhere.
    // It picks 600dpi while the stored ink is BlackOnly.
    MainSetting main(*q, strings, kSetupMode600ForSingleInk);
    main.willShow();
    EXPECT_EQ(main.value("SvInk"), "BlackOnly");
    main.valueChanged("matrixResolution", "600dpi");
    main.shouldHide();
    ASSERT_TRUE(q->save(false, &why)) << why;
  });
  std::ifstream in(home_ / ".cups/lpoptions");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  EXPECT_NE(text.find("Dest Other sides=two-sided-long-edge\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Default VRN7 "), std::string::npos) << text;
  EXPECT_NE(text.find("copies=2"), std::string::npos) << text;
  EXPECT_NE(text.find("SvInk=BlackOnly"), std::string::npos) << text;
  EXPECT_NE(text.find("SvResolution=600dpi"), std::string::npos) << text;
  // Two line ends mean that the VRN7 line was replaced and not added a second time.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST_F(QueueSettingsThroughCupsd, SystemSaveNeedsRootAndWritesTheServerFile) {
  // The outcome depends on the effective user: others check the refusal and stop here, root goes
  // on to a real write.
  if (::geteuid() != 0) {
    onFreshThread([&] {
      auto q = Open();
      ASSERT_TRUE(q);
      std::string why;
      EXPECT_FALSE(q->save(true, &why));
      EXPECT_NE(why.find("root"), std::string::npos);
    });
    return;
  }
  // Root's system file, under a server folder of the test's own.
  const fs::path serverRoot = home_ / "etc-cups";
  fs::create_directories(serverRoot);
  ::setenv("CUPS_SERVERROOT", serverRoot.c_str(), 1);
  // The fresh thread matters again: it has no server folder remembered from before CUPS_SERVERROOT
  // was set.
  onFreshThread([&] {
    auto q = Open();
    ASSERT_TRUE(q);
    // Differs from the queue's default WhiteColor; a default choice would not be written and the
    // search below would fail.
    q->willChangePPDOptionKeyValue("SvInk", "WhiteOnly");
    q->setPrintSetting(kPs + "K5K_Highlight", "4");
    std::string why;
    EXPECT_TRUE(q->save(true, &why)) << why;
  });
  ::unsetenv("CUPS_SERVERROOT");
  std::ifstream in(serverRoot / "lpoptions");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("SvInk=WhiteOnly"), std::string::npos) << ss.str();
  EXPECT_NE(ss.str().find(kPs + "K5K_Highlight=4"), std::string::npos) << ss.str();
  // A system save must leave the user's file alone.
  EXPECT_FALSE(fs::exists(home_ / ".cups/lpoptions"));
}

TEST_F(QueueSettingsThroughCupsd, MissingQueueIsAClearError) {
  onFreshThread([&] {
    std::string why;
    EXPECT_FALSE(QueueSettings::open("NoSuchQueue", &why));
    EXPECT_NE(why.find("NoSuchQueue"), std::string::npos) << why;
  });
}

}  // namespace
}  // namespace vrn7::pde
