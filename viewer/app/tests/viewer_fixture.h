// The viewer of the offscreen window tests: the bundle's English texts, recorded alerts, file
// choosers and sends, the program's main queue and background thread, and a fresh VRN7_ROOT.
#pragma once

#include <QCoreApplication>
#include <string>
#include <vector>

#include "document_window.h"
#include "fake_services.h"
#include "qt_services.h"
#include "temp_root.h"
#include "viewer_app.h"

namespace vrn7::viewerqt::testing {

class RecordingSender : public JobSender {
 public:
  std::vector<std::string> sent;
  void send(DocumentWindow& window) override { sent.push_back(window.document().file()); }
};

class ViewerFixture {
 protected:
  ViewerFixture()
      : strings_(ui::Bundle::ofRunningProgram()->loadStrings()),
        viewer_({strings_, alerts_, files_, main_, background_, sender_}) {
    root_.writeDefaultData();
  }
  // Closes every window (a cache-folder job's file goes with it) and forgets the alerts and panels.
  void closeAll() {
    for (auto* w : viewer_.windows()) w->close();
    QCoreApplication::processEvents();
    alerts_.shown.clear();
    files_.requests.clear();
  }

  test::TempRoot root_;
  ui::StringTable strings_;
  ui::testing::FakeAlerts alerts_;
  ui::testing::FakeFileChooser files_;
  uiqt::QtMainQueue main_;
  viewer::ThreadExecutor background_;
  RecordingSender sender_;
  Viewer viewer_;
};

}  // namespace vrn7::viewerqt::testing
