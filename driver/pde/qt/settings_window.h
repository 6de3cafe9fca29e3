// The print settings tool's window: a queue of the model, its four panes as tabs made from their
// layouts, Summary, Save and "Print file…". The panes decide everything; the window shows each
// control's state by outlet name and hands every change back to its pane.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "pane_base.h"
#include "queue_settings.h"
#include "services.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vrn7::pdeqt {

struct SettingsEnv {
  const ui::Strings& strings;
  ui::Alerts& alerts;
  ui::FileChooser& files;
  ui::UrlOpener& urls;
  std::string helpUrl;      // the help page at the panes' anchor; empty: no help
  bool systemSave = false;  // Save writes the system's options (root only)
  int setupMode = 0;        // the driver settings' "SetupMode"
};

class SettingsWindow : public QWidget {
 public:
  SettingsWindow(SettingsEnv env, const std::vector<std::string>& queues, QWidget* parent = nullptr);
  ~SettingsWindow() override;

  // Opens a queue of the list; false (and an alert) when its settings cannot be read.
  bool openQueue(const std::string& queue);
  pde::QueueSettings* queue() const { return queue_.get(); }
  int paneCount() const { return static_cast<int>(panes_.size()); }
  pde::PaneBase& pane(int index) const { return *panes_.at(static_cast<std::size_t>(index)); }
  QWidget* paneView(int index) const;
  QTabWidget* tabs() const { return tabs_; }

  // The summary of every pane: its name, then "title: value" lines.
  QString summaryText();
  void showSummary();
  bool save();
  void printFile();

 private:
  void buildPanes();
  void bindControls(int index);
  void changed(int index, const std::string& control, const std::string& value);
  void refresh(int index);
  void tabChanged(int index);
  void chooseColor(int index);
  void alert(const std::string& message, const std::string& informative, ui::AlertStyle style);

  SettingsEnv env_;
  std::unique_ptr<pde::QueueSettings> queue_;
  std::vector<std::unique_ptr<pde::PaneBase>> panes_;
  std::vector<QPointer<QWidget>> views_;
  int shown_ = -1;
  bool refreshing_ = false;
  QComboBox* queues_;
  QTabWidget* tabs_;
  QLabel* status_;
  QPushButton* summary_;
  QPushButton* save_;
  QPushButton* print_;
};

}  // namespace vrn7::pdeqt
