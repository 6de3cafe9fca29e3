/*
 * Shows one page set at a time above four buttons and passes their clicks to the delegate. The
 * delegate answers through apply(), which sets the buttons and whether the close box works. A
 * layout is made hidden, then added to the view and removed again.
 */
#include "wizard_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "layout_registry.h"
#include "page_style.h"
#include "ui_WizardWindow.h"

namespace vrn7::wizardqt {

WizardWindow::WizardWindow(const ui::Strings& strings, const ui::Bundle* bundle, QWidget* parent)
    : QWidget(parent), strings_(strings), bundle_(bundle) {
  // Only needed during setup: the widgets belong to the window and outlive it.
  Ui::WizardWindow ui;
  ui.setupUi(this);
  view_ = ui.view;
  btnClose_ = ui.btnClose;
  btnBack_ = ui.btnBack;
  btnNext_ = ui.btnNext;
  btnFinish_ = ui.btnFinish;
  viewLayout_ = new QVBoxLayout(view_);
  viewLayout_->setContentsMargins(0, 0, 0, 0);
  uiqt::localizeTree(this, strings_);
}

// The delegate is held by reference, so no click may arrive after it is destroyed.
void WizardWindow::connectDelegate(wizard::AppDelegate& delegate) {
  connect(btnClose_, &QPushButton::clicked, this, [&delegate] { delegate.pushClose(); });
  connect(btnBack_, &QPushButton::clicked, this, [&delegate] { delegate.pushBack(); });
  connect(btnNext_, &QPushButton::clicked, this, [&delegate] { delegate.pushNext(); });
  connect(btnFinish_, &QPushButton::clicked, this, [&delegate] { delegate.pushFinish(); });
}

void WizardWindow::apply(const wizard::ButtonState& s) {
  btnClose_->setEnabled(s.closeEnabled);
  btnBack_->setEnabled(s.backEnabled);
  btnNext_->setVisible(s.nextShown);
  btnNext_->setEnabled(s.nextEnabled);
  btnFinish_->setVisible(s.finishShown);
  // An empty finishEnabled leaves the button as it was.
  if (s.finishEnabled) btnFinish_->setEnabled(*s.finishEnabled);
  // False until the first call, so the close box is refused before that.
  closable_ = s.closable;
}

void WizardWindow::closeEvent(QCloseEvent* event) {
  if (closable_)
    event->accept();
  else
    event->ignore();
}

std::unique_ptr<ui::Layout> WizardWindow::makeLayout(const wizard::NSWizardPages& pages) {
  const std::string name = pages.layoutName();
  QWidget* w = uiqt::makeLayoutWidget(name);
  if (!w) throw std::runtime_error("the program has no layout " + name);
  uiqt::localizeTree(w, strings_);
  applyPageStyle(w);
  w->hide();
  return std::make_unique<uiqt::QtLayout>(w, bundle_);
}

void WizardWindow::addSubview(ui::Layout& layout) {
  // The cast holds only for layouts that come from makeLayout().
  QWidget* w = static_cast<uiqt::QtLayout&>(layout).widget();
  if (!w) return;
  w->setParent(view_);
  viewLayout_->addWidget(w);
  w->show();
}

void WizardWindow::removeSubview(ui::Layout& layout) {
  QWidget* w = static_cast<uiqt::QtLayout&>(layout).widget();
  if (!w) return;
  viewLayout_->removeWidget(w);
  w->hide();
  // Without a parent the widget is no longer deleted along with the view.
  w->setParent(nullptr);
}

}  // namespace vrn7::wizardqt
