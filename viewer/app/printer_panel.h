// The send button of a window: the printer panel from the "PanelSelect" layout and the window's
// side of a send; the choice and the submission are the JobSend model's.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>

#include "job_send.h"
#include "viewer_app.h"

class QDialog;

namespace vrn7::viewerqt {

// The printer table's rows from PrnSource, one column.
class PrinterTableModel : public QAbstractTableModel {
 public:
  PrinterTableModel(const viewer::PrnSource& source, QObject* parent) : QAbstractTableModel(parent), source_(source) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const viewer::PrnSource& source_;
};

// JobSender of the program: the send button runs the JobSend model over the window.
class PrinterSender : public JobSender {
 public:
  PrinterSender(const ui::Strings& strings, viewer::SendServices services) : strings_(strings), send_(services) {}
  void send(DocumentWindow& window) override;
  // The panel shown last, while it is open (tests).
  QDialog* panel() const { return panel_; }

 private:
  friend class WindowSendTarget;
  const ui::Strings& strings_;
  viewer::JobSend send_;
  QPointer<QDialog> panel_;
};

}  // namespace vrn7::viewerqt
