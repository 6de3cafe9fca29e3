#include "headreplace_app.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "headreplace_pages.h"
#include "printer_ops.h"
#include "qt_services.h"
#include "string_table.h"

namespace vrn7::headreplaceqt {

wizardqt::WizardAppConfig headReplaceConfig() {
  wizardqt::WizardAppConfig config;
  config.app = wizard::AppKind::HeadReplace;
  config.title = QStringLiteral("VRN7HeadReplace");
  config.pageSets = [](const ui::Services& s) {
    return std::make_unique<headreplace::HeadReplaceFactory>(headreplace::readVideoAddresses(s.resources),
                                                             ui::preferredLanguage());
  };
  config.checks = [](const ui::Services& s) {
    return std::make_unique<wizard::PrinterOps>(wizard::SheetState::shared(), s);
  };
  return config;
}

namespace {

// Where a page waits for the user's answer, the walk answers Yes.
struct Answer {
  const char* pageSet;
  int page;
  const char* outlet;
};
constexpr Answer kAnswers[] = {
    {"FirePages", 5, "radio6Yes"},
    {"FeedPages", 5, "radio6Yes"},
    {"PosPages", 5, "radio5Yes"},
};

}  // namespace

bool walkHeadReplace(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  wizardqt::WizardWindow& w = host.window();
  for (int n = 1; n <= kScreenshotPages; ++n) {
    const wizard::NSWizardPages* pages = host.delegate().sheet()->pages();
    if (!pages) return shots.savePage(host, n);
    const std::string set = pages->layoutName();
    const int page = pages->page();
    for (const Answer& a : kAnswers)
      if (set == a.pageSet && page == a.page &&
          !wizardqt::clickWhenEnabled(w.findChild<QAbstractButton*>(QString::fromLatin1(a.outlet))))
        return false;
    if (!shots.savePage(host, n)) return false;
    if (w.btnFinish()->isVisible()) {
      if (n == kScreenshotPages) return wizardqt::endsThrough(w.btnFinish());
      break;
    }
    if (!wizardqt::clickWhenEnabled(w.btnNext()) ||
        (host.delegate().sheet()->pages() == pages && pages->page() == page)) {
      std::fprintf(stderr, "VRN7HeadReplace: Next did not leave %s page %d\n", set.c_str(), page);
      return false;
    }
  }
  std::fprintf(stderr, "VRN7HeadReplace: the last page is not page %d\n", kScreenshotPages);
  return false;
}

void prepareScreenshotRun(int argc, char** argv) {
  std::vector<char*> rest;
  QString error;
  const auto options = wizardqt::takeDemoOptions(argc, argv, rest, error);
  if (!options || options->screenshots.isEmpty()) return;
  // Pictures without a window on screen or a GPU. The web engine's sandbox stays as the user has
  // it: under root the walk goes on without the video, as a user's run does.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  // Only the paths on standard output: not the web engine's report of its set-up.
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
}

}  // namespace vrn7::headreplaceqt
