/*
 * Splits a remote-selection text into key and value items, and reads the number a value starts
 * with. Neither function keeps state or reports an error: unusable input gives no items or 0.
 */
#include "remote_selection.h"

#include <climits>

namespace vrn7::mainte {

std::vector<RemoteItem> parseRemote(std::string_view object) {
  std::vector<RemoteItem> out;
  if (object.size() > kMaxRemoteText) return out;
  while (true) {
    const std::size_t amp = object.find('&');
    const std::string_view item = object.substr(0, amp);
    if (const std::size_t eq = item.find('='); eq != std::string_view::npos)
      out.push_back({std::string(item.substr(0, eq)), std::string(item.substr(eq + 1))});
    if (amp == std::string_view::npos) break;
    object.remove_prefix(amp + 1);
  }
  return out;
}

int integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Stopping above 2147483648 keeps v from overflowing on a long run of digits, while
    // -2147483648 is still read exactly.
    if (v > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace vrn7::mainte
