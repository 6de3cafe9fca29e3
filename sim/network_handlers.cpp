// Network, clock and schedule requests. Host name and addresses live in state "status", where
// the status payloads pick them up; the clock is the host clock moved by state "clock.offset".
#include <algorithm>
#include <functional>
#include <vector>

#include "printer_state.h"

namespace vrn7sim {
namespace {

using Handle = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request, nlohmann::json& state)>;

struct Row {
  uint16_t request;
  uint16_t reply;
  size_t payload;  // bytes the request must carry
  Handle handle;   // returns the reply payload
};

std::vector<uint8_t> ok(size_t size) { return resultPayload(0, size); }

nlohmann::json address(const std::vector<uint8_t>& p, size_t off) {
  return nlohmann::json::array({p[off], p[off + 1], p[off + 2], p[off + 3]});
}

// The printer keeps the addresses in EEPROM block 0x8011 too (address, mask and gateway at 84,
// 88 and 92), where hosts read them back.
constexpr uint32_t kNetworkBlock = 0x8011;
constexpr size_t kNetworkBlockAddresses = 84;

void storeNetworkBlock(const std::vector<uint8_t>& p, nlohmann::json& s) {
  nlohmann::json& blocks = s["eeprom"]["blocks"];
  if (!blocks.is_array()) blocks = nlohmann::json::array();
  nlohmann::json* block = nullptr;
  for (auto& b : blocks)
    if (b.value("word0", 0u) == kNetworkBlock) block = &b;
  if (block == nullptr) {
    blocks.push_back({{"word0", kNetworkBlock}, {"word1", 0x100}, {"word2", 0}, {"data", nlohmann::json::array()}});
    block = &blocks.back();
  }
  std::vector<uint8_t> data;
  if ((*block)["data"].is_array()) data = (*block)["data"].get<std::vector<uint8_t>>();
  if (data.size() < kNetworkBlockAddresses + 12) data.resize(kNetworkBlockAddresses + 12);
  std::copy(p.begin(), p.begin() + 12, data.begin() + kNetworkBlockAddresses);
  (*block)["word2"] = data.size();
  (*block)["data"] = data;
}

std::vector<uint8_t> fetchCirculation(const std::vector<uint8_t>&, nlohmann::json& s) {
  const nlohmann::json& entries = s["circulation_schedule"];
  if (entries.empty()) return {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0xFF};  // the empty mark
  auto out = ok(8 + 4 * entries.size());
  out[4] = static_cast<uint8_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    out[8 + 4 * i] = entries[i]["mode"].get<uint8_t>();
    out[8 + 4 * i + 2] = entries[i]["hour"].get<uint8_t>();
    out[8 + 4 * i + 3] = entries[i]["minute"].get<uint8_t>();
  }
  return out;
}

std::vector<uint8_t> updateCirculation(const std::vector<uint8_t>& p, nlohmann::json& s) {
  const size_t count = p[0];
  if (count > 8 || p.size() < 4 + 4 * count) return resultPayload(kResultBadRequest, 8);
  nlohmann::json entries = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) {
    const size_t off = 4 + 4 * i;
    if (p[off + 2] == 0xFF && p[off + 3] == 0xFF) break;  // the empty mark
    entries.push_back({{"mode", p[off]}, {"hour", p[off + 2]}, {"minute", p[off + 3]}});
  }
  s["circulation_schedule"] = entries;
  return ok(8);
}

// The printer keeps one entry per weekday; a reply always carries seven, weekday 255 first
// when the schedule is empty. Weekdays the host did not set come back with unset times.
std::vector<uint8_t> fetchHumidify(const std::vector<uint8_t>&, nlohmann::json& s) {
  auto out = ok(64);
  const nlohmann::json& entries = s["humidify_schedule"];
  if (entries.empty()) {
    out[9] = 0xFF;
    return out;
  }
  std::vector<nlohmann::json> days;
  for (const auto& e : entries) days.push_back(e);
  for (uint8_t d = 0; days.size() < 7 && d < 7; ++d) {
    bool used = false;
    for (const auto& e : entries) used = used || e["weekday"].get<int>() == d;
    if (!used)
      days.push_back(
          {{"weekday", d}, {"start_hour", 255}, {"start_minute", 255}, {"end_hour", 255}, {"end_minute", 255}});
  }
  for (size_t i = 0; i < 7 && i < days.size(); ++i) {
    const size_t off = 8 + 8 * i;
    out[off] = 1;
    out[off + 1] = days[i]["weekday"].get<uint8_t>();
    out[off + 2] = days[i]["start_hour"].get<uint8_t>();
    out[off + 3] = days[i]["start_minute"].get<uint8_t>();
    out[off + 4] = days[i]["end_hour"].get<uint8_t>();
    out[off + 5] = days[i]["end_minute"].get<uint8_t>();
  }
  return out;
}

std::vector<uint8_t> updateHumidify(const std::vector<uint8_t>& p, nlohmann::json& s) {
  const size_t count = p[0];
  if (count > 8 || p.size() < 8 + 8 * count) return resultPayload(kResultBadRequest, 8);
  nlohmann::json entries = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) {
    const size_t off = 8 + 8 * i;
    if (p[off + 1] == 0xFF) continue;  // no weekday: the empty schedule
    entries.push_back({{"weekday", p[off + 1]},
                       {"start_hour", p[off + 2]},
                       {"start_minute", p[off + 3]},
                       {"end_hour", p[off + 4]},
                       {"end_minute", p[off + 5]}});
  }
  s["humidify_schedule"] = entries;
  return ok(8);
}

std::vector<uint8_t> FetchLocalTime(const std::vector<uint8_t>&, nlohmann::json& s) {
  auto out = ok(12);
  putBE32(out, 4, printerNow(s));
  const int32_t offset = s["clock"].value("utc_offset", 0);
  const int32_t magnitude = offset < 0 ? -offset : offset;
  out[8] = static_cast<uint8_t>(offset < 0 ? 1 : 0);
  out[9] = static_cast<uint8_t>(magnitude / 3600);
  out[10] = static_cast<uint8_t>(magnitude / 60 % 60);
  out[11] = static_cast<uint8_t>(magnitude % 60);
  return out;
}

// The host sends its wall clock; the printer's clock runs in UTC beside its own offset.
std::vector<uint8_t> UpdateLocalTime(const std::vector<uint8_t>& p, nlohmann::json& s) {
  const int64_t wanted = int64_t{getBE32(p, 0)} - s["clock"].value("utc_offset", 0);
  s["clock"]["offset"] = s["clock"].value("offset", int64_t{0}) + (wanted - int64_t{printerNow(s)});
  return ok(16);
}

const std::vector<Row>& rowTable() {
  static const std::vector<Row> rows = {
      {0x4a, 0x3f, 32,
       [](const std::vector<uint8_t>& p, nlohmann::json& s) {
         s["status"]["hostname"] = getText(p, 0, 32);
         return ok(8);
       }},
      {0x4b, 0x40, 8,
       [](const std::vector<uint8_t>&, nlohmann::json& s) {
         auto out = ok(36);
         putText(out, 4, 32, s["status"].value("hostname", ""));
         return out;
       }},
      {0x41, 0x2d, 12,
       [](const std::vector<uint8_t>& p, nlohmann::json& s) {
         s["status"]["ip_address"] = address(p, 0);
         s["status"]["subnet_mask"] = address(p, 4);
         s["status"]["default_gateway"] = address(p, 8);
         storeNetworkBlock(p, s);
         return ok(8);
       }},
      {0x4c, 0x41, 8,
       [](const std::vector<uint8_t>& p, nlohmann::json& s) {
         const uint32_t c = getBE32(p, 0);
         if (c > 1) return resultPayload(kResultBadRequest, 8);
         s["status"]["dhcp_enabled"] = c == 1;
         return ok(8);
       }},
      {0x4d, 0x42, 8,
       [](const std::vector<uint8_t>&, nlohmann::json& s) {
         auto out = ok(8);
         putBE32(out, 4, s["status"].value("dhcp_enabled", false) ? 1 : 0);
         return out;
       }},
      {0x80, 0x50, 8, UpdateLocalTime},
      {0x81, 0x51, 8, FetchLocalTime},
      {0x82, 0x52, 8, updateCirculation},
      {0x83, 0x53, 8, fetchCirculation},
      {0x99, 0x63, 16, updateHumidify},
      {0x9a, 0x64, 8, fetchHumidify},
      {0x9b, 0x65, 8,
       [](const std::vector<uint8_t>& p, nlohmann::json& s) {
         if (p[0] < 1 || p[0] > 3) return resultPayload(kResultBadRequest, 8);
         s["humidify_extension"] = p[0];
         return ok(8);
       }},
      {0x9c, 0x66, 8,
       [](const std::vector<uint8_t>&, nlohmann::json& s) {
         auto out = ok(8);
         out[4] = s.value("humidify_extension", uint8_t{1});
         return out;
       }},
      {0x91, 0x5f, 8,
       [](const std::vector<uint8_t>& p, nlohmann::json& s) {
         s["polyester"]["expiration_time"] = getBE32(p, 0);
         s["polyester"]["printer_time"] = getBE32(p, 4);
         return ok(16);
       }},
      {0x92, 0x60, 8,
       [](const std::vector<uint8_t>&, nlohmann::json& s) {
         auto out = ok(16);
         const uint32_t expiration = s["polyester"].value("expiration_time", 0u);
         putBE32(out, 4, expiration);
         putBE32(out, 8, s["polyester"].value("printer_time", 0u));
         out[12] = static_cast<uint8_t>(expiration < printerNow(s) ? 1 : 0);
         return out;
       }},
  };
  return rows;
}

}  // namespace

VRN7SIM_HANDLER_GROUP(network_time_schedules) {
  table.addDefaults([](nlohmann::json& s) {
    s["clock"] = {{"offset", 0}, {"utc_offset", 0}};
    s["circulation_schedule"] = nlohmann::json::array({{{"mode", 1}, {"hour", 6}, {"minute", 30}}});
    s["humidify_schedule"] = nlohmann::json::array();
    s["humidify_extension"] = 1;
    s["polyester"] = {{"expiration_time", 0}, {"printer_time", 0}};
  });
  // Every request of this group is taken only in maintenance mode.
  for (const Row& row : rowTable()) {
    table.add(row.request, [&row](const WireCommand& req, HandlerContext& ctx) {
      // Refusals are long enough for every reply reader to reach the result code.
      if (!inMaintenance(req, ctx)) return replies(row.reply, resultPayload(kResultNotInMaintenance, 64));
      if (req.payload.size() < row.payload) return replies(row.reply, resultPayload(kResultBadRequest, 64));
      return replies(row.reply, row.handle(req.payload, ctx.state));
    });
  }
}

}  // namespace vrn7sim
