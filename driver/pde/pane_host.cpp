/*
 * Keeps a queue's options and print settings in memory and fills such an option list from a queue
 * description file. readPpdOptions copies the options into plain structs that an OptionHost can
 * own; a pane's choice then lands in markedChoice, where pageFormatPaper looks before it falls
 * back to the default. Option lookups scan the vector and return a pointer into it, so the pointer
 * holds only until options are added, removed or replaced.
 */
#include "pane_host.h"

// libcups marks the queue-description readers deprecated; they are still the only reader of a
// queue's options and defaults.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "job_options.h"

namespace vrn7::pde {

const PpdChoice* PpdOption::findChoice(std::string_view name) const {
  for (const auto& c : choices)
    if (c.name == name) return &c;
  return nullptr;
}

const PpdOption* OptionHost::ppdOption(std::string_view key) const {
  for (const auto& o : options_)
    if (o.key == key) return &o;
  return nullptr;
}

PpdOption* OptionHost::find(std::string_view key) {
  for (auto& o : options_)
    if (o.key == key) return &o;
  return nullptr;
}

std::optional<std::string> OptionHost::printSetting(const std::string& key) const {
  auto it = settings_.find(key);
  if (it == settings_.end()) return std::nullopt;
  return it->second;
}

void OptionHost::setPrintSetting(const std::string& key, const std::string& value) { settings_[key] = value; }

void OptionHost::willChangePPDOptionKeyValue(const std::string& key, const std::string& choice) {
  // A print dialog drops a choice for an option the queue does not have.
  if (PpdOption* o = find(key)) o->markedChoice = choice;
}

// A paper set explicitly wins, then the marked choice, then the default: with default A4 and
// marked A3 the result is A3. Empty when the queue has no page size option.
std::string OptionHost::pageFormatPaper() const {
  if (!paper_.empty()) return paper_;
  const PpdOption* o = ppdOption(printapi::kPageSizeKey);
  if (!o) return {};
  return o->markedChoice ? *o->markedChoice : o->defaultChoice;
}

std::vector<PpdOption> readPpdOptions(const std::string& path, std::string* why) {
  std::vector<PpdOption> out;
  ppd_file_t* ppd = ppdOpenFile(path.c_str());
  if (!ppd) {
    int line = 0;
    ppd_status_t st = ppdLastError(&line);
    if (why)
      *why = "cannot read the queue description " + path + ": " + ppdErrorString(st) + " (line " +
             std::to_string(line) + ")";
    return out;
  }
  // Sets the marked flags that the loop below turns into markedChoice, so it has to come first.
  ppdMarkDefaults(ppd);
  // Every option, those of subgroups too.
  for (ppd_option_t* o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd)) {
    PpdOption opt;
    opt.key = o->keyword;
    opt.text = o->text[0] ? o->text : o->keyword;
    opt.defaultChoice = o->defchoice;
    for (int c = 0; c < o->num_choices; ++c) {
      opt.choices.push_back({o->choices[c].choice, o->choices[c].text});
      // If several choices are marked, the last one wins; if none is, markedChoice stays unset.
      if (o->choices[c].marked) opt.markedChoice = o->choices[c].choice;
    }
    out.push_back(std::move(opt));
  }
  // Frees the strings that the option records point to; out holds its own copies.
  ppdClose(ppd);
  if (out.empty() && why) *why = "the queue description " + path + " has no options";
  return out;
}

}  // namespace vrn7::pde
