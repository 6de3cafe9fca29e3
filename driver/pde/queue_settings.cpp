/*
 * Reads the options of a print queue into a QueueSettings and writes the chosen ones back as
 * lpoptions entries. open takes the options from the queue's PPD and lays the destination's stored
 * values over them. save goes through libcups to the user's file or, for root, rewrites the
 * system's file itself. Both ways drop the queue's old entries that isOwnKey accepts before adding
 * the current ones, so entries under foreign keys survive.
 */
#include "queue_settings.h"

// libcups marks the queue-description readers deprecated; they are still the only reader of a
// queue's options and defaults.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "pane_options.h"
#include "unique_fd.h"

namespace vrn7::pde {
namespace {

// cupsFreeDests needs the length of the array, so the count travels with the pointer;
// cupsGetNamedDest returns a single destination, hence the 1 in open.
struct DestsDeleter {
  int count;
  void operator()(cups_dest_t* d) const { cupsFreeDests(count, d); }
};

// One option as lpoptions spells it: characters that would end the value are escaped.
std::string lpoptionsValue(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (std::strchr("\"'\\ \t", c)) out += '\\';
    out += c;
  }
  return out;
}

// The print system's folder of shared settings (CUPS_SERVERROOT relocates it, as for libcups).
std::string serverRoot() {
  const char* root = std::getenv("CUPS_SERVERROOT");
  return root && *root ? root : "/etc/cups";
}

// The system's lpoptions with the queue's line replaced and every other line kept. The print
// system's own writer only ever writes the calling user's file.
bool writeSystemLpoptions(const std::string& queue, const std::vector<std::pair<std::string, std::string>>& keep,
                          std::string* why) {
  const std::string path = serverRoot() + "/lpoptions";
  std::vector<std::string> lines;
  // A line starting with Default marks the default printer. The word is carried over to the new
  // line, or saving options would take that role from the queue.
  bool isDefault = false;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::istringstream ls(line);
      std::string word, name;
      ls >> word >> name;
      const bool ours = (word == "Dest" || word == "Default") && (name == queue);
      if (ours)
        isDefault = isDefault || word == "Default";
      else
        lines.push_back(line);
    }
  }
  std::string line = std::string(isDefault ? "Default " : "Dest ") + queue;
  for (const auto& [k, v] : keep) line += " " + k + "=" + lpoptionsValue(v);
  lines.push_back(line);
  // Writing beside the target and renaming over it means a reader finds the old file or the new
  // one, not a half-written one. The shared folder keeps rename within one file system.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      if (why) *why = "cannot write " + tmp + ": " + std::strerror(errno);
      return false;
    }
    for (const auto& l : lines) out << l << "\n";
    // A full disk may show only when the buffer is flushed, so this check has to come before the
    // old file is replaced.
    if (!out.flush()) {
      if (why) *why = "cannot write " + tmp;
      ::unlink(tmp.c_str());
      return false;
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (why) *why = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// The options of the queue's line in the system's lpoptions.
std::vector<std::pair<std::string, std::string>> systemLineOptions(const std::string& queue) {
  std::vector<std::pair<std::string, std::string>> out;
  std::ifstream in(serverRoot() + "/lpoptions");
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string word, name;
    ls >> word >> name;
    if ((word != "Dest" && word != "Default") || name != queue) continue;
    std::string rest;
    // The two words are already taken off the line, so only name=value pairs remain for
    // cupsParseOptions, which also undoes the escapes.
    std::getline(ls, rest);
    cups_option_t* opts = nullptr;
    const int n = cupsParseOptions(rest.c_str(), 0, &opts);
    for (int i = 0; i < n; ++i) out.emplace_back(opts[i].name, opts[i].value);
    cupsFreeOptions(n, opts);
  }
  return out;
}

// The description as the connected server serves it. cupsGetPPD3 reconnects to the host named in
// the queue's URI, which a server listening on one loopback address may not answer under that name.
bool serverCopyOfPpd(const std::string& queue, char* path, std::size_t size) {
  char resource[1024];
  std::snprintf(resource, sizeof resource, "/printers/%s.ppd", queue.c_str());
  // cupsTempFd creates the file and puts its name into path. After success the caller reads and
  // unlinks it; after a failed transfer it is removed here.
  const UniqueFd fd(cupsTempFd(path, static_cast<int>(size)));
  if (!fd) return false;
  const bool ok = cupsGetFd(CUPS_HTTP_DEFAULT, resource, fd.get()) == HTTP_STATUS_OK;
  if (!ok) ::unlink(path);
  return ok;
}

}  // namespace

std::vector<std::string> settingsQueues(const printapi::PrinterSource& source) {
  std::vector<std::string> out;
  const std::string model = printapi::kModelName;
  // The blank after the model keeps longer names out: for a model called M1, the text M1 PS
  // matches and M10 does not.
  for (const auto& p : source.printers())
    if (!p.remote && (p.makeAndModel == model || p.makeAndModel.rfind(model + " ", 0) == 0)) out.push_back(p.id);
  return out;
}

QueueSettings::QueueSettings(std::string queue, std::vector<PpdOption> options)
    : OptionHost(std::move(options)), queue_(std::move(queue)) {
  setPrinterId(queue_);
}

std::unique_ptr<QueueSettings> QueueSettings::open(const std::string& queue, std::string* why) {
  std::unique_ptr<cups_dest_t, DestsDeleter> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr), {1});
  if (!dest) {
    if (why) *why = "no print queue named " + queue;
    return nullptr;
  }
  char path[1024] = "";
  // A time of 0 asks for the file whatever its date, so the call does not answer that nothing was
  // modified.
  time_t modtime = 0;
  if (cupsGetPPD3(CUPS_HTTP_DEFAULT, queue.c_str(), &modtime, path, sizeof path) != HTTP_STATUS_OK &&
      !serverCopyOfPpd(queue, path, sizeof path)) {
    if (why) *why = "the queue " + queue + " has no description: " + cupsLastErrorString();
    return nullptr;
  }
  std::vector<PpdOption> options = readPpdOptions(path, why);
  ::unlink(path);
  if (options.empty()) return nullptr;
  std::unique_ptr<QueueSettings> s(new QueueSettings(queue, std::move(options)));
  const std::string prefix(kPrintSettingsPrefix);
  // The stored values come after the PPD's options are in place, so they override the defaults.
  // The prefix decides whether a name is a print setting or an option.
  for (int i = 0; i < dest->num_options; ++i) {
    const std::string name = dest->options[i].name, value = dest->options[i].value;
    if (name.rfind(prefix, 0) == 0)
      s->setPrintSetting(name, value);
    else
      s->willChangePPDOptionKeyValue(name, value);
  }
  return s;
}

bool QueueSettings::isOwnKey(const std::string& name) const {
  return name.rfind(std::string(kPrintSettingsPrefix), 0) == 0 || ppdOption(name) != nullptr;
}

std::vector<std::pair<std::string, std::string>> QueueSettings::chosenOptions() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& o : options())
    if (o.markedChoice && *o.markedChoice != o.defaultChoice) out.emplace_back(o.key, *o.markedChoice);
  for (const auto& [k, v] : printSettings()) out.emplace_back(k, v);
  return out;
}

bool QueueSettings::save(bool system, std::string* why) const {
  if (system && ::geteuid() != 0) {
    if (why) *why = "only root can save the system's printer options";
    return false;
  }
  const auto chosen = chosenOptions();
  if (system) {
    std::vector<std::pair<std::string, std::string>> keep;
    // Own keys are left out here because chosenOptions omits defaults: an option set back to its
    // default would otherwise keep its old entry.
    for (auto& kv : systemLineOptions(queue_))
      if (!isOwnKey(kv.first)) keep.push_back(std::move(kv));
    keep.insert(keep.end(), chosen.begin(), chosen.end());
    return writeSystemLpoptions(queue_, keep, why);
  }
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  count = cupsAddDest(queue_.c_str(), nullptr, count, &dests);
  cups_dest_t* d = cupsGetDest(queue_.c_str(), nullptr, count, dests);
  if (!d) {
    cupsFreeDests(count, dests);
    if (why) *why = "no print queue named " + queue_;
    return false;
  }
  // The walk goes downwards because cupsRemoveOption moves later options forward, and an upward
  // walk would skip the one after each removal. The name is copied first, since the call frees the
  // option's own string.
  for (int i = d->num_options - 1; i >= 0; --i) {
    const std::string name = d->options[i].name;
    if (isOwnKey(name)) d->num_options = cupsRemoveOption(name.c_str(), d->num_options, &d->options);
  }
  for (const auto& [k, v] : chosen) d->num_options = cupsAddOption(k.c_str(), v.c_str(), d->num_options, &d->options);
  const int rc = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests);
  cupsFreeDests(count, dests);
  if (rc != 0) {
    if (why) *why = std::string("cannot save the printer options: ") + cupsLastErrorString();
    return false;
  }
  return true;
}

}  // namespace vrn7::pde
