// Screenshot names and printable lines.
#include "shot_names.h"

#include <cstdio>

namespace vrn7::viewer {

namespace {
// Makes names and lines fit for printing one path per line. Control characters become '_' in
// screenshot names, before duplicates are counted, and escapes in printed text.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
}  // namespace

std::string ShotNames::take(const std::string& jobFile) {
  const std::size_t slash = jobFile.find_last_of('/');
  std::string name = slash == std::string::npos ? jobFile : jobFile.substr(slash + 1);
  // A leading dot is no extension: ".job" keeps its name, "a.b.job" becomes "a.b".
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name)
    if (isControl(static_cast<unsigned char>(c))) c = '_';
  if (name.empty()) name = "job";
  std::string shot = name + ".png";
  // The first free name is recorded as it is found, so "a-2.png" taken by a job called "a-2" sends
  // a second "a" to "a-3.png".
  for (int n = 2; !taken_.insert(shot).second; ++n) shot = name + "-" + std::to_string(n) + ".png";
  return shot;
}

std::string escapeLine(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // Bytes from 0x80 up, as in UTF-8, pass unchanged.
        if (isControl(c)) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace vrn7::viewer
