// VRN7Mainte offscreen: its layouts, remote selection on the session bus, and the firing
// adjustment end to end against a private print server whose queue is a simulated printer.
// Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <cstdlib>

#include "dbus_remote.h"
#include "fake_services.h"
#include "layout_registry.h"
#include "mainte_app.h"
#include "mainte_host.h"
#include "main_pages.h"
#include "../../../wizard/qt/testing/printer_rig.h"
#include "../../../wizard/qt/testing/window_steps.h"
#include "printer_ops.h"
#include "qt_services.h"
#include "simulator.h"
#include "temp_root.h"

using namespace vrn7;
using wizardqt::testing::buttons;
using wizardqt::testing::child;
using wizardqt::testing::click;
using wizardqt::testing::PrinterRig;
using wizardqt::testing::settle;
using wizardqt::testing::shot;
using wizardqt::testing::shown;
using wizardqt::testing::tabOf;

namespace {

// The request code by which firingAdjustmentEndToEnd picks the firing requests out of what the
// simulated printer received.
constexpr uint16_t kFiringRequest = 0x2e;

// Receives the remote-selection signal on a connection of its own.
class RemoteListener : public QObject {
  Q_OBJECT
 public:
  // An empty service name places no condition on the sender, so texts posted through this same
  // connection can come back to the listener; got() drops those.
  explicit RemoteListener(QDBusConnection bus) : bus_(std::move(bus)) {
    bus_.connect(QString(), mainteqt::kRemotePath, mainteqt::kRemoteInterface, mainteqt::kRemoteMember, this,
                 SLOT(got(QDBusMessage)));
  }
  // The texts others sent (not this connection itself).
  QStringList received;

 private slots:
  // A sender is known by its unique bus name, which differs between connections even within one
  // process. The check for an empty argument list has to come before first(), which must not be
  // called on an empty list.
  void got(const QDBusMessage& m) {
    if (m.service() != bus_.baseService() && !m.arguments().isEmpty()) received << m.arguments().first().toString();
  }

 private:
  // Kept for baseService(), the unique name that got() compares senders with.
  QDBusConnection bus_;
};

}  // namespace

// Qt Test runs the private slots as tests, apart from cleanup(), which it calls after each of
// them. runFiring() is a plain method and so no test of its own: it is the walk shared by the
// printer test and the demo test.
class MainteWindowTest : public QObject {
  Q_OBJECT

  // From the menu with the firing row to the result page with Yes chosen, taking screenshots.
  void runFiring(wizardqt::WizardWindow& w, int entry, const QString& tag) {
    // FirePages must already be on page 0 here: the callers press Next on the menu first, or Next
    // on the result page for a second round.
    QCOMPARE(shown(w), QStringLiteral("FirePages"));
    QCOMPARE(tabOf(w), 0);
    QVERIFY(shot(&w, tag + "-page0"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    QVERIFY(shot(&w, tag + "-page1"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 2);
    QVERIFY(shot(&w, tag + "-page2"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 3);
    auto* popup = child<QComboBox>(w, "popup4Number");
    QCOMPARE(popup->count(), 9);
    // The popup opens on its middle entry, index 4 of 0 to 8. The callers pass 2, which lies two
    // steps before the middle, and the two ends, 8 and 0.
    QCOMPARE(popup->currentIndex(), 4);
    popup->setCurrentIndex(entry);
    click(child(w, "button4Example"));
    // The click returns while the panel is open, so the panel can be looked up as the active modal
    // widget, and its name proves that the right one came up. It has to be closed again before
    // Next, because a modal window blocks input to the window behind it.
    QWidget* panel = QApplication::activeModalWidget();
    QVERIFY(panel && panel->objectName() == QStringLiteral("panel4Example"));
    QVERIFY(shot(panel, tag + "-page3-example"));
    click(child(*panel, "label4Close"));
    QVERIFY(!panel->isVisible());
    QVERIFY(shot(&w, tag + "-page3"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 4);
    QCOMPARE(buttons(w), QStringLiteral("C b N f"));
    QVERIFY(shot(&w, tag + "-page4"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 5);
    // Neither answer is preselected, and the string holds a small n until radio6Yes is chosen,
    // when it becomes N: the way forward waits for the answer.
    QCOMPARE(buttons(w), QStringLiteral("C B n f"));
    QVERIFY(!child<QRadioButton>(w, "radio6Yes")->isChecked() && !child<QRadioButton>(w, "radio6No")->isChecked());
    // No is tried first because the function has to end with Yes chosen: the callers press Next
    // right after it returns. button6Readjust is checked while No still stands.
    click(child(w, "radio6No"));
    QVERIFY(child(w, "button6Readjust")->isVisible());
    QVERIFY(shot(&w, tag + "-page5-no"));
    click(child(w, "radio6Yes"));
    QCOMPARE(buttons(w), QStringLiteral("C B N f"));
    click(child(w, "button6Example"));
    panel = QApplication::activeModalWidget();
    QVERIFY(panel && panel->objectName() == QStringLiteral("panel6Example"));
    QVERIFY(shot(panel, tag + "-page5-example"));
    click(child(*panel, "button6Close"));
    QVERIFY(shot(&w, tag + "-page5"));
  }

 private slots:
  // Runs after a failed or skipped test too. Widgets handed to deleteLater() are deleted here,
  // before the next test builds its window. The sheet state is shared by the whole process, so
  // without the reset a demo mode or printer could carry over.
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wizard::SheetState::shared() = {};
  }

  void pageStyle() { QCOMPARE(wizardqt::testing::layoutStyleProblems(), QStringList{}); }

  void layoutsHaveEveryOutletAndAction() {
    // Eight menu rows, each a radio button and a label with the same ending; they are joined to
    // the other outlet names below.
    const QStringList menuRows = {"radioVRate", "radioFire", "radioFeed",  "radioPos",  "radioIp",   "radioLog",
                                  "radioTime",  "radioCirc", "labelVRate", "labelFire", "labelFeed", "labelPos",
                                  "labelIp",    "labelLog",  "labelTime",  "labelCirc"};
    QCOMPARE(uiqt::missingOutlets("MainPages", QStringList{"_tab", "labelConnect", "labelSelect", "popupPrinter",
                                                           "buttonSearch", "labelMenu", "matrixMenu"} +
                                                   menuRows),
             QStringList{});
    QCOMPARE(uiqt::missingActions("MainPages", {"pushSearch", "selectPrinter", "selectMenu"}), QStringList{});
    QCOMPARE(uiqt::missingOutlets("FirePages", {"_tab",
                                                "label1Step",
                                                "label1Title",
                                                "label1Message",
                                                "label1Dpi1200",
                                                "label1Dpi600",
                                                "matrix1Head",
                                                "radio1Color1200",
                                                "radio1White1200",
                                                "radio1Color600",
                                                "label1Color1200",
                                                "label1White1200",
                                                "label1Color600",
                                                "label2Step",
                                                "label2Title",
                                                "label2Message",
                                                "image2",
                                                "label2Note",
                                                "label2Caution",
                                                "label3Step",
                                                "label3Title",
                                                "label3Message",
                                                "image3",
                                                "label3Note",
                                                "label4Step",
                                                "label4Title",
                                                "label4Message",
                                                "label4Number",
                                                "popup4Number",
                                                "button4Example",
                                                "label4Note",
                                                "panel4Example",
                                                "label4Print",
                                                "label4Close",
                                                "label5Step",
                                                "label5Title",
                                                "label5Message",
                                                "image5",
                                                "label5Note",
                                                "label6Step",
                                                "label6Title",
                                                "label6Message",
                                                "matrix6Result",
                                                "radio6Yes",
                                                "radio6No",
                                                "button6Example",
                                                "label6Note",
                                                "button6Readjust",
                                                "label6ReturnTitle",
                                                "button6Return",
                                                "panel6Example",
                                                "label6GoodTitle",
                                                "label6GoodMessage",
                                                "label6BadTitle",
                                                "label6BadMessage",
                                                "button6Close",
                                                "label7Step",
                                                "label7Title",
                                                "label7Message"}),
             QStringList{});
    QCOMPARE(uiqt::missingActions("FirePages", {"selectResult", "pushReadjust", "pushReturn", "push4Example",
                                                "push6Example", "push4Close", "push6Close"}),
             QStringList{});
    // The layout is built without a parent, so the test owns it. Its seven pages are indexes 0 to
    // 6: runFiring walks 0 to 5, and demoModeMakesNoTraffic goes on to 6.
    std::unique_ptr<QWidget> fire(uiqt::makeLayoutWidget("FirePages"));
    QCOMPARE(fire->findChild<QStackedWidget*>("_tab")->count(), 7);
  }

  void firingAdjustmentEndToEnd() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    PrinterRig rig;
    std::string why;
    QVERIFY2(rig.start(nlohmann::json::object(), &why), why.c_str());
    ui::testing::FakeApplication app;
    // Locals are destroyed in reverse order, so the host, which was given the address of app, goes
    // before app, and both go before the rig. Keep them declared in this order.
    auto host = mainteqt::testing::makeMainteHost(app);
    // makeMainteHost returns null when the running program's bundle is not found, so this check
    // precedes the first use of the window.
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    auto* popup = child<QComboBox>(w, "popupPrinter");
    QCOMPARE(popup->count(), 1);
    QCOMPARE(popup->currentText(), QStringLiteral("Press"));
    QVERIFY(child<QRadioButton>(w, "radioVRate")->isChecked());  // the first row
    click(child(w, "radioFire"));
    QVERIFY(child<QRadioButton>(w, "radioFire")->isChecked());
    QVERIFY(!child(w, "radioIp")->isEnabled());
    QCOMPARE(buttons(w), QStringLiteral("C b N f"));
    QVERIFY(shot(&w, "menu"));
    click(w.btnNext());

    // Drops what the launch and the menu may have sent, so the requests counted below come from
    // the firing pages alone.
    rig.sim->clearRequests();
    runFiring(w, 2, "fire");
    const auto firing = rig.sent(kFiringRequest);
    // The count is checked first because firing[0] and firing[1] are read next; a failed check
    // leaves the test before them.
    QVERIFY2(firing.size() == 2, "the reset and the adjustment");
    // Resolution 1200 dpi, colour head: first the reset, then pattern 3 (+2) doubled.
    QCOMPARE(firing[0].payload, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0}));
    // Entry 2 is two steps from the middle entry 4, and 2 doubled gives the 4 in the fourth byte.
    // The third byte tells the two requests apart: 1 in the reset, 0 here.
    QCOMPARE(firing[1].payload, (std::vector<uint8_t>{1, 0, 0, 4, 0, 0, 0, 0}));
    QCOMPARE(rig.printed(1), size_t(1));

    // The colour head is finished but the white one is not, so Next on the result page leads back
    // to page 0, with the finished head marked and the white head already chosen for the next
    // round.
    click(w.btnNext());
    QCOMPARE(tabOf(w), 0);
    QCOMPARE(child<QLabel>(w, "label1Color1200")->text(), QStringLiteral("Done"));
    QVERIFY(child<QRadioButton>(w, "radio1White1200")->isChecked());
    QVERIFY(shot(&w, "fire-page0-after"));
    click(w.btnBack());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    // popup was looked up before the firing pages came up; reading it here relies on the menu's
    // widgets living on while another page set is shown.
    QCOMPARE(popup->currentText(), QStringLiteral("Press"));
    QVERIFY(shot(&w, "menu-again"));
  }

  void demoModeMakesNoTraffic() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    PrinterRig rig;
    std::string why;
    QVERIFY2(rig.start(nlohmann::json::object(), &why), why.c_str());
    ui::testing::FakeApplication app;
    // Set before the host is made, because makeMainteHost launches the program before it returns
    // and the first printer list would otherwise be filled without the keys.
    app.shiftAndControl = true;  // held while the list is refreshed
    auto host = mainteqt::testing::makeMainteHost(app);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* popup = child<QComboBox>(w, "popupPrinter");
    QCOMPARE(popup->currentText(), QStringLiteral("Virtual Printer"));
    // Compared with the row's own built flag instead of a fixed value, so the check follows the
    // menu table when that flag changes.
    QVERIFY(child(w, "radioIp")->isEnabled() == mainte::kMenuRows[mainte::kNetworkRow].built);
    click(child(w, "radioFire"));
    QVERIFY(shot(&w, "demo-menu"));
    click(w.btnNext());
    runFiring(w, 8, "demo-colour");
    click(w.btnNext());
    QCOMPARE(tabOf(w), 0);
    runFiring(w, 0, "demo-white");
    // The first round led back to page 0; after the second, Next goes on to the last page, 6, and
    // from there to the menu.
    click(w.btnNext());
    QCOMPARE(tabOf(w), 6);
    QVERIFY(shot(&w, "demo-page6"));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    // The requests are not cleared in this test, so the empty list covers the launch and the menu
    // as well as both rounds.
    QVERIFY(rig.sim->requests().empty());
    QCOMPARE(rig.printed(0), size_t(0));
  }

  // Run by CTest under dbus-run-session (VRN7MainteTest_dbus).
  void remoteRoundTrip() {
    if (qEnvironmentVariableIsEmpty("VRN7_DBUS_TEST")) QSKIP("runs on a private session bus only");
    // A connection opened under its own name gets its own unique bus name, so the listener can
    // tell the program's answers from the texts sent here.
    QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "vrn7-remote-sender");
    QVERIFY(sender.isConnected());
    RemoteListener listener(sender);

    // A fake print system takes the place of the print server, so this test needs no cupsd. It is
    // declared before the host, which is given its address and must be destroyed first.
    ui::testing::FakePrintSystem ps;
    auto bench = std::make_shared<ui::Printer>();
    bench->queue = "bench";
    bench->name = "Bench";
    bench->makeAndModel = wizard::kModelName;
    bench->deviceUri = "usb://Quarnel/VRN-735";
    ps.queues = {bench};
    ps.usbOnline["bench"] = true;
    ui::testing::FakeApplication app;
    auto host = mainteqt::testing::makeMainteHost(app, &ps);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    auto* popup = child<QComboBox>(w, "popupPrinter");
    QCOMPARE(popup->currentText(), QStringLiteral("Bench"));

    // The rows count from 0, so menu=1 is radioFire, the second row. The space in the printer's
    // name is sent as it is, since the text is split at "&" and "=" alone.
    QVERIFY(mainteqt::sendRemote(sender, "printer=Virtual Printer&menu=1"));
    // The answer comes back through the bus, so the check retries while events are handled. It
    // stands before the state checks, which would otherwise run before the text has arrived.
    QTRY_COMPARE(listener.received, QStringList{"echo"});
    QVERIFY(host->delegate().sheet()->printer().getDemoMode());
    QCOMPARE(popup->currentText(), QStringLiteral("Virtual Printer"));
    QVERIFY(child<QRadioButton>(w, "radioFire")->isChecked());
    QVERIFY(shot(&w, "remote-menu"));

    // The answer of another instance is neither handled nor answered.
    QVERIFY(mainteqt::sendRemote(sender, "echo"));
    // That nothing comes can be shown only by waiting a while. If an echo were answered, two
    // running instances would answer each other without end.
    QTest::qWait(300);
    QCOMPARE(listener.received, QStringList{"echo"});

    // While the firing pages are shown: answered, nothing changes.
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("FirePages"));
    // Row 0 differs from the row chosen above, so acting on this text would be a real change. The
    // second echo shows that it was received, which makes the unchanged page meaningful.
    QVERIFY(mainteqt::sendRemote(sender, "menu=0"));
    QTRY_COMPARE(listener.received, (QStringList{"echo", "echo"}));
    QCOMPARE(shown(w), QStringLiteral("FirePages"));
  }
};

// The application object has to exist before the first widget is built. qExec returns 0 when no
// test failed, which becomes the exit code.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MainteWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "mainte_window_test.moc"
