// A loaded layout as the models see it: the tab view without tabs (outlet "_tab", one page per
// tab item) and the named controls (outlets). The Qt layer implements it over a Designer file;
// tests use FakeLayout.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrn7::ui {

enum class TextColor { Control, Tertiary, Link };

// A control's frame in its container, y up from the container's bottom edge as the layouts'
// geometry is given; the Qt layer flips it once.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// The same frame measured from the top edge (and back: the flip is its own inverse).
constexpr Rect flipY(const Rect& r, int containerHeight) {
  return {r.x, containerHeight - r.y - r.height, r.width, r.height};
}

// An embedded web view as the models see it.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual void load(const std::string& url) = 0;
};

class Layout {
 public:
  virtual ~Layout() = default;

  virtual int tabCount() const = 0;
  virtual int selectedTab() const = 0;
  virtual void selectTab(int index) = 0;

  // A name the layout does not have is ignored; its getters give "", false, 0 or -1.
  // Text fields get the text as their value, buttons and boxes as their title.
  virtual void setText(std::string_view outlet, const std::string& text) = 0;
  virtual std::string text(std::string_view outlet) const = 0;
  virtual void setEnabled(std::string_view outlet, bool enabled) = 0;
  virtual bool isEnabled(std::string_view outlet) const = 0;
  virtual void setHidden(std::string_view outlet, bool hidden) = 0;
  virtual bool isHidden(std::string_view outlet) const = 0;
  virtual void setChecked(std::string_view outlet, bool checked) = 0;
  virtual bool isChecked(std::string_view outlet) const = 0;
  // Pop-ups, radio groups and lists: the entry shown or chosen, -1 for none.
  virtual void setItems(std::string_view outlet, const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> items(std::string_view outlet) const = 0;
  virtual void setSelectedIndex(std::string_view outlet, int index) = 0;
  virtual int selectedIndex(std::string_view outlet) const = 0;
  // What a pop-up shows while it has no entry chosen (a hint when it has none at all).
  virtual void setPlaceholder(std::string_view outlet, const std::string& text) = 0;
  // Sliders, steppers and number fields.
  virtual void setValue(std::string_view outlet, int value) = 0;
  virtual int value(std::string_view outlet) const = 0;
  // An image resource of the application by file name; a missing one leaves the view empty.
  virtual void setImage(std::string_view outlet, std::string_view imageName) = 0;
  virtual void setTextColor(std::string_view outlet, TextColor color) = 0;
  virtual void setFrame(std::string_view outlet, const Rect& frame) = 0;
  virtual Rect frame(std::string_view outlet) const = 0;

  // The web view outlet ("view3Web"); none when the layout has no web view of that name.
  virtual WebView* webView(std::string_view /*outlet*/) { return nullptr; }
  // A link text field ("label3Url"): shows url as its link and runs click when it is pressed.
  virtual void setLink(std::string_view /*outlet*/, const std::string& /*url*/, std::function<void()> /*click*/) {}

  // Example panels ("panel4Example"): shown as a sheet on the window until closed.
  virtual void beginSheet(std::string_view panel) = 0;
  virtual void endSheet(std::string_view panel) = 0;
  virtual bool isSheetShown(std::string_view panel) const = 0;

  // The layout's actions (buttons, pop-ups, radio groups carrying an "action" name) arrive here
  // with the action name and the outlet that sent it.
  using ActionHandler = std::function<void(std::string_view action, std::string_view sender)>;
  virtual void setActionHandler(ActionHandler handler) = 0;
};

}  // namespace vrn7::ui
