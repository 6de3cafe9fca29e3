// Remote selection: another program of the same user preselects the printer and the task, or
// starts demo mode, with a text "printer=NAME&menu=ROW"; every such text is answered "echo".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrn7::mainte {

inline constexpr const char* kRemoteName = "com.quarnel.vrn7.mainte";
inline constexpr const char* kRemoteEcho = "echo";

// The channel the texts travel on (the session bus in the program, a fake in tests).
class RemoteChannel {
 public:
  using Handler = std::function<void(const std::string& object)>;
  virtual ~RemoteChannel() = default;
  virtual void observe(Handler handler) = 0;
  virtual void stopObserving() = 0;
  virtual void post(const std::string& object) = 0;
};

struct RemoteItem {
  std::string key;
  std::string value;
};

// Longest text taken: a real selection is two short items, and any program of the session may
// post, so a longer text is refused before it is split (each item costs a look at the menu).
inline constexpr std::size_t kMaxRemoteText = 4096;

// The items of a text in order; an item without "=" is left out, the value runs to the end
// of the item (it may hold "="). No items for a text longer than kMaxRemoteText.
std::vector<RemoteItem> parseRemote(std::string_view object);

// The integer a text starts with, after blanks, with an optional sign; 0 when there is none,
// clamped to the int range.
int integerValue(std::string_view text);

}  // namespace vrn7::mainte
