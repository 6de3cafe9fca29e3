// A layout in memory for model tests: any outlet name is accepted and its state recorded.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "layout.h"

namespace vrn7::ui::testing {

// Keeps the state of a window in maps: a setter stores its argument in the Control under the
// outlet's name and the matching getter reads it back, so a test can check what a model did to its
// page. Setters create the outlet on first use, while getters leave the map alone and answer from
// a shared blank for a name not yet written. Input runs the other way: trigger() calls the
// installed handler and clickLink() the block given with the link. Web views live in a map of
// their own, apart from the controls.
class FakeLayout : public Layout {
 public:
  struct Control {
    std::string text;
    bool enabled = true;
    bool hidden = false;
    bool checked = false;
    std::vector<std::string> items;
    std::string placeholder;
    // Stays -1 while nothing is chosen, which is when shownPlaceholder() gives the hint.
    int selected = -1;
    int value = 0;
    std::string image;
    TextColor color = TextColor::Control;
    Rect frame;
    bool sheet = false;
    std::function<void()> click;  // a link's
  };

  // Records every address loaded.
  struct FakeWebView : WebView {
    std::vector<std::string> loads;
    void load(const std::string& url) override { loads.push_back(url); }
  };

  explicit FakeLayout(int tabs) : tabs_(tabs) {}

  int tabCount() const override { return tabs_; }
  int selectedTab() const override { return selected_; }
  void selectTab(int index) override {
    // An index out of range leaves the selection as it was.
    if (index >= 0 && index < tabs_) selected_ = index;
  }

  void setText(std::string_view o, const std::string& t) override { at(o).text = t; }
  std::string text(std::string_view o) const override { return get(o).text; }
  void setEnabled(std::string_view o, bool e) override { at(o).enabled = e; }
  bool isEnabled(std::string_view o) const override { return get(o).enabled; }
  void setHidden(std::string_view o, bool h) override { at(o).hidden = h; }
  bool isHidden(std::string_view o) const override { return get(o).hidden; }
  void setChecked(std::string_view o, bool c) override { at(o).checked = c; }
  bool isChecked(std::string_view o) const override { return get(o).checked; }
  void setItems(std::string_view o, const std::vector<std::string>& items) override {
    at(o).items = items;
    // Filling a list chooses its first item, so a model that wants another must set the index
    // after the items.
    at(o).selected = items.empty() ? -1 : 0;
  }
  std::vector<std::string> items(std::string_view o) const override { return get(o).items; }
  void setSelectedIndex(std::string_view o, int i) override { at(o).selected = i; }
  int selectedIndex(std::string_view o) const override { return get(o).selected; }
  void setPlaceholder(std::string_view o, const std::string& text) override { at(o).placeholder = text; }
  // The hint a pop-up shows: its placeholder while nothing is chosen, else nothing.
  std::string shownPlaceholder(std::string_view o) const { return get(o).selected < 0 ? get(o).placeholder : ""; }
  void setValue(std::string_view o, int v) override { at(o).value = v; }
  int value(std::string_view o) const override { return get(o).value; }
  void setImage(std::string_view o, std::string_view name) override { at(o).image = std::string(name); }
  void setTextColor(std::string_view o, TextColor c) override { at(o).color = c; }
  void setFrame(std::string_view o, const Rect& f) override { at(o).frame = f; }
  Rect frame(std::string_view o) const override { return get(o).frame; }
  void beginSheet(std::string_view p) override { at(p).sheet = true; }
  void endSheet(std::string_view p) override { at(p).sheet = false; }
  bool isSheetShown(std::string_view p) const override { return get(p).sheet; }
  void setActionHandler(ActionHandler h) override { handler_ = std::move(h); }
  // Made on first request and kept in a map node, so the pointer stays valid as other views are
  // added; has() does not see it.
  WebView* webView(std::string_view o) override { return &webViews_[std::string(o)]; }
  void setLink(std::string_view o, const std::string& url, std::function<void()> click) override {
    at(o).text = url;
    at(o).click = std::move(click);
  }
  // What the web view outlet loaded, in order; a click on a link.
  const std::vector<std::string>& loads(std::string_view o) { return webViews_[std::string(o)].loads; }
  void clickLink(std::string_view o) {
    // Runs a copy, so the block may set the link anew without destroying itself while it runs.
    if (auto click = get(o).click) click();
  }

  // What a click on the control does in the real layout.
  void trigger(std::string_view action, std::string_view sender) {
    if (handler_) handler_(action, sender);
  }
  // True once a setter has touched the outlet; reading it does not count.
  bool has(std::string_view o) const { return controls_.find(o) != controls_.end(); }
  const Control& control(std::string_view o) const { return get(o); }

 private:
  Control& at(std::string_view o) { return controls_[std::string(o)]; }
  const Control& get(std::string_view o) const {
    // Reads as disabled, unlike a new Control: isEnabled() is false for an unknown outlet and
    // turns true once setText() has created it.
    static const Control none = [] {
      Control c;
      c.enabled = false;
      return c;
    }();
    auto it = controls_.find(o);
    return it == controls_.end() ? none : it->second;
  }

  int tabs_;
  int selected_ = 0;
  std::map<std::string, Control, std::less<>> controls_;
  std::map<std::string, FakeWebView, std::less<>> webViews_;
  ActionHandler handler_;
};

}  // namespace vrn7::ui::testing
