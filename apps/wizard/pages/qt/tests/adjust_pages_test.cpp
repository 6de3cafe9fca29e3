// The V-rating, platen feed and print position page sets in a real wizard window, reached from
// a menu as VRN7Mainte's, clicked through offscreen: in demo mode, and against a simulated
// printer behind a private print server, whose request log must show what each page sent.
// Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>

#include "../../../qt/testing/printer_rig.h"
#include "../../../qt/testing/window_steps.h"
#include "adjustment_pages.h"
#include "fake_services.h"
#include "layout_registry.h"
#include "printer_ops.h"
#include "qt_services.h"
#include "wizard_host.h"

using namespace vrn7;
using wizard::AppKind;

namespace {

// The menu's part in these runs: Next opens the page set of the code given.
class MenuStub : public wizard::NSWizardPages {
 public:
  // open() sets this before it clicks Next, so one menu instance can lead to each of the three
  // page sets.
  int code = wizard::kCodeVRate;
  int shown = 0;
  std::string layoutName() const override { return "MenuStub"; }
  void viewWillAppear() override { ++shown; }
  void adjustWizardButton() override { runCallback(wizard::kClose | wizard::kNext); }
  void actionWizardButton(int button, int) override {
    if (button == wizard::kNext) runCallback(code);
  }
};

// What VRN7Mainte's menu adds for these three codes.
struct Factory : wizard::PageSetFactory {
  // Kept as a member so that make hands out the same menu each time: the test can change its code,
  // and backAtMenu can compare addresses. The other page sets are made anew for each opening.
  std::shared_ptr<MenuStub> menu = std::make_shared<MenuStub>();
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t) override {
    return code == wizard::kCodeMenu ? menu : wizard::makeAdjustmentPages(code);
  }
};

// Answers 0 to both questions, with assignment 0, and swallows alerts, so these checks neither
// need a printer nor raise a message box.
struct NoChecks : wizard::PrinterChecks {
  int isMainVersion(std::uint32_t) override { return 0; }
  int getAssign(std::uint8_t& a) override {
    a = 0;
    return 0;
  }
  void showAlert(int) override {}
};

// Handling one event may post another, as the button update after an edit does, so a single round
// could leave work pending. Four rounds are a fixed number, not a wait for an idle queue.
void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Looks for a visible box, so a closed one that still exists is not mistaken for an alert; null
// means none is open.
QMessageBox* openAlert(QWidget* window) {
  for (QMessageBox* box : window->findChildren<QMessageBox*>())
    if (box->isVisible()) return box;
  return nullptr;
}

}  // namespace

// Holds one print rig for the whole class and one wizard host for each run. launch builds the
// host, the page walks each start and end at the menu so that they can follow one another, and
// cleanup destroys the host after each test.
class AdjustPagesTest : public QObject {
  Q_OBJECT

 public:
  wizardqt::testing::PrinterRig rig;
  // Owns the factory until the host's config callback takes it; the raw pointer below is taken
  // beforehand and stays usable while the host keeps the object.
  std::unique_ptr<Factory> factoryOwner;
  Factory* factory = nullptr;
  std::unique_ptr<wizardqt::WizardHost> host;
  ui::testing::FakeApplication fakeApp;
  QString run;  // "demo" or "sim", in screenshot names

  wizardqt::WizardWindow& w() { return host->window(); }
  QStackedWidget* tab() {
    // More than one stack may carry the name _tab, so the visible one is taken; with none visible
    // the result is null and page() gives -1.
    for (auto* t : w().findChildren<QStackedWidget*>("_tab"))
      if (t->isVisible()) return t;
    return nullptr;
  }
  int page() { return tab() ? tab()->currentIndex() : -1; }
  template <class T>
  T* child(const char* name) {
    // A hidden widget of the main window is accepted, because the tests ask isHidden() about such
    // buttons; one in another window, such as an example panel, counts only while visible.
    for (T* c : w().findChildren<T*>(name))
      if (c->window() == &w() || c->isVisible()) return c;
    return nullptr;
  }
  void next() {
    QTest::mouseClick(w().btnNext(), Qt::LeftButton);
    settle();
  }
  bool shot(const QString& name) {
    // Without VRN7_SCREENSHOTS nothing is saved and the result is true; with it, an empty result
    // from saveScreenshot fails the caller's QVERIFY.
    return qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS") || !uiqt::saveScreenshot(&w(), run + "-" + name).isEmpty();
  }
  bool shotOf(QWidget* widget, const QString& name) {
    return qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS") || !uiqt::saveScreenshot(widget, run + "-" + name).isEmpty();
  }
  void launch(bool demo) {
    run = demo ? "demo" : "sim";
    // The state is one object for the whole process. Resetting it before the host starts keeps the
    // progress and settings of the demo run out of the simulated one.
    wizard::SheetState& state = wizard::SheetState::shared();
    state = wizard::SheetState{};
    state.demoMode = demo;
    auto bundle = ui::Bundle::ofRunningProgram();
    QVERIFY(bundle);
    factoryOwner = std::make_unique<Factory>();
    factory = factoryOwner.get();
    wizardqt::WizardAppConfig config{AppKind::Mainte,
                                     "VRN7Mainte",
                                     [this](const ui::Services&) { return std::move(factoryOwner); },
                                     [](const ui::Services&) { return std::make_unique<NoChecks>(); },
                                     {}};
    // The fake application takes the place of the real one and counts requests to quit, which
    // demoRun reads at the end.
    host = std::make_unique<wizardqt::WizardHost>(std::move(config), std::move(*bundle),
                                                  uiqt::ServiceOverrides{.app = &fakeApp});
    // Picks the queue by name from the host's print services, so it sits between building the host
    // and launching it. In demo mode no printer is set here.
    if (!demo) {
      for (const ui::PrinterRef& p : host->services().printSystem.printers())
        if (p->queue == "vrn7_net") state.printer = p;
      QVERIFY(state.printer);
    }
    host->launch();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    settle();
  }
  // Has to be called with the menu on show, since it relies on MenuStub's Next to pass the code
  // on.
  void open(int code) {
    factory->menu->code = code;
    next();
  }
  bool backAtMenu() { return host->delegate().sheet()->pages() == factory->menu.get(); }
  std::vector<vrn7sim::WireCommand> sent(uint16_t code) const { return rig.sent(code); }
  std::size_t printed(std::size_t atLeast) const { return rig.printed(atLeast); }
  std::vector<uint8_t> jobBytes(const char* name) {
    auto path = host->bundle().resource(std::string(name) + ".svq7");
    // A missing resource yields an empty vector, which then shows up as a mismatch against the
    // printed job.
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Walks through colour, then white, then the closing page. The walks return void because
  // QCOMPARE and QVERIFY leave their function with a bare return on failure.
  void vratePages() {
    open(wizard::kCodeVRate);
    QCOMPARE(page(), 0);
    QVERIFY(child<QRadioButton>("radio1Color")->isChecked());
    QCOMPARE(child<QLabel>("label1Color")->text(), QStringLiteral("Not done"));
    QVERIFY(shot("vrate-0"));
    next();
    QCOMPARE(page(), 1);
    auto* combo = child<QComboBox>("popup2VRate");
    QCOMPARE(combo->currentText(), QStringLiteral("7"));
    auto* field = child<QLineEdit>("text2Number");
    field->clear();
    // Blanks and lower case are part of the test: the simulated run expects the printer to receive
    // VNA1234.
    QTest::keyClicks(field, "  vna1234 ");
    settle();
    QVERIFY(w().btnNext()->isEnabled());
    combo->setCurrentIndex(5);  // 12
    QVERIFY(shot("vrate-1-colour"));
    next();
    QCOMPARE(page(), 0);
    QVERIFY(child<QRadioButton>("radio1White")->isChecked());
    QCOMPARE(child<QLabel>("label1Color")->text(), QStringLiteral("Done"));
    QVERIFY(shot("vrate-0-colour-done"));
    next();
    field->clear();
    // Eight characters, one more than the VNX9876 accepted below: Next has to stay on page 1 and
    // raise the alert with -223.
    QTest::keyClicks(field, "VNX98765");
    settle();  // the buttons follow an edit after a hop through the main queue
    next();
    QCOMPARE(page(), 1);
    QMessageBox* alert = openAlert(&w());
    QVERIFY(alert);
    QVERIFY(alert->informativeText().contains("-223"));
    QVERIFY(shotOf(alert, "vrate-1-alert"));
    alert->button(QMessageBox::Ok)->click();
    settle();
    field->setText("VNX9876");
    // The refused Next must not have changed the rating, which is later sent as 3.
    QCOMPARE(combo->currentText(), QStringLiteral("3"));
    next();
    QCOMPARE(page(), 2);
    QVERIFY(shot("vrate-2"));
    next();
    QVERIFY(backAtMenu());
  }

  // Opens a feed page's example panel, checks that its pictures loaded from the bundle, closes it.
  bool example(const char* n, const QStringList& pictures, const char* close, const QString& name) {
    QTest::mouseClick(child<QPushButton>(("button" + std::string(n) + "Example").c_str()), Qt::LeftButton);
    settle();
    // The panel is looked up whether or not it is visible, so one that exists but failed to open
    // is caught by the next check.
    QWidget* panel = w().findChild<QWidget*>(QString("panel") + n + "Example");
    if (!panel || !panel->isVisible()) return false;
    for (const QString& p : pictures) {
      auto* image = panel->findChild<QLabel*>(p);
      // An empty pixmap means the picture did not load, which a check for the label alone would
      // miss.
      if (!image || image->pixmap().isNull()) {
        qWarning() << "no picture in" << p;
        return false;
      }
    }
    if (!shotOf(panel, name)) return false;
    QTest::mouseClick(panel->findChild<QPushButton*>(close), Qt::LeftButton);
    settle();
    return !panel->isVisible();
  }

  void feedPages() {
    open(wizard::kCodeFeed);
    QCOMPARE(page(), 0);
    QVERIFY(!w().btnNext()->isEnabled());
    QVERIFY(shot("feed-0"));
    auto* box = child<QCheckBox>("check1Finish");
    // Clicked near the left edge, on the indicator: the box may be wider than its caption, and a
    // click in the empty part would not toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    settle();
    QVERIFY(w().btnNext()->isEnabled());
    for (int p = 1; p <= 3; ++p) {
      next();
      QCOMPARE(page(), p);
      QVERIFY(shot("feed-" + QString::number(p)));
    }
    QCOMPARE(child<QComboBox>("popup4Forward")->currentText(), QStringLiteral("0"));
    QVERIFY(example("4", {"image4Example"}, "label4Close", "feed-3-example"));
    // Different signs and sizes on the two pop-ups let the simulated run notice a swapped order or
    // a lost sign.
    child<QComboBox>("popup4Forward")->setCurrentIndex(7);   // +3
    child<QComboBox>("popup4Reverse")->setCurrentIndex(12);  // -2
    next();
    QCOMPARE(page(), 4);
    QVERIFY(shot("feed-4"));
    // Leaving page 4 prints the first pattern a second time, which the job count of three
    // includes.
    next();
    QCOMPARE(page(), 5);
    QVERIFY(!w().btnNext()->isEnabled());
    QVERIFY(child<QPushButton>("button6Readjust")->isHidden());
    QVERIFY(shot("feed-5"));
    QVERIFY(example("6", {"image6Good", "image6Bad"}, "button6Close", "feed-5-example"));
    QTest::mouseClick(child<QRadioButton>("radio6Yes"), Qt::LeftButton);
    settle();
    QVERIFY(w().btnNext()->isEnabled());
    QVERIFY(!child<QLabel>("label6Note")->isHidden());
    QVERIFY(shot("feed-5-yes"));
    for (int p = 6; p <= 8; ++p) {
      next();
      QCOMPARE(page(), p);
      QVERIFY(shot("feed-" + QString::number(p)));
    }
    QCOMPARE(child<QComboBox>("popup9A")->currentText(), QStringLiteral("0"));
    QVERIFY(example("9", {"image9Example"}, "button9Close", "feed-8-example"));
    // B and C stay at 0, so the command must read -1, 0, 0, 4; unequal outer values show that the
    // order A to D is kept.
    child<QComboBox>("popup9A")->setCurrentIndex(15);  // -1
    child<QComboBox>("popup9D")->setCurrentIndex(10);  // +4
    next();
    QVERIFY(backAtMenu());
  }

  void posPages() {
    open(wizard::kCodePos);
    QCOMPARE(page(), 0);
    QVERIFY(child<QRadioButton>("radio0Tshirt")->isChecked());
    QVERIFY(shot("pos-0"));
    next();
    QCOMPARE(page(), 1);
    auto* reset = child<QCheckBox>("check1reset");
    QVERIFY(reset->isVisible());
    // Ticked because the reset is optional in maintenance mode; it accounts for the first two of
    // the four alignment commands.
    reset->setChecked(true);
    QVERIFY(shot("pos-1"));
    next();
    QCOMPARE(page(), 2);
    QVERIFY(shot("pos-2"));
    next();
    QCOMPARE(page(), 3);
    QCOMPARE(child<QComboBox>("popup3X")->currentText(), QStringLiteral("0"));
    // X entry 4 is 6 - 4 = +2 and Y entry 5 is 5 - 6 = -1, because the two lists run in opposite
    // directions.
    child<QComboBox>("popup3X")->setCurrentIndex(4);  // +2
    child<QComboBox>("popup3Y")->setCurrentIndex(5);  // -1
    QVERIFY(shot("pos-3"));
    next();
    QCOMPARE(page(), 4);
    QVERIFY(shot("pos-4"));
    next();
    QCOMPARE(page(), 5);
    // No is tried first, to see Next withheld and Readjust shown; the Yes chosen later on the same
    // page has to bring Next back.
    QTest::mouseClick(child<QRadioButton>("radio5No"), Qt::LeftButton);
    settle();
    QVERIFY(!w().btnNext()->isEnabled());
    QVERIFY(!child<QPushButton>("button5Readjust")->isHidden());
    QVERIFY(shot("pos-5-no"));
    QTest::mouseClick(child<QPushButton>("button5Example"), Qt::LeftButton);
    settle();
    QWidget* panel = w().findChild<QWidget*>("panel5Example");
    QVERIFY(panel && panel->isVisible());
    QVERIFY(shotOf(panel, "pos-5-example"));
    QTest::mouseClick(panel->findChild<QPushButton*>("button5Close"), Qt::LeftButton);
    settle();
    QTest::mouseClick(child<QRadioButton>("radio5Yes"), Qt::LeftButton);
    settle();
    QVERIFY(w().btnNext()->isEnabled());
    next();
    QVERIFY(backAtMenu());
  }

 private slots:
  void initTestCase() {
    // Without cupsd the rig stays unstarted and rig.sim empty, so simulatedPrinterRun skips itself
    // while the demo run still goes ahead.
    if (!testsupport::Cupsd::installed()) return;
    std::string why;
    QVERIFY2(rig.start(wizardqt::testing::headBlocksState(7, 3, 2), &why), why.c_str());
  }
  void cleanup() {
    host.reset();
    // Carries out pending deleteLater calls now, so that nothing of the old window lasts into the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void cleanupTestCase() {
    rig.sim.reset();
    rig.cupsd.reset();
  }

  // Every page set's layout as the window makes it: one caption style, the window's margins.
  void pageStyle() { QCOMPARE(wizardqt::testing::layoutStyleProblems(), QStringList{}); }

  void outletsAndActions() {
    // Page sets address widgets by string, so the compiler cannot notice a misspelt or missing
    // name. The lists are kept by hand and have to grow with each outlet or action a page set
    // uses.
    struct Layout {
      const char* name;
      QStringList outlets, actions;
    } layouts[] = {
        {"VRatePages",
         {"_tab",         "label1Step",  "label1Title",  "label1Message", "matrix1Head", "radio1Color",
          "radio1White",  "label1Color", "label1White",  "label2Step",    "label2Title", "label2Message",
          "label2Select", "label2Head",  "label2Number", "text2Number",   "label2VRate", "popup2VRate",
          "label3Step",   "label3Title", "label3Message"},
         {"textDidChange", "selectVRate"}},
        {"FeedPages",
         {"_tab",
          "label1Step",
          "label1Title",
          "label1Message",
          "check1Finish",
          "label2Step",
          "label2Title",
          "label2Message",
          "label2Note",
          "label2Caution",
          "label3Step",
          "label3Title",
          "label3Message",
          "label3Note",
          "label4Step",
          "label4Title",
          "label4Message",
          "label4Forward",
          "popup4Forward",
          "label4Reverse",
          "popup4Reverse",
          "button4Example",
          "label4Note",
          "panel4Example",
          "label4Print",
          "image4Example",
          "label4Close",
          "label5Step",
          "label5Title",
          "label5Message",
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
          "image6Good",
          "label6BadTitle",
          "label6BadMessage",
          "image6Bad",
          "button6Close",
          "label7Step",
          "label7Title",
          "label7Message",
          "label7Note",
          "label7Caution",
          "label8Step",
          "label8Title",
          "label8Message",
          "label8Note",
          "label9Step",
          "label9Title",
          "label9Message",
          "label9A",
          "popup9A",
          "label9B",
          "popup9B",
          "label9C",
          "popup9C",
          "label9D",
          "popup9D",
          "button9Example",
          "panel9Example",
          "label9Example",
          "image9Example",
          "button9Close"},
         {"pushCheck", "push4Example", "push4Close", "selectResult", "push6Example", "push6Close", "pushReadjust",
          "pushReturn", "push9Example", "push9Close"}},
        {"PosPages",
         {"_tab",
          "label0Step",
          "label0Title",
          "label0Message",
          "matrix0Background",
          "radio0Tshirt",
          "radio0Paper",
          "label1Step",
          "label1Title",
          "label1Message",
          "label1Note",
          "label1Memo",
          "label1Caution",
          "image1",
          "check1reset",
          "label2Step",
          "label2Title",
          "label2Message",
          "label2Note",
          "image2",
          "label3Step",
          "label3Title",
          "label3Message",
          "label3X",
          "label3Y",
          "popup3X",
          "popup3Y",
          "label3Note",
          "button3Example",
          "image3",
          "panel3Example",
          "label3Print",
          "label3Close",
          "label4Step",
          "label4Title",
          "label4Message",
          "label4Note",
          "image4",
          "label5Step",
          "label5Title",
          "label5Message",
          "matrix5Result",
          "radio5Yes",
          "radio5No",
          "label5Note",
          "button5Readjust",
          "button5Example",
          "button5Return",
          "label5ReturnTitle",
          "panel5Example",
          "label5GoodTitle",
          "label5GoodMessage",
          "label5BadTitle",
          "label5BadMessage",
          "button5Close",
          "image5Good",
          "image5Bad"},
         {"selectResult", "pushAdjust", "pushReturn", "push3Example", "push3Close", "push5Example", "push5Close"}},
    };
    for (const Layout& l : layouts) {
      // Comparing with an empty list makes a failure show the missing names.
      QCOMPARE(uiqt::missingOutlets(l.name, l.outlets), QStringList{});
      QCOMPARE(uiqt::missingActions(l.name, l.actions), QStringList{});
    }
  }

  void demoRun() {
    launch(true);
    QCOMPARE(factory->menu->shown, 1);
    vratePages();
    feedPages();
    posPages();
    // In maintenance mode the page sets lead back to the menu and must not end the application.
    QCOMPARE(fakeApp.terminated, 0);
  }

  void simulatedPrinterRun() {
    if (!rig.sim) QSKIP("cupsd is not installed");
    launch(false);
    // Drops whatever launching left in the log, so the counts below cover this walk alone; the log
    // is cleared again before each later walk.
    rig.sim->clearRequests();
    vratePages();
    // Serial numbers (head, then 8 text bytes) and V-ratings (head, rating), colour first.
    const auto serials = sent(0x88), ratings = sent(0x48);
    QCOMPARE(serials.size(), std::size_t(2));
    // The text starts after four bytes for the head, whose number is in the last of them. Seven
    // characters are compared, and the blanks and lower case typed must be gone.
    QCOMPARE(std::string(serials[0].payload.begin() + 4, serials[0].payload.begin() + 11), std::string("VNA1234"));
    QCOMPARE(std::string(serials[1].payload.begin() + 4, serials[1].payload.begin() + 11), std::string("VNX9876"));
    QCOMPARE(serials[1].payload[3], uint8_t(1));
    QCOMPARE(ratings.size(), std::size_t(2));
    // Head and rating take four bytes each, high byte first: head 0 with 12 here, head 1 with 3
    // next.
    QCOMPARE((std::vector<uint8_t>(ratings[0].payload.begin(), ratings[0].payload.begin() + 8)),
             (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 12}));
    QCOMPARE((std::vector<uint8_t>(ratings[1].payload.begin(), ratings[1].payload.begin() + 8)),
             (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 3}));

    rig.sim->clearRequests();
    feedPages();
    // The reset, then forward +3 and reverse -2 (reverse first), then A to D.
    const auto feeds = sent(0x6d);
    QCOMPARE(feeds.size(), std::size_t(2));
    QCOMPARE(feeds[0].payload[0], uint8_t(1));
    QCOMPARE(feeds[1].payload[0], uint8_t(0));
    // The payload holds unsigned bytes, so -2 arrives as 254 and needs the signed cast.
    QCOMPARE(int8_t(feeds[1].payload[1]), int8_t(-2));
    QCOMPARE(int8_t(feeds[1].payload[2]), int8_t(3));
    const auto belt = sent(0x72);
    QCOMPARE(belt.size(), std::size_t(1));
    QCOMPARE((std::vector<int8_t>(belt[0].payload.begin(), belt[0].payload.begin() + 4)),
             (std::vector<int8_t>{-1, 0, 0, 4}));
    // The first pattern, the same again after the correction (step 5), then the second.
    QCOMPARE(printed(3), std::size_t(3));

    rig.sim->clearRequests();
    posPages();
    // Reset at 1200 then 600 dpi, then +2/-1 doubled at 1200 and as given at 600.
    const auto align = sent(0x3f);
    QCOMPARE(align.size(), std::size_t(4));
    // The columns are the resolution (1 for 1200 dpi, 0 for 600), the reset flag, X and Y.
    const std::vector<std::vector<int>> want = {{1, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 4, -2}, {0, 0, 2, -1}};
    for (std::size_t i = 0; i < align.size(); ++i)
      QCOMPARE((std::vector<int>{align[i].payload[0], align[i].payload[1], int8_t(align[i].payload[2]),
                                 int8_t(align[i].payload[3])}),
               want[i]);
    // The count goes on from the feed walk, as clearing the request log leaves the jobs in place:
    // three feed patterns plus one position pattern.
    QCOMPARE(printed(4), std::size_t(4));
    const nlohmann::json jobs = rig.sim->state()["print_jobs"];
    const char* order[] = {wizard::kJobPlatenFeeding, wizard::kJobPlatenFeeding, wizard::kJobFeedPattern1,
                           wizard::kJobSetPosShirt};
    // Comparing bytes catches a wrong or misplaced pattern that the count would let through. The
    // cast takes the binary value as a plain vector, leaving its subtype out of the comparison.
    for (std::size_t i = 0; i < std::size(order); ++i)
      QVERIFY2(static_cast<const std::vector<uint8_t>&>(jobs[i].get_binary()) == jobBytes(order[i]), order[i]);
  }
};

QTEST_MAIN(AdjustPagesTest)
#include "adjust_pages_test.moc"
