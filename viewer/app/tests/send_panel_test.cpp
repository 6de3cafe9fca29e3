// The send button of a window, offscreen, over a fake print system and submitter: the printer
// panel (its rows, no selection, centred on the window, OK and Cancel), the button while a job is
// written and after, and the alerts. Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "document_window.h"
#include "fake_services.h"
#include "printer_panel.h"
#include "qt_services.h"
#include "svq7_squares_job.h"
#include "temp_root.h"
#include "ui_Document.h"
#include "viewer_app.h"

using namespace vrn7;
namespace fs = std::filesystem;

namespace {

// Stands in for the real submission. Each call notes the queue and, when button is set, the label
// at that moment, then returns the preset result. The tests read queues straight after a click
// without waiting, so submit has to run before click() returns.
class RecordingSubmitter : public viewer::JobSubmitter {
 public:
  std::vector<std::string> queues;
  QStringList buttonWhileSending;
  // 100 passes as an accepted job and raises no alert; the "one refused" row sets -1, which the
  // alert then quotes as its error code.
  int result = 100;
  std::function<QString()> button;
  int submit(const std::string& queue, const std::string&, const std::string&) override {
    queues.push_back(queue);
    if (button) buttonWhileSending.push_back(button());
    return result;
  }
};

}  // namespace

class SendPanelTest : public QObject {
  Q_OBJECT

 public:
  SendPanelTest()
      : strings_(ui::Bundle::ofRunningProgram()->loadStrings()),
        zd_(ps_, resources_),
        sender_(strings_, {strings_, alerts_, main_, zd_, submitter_}),
        viewer_({strings_, alerts_, files_, main_, background_, sender_}) {
    root_.writeDefaultData();
  }

 private:
  // Replaces the fake printers with n online USB ones. cleanup() leaves them in place, so each
  // test calls this before its first click. Names count from 1 but serials from 0: i = 1 gives
  // queue VRN7_2, "VRN-7 in bay 2" and serial=1.
  void printers(int n) {
    ps_.queues.clear();
    ps_.usbOnline.clear();
    for (int i = 0; i < n; ++i) {
      auto p = std::make_shared<ui::Printer>();
      p->queue = "VRN7_" + std::to_string(i + 1);
      p->name = "VRN-7 in bay " + std::to_string(i + 1);
      p->makeAndModel = i % 2 ? "Quarnel VRN max" : "Quarnel VRN-7";
      p->deviceUri = "usb://Quarnel/VRN-735?serial=" + std::to_string(i);
      ps_.queues.push_back(p);
      ps_.usbOnline[p->queue] = true;
    }
  }
  // Writes a fresh job and opens it as a user's file, so closing the window does not delete it.
  // Null when the viewer refuses the job, which callers check with QVERIFY.
  viewerqt::DocumentWindow* openJob() {
    const fs::path p = root_.root() / "shirt.svq7";
    const auto bytes = jobfile::test::MakeSquaresJob(2, 1, true);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before open() reads it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    viewerqt::DocumentWindow* w = viewer_.open(p.string(), true);
    if (w && !QTest::qWaitForWindowExposed(w)) qWarning("window not exposed");
    if (w)
      submitter_.button = [w] {
        // What the window shows while the job is written.
        if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS"))
          uiqt::saveScreenshot(w->ui().buttonSend, QStringLiteral("button-sending"));
        return w->ui().buttonSend->text();
      };
    return w;
  }
  // The panel the last click opened, shown.
  QDialog* panel() {
    QDialog* d = sender_.panel();
    if (d && !QTest::qWaitForWindowExposed(d)) qWarning("panel not exposed");
    return d;
  }
  // One line per alert, with the informative part after " / " only when there is one.
  QStringList alertTexts() const {
    QStringList out;
    for (const auto& a : alerts_.shown)
      out << QString::fromStdString(a.alert.message + (a.alert.informative.empty() ? "" : " / " + a.alert.informative));
    return out;
  }

  ::vrn7::test::TempRoot root_;
  // Declaration order matters: sender_ and viewer_ are built from references to the members above
  // them, so they come last and are destroyed first.
  ui::StringTable strings_;
  ui::testing::FakeAlerts alerts_;
  ui::testing::FakeFileChooser files_;
  ui::testing::FakePrintSystem ps_;
  ui::testing::FakeResources resources_;
  ui::ZdPrinter zd_;
  uiqt::QtMainQueue main_;
  viewer::ThreadExecutor background_;
  RecordingSubmitter submitter_;
  viewerqt::PrinterSender sender_;
  viewerqt::Viewer viewer_;

 private slots:
  // Qt Test runs this after each test function and each data row, so the records start empty and
  // result is back at 100. The printers stay as they were.
  void cleanup() {
    for (auto* w : viewer_.windows()) w->close();
    QCoreApplication::processEvents();
    alerts_.shown.clear();
    submitter_.queues.clear();
    submitter_.buttonWhileSending.clear();
    submitter_.result = 100;
  }

  void panelListsThePrintersAndSendsToTheChosenOne() {
    printers(3);
    viewerqt::DocumentWindow* w = openJob();
    QVERIFY(w);
    QPushButton* send = w->ui().buttonSend;
    send->click();
    QDialog* d = panel();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    QCOMPARE(d->windowTitle(), QStringLiteral("Select a printer"));
    auto* table = d->findChild<QTableView*>("tableSelect");
    QVERIFY(table);
    QStringList rows;
    for (int r = 0; r < table->model()->rowCount(); ++r) rows << table->model()->index(r, 0).data().toString();
    QCOMPARE(rows, (QStringList{"VRN-7 in bay 1", "VRN-7 in bay 2", "VRN-7 in bay 3"}));
    QVERIFY(table->selectionModel()->selectedRows().isEmpty());
    QVERIFY(table->horizontalHeader()->isHidden());
    // Both geometries leave out the window frame and are in screen coordinates, so their centres
    // can be subtracted directly.
    const QPoint centre = d->geometry().center() - w->geometry().center();
    // (Within the window frame's few pixels.)
    QVERIFY2(std::abs(centre.x()) <= 3 && std::abs(centre.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    // Opening the panel alone must not submit anything.
    QVERIFY(submitter_.queues.empty());
    // Rows count from 0, so row 1 is the second printer and the job must go to VRN7_2.
    table->selectRow(1);
    if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS")) {
      QVERIFY(!uiqt::saveScreenshot(d, QStringLiteral("printer-panel")).isEmpty());
      QVERIFY(!uiqt::saveScreenshot(w, QStringLiteral("window-with-send")).isEmpty());
    }
    d->findChild<QPushButton*>("buttonSelect")->click();
    QCOMPARE(submitter_.queues, std::vector<std::string>{"VRN7_2"});
    QCOMPARE(submitter_.buttonWhileSending, QStringList{"Sending..."});
    QCOMPARE(send->text(), QStringLiteral("Send"));
    // The label is already back, but the button stays disabled until the event loop runs. This
    // check must come before the first QTRY_VERIFY, which processes events while it waits.
    QVERIFY(!send->isEnabled());
    QTRY_VERIFY(send->isEnabled());
    QTRY_VERIFY(!sender_.panel());
    QVERIFY(alerts_.shown.empty());
  }

  void cancelSendsNothingOkWithoutARowAlerts() {
    printers(2);
    viewerqt::DocumentWindow* w = openJob();
    QVERIFY(w);
    w->ui().buttonSend->click();
    QDialog* d = panel();
    QVERIFY(d);
    // A row is selected before cancelling, to show that a selection alone sends nothing.
    d->findChild<QTableView*>("tableSelect")->selectRow(0);
    d->findChild<QPushButton*>("buttonNotselect")->click();
    QCoreApplication::processEvents();
    QVERIFY(submitter_.queues.empty());
    QVERIFY(alerts_.shown.empty());
    QVERIFY(w->ui().buttonSend->isEnabled());

    // The second panel must open without the row chosen in the first; otherwise OK would send to
    // VRN7_1 instead of raising the alert.
    w->ui().buttonSend->click();
    d = panel();
    QVERIFY(d);
    d->findChild<QPushButton*>("buttonSelect")->click();
    QVERIFY(submitter_.queues.empty());
    QCOMPARE(alertTexts(), QStringList{"No printer is selected."});
  }

  // The counts that open no panel: none, one (sent to directly) and eleven, the first above the
  // ten named in the alert. sent means that submit was called, so it is true for the refused job
  // as well.
  void printerCountsWithoutPanel_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<bool>("sent");
    QTest::newRow("none") << 0 << 100 << QStringList{"No printer is connected and online."} << false;
    QTest::newRow("one") << 1 << 100 << QStringList{} << true;
    QTest::newRow("one refused") << 1 << -1
                                 << QStringList{"The job could not be sent to the printer. / Error code : -1"} << true;
    QTest::newRow("eleven") << 11 << 100
                            << QStringList{"More than ten printers are connected. Disconnect some and try again."}
                            << false;
  }
  void printerCountsWithoutPanel() {
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QStringList, alerts);
    QFETCH(bool, sent);
    printers(count);
    submitter_.result = result;
    viewerqt::DocumentWindow* w = openJob();
    QVERIFY(w);
    w->ui().buttonSend->click();
    QVERIFY(!sender_.panel());
    QCOMPARE(alertTexts(), alerts);
    QCOMPARE(submitter_.queues.size(), sent ? std::size_t(1) : std::size_t(0));
    if (sent) QCOMPARE(submitter_.buttonWhileSending, QStringList{"Sending..."});
    // Holds for every row: after an alert or a refusal the button must also become usable again.
    QTRY_VERIFY(w->ui().buttonSend->isEnabled());
  }
};

// The application is built before the test object, whose viewer opens widgets, and outlives it.
// qExec returns the number of failures, so the exit code is 0 only when everything passed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SendPanelTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "send_panel_test.moc"
