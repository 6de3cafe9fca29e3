/*
 * Turns the models' calls by outlet name into calls on Qt widgets. Setters and getters look the
 * object up by name through find() and try Qt classes in turn; a null or unsuited object fails
 * each cast, so the setter does nothing and the getter gives its empty value. In the other
 * direction, the constructor wires the controls' signals once, and they reach whatever handler is
 * set when they fire. Panels are remembered apart, because one shown as a sheet is no longer below
 * the root.
 */
#include "qt_layout.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>

#include "url_text_field.h"

namespace vrn7::uiqt {
namespace {

// The length goes along, since a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& q) { return q.toStdString(); }

// The buttons of a radio group: a QButtonGroup, or a container widget holding them.
QList<QAbstractButton*> groupButtons(QObject* o) {
  // A button's place in this list is the index that items(), selectedIndex() and
  // setSelectedIndex() share for a radio group. Null gives an empty list, so callers need no check
  // of their own.
  if (auto* g = qobject_cast<QButtonGroup*>(o)) return g->buttons();
  if (auto* w = qobject_cast<QWidget*>(o)) return w->findChildren<QAbstractButton*>();
  return {};
}

// The widget itself, or each button of a radio group.
template <class F>
void eachWidget(QObject* o, F f) {
  // A container widget is handled as one widget, and Qt carries its enabled and hidden state down
  // to its children. Only a QButtonGroup, which is no widget, is taken button by button.
  if (auto* w = qobject_cast<QWidget*>(o))
    f(w);
  else
    for (QAbstractButton* b : groupButtons(o)) f(b);
}

}  // namespace

// The root must not be null. A layout without a "_tab" stack is allowed and counts as a single
// page.
QtLayout::QtLayout(QWidget* root, const ui::Bundle* bundle) : root_(root), bundle_(bundle) {
  tab_ = root_->findChild<QStackedWidget*>(QStringLiteral("_tab"));
  for (QWidget* w : root_->findChildren<QWidget*>())
    if (w->objectName().startsWith(QLatin1String("panel"))) {
      w->hide();
      panels_[w->objectName()] = w;
    }
  // Wired while the panels are still below the root, so their controls get their actions too.
  connectActions();
}

QtLayout::~QtLayout() {
  // A field losing the focus while its widgets wait for deletion must not reach this layout.
  for (const QMetaObject::Connection& c : ends_) QObject::disconnect(c);
  // Later: the layout may go while one of its own signals is being handled.
  for (auto& [name, panel] : panels_)
    if (panel && panel->isWindow()) panel->deleteLater();
  // Panels never shown as a sheet are still in this tree and go with it. The pointer is null when
  // Qt has already deleted the root with its parent.
  if (root_) root_->deleteLater();
}

// Searches the root, the tree below it, then the panels that may have left it. findChild() does
// not test the object it starts from, so the names of the root and of each panel are compared
// here. The result is a QObject because a radio group may be a QButtonGroup.
QObject* QtLayout::find(std::string_view outlet) const {
  if (!root_) return nullptr;
  QString name = q(outlet);
  if (root_->objectName() == name) return root_;
  if (QObject* o = root_->findChild<QObject*>(name)) return o;
  for (const auto& [panelName, panel] : panels_) {
    if (!panel) continue;
    if (panelName == name) return panel.data();
    if (QObject* o = panel->findChild<QObject*>(name)) return o;
  }
  return nullptr;
}

int QtLayout::tabCount() const { return tab_ ? tab_->count() : 1; }
int QtLayout::selectedTab() const { return tab_ ? tab_->currentIndex() : 0; }
void QtLayout::selectTab(int index) {
  // An index outside the pages leaves the current page as it is.
  if (tab_ && index >= 0 && index < tab_->count()) tab_->setCurrentIndex(index);
}

void QtLayout::setText(std::string_view outlet, const std::string& text) {
  QObject* o = find(outlet);
  QString t = QString::fromStdString(text);
  if (auto* l = qobject_cast<QLabel*>(o)) {
    // Without this a label guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it is.
    l->setTextFormat(Qt::PlainText);
    l->setText(t);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(t);
  } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
    e->setText(t);
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) {
    pe->setPlainText(t);
  } else if (auto* te = qobject_cast<QTextEdit*>(o)) {
    te->setPlainText(t);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(t);
  } else if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) {
    w->setWindowTitle(t);
  }
}

std::string QtLayout::text(std::string_view outlet) const {
  QObject* o = find(outlet);
  if (auto* l = qobject_cast<QLabel*>(o)) return s(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return s(b->text());
  if (auto* e = qobject_cast<QLineEdit*>(o)) return s(e->text());
  if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) return s(pe->toPlainText());
  if (auto* te = qobject_cast<QTextEdit*>(o)) return s(te->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(o)) return s(c->currentText());
  if (auto* g = qobject_cast<QGroupBox*>(o)) return s(g->title());
  // Includes the box's prefix and suffix; value() gives the bare number.
  if (auto* sp = qobject_cast<QSpinBox*>(o)) return s(sp->text());
  return {};
}

void QtLayout::setEnabled(std::string_view outlet, bool enabled) {
  eachWidget(find(outlet), [enabled](QWidget* w) { w->setEnabled(enabled); });
}

bool QtLayout::isEnabled(std::string_view outlet) const {
  QObject* o = find(outlet);
  if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
  // The first button answers for the group, as setEnabled() sets them all alike; an empty group
  // counts as disabled.
  auto buttons = groupButtons(o);
  return !buttons.isEmpty() && buttons.front()->isEnabled();
}

void QtLayout::setHidden(std::string_view outlet, bool hidden) {
  eachWidget(find(outlet), [hidden](QWidget* w) { w->setHidden(hidden); });
}

bool QtLayout::isHidden(std::string_view outlet) const {
  auto* w = qobject_cast<QWidget*>(find(outlet));
  // The widget's own hidden flag, not its visibility: a control on a tab page that is not showing
  // is still not hidden.
  return w && w->isHidden();
}

void QtLayout::setChecked(std::string_view outlet, bool checked) {
  // Does not run the button's action, which hangs on clicked(), a signal setChecked() does not
  // send.
  if (auto* b = qobject_cast<QAbstractButton*>(find(outlet))) b->setChecked(checked);
}

bool QtLayout::isChecked(std::string_view outlet) const {
  auto* b = qobject_cast<QAbstractButton*>(find(outlet));
  return b && b->isChecked();
}

void QtLayout::setItems(std::string_view outlet, const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& i : items) list << QString::fromStdString(i);
  QObject* o = find(outlet);
  if (auto* c = qobject_cast<QComboBox*>(o)) {
    QSignalBlocker quiet(c);
    c->clear();
    c->addItems(list);
  } else if (auto* l = qobject_cast<QListWidget*>(o)) {
    // A list reports currentRowChanged() for changes made by the program too; unblocked, filling
    // it would run its action.
    QSignalBlocker quiet(l);
    l->clear();
    l->addItems(list);
    // A filled list starts with its first row chosen, an empty one with none.
    if (!list.isEmpty()) l->setCurrentRow(0);
  }
}

void QtLayout::setPlaceholder(std::string_view outlet, const std::string& text) {
  auto* c = qobject_cast<QComboBox*>(find(outlet));
  if (!c) return;
  const QString hint = QString::fromStdString(text);
  c->setPlaceholderText(hint);
  // Wide enough for the hint too (a pop-up sizes itself by its entries only).
  QStyleOptionComboBox option;
  option.initFrom(c);
  const QSize content(c->fontMetrics().horizontalAdvance(hint), c->fontMetrics().height());
  // The style adds the frame and the arrow to the bare size of the text. The minimum width only
  // grows, so a shorter hint set later keeps the wider box.
  const int width = c->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, c).width();
  if (width > c->minimumWidth()) c->setMinimumWidth(width);
}

std::vector<std::string> QtLayout::items(std::string_view outlet) const {
  std::vector<std::string> out;
  QObject* o = find(outlet);
  if (auto* c = qobject_cast<QComboBox*>(o))
    for (int i = 0; i < c->count(); ++i) out.push_back(s(c->itemText(i)));
  else if (auto* l = qobject_cast<QListWidget*>(o))
    for (int i = 0; i < l->count(); ++i) out.push_back(s(l->item(i)->text()));
  else
    for (QAbstractButton* b : groupButtons(o)) out.push_back(s(b->text()));
  return out;
}

// Choosing an entry from the program does not run the action: combo boxes and lists are blocked,
// and a button's setChecked() sends no clicked(). An index of -1 leaves nothing chosen.
void QtLayout::setSelectedIndex(std::string_view outlet, int index) {
  QObject* o = find(outlet);
  if (auto* c = qobject_cast<QComboBox*>(o)) {
    QSignalBlocker quiet(c);
    c->setCurrentIndex(index);
  } else if (auto* l = qobject_cast<QListWidget*>(o)) {
    QSignalBlocker quiet(l);
    l->setCurrentRow(index);
  } else if (index < 0) {
    // An exclusive group refuses to uncheck its last button: none chosen needs the rule lifted.
    auto* group = qobject_cast<QButtonGroup*>(o);
    const bool exclusive = group && group->exclusive();
    if (exclusive) group->setExclusive(false);
    for (QAbstractButton* b : groupButtons(o)) {
      // Radio buttons that share a parent without a QButtonGroup exclude each other by this flag,
      // so it is lifted for each button and then put back as it was.
      const bool autoExclusive = b->autoExclusive();
      b->setAutoExclusive(false);
      b->setChecked(false);
      b->setAutoExclusive(autoExclusive);
    }
    if (exclusive) group->setExclusive(true);
  } else {
    auto buttons = groupButtons(o);
    // Checking one button of an exclusive group unchecks the others. An index past the end is
    // ignored: with three buttons, 3 changes nothing.
    if (index < buttons.size()) buttons[index]->setChecked(true);
  }
}

int QtLayout::selectedIndex(std::string_view outlet) const {
  QObject* o = find(outlet);
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex();
  if (auto* l = qobject_cast<QListWidget*>(o)) return l->currentRow();
  auto buttons = groupButtons(o);
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

// Signals are not blocked here: when a spin box or slider with an action gets a new value, the
// handler runs before this returns. Both pull a value outside their range to the nearest end.
void QtLayout::setValue(std::string_view outlet, int value) {
  QObject* o = find(outlet);
  if (auto* sp = qobject_cast<QSpinBox*>(o))
    sp->setValue(value);
  else if (auto* sl = qobject_cast<QAbstractSlider*>(o))
    sl->setValue(value);
  else if (auto* pb = qobject_cast<QProgressBar*>(o))
    pb->setValue(value);
}

int QtLayout::value(std::string_view outlet) const {
  QObject* o = find(outlet);
  if (auto* sp = qobject_cast<QSpinBox*>(o)) return sp->value();
  if (auto* sl = qobject_cast<QAbstractSlider*>(o)) return sl->value();
  if (auto* pb = qobject_cast<QProgressBar*>(o)) return pb->value();
  return 0;
}

void QtLayout::setImage(std::string_view outlet, std::string_view imageName) {
  QObject* o = find(outlet);
  QPixmap image;
  if (bundle_) {
    // Named with or without the extension, as image resources are.
    auto path = bundle_->resource(imageName);
    // Only a name without a dot gets the second try: "logo" is looked up as "logo" and then
    // "logo.png", while "logo.gif" is looked up just once.
    if (!path && imageName.find('.') == std::string_view::npos)
      path = bundle_->resource(std::string(imageName) + ".png");
    if (path) image.load(QString::fromStdString(path->string()));
  }
  if (auto* l = qobject_cast<QLabel*>(o)) {
    // No image found: the label is emptied, so the image of an earlier call does not stay.
    if (image.isNull())
      l->clear();
    else
      l->setPixmap(image);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setIcon(QIcon(image));
  }
}

void QtLayout::setTextColor(std::string_view outlet, ui::TextColor color) {
  auto* w = qobject_cast<QWidget*>(find(outlet));
  if (!w) return;
  // Starts from the parent's palette, not the widget's own, so a colour set earlier is dropped and
  // Control simply means the parent's colour.
  QPalette p = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
  if (color == ui::TextColor::Tertiary)
    p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::WindowText));
  else if (color == ui::TextColor::Link)
    p.setColor(QPalette::WindowText, p.color(QPalette::Link));
  w->setPalette(p);
}

void QtLayout::setFrame(std::string_view outlet, const ui::Rect& f) {
  auto* w = qobject_cast<QWidget*>(find(outlet));
  if (!w || !w->parentWidget()) return;
  // Uses the container's height at the time of the call. In a container 100 high, y 10 and height
  // 20 become 100 - 10 - 20 = 70 from the top; frame() turns 70 back into 10.
  ui::Rect top = ui::flipY(f, w->parentWidget()->height());
  w->setGeometry(top.x, top.y, top.width, top.height);
}

ui::Rect QtLayout::frame(std::string_view outlet) const {
  auto* w = qobject_cast<QWidget*>(find(outlet));
  if (!w || !w->parentWidget()) return {};
  QRect g = w->geometry();
  return ui::flipY({g.x(), g.y(), g.width(), g.height()}, w->parentWidget()->height());
}

void QtLayout::beginSheet(std::string_view panel) {
  auto* w = qobject_cast<QWidget*>(find(panel));
  if (!w || !root_) return;
  // Only at the first showing; later calls find the panel already a window. The window above the
  // root is looked up here, so the root should be in its final window by then.
  if (!w->isWindow()) {
    // Its own window-modal dialog over the application window from now on.
    w->setParent(root_->window(), Qt::Dialog | Qt::Sheet);
    // Set before show(), since a change of modality has no effect on a visible window.
    w->setWindowModality(Qt::WindowModal);
  }
  w->show();
  w->raise();
}

void QtLayout::endSheet(std::string_view panel) {
  // Only hidden: the panel stays a window, keeps the state of its controls and can be shown again.
  if (auto* w = qobject_cast<QWidget*>(find(panel))) w->hide();
}

bool QtLayout::isSheetShown(std::string_view panel) const {
  auto* w = qobject_cast<QWidget*>(find(panel));
  // The window test tells a sheet from a panel that is still part of the page.
  return w && w->isWindow() && w->isVisible();
}

void QtLayout::setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }

// A cross-cast: ui::WebView is not a QObject, so the widget's run-time type has to tell whether it
// is one as well.
ui::WebView* QtLayout::webView(std::string_view outlet) { return dynamic_cast<ui::WebView*>(find(outlet)); }

void QtLayout::setLink(std::string_view outlet, const std::string& url, std::function<void()> click) {
  auto* field = qobject_cast<UrlTextField*>(find(outlet));
  if (!field) return;
  field->setUrlString(QString::fromStdString(url));
  field->setClickEvent([click = std::move(click)](QMouseEvent*) {
    if (click) click();
  });
}

// Gives each control below the root that has an "action" the one signal that fits its kind.
// Clicks, pop-up choices and typed text come only from the user or click(); values and list rows
// also report changes made by the program, unless signals are blocked.
void QtLayout::connectActions() {
  for (QWidget* w : root_->findChildren<QWidget*>()) {
    QByteArray action = w->property("action").toString().toUtf8();
    if (action.isEmpty()) continue;
    QByteArray sender = w->objectName().toUtf8();
    // Holds its own copies of both names. The views passed on are valid only during the call, so a
    // handler that keeps a name must copy it.
    auto fire = [this, action, sender] {
      if (handler_)
        handler_(std::string_view(action.constData(), action.size()),
                 std::string_view(sender.constData(), sender.size()));
    };
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(b, &QAbstractButton::clicked, root_, fire);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QObject::connect(c, &QComboBox::activated, root_, fire);
    } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
      QObject::connect(sp, &QSpinBox::valueChanged, root_, fire);
    } else if (auto* sl = qobject_cast<QAbstractSlider*>(w)) {
      QObject::connect(sl, &QAbstractSlider::valueChanged, root_, fire);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      QObject::connect(e, &QLineEdit::textEdited, root_, fire);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
      QObject::connect(l, &QListWidget::currentRowChanged, root_, fire);
    }
  }
  // The end of editing of a text field (Return, or the focus leaving it) as an action of its own.
  for (QLineEdit* e : root_->findChildren<QLineEdit*>()) {
    QByteArray action = e->property("endAction").toString().toUtf8();
    if (action.isEmpty()) continue;
    QByteArray sender = e->objectName().toUtf8();
    // Kept in ends_ so that the destructor can cut these connections before the widgets are
    // deleted. A field may have both an "action" for each edit and an "endAction".
    ends_.push_back(QObject::connect(e, &QLineEdit::editingFinished, root_, [this, action, sender] {
      if (handler_)
        handler_(std::string_view(action.constData(), action.size()),
                 std::string_view(sender.constData(), sender.size()));
    }));
  }
}

void localizeTree(QWidget* root, const ui::Strings& strings) {
  auto tr = [&strings](const QString& t) { return QString::fromStdString(strings.text(t.toStdString())); };
  QList<QWidget*> all = root->findChildren<QWidget*>();
  // findChildren() leaves out the root, whose window title may be a key as well.
  all.prepend(root);
  for (QWidget* w : all) {
    // Only a text that begins with "IDS_" is looked up, and it is looked up whole. Once replaced
    // it is no longer a key, so a second call with other strings does not translate it again.
    if (w->windowTitle().startsWith(QLatin1String("IDS_"))) w->setWindowTitle(tr(w->windowTitle()));
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text().startsWith(QLatin1String("IDS_"))) l->setText(tr(l->text()));
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text().startsWith(QLatin1String("IDS_")))
      b->setText(tr(b->text()));
    if (auto* g = qobject_cast<QGroupBox*>(w); g && g->title().startsWith(QLatin1String("IDS_")))
      g->setTitle(tr(g->title()));
  }
}

}  // namespace vrn7::uiqt
