// ui::Layout over a widget tree made from a Designer file: outlets are object names, the tab
// view is the QStackedWidget "_tab", actions are the "action" property of a control (and
// "endAction" of a text field, sent when its editing ends), and widgets named "panel..." are
// example panels, hidden until shown as a sheet.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

#include "bundle.h"
#include "layout.h"

class QStackedWidget;

namespace vrn7::uiqt {

class QtLayout : public ui::Layout {
 public:
  // Owns root (deleted with the layout); images come from the bundle.
  QtLayout(QWidget* root, const ui::Bundle* bundle);
  ~QtLayout() override;

  QWidget* widget() const { return root_; }

  int tabCount() const override;
  int selectedTab() const override;
  void selectTab(int index) override;

  void setText(std::string_view outlet, const std::string& text) override;
  std::string text(std::string_view outlet) const override;
  void setEnabled(std::string_view outlet, bool enabled) override;
  bool isEnabled(std::string_view outlet) const override;
  void setHidden(std::string_view outlet, bool hidden) override;
  bool isHidden(std::string_view outlet) const override;
  void setChecked(std::string_view outlet, bool checked) override;
  bool isChecked(std::string_view outlet) const override;
  void setItems(std::string_view outlet, const std::vector<std::string>& items) override;
  std::vector<std::string> items(std::string_view outlet) const override;
  void setSelectedIndex(std::string_view outlet, int index) override;
  int selectedIndex(std::string_view outlet) const override;
  void setPlaceholder(std::string_view outlet, const std::string& text) override;
  void setValue(std::string_view outlet, int value) override;
  int value(std::string_view outlet) const override;
  void setImage(std::string_view outlet, std::string_view imageName) override;
  void setTextColor(std::string_view outlet, ui::TextColor color) override;
  void setFrame(std::string_view outlet, const ui::Rect& frame) override;
  ui::Rect frame(std::string_view outlet) const override;
  void beginSheet(std::string_view panel) override;
  void endSheet(std::string_view panel) override;
  bool isSheetShown(std::string_view panel) const override;
  void setActionHandler(ActionHandler handler) override;
  // A widget of the layout that is also a ui::WebView.
  ui::WebView* webView(std::string_view outlet) override;
  void setLink(std::string_view outlet, const std::string& url, std::function<void()> click) override;

  QObject* find(std::string_view outlet) const;

 private:
  void connectActions();

  QPointer<QWidget> root_;
  QPointer<QStackedWidget> tab_;
  // Panels leave the tree when shown as a sheet; found here by name.
  std::map<QString, QPointer<QWidget>> panels_;
  const ui::Bundle* bundle_;
  ActionHandler handler_;
  std::vector<QMetaObject::Connection> ends_;  // end-of-editing actions
};

// Replaces every text of the tree that is an IDS_ key by the key's text.
void localizeTree(QWidget* root, const ui::Strings& strings);

}  // namespace vrn7::uiqt
