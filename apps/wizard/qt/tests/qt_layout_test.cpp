// The Qt layout as page sets use it: outlets of every control kind, radio groups, images from
// the application folder, actions, frames in y-up numbers, example panels, the link field.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "layout_registry.h"
#include "qt_layout.h"
#include "qt_services.h"
#include "url_text_field.h"

using namespace vrn7;

// Slots that need a layout build a fresh one with make(), so a text, choice or handler set in one
// slot does not reach the next. What they share is the image folder and the bundle over it, both
// ready before the first slot runs.
class QtLayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<uiqt::QtLayout> make() {
    QWidget* w = uiqt::makeLayoutWidget("LayoutProbe");
    if (!w) return nullptr;
    // The layout gets a plain pointer to the bundle, so bundle_ has to outlive every layout made
    // here. The slots keep theirs in local variables, which go before the test object does.
    return std::make_unique<uiqt::QtLayout>(w, bundle_.get());
  }

  // Declared before bundle_ so that it is destroyed after it: the temporary folder is removed only
  // when the bundle over it is gone.
  QTemporaryDir dir_;
  std::unique_ptr<ui::Bundle> bundle_;

 private slots:
  // Qt Test runs this once before the other slots and runs none of them if it fails. The picture
  // is written before the bundle is made over the folder, and its 16 x 8 size is what the image
  // slot later compares.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QDir(dir_.path()).mkpath("Resources");
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir_.path() + "/Resources/Probe.png"));
    bundle_ = std::make_unique<ui::Bundle>(dir_.path().toStdString(), "en");
  }
  // Runs after each slot. No event loop is running here to carry out deleteLater() calls, so they
  // are delivered by hand and leftovers of one slot do not last into the next.
  void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void textsByControlKind() {
    auto l = make();
    QVERIFY(l);
    struct Case {
      const char* outlet;
      std::string text;
    } cases[] = {{"label1Text", "<b>not markup</b>"},
                 {"button1Go", "Go"},
                 {"text1Name", "VRN-7"},
                 {"matrix1Head", "Head"},
                 {"radio1White", "White head"}};
    // One pass over a label, a push button, a line edit, a group box and a radio button: the same
    // two calls must write and read back whichever text the control kind has.
    for (const Case& c : cases) {
      l->setText(c.outlet, c.text);
      QCOMPARE(l->text(c.outlet), c.text);
    }
    // Reading the text back would give the tags even if the label drew them as bold, so the format
    // is checked as well.
    QCOMPARE(l->widget()->findChild<QLabel*>("label1Text")->textFormat(), Qt::PlainText);
    QCOMPARE(l->widget()->findChild<QGroupBox*>("matrix1Head")->title(), QStringLiteral("Head"));
    // A name the layout lacks changes nothing and reads as empty.
    l->setText("label9Nothing", "x");
    l->setEnabled("label9Nothing", true);
    QCOMPARE(l->text("label9Nothing"), std::string());
    QCOMPARE(l->selectedIndex("label9Nothing"), -1);
    QVERIFY(!l->isEnabled("label9Nothing"));
    QCOMPARE(l->tabCount(), 1);
  }

  void popupsRadioGroupsAndValues() {
    auto l = make();
    // Indexes count from 0: filling the empty popup selects entry 0, and index 2 is then the text
    // "3".
    l->setItems("popup1Number", {"1", "2", "3"});
    QCOMPARE(l->selectedIndex("popup1Number"), 0);
    l->setSelectedIndex("popup1Number", 2);
    QCOMPARE(l->text("popup1Number"), std::string("3"));
    QCOMPARE(l->items("popup1Number"), (std::vector<std::string>{"1", "2", "3"}));

    // A group box of radio buttons and a button group both work as a matrix.
    QCOMPARE(l->selectedIndex("matrix1Head"), 0);
    // Both buttons are checked, because choosing White, the second button, must also release
    // Color.
    l->setSelectedIndex("matrix1Head", 1);
    QVERIFY(l->isChecked("radio1White"));
    QVERIFY(!l->isChecked("radio1Color"));
    QCOMPARE(l->selectedIndex("matrix1Result"), -1);
    l->setSelectedIndex("matrix1Result", 1);
    QVERIFY(l->isChecked("radio1No"));
    QCOMPARE(l->items("matrix1Result"), (std::vector<std::string>{"Yes", "No"}));
    // -1 clears a choice in either kind, as a result page does when it starts again.
    for (const char* matrix : {"matrix1Result", "matrix1Head"}) {
      // Qt does not let the checked button of an exclusive group be unchecked directly, so
      // clearing has to get round that rule. Choosing 0 and then 1 afterwards shows that the group
      // is still exclusive: with both buttons left checked it would have no single choice to
      // report.
      l->setSelectedIndex(matrix, -1);
      QCOMPARE(l->selectedIndex(matrix), -1);
      l->setSelectedIndex(matrix, 0);
      l->setSelectedIndex(matrix, 1);
      QCOMPARE(l->selectedIndex(matrix), 1);
    }
    // A button group is no widget and has no enabled state of its own, so the call has to reach
    // each of its buttons.
    l->setEnabled("matrix1Result", false);
    QVERIFY(!l->isEnabled("radio1Yes") && !l->isEnabled("radio1No"));
    l->setHidden("radio1Color", true);
    QVERIFY(l->isHidden("radio1Color"));

    // Spin boxes and sliders clamp to their range, 0 to 99 by default, so -6 reads back only where
    // the layout's range goes below zero.
    l->setValue("step1Value", -6);
    l->setValue("slider1Value", 42);
    QCOMPARE(l->value("step1Value"), -6);
    QCOMPARE(l->value("slider1Value"), 42);
  }

  // A name works with or without its extension. Each missing name follows one that was found, so a
  // picture left over from the call before would show up as a failure.
  void imagesFromTheApplicationFolder() {
    auto l = make();
    auto* image = l->widget()->findChild<QLabel*>("image1");
    l->setImage("image1", "Probe.png");
    QCOMPARE(image->pixmap().size(), QSize(16, 8));
    l->setImage("image1", "Missing.png");
    QVERIFY(image->pixmap().isNull());
    l->setImage("image1", "Probe");
    QCOMPARE(image->pixmap().size(), QSize(16, 8));
    l->setImage("image1", "Missing");
    QVERIFY(image->pixmap().isNull());
  }

  void actionsCarryTheirNameAndSender() {
    auto l = make();
    QStringList got;
    l->setActionHandler([&got](std::string_view a, std::string_view s) {
      got << QString::fromStdString(std::string(a) + " " + std::string(s));
    });
    QTest::mouseClick(l->widget()->findChild<QPushButton*>("button1Go"), Qt::LeftButton);
    // Qt sends activated for a user's choice and not for a change made by the program, so the test
    // emits the signal itself.
    emit l->widget()->findChild<QComboBox*>("popup1Number")->activated(0);
    // Setting the text from code must not count as typing: the list below has two entries and none
    // for this line.
    l->widget()->findChild<QLineEdit*>("text1Name")->setText("no action for a program change");
    QCOMPARE(got, (QStringList{"pushGo button1Go", "selectNumber popup1Number"}));
  }

  void framesAreGivenYUp() {
    auto l = make();
    l->widget()->resize(400, 900);
    // Shown first so that Qt has laid the widgets out and box1 has its real height, on which the
    // conversion below depends.
    l->widget()->show();
    QCOMPARE(l->widget()->findChild<QWidget*>("box1")->height(), 200);
    l->setFrame("frame1Box", {10, 20, 50, 30});
    // Qt counts y from the top: in a box 200 high, a frame 30 high whose lower edge is 20 above
    // the bottom has its top at 200 - 20 - 30 = 150. Reading the frame back must undo the same
    // sum.
    QCOMPARE(l->widget()->findChild<QWidget*>("frame1Box")->geometry(), QRect(10, 150, 50, 30));
    QCOMPARE(l->frame("frame1Box"), (ui::Rect{10, 20, 50, 30}));
  }

  void examplePanelsAreSheets() {
    QWidget window;
    auto l = make();
    l->widget()->setParent(&window);
    window.show();
    QVERIFY(l->isHidden("panel1Example"));
    QVERIFY(!l->isSheetShown("panel1Example"));
    QStringList got;
    l->setActionHandler(
        [&got](std::string_view a, std::string_view) { got << QString::fromStdString(std::string(a)); });
    l->beginSheet("panel1Example");
    QVERIFY(l->isSheetShown("panel1Example"));
    // Its controls are still outlets of the layout.
    l->setText("label1Print", "Pattern");
    QCOMPARE(l->text("label1Print"), std::string("Pattern"));
    // Searched from the window, so the test does not depend on where below it the sheet puts the
    // panel.
    QTest::mouseClick(window.findChild<QPushButton*>("button1Close"), Qt::LeftButton);
    QCOMPARE(got, QStringList{"closeExample"});
    l->endSheet("panel1Example");
    QVERIFY(!l->isSheetShown("panel1Example"));
    // The handler holds got by reference, and got, declared after the layout, would be destroyed
    // before it. Ending the layout here keeps that order right.
    l.reset();
  }

  void linkTextField() {
    uiqt::UrlTextField field;
    field.setUrlString("https://video.example.invalid/guide");
    QVERIFY(field.font().underline());
    QCOMPARE(field.palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Setting the address also fits the field to its text, since nothing else here has resized it.
    QCOMPARE(field.size(), field.sizeHint());
    QCOMPARE(field.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&field, Qt::LeftButton);  // no block yet: nothing happens
    int clicks = 0;
    field.setClickEvent([&clicks](QMouseEvent*) { ++clicks; });
    QTest::mouseClick(&field, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }

  // The label's text in the layout file is the key itself, and localizeTree() replaces it with the
  // table's string. Neither a bundle nor a QtLayout is needed for that.
  void keysInALayoutAreLocalized() {
    QWidget* w = uiqt::makeLayoutWidget("LayoutProbe");
    ui::StringTable strings;
    QVERIFY(strings.parse("\"IDS_PROBE_GREETING\" = \"Hello\";"));
    uiqt::localizeTree(w, strings);
    QCOMPARE(w->findChild<QLabel*>("label1Text")->text(), QStringLiteral("Hello"));
    delete w;
  }
};

// The way in for main(), which is in another source file and cannot see the class. Returns the
// number of failed tests.
int runQtLayoutTest(int argc, char** argv) {
  QtLayoutTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "qt_layout_test.moc"
