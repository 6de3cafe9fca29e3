/*
 * Shows one print queue at a time as a set of tabs and keeps widgets and panes in step. Choosing a
 * queue runs openQueue, which replaces the QueueSettings and has buildPanes make new panes, views
 * and connections. An edit goes to the pane's valueChanged, and refresh then copies the pane's
 * state back into the widgets, so a corrected value shows at once. While refreshing_ is set,
 * signals caused by the window's own writes are ignored. Tabs, panes_ and views_ share one index,
 * and shown_ is the index of the pane on show, or -1.
 */
#include "settings_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "layout_registry.h"
#include "panes.h"
#include "print_file.h"
#include "value_text.h"

namespace vrn7::pdeqt {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The cells of a matrix outlet: its children "<matrix>_0", "<matrix>_1", ...
std::vector<QRadioButton*> cells(QWidget* view, const std::string& matrix) {
  std::vector<QRadioButton*> out;
  // Counting ends at the first number that is missing, so cells must be numbered from 0 without a
  // gap: with _0, _1 and _3 in the layout only two come back.
  for (int i = 0;; ++i) {
    auto* b = view->findChild<QRadioButton*>(q(matrix + "_" + std::to_string(i)));
    if (!b) return out;
    out.push_back(b);
  }
}

QColor colorOf(const std::string& value) {
  const pde::Rgb c = pde::colorOfText(value);
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsEnv env, const std::vector<std::string>& queues, QWidget* parent)
    : QWidget(parent), env_(std::move(env)) {
  setObjectName("settingsWindow");
  setWindowTitle(q(env_.strings.text("IDS_SETTINGS_TITLE")));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(q(env_.strings.text("IDS_SETTINGS_QUEUE"))));
  queues_ = new QComboBox;
  queues_->setObjectName("popupQueue");
  for (const auto& name : queues) queues_->addItem(q(name));
  top->addWidget(queues_, 1);

  tabs_ = new QTabWidget;
  tabs_->setObjectName("tabs");
  status_ = new QLabel;
  status_->setObjectName("status");
  status_->setWordWrap(true);

  summary_ = new QPushButton(q(env_.strings.text("IDS_SETTINGS_SUMMARY")));
  summary_->setObjectName("buttonSummary");
  print_ = new QPushButton(q(env_.strings.text("IDS_SETTINGS_PRINT_FILE")));
  print_->setObjectName("buttonPrintFile");
  save_ = new QPushButton(q(env_.strings.text("IDS_SETTINGS_SAVE")));
  save_->setObjectName("buttonSave");
  save_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_);
  buttons->addWidget(print_);
  buttons->addStretch(1);
  buttons->addWidget(save_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tabs_, 1);
  layout->addWidget(status_);
  layout->addLayout(buttons);

  connect(summary_, &QPushButton::clicked, this, [this] { showSummary(); });
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  connect(print_, &QPushButton::clicked, this, [this] { printFile(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { tabChanged(i); });
  // Connected after the list is filled, because the first item added becomes current and would
  // open its queue before tabs_ exists.
  connect(queues_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!refreshing_ && i >= 0) openQueue(queues_->itemText(i).toStdString());
  });

  if (queues.empty())
    status_->setText(q(env_.strings.text("IDS_SETTINGS_NO_QUEUE")));
  else
    openQueue(queues.front());
  // With no queue, buildPanes leaves the tabs empty and the three buttons disabled. After a failed
  // openQueue it has already run, and this second run finds nothing to clear.
  if (!queue_) buildPanes();
}

SettingsWindow::~SettingsWindow() {
  // The views' signals reach the panes: the views go first.
  tabs_->blockSignals(true);
  // A deleted view also leaves the tab widget; with the tab signals blocked, no currentChanged can
  // send tabChanged to a view that is gone.
  for (auto& v : views_) delete v;
}

// A bad index throws std::out_of_range; a view that has been deleted elsewhere comes back as null,
// since views_ holds QPointers.
QWidget* SettingsWindow::paneView(int index) const { return views_.at(static_cast<std::size_t>(index)); }

bool SettingsWindow::openQueue(const std::string& name) {
  std::string why;
  auto opened = pde::QueueSettings::open(name, &why);
  // When the queue is opened from code, moving the selection emits currentIndexChanged, and its
  // handler would open the same queue again without this flag.
  refreshing_ = true;
  const int at = queues_->findText(q(name));
  if (at >= 0) queues_->setCurrentIndex(at);
  refreshing_ = false;
  if (!opened) {
    // The former queue is not kept after a failure: its panes would otherwise stay open for
    // editing under the newly selected name.
    queue_.reset();
    buildPanes();
    alert(env_.strings.text("IDS_SETTINGS_OPEN_FAILED"), why, ui::AlertStyle::Warning);
    return false;
  }
  queue_ = std::move(opened);
  status_->clear();
  buildPanes();
  return true;
}

void SettingsWindow::buildPanes() {
  // Clearing and adding pages changes the current tab while panes_ and views_ are only half
  // replaced, so tabChanged must not hear of it. It is called by hand at the end instead.
  const QSignalBlocker block(tabs_);
  tabs_->clear();
  // QTabWidget::clear takes the pages out without deleting them. The views go before panes_,
  // because their connections call into the panes.
  for (auto& v : views_) delete v;
  views_.clear();
  panes_.clear();
  // With an old index left here, tabChanged(0) could return early, or send shouldHide to a new
  // pane that never had willShow.
  shown_ = -1;
  const bool open = queue_ != nullptr;
  for (QPushButton* b : {summary_, save_, print_}) b->setEnabled(open);
  if (!open) return;
  panes_ = pde::makePanes(*queue_, env_.strings, env_.setupMode);
  for (std::size_t i = 0; i < panes_.size(); ++i) {
    // A pane without a layout still gets a page, a label with its name, so that the shared index
    // stays right for the panes after it.
    QWidget* view = uiqt::makeLayoutWidget(panes_[i]->name());
    if (!view) view = new QLabel(q(panes_[i]->name()));
    views_.emplace_back(view);
    tabs_->addTab(view, q(panes_[i]->panelName()));
    bindControls(static_cast<int>(i));
  }
  tabs_->setCurrentIndex(0);
  tabChanged(0);
}

void SettingsWindow::bindControls(int index) {
  pde::PaneBase& p = pane(index);
  QWidget* view = paneView(index);
  for (const pde::KeyControls& k : p.keyControls()) {
    const std::string control = k.control;
    QWidget* w = view->findChild<QWidget*>(q(control));
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      // The items go in before the signal is connected; otherwise the first one, made current by
      // Qt, would reach the pane as a choice. The text is for display, the name is the value
      // handed on.
      for (const pde::PpdChoice& c : p.choices(k.key)) box->addItem(q(c.text), q(c.name));
      connect(box, &QComboBox::currentIndexChanged, this, [this, index, box, control](int i) {
        if (i >= 0) changed(index, control, box->itemData(i).toString().toStdString());
      });
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
      connect(slider, &QSlider::valueChanged, this,
              [this, index, control](int v) { changed(index, control, std::to_string(v)); });
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      connect(check, &QCheckBox::toggled, this,
              [this, index, control](bool on) { changed(index, control, pde::booleanText(on)); });
    } else if (auto* readOut = qobject_cast<QLineEdit*>(w)) {
      readOut->setReadOnly(true);
    } else if (w) {
      // Any other widget is taken for a matrix, in which cell i stands for choice i of the key.
      // Cells beyond the list of choices stay unconnected. The handler uses clicked, which
      // setChecked does not emit, and copies the name because this list ends with the block.
      const std::vector<pde::PpdChoice> choices = p.choices(k.key);
      const auto matrix = cells(view, control);
      for (std::size_t i = 0; i < matrix.size() && i < choices.size(); ++i)
        connect(matrix[i], &QRadioButton::clicked, this,
                [this, index, control, name = choices[i].name] { changed(index, control, name); });
    }
    // A separate field reports under the control's name, so the pane treats typed text like a move
    // of the slider. editingFinished waits for Return or loss of focus, so the 1 of a half-typed
    // 12 is not sent.
    if (!k.field.empty() && k.field != control)
      if (auto* field = view->findChild<QLineEdit*>(q(k.field)))
        connect(field, &QLineEdit::editingFinished, this,
                [this, index, control, field] { changed(index, control, field->text().toStdString()); });
  }
  if (auto* adv = dynamic_cast<pde::AdvancedSetting*>(&p)) {
    // These cells stand for columns, not for choices of a key, so a click bypasses changed and has
    // to do its own guard and refresh.
    const auto matrix = cells(view, "matrixMinWhite");
    for (std::size_t i = 0; i < matrix.size(); ++i)
      connect(matrix[i], &QRadioButton::clicked, this, [this, index, adv, i] {
        if (refreshing_) return;
        adv->selectMinWhite(static_cast<int>(i));
        refresh(index);
      });
    if (auto* well = view->findChild<QAbstractButton*>("colorTransparent"))
      connect(well, &QAbstractButton::clicked, this, [this, index] { chooseColor(index); });
  }
  if (auto* help = view->findChild<QAbstractButton*>("buttonHelp")) {
    help->setEnabled(!env_.helpUrl.empty());
    connect(help, &QAbstractButton::clicked, this, [this] {
      if (!env_.urls.open(env_.helpUrl))
        alert(env_.strings.text("IDS_SETTINGS_HELP_FAILED"), env_.helpUrl, ui::AlertStyle::Warning);
    });
  }
}

// Signals from refresh end at the guard; without it, each widget written would call the pane again
// in the middle of the refresh. A user's move passes: a highlight of 12 without divide goes to the
// pane, is kept as 9, and refresh moves the slider to 9.
void SettingsWindow::changed(int index, const std::string& control, const std::string& value) {
  if (refreshing_) return;
  pane(index).valueChanged(control, value);
  refresh(index);
}

void SettingsWindow::refresh(int index) {
  refreshing_ = true;
  pde::PaneBase& p = pane(index);
  QWidget* view = paneView(index);
  auto* adv = dynamic_cast<pde::AdvancedSetting*>(&p);
  for (const pde::KeyControls& k : p.keyControls()) {
    const std::string& v = p.value(k.key);
    QWidget* w = view->findChild<QWidget*>(q(k.control));
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      // findData gives -1 for a value that has no item, which leaves the list without a selection
      // instead of showing a wrong one.
      box->setCurrentIndex(box->findData(q(v)));
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
      // The range first: the layout's own is the toolkit's default.
      if (const auto range = p.sliderRange(k.key)) slider->setRange(range->minimum, range->maximum);
      // setValue clamps to the range in force: with Qt's default of 0 to 99, a stored -3 would
      // show as 0.
      slider->setValue(static_cast<int>(pde::integerOfText(v)));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      check->setChecked(pde::isTrueText(v));
    } else if (auto* readOut = qobject_cast<QLineEdit*>(w)) {
      readOut->setText(q(v));
    } else if (w) {
      const std::vector<pde::PpdChoice> choices = p.choices(k.key);
      const auto matrix = cells(view, k.control);
      for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i]->setChecked(i < choices.size() && choices[i].name == v);
    }
    if (!k.field.empty() && k.field != k.control)
      if (auto* field = view->findChild<QLineEdit*>(q(k.field))) field->setText(q(v));
  }
  if (adv) {
    if (auto* check = view->findChild<QCheckBox*>("checkTransparent")) check->setChecked(adv->transparentChecked());
    if (auto* well = view->findChild<QAbstractButton*>("colorTransparent"))
      // With a border of its own the style draws the background as given, in every state: a
      // plain background colour gets the button's shading, and a disabled button's palette.
      well->setStyleSheet(
          QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colorOf(adv->colorWellValue()).name()));
    const auto matrix = cells(view, "matrixMinWhite");
    for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i]->setChecked(static_cast<int>(i) == adv->minWhiteColumn());
  }
  for (const std::string& outlet : p.outlets()) {
    QWidget* w = view->findChild<QWidget*>(q(outlet));
    if (!w) continue;
    const pde::ControlState& st = p.control(outlet);
    w->setVisible(st.visible);
    w->setEnabled(st.enabled);
    // An empty title means the pane sets none, and the text from the layout stays.
    if (st.title.empty()) continue;
    if (auto* label = qobject_cast<QLabel*>(w))
      label->setText(q(st.title));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
      button->setText(q(st.title));
  }
  // The flag is cleared, not put back to an earlier value, so refresh must not be called from code
  // that still needs the guard afterwards.
  refreshing_ = false;
}

// The pane being left gets shouldHide before the next gets willShow, and refresh comes last to
// show what willShow leaves. An index of -1, which Qt reports when no page remains, and the tab
// already on show are ignored.
void SettingsWindow::tabChanged(int index) {
  if (index < 0 || index >= paneCount() || index == shown_) return;
  if (shown_ >= 0) pane(shown_).shouldHide();
  shown_ = index;
  pane(index).willShow();
  refresh(index);
}

void SettingsWindow::chooseColor(int index) {
  auto* adv = dynamic_cast<pde::AdvancedSetting*>(&pane(index));
  if (!adv) return;
  auto* panel = new QColorDialog(colorOf(adv->colorWellValue()), this);
  panel->setObjectName("colorPanel");
  panel->setWindowTitle(q(env_.strings.text("IDS_SETTINGS_COLOR")));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  // colorSelected comes only when the dialog is accepted, so a cancel changes nothing. The colour
  // takes the same way as any other edit, as text made from fractions of 0 to 1.
  connect(panel, &QColorDialog::colorSelected, this, [this, index](const QColor& c) {
    changed(index, "colorTransparent", pde::colorText({c.redF(), c.greenF(), c.blueF()}));
  });
  // open returns at once but blocks input to this window, so the user cannot change queue or tab
  // while the dialog holds a pane's index.
  panel->open();
}

QString SettingsWindow::summaryText() {
  // The pane on show saves its values before the panes are read and restores them afterwards; the
  // refresh that follows brings its widgets in line again.
  if (shown_ >= 0) pane(shown_).saveValues();
  QString text;
  for (auto& p : panes_) {
    const pde::Summary s = p->summaryInfo();
    text += q(p->panelName()) + '\n';
    // order sets the sequence of the lines, and each title in it needs an entry in values, or at
    // throws. The two-argument arg fills both places in one pass, so a %2 inside a title is left
    // alone.
    for (const std::string& title : s.order) text += QStringLiteral("  %1: %2\n").arg(q(title), q(s.values.at(title)));
  }
  if (shown_ >= 0) {
    pane(shown_).restoreValues();
    refresh(shown_);
  }
  return text;
}

void SettingsWindow::showSummary() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName("summaryDialog");
  dialog->setWindowTitle(q(env_.strings.text("IDS_SETTINGS_SUMMARY_TITLE")));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* text = new QPlainTextEdit(summaryText());
  text->setReadOnly(true);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  // A Close button has the reject role, so the box emits rejected; that ends the dialog, and
  // WA_DeleteOnClose frees it.
  connect(close, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addWidget(close);
  dialog->resize(420, 480);
  dialog->open();
}

bool SettingsWindow::save() {
  if (!queue_) return false;
  // This has to come before the queue is written. Only the pane on show is asked, as the panes
  // left earlier had their shouldHide in tabChanged.
  if (shown_ >= 0) pane(shown_).saveValues();
  std::string why;
  if (!queue_->save(env_.systemSave, &why)) {
    alert(env_.strings.text("IDS_SETTINGS_SAVE_FAILED"), why, ui::AlertStyle::Warning);
    return false;
  }
  status_->setText(q(env_.strings.text(env_.systemSave ? "IDS_SETTINGS_SAVED_SYSTEM" : "IDS_SETTINGS_SAVED")));
  return true;
}

void SettingsWindow::printFile() {
  if (!queue_) return;
  ui::FileRequest request{env_.strings.text("IDS_SETTINGS_CHOOSE_FILE"), "", "", {"pdf", "png"}};
  // The answer may come after the window has closed, when this pointer reads null. The callback
  // also checks queue_ again, since a failed openQueue in between would have reset it.
  QPointer<SettingsWindow> self(this);
  env_.files.chooseOpen(request, [self](std::optional<std::string> path) {
    if (!self || !path || !self->queue_) return;
    pde::Alert blocked;
    if (self->shown_ >= 0 && !self->pane(self->shown_).shouldPrint(&blocked)) {
      self->alert(blocked.title, blocked.message, ui::AlertStyle::Warning);
      return;
    }
    std::string why;
    const int job = pde::printFile(*self->queue_, *path, self->env_.strings, &why);
    if (job <= 0) {
      self->alert(self->env_.strings.text("IDS_SETTINGS_PRINT_FAILED"), why, ui::AlertStyle::Warning);
      return;
    }
    self->status_->setText(q(self->env_.strings.text("IDS_SETTINGS_PRINTED")) + ' ' + QString::number(job));
  });
}

void SettingsWindow::alert(const std::string& message, const std::string& informative, ui::AlertStyle style) {
  env_.alerts.show(ui::Alert{style, message, informative, {}});
}

}  // namespace vrn7::pdeqt
