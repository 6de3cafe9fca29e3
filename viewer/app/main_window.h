// The viewer's own window while it runs: what it waits for and the Open button. Job windows come
// and go beside it; closing it and every job window ends the program.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class mainWindow;
}

namespace vrn7::viewerqt {

class Viewer;

class MainWindow : public QWidget {
 public:
  explicit MainWindow(Viewer& viewer);
  ~MainWindow() override;
  Ui::mainWindow& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::mainWindow> ui_;
};

}  // namespace vrn7::viewerqt
