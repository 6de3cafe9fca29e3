/*
 * Fills the waiting window's title, label and Open button from the string table and passes a click
 * to the viewer, which must outlive the window.
 */
#include "main_window.h"

#include "ui_MainWindow.h"
#include "viewer_app.h"

namespace vrn7::viewerqt {

MainWindow::MainWindow(Viewer& viewer) : ui_(std::make_unique<Ui::mainWindow>()) {
  ui_->setupUi(this);
  const ui::Strings& s = viewer.context().strings;
  setWindowTitle(QString::fromStdString(s.text("IDS_MAIN_TITLE")));
  ui_->labelWaiting->setText(QString::fromStdString(s.text("IDS_STATIC_WAITING")));
  ui_->buttonOpen->setText(QString::fromStdString(s.text("IDS_BUTTON_LOADFILE")));
  connect(ui_->buttonOpen, &QPushButton::clicked, this, [&viewer] { viewer.openPanel(); });
}

// Ui::mainWindow is complete only here, as destroying the unique_ptr requires.
MainWindow::~MainWindow() = default;

}  // namespace vrn7::viewerqt
