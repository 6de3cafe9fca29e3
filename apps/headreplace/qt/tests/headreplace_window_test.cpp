// VRN7HeadReplace offscreen: its layouts, the video guide in the real web view with local pages,
// the whole chain for both heads end to end against a private print server whose queue is a
// simulated printer, and the program's screenshot walk. Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <filesystem>
#include <set>

#include "../../../wizard/qt/testing/printer_rig.h"
#include "../../../wizard/qt/testing/window_steps.h"
#include "fake_services.h"
#include "headreplace_app.h"
#include "layout_registry.h"
#include "printer_ops.h"
#include "qt_services.h"
#include "temp_root.h"
#include "video_web_view.h"

using namespace vrn7;
using wizardqt::testing::buttons;
using wizardqt::testing::openAlert;
using wizardqt::testing::settle;

namespace {

// Request codes of the printer's control protocol, as the chain sends them.
constexpr uint16_t kReadBlock = 0x1c, kCarriageSpeed = 0x35, kSerial = 0x88, kVRate = 0x48, kFiring = 0x2e,
                   kFeed = 0x6d, kBelt = 0x72, kPosition = 0x3f;

const QString kVideo = QStringLiteral("video.html?v=guide");

}  // namespace

class HeadReplaceWindowTest : public QObject {
  Q_OBJECT

  wizardqt::testing::PrinterRig rig;
  std::unique_ptr<wizardqt::WizardHost> host;
  ui::testing::FakeApplication fakeApp;
  QString run;  // screenshot name prefix
  int shots = 0;

  wizardqt::WizardWindow& w() { return host->window(); }
  wizard::NSWizardPages* pages() { return host->delegate().sheet()->pages(); }
  QString shown() { return pages() ? QString::fromStdString(pages()->layoutName()) : QString(); }
  int page() { return pages() ? pages()->page() : -1; }
  template <class T = QWidget>
  T* child(const char* name) {
    for (T* c : w().findChildren<T*>(name))
      if (c->isVisible() || c->window() == &w()) return c;
    return nullptr;
  }
  void click(QWidget* b) {
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    settle();
  }
  bool shot(const QString& name) {
    return qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS") || !uiqt::saveScreenshot(&w(), run + "-" + name).isEmpty();
  }
  QWebEngineView* web() {
    auto* v = w().findChild<headreplaceqt::VideoWebView*>("view3Web");
    return v ? v->engineView() : nullptr;
  }
  // The web view's address once its load has finished.
  bool webShows(const QString& url) {
    QWebEngineView* v = web();
    return v && v->url().toString().endsWith(url) && !v->page()->isLoading();
  }

  void launch(bool demo) {
    wizard::SheetState& state = wizard::SheetState::shared();
    state = wizard::SheetState{};
    state.demoMode = demo;
    fakeApp.terminated = 0;
    auto bundle = ui::Bundle::ofRunningProgram();
    QVERIFY(bundle);
    host = std::make_unique<wizardqt::WizardHost>(headreplaceqt::headReplaceConfig(), std::move(*bundle),
                                                  uiqt::ServiceOverrides{.app = &fakeApp});
    host->launch();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    settle();
  }

  // What the user does on a page before pressing Next (or Finish), with a screenshot.
  void onPage(int& vrateSeen, int& fireSeen) {
    const QString set = shown();
    const int p = page();
    if (set == "ReplacePages" && p == 1) click(child("radio2Both"));
    if (set == "ReplacePages" && p == 2) QTRY_VERIFY_WITH_TIMEOUT(webShows(kVideo + "&autoplay=1"), 30000);
    if (set == "ReplacePages" && p == 4)
      QCOMPARE(child<QComboBox>("popup5Printer")->currentText(), QStringLiteral("Press"));
    if (set == "VRatePages") {
      // The V-ratings read before the replacement: 7 colour, 3 white.
      QCOMPARE(child<QComboBox>("popup2VRate")->currentText(),
               vrateSeen == 0 ? QStringLiteral("7") : QStringLiteral("3"));
      auto* field = child<QLineEdit>("text2Number");
      field->clear();
      QTest::keyClicks(field, vrateSeen == 0 ? "vna1234" : "VNW0042");
      settle();
      ++vrateSeen;
    }
    if (set == "FirePages" && p == 3) child<QComboBox>("popup4Number")->setCurrentIndex(fireSeen == 0 ? 2 : 7);
    if (set == "FirePages" && p == 5) {
      click(child("radio6Yes"));
      ++fireSeen;
    }
    if (set == "FeedPages" && p == 5) click(child("radio6Yes"));
    if (set == "PosPages" && p == 5) click(child("radio5Yes"));
    if (set == "PosPages" && p == 3) child<QComboBox>("popup3X")->setCurrentIndex(4);  // +2
    settle();
    QVERIFY(shot(QStringLiteral("%1-%2-%3").arg(++shots, 2, 10, QLatin1Char('0')).arg(set).arg(p)));
  }

 private slots:
  void initTestCase() {
    if (!testsupport::Cupsd::installed()) return;
    std::string why;
    // V-ratings 7 (colour) and 3 (white) before the replacement.
    QVERIFY2(rig.start(wizardqt::testing::headBlocksState(7, 3, 0), &why), why.c_str());
  }
  void cleanup() {
    host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wizard::SheetState::shared() = {};
  }
  void cleanupTestCase() {
    rig.sim.reset();
    rig.cupsd.reset();
  }

  void pageStyle() { QCOMPARE(wizardqt::testing::layoutStyleProblems(), QStringList{}); }

  void layoutsHaveEveryOutletAndAction() {
    QCOMPARE(uiqt::missingOutlets("ReplacePages",
                                  {"_tab",        "label1Step",    "label1Title",  "label1Message", "label2Step",
                                   "label2Title", "label2Message", "matrix2Head",  "radio2Color",   "radio2White",
                                   "radio2Both",  "label3Step",    "label3Title",  "label3Message", "label3Url",
                                   "view3Web",    "label4Step",    "label4Title",  "label4Message", "label5Step",
                                   "label5Title", "label5Message", "label5Select", "popup5Printer", "button5Search"}),
             QStringList{});
    QCOMPARE(uiqt::missingActions("ReplacePages", {"push5Search", "selectPrinter"}), QStringList{});
    QCOMPARE(uiqt::missingOutlets("CRSpdPages", {"_tab", "label1Step", "label1Title", "label1Message", "label2Step",
                                                 "label2Title", "label2Message"}),
             QStringList{});
    std::unique_ptr<QWidget> replace(uiqt::makeLayoutWidget("ReplacePages"));
    QCOMPARE(replace->findChild<QStackedWidget*>("_tab")->count(), 5);
    QVERIFY(replace->findChild<headreplaceqt::VideoWebView*>("view3Web"));
    std::unique_ptr<QWidget> crspd(uiqt::makeLayoutWidget("CRSpdPages"));
    QCOMPARE(crspd->findChild<QStackedWidget*>("_tab")->count(), 2);
  }

  // Entering the video page loads the local page with its autoplay parameter, leaving it loads
  // about:blank, Back from the page after it plays it again.
  void videoSequence() {
    launch(true);
    run = "video";
    QCOMPARE(shown(), QStringLiteral("ReplacePages"));
    QCOMPARE(buttons(w()), QStringLiteral("C b N -"));
    click(w().btnNext());
    click(w().btnNext());
    QCOMPARE(page(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(webShows(kVideo + "&autoplay=1"), 30000);
    auto* link = child<QLabel>("label3Url");
    QVERIFY(link->isVisible() && web()->isVisible());
    QVERIFY(link->text().startsWith("file://") && link->text().endsWith(kVideo));
    QTest::qWait(300);  // painted
    QVERIFY(shot("page2"));
    click(w().btnNext());
    QTRY_VERIFY_WITH_TIMEOUT(webShows("about:blank"), 30000);
    click(w().btnBack());
    QCOMPARE(page(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(webShows(kVideo + "&autoplay=1"), 30000);

    // The link: the plain address in the view and, through a stand-in xdg-open, the browser.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString got = bin.filePath("opened");
    QFile script(bin.filePath("xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QString body = QStringLiteral("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n");
    script.write(body.arg(got).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    click(link);
    qputenv("PATH", path);
    QTRY_VERIFY_WITH_TIMEOUT(webShows(kVideo), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(got), 10000);
    QFile opened(got);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), QStringLiteral("1|") + link->text() + '|');

    click(w().btnBack());
    QCOMPARE(page(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(webShows("about:blank"), 30000);
  }

  void bothHeadsEndToEnd() {
    if (!rig.sim) QSKIP("cupsd is not installed");
    test::TempRoot root;
    launch(false);
    run = "both";
    shots = 0;
    rig.sim->clearRequests();
    int vrateSeen = 0, fireSeen = 0;
    QStringList sets;
    for (int guard = 0; guard < 60 && fakeApp.terminated == 0; ++guard) {
      if (sets.isEmpty() || sets.back() != shown()) {
        sets << shown();
        if (sets.size() > 1) QVERIFY2(!w().btnBack()->isEnabled(), qPrintable(shown() + " offers Back"));
      }
      onPage(vrateSeen, fireSeen);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(!openAlert(&w()), qPrintable(shown() + " showed an alert"));
      if (w().btnFinish()->isVisible() && w().btnFinish()->isEnabled())
        click(w().btnFinish());
      else
        click(w().btnNext());
    }
    QCOMPARE(fakeApp.terminated, 1);
    QCOMPARE(shots, 33);
    QCOMPARE(sets, (QStringList{"ReplacePages", "CRSpdPages", "VRatePages", "FirePages", "FeedPages", "PosPages"}));
    QCOMPARE(wizard::SheetState::shared().replace, 3);

    // The request log in order: the V-ratings read, the carriage speed, serial and V-rating of
    // both heads, the firing resets and adjustments of both, platen feed, print position (its
    // resets, the current position read, the adjustments).
    const std::set<uint16_t> chain = {kReadBlock, kCarriageSpeed, kSerial, kVRate, kFiring, kFeed, kBelt, kPosition};
    std::vector<uint16_t> order;
    for (const auto& r : rig.sim->requests())
      for (const auto& c : r.commands)
        if (chain.count(c.code)) order.push_back(c.code);
    const std::vector<uint16_t> want = {kReadBlock, kCarriageSpeed, kSerial,   kVRate,     kSerial,   kVRate,
                                        kFiring,    kFiring,        kFiring,   kFiring,    kFeed,     kFeed,
                                        kBelt,      kPosition,      kPosition, kReadBlock, kPosition, kPosition};
    QCOMPARE(order, want);
    const auto serials = rig.sent(kSerial), ratings = rig.sent(kVRate), firing = rig.sent(kFiring);
    QCOMPARE(std::string(serials[0].payload.begin() + 4, serials[0].payload.begin() + 11), std::string("VNA1234"));
    QCOMPARE(std::string(serials[1].payload.begin() + 4, serials[1].payload.begin() + 11), std::string("VNW0042"));
    QCOMPARE((std::vector<uint8_t>(ratings[0].payload.begin(), ratings[0].payload.begin() + 8)),
             (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 7}));
    QCOMPARE((std::vector<uint8_t>(ratings[1].payload.begin(), ratings[1].payload.begin() + 8)),
             (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 3}));
    // 1200 dpi: colour reset, colour +2 doubled, white reset, white -3 doubled.
    QCOMPARE(firing[0].payload, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(firing[1].payload, (std::vector<uint8_t>{1, 0, 0, 4, 0, 0, 0, 0}));
    QCOMPARE(firing[2].payload, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(firing[3].payload, (std::vector<uint8_t>{1, 1, 0, uint8_t(-6), 0, 0, 0, 0}));
    // Check patterns of both heads, the two feed jobs and the position job.
    QCOMPARE(rig.printed(5), std::size_t(5));
  }

  // The program's own walk to the last page and its Finish: one PNG per page, one path per line,
  // exit 0, no printer. Run as the user runs it, with the web engine's sandbox as it is (in CI
  // under root): as shipped (no video address, nothing of the engine starts) and from a copy
  // of the program whose settings name a local video page (under root the page goes on
  // without the video).
  void screenshotWalk() {
    const std::filesystem::path shipped = std::filesystem::path(VRN7_HEADREPLACE_PROGRAM).parent_path().parent_path();
    QTemporaryDir copy;
    QVERIFY(copy.isValid());
    const std::filesystem::path withVideo = std::filesystem::path(copy.path().toStdString()) / "VRN7HeadReplace";
    std::filesystem::copy(shipped, withVideo, std::filesystem::copy_options::recursive);
    const QString settings = QCoreApplication::applicationDirPath() + "/../Resources/Settings.strings";
    QFile::remove(QString::fromStdString((withVideo / "Resources/Settings.strings").string()));
    QVERIFY(QFile::copy(settings, QString::fromStdString((withVideo / "Resources/Settings.strings").string())));

    struct Case {
      const char* name;
      std::filesystem::path folder;
    } cases[] = {{"shipped", shipped}, {"video", withVideo}};
    for (const Case& c : cases) {
      QTemporaryDir dir;
      QVERIFY(dir.isValid());
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove("QTWEBENGINE_DISABLE_SANDBOX");
      env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
      p.setProcessEnvironment(env);
      p.start(QString::fromStdString((c.folder / "bin/VRN7HeadReplace").string()),
              {"--demo", "--screenshots", dir.path()});
      QVERIFY(p.waitForFinished(120000));
      const QString err = QString::fromUtf8(p.readAllStandardError());
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      QVERIFY2(p.exitCode() == 0, qPrintable(QStringLiteral("%1: exit %2: %3").arg(c.name).arg(p.exitCode()).arg(err)));
      const QStringList paths = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
      QCOMPARE(paths.size(), headreplaceqt::kScreenshotPages);
      QCOMPARE(QDir(dir.path()).entryList({"*.png"}, QDir::Files).size(), headreplaceqt::kScreenshotPages);
      QVERIFY(paths.front().endsWith("01-ReplacePages-0.png"));
      QVERIFY(paths[5].endsWith("06-CRSpdPages-0.png"));
      QVERIFY(paths[7].endsWith("08-VRatePages-1.png"));
      QVERIFY(paths.back().endsWith("27-PosPages-5.png"));
      for (const QString& path : paths) QVERIFY2(QImage(path).width() > 300, qPrintable(path));
      const QString keep = qEnvironmentVariable("VRN7_SCREENSHOTS");
      if (!keep.isEmpty())
        for (const QString& path : paths)
          QFile::copy(path, keep + "/walk-" + c.name + "-" + QFileInfo(path).fileName());
    }

    QProcess bad;
    bad.start(QStringLiteral(VRN7_HEADREPLACE_PROGRAM), {"--screenshots"});
    QVERIFY(bad.waitForFinished(30000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("--screenshots needs a folder"));
  }

  // The shared demo options as this program takes them: Qt's own and unknown arguments are left
  // in the rest (unknown ones end the program later, with 2).
  void commandLine() {
    struct Case {
      std::vector<std::string> args;
      bool ok, demo;
      QString folder;
      std::size_t rest;
    } cases[] = {
        {{"p"}, true, false, "", 1},
        {{"p", "--demo"}, true, true, "", 1},
        {{"p", "--screenshots", "/tmp/x"}, true, false, "/tmp/x", 1},
        {{"p", "--demo", "--screenshots", "d"}, true, true, "d", 1},
        {{"p", "--screenshots"}, false, false, "", 0},
        {{"p", "--screenshots", ""}, false, false, "", 0},
        {{"p", "--other", "--demo"}, true, true, "", 2},
    };
    for (const Case& c : cases) {
      std::vector<char*> argv;
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      std::vector<char*> rest;
      QString why;
      const auto o = wizardqt::takeDemoOptions(static_cast<int>(argv.size()), argv.data(), rest, why);
      QCOMPARE(o.has_value(), c.ok);
      if (!o) {
        QVERIFY(!why.isEmpty());
        continue;
      }
      QCOMPARE(o->demo, c.demo);
      QCOMPARE(o->screenshots, c.folder);
      QCOMPARE(rest.size(), c.rest);
    }
  }
};

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  HeadReplaceWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "headreplace_window_test.moc"
