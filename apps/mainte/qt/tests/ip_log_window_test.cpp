// VRN7Mainte offscreen: the network address and log download tasks, each run once from the menu
// against a private print server whose queue is a simulated printer on USB. The USB transport is
// the library's own, over a stand-in device whose bulk pipes are a connection to the simulator.
// Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../../../printapi/tests/printer_sim_fixture.h"
#include "../../../wizard/qt/testing/window_steps.h"
#include "cupsd.h"
#include "fake_services.h"
#include "ip_pages.h"
#include "layout_registry.h"
#include "log_pages.h"
#include "main_pages.h"
#include "mainte_app.h"
#include "mainte_host.h"
#include "printer_ops.h"
#include "simulator.h"
#include "temp_root.h"
#include "usb_socket_backend.h"

using namespace vrn7;
using wizardqt::testing::buttons;
using wizardqt::testing::child;
using wizardqt::testing::click;
using wizardqt::testing::openAlert;
using wizardqt::testing::settle;
using wizardqt::testing::shot;
using wizardqt::testing::shown;
using wizardqt::testing::tabOf;
namespace fs = std::filesystem;
namespace usb = ZdBidi::communications::usb;

namespace {

// Clears the field and then sends the text key by key, so that a filter working on each change
// sees it as it would from a user. On a missing field only this helper returns.
void type(QWidget& w, const char* field, const QString& text) {
  auto* e = child<QLineEdit>(w, field);
  QVERIFY(e);
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
  settle();
}

// The digits 9876 come back in the name of the downloaded log file, which the download test
// checks.
constexpr const char* kSerial = "VN7A9876XYZ01";

// The printer "Press" on a "usb://" queue; the library reaches it through the stand-in.
struct UsbRig {
  std::unique_ptr<testsupport::Cupsd> cupsd;
  std::unique_ptr<vrn7sim::Simulator> sim;
  std::vector<std::uint8_t> log;
  std::string why;

  // logFile: where the simulator's log dump is kept.
  bool start(const fs::path& logFile) {
    cupsd = testsupport::Cupsd::start({}, &why);
    if (!cupsd) return false;
    vrn7sim::Config config;
    config.snmp = false;
    // The size is 1535900 bytes, which makes 3000 chunks of 512 with only 412 bytes in the last,
    // so a short final chunk is covered. Without the i / 7 term the bytes would repeat every 256
    // and whole chunks would look alike; with it, a lost or swapped chunk changes the content.
    for (std::size_t i = 0; i < 3000 * 512 - 100; ++i)
      log.push_back(static_cast<std::uint8_t>((i * 131 + i / 7) & 0xFF));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // simulator starts.
    std::ofstream(logFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
    config.state = {{"log", {{"file", logFile.string()}, {"chunk_size", 512}}}};
    sim = vrn7sim::startOnLoopback(config, &why);
    if (!sim) return false;
    std::string deviceId;
    sim->withState([&](nlohmann::json& s) {
      s["firmware_versions"][0]["version"] = 0x02510000;  // the network pages need 2.50 or later
      s["identity"]["serial_number"] = kSerial;
      std::vector<std::uint8_t> block(96);
      const std::uint8_t held[12] = {192, 168, 0, 10, 255, 255, 255, 0, 192, 168, 0, 1};
      // Address, mask and gateway take four bytes each, at 84, 88 and 92, and end exactly at the
      // end of the 96-byte block. The network task later shows these values.
      std::copy(std::begin(held), std::end(held), block.begin() + 84);
      s["eeprom"]["blocks"].push_back({{"word0", 0x8011}, {"word1", 0x100}, {"word2", 96}, {"data", block}});
      deviceId = s["device_id"].get<std::string>();
      return 0;
    });
    // This setting is global to the process, so it has to be in place before the library opens the
    // queue, and the destructor removes it for the next test.
    usb::SetSystemEnvironment(ZdBidi::testing::SocketUsbEnvironment(sim->address(), sim->port("usb"), deviceId));
    const std::string ppd = printapi::test::modelPpd(*cupsd, "VRN7");
    if (!cupsd->addQueue("vrn7_usb", ppd, "usb://Quarnel/VRN-735", &why)) return false;
    // The menu shows the description given with -D, so the tests look for Press and not for the
    // queue name vrn7_usb.
    const std::string cmd = "lpadmin -h " + cupsd->server() + " -p vrn7_usb -D Press >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  ~UsbRig() { usb::SetSystemEnvironment(std::nullopt); }

  nlohmann::json status() const { return sim->state()["status"]; }
  // Counts the recorded requests that came in through one service. The tests use it to tell
  // traffic over USB from traffic through print jobs.
  std::size_t requests(const char* service) const {
    std::size_t n = 0;
    for (const auto& r : sim->requests()) n += r.service == service ? 1 : 0;
    return n;
  }
};

}  // namespace

// Each test builds its own print server, simulator and window. startTask is declared outside the
// private slots, so the test runner does not take it for a test.
class IpLogWindowTest : public QObject {
  Q_OBJECT

  // From the menu, the row of the task.
  void startTask(wizardqt::WizardWindow& w, const char* radio, const QString& layout) {
    QCOMPARE(child<QComboBox>(w, "popupPrinter")->currentText(), QStringLiteral("Press"));
    mainteqt::testing::openTask(w, radio);
    QCOMPARE(shown(w), layout);
  }

 private slots:
  void cleanup() {
    // Destroys widgets whose deletion was deferred, then clears the sheet state that all windows
    // of the process share, so that no printer choice or demo mode carries over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wizard::SheetState::shared() = {};
  }

  void layoutsHaveEveryOutletAndAction() {
    QCOMPARE(uiqt::missingOutlets(
                 "IpPages",
                 {"_tab",         "label1Step",     "label1Title",   "matrix1Select", "radio1Manual", "radio1Auto",
                  "label2Step",   "label2Title",    "label2Message", "label2Address", "label2Mask",   "label2Gateway",
                  "text2Address", "text2Mask",      "text2Gateway",  "label3Step",    "label3Title",  "label3Message",
                  "label3Note",   "label3Hostname", "text3Hostname", "label4Step",    "label4Title",  "label4Message"}),
             QStringList{});
    QCOMPARE(uiqt::missingActions("IpPages", {"textDidChange"}), QStringList{});
    QCOMPARE(uiqt::missingOutlets("LogPages",
                                  {"_tab", "label1Step", "label1Title", "label1Message", "text1File", "button1Browse",
                                   "label2Step", "label2Title", "label2Message", "progress2Log"}),
             QStringList{});
    QCOMPARE(uiqt::missingActions("LogPages", {"pushBrowse"}), QStringList{});
    std::unique_ptr<QWidget> ip(uiqt::makeLayoutWidget("IpPages"));
    // Compared with the constants of the page code, so a page added on one side only is noticed.
    QCOMPARE(ip->findChild<QStackedWidget*>("_tab")->count(), mainte::kIpPageCount);
    std::unique_ptr<QWidget> log(uiqt::makeLayoutWidget("LogPages"));
    QCOMPARE(log->findChild<QStackedWidget*>("_tab")->count(), mainte::kLogPageCount);
    auto* bar = log->findChild<QProgressBar*>("progress2Log");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), mainte::kLogProgressMax);
  }

  void networkAddressOverUsb() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    UsbRig rig;
    QVERIFY2(rig.start(root.root() / "printer.log"), rig.why.c_str());
    ui::testing::FakeApplication app;
    auto host = mainteqt::testing::makeMainteHost(app);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(shot(&w, "usb-menu"));
    startTask(w, "radioIp", QStringLiteral("IpPages"));
    QCOMPARE(tabOf(w), 0);
    QVERIFY(child<QRadioButton>(w, "radio1Manual")->isChecked());  // the printer's mode: fixed
    QCOMPARE(buttons(w), QStringLiteral("C B N f"));
    QVERIFY(shot(&w, "ip-page0"));

    // Fixed: the printer's addresses, an address refused, then short forms written.
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    QCOMPARE(child<QLineEdit>(w, "text2Address")->text(), QStringLiteral("192.168.0.10"));
    QCOMPARE(child<QLineEdit>(w, "text2Mask")->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(child<QLineEdit>(w, "text2Gateway")->text(), QStringLiteral("192.168.0.1"));
    QVERIFY(shot(&w, "ip-page1"));
    // 400 does not fit in one byte. Next is refused with an alert and the page stays, so nothing
    // is written yet.
    type(w, "text2Address", "10.20.30.400");
    click(w.btnNext());
    QMessageBox* alert = openAlert(&w);
    QVERIFY(alert);
    QVERIFY(alert->informativeText().contains("-211"));
    QVERIFY(shot(alert, "ip-page1-alert"));
    alert->accept();
    settle();
    QCOMPARE(tabOf(w), 1);
    type(w, "text2Address", "10.20.30.40");
    type(w, "text2Mask", "255.255.0.0");
    type(w, "text2Gateway", "10.20.1");
    click(w.btnNext());
    // A fixed address goes from page 1 straight to page 3; page 2, with the host name, belongs to
    // the automatic mode.
    QCOMPARE(tabOf(w), 3);
    QVERIFY(shot(&w, "ip-page3"));
    QVERIFY(rig.status()["ip_address"] == nlohmann::json::array({10, 20, 30, 40}));
    QVERIFY(rig.status()["subnet_mask"] == nlohmann::json::array({255, 255, 0, 0}));
    QVERIFY(rig.status()["default_gateway"] == nlohmann::json::array({10, 20, 0, 1}));
    QVERIFY(rig.status()["dhcp_enabled"] == nlohmann::json(false));

    // Back shows what the printer holds now.
    click(w.btnBack());
    QCOMPARE(tabOf(w), 1);
    // The full form shows that the field was read back from the printer and does not keep the text
    // as typed.
    QCOMPARE(child<QLineEdit>(w, "text2Gateway")->text(), QStringLiteral("10.20.0.1"));
    QVERIFY(shot(&w, "ip-page1-reread"));

    // Back to the mode, automatic, the host name filtered as it is typed.
    click(w.btnBack());
    QCOMPARE(tabOf(w), 0);
    click(child(w, "radio1Auto"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 2);
    // The mode is written by Next on page 0, before a host name is entered.
    QVERIFY(rig.status()["dhcp_enabled"] == nlohmann::json(true));
    QCOMPARE(child<QLineEdit>(w, "text3Hostname")->text(), QStringLiteral("VRN7-SIM"));
    // Typed, then pasted with the keyboard.
    type(w, "text3Hostname", "press 7_");
    // Typing has left press7, without the space and the underscore. The paste loses ü, the slash
    // and the exclamation mark and adds .shop, which gives press7.shop.
    QApplication::clipboard()->setText(QString::fromUtf8("ü/.shop!"));
    QTest::keySequence(child(w, "text3Hostname"), QKeySequence::Paste);
    settle();
    QCOMPARE(child<QLineEdit>(w, "text3Hostname")->text(), QStringLiteral("press7.shop"));
    QVERIFY(shot(&w, "ip-page2"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 3);
    QVERIFY(rig.status()["hostname"] == nlohmann::json("press7.shop"));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    QCOMPARE(rig.requests("job"), std::size_t(0));  // every request went the USB way
    QVERIFY(rig.requests("usb") > 0);
  }

  void logDownloadOverUsb() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    // The Documents folder from the user-dirs file.
    const fs::path config = root.root() / "config", docs = root.root() / "Papers";
    fs::create_directories(config);
    fs::create_directories(docs);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs.string() << "\"\n";
    // The demo test shows that this variable can name the folder too. It is removed here so that
    // the path can come only from the file.
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    UsbRig rig;
    QVERIFY2(rig.start(root.root() / "printer.log"), rig.why.c_str());
    ui::testing::FakeApplication app;
    auto host = mainteqt::testing::makeMainteHost(app);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    startTask(w, "radioLog", QStringLiteral("LogPages"));
    QCOMPARE(child<QLineEdit>(w, "text1File")->text(), QString::fromStdString(docs.string()));
    QVERIFY(shot(&w, "log-page0"));

    // While the chunks arrive: every button disabled, the close box refused, the bar moving.
    auto* bar = child<QProgressBar>(w, "progress2Log");
    QStringList during;
    QList<int> values;
    bool stayed = true;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
      // Zero and the maximum are left out, so values holds only the steps made while chunks
      // arrive.
      if (v == 0 || v == bar->maximum()) return;
      values << v;
      during << buttons(w);
      // About halfway through the 3000 chunks, the window is asked to close and must stay visible.
      if (values.size() == 1500) {
        shot(&w, "log-page1-running");
        w.close();
        stayed = stayed && w.isVisible();
      }
    });
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    // Rounds up: 1535900 bytes give 3000 chunks, the last of them partly filled.
    const std::size_t chunks = (rig.log.size() + 511) / 512;
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), mainte::kLogProgressMax, 30000);
    // The lambda refers to local variables, so it must not stay connected to the bar once this
    // test returns.
    disconnect(bar, nullptr, this, nullptr);
    QVERIFY(!values.isEmpty());
    // The bar may skip some chunks, so their number is only an upper limit. The values must still
    // rise strictly and end at 3000.
    QVERIFY(values.size() <= int(chunks));
    qInfo("%lld progress steps seen of %zu chunks", static_cast<long long>(values.size()), chunks);
    QCOMPARE(values.last(), int(chunks));
    for (int i = 1; i < values.size(); ++i) QVERIFY(values[i] > values[i - 1]);
    QCOMPARE(during.removeDuplicates(), during.size() - 1);
    QCOMPARE(during.value(0), QStringLiteral("c b n f"));
    QVERIFY(stayed);
    QTRY_COMPARE(buttons(w), QStringLiteral("C B N f"));  // the mask arrives after a hop
    QVERIFY(shot(&w, "log-page1"));

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(docs)) files.push_back(e.path());
    QCOMPARE(files.size(), std::size_t(1));
    const std::string name = files[0].filename().string();
    // The serial appears only as xxxx9876. The start takes 14 characters and .log takes 4, which
    // leaves 11 between them for a length of 29.
    QVERIFY2(name.starts_with("VRN7_xxxx9876_") && name.ends_with(".log") && name.size() == 29, name.c_str());
    // The first line of the message is the full path of the saved file.
    QCOMPARE(child<QLabel>(w, "label2Message")->text().section('\n', 0, 0), QString::fromStdString(files[0].string()));
    std::ifstream in(files[0], std::ios::binary);
    const std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), {});
    // Compares every byte with the generated log, so a missing, repeated or misplaced chunk fails
    // here.
    QVERIFY(got == rig.log);
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    QCOMPARE(rig.requests("job"), std::size_t(0));
    qunsetenv("XDG_CONFIG_HOME");
  }

  void demoModeMakesNoTraffic() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    const fs::path docs = root.root() / "Demo";
    fs::create_directories(docs);
    qputenv("XDG_DOCUMENTS_DIR", QByteArray::fromStdString(docs.string()));
    UsbRig rig;
    // The printer runs although demo mode should not touch it; otherwise there would be nothing to
    // record a stray request.
    QVERIFY2(rig.start(root.root() / "printer.log"), rig.why.c_str());
    // Drops whatever was recorded during setup, since the last check expects an empty list.
    rig.sim->clearRequests();
    ui::testing::FakeApplication app;
    app.shiftAndControl = true;  // held while the list is refreshed
    auto host = mainteqt::testing::makeMainteHost(app);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(child<QComboBox>(w, "popupPrinter")->currentText(), QStringLiteral("Virtual Printer"));
    // The network row is enabled only for a printer without an address, so this click also relies
    // on the virtual printer having none.
    click(child(w, "radioIp"));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("IpPages"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    QCOMPARE(child<QLineEdit>(w, "text2Address")->text(), QStringLiteral("192.168.0.0"));
    QVERIFY(shot(&w, "demo-ip-page1"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 3);
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));

    click(child(w, "radioLog"));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("LogPages"));
    QCOMPARE(child<QLineEdit>(w, "text1File")->text(), QString::fromStdString(docs.string()));
    click(w.btnNext());
    // Next starts the download and the buttons come back when it ends, so they are the sign to
    // wait for before the bar and the file are checked.
    QTRY_COMPARE_WITH_TIMEOUT(buttons(w), QStringLiteral("C B N f"), 60000);
    QCOMPARE(child<QProgressBar>(w, "progress2Log")->value(), mainte::kLogProgressMax);
    QVERIFY(shot(&w, "demo-log-page1"));
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(docs)) files.push_back(e.path());
    QCOMPARE(files.size(), std::size_t(1));
    QVERIFY(files[0].filename().string().starts_with("VRN7_xxxx_"));  // the demo serial is short
    // The demo download still creates its file, but leaves it empty.
    QCOMPARE(fs::file_size(files[0]), std::uintmax_t(0));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    QVERIFY(rig.sim->requests().empty());
    qunsetenv("XDG_DOCUMENTS_DIR");
  }
};

int main(int argc, char** argv) {
  // The windows made by the tests need the application object, so it is created first and
  // destroyed last.
  QApplication app(argc, argv);
  IpLogWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ip_log_window_test.moc"
