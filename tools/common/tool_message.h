// A result code's sentence with the missing driver-data file, when that is the cause, after it:
// "The ... (code -25); driver data missing: ...". One form for every tool.
#ifndef VRN7_TOOLS_TOOL_MESSAGE_H
#define VRN7_TOOLS_TOOL_MESSAGE_H

#include <string>

namespace vrn7::cli {

inline std::string withHint(std::string sentence, const std::string& hint) {
  if (hint.empty()) return sentence;
  if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
  return sentence + "; " + hint;
}

}  // namespace vrn7::cli

#endif
