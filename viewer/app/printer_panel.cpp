/*
 * Connects a document window to the JobSend model for one send. PrinterSender::send() gives the
 * model the job file and a WindowSendTarget, which offers it the window's state, its send button
 * and the printer panel. The panel is shown without blocking, and its answer comes back later
 * through a callback. The window may be destroyed meanwhile, so the target holds it by QPointer.
 */
#include "printer_panel.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>

#include "document_window.h"
#include "ui_PanelSelect.h"

namespace vrn7::viewerqt {

// A flat table: rows have no children, so a valid parent counts none.
int PrinterTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_.numberOfRows();
}
int PrinterTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant PrinterTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return QString::fromStdString(source_.objectValue(index.row()));
}

// The window's side of one send; it outlives the window only as a closed one.
class WindowSendTarget : public viewer::SendWindow {
 public:
  WindowSendTarget(PrinterSender& sender, DocumentWindow& window) : sender_(sender), window_(&window) {}

  bool isOpen() const override { return window_ && window_->isVisible(); }
  // Needs a live window, unlike the calls around it, so isOpen() has to hold first.
  viewer::ButtonState& sendButton() override { return window_->document().buttonSend; }
  void showSendButton() override {
    if (window_) window_->showSendButton();
  }
  void runPrinterPanel(const viewer::PrnSource& source, std::function<void(viewer::PanelAnswer)> done) override;

 private:
  PrinterSender& sender_;
  QPointer<DocumentWindow> window_;
};

void WindowSendTarget::runPrinterPanel(const viewer::PrnSource& source, std::function<void(viewer::PanelAnswer)> done) {
  // Without a window no panel appears and done is not called.
  if (!window_) return;
  auto* panel = new QDialog(window_);
  // Shared so that the widget pointers outlast this function; the finished handler keeps the last
  // reference.
  auto ui = std::make_shared<Ui::panelSelect>();
  ui->setupUi(panel);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  const viewer::Document& doc = window_->document();
  panel->setWindowTitle(QString::fromStdString(doc.panelSelectTitle));
  ui->buttonSelect->setText(QString::fromStdString(doc.buttonSelectTitle));
  ui->buttonNotselect->setText(QString::fromStdString(sender_.strings_.text("IDS_BUTTON_NOTSELECT")));
  // The panel owns the model, but the model reads source by reference, so source must outlive the
  // panel.
  ui->tableSelect->setModel(new PrinterTableModel(source, panel));
  ui->tableSelect->horizontalHeader()->hide();
  // No row starts chosen, so accepting at once answers -1 rather than the first printer.
  ui->tableSelect->clearSelection();
  ui->tableSelect->setCurrentIndex({});
  ui->tableSelect->scrollToTop();
  // The centre rule reads the same in Qt's y-down screen frame.
  const QRect w = window_->geometry();
  const viewer::Point at =
      viewer::centredPanelOrigin({double(w.x()), double(w.y()), double(w.width()), double(w.height())},
                                 {double(panel->width()), double(panel->height())});
  panel->move(qRound(at.x), qRound(at.y));
  panel->setWindowModality(Qt::ApplicationModal);
  QObject::connect(ui->buttonSelect, &QPushButton::clicked, panel, &QDialog::accept);
  QObject::connect(ui->buttonNotselect, &QPushButton::clicked, panel, &QDialog::reject);
  // finished comes once the panel is hidden, as a modal run ends.
  QObject::connect(panel, &QDialog::finished, panel, [ui, done = std::move(done)](int result) {
    // A rejected panel reports its selected row too, if there is one; the accepted flag tells the
    // cases apart.
    const QModelIndexList rows = ui->tableSelect->selectionModel()->selectedRows();
    done({result == QDialog::Accepted, rows.isEmpty() ? -1 : rows.front().row()});
  });
  sender_.panel_ = panel;
  // show(), not open(): open() makes the panel modal to its window only.
  panel->show();
  panel->activateWindow();
}

void PrinterSender::send(DocumentWindow& window) {
  send_.pushSend(window.document().file(), std::make_shared<WindowSendTarget>(*this, window));
}

}  // namespace vrn7::viewerqt
