// The print settings window over a queue of a private print server, in a HOME of its own:
// every pane for every ink set (state mirrored from the panes, layout checked, screenshots), the
// controls handing their values to the panes, and settings saved, shown again in a new window and
// printed with "Print file…".
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "fake_services.h"
#include "pane_options.h"
#include "panes.h"
#include "printer_list.h"
#include "qt_services.h"
#include "recording_queue.h"
#include "sample_pdf.h"
#include "settings_plist.h"
#include "settings_window.h"

using namespace vrn7;
namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "VRN7";
constexpr const char* kHelp = "file:///help/PrintSettingsHelp.html#QlHelpAnchor";
constexpr const char* kInkSets[] = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"};
// Tab numbers, which serve as pane indexes too; the test of the four panes checks the titles in
// this order.
enum { kMain, kInk, kAdvanced, kMachine };

// Handling one event can post others, such as the layout and paint work after a show, so a single
// round may leave some behind.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Without VRN7_SCREENSHOTS, or with it empty, nothing is saved and the result is true. With it
// set, an empty name from saveScreenshot counts as a failure.
bool shot(QWidget* w, const QString& name) {
  return qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS") || !uiqt::saveScreenshot(w, name).isEmpty();
}

// The class takes part in the search as well as the name: an outlet that exists as another widget
// type gives null.
template <typename W>
W* child(pdeqt::SettingsWindow& w, int pane, const char* name) {
  return w.paneView(pane)->findChild<W*>(name);
}

// Going through the tab widget makes tabChanged run with its shouldHide, willShow and refresh, as
// a click would. Choosing the tab already on show emits nothing.
void showTab(pdeqt::SettingsWindow& w, int pane) {
  w.tabs()->setCurrentIndex(pane);
  settle();
}

// The ink is looked up by the choice's name, which bindControls stored as item data, not by the
// text on show. If it is current already, no signal is sent and the pane hears nothing.
void chooseInk(pdeqt::SettingsWindow& w, const char* ink) {
  showTab(w, kMain);
  auto* box = child<QComboBox>(w, kMain, "popupInk");
  box->setCurrentIndex(box->findData(ink));
  settle();
}

// Every outlet the pane names shows the pane's state, and each value field its value text.
QString mirrorFaults(pdeqt::SettingsWindow& w, int pane) {
  QStringList faults;
  const pde::PaneBase& p = w.pane(pane);
  QWidget* view = w.paneView(pane);
  for (const std::string& outlet : p.outlets()) {
    auto* c = view->findChild<QWidget*>(QString::fromStdString(outlet));
    if (!c) {
      faults << QString::fromStdString(outlet) + " missing";
      continue;
    }
    const pde::ControlState& st = p.control(outlet);
    // The control's own flags: a cell of a hidden or disabled matrix keeps its own.
    if (c->isHidden() == st.visible) faults << QString::fromStdString(outlet) + " visible";
    // WA_ForceDisabled is set by setEnabled(false) on the widget itself, whereas isEnabled is also
    // false under a disabled parent. Both tests compare a negative flag with a positive one, so
    // equality is the fault: hidden true and visible true disagree.
    if (c->testAttribute(Qt::WA_ForceDisabled) == st.enabled) faults << QString::fromStdString(outlet) + " enabled";
    const QString title = QString::fromStdString(st.title);
    if (auto* l = qobject_cast<QLabel*>(c); l && !title.isEmpty() && l->text() != title)
      faults << QString::fromStdString(outlet) + " title " + l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c); b && !title.isEmpty() && b->text() != title)
      faults << QString::fromStdString(outlet) + " title " + b->text();
  }
  for (const pde::KeyControls& k : p.keyControls()) {
    // A slider offers the pane's range of its key, whatever its layout says.
    if (auto* s = view->findChild<QSlider*>(QString::fromStdString(k.control))) {
      // Every slider bound to a key must have a range from its pane, so a missing one is reported
      // like a wrong one.
      const auto r = p.sliderRange(k.key);
      if (!r || s->minimum() != r->minimum || s->maximum() != r->maximum)
        faults << QString::fromStdString(k.control) + QString(" range %1..%2").arg(s->minimum()).arg(s->maximum());
    }
    if (k.field.empty()) continue;
    auto* f = view->findChild<QLineEdit*>(QString::fromStdString(k.field));
    // The comparison is by text, so 09 for a value of 9 would be a fault. A field that the layout
    // lacks is passed over.
    if (f && f->text().toStdString() != p.value(k.key)) faults << QString::fromStdString(k.field) + " " + f->text();
  }
  return faults.join(", ");
}

// Visible controls narrower than their text needs, or overlapping another.
QString layoutFaults(QWidget* view) {
  QStringList faults;
  std::vector<QWidget*> shown;
  for (QWidget* c : view->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QSlider*>(c) ||
                         qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c);
    // isVisibleTo ignores whether the tab itself is on top but takes hidden parents inside the
    // view into account, so controls in a hidden group are left out.
    if (!control || !c->isVisibleTo(view)) continue;
    if (c->width() < c->minimumSizeHint().width()) faults << c->objectName() + " cut off";
    shown.push_back(c);
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      // Controls can have different parents, as matrix cells do, so both rectangles are brought
      // into the view's coordinates. Touching edges are no overlap: 10 pixels from 0 end at 9, and
      // a neighbour may start at 10.
      const QRect a(shown[i]->mapTo(view, QPoint()), shown[i]->size());
      const QRect b(shown[j]->mapTo(view, QPoint()), shown[j]->size());
      if (a.intersects(b)) faults << shown[i]->objectName() + " overlaps " + shown[j]->objectName();
    }
  return faults.join(", ");
}

}  // namespace

// One server and one queue serve all the tests, and Qt Test runs the slots in the order they are
// declared, so whatever a test saves is seen by those after it. The fakes are shared in the same
// way: an alert raised early would still fail the empty check of the last test. The windows hold
// references to strings_ and the fakes, so each window stays local to its test.
class SettingsWindowTest : public QObject {
  Q_OBJECT

  std::string home_;
  std::unique_ptr<testsupport::Cupsd> cupsd_;
  ui::StringTable strings_;
  ui::testing::FakeAlerts alerts_;
  ui::testing::FakeFileChooser files_;
  ui::testing::FakeUrlOpener urls_;

  // Each call lists the queues and reads their options afresh, so a new window knows nothing of
  // unsaved changes in an earlier one. systemSave is false, which sends Save to the user's file
  // under HOME. The size set here is the one at which layoutFaults judges the panes.
  std::unique_ptr<pdeqt::SettingsWindow> window() {
    auto w = std::make_unique<pdeqt::SettingsWindow>(
        pdeqt::SettingsEnv{strings_, alerts_, files_, urls_, kHelp, false, kSetupMode600ForSingleInk},
        pde::settingsQueues(printapi::CupsPrinterSource()));
    w->resize(560, 520);
    w->show();
    settle();
    return w;
  }

 private slots:
  void initTestCase() {
    // A skip in initTestCase skips all the tests of the class.
    if (!testsupport::Cupsd::installed()) QSKIP("cupsd is not installed");
    // Before the first call into the print system, which keeps HOME from then on.
    char tmpl[] = "/tmp/vrn7-settings-home-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a literal.
    QVERIFY(::mkdtemp(tmpl));
    home_ = tmpl;
    ::setenv("HOME", home_.c_str(), 1);
    std::string why;
    cupsd_ = testsupport::Cupsd::start({}, &why);
    QVERIFY2(cupsd_, why.c_str());
    QVERIFY2(pde::testing::addRecordingQueue(*cupsd_, kQueue, &why), why.c_str());
    auto bundle = ui::Bundle::ofRunningProgram();
    QVERIFY(bundle);
    strings_ = bundle->loadStrings();
  }

  void cleanupTestCase() {
    cupsd_.reset();
    // home_ is still empty when initTestCase ended before the folder was made, and then there is
    // nothing to remove.
    if (!home_.empty()) fs::remove_all(home_);
  }

  // processEvents does not deliver deferred deletes when no event loop is running, so dialogs
  // closed with WA_DeleteOnClose that are still pending are deleted here.
  void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void opensTheQueueOfTheModelWithFourPanes() {
    auto w = window();
    auto* queues = w->findChild<QComboBox*>("popupQueue");
    QCOMPARE(queues->count(), 1);
    QCOMPARE(queues->currentText(), QString(kQueue));
    QVERIFY(w->queue());
    QCOMPARE(w->tabs()->count(), 4);
    const char* titles[] = {"Main", "Ink", "Advanced", "Machine"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(w->tabs()->tabText(i), QString(titles[i]));
    }
    QVERIFY(alerts_.shown.empty());
  }

  void everyPaneForEveryInkSet() {
    struct Case {
      const char* ink;
      bool inkVolume, highlight, transparent, minWhite, cyanEnabled, res600Enabled;
    };
    // The first four flags say whether a control is visible, the last two whether it is enabled.
    // WhiteOnly, for example, shows highlight and the transparent switch, hides ink volume and the
    // minimum white slider, and has cyan and the second resolution cell disabled.
    const Case cases[] = {
        {"ColorOnly", true, false, false, false, true, true},
        {"WhiteOnly", false, true, true, false, false, false},
        {"WhiteColor", false, true, true, true, true, false},
        {"BlackOnly", true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
      // A new window for each row starts from the queue's stored options, so no edit carries over
      // from the ink set before.
      auto w = window();
      chooseInk(*w, c.ink);
      for (int pane = 0; pane < w->paneCount(); ++pane) {
        showTab(*w, pane);
        const QString what = QStringLiteral("%1 %2: ").arg(c.ink, QString::fromStdString(w->pane(pane).name()));
        const QString mirror = mirrorFaults(*w, pane);
        QVERIFY2(mirror.isEmpty(), qPrintable(what + mirror));
        const QString layout = layoutFaults(w->paneView(pane));
        QVERIFY2(layout.isEmpty(), qPrintable(what + layout));
        // mid(4) drops the first four characters of the pane's name; the rest and the ink set make
        // the picture's name.
        QString name = QString::fromStdString(w->pane(pane).name()).mid(4) + '_' + c.ink;
        QVERIFY(shot(w.get(), name));
      }
      // The last tab is on top by now, so isVisible would be false for controls of the other
      // panes. isVisibleTo looks no higher than the pane's own view.
      QCOMPARE(child<QSlider>(*w, kInk, "sliderInkVolume")->isVisibleTo(w->paneView(kInk)), c.inkVolume);
      QCOMPARE(child<QSlider>(*w, kInk, "sliderHighlight")->isVisibleTo(w->paneView(kInk)), c.highlight);
      QCOMPARE(child<QCheckBox>(*w, kAdvanced, "checkTransparent")->isVisibleTo(w->paneView(kAdvanced)), c.transparent);
      QCOMPARE(child<QSlider>(*w, kAdvanced, "sliderMinWhite")->isVisibleTo(w->paneView(kAdvanced)), c.minWhite);
      QCOMPARE(child<QSlider>(*w, kMachine, "sliderCyan")->isEnabled(), c.cyanEnabled);
      QCOMPARE(child<QRadioButton>(*w, kMain, "matrixResolution_1")->isEnabled(), c.res600Enabled);
    }
  }

  void controlsHandTheirValuesToThePanes() {
    auto w = window();
    chooseInk(*w, "WhiteColor");
    showTab(*w, kInk);
    auto* highlight = child<QSlider>(*w, kInk, "sliderHighlight");
    // setValue emits valueChanged as a drag does, and changed and refresh run inside the call, so
    // the results can be read straight away without settle.
    highlight->setValue(12);  // over the limit without divide: the pane clamps it
    QCOMPARE(highlight->value(), 9);
    QCOMPARE(child<QLineEdit>(*w, kInk, "textHighlight")->text(), QStringLiteral("9"));
    child<QCheckBox>(*w, kInk, "checkDivide")->click();
    // The clamp left the slider at 9, so 12 is a change again and emits its signal; with divide
    // on, the pane keeps it.
    highlight->setValue(12);
    QCOMPARE(w->pane(kInk).value("SvHighlight"), std::string("12"));
    QVERIFY(child<QSlider>(*w, kInk, "sliderDivide")->isEnabled());
    // A value typed into the field goes to the pane as the slider's.
    auto* mask = child<QLineEdit>(*w, kInk, "textMask");
    mask->setText("2");
    // setText does not emit editingFinished, so the test emits it in place of the Return key.
    emit mask->editingFinished();
    QCOMPARE(child<QSlider>(*w, kInk, "sliderMask")->value(), 2);

    showTab(*w, kAdvanced);
    auto* well = child<QAbstractButton>(*w, kAdvanced, "colorTransparent");
    QVERIFY(!well->isEnabled());
    child<QCheckBox>(*w, kAdvanced, "checkTransparent")->click();
    QVERIFY(well->isEnabled());
    well->click();
    settle();
    auto* panel = w->findChild<QColorDialog*>("colorPanel");
    QVERIFY(panel);
    QVERIFY(shot(panel, "ColorPanel"));
    panel->setCurrentColor(QColor(255, 0, 0));
    // Accepting makes the dialog emit colorSelected with its current colour, which is what
    // chooseColor waits for.
    panel->accept();
    settle();
    // Red is the low byte in this order, so #ff0000 becomes 0x0000FF, which is 255.
    QCOMPARE(w->pane(kAdvanced).value("SvTransparent"), std::string("255"));  // decimal BGR
    QVERIFY(well->styleSheet().contains("#ff0000"));
    // The well draws the stored colour itself, not a shade of it, whether the option is on or
    // off (then disabled, keeping the colour for when it is switched on again).
    for (const bool on : {true, false}) {
      settle();
      const QImage drawn = well->grab().toImage();
      // The outer sample points lie 3 pixels in from two corners, clear of the 1-pixel border. At
      // a width of 7 both fall on column 3, and anything narrower would make them cross.
      QVERIFY(drawn.width() > 6 && drawn.height() > 6);
      for (const QPoint at :
           {QPoint(drawn.width() / 2, drawn.height() / 2), QPoint(3, 3), QPoint(drawn.width() - 4, drawn.height() - 4)})
        QVERIFY2(drawn.pixelColor(at) == QColor(255, 0, 0), qPrintable(QStringLiteral("%1 at %2,%3: %4")
                                                                           .arg(on ? "on" : "off")
                                                                           .arg(at.x())
                                                                           .arg(at.y())
                                                                           .arg(drawn.pixelColor(at).name())));
      QCOMPARE(well->isEnabled(), on);
      // The first pass ends by switching the option off, so the second looks at the disabled well.
      if (on) child<QCheckBox>(*w, kAdvanced, "checkTransparent")->click();
    }
    // The option's value is now False while the pane remembers the colour, so switching it on
    // again must give back 255.
    QCOMPARE(w->pane(kAdvanced).value("SvTransparent"), std::string("False"));
    child<QCheckBox>(*w, kAdvanced, "checkTransparent")->click();
    QCOMPARE(w->pane(kAdvanced).value("SvTransparent"), std::string("255"));
    // The click goes to selectMinWhite with column 1, and refresh then puts the pane's range on
    // the slider.
    child<QRadioButton>(*w, kAdvanced, "matrixMinWhite_1")->click();
    QCOMPARE(child<QSlider>(*w, kAdvanced, "sliderMinWhite")->maximum(), 6);
    QVERIFY(shot(w.get(), "AdvancedSetting_Changed"));

    child<QAbstractButton>(*w, kAdvanced, "buttonHelp")->click();
    QCOMPARE(urls_.opened, std::vector<std::string>{kHelp});

    const QString summary = w->summaryText();
    // The summary gives the colour as upper-case RGB hex, not as the stored number 255.
    QVERIFY2(summary.contains("FF0000"), qPrintable(summary));
    w->findChild<QPushButton*>("buttonSummary")->click();
    settle();
    auto* dialog = w->findChild<QDialog*>("summaryDialog");
    QVERIFY(dialog);
    QVERIFY(shot(dialog, "Summary"));
    dialog->reject();
  }

  // Last: it saves into the test's HOME.
  void savedSettingsComeBackInANewWindowAndPrint() {
    {
      // The block destroys this window before the next is made, so what the second one shows can
      // only come from the saved options.
      auto w = window();
      chooseInk(*w, "WhiteColor");
      showTab(*w, kInk);
      // Divide goes on first, since without it the highlight of 12 would be clamped to 9.
      child<QCheckBox>(*w, kInk, "checkDivide")->click();
      child<QSlider>(*w, kInk, "sliderHighlight")->setValue(12);
      showTab(*w, kMachine);
      child<QSlider>(*w, kMachine, "sliderCyan")->setValue(-3);
      w->findChild<QPushButton*>("buttonSave")->click();
      QVERIFY2(alerts_.shown.empty(), alerts_.shown.empty() ? "" : alerts_.shown.back().alert.informative.c_str());
      QCOMPARE(w->findChild<QLabel*>("status")->text(), QString::fromStdString(strings_.text("IDS_SETTINGS_SAVED")));
    }
    // With systemSave false, libcups writes the file, and HOME leads it to the test's own folder.
    QVERIFY(fs::exists(fs::path(home_) / ".cups/lpoptions"));

    auto w = window();
    QCOMPARE(child<QComboBox>(*w, kMain, "popupInk")->currentData().toString(), QStringLiteral("WhiteColor"));
    showTab(*w, kInk);
    QVERIFY(child<QCheckBox>(*w, kInk, "checkDivide")->isChecked());
    QCOMPARE(child<QSlider>(*w, kInk, "sliderHighlight")->value(), 12);
    showTab(*w, kMachine);
    QCOMPARE(child<QSlider>(*w, kMachine, "sliderCyan")->value(), -3);
    QCOMPARE(child<QLineEdit>(*w, kMachine, "textCyan")->text(), QStringLiteral("-3"));

    const fs::path pdf = fs::path(home_) / "page.pdf";
    std::ofstream(pdf, std::ios::binary) << testsupport::smallPdf();
    w->findChild<QPushButton*>("buttonPrintFile")->click();
    QCOMPARE(files_.requests.back().request.extensions, (std::vector<std::string>{"pdf", "png"}));
    // The fake chooser only records the request; answering it runs the callback of printFile,
    // which prints the file.
    files_.answer(pdf.string());
    QVERIFY2(alerts_.shown.empty(), alerts_.shown.empty() ? "" : alerts_.shown.back().alert.informative.c_str());
    // The server handles the job in a process of its own, so the test waits up to 30 seconds for
    // the recording.
    const auto recs = cupsd_->waitRecordings(1, std::chrono::seconds(30));
    QCOMPARE(recs.size(), std::size_t{1});
    // Switches reach the filter in lower case.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"SvDivide", "true"},
                                     {"SvHighlight", "12"},
                                     {"SvCyanBalance", "-3"},
                                     {std::string(pde::kPrintSettingsPrefix) + "K5K_Highlight", "12"}}) {
      // The list covers plain options as well as a key with the print settings prefix, so both
      // kinds must have travelled with the job.
      auto it = recs[0].options.find(key);
      QVERIFY2(it != recs[0].options.end() && it->second == value, key.c_str());
    }
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
