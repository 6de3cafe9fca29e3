// VRN7FirmUp in its real window, offscreen, against a simulated printer behind a private print
// server: a file with two older components updates exactly those two, a damaged file sends
// nothing. Screenshots of every page go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../../../../printapi/tests/printer_sim_fixture.h"
#include "cupsd.h"
#include "fake_services.h"
#include "firmup_app.h"
#include "layout_registry.h"
#include "main_pages.h"
#include "qt_services.h"
#include "qwf_writer.h"
#include "simulator.h"
#include "temp_root.h"
#include "testing/window_steps.h"

using namespace vrn7;
using namespace vrn7::wizardqt::testing;

namespace {

// In component order, with the maintenance firmware at index 1 and the LCD at index 5. The hex
// digits read as the version is shown: 0x01100000 is 1.10.0000.
constexpr firmware::Versions kFile{0x02510000, 0x01100000, 0x02000010, 0x02000012, 0x03000020, 0x04000030};

// The file's versions but for the maintenance boards and the LCD, which are older.
nlohmann::json simState() {
  auto entry = [](int id, uint32_t v) { return nlohmann::json{{"id", id}, {"version", v}}; };
  nlohmann::json s;
  s["identity"] = {{"digits_18_code", "QVRN746H0000000042"},
                   {"serial_number", "VRN7S0000001"},
                   {"mac_address", {0x02, 0x00, 0x00, 0x12, 0x34, 0x56}}};
  // Nine boards stand for six components: 0x0200 and 0x0201 share the maintenance version, 0x0600
  // and 0x0601 share kFile[4]. The entry 0x0400 matches no version of the file and must not turn
  // up as a part to update.
  s["firmware_versions"] =
      nlohmann::json::array({entry(0x0100, kFile[0]), entry(0x0200, 0x01000001), entry(0x0201, 0x01000001),
                             entry(0x0300, kFile[2]), entry(0x0400, 0x02000011), entry(0x0500, kFile[3]),
                             entry(0x0600, kFile[4]), entry(0x0601, kFile[4]), entry(0x0700, 0x04000020)});
  return s;
}

}  // namespace

// Runs one window through all its slots, which Qt Test calls in the order they are declared. That
// order matters: the damaged file must leave the window on the file page, where the update test
// begins, and the update test closes the window at its end. The last slot starts a process of its
// own and does not need the window.
class FirmUpWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempRoot> root_;
  std::unique_ptr<testsupport::Cupsd> cupsd_;
  std::unique_ptr<vrn7sim::Simulator> sim_;
  ui::testing::FakeApplication app_;
  std::unique_ptr<wizardqt::WizardHost> host_;

  wizardqt::WizardWindow& window() { return host_->window(); }
  QStackedWidget* tab() { return window().findChild<QStackedWidget*>("_tab"); }
  template <class W>
  W* outlet(const char* name) {
    return window().findChild<W*>(name);
  }
  // Lets the events of the click run before returning, so the checks that follow see the new page
  // or the alert.
  void next() {
    QTest::mouseClick(window().btnNext(), Qt::LeftButton);
    settle();
  }
  size_t jobRequests() const {
    size_t n = 0;
    for (const auto& r : sim_->requests()) n += r.commands.size();
    return n;
  }

 private slots:
  void initTestCase() {
    // A skip here skips the whole class, as each of the other parts needs the print server.
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    root_ = std::make_unique<test::TempRoot>();
    std::string why;
    cupsd_ = testsupport::Cupsd::start({}, &why);
    QVERIFY2(cupsd_, why.c_str());
    vrn7sim::Config config;
    config.snmp = false;
    config.state = simState();
    sim_ = vrn7sim::startOnLoopback(config, &why);
    QVERIFY2(sim_, why.c_str());
    const std::string ppd = printapi::test::modelPpd(*cupsd_, "VRN7");
    // The queue prints over a socket to the simulator's own loopback address, so the wizard's
    // calls take the path of a network printer. Its name is the entry expected later in the
    // pop-up.
    QVERIFY2(cupsd_->addQueue("vrn7_net", ppd, "socket://" + sim_->address() + ":9100", &why), why.c_str());

    auto bundle = ui::Bundle::ofRunningProgram();
    QVERIFY(bundle);
    // Just the application service is replaced: Finish then counts a termination in app_ instead
    // of ending the test process.
    host_ = std::make_unique<wizardqt::WizardHost>(firmup::firmUpConfig(), std::move(*bundle),
                                                   uiqt::ServiceOverrides{.app = &app_});
    host_->launch();
    // Mouse clicks and screenshots need a window that is really shown, even on the offscreen
    // platform.
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    settle();
  }
  void cleanupTestCase() {
    // Taken down in reverse order of use: the window first, as it may still talk to the queue,
    // then the printer behind that queue, then the server.
    host_.reset();
    sim_.reset();
    cupsd_.reset();
  }

  void pageStyle() { QCOMPARE(wizardqt::testing::layoutStyleProblems(), QStringList{}); }

  void layoutHasEveryOutletAndAction() {
    QCOMPARE(uiqt::missingOutlets("MainPages", {"_tab",    "label1A",       "text1File",     "button1Browse", "label2A",
                                                "label2B", "label2C",       "label2D",       "label3A",       "label3B",
                                                "label3C", "popup3Printer", "button3Search", "label4A",       "label4B",
                                                "label4C", "label4List",    "label4Vers",    "label5A",       "label5B",
                                                "label5C", "label5D",       "check5Confirm", "label6A"}),
             QStringList{});
    QCOMPARE(uiqt::missingActions("MainPages", {"push1Browse", "push3Search", "push5Confirm"}), QStringList{});
    // One tab for each value of the Page enum; the page numbers are used directly as tab indexes.
    QCOMPARE(tab()->count(), 6);
    QCOMPARE(window().windowTitle(), QStringLiteral("VRN7FirmUp"));
  }

  void damagedFileSendsNothing() {
    std::vector<uint8_t> bytes = firmware::qwf::buildQwf(firmware::qwf::sampleContents(kFile, 300));
    // One flipped bit leaves the size unchanged, so the file has to be refused for its content.
    bytes[1200] ^= 0x01;
    const auto path = root_->root() / "damaged.qwf";
    firmware::qwf::writeFile(path, bytes);
    // Clears what earlier steps sent, so that an empty list at the end proves this file caused no
    // traffic.
    sim_->clearRequests();
    outlet<QLineEdit>("text1File")->setText(QString::fromStdString(path.string()));
    QVERIFY(shot(&window(), "page0-file"));
    next();
    QCOMPARE(tab()->currentIndex(), 0);
    QMessageBox* alert = openAlert(&window());
    QVERIFY(alert);
    QVERIFY(alert->text().startsWith("This is not a firmware file for this printer, or the file is damaged."));
    QCOMPARE(alert->informativeText(), QStringLiteral("Error code : -211"));
    QVERIFY(shot(alert, "page0-not-a-firmware-file"));
    // The alert has to be gone before the next slot uses the same window.
    alert->button(QMessageBox::Ok)->click();
    settle();
    QVERIFY(sim_->requests().empty());
  }

  void twoOlderComponentsAreUpdated() {
    const auto contents = firmware::qwf::sampleContents(kFile, 300);
    const auto path = root_->root() / "VRN746_251.qwf";
    firmware::qwf::writeFile(path, firmware::qwf::buildQwf(contents));
    outlet<QLineEdit>("text1File")->setText(QString::fromStdString(path.string()));
    next();
    QCOMPARE(tab()->currentIndex(), 1);
    QCOMPARE(outlet<QLabel>("label2A")->text(), QStringLiteral("The file holds main firmware version 2.51.0000."));
    QVERIFY(shot(&window(), "page1-file-version"));

    next();
    QCOMPARE(tab()->currentIndex(), 2);
    auto* popup = outlet<QComboBox>("popup3Printer");
    QCOMPARE(popup->count(), 1);
    QCOMPARE(popup->itemText(0), QStringLiteral("vrn7_net"));
    // Close, Back, Next and Finish in this order: a capital is a button that can be pressed, a
    // small letter one that is disabled, a dash one that is not offered.
    QCOMPARE(buttons(window()), QStringLiteral("C B N -"));
    QVERIFY(shot(&window(), "page2-printer"));

    next();
    QCOMPARE(tab()->currentIndex(), 3);
    // Only the first block is compared, the heading and the two older components. The matching
    // version lines start at row 1, because row 0 is blank beside the heading.
    QCOMPARE(outlet<QLabel>("label4List")->text().split('\n').mid(0, 3),
             (QStringList{"Components to update:", "    Maintenance firmware", "    LCD firmware"}));
    QCOMPARE(outlet<QLabel>("label4Vers")->text().split('\n').mid(1, 2),
             (QStringList{"1.00.0001 -> 1.10.0000", "4.00.0020 -> 4.00.0030"}));
    QVERIFY(shot(&window(), "page3-update-list"));

    sim_->clearRequests();
    next();
    QCOMPARE(tab()->currentIndex(), 4);
    QVERIFY(!openAlert(&window()));
    // The simulator records the parts it received. Both carry the file's main version, 0x02510000,
    // and not their own: the maintenance part is not labelled 0x01100000. The kinds 2 and 7 stand
    // for the maintenance firmware and the LCD.
    const nlohmann::json parts = sim_->state()["firmware_update"]["parts"];
    QCOMPARE(parts.size(), size_t{2});
    const uint32_t kinds[] = {2, 7};
    for (size_t i = 0; i < 2; ++i) {
      QCOMPARE(parts[i]["type"].get<uint32_t>(), kinds[i]);
      QCOMPARE(parts[i]["version"].get<uint32_t>(), kFile[0]);
      QCOMPARE(parts[i]["result"].get<std::string>(), std::string("installed"));
    }
    // The update is out but not confirmed, so the mask is 0 and every button is disabled.
    QCOMPARE(buttons(window()), QStringLiteral("c b n -"));
    QVERIFY(shot(&window(), "page4-confirm"));

    auto* box = outlet<QCheckBox>("check5Confirm");
    // Aimed near the left edge, where the box is drawn. The default point is the middle of the
    // widget, which can lie beyond the text and miss the clickable part.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    settle();
    QVERIFY(box->isChecked());
    QCOMPARE(buttons(window()), QStringLiteral("C b N -"));
    next();
    QCOMPARE(tab()->currentIndex(), 5);
    QCOMPARE(outlet<QLabel>("label6A")->text(), QStringLiteral("The firmware update has finished successfully."));
    // Proves that leaving the confirmation read the printer again: the maintenance version in the
    // state was 0x01000001 before the update and is 0x01100000 now.
    QCOMPARE(firmup::FirmState::shared().printer, kFile);
    QCOMPARE(buttons(window()), QStringLiteral("c b - F"));
    QVERIFY(shot(&window(), "page5-finish"));
    QTest::mouseClick(window().btnFinish(), Qt::LeftButton);
    QCOMPARE(app_.terminated, 1);
    // Where Finish is the way out, so is the close box.
    QVERIFY(window().close());
  }

  // The real program in demo mode, walked from the file named on its command line to the finish
  // page: it must end with 0 from Finish there, after a successful update and on "already up to
  // date" (demo printers report 0.01.0000 for every component).
  void programEndsFromItsFinishPage() {
    // Each case gives the file's versions and the screenshots they should lead to. A name holds
    // the running number of the shot, the layout and the page index, so "04-MainPages-5" is the
    // fourth shot, taken on the finish page.
    struct Case {
      const char* name;
      firmware::Versions versions;
      QStringList pages;  // after the file page
    } cases[] = {
        {"newer", kFile, {"02-MainPages-1", "03-MainPages-2", "04-MainPages-3", "05-MainPages-4", "06-MainPages-5"}},
        // From the printer page straight to the finish page.
        {"same",
         {0x00010000, 0x00010000, 0x00010000, 0x00010000, 0x00010000, 0x00010000},
         {"02-MainPages-1", "03-MainPages-2", "04-MainPages-5"}},
    };
    for (const Case& c : cases) {
      QTemporaryDir dir;
      QVERIFY(dir.isValid());
      const std::string file = dir.filePath(QStringLiteral("%1.qwf").arg(c.name)).toStdString();
      firmware::qwf::writeFile(file, firmware::qwf::buildQwf(firmware::qwf::sampleContents(c.versions, 300)));
      QProcess p;
      p.start(QStringLiteral(VRN7_FIRMUP_PROGRAM),
              {"--demo", "--screenshots", dir.filePath("shots"), QString::fromStdString(file)});
      // The limit turns a program that hangs, for example on an open alert, into a failure.
      QVERIFY(p.waitForFinished(60000));
      const QString err = QString::fromUtf8(p.readAllStandardError());
      // Checked first, since the exit code means nothing after a crash.
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      QVERIFY2(p.exitCode() == 0, qPrintable(QStringLiteral("%1: exit %2: %3").arg(c.name).arg(p.exitCode()).arg(err)));
      QStringList names;
      // The program prints the path of each saved screenshot on a line of its own; folder and
      // ".png" are dropped for the comparison.
      for (const QString& path : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << QFileInfo(path).completeBaseName();
      // This also proves that names is not empty, which the use of back() below relies on.
      QCOMPARE(names, QStringList{"01-MainPages-0"} + c.pages);
      const QString last = dir.filePath("shots/" + names.back() + ".png");
      const QString keep = qEnvironmentVariable("VRN7_SCREENSHOTS");
      // Copied out because the temporary folder is deleted at the end of each round.
      if (!keep.isEmpty()) QFile::copy(last, keep + "/program-" + c.name + "-finish.png");
      // A missing or unreadable picture loads as a null image of width 0, so this fails for it
      // too.
      QVERIFY(QImage(last).width() > 300);
    }
  }
};

int main(int argc, char** argv) {
  // Must exist before any widget is made, and as it is declared first it also outlives the test
  // object and its window.
  QApplication app(argc, argv);
  FirmUpWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "firmup_window_test.moc"
