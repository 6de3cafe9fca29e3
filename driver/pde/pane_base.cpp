/*
 * Moves option values between the print dialog's host and a pane's controls. Showing a pane titles
 * its controls, loads each key's setting into outputBin_ and then applies the pane's constraints;
 * a control change updates outputBin_ and applies them again. Nothing reaches the host until the
 * pane is hidden or the job prints, when saveValues writes every key back. Derived panes extend
 * these steps and call the base version first where they need its result. Rows are addressed by
 * key, and the key table links each one to its control, label and field.
 */
#include "pane_base.h"

#include <algorithm>

#include "job_options.h"
#include "pane_options.h"
#include "print_job.h"
#include "process_list.h"
#include "value_text.h"

namespace vrn7::pde {
namespace {

// value() and control() return references, so their fallbacks for unknown names must outlive the
// call.
const std::string kEmpty;
const ControlState kDefaultState;

}  // namespace

// Titles and values are kept apart, so both must lose the entry; an absent title is no error.
void Summary::remove(const std::string& title) {
  order.erase(std::remove(order.begin(), order.end(), title), order.end());
  values.erase(title);
}

std::optional<std::string> Summary::value(const std::string& title) const {
  auto it = values.find(title);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// Gives the first reason that stops printing, or nothing. The paper is tested before the viewer,
// and the viewer only for a printer id that contains the file-output mark; one running viewer name
// is enough.
std::optional<Alert> printBlocker(const PaneHost& host, const Strings& strings) {
  const PpdOption* sizes = host.ppdOption(printapi::kPageSizeKey);
  if (!sizes || !sizes->findChoice(host.pageFormatPaper()))
    return Alert{strings.text("Error"), strings.text("ErrorPageSize")};
  if (host.printerId().find(printapi::kFileOutputQueueMark) != std::string::npos) {
    const bool running = std::any_of(std::begin(kViewerNames), std::end(kViewerNames),
                                     [](const char* n) { return printapi::GetProcessID(n) >= 0; });
    if (!running) return Alert{strings.text("Error"), strings.text("ErrorFileViewer")};
  }
  return std::nullopt;
}

PaneBase::PaneBase(std::string name, PaneHost& host, const Strings& strings, const std::vector<KeyControls>& keys)
    : host_(host), strings_(strings), name_(std::move(name)) {
  for (const auto& k : keys) {
    const PaneOption* o = findPaneOption(k.key);
    // Keys that the PPD lacks are dropped unless they are read-outs. The rest of the class works
    // on keys_, so a row for a dropped key is neither titled, saved nor summarised.
    if (host_.ppdOption(k.key) || (o && o->readOut)) keys_.push_back(k);
  }
}

std::vector<std::string> PaneBase::ppdKeys() const {
  std::vector<std::string> out;
  for (const auto& k : keys_) out.push_back(k.key);
  return out;
}

std::optional<SliderRange> PaneBase::sliderRange(const std::string& key) const {
  const printapi::JobOptionRow* row = printapi::findJobOption(key);
  if (row == nullptr || row->kind != printapi::OptionKind::Integer) return std::nullopt;
  return SliderRange{row->min, row->max};
}

void PaneBase::willShow() {
  initializeControls();
  restoreValues();
}

bool PaneBase::shouldHide() {
  saveValues();
  return true;
}

bool PaneBase::shouldPrint(Alert* alert) {
  // Tested before saving, so a refused job leaves the host's settings untouched. The caller may
  // pass null when it does not want the alert.
  if (auto a = printBlocker(host_, strings_)) {
    if (alert) *alert = *a;
    return false;
  }
  saveValues();
  return true;
}

void PaneBase::restoreValues() {
  // Loading must come first, because the constraints are worked out from the loaded values.
  resoreValues();
  constrainControls();
}

void PaneBase::resoreValues() {
  for (const auto& k : keys_) outputBin_[k.key] = getSetting(k.key);
}

void PaneBase::saveValues() {
  for (const auto& k : keys_) setSetting(outputBin_[k.key], k.key);
}

void PaneBase::initializeControls() {
  for (const auto& k : keys_) {
    const std::string title = optionTitle(k.key);
    if (!k.label.empty())
      ctl(k.label).title = title + ":";
    else
      ctl(k.control).title = title;
  }
}

Summary PaneBase::summaryInfo() {
  // Reloads from the host, so the summary describes stored settings and replaces edits not saved
  // yet.
  resoreValues();
  Summary s;
  for (const auto& k : keys_) {
    const PpdOption* o = host_.ppdOption(k.key);
    const PaneOption* po = findPaneOption(k.key);
    if (!o && !(po && po->readOut)) continue;
    const std::string& v = outputBin_[k.key];
    std::string shown = v;
    // On and off are tested before the PPD's choices, so a "True" choice reads as the ON text and
    // not as its own PPD text. A value matching nothing is shown as it is.
    if (isTrueText(v))
      shown = strings_.text("ON");
    else if (isFalseText(v))
      shown = strings_.text("OFF");
    else if (const PpdChoice* c = o ? o->findChoice(v) : nullptr)
      shown = c->text;
    const std::string title = optionTitle(k.key);
    s.order.push_back(title);
    s.values[title] = shown;
  }
  return s;
}

void PaneBase::valueChanged(const std::string& control, const std::string& value) {
  const std::string key = keyOf(control);
  // A control bound to no key stores nothing, but the constraints still run.
  if (!key.empty()) outputBin_[key] = value;
  constrainControls();
}

const std::string& PaneBase::value(const std::string& key) const {
  auto it = outputBin_.find(key);
  return it == outputBin_.end() ? kEmpty : it->second;
}

const ControlState& PaneBase::control(const std::string& outlet) const {
  auto it = controls_.find(outlet);
  return it == controls_.end() ? kDefaultState : it->second;
}

std::vector<std::string> PaneBase::outlets() const {
  std::vector<std::string> out = extraOutlets_;
  for (const auto& k : keys_)
    for (const std::string* o : {&k.control, &k.label, &k.field})
      if (!o->empty() && std::find(out.begin(), out.end(), *o) == out.end()) out.push_back(*o);
  return out;
}

std::vector<PpdChoice> PaneBase::choices(const std::string& key) const {
  const PpdOption* o = host_.ppdOption(key);
  return o ? o->choices : std::vector<PpdChoice>{};
}

// The marked choice goes before the default, and a stored print setting overrides both. "None"
// from the PPD becomes empty, while a stored print setting is returned unchanged.
std::string PaneBase::getSetting(const std::string& key) const {
  std::string v;
  if (const PpdOption* o = host_.ppdOption(key)) {
    v = o->markedChoice ? *o->markedChoice : o->defaultChoice;
    if (v == "None") v.clear();
  }
  const PaneOption* po = findPaneOption(key);
  if (po && !po->pmName.empty() && host_.hasPrintSettings()) {
    if (auto stored = host_.printSetting(printSettingsKey(po->pmName))) v = *stored;
  }
  return v;
}

// The value comes first and the key second. The host is told of the PPD option in every case, the
// print setting only where the option has a name for it.
void PaneBase::setSetting(const std::string& value, const std::string& key) {
  const PaneOption* po = findPaneOption(key);
  if (po && !po->pmName.empty() && host_.hasPrintSettings()) host_.setPrintSetting(printSettingsKey(po->pmName), value);
  host_.willChangePPDOptionKeyValue(key, value);
}

std::string PaneBase::optionTitle(const std::string& key) const {
  if (const PpdOption* o = host_.ppdOption(key)) return o->text;
  return strings_.text(key);
}

std::string PaneBase::keyOf(const std::string& control) const {
  for (const auto& k : keys_)
    if (k.control == control) return k.key;
  return {};
}

// Returns null for a key the constructor dropped, which makes showRow and enableRow do nothing for
// it.
const KeyControls* PaneBase::binding(const std::string& key) const {
  for (const auto& k : keys_)
    if (k.key == key) return &k;
  return nullptr;
}

void PaneBase::showRow(const std::string& key, bool visible) {
  const KeyControls* k = binding(key);
  if (!k) return;
  for (const std::string* o : {&k->control, &k->label, &k->field})
    if (!o->empty()) ctl(*o).visible = visible;
}

void PaneBase::enableRow(const std::string& key, bool enabled) {
  const KeyControls* k = binding(key);
  if (!k) return;
  for (const std::string* o : {&k->control, &k->label, &k->field})
    if (!o->empty()) ctl(*o).enabled = enabled;
}

}  // namespace vrn7::pde
