// VRN7Mainte offscreen: the printer clock and the circulation schedule, each run from the menu
// against a private print server whose queue is a simulated printer, and the simulator's state
// read afterwards. Runs two hours east of UTC so that the clock offset shows. Screenshots go
// to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <ctime>

#include "fake_services.h"
#include "layout_registry.h"
#include "mainte_app.h"
#include "mainte_host.h"
#include "../../../wizard/qt/testing/printer_rig.h"
#include "../../../wizard/qt/testing/window_steps.h"
#include "printer_ops.h"
#include "qt_layout.h"
#include "qt_services.h"
#include "temp_root.h"

using namespace vrn7;
using wizardqt::testing::buttons;
using wizardqt::testing::child;
using wizardqt::testing::click;
using wizardqt::testing::openAlert;
using wizardqt::testing::PrinterRig;
using wizardqt::testing::settle;
using wizardqt::testing::shot;
using wizardqt::testing::shown;
using wizardqt::testing::tabOf;

namespace {

// A POSIX TZ value counts hours west of UTC, so UTC-2 lies two hours east and local time is 7200
// seconds ahead.
constexpr int kZoneSeconds = 2 * 3600;  // TZ=UTC-2

// Main firmware 2.50.0000 and later opens the clock and schedule tasks.
nlohmann::json versions(uint32_t main) {
  // The digits are read in hexadecimal as they stand: 0x02500000 is 2.50.0000. Only the entry with
  // id 0x0100 varies; the second one stays fixed.
  return nlohmann::json::array({{{"id", 0x0100}, {"version", main}}, {{"id", 0x0200}, {"version", 0x01000001}}});
}

// Formats in the zone that main sets. Five characters and the terminator fit the buffer.
QString hhmm(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char out[8];
  std::strftime(out, sizeof out, "%H:%M", &tm);
  return QString::fromLatin1(out);
}

// The clock field shows this computer's time in its zone (the minute may have turned since).
bool showsNow(QLineEdit* field) {
  // A field filled at 09:59:59 and checked at 10:00:01 shows 09:59, which the second comparison
  // accepts.
  const std::time_t now = std::time(nullptr);
  return field && (field->text() == hhmm(now) || field->text() == hhmm(now - 60));
}

}  // namespace

// Each private slot except cleanup is a test, and cleanup runs after each of them. The static
// helpers use QVERIFY and QCOMPARE, which on failure return from the helper only, so the calling
// test runs on although it is already marked as failed.
class ClockWindowTest : public QObject {
  Q_OBJECT

  static void dismissAlert(wizardqt::WizardWindow& w, const QString& name, const QString& informative) {
    QMessageBox* box = nullptr;
    // Retried while events are processed, since the alert may open a little after the click that
    // caused it. The assignment sits inside the condition so that box holds the alert found by the
    // last try.
    QTRY_VERIFY((box = openAlert(&w)) != nullptr);
    QCOMPARE(box->informativeText(), informative);
    QVERIFY(shot(box, name));
    box->button(QMessageBox::Ok)->click();
    settle();
  }

  // Types into a schedule field as a user does; Return ends the editing.
  static void typeTime(wizardqt::WizardWindow& w, const char* field, const QString& keys, bool enter = false) {
    auto* e = child<QLineEdit>(w, field);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    // Empties the field, so that the keys are not added to its old text. They are then sent one at
    // a time, and the page can react after each character.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, keys);
    if (enter) QTest::keyClick(e, Qt::Key_Return);
    settle();
  }

  // The simulator keeps its clock as an offset in seconds: -86400 is one day behind. Reading it
  // after a task shows what the task wrote.
  static int64_t clockOffset(PrinterRig& rig) { return rig.sim->state()["clock"]["offset"].get<int64_t>(); }
  static void setClockOffset(PrinterRig& rig, int64_t offset) {
    rig.sim->withState([offset](nlohmann::json& s) { s["clock"]["offset"] = offset; });
  }

 private slots:
  void cleanup() {
    // No event loop runs between tests, so widgets waiting for deferred deletion are destroyed
    // here, before the shared sheet state is reset. Without the reset, the next test would start
    // with the printer and marks of this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wizard::SheetState::shared() = {};
  }

  void layoutsHaveEveryOutletAndAction() {
    // The call returns the names that the layout lacks, so a failure lists them instead of only
    // saying that something is missing.
    QCOMPARE(
        uiqt::missingOutlets("TimePages", {"_tab", "label1Step", "label1Title", "label1Time", "text1Time", "label1Note",
                                           "label1Message", "label2Step", "label2Title", "label2Message"}),
        QStringList{});
    QStringList circ = {"_tab",
                        "label1Step",
                        "label1Title",
                        "label1Message",
                        "matrix1Schedule",
                        "radio1Schedule1",
                        "radio1Schedule2",
                        "label2Step",
                        "label2Title",
                        "label2Note",
                        "label2Message",
                        "label2Time",
                        "text2Time",
                        "label2Sche",
                        "label3Step",
                        "label3Title",
                        "label3Message"};
    for (int i = 1; i <= 8; ++i) circ << QStringLiteral("text2Sche%1").arg(i);
    QCOMPARE(uiqt::missingOutlets("CircPages", circ), QStringList{});
    QCOMPARE(uiqt::missingActions("CircPages", {"textDidChange"}), QStringList{});
    std::unique_ptr<QWidget> layout(uiqt::makeLayoutWidget("CircPages"));
    for (int i = 1; i <= 8; ++i) {
      auto* e = layout->findChild<QLineEdit*>(QStringLiteral("text2Sche%1").arg(i));
      // This property names the action a field sends when its editing ends, apart from
      // textDidChange, which it sends for each change.
      QCOMPARE(e->property("endAction").toString(), QStringLiteral("editText2"));
    }
    QCOMPARE(layout->findChild<QStackedWidget*>("_tab")->count(), 3);
    std::unique_ptr<QWidget> time(uiqt::makeLayoutWidget("TimePages"));
    QCOMPARE(time->findChild<QStackedWidget*>("_tab")->count(), 2);
  }

  // A time field sends its end of editing as an action of its own, and never to a layout that is gone.
  void endOfEditingReachesOnlyALiveLayout() {
    auto layout = std::make_unique<uiqt::QtLayout>(uiqt::makeLayoutWidget("CircPages"), nullptr);
    QStringList got;
    layout->setActionHandler([&got](std::string_view action, std::string_view sender) {
      got << QString::fromUtf8(action.data(), qsizetype(action.size())) + ' ' +
                 QString::fromUtf8(sender.data(), qsizetype(sender.size()));
    });
    QPointer<QLineEdit> field = layout->widget()->findChild<QLineEdit*>("text2Sche3");
    QVERIFY(field);
    QTest::keyClicks(field, "93");
    QTest::keyClick(field, Qt::Key_Return);
    // Two typed characters give two textDidChange actions and Return gives one editText2, three in
    // all.
    QCOMPARE(got, (QStringList{"textDidChange text2Sche3", "textDidChange text2Sche3", "editText2 text2Sche3"}));
    layout.reset();  // its widgets go later, with the event loop
    QVERIFY(field);
    // The field still exists because its deletion is deferred. Its signal is emitted by hand to
    // show that the handler is no longer reached: the count stays at three.
    emit field->editingFinished();
    QCOMPARE(got.size(), 3);
    // Delivers the deferred deletion, after which the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!field);
  }

  void clockAndScheduleEndToEnd() {
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    test::TempRoot root;
    PrinterRig rig;
    // The printer's clock a day behind; a schedule with a long circulation in its first slot.
    const nlohmann::json state = {
        {"clock", {{"offset", -86400}, {"utc_offset", 0}}},
        {"circulation_schedule", nlohmann::json::array({{{"mode", 2}, {"hour", 6}, {"minute", 30}},
                                                        {{"mode", 1}, {"hour", 18}, {"minute", 5}}})},
    };
    std::string why;
    // The queue has to exist before the host is made, because the menu fills its pop-up when it
    // appears and the test expects to find Press selected there.
    QVERIFY2(rig.start(state, &why), why.c_str());
    ui::testing::FakeApplication app;
    auto host = mainteqt::testing::makeMainteHost(app);
    QVERIFY(host);
    wizardqt::WizardWindow& w = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(child<QComboBox>(w, "popupPrinter")->currentText(), QStringLiteral("Press"));

    // Main firmware 1.02: the task is refused and the menu stays.
    mainteqt::testing::openTask(w, "radioTime");
    dismissAlert(w, "menu-old-firmware-alert", QStringLiteral("Error code : -210"));
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    // Changing the simulator is enough: the next attempt to open the task reads the versions
    // again, with no restart of the window.
    rig.sim->withState([](nlohmann::json& s) { s["firmware_versions"] = versions(0x02500000); });

    // The printer clock.
    mainteqt::testing::openTask(w, "radioTime");
    QCOMPARE(shown(w), QStringLiteral("TimePages"));
    QCOMPARE(tabOf(w), 0);
    // An upper-case letter stands for an enabled button and a lower-case one for a disabled
    // button.
    QCOMPARE(buttons(w), QStringLiteral("C B N f"));
    QVERIFY(showsNow(child<QLineEdit>(w, "text1Time")));
    QVERIFY(shot(&w, "time-page0"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    // Next moves the offset from -86400 to about 7200, this computer's local time. Five seconds
    // are allowed for the time that passes between the write and this check.
    QVERIFY2(std::abs(clockOffset(rig) - kZoneSeconds) <= 5, std::to_string(clockOffset(rig)).c_str());
    QVERIFY(shot(&w, "time-page1"));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));

    // The circulation schedule.
    setClockOffset(rig, -86400);
    mainteqt::testing::openTask(w, "radioCirc");
    QCOMPARE(shown(w), QStringLiteral("CircPages"));
    QVERIFY(child<QRadioButton>(w, "radio1Schedule1")->isChecked());
    QVERIFY(shot(&w, "circ-page0"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 1);
    // The two stored entries fill the first two fields in order, with hours and minutes padded to
    // two digits.
    QCOMPARE(child<QLineEdit>(w, "text2Sche1")->text(), QStringLiteral("06:30"));
    QCOMPARE(child<QLineEdit>(w, "text2Sche2")->text(), QStringLiteral("18:05"));
    QVERIFY(showsNow(child<QLineEdit>(w, "text2Time")));
    QVERIFY(shot(&w, "circ-page1-read"));
    typeTime(w, "text2Sche3", "0000");
    QCOMPARE(child<QLineEdit>(w, "text2Sche3")->text(), QStringLiteral("00:00"));  // at the fourth character
    // With the colon typed, four characters are not yet a full time, so the text stays as it is
    // until editing ends.
    typeTime(w, "text2Sche4", "12:0");
    QCOMPARE(child<QLineEdit>(w, "text2Sche4")->text(), QStringLiteral("12:0"));
    typeTime(w, "text2Sche4", "12:0", true);
    QCOMPARE(child<QLineEdit>(w, "text2Sche4")->text(), QStringLiteral("12:00"));  // editing ended
    // The fourth key completes a time with hour 24, which is out of range: the alert opens and the
    // field is emptied, so this entry is not part of what is written later.
    typeTime(w, "text2Sche5", "2400");
    dismissAlert(w, "circ-page1-alert", QStringLiteral("Error code : -222"));
    QCOMPARE(child<QLineEdit>(w, "text2Sche5")->text(), QString());
    QVERIFY(shot(&w, "circ-page1-entered"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 2);
    QVERIFY(shot(&w, "circ-page2"));
    QCOMPARE(child<QLineEdit>(w, "text2Sche1")->text(), QStringLiteral("00:00"));  // sorted
    // The offset was put back to -86400 before this task, so a value near 7200 can only come from
    // this run.
    QVERIFY2(std::abs(clockOffset(rig) - kZoneSeconds) <= 5, "the clock is set before the schedule");
    // Mode 2 stays with the first slot, not with its time: 06:30 was read with mode 2, but is
    // written with mode 1 once 00:00 sorts before it.
    const nlohmann::json written = nlohmann::json::array({{{"mode", 2}, {"hour", 0}, {"minute", 0}},
                                                          {{"mode", 1}, {"hour", 6}, {"minute", 30}},
                                                          {{"mode", 1}, {"hour", 12}, {"minute", 0}},
                                                          {{"mode", 1}, {"hour", 18}, {"minute", 5}}});
    // Compared as text so that a failure prints both schedules. The JSON library keeps object keys
    // sorted, so the order in which they are written above does not matter.
    QCOMPARE(QString::fromStdString(rig.sim->state()["circulation_schedule"].dump()),
             QString::fromStdString(written.dump()));
    click(w.btnNext());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));

    // Switched off: page 1 skipped, Back reads the empty schedule.
    mainteqt::testing::openTask(w, "radioCirc");
    click(child(w, "radio1Schedule2"));
    QVERIFY(shot(&w, "circ-off-page0"));
    click(w.btnNext());
    QCOMPARE(tabOf(w), 2);
    QVERIFY(shot(&w, "circ-off-page2"));
    QVERIFY(rig.sim->state()["circulation_schedule"].empty());
    click(w.btnBack());
    QCOMPARE(tabOf(w), 0);
    QCOMPARE(child<QLineEdit>(w, "text2Sche1")->text(), QString());
    click(w.btnBack());
    QCOMPARE(shown(w), QStringLiteral("MainPages"));
    // Both tasks reach the printer without printing anything.
    QCOMPARE(rig.printed(0), size_t(0));
    QVERIFY(shot(&w, "menu-after"));
  }
};

int main(int argc, char** argv) {
  // Set before the application exists and before any time is formatted. localtime_r need not read
  // TZ by itself, so tzset loads it.
  setenv("TZ", "UTC-2", 1);
  tzset();
  QApplication app(argc, argv);
  ClockWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "clock_window_test.moc"
