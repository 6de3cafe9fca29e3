// One job's window from the "Document" layout: shows the Document model's state and forwards the
// controls' actions to it. Placement comes from the layout models, flipped to Qt's y-down once.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "document.h"
#include "document_layout.h"

class QColorDialog;
class QLabel;
class QFrame;

namespace Ui {
class Document;
class panelDetail;
}  // namespace Ui

namespace vrn7::viewerqt {

class Viewer;

// The settings table's rows: columns "0" and "1" of SvpSource.
class SettingsTableModel : public QAbstractTableModel {
 public:
  SettingsTableModel(const viewer::SvpSource& source, QStringList headers, QObject* parent)
      : QAbstractTableModel(parent), source_(source), headers_(std::move(headers)) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const viewer::SvpSource& source_;
  QStringList headers_;
};

class DocumentWindow : public QWidget {
  Q_OBJECT

 public:
  // Takes a document whose read succeeded. False from setUp() when the job has no settings.
  DocumentWindow(Viewer& viewer, std::unique_ptr<viewer::Document> document);
  ~DocumentWindow() override;
  bool setUp();

  viewer::Document& document() { return *doc_; }
  Ui::Document& ui() { return *ui_; }
  QDialog* detailPanel() { return detail_; }
  // The colour well's colour changed (the colour dialog forwards here).
  void changeBackground(const QColor& colour);
  // The document's send button state, shown and drawn at once.
  void showSendButton();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyButtons();
  void applyLayer();
  void showPicture();
  viewer::ButtonSizes buttonSizes() const;
  // Minimum size, and the opening size on the screen the window appears on.
  void fitToScreen();
  void setResize();
  void setScale();
  void layoutSummary();
  void layoutDetail();
  void pushBrowse();
  void pushDetails();
  void showColour();

  Viewer& viewer_;
  std::unique_ptr<viewer::Document> doc_;
  std::unique_ptr<Ui::Document> ui_;
  std::unique_ptr<Ui::panelDetail> detailUi_;
  QPointer<QDialog> detail_;
  QPointer<QColorDialog> colourPanel_;
  SettingsTableModel* table_ = nullptr;
  std::vector<QWidget*> summary_;
  bool laidOut_ = false;
};

}  // namespace vrn7::viewerqt
