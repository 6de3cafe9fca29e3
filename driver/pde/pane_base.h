// The mechanism every print settings pane shares: one value text per option key, read from and
// written to the host, the state (shown, enabled, title) of each control by outlet name, the
// summary, and the checks before printing. A toolkit layer shows this state and forwards each
// control's captured value text to valueChanged().
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pane_host.h"
#include "string_table.h"

namespace vrn7::pde {

// Localized texts by key; a key without a text shows the key.
using ui::Strings;

// One control by outlet name; a cell of a matrix is the matrix's name, '_' and its column.
struct ControlState {
  bool visible = true;
  bool enabled = true;
  std::string title;  // empty: the layout's own
};

// A key's control, label and value field (outlet names; empty when there is none).
struct KeyControls {
  std::string key;
  std::string control;
  std::string label;
  std::string field;
};

// The range a slider offers.
struct SliderRange {
  int minimum;
  int maximum;
  bool operator==(const SliderRange&) const = default;
};

struct Summary {
  std::vector<std::string> order;  // titles, "Summary Display Order"
  std::map<std::string, std::string> values;

  void remove(const std::string& title);
  std::optional<std::string> value(const std::string& title) const;
};

struct Alert {
  std::string title;
  std::string message;
};

// Names the viewer runs under; one of them must run before a file-output queue prints.
inline constexpr const char* kViewerNames[] = {"VRN7FileViewer", "VRN-7 File Viewer"};

// Why printing must not start (page size not a queue platen, file-output queue without the
// viewer); nullopt when it may.
std::optional<Alert> printBlocker(const PaneHost& host, const Strings& strings);

class PaneBase {
 public:
  PaneBase(std::string name, PaneHost& host, const Strings& strings, const std::vector<KeyControls>& keys);
  virtual ~PaneBase() = default;
  PaneBase(const PaneBase&) = delete;
  PaneBase& operator=(const PaneBase&) = delete;

  const std::string& name() const { return name_; }
  std::string panelName() const { return strings_.text(name_); }
  std::string panelKind() const { return "com.quarnel.print.pde.Cocoa." + name_; }
  // The pane's keys that the queue has (read-outs always), in the pane's order.
  std::vector<std::string> ppdKeys() const;

  void willShow();
  virtual bool shouldHide();
  // The checks, then a save; false with *alert filled when printing must not start.
  bool shouldPrint(Alert* alert);
  void restoreValues();
  void saveValues();
  virtual Summary summaryInfo();

  // The action of every control: `control` (outlet name) captured `value`.
  virtual void valueChanged(const std::string& control, const std::string& value);

  const std::string& value(const std::string& key) const;
  const ControlState& control(const std::string& outlet) const;
  // Every outlet the pane's rules name: each key's control, label and value field, and the
  // pane's own (matrix cells, the colour well).
  std::vector<std::string> outlets() const;
  // Each key's control, label and value field, in the pane's order.
  const std::vector<KeyControls>& keyControls() const { return keys_; }
  // Choices of a key's pop-up or matrix, from the queue.
  std::vector<PpdChoice> choices(const std::string& key) const;
  // The range of a key's slider: the queue's range of the key in the option table (a pane may
  // narrow it); nullopt for a key that is not a number.
  virtual std::optional<SliderRange> sliderRange(const std::string& key) const;

  std::string getSetting(const std::string& key) const;
  void setSetting(const std::string& value, const std::string& key);

 protected:
  virtual void initializeControls();
  virtual void resoreValues();
  virtual void constrainControls() {}

  std::string optionTitle(const std::string& key) const;
  std::string keyOf(const std::string& control) const;
  const KeyControls* binding(const std::string& key) const;
  ControlState& ctl(const std::string& outlet) { return controls_[outlet]; }
  // Shows or enables a key's control, label and value field together.
  void showRow(const std::string& key, bool visible);
  void enableRow(const std::string& key, bool enabled);
  void show(const std::string& key, const std::string& value) { outputBin_[key] = value; }
  void addOutlets(std::initializer_list<const char*> names) {
    extraOutlets_.insert(extraOutlets_.end(), names.begin(), names.end());
  }

  PaneHost& host_;
  const Strings& strings_;
  std::map<std::string, std::string> outputBin_;

 private:
  std::string name_;
  std::vector<KeyControls> keys_;
  std::map<std::string, ControlState> controls_;
  std::vector<std::string> extraOutlets_;
};

}  // namespace vrn7::pde
