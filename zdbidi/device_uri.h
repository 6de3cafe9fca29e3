// Parts of a print queue's device URI.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZdBidi::communications {

struct DeviceUri {
  std::string scheme;
  std::string authority;  // between "//" and the next "/", "?" or "#"
  std::string path;       // from that "/" on, without query
  std::string query;      // after "?", without fragment
};

// Nothing when the text has no "scheme://" start.
std::optional<DeviceUri> SplitDeviceUri(std::string_view uri);
// "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);
// The host of an authority: without "user@" and ":port"; "[v6]" without brackets.
std::string HostOfAuthority(std::string_view authority);
// The percent-decoded value of `key` in "k=v&k2=v2"; nothing when the key is absent.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

}  // namespace ZdBidi::communications
