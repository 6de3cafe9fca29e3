/*
 * Shows one document in a window and keeps the widgets in step with it. The document holds the
 * state: the apply functions copy it to the widgets, and most user actions change the document
 * first and then refresh. The layout functions count y upwards from the bottom, so placeAt and
 * toQt get the height H to convert for Qt. setUp has to succeed before the window is of use; it
 * ends by setting laidOut_, which lets later resize and show events repeat the layout. setResize
 * places the parts, showPicture scales the image, and setScale redoes the rulers.
 */
#include "document_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <filesystem>
#include <QColorDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

#include "cache_folder.h"
#include "document_layout.h"
#include "ui_Document.h"
#include "ui_PanelDetail.h"
#include "viewer_app.h"
#include "y_flip.h"

namespace vrn7::viewerqt {

using viewer::Point;
using viewer::Rect;
using viewer::Size;

namespace {

constexpr double kBezelMargin = 3;
// What a window manager's title bar and borders take, before the window has a frame to measure.
constexpr Size kFrameAllowance{16, 48};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Auto-default follows returnKey as well, since in a dialog a focused auto-default button would
// take the Return key.
void apply(QPushButton* b, const viewer::ButtonState& s) {
  b->setText(q(s.title));
  b->setHidden(s.hidden);
  b->setEnabled(s.enabled);
  b->setDefault(s.returnKey);
  b->setAutoDefault(s.returnKey);
}

QColor toQColor(unsigned int value) {
  double r, g, b;
  viewer::colorComponents(value, r, g, b);
  return QColor::fromRgbF(float(r), float(g), float(b));
}

}  // namespace

// A valid parent is a cell, and cells of a table have no rows below them.
int SettingsTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_.numberOfRows();
}
int SettingsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant SettingsTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // The source names its columns by string: "0" is the item and "1" its value.
  return q(source_.objectValue(index.column() == 0 ? "0" : "1", index.row()));
}

QVariant SettingsTableModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

DocumentWindow::DocumentWindow(Viewer& viewer, std::unique_ptr<viewer::Document> document)
    : viewer_(viewer),
      doc_(std::move(document)),
      ui_(std::make_unique<Ui::Document>()),
      detailUi_(std::make_unique<Ui::panelDetail>()) {
  // close() leads to deletion of the window, so a callback that may run later has to hold it in a
  // QPointer, as pushBrowse does.
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  setWindowTitle(q(std::filesystem::path(doc_->file()).filename().string()));
  detail_ = new QDialog(this);
  detailUi_->setupUi(detail_);
  // The dialog and the viewport below can change size without a resize event for this window, so
  // eventFilter watches theirs.
  detail_->installEventFilter(this);
  ui_->scrollView->viewport()->installEventFilter(this);
}

// closeEvent makes the same call. This one covers a window deleted without being closed, so the
// document has to accept the call twice.
DocumentWindow::~DocumentWindow() { doc_->windowWillClose(); }

// Gives false when the document does not load; the widgets are then still unfilled and laidOut_ is
// still off.
bool DocumentWindow::setUp() {
  if (!doc_->windowDidLoad()) return false;
  // Lays out now instead of on the next turn of the event loop, so the sizes read further down are
  // real ones.
  if (layout()) layout()->activate();
  doc_->onPictureChanged = [this] { showPicture(); };
  Ui::Document& u = *ui_;
  applyButtons();
  u.labelLayer->setText(q(doc_->labelLayer));
  u.labelBackground->setText(q(doc_->labelBackground));
  u.checkWhite->setText(q(doc_->checkWhiteTitle));
  u.view->setPlatenSize({double(doc_->platenX()), double(doc_->platenY())});
  detail_->setWindowTitle(q(doc_->panelDetailTitle));
  detailUi_->buttonClose->setText(q(doc_->buttonCloseTitle));
  table_ = new SettingsTableModel(doc_->source(), {q(doc_->columnItemTitle), q(doc_->columnValueTitle)}, detail_);
  detailUi_->tableStatus->setModel(table_);
  detailUi_->tableStatus->resizeColumnToContents(0);
  applyLayer();
  // Comes after the texts and button states, because the minimum size is worked out from the
  // widgets' widths and from whether Send is hidden.
  fitToScreen();

  // activated, like clicked below, reports the user's action and not a value set by code, so what
  // applyLayer writes to the widgets does not come back as a change to the document.
  connect(u.buttonLayer, &QComboBox::activated, this, [this](int i) {
    doc_->changeLayer(i);
    applyLayer();
    showPicture();
  });
  connect(u.checkWhite, &QCheckBox::clicked, this, [this](bool on) {
    doc_->changeWhite(on);
    showPicture();
  });
  connect(u.sliderZoom, &QSlider::valueChanged, this, [this](int v) {
    ui_->imageView->setMagnification(static_cast<double>(static_cast<float>(v)));
    setScale();
  });
  // Scrolling leaves the picture as it is and moves only the part in view, so redoing the rulers
  // is enough.
  connect(u.scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { setScale(); });
  connect(u.scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { setScale(); });
  connect(u.colorBackground, &QPushButton::clicked, this, [this] { showColour(); });
  connect(u.buttonFile, &QPushButton::clicked, this, [this] { pushBrowse(); });
  connect(u.buttonCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(u.buttonSend, &QPushButton::clicked, this, [this] { viewer_.context().sender.send(*this); });
  connect(u.buttonDetail, &QPushButton::clicked, this, [this] { pushDetails(); });
  connect(detailUi_->buttonClose, &QPushButton::clicked, detail_, &QDialog::accept);
  // Every dropped name is tried, and the last one that gave a window gets the focus. When none
  // did, the focus stays where it is.
  u.view->onDrop = [this](const std::vector<std::string>& names) {
    DocumentWindow* last = nullptr;
    for (const std::string& n : names)
      if (DocumentWindow* w = viewer_.open(n, true)) last = w;
    if (last) last->activateWindow();
  };

  // The order matters: setResize gives the scroll view its size, showPicture scales the image to
  // that size, and setScale measures the result.
  setResize();
  showPicture();
  layoutSummary();
  setScale();
  // Set last, because fitToScreen has already resized the window, and a resize event handled
  // before this point would lay out widgets that are not filled yet.
  laidOut_ = true;
  return true;
}

void DocumentWindow::applyButtons() {
  apply(ui_->buttonSend, doc_->buttonSend);
  apply(ui_->buttonFile, doc_->buttonFile);
  apply(ui_->buttonCancel, doc_->buttonCancel);
  apply(ui_->buttonDetail, doc_->buttonDetail);
}

void DocumentWindow::showSendButton() {
  apply(ui_->buttonSend, doc_->buttonSend);
  // repaint draws at once, where update would wait for the event loop; the new state is seen even
  // if the caller keeps that loop busy.
  ui_->buttonSend->repaint();
}

void DocumentWindow::applyLayer() {
  Ui::Document& u = *ui_;
  const bool hidden = doc_->layerControlsHidden();
  for (QWidget* w : {static_cast<QWidget*>(u.labelLayer), static_cast<QWidget*>(u.labelBackground),
                     static_cast<QWidget*>(u.buttonLayer), static_cast<QWidget*>(u.colorBackground),
                     static_cast<QWidget*>(u.checkWhite)})
    w->setHidden(hidden);
  // Clearing and refilling the box moves its current index; the blocker keeps these steps from
  // being signalled as changes.
  const QSignalBlocker block(u.buttonLayer);
  u.buttonLayer->clear();
  for (const std::string& t : doc_->layerTitles()) u.buttonLayer->addItem(q(t));
  u.buttonLayer->setCurrentIndex(doc_->selectedLayer());
  u.checkWhite->setChecked(doc_->checkWhiteOn());
  u.checkWhite->setEnabled(doc_->checkWhiteEnabled());
  const QColor c = toQColor(doc_->colour());
  u.colorBackground->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

void DocumentWindow::showPicture() {
  ui_->imageView->setImage(doc_->picture(), ui_->scrollView->size());
  // A new image can bring scroll bars or take them away and so change the visible part, which the
  // rulers have to follow.
  setScale();
}

void DocumentWindow::changeBackground(const QColor& colour) {
  doc_->changeBackground(viewer::colorValue(colour.redF(), colour.greenF(), colour.blueF()));
  ui_->colorBackground->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

void DocumentWindow::showColour() {
  // An open panel is raised again, not doubled. Closing deletes it, so colourPanel_ has to read as
  // null afterwards; the next click then makes a new panel that starts from the document's current
  // colour.
  if (!colourPanel_) {
    colourPanel_ = new QColorDialog(toQColor(doc_->colour()), this);
    colourPanel_->setAttribute(Qt::WA_DeleteOnClose);
    connect(colourPanel_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) { changeBackground(c); });
  }
  colourPanel_->show();
  colourPanel_->raise();
}

viewer::ButtonSizes DocumentWindow::buttonSizes() const {
  const Ui::Document& u = *ui_;
  return {sizeOf(u.buttonFile), sizeOf(u.buttonSend), sizeOf(u.buttonCancel), doc_->buttonSend.hidden};
}

void DocumentWindow::fitToScreen() {
  const Ui::Document& u = *ui_;
  // The rightmost edge reached by the controls at fixed places: one at x 20 that is 100 wide
  // reaches 120, and the largest such edge goes into the minimum size.
  double fixedRight = 0;
  for (const auto& [w, origin] : {std::pair<QWidget*, Point>{u.labelBackground, viewer::kLabelBackgroundOrigin},
                                  {u.colorBackground, viewer::kColorBackgroundOrigin},
                                  {u.labelLayer, viewer::kLabelLayerOrigin},
                                  {u.buttonLayer, viewer::kButtonLayerOrigin},
                                  {u.checkWhite, viewer::kCheckWhiteOrigin}})
    fixedRight = std::max(fixedRight, origin.x + w->width());
  // The view fills the window, so the window's sizes are the view's.
  const Size minimum = viewer::minimumWindowSize(fixedRight, buttonSizes());
  // Rounded up, since a minimum of 400.2 cut to 400 would be too small for the content.
  setMinimumSize(qCeil(minimum.width), qCeil(minimum.height));
  // The screen under the mouse pointer is preferred, then the window's own. With neither, the
  // minimum size is set and the window is not resized.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = this->screen();
  if (!screen) return;
  const QRect a = screen->availableGeometry();
  const Size open = viewer::openingWindowSize({double(a.x()), double(a.y()), double(a.width()), double(a.height())},
                                              kFrameAllowance, minimum);
  resize(qRound(open.width), qRound(open.height));
  // The view has to take its new height before setResize reads it.
  if (layout()) layout()->activate();
}

void DocumentWindow::setResize() {
  Ui::Document& u = *ui_;
  MyWindowView* v = u.view;
  const double H = v->height();
  viewer::LabelSizes l{sizeOf(u.labelMinX),    sizeOf(u.labelMaxX),    sizeOf(u.labelMinY),  sizeOf(u.labelMaxY),
                       sizeOf(u.labelZoomMin), sizeOf(u.labelZoomMax), sizeOf(u.labelZeroX), sizeOf(u.labelZeroY)};
  // The layout gets the view's far corner: for a view at 0, 0 that is simply its width and height.
  const viewer::WindowLayout w =
      viewer::layoutWindow({v->x() + double(v->width()), v->y() + H}, doc_->platenX(), doc_->platenY(), l);
  v->setImageRect(w.picture);
  u.scrollView->setGeometry(toQt(w.picture, H));
  u.imageView->setImageSize(QSizeF(w.picture.width, w.picture.height));
  placeAt(u.labelMinX, w.labelMinX, H);
  placeAt(u.labelMaxX, w.labelMaxX, H);
  placeAt(u.labelMinY, w.labelMinY, H);
  placeAt(u.labelMaxY, w.labelMaxY, H);
  placeAt(u.labelZoomMin, w.labelZoomMin, H);
  placeAt(u.labelZoomMax, w.labelZoomMax, H);
  u.sliderZoom->setGeometry(toQt(w.slider, H));
  placeAt(u.labelBackground, viewer::kLabelBackgroundOrigin, H);
  placeAt(u.colorBackground, viewer::kColorBackgroundOrigin, H);
  placeAt(u.labelLayer, viewer::kLabelLayerOrigin, H);
  placeAt(u.buttonLayer, viewer::kButtonLayerOrigin, H);
  placeAt(u.checkWhite, viewer::kCheckWhiteOrigin, H);
  const viewer::ButtonRow b = viewer::layoutButtons({v->x() + double(v->width()), v->y() + H}, buttonSizes());
  placeAt(u.buttonFile, b.file, H);
  placeAt(u.buttonSend, b.send, H);
  placeAt(u.buttonCancel, b.cancel, H);
}

// Collects what is visible now, has layoutScale work out the rulers and copies the answer to the
// labels and the view. It has to run after every change of size, zoom or scroll position.
void DocumentWindow::setScale() {
  Ui::Document& u = *ui_;
  const double H = u.view->height();
  // Qt's scroll bars take room from the picture: the rules get the part that shows it (the
  // viewport) as the scroll view, so the centre, the ticks and the ranges match what is seen.
  const QWidget* vp = u.scrollView->viewport();
  // The viewport knows its place only within the scroll view; the labels lie in the outer view, so
  // the origin is mapped there.
  const QRect s(vp->mapTo(u.view, QPoint(0, 0)), vp->size());
  viewer::ScaleInput in;
  // Turns Qt's top-down y into the distance of the lower edge from the bottom: with H 500, a
  // viewport at y 60 that is 300 high gets 500 - 60 - 300 = 140.
  in.scroll = {double(s.x()), H - s.y() - s.height(), double(s.width()), double(s.height())};
  in.contentOrigin = {0, 0};
  in.visible = u.imageView->visibleRect();
  in.imageFrame = sizeOf(u.imageView);
  in.pictureHeight = u.imageView->height();
  in.platenY = doc_->platenY();
  in.labels = {sizeOf(u.labelMinX),    sizeOf(u.labelMaxX),    sizeOf(u.labelMinY),  sizeOf(u.labelMaxY),
               sizeOf(u.labelZoomMin), sizeOf(u.labelZoomMax), sizeOf(u.labelZeroX), sizeOf(u.labelZeroY)};
  const viewer::ScaleState st = viewer::layoutScale(in);
  u.view->setImageCenter(st.center);
  u.view->setimageRate(st.rate);
  u.labelMinX->setText(q(st.minX));
  u.labelMaxX->setText(q(st.maxX));
  u.labelMinY->setText(q(st.minY));
  u.labelMaxY->setText(q(st.maxY));
  placeAt(u.labelZeroX, st.zeroX, H);
  placeAt(u.labelZeroY, st.zeroY, H);
  u.labelZeroX->setHidden(st.zeroXHidden);
  u.labelMinX->setHidden(st.minXHidden);
  u.labelMaxX->setHidden(st.maxXHidden);
  u.labelZeroY->setHidden(st.zeroYHidden);
  u.labelMinY->setHidden(st.minYHidden);
  u.labelMaxY->setHidden(st.maxYHidden);
  // Only the two ruler strips are marked for redrawing, not the whole view, which keeps scrolling
  // cheap.
  u.view->update(toQt(st.topStrip, H));
  u.view->update(toQt(st.leftStrip, H));
}

void DocumentWindow::layoutSummary() {
  // Labels and separators are thrown away and built anew for the current height. The detail button
  // is not in this list: it belongs to the form and is only moved.
  for (QWidget* w : summary_) delete w;
  summary_.clear();
  MyWindowView* v = ui_->view;
  const double H = v->height();
  auto addLabel = [&](const std::string& text, const Rect& frame) {
    auto* l = new QLabel(q(text), v);
    l->setGeometry(toQt(frame, H));
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    l->show();
    summary_.push_back(l);
  };
  for (const viewer::SummaryItem& item : doc_->summary(H)) {
    switch (item.kind) {
      case viewer::SummaryItem::kRow:
        addLabel(item.label, item.labelFrame);
        addLabel(item.value, item.valueFrame);
        break;
      case viewer::SummaryItem::kSeparator: {
        auto* f = new QFrame(v);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setGeometry(toQt(item.separator, H));
        f->show();
        summary_.push_back(f);
        break;
      }
      case viewer::SummaryItem::kButton:
        // The position is that of a button frame with a bezel margin around the visible button;
        // Qt's button has none, so it sits that margin higher.
        placeAt(ui_->buttonDetail, {item.button.x, item.button.y + kBezelMargin}, H);
        break;
    }
  }
}

void DocumentWindow::layoutDetail() {
  const viewer::DetailPanelLayout l = viewer::layoutDetailPanel(sizeOf(detail_));
  const double H = detail_->height();
  detailUi_->tableScroll->setGeometry(toQt(l.table, H));
  placeAt(detailUi_->buttonClose, l.closeButton, H);
}

void DocumentWindow::pushDetails() {
  // The dialog may not have had a resize event yet, so its parts are placed before it appears.
  layoutDetail();
  // open() makes the dialog modal to this window and returns at once, unlike exec().
  detail_->open();
}

void DocumentWindow::pushBrowse() {
  // For a titled document the button opens other files; one without a title is still to be saved,
  // and the code below does that.
  if (doc_->titled()) {
    viewer_.openPanel();
    return;
  }
  ui::FileRequest r;
  r.title = viewer_.context().strings.text("IDS_SAVE_TITLE");
  r.fileName = doc_->proposedSaveName();
  r.extensions = {std::string(printapi::kJobFileType)};
  // The answer may come after this window has been closed and deleted; the QPointer is null then,
  // and the callback does nothing.
  QPointer<DocumentWindow> self(this);
  viewer_.context().files.chooseSave(r, [self](std::optional<std::string> path) {
    if (!self || !path) return;
    const viewer::MoveResult m = self->doc_->save(*path);
    // Every result but kMoved brings a warning, while kMoved and kSourceKept both close the
    // window. So kSourceKept warns and then closes, and any other failure warns and leaves the
    // window open.
    if (m != viewer::MoveResult::kMoved) {
      ui::Alert a;
      a.style = ui::AlertStyle::Warning;
      a.message = self->doc_->saveAlertText(m);
      self->viewer_.context().alerts.show(a);
    }
    // Kept in the cache folder after a failed move: the window stays so the user can try again.
    if (m == viewer::MoveResult::kMoved || m == viewer::MoveResult::kSourceKept) self->close();
  });
}

// The events are only observed: the base class's answer is returned, so they still reach the
// dialog and the viewport.
bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == detail_ && event->type() == QEvent::Resize) layoutDetail();
  // Scroll bars coming or going resize the part of the picture that is seen.
  if (watched == ui_->scrollView->viewport() && event->type() == QEvent::Resize && laidOut_) setScale();
  return QWidget::eventFilter(watched, event);
}

void DocumentWindow::closeEvent(QCloseEvent* e) {
  doc_->windowWillClose();
  // The panel is a window of its own; closing it here takes it off the screen now and not only
  // when this window is deleted.
  if (colourPanel_) colourPanel_->close();
  QWidget::closeEvent(e);
}

void DocumentWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!laidOut_) return;
  // The same sequence as at the end of setUp, for the same reason. The summary is rebuilt too, as
  // its positions depend on the height.
  setResize();
  showPicture();
  layoutSummary();
  setScale();
}

void DocumentWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Qt may put off laying out a window while it is hidden, so the viewport measured in setUp can
  // differ from the one now shown.
  if (laidOut_) setScale();
}

}  // namespace vrn7::viewerqt
