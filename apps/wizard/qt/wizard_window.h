// The wizard window: the content view that shows page sets and the four buttons.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "app_delegate.h"
#include "bundle.h"
#include "qt_layout.h"
#include "wizard_sheet.h"

class QVBoxLayout;

namespace vrn7::wizardqt {

class WizardWindow : public QWidget, public wizard::ButtonView, public wizard::ContentView {
  Q_OBJECT
 public:
  WizardWindow(const ui::Strings& strings, const ui::Bundle* bundle, QWidget* parent = nullptr);

  // Outlets of the window layout.
  QWidget* view() const { return view_; }
  QPushButton* btnClose() const { return btnClose_; }
  QPushButton* btnBack() const { return btnBack_; }
  QPushButton* btnNext() const { return btnNext_; }
  QPushButton* btnFinish() const { return btnFinish_; }

  // The buttons' actions go to the delegate.
  void connectDelegate(wizard::AppDelegate& delegate);

  void apply(const wizard::ButtonState& state) override;

  std::unique_ptr<ui::Layout> makeLayout(const wizard::NSWizardPages& pages) override;
  void addSubview(ui::Layout& layout) override;
  void removeSubview(ui::Layout& layout) override;

 protected:
  // The close box ends the program only where Close or an ending Finish can be pressed: it is
  // refused while a log download runs or a firmware update waits for the printer's restart.
  void closeEvent(QCloseEvent* event) override;

 private:
  const ui::Strings& strings_;
  const ui::Bundle* bundle_;
  QWidget* view_ = nullptr;
  QVBoxLayout* viewLayout_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnFinish_ = nullptr;
  bool closable_ = false;
};

}  // namespace vrn7::wizardqt
