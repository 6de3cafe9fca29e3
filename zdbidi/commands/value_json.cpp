// JSON forms of DateTime, FirmwareVersion, Ipv4Address and the ink cartridge records.
#include "commands/value_json.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace ZdBidi::commands {

namespace {

std::string FormatUtc(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return {};
  char buf[64];
  const size_t n = std::strftime(buf, sizeof buf, "%FT%TZ", &tm);
  return std::string(buf, n);
}

}  // namespace

void to_json(json& j, const DateTime& v) {
  // The printer clock spans 2000 to 2136, so %F always gives a four-digit year.
  j = FormatUtc(int64_t{v.value} + kPrinterEpochUnixSeconds);
}

void to_json(json& j, const FirmwareVersion& v) {
  std::ostringstream s;
  s << std::hex << std::setfill('0') << unsigned{v.major} << '.' << std::setw(2) << unsigned{v.minor} << '.'
    << std::setw(4) << unsigned{v.build};
  j = s.str();
}

void to_json(json& j, const Ipv4Address& v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", v.octets[0], v.octets[1], v.octets[2], v.octets[3]);
  j = std::string(buf);
}

void to_json(json& j, const InkPouchStatus& v) {
  switch (v) {
    case InkPouchStatus::Normal: j = "normal"; return;
    case InkPouchStatus::MaintenanceSolutionPouch: j = "maintenance_solution_pouch"; return;
    case InkPouchStatus::FilterPouch: j = "filter_pouch"; return;
    case InkPouchStatus::Error: j = "error"; return;
    case InkPouchStatus::BulkPouchLifeIsOver: j = "bulk_pouch_life_is_over"; return;
  }
  j = "";
}

void to_json(json& j, const InkPouchCapacity& v) {
  switch (v) {
    case InkPouchCapacity::Pouch200cc: j = "pouch_200cc"; return;
    case InkPouchCapacity::Pouch500cc: j = "pouch_500cc"; return;
    case InkPouchCapacity::Pouch700cc: j = "pouch_700cc"; return;
    case InkPouchCapacity::Bulk10l: j = "bulk_10l"; return;
    case InkPouchCapacity::Bulk60l: j = "bulk_60l"; return;
    case InkPouchCapacity::Bottle2l: j = "bottle_2l"; return;
    case InkPouchCapacity::Bottle20l: j = "bottle_20l"; return;
    case InkPouchCapacity::Pouch350cc: j = "pouch_350cc"; return;
  }
  j = "";
}

void to_json(json& j, const InkCartridgeStatus& v) {
  json status, capacity;
  to_json(status, v.status);
  to_json(capacity, v.capacity);
  j = json{{"capacity", capacity}, {"exists", v.exists}, {"remain", v.remain}, {"status", status}};
}

void to_json(json& j, const CmykWhiteInkCartridgeStatus& v) {
  j = json::object();
  const std::pair<const char*, const InkCartridgeStatus*> members[] = {
      {"cyan", &v.cyan},   {"magenta", &v.magenta}, {"yellow", &v.yellow},
      {"black", &v.black}, {"white12", &v.white12}, {"white34", &v.white34}};
  for (const auto& [key, cartridge] : members) to_json(j[key], *cartridge);
}

std::string to_iso_string(TimePoint t) {
  return FormatUtc(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

}  // namespace ZdBidi::commands
