/*
 * Configures the shared Qt wizard host for the firmware wizard and walks it for the demo run. The
 * configuration supplies the page set, the printer operations and a hook that puts a given file
 * into the file page's field. The walk then presses the window's own buttons, so the file passes
 * through the same checks as one chosen by hand.
 */
#include "firmup_app.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <cstdio>

#include "main_pages.h"
#include "printer_ops.h"

namespace vrn7::firmup {
namespace {

struct FirmUpPageSets : wizard::PageSetFactory {
  // A new page set each time: the delegate asks for -1 at launch only.
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t) override {
    return code == wizard::kCodeMenu ? std::make_shared<MainPages>() : nullptr;
  }
};

wizard::NSWizardPages* shownPages(wizardqt::WizardHost& host) {
  const wizard::NSWizardSheet* sheet = host.delegate().sheet();
  // Null while the delegate has no sheet; both callers test for it.
  return sheet ? sheet->pages() : nullptr;
}

}  // namespace

wizardqt::WizardAppConfig firmUpConfig() {
  return {wizard::AppKind::FirmUp, "VRN7FirmUp", [](const ui::Services&) { return std::make_unique<FirmUpPageSets>(); },
          [](const ui::Services& s) { return std::make_unique<wizard::PrinterOps>(wizard::SheetState::shared(), s); },
          [](wizardqt::WizardHost& host, const QString& file) {
            // The path is made absolute, so the field does not depend on the working directory.
            if (wizard::NSWizardPages* pages = shownPages(host))
              pages->layout().setText("text1File", QFileInfo(file).absoluteFilePath().toStdString());
          }};
}

bool walkFirmUp(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  wizardqt::WizardWindow& w = host.window();
  wizard::NSWizardPages* pages = shownPages(host);
  if (!pages || pages->page() != kPageFile || !shots.savePage(host, 1)) return false;
  if (pages->layout().text("text1File").empty()) return wizardqt::endsThrough(w.btnClose());
  // With a file: on with Next to the finish page (the confirmation's box ticked), then Finish.
  int shot = 1;
  while (pages->page() != kPageFinish) {
    if (pages->page() == kPageConfirm) {
      auto* box = w.findChild<QAbstractButton*>(QStringLiteral("check5Confirm"));
      if (!box || !wizardqt::clickWhenEnabled(box)) return false;
    }
    const int before = pages->page();
    // An alert keeps the wizard on its page. Without the comparison with the page before the
    // click, the loop would press Next there forever.
    if (!wizardqt::clickWhenEnabled(w.btnNext()) || pages->page() == before) {
      std::fprintf(stderr, "VRN7FirmUp: Next did not leave page %d\n", before);
      return false;
    }
    if (!shots.savePage(host, ++shot)) return false;
  }
  return wizardqt::endsThrough(w.btnFinish());
}

}  // namespace vrn7::firmup
