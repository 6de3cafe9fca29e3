/*
 * Turns button presses into page moves, and page moves into values for the sheet's callback. A
 * press ends the program, sends the menu code or calls selectPage, which changes the tab and has
 * adjustWizardButton send the new mask. The current page is not stored here but read from the
 * layout's selected tab. Before loadView there is no layout: page() is 0 and pageMax() is -1.
 * Without a sheet, runCallback and terminate do nothing.
 */
#include "wizard_pages.h"

#include <algorithm>
#include <stdexcept>

#include "wizard_sheet.h"

namespace vrn7::wizard {

NSWizardPages::~NSWizardPages() = default;

void NSWizardPages::viewDidLoad() {
  // Texts come first, so startPage can replace one of them with a current value. An override that
  // does not call this base method gets neither step.
  setLanguage();
  startPage(page());
}

ui::Layout& NSWizardPages::layout() const {
  if (!layout_) throw std::logic_error(layoutName() + ": the layout is used before the page set is shown");
  return *layout_;
}

void NSWizardPages::loadView(std::unique_ptr<ui::Layout> layout) {
  if (!layout) throw std::runtime_error("no layout named " + layoutName());
  layout_ = std::move(layout);
  layout_->setActionHandler([this](std::string_view action, std::string_view sender) {
    // Kept alive while its action runs, which may replace it on the sheet.
    std::shared_ptr<NSWizardPages> keep = weak_from_this().lock();
    // The lock yields a pointer only if a shared_ptr owns the page set, so page sets have to be
    // created that way for keep to hold them.
    onAction(action, sender);
  });
  // Has to come after layout_ is set: setLanguage usually calls localize, and layout() throws
  // while there is none.
  viewDidLoad();
}

int NSWizardPages::page() const { return layout_ ? layout_->selectedTab() : 0; }

int NSWizardPages::pageMax() const { return layout_ ? layout_->tabCount() - 1 : -1; }

void NSWizardPages::selectPage(int page, bool check) {
  if (!layout_ || page < 0 || page > pageMax()) return;
  if (check) {
    // The parameter hides the method of the same name, so this-> is needed to get the page being
    // left.
    if (!stopPage(this->page())) return;
    layout_->selectTab(page);
    startPage(this->page());
  } else {
    layout_->selectTab(page);
  }
  adjustWizardButton();
}

void NSWizardPages::adjustWizardButton() {
  int p = page();
  // On page 1 of 3, 1 < 2 gives Close and Next (5), and Back is added below to make 7.
  int mask = kClose | (p < pageMax() ? kNext : kFinish);
  if (p > 0) mask |= kBack;
  runCallback(mask);
}

void NSWizardPages::actionWizardButton(int button, int page) {
  switch (button) {
    case kClose: terminate(); break;
    case kBack: selectPage(std::max(page - 1, 0), false); break;
    // The clamp makes Next on the last page select that page again: on page 2 of 3, min(3, 2) is
    // 2, so stopPage and startPage both run for page 2.
    case kNext: selectPage(std::min(page + 1, pageMax()), true); break;
    case kFinish:
      // Only VRN7HeadReplace gives Finish a meaning here; the other page sets give it theirs.
      if (stopPage(page) && app() == AppKind::HeadReplace) terminate();
      break;
    default: break;
  }
}

// Back and Next stay enabled on each page because at either end they lead to the menu.
void NSWizardPages::adjustWizardButtonEx() { runCallback(kClose | kBack | kNext); }

void NSWizardPages::actionWizardButtonEx(int button, int page) {
  switch (button) {
    case kClose: terminate(); break;
    case kBack:
      if (page > 0)
        selectPage(page - 1, false);
      else
        runCallback(kCodeMenu);
      break;
    case kNext:
      // On the last page selectPage is not called, so stopPage is asked directly. The menu code
      // may replace this page set, so nothing here uses it after that call.
      if (page < pageMax())
        selectPage(page + 1, true);
      else if (stopPage(page))
        runCallback(kCodeMenu);
      break;
    case kFinish:
      if (!stopPage(page)) break;
      if (app() == AppKind::HeadReplace)
        terminate();
      else
        runCallback(kCodeMenu);
      break;
    default: break;
  }
}

void NSWizardPages::runCallback(int value) {
  if (sheet_) sheet_->runCallback(value);
}

AppKind NSWizardPages::app() const { return sheet_ ? sheet_->app() : AppKind::Mainte; }

void NSWizardPages::terminate() {
  if (sheet_) sheet_->services().app.terminate();
}

std::string NSWizardPages::text(std::string_view key) const {
  return sheet_ ? sheet_->services().strings.text(key) : std::string(key);
}

void NSWizardPages::localize(std::string_view outlet, std::string_view key) { layout().setText(outlet, text(key)); }

void NSWizardPages::localize(std::string_view outlet, std::string_view key1, std::string_view key2) {
  layout().setText(outlet, text(key1) + "\n\n" + text(key2));
}

void NSWizardPages::localize(std::string_view outlet, std::string_view key1, std::string_view key2,
                             std::string_view key3) {
  layout().setText(outlet, text(key1) + "\n\n" + text(key2) + "\n\n" + text(key3));
}

void NSWizardPages::localizeFormat(std::string_view outlet, std::string_view key, int number) {
  layout().setText(outlet, formatInt(text(key), number));
}

void NSWizardPages::localizeImage(std::string_view outlet, std::string_view imageName) {
  layout().setImage(outlet, imageName);
}

std::string formatInt(std::string_view format, int number) {
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A % as the last character has nothing after it to examine and is copied.
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    std::string_view rest = format.substr(i + 1);
    if (rest[0] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t len = rest.starts_with("ld") ? 2 : (rest[0] == 'd' || rest[0] == 'i' || rest[0] == '@') ? 1 : 0;
    // Copies just the %; the next rounds copy the letters after it, so a second %d comes out
    // unchanged.
    if (len == 0 || used) {
      out += c;
      continue;
    }
    out += std::to_string(number);
    used = true;
    // Skips the placeholder's letters, and the loop's own step moves past them: for %ld at index
    // 0, i becomes 2 and then 3.
    i += len;
  }
  return out;
}

}  // namespace vrn7::wizard
