// The wizard window with a real page set, clicked through offscreen in each application's
// button variant; screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>

#include "fake_services.h"
#include "layout_registry.h"
#include "page_style.h"
#include "qt_layout.h"
#include "qt_services.h"
#include "sample_pages.h"
#include "testing/window_steps.h"
#include "wizard_host.h"

using namespace vrn7;
using wizard::AppKind;
using namespace vrn7::wizardqt::testing;

namespace {

// Hands out the sample pages for the code its application kind starts with and null for any other
// code. The page set is kept in made as well, so the test can read its counter while the delegate
// uses it.
struct SampleFactory : wizard::PageSetFactory {
  AppKind app;
  std::shared_ptr<wizardqt::testing::SamplePages> made;
  explicit SampleFactory(AppKind a) : app(a) {}
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t) override {
    int launch = app == AppKind::HeadReplace ? wizard::kCodeReplace : wizard::kCodeMenu;
    if (code != launch) return nullptr;
    made = std::make_shared<wizardqt::testing::SamplePages>();
    return made;
  }
};

// Stands in for the printer: both queries return 0, the assignment read is 0 and alerts are
// dropped, so the window can be clicked through without a device.
struct NoChecks : wizard::PrinterChecks {
  int isMainVersion(std::uint32_t) override { return 0; }
  int getAssign(std::uint8_t& a) override {
    a = 0;
    return 0;
  }
  void showAlert(int) override {}
};

}  // namespace

class WizardWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void windowAndLayoutOutlets() {
    ui::StringTable strings;
    // The window takes no bundle here; its constructor only stores the pointer and hands it on to
    // layouts made later.
    wizardqt::WizardWindow w(strings, nullptr);
    QCOMPARE(w.objectName(), QStringLiteral("window"));
    for (const char* name : {"view", "btnClose", "btnBack", "btnNext", "btnFinish"})
      QVERIFY2(w.findChild<QWidget*>(name), name);
    QVERIFY(uiqt::layoutNames().contains("SamplePages"));
    // One name in each list is wrong on purpose, so a check that finds nothing missing cannot
    // pass.
    QCOMPARE(uiqt::missingOutlets("SamplePages", {"_tab", "label1Title", "check1Ready", "button2Hello", "label9None"}),
             QStringList{"label9None"});
    QCOMPARE(uiqt::missingActions("SamplePages", {"pushHello", "pushNothing"}), QStringList{"pushNothing"});
    std::unique_ptr<QWidget> sample(uiqt::makeLayoutWidget("SamplePages"));
    QCOMPARE(sample->findChild<QStackedWidget*>("_tab")->count(), 2);
    // An unknown name gives null, which WizardWindow::makeLayout() turns into an exception.
    QCOMPARE(uiqt::makeLayoutWidget("NoSuchPages"), nullptr);
  }

  // One look for every page set: the raw layout breaks each part of the rule, the window's
  // layout keeps all of them; captions stay readable on a light and a dark palette.
  void pageStyleIsOneRule() {
    std::unique_ptr<QWidget> raw(uiqt::makeLayoutWidget("StyleProbe"));
    QVERIFY(raw);
    QCOMPARE(wizardqt::pageStyleProblems(raw.get()).size(), 3);  // margins, label1Step, panel
    ui::StringTable strings;
    wizardqt::WizardWindow w(strings, nullptr);
    struct Probe : wizard::NSWizardPages {
      std::string layoutName() const override { return "StyleProbe"; }
    } probe;
    // Goes through the window's own makeLayout(), so the test fails if the styling step is ever
    // dropped there, not only if the style itself changes.
    std::unique_ptr<ui::Layout> made = w.makeLayout(probe);
    QWidget* root = static_cast<uiqt::QtLayout&>(*made).widget();
    QCOMPARE(wizardqt::pageStyleProblems(root), QStringList{});
    // Qt paints a disabled label from another colour group of the palette, so the caption must be
    // enabled for the colour set on it to be the one seen.
    QVERIFY(root->findChild<QLabel*>("label1Step")->isEnabled());
    QCOMPARE(root->findChild<QLabel*>("label1Step")->palette().color(QPalette::WindowText),
             root->findChild<QLabel*>("label2Step")->palette().color(QPalette::WindowText));

    struct Case {
      QColor text, window;
    } cases[] = {{Qt::black, QColor(0xef, 0xef, 0xef)},
                 {Qt::white, QColor(0x2d, 0x2d, 0x2d)},
                 {QColor(0x60, 0x60, 0x60), QColor(0xa0, 0xa0, 0xa0)}};
    // Black on 0xef and white on 0x2d leave room for 4.5:1. The third text has only about 2.4:1 to
    // its window, so there min() lowers the bar to the text's own contrast, as no colour between
    // the two could do better.
    for (const Case& c : cases) {
      const QColor caption = wizardqt::captionColor(c.text, c.window);
      const double ratio = wizardqt::contrastRatio(caption, c.window);
      // Readable where the palette allows it, never less than the text itself.
      QVERIFY2(ratio >= std::min(4.5, wizardqt::contrastRatio(c.text, c.window)), qPrintable(caption.name()));
      QVERIFY(caption != c.window);
    }
    // The upper end of the scale: (1 + 0.05) / (0 + 0.05) = 21.
    QCOMPARE(wizardqt::contrastRatio(Qt::black, Qt::white), 21.0);
  }

  // The strings are in the notation of buttons(). The column "nothing" is the state while a page
  // change is pending: every button is disabled, but none is shown or hidden. Mainte keeps Next
  // and Finish both on screen, while the other two swap Next for Finish on the last page. Only in
  // HeadReplace does Finish itself end the program.
  void clickThrough_data() {
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("page1");
    QTest::addColumn<QString>("page2");
    QTest::addColumn<QString>("nothing");
    QTest::addColumn<int>("terminatedByFinish");
    QTest::newRow("HeadReplace") << int(AppKind::HeadReplace) << "C b N -"
                                 << "C B - F"
                                 << "c b n -" << 1;
    QTest::newRow("Mainte") << int(AppKind::Mainte) << "C b N f"
                            << "C B n F"
                            << "c b n f" << 0;
    QTest::newRow("FirmUp") << int(AppKind::FirmUp) << "C b N -"
                            << "C B - F"
                            << "c b n -" << 0;
  }

  // Runs once for each row: a refused Next, the alert, an accepted Next, the second page's own
  // button, Back, Next again, Finish and Close. The steps build on each other, so their order
  // matters.
  void clickThrough() {
    QFETCH(int, app);
    QFETCH(QString, page1);
    QFETCH(QString, page2);
    QFETCH(QString, nothing);
    QFETCH(int, terminatedByFinish);
    const QString variant = QTest::currentDataTag();

    auto bundle = ui::Bundle::ofRunningProgram();
    QVERIFY(bundle);
    // The host takes ownership through the lambda below, which may therefore run only once. The
    // plain pointer is kept to read the page set's counter and is good as long as the host lives.
    // A std::function must be copyable, so the lambda could not hold a unique_ptr.
    auto* factory = new SampleFactory(AppKind(app));
    wizardqt::WizardAppConfig config{AppKind(app),
                                     "VRN7 " + variant,
                                     [factory](const ui::Services&) { return std::unique_ptr<SampleFactory>(factory); },
                                     [](const ui::Services&) { return std::make_unique<NoChecks>(); },
                                     {}};
    // Counts requests to end the program instead of carrying them out, so clicking can go on after
    // Finish. Declared before the host, which holds a pointer to it until it is destroyed.
    ui::testing::FakeApplication fakeApp;
    wizardqt::WizardHost host(std::move(config), std::move(*bundle), {.app = &fakeApp});
    wizardqt::WizardWindow& w = host.window();
    host.launch();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    settle();

    auto* tab = w.findChild<QStackedWidget*>("_tab");
    QVERIFY(tab);
    QCOMPARE(w.findChild<QLabel*>("label1Title")->text(), QStringLiteral("Sample page 1"));
    QCOMPARE(w.btnNext()->text(), QStringLiteral("Next >"));
    QCOMPARE(buttons(w), page1);
    QVERIFY(shot(&w, variant + "-page1"));

    // Next with the box not ticked: the page's own alert, nothing else changes.
    QTest::mouseClick(w.btnNext(), Qt::LeftButton);
    settle();
    QCOMPARE(tab->currentIndex(), 0);
    QCOMPARE(buttons(w), page1);
    // The click above has already returned, so the alert is open without holding up the code that
    // raised it.
    QMessageBox* alert = openAlert(&w);
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("Please tick the box first."));
    QVERIFY(shot(alert, variant + "-page1-alert"));
    alert->button(QMessageBox::Ok)->click();
    settle();

    // On the box itself: the field is as wide as the page.
    auto* ready = w.findChild<QCheckBox*>("check1Ready");
    QTest::mouseClick(ready, Qt::LeftButton, {}, QPoint(8, ready->height() / 2));
    QVERIFY(ready->isChecked());
    // No settle() between this click and the comparison: it would deliver the new mask and hide
    // the moment in which all buttons are off, which keeps a second click from starting another
    // move.
    QTest::mouseClick(w.btnNext(), Qt::LeftButton);
    QCOMPARE(buttons(w), nothing);  // until the queued mask arrives
    settle();
    QCOMPARE(tab->currentIndex(), 1);
    QCOMPARE(buttons(w), page2);
    QTest::mouseClick(w.findChild<QPushButton*>("button2Hello"), Qt::LeftButton);
    // The page number counts from 0, so the second page is 1 and the answer shows 1 + 1 = 2.
    QCOMPARE(w.findChild<QLabel*>("label2Answer")->text(), QStringLiteral("Hello, page 2!"));
    QVERIFY(shot(&w, variant + "-page2"));

    QTest::mouseClick(w.btnBack(), Qt::LeftButton);
    settle();
    QCOMPARE(tab->currentIndex(), 0);
    QCOMPARE(buttons(w), page1);
    // The box is still ticked from before, so this time Next passes at once.
    QTest::mouseClick(w.btnNext(), Qt::LeftButton);
    settle();
    QCOMPARE(tab->currentIndex(), 1);

    // The earlier clicks have already raised the counter, so only the difference is tested: Finish
    // must ask the page exactly once.
    const int stops = factory->made->stops;
    QTest::mouseClick(w.btnFinish(), Qt::LeftButton);
    settle();
    QCOMPARE(factory->made->stops, stops + 1);
    QCOMPARE(fakeApp.terminated, terminatedByFinish);
    QTest::mouseClick(w.btnClose(), Qt::LeftButton);
    // Close adds one request in every variant: HeadReplace goes from 1 to 2, the others from 0 to
    // 1.
    QCOMPARE(fakeApp.terminated, terminatedByFinish + 1);
  }
};

int runQtLayoutTest(int argc, char** argv);

// Both test classes share one QApplication, as Qt allows only one at a time. The failures are
// summed but reported as 0 or 1, because an exit status may keep only its low 8 bits and 256
// failures would then read as success.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  WizardWindowTest window;
  int failed = QTest::qExec(&window, argc, argv);
  failed += runQtLayoutTest(argc, argv);
  return failed ? 1 : 0;
}

#include "wizard_window_test.moc"
