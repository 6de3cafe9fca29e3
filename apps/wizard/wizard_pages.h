// NSWizardPages: a page set, one page per tab item of its layout, pages numbered from 0.
// Page sets derive from it and override the hooks; they reach the window only through the
// sheet's runCallback().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "layout.h"
#include "string_table.h"
#include "wizard.h"

namespace vrn7::wizard {

class NSWizardSheet;

class NSWizardPages : public std::enable_shared_from_this<NSWizardPages> {
 public:
  virtual ~NSWizardPages();

  // The layout's name ("FirePages"); the Qt layer makes the layout registered under it.
  virtual std::string layoutName() const = 0;

  // Hooks. viewDidLoad runs once, when the sheet first shows the page set: setLanguage, then
  // startPage of the current page. viewWillAppear runs each time it is shown, after loading.
  virtual void viewDidLoad();
  virtual void viewWillAppear() {}
  virtual void setLanguage() {}
  virtual void startPage(int /*page*/) {}
  virtual bool stopPage(int /*page*/) { return true; }
  virtual void adjustWizardButton();
  virtual void actionWizardButton(int button, int page);
  // An action of the layout (a button's "action" name) and the outlet that sent it.
  virtual void onAction(std::string_view /*action*/, std::string_view /*sender*/) {}

  void setSheet(NSWizardSheet* sheet) { sheet_ = sheet; }
  NSWizardSheet* sheet() const { return sheet_; }

  int page() const;
  int pageMax() const;
  // With check, a NO from stopPage keeps everything as it is; else the page is selected and
  // started. Without check only the page is selected. Both end with adjustWizardButton.
  void selectPage(int page, bool check);

  // Menu-driven navigation of page sets that return to a menu: Back on page 0 and Next or
  // Finish on the last page go back with code -1.
  void adjustWizardButtonEx();
  void actionWizardButtonEx(int button, int page);

  // Called by the sheet when the page set is first shown: takes its layout and runs viewDidLoad.
  void loadView(std::unique_ptr<ui::Layout> layout);
  bool isViewLoaded() const { return layout_ != nullptr; }
  ui::Layout& layout() const;

 protected:
  // Localisation helpers: the key's text on the outlet; two or three keys joined by an empty
  // line; a key whose text has one integer placeholder (%d); an image resource.
  void localize(std::string_view outlet, std::string_view key);
  void localize(std::string_view outlet, std::string_view key1, std::string_view key2);
  void localize(std::string_view outlet, std::string_view key1, std::string_view key2, std::string_view key3);
  void localizeFormat(std::string_view outlet, std::string_view key, int number);
  void localizeImage(std::string_view outlet, std::string_view imageName);
  std::string text(std::string_view key) const;

  void runCallback(int value);
  AppKind app() const;
  void terminate();

 private:
  NSWizardSheet* sheet_ = nullptr;
  std::unique_ptr<ui::Layout> layout_;
};

// The text with its first integer placeholder (%d, %i, %ld or %@) replaced by the number and
// %% by %; no printf, so a text can never read arguments it was not given.
std::string formatInt(std::string_view format, int number);

}  // namespace vrn7::wizard
