/*
 * Copies the template line by line, putting the lines from rangeLines in place of each range line,
 * and fills in the names at the end over the whole text. The first range line that fails ends the
 * work with its error, and no partial description is returned.
 */
#include "queue_description.h"

#include "job_options.h"
#include "printer_list.h"

namespace vrn7::ppd {
namespace {

constexpr std::string_view kRangeStart = "@RANGE ";
constexpr std::string_view kLineEnd = "@";

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // cannot cause an endless loop.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// "*SvMask 1/1: """ for every number of the key's range.
Result<std::string> rangeLines(std::string_view key) {
  const printapi::JobOptionRow* row = printapi::findJobOption(key);
  if (row == nullptr || row->kind != printapi::OptionKind::Integer) {
    return Error{1, "no number range for the key " + std::string(key)};
  }
  std::string out;
  // Both ends belong to the range: 0 to 2 gives three lines.
  for (int n = row->min; n <= row->max; ++n) {
    const std::string v = std::to_string(n);
    out += "*" + std::string(key) + " " + v + "/" + v + ": \"\"\n";
  }
  return out;
}

}  // namespace

Result<std::string> writeQueueDescription(std::string_view tmpl, const DescriptionNames& names) {
  std::string out;
  out.reserve(tmpl.size() * 4);
  while (!tmpl.empty()) {
    const std::size_t end = tmpl.find('\n');
    const std::string_view line = tmpl.substr(0, end);
    tmpl = end == std::string_view::npos ? std::string_view{} : tmpl.substr(end + 1);
    if (line.starts_with(kRangeStart) && line.ends_with(kLineEnd) && line.size() > kRangeStart.size()) {
      // Cuts off the start and the closing "@": "@RANGE SvMask@" has 14 characters, and 14 - 7 - 1
      // leaves the 6 of "SvMask".
      const auto lines = rangeLines(line.substr(kRangeStart.size(), line.size() - kRangeStart.size() - 1));
      if (!lines) return lines.error();
      out += *lines;
      continue;
    }
    out += line;
    // A last line without a line end stays without one.
    if (end != std::string_view::npos) out += '\n';
  }
  replaceAll(out, "@MODEL@", printapi::kModelName);
  replaceAll(out, "@PCFILE@", names.pcFile);
  replaceAll(out, "@FILTER@", names.filter);
  return out;
}

}  // namespace vrn7::ppd
