// The viewer's windows over jobs made by the library's pipeline, offscreen: what each control
// shows per ink set, the picture over the garment colour, the background re-render, zoom and the
// range labels, save and close, read failures and drops. Screenshots go to VRN7_SCREENSHOTS.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "document_window.h"
#include "fake_services.h"
#include "my_image_view.h"
#include "my_window_view.h"
#include "qt_services.h"
#include "svq7_fixture.h"
#include "svq7_squares_job.h"
#include "temp_root.h"
#include "ui_Document.h"
#include "viewer_app.h"
#include "viewer_fixture.h"

using namespace vrn7;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<std::uint8_t> Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The colour drawn at a point of the platen, in inches from its top left (a 7 x 8 inch platen).
QColor at(MyImageView* v, double xInch, double yInch) {
  const QImage shot = v->grab().toImage();
  return shot.pixelColor(int(xInch * shot.width() / 7.0), int(yInch * shot.height() / 8.0));
}

int distance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QColor garment(viewerqt::DocumentWindow* w) {
  double r, g, b;
  viewer::colorComponents(w->document().colour(), r, g, b);
  return QColor::fromRgbF(float(r), float(g), float(b));
}

QString frame(const QWidget* w) {
  const QRect r = w->geometry();
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Visible controls of the window whose frames overlap, and texts that do not fit their control.
QStringList layoutFaults(QWidget* view) {
  QStringList faults;
  std::vector<QWidget*> shown;
  for (QWidget* c : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->isVisible()) shown.push_back(c);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->geometry().intersects(shown[j]->geometry()))
        faults << QStringLiteral("%1 '%2' %3 overlaps %4 '%5' %6")
                      .arg(shown[i]->objectName(), shown[i]->property("text").toString(), frame(shown[i]),
                           shown[j]->objectName(), shown[j]->property("text").toString(), frame(shown[j]));
    QWidget* c = shown[i];
    const bool text = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c);
    if (text && (c->sizeHint().width() > c->width() || c->fontMetrics().height() > c->height()))
      faults << QStringLiteral("'%1' is cut off (%2 wide, needs %3)")
                    .arg(c->property("text").toString())
                    .arg(c->width())
                    .arg(c->sizeHint().width());
  }
  return faults;
}

}  // namespace

class DocumentWindowTest : public QObject, protected viewerqt::testing::ViewerFixture {
  Q_OBJECT

 private:
  fs::path job(const std::string& name, int inkSet, bool painted = true, const fs::path& folder = {}) {
    const fs::path p = (folder.empty() ? root_.root() : folder) / name;
    const auto bytes = jobfile::test::MakeSquaresJob(inkSet, 1, painted);
    if (bytes.empty()) return {};
    Write(p, bytes);
    return p;
  }
  viewerqt::DocumentWindow* open(const fs::path& p, bool titled = true) {
    viewerqt::DocumentWindow* w = viewer_.open(p.string(), titled);
    if (w && !QTest::qWaitForWindowExposed(w)) qWarning("window not exposed");
    return w;
  }
 private slots:
  void cleanup() { closeAll(); }

  void eachInkSet_data();
  void eachInkSet();
  void zoomKeepsTheCentreAndHalvesTheRange();
  void saveMovesTheJobAndClosesOrKeepsIt();
  void closingDeletesOnlyCacheJobs();
  void unreadableFilesAlertCancelDoesNot();
  void droppedJobsOpenWindows();
  void everySizeKeepsTheControlsInPlace();
  void openPanelTakesOnlyJobFiles();
  void cacheJobAlertBlocksEveryWindow();
};

void DocumentWindowTest::eachInkSet_data() {
  QTest::addColumn<int>("inkSet");
  QTest::addColumn<bool>("painted");
  QTest::addColumn<QStringList>("layers");  // empty: the layer controls are hidden
  QTest::addColumn<bool>("whiteOn");
  QTest::addColumn<bool>("whiteEnabled");
  QTest::addColumn<bool>("sendEnabled");
  QTest::newRow("white-colour") << 2 << true << QStringList{"1 W+CMYK"} << false << true << true;
  QTest::newRow("white-only") << 1 << true << QStringList{"1 W"} << true << false << true;
  QTest::newRow("colour-only") << 0 << true << QStringList{} << false << true << true;
  QTest::newRow("black-only") << 3 << true << QStringList{} << false << true << true;
  QTest::newRow("no-ink") << 2 << false << QStringList{"1 W+CMYK"} << false << true << false;
}

void DocumentWindowTest::eachInkSet() {
  QFETCH(int, inkSet);
  QFETCH(bool, painted);
  QFETCH(QStringList, layers);
  QFETCH(bool, whiteOn);
  QFETCH(bool, whiteEnabled);
  QFETCH(bool, sendEnabled);
  const fs::path p = job(std::string(QTest::currentDataTag()) + ".svq7", inkSet, painted);
  QVERIFY(!p.empty());
  viewerqt::DocumentWindow* w = open(p);
  QVERIFY(w);
  Ui::Document& u = w->ui();

  QCOMPARE(u.buttonLayer->isVisible(), !layers.isEmpty());
  QCOMPARE(u.colorBackground->isVisible(), !layers.isEmpty());
  if (!layers.isEmpty()) {
    QStringList items;
    for (int i = 0; i < u.buttonLayer->count(); ++i) items << u.buttonLayer->itemText(i);
    QCOMPARE(items, layers);
    QCOMPARE(u.checkWhite->isChecked(), whiteOn);
    QCOMPARE(u.checkWhite->isEnabled(), whiteEnabled);
  }
  const bool shots = !qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS");
  if (shots) QVERIFY(!uiqt::saveScreenshot(w, QStringLiteral("job-") + QTest::currentDataTag()).isEmpty());
  QCOMPARE(u.buttonSend->isEnabled(), sendEnabled);
  QCOMPARE(u.buttonSend->text(), QStringLiteral("Send"));
  QCOMPARE(u.buttonFile->text(), QStringLiteral("Open..."));
  const QStringList faults = layoutFaults(u.view);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  // The picture frame is the platen to scale.
  QVERIFY(std::abs(u.scrollView->width() * 8 - u.scrollView->height() * 7) <= 8);

  // Outside the squares the garment; inside them ink (white over the default white garment is
  // invisible, so that shows after the change to a dark garment below).
  const QColor blank = at(u.imageView, 3.0, 6.0);
  QVERIFY2(distance(blank, garment(w)) <= 2, qPrintable(blank.name() + " vs " + garment(w).name()));
  if (painted && inkSet != 1) {
    const QColor red = at(u.imageView, 1.75, 1.75), cyan = at(u.imageView, 5.25, 1.75);
    QVERIFY2(distance(red, blank) > 60 && distance(cyan, blank) > 60, qPrintable(red.name() + " " + cyan.name()));
    if (inkSet != 3) {
      QVERIFY2(red.red() > red.green() + 60 && red.red() > red.blue() + 60, qPrintable(red.name()));
      QVERIFY2(cyan.blue() > cyan.red() + 60 && cyan.green() > cyan.red() + 60, qPrintable(cyan.name()));
    }
  }
  if (!layers.isEmpty()) {
    // The garment colour's re-render runs in the background and comes back on the main queue.
    const QColor navy(0x20, 0x30, 0x60);
    w->changeBackground(navy);
    QTRY_VERIFY2(distance(at(u.imageView, 3.0, 6.0), navy) <= 2, qPrintable(at(u.imageView, 3.0, 6.0).name()));
    if (painted) QVERIFY(distance(at(u.imageView, 1.75, 1.75), navy) > 60);
  }
  if (shots && !layers.isEmpty())
    QVERIFY(!uiqt::saveScreenshot(w, QStringLiteral("job-%1-navy").arg(QTest::currentDataTag())).isEmpty());
  if (shots && inkSet == 2 && painted) {
    w->ui().buttonDetail->click();
    QVERIFY(QTest::qWaitForWindowExposed(w->detailPanel()));
    QVERIFY(!uiqt::saveScreenshot(w->detailPanel(), QStringLiteral("settings-white-colour")).isEmpty());
    w->detailPanel()->accept();
  }

  u.buttonSend->click();
  QCOMPARE(sender_.sent.empty() ? std::string() : sender_.sent.back(), sendEnabled ? p.string() : std::string());
  sender_.sent.clear();
}

void DocumentWindowTest::zoomKeepsTheCentreAndHalvesTheRange() {
  viewerqt::DocumentWindow* w = open(job("zoom.svq7", 2));
  QVERIFY(w);
  Ui::Document& u = w->ui();
  auto range = [&] { return std::pair(u.labelMinX->text().toDouble(), u.labelMaxX->text().toDouble()); };
  auto rangeY = [&] { return std::pair(u.labelMinY->text().toDouble(), u.labelMaxY->text().toDouble()); };
  QCOMPARE(range(), std::pair(-3.5, 3.5));
  QCOMPARE(rangeY(), std::pair(-4.0, 4.0));
  const QSize before = u.imageView->size();
  u.sliderZoom->setValue(2);
  QCoreApplication::processEvents();  // the scroll bars come and take their room
  QCOMPARE(u.imageView->size(), before * 2);
  // Still centred, the range as wide as the part seen (the scroll bars take some of it, at the
  // right and bottom, which moves the centre by half a bar: 0.1 inch).
  const QSize seen = u.scrollView->viewport()->size();
  const double halfX = 3.5 * seen.width() / u.imageView->width(), halfY = 4.0 * seen.height() / u.imageView->height();
  QVERIFY(halfX < 1.76 && halfY < 2.01);
  QVERIFY2(std::abs(range().first + halfX) <= 0.15 && std::abs(range().second - halfX) <= 0.15,
           qPrintable(u.labelMinX->text() + " " + u.labelMaxX->text()));
  QVERIFY2(std::abs(rangeY().first + halfY) <= 0.15 && std::abs(rangeY().second - halfY) <= 0.15,
           qPrintable(u.labelMinY->text() + " " + u.labelMaxY->text()));
  QVERIFY(!u.labelZeroY->isHidden());
  // Scrolled to the top: the range is the platen's top edge and as many inches as are seen, and
  // the centre is out of sight.
  u.scrollView->verticalScrollBar()->setValue(0);
  QCOMPARE(u.labelMinY->text(), QStringLiteral("-4.0"));
  QCOMPARE(u.labelMaxY->text(), QString::number(-4.0 + 2 * halfY, 'f', 1));
  QVERIFY(u.labelZeroY->isHidden());
  if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS"))
    QVERIFY(!uiqt::saveScreenshot(w, QStringLiteral("zoom-2-top")).isEmpty());
}

void DocumentWindowTest::saveMovesTheJobAndClosesOrKeepsIt() {
  const fs::path cache = root_.cacheFolder(), home = root_.root() / "home";
  fs::create_directories(home);
  struct Case {
    const char* name;
    bool answer;          // the save panel ends with OK
    bool targetIsFolder;  // a folder stands at the chosen path: the move fails
    bool windowStays, jobInCache, alert;
  } cases[] = {
      {"over an existing file", true, false, false, false, false},
      {"cancelled", false, false, true, true, false},
      {"onto a folder", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    const fs::path p = job("cache-job.svq7", 2, true, cache), target = home / "saved.svq7";
    fs::remove_all(target);
    if (c.targetIsFolder)
      fs::create_directory(target);
    else
      Write(target, {'o', 'l', 'd'});
    const auto bytes = Read(p);
    viewerqt::DocumentWindow* w = open(p, false);
    QVERIFY2(w, c.name);
    QVERIFY2(w->ui().buttonSend->isHidden(), c.name);
    QCOMPARE(w->ui().buttonFile->text(), QStringLiteral("Save..."));
    w->ui().buttonFile->click();
    QCOMPARE(files_.requests.size(), std::size_t(1));
    QCOMPARE(files_.requests[0].kind, std::string("save"));
    QCOMPARE(files_.requests[0].request.extensions, std::vector<std::string>{"svq7"});
    files_.answer(c.answer ? std::optional(target.string()) : std::nullopt);
    QCoreApplication::processEvents();
    QVERIFY2((viewer_.windows().size() == 1) == c.windowStays, c.name);
    QVERIFY2(fs::exists(p) == c.jobInCache, c.name);
    QVERIFY2(alerts_.shown.size() == (c.alert ? 1u : 0u), c.name);
    if (!c.windowStays) QVERIFY2(Read(target) == bytes, c.name);
    // A job whose move failed is the only copy: closing the window keeps it.
    if (c.targetIsFolder) {
      closeAll();
      QVERIFY2(fs::exists(p), c.name);
    }
    closeAll();
    fs::remove_all(p);
  }
}

void DocumentWindowTest::closingDeletesOnlyCacheJobs() {
  for (const bool titled : {false, true}) {
    const fs::path p = job("closing.svq7", 1);
    viewerqt::DocumentWindow* w = open(p, titled);
    QVERIFY(w);
    w->ui().buttonCancel->click();
    QCoreApplication::processEvents();
    QVERIFY(viewer_.windows().empty());
    QCOMPARE(fs::exists(p), titled);
  }
}

void DocumentWindowTest::unreadableFilesAlertCancelDoesNot() {
  const fs::path bad = root_.root() / "broken.svq7";
  Write(bad, {'n', 'o', 't', ' ', 'a', ' ', 'j', 'o', 'b'});
  QVERIFY(!open(bad));
  QCOMPARE(alerts_.shown.size(), std::size_t(1));
  QCOMPARE(alerts_.shown[0].alert.message, strings_.text("IDS_ERR_READ"));
  QCOMPARE(alerts_.shown[0].alert.informative, bad.string());
  QVERIFY(!open(root_.root() / "missing.svq7"));
  QCOMPARE(alerts_.shown.size(), std::size_t(2));
  alerts_.shown.clear();

  // The open panel of a titled window: cancelled nothing, a bad file an alert, a job a window.
  viewerqt::DocumentWindow* w = open(job("titled.svq7", 2));
  QVERIFY(w);
  for (const auto& [answer, alerts, windows] :
       {std::tuple{std::optional<std::string>(), 0u, 1u}, std::tuple{std::optional(bad.string()), 1u, 1u},
        std::tuple{std::optional(job("other.svq7", 0).string()), 1u, 2u}}) {
    w->ui().buttonFile->click();
    QCOMPARE(files_.requests.back().kind, std::string("open"));
    files_.answer(answer);
    QCOMPARE(alerts_.shown.size(), std::size_t(alerts));
    QCOMPARE(viewer_.windows().size(), std::size_t(windows));
  }
}

void DocumentWindowTest::droppedJobsOpenWindows() {
  viewerqt::DocumentWindow* w = open(job("target.svq7", 2));
  QVERIFY(w);
  const fs::path bad = root_.root() / "dropped-bad.svq7";
  Write(bad, {'x'});
  auto mime = [](std::initializer_list<fs::path> files) {
    auto* m = new QMimeData;
    QList<QUrl> urls;
    for (const fs::path& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    m->setUrls(urls);
    return m;
  };
  // A picture among the job files: no copy.
  std::unique_ptr<QMimeData> mixed(mime({root_.root() / "a.svq7", root_.root() / "b.png"}));
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, mixed.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->ui().view, &refused);
  QVERIFY(!refused.isAccepted());
  std::unique_ptr<QMimeData> jobs(mime({job("d1.svq7", 2), bad, job("D2.SVQ7", 1)}));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, jobs.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->ui().view, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, jobs.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->ui().view, &drop);
  QCOMPARE(viewer_.windows().size(), std::size_t(3));
  QCOMPARE(alerts_.shown.size(), std::size_t(1));
}

// A 16 x 21 inch job, colour and white (its layer controls shown), at the minimum size, a small
// laptop's, the size it opens at on the test's 1366 x 768 screen and a large one: every control
// inside the window, none covering another (the picture among them), the buttons at the
// bottom-right corner and the layer controls at the bottom.
void DocumentWindowTest::everySizeKeepsTheControlsInPlace() {
  jobfile::test::BlockSpec white;
  white.whiteKind = 1;
  jobfile::test::Svq7Builder b;
  b.Zeros(16).Start(0x12).Platen(16, 21);
  b.StartGraphic(white).Raster(0x59, 0, {0x00, 0xFF}).EndGraphic();
  const fs::path p = root_.root() / "platen-16x21.svq7";
  Write(p, b.End().bytes());
  for (const bool titled : {true, false}) {
    viewerqt::DocumentWindow* w = open(p, titled);
    QVERIFY(w);
    Ui::Document& u = w->ui();
    QCOMPARE(w->document().platenY(), 21);
    QVERIFY(!u.buttonLayer->isHidden());
    const QRect screen = w->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(1366, 768));
    // Opened within the screen with room for a frame, the full default width.
    QVERIFY2(w->width() == 1265 && w->height() < 768 && w->height() >= w->minimumHeight(),
             qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    const QSize opened = w->size();
    struct Case {
      const char* name;
      QSize size;
    } cases[] = {{"minimum", w->minimumSize()},
                 {"1280x720", {1280, 720}},
                 {"default", opened},
                 {"1600x1200", {1600, 1200}}};
    for (const Case& c : cases) {
      w->resize(c.size);
      QCoreApplication::processEvents();
      const QString where = QStringLiteral("%1 %2").arg(c.name, titled ? "titled" : "cache");
      QCOMPARE(w->size(), c.size);
      QCOMPARE(u.view->size(), c.size);
      const QRect inside = u.view->rect();
      for (QWidget* child : u.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
          QVERIFY2(inside.contains(child->geometry()),
                   qPrintable(where + ": " + child->objectName() + " " + frame(child) + " outside"));
      const QStringList faults = layoutFaults(u.view);
      QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults.join("; ")));
      QCOMPARE(u.buttonCancel->geometry().right() + 1, c.size.width() - 35);
      QCOMPARE(u.buttonCancel->geometry().bottom() + 1, c.size.height() - 20);
      QCOMPARE(u.buttonFile->geometry().bottom() + 1, c.size.height() - 20);
      QCOMPARE(u.buttonSend->isVisible(), titled);
      QCOMPARE(u.colorBackground->y() + u.colorBackground->height(), c.size.height() - 20);
      QCOMPARE(u.checkWhite->y() + u.checkWhite->height(), c.size.height() - 54);
      QVERIFY(u.scrollView->geometry().bottom() < u.sliderZoom->y());
      QVERIFY(std::abs(u.scrollView->width() * 21 - u.scrollView->height() * 16) <= 21);
      if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS"))
        QVERIFY(
            !uiqt::saveScreenshot(w, QStringLiteral("size-%1-%2").arg(c.name, titled ? "titled" : "cache")).isEmpty());
    }
    closeAll();
  }
}

// The open panel asks for job files only, in any case; a typed picture name keeps the real panel
// open, and one that comes through anyway opens nothing.
void DocumentWindowTest::openPanelTakesOnlyJobFiles() {
  const fs::path picture = root_.root() / "photo.png", upper = job("UPPER.SVQ7", 2);
  fs::copy_file(VRN7_SAMPLE_PNG, picture, fs::copy_options::overwrite_existing);
  viewer_.openPanel();
  QCOMPARE(files_.requests.back().kind, std::string("open"));
  QVERIFY(files_.requests.back().request.onlyExtensions);
  QCOMPARE(files_.requests.back().request.extensions, std::vector<std::string>{"svq7"});
  files_.answer(picture.string());
  QVERIFY(viewer_.windows().empty());
  QVERIFY(alerts_.shown.empty());
  viewer_.openPanel();
  files_.answer(upper.string());
  QCOMPARE(viewer_.windows().size(), std::size_t(1));
  closeAll();

  uiqt::QtFileChooser chooser;
  ui::FileRequest r;
  r.directory = root_.root().string();
  r.extensions = {"svq7"};
  r.onlyExtensions = true;
  std::vector<std::optional<std::string>> answers;
  chooser.chooseOpen(r, [&](std::optional<std::string> path) { answers.push_back(path); });
  QPointer<QFileDialog> panel;  // deleted once it closes
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) panel = d;
  QVERIFY(panel);
  QCOMPARE(panel->nameFilters(), QStringList{"*.[sS][vV][qQ]7"});
  struct Case {
    fs::path name;
    bool taken;
  } cases[] = {{picture, false}, {root_.root() / "photo", false}, {upper, true}};
  QVERIFY(panel->findChild<QLineEdit*>("fileNameEdit"));
  for (const Case& c : cases) {
    QVERIFY(panel);
    panel->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(c.name.filename().string()));
    QMetaObject::invokeMethod(panel, "accept");  // what the Open button and Return do
    QCoreApplication::processEvents();
    QVERIFY2((panel && panel->isVisible()) != c.taken, qPrintable(QString::fromStdString(c.name.string())));
  }
  QCOMPARE(answers.size(), std::size_t(1));
  QCOMPARE(answers[0], std::optional(upper.string()));
}

// A cache job that cannot be read: its alert is application-modal, over every job window (a
// window-modal one would let another job's window close under it).
void DocumentWindowTest::cacheJobAlertBlocksEveryWindow() {
  viewerqt::DocumentWindow* w = open(job("beside.svq7", 2));
  QVERIFY(w);
  for (const bool applicationModal : {true, false}) {
    uiqt::QtAlerts alerts;
    alerts.setWindow(w);
    ui::Alert a;
    a.message = "x";
    a.applicationModal = applicationModal;
    int answered = -1;
    alerts.show(a, [&](int b) { answered = b; });
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowModality(), applicationModal ? Qt::ApplicationModal : Qt::WindowModal);
    box->button(QMessageBox::Ok)->click();
    QCOMPARE(answered, 0);
    QCoreApplication::processEvents();
  }
}

int main(int argc, char** argv) {
  // One offscreen screen of a small laptop, 1366 x 768, on which the windows open.
  QTemporaryDir dir;
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
    QFile config(dir.filePath("screens.json"));
    if (config.open(QIODevice::WriteOnly)) {
      config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      config.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    }
  }
  QApplication app(argc, argv);
  DocumentWindowTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "document_window_test.moc"
