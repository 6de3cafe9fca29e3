// Firmware parts (0x1a): each part is checked on its own and, when sound, installed: its kind's
// versions in the state become the image's version, so that the version list and the status
// report it. The version field of the command is the package's, the same for every part; this
// printer reads a component's own version from the first four bytes of its image (big-endian;
// an image shorter than that takes the package version). The printer answers only the
// maintenance-mode request of the job; every part received is kept in state
// "firmware_update.parts" with what became of it.
#include <string>
#include <vector>

#include "byte_order.h"
#include "printer_state.h"

namespace vrn7sim {
namespace {

constexpr uint16_t kFirmwarePart = 0x1a;
constexpr size_t kPartHeader = 12;
constexpr size_t kSizeAt = 4;
constexpr size_t kVersionAt = 8;
constexpr size_t kChecksumSize = 4;

// The status entry that shows a kind's version; the version list holds every entry whose id has
// the kind in its high byte (both boards of a pair).
const char* statusKey(uint8_t kind) {
  switch (kind) {
    case 1: return "main_firmware_version";
    case 2: return "maintenance_firmware_version";
    case 3: return "message_data_version";
    case 4: return "font_data_version";
    case 5: return "test_print_data_version";
    case 6: return "head_firmware_version";
    case 7: return "lcd_firmware_version";
    default: return nullptr;
  }
}

bool checksumOk(const std::vector<uint8_t>& p) {
  if (p.size() < kPartHeader + kChecksumSize) return false;
  const uint64_t size = getBE32(p, kSizeAt);
  return p.size() >= kPartHeader + size + kChecksumSize &&
         vrn7::sumBe32({p.data() + kPartHeader, size}) == getBE32(p, kPartHeader + size);
}

// Why the part cannot be installed, or empty.
std::string refusalOf(const WireCommand& req, HandlerContext& ctx) {
  const auto& p = req.payload;
  if (!inMaintenance(req, ctx)) return "not in maintenance mode";
  if (p.size() < kPartHeader + kChecksumSize) return "short part";
  if (p[1] != 0 || p[2] != 0 || p[3] != 0) return "reserved bytes set";
  const uint64_t size = getBE32(p, kSizeAt);
  if (size == 0) return "no data";
  if (p.size() != kPartHeader + size + kChecksumSize) return "size does not match the part";
  if (!checksumOk(p)) return "bad checksum";
  bool known = false;
  for (const auto& entry : ctx.state["firmware_versions"]) known = known || entry["id"].get<uint16_t>() >> 8 == p[0];
  if (!known) return "unknown kind";
  return {};
}

void install(uint8_t kind, uint32_t version, nlohmann::json& state) {
  for (auto& entry : state["firmware_versions"])
    if (entry["id"].get<uint16_t>() >> 8 == kind) entry["version"] = version;
  if (const char* key = statusKey(kind); key != nullptr && state["status"].contains(key))
    state["status"][key] = {version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF};
}

}  // namespace

VRN7SIM_HANDLER_GROUP(firmware_update) {
  table.addDefaults([](nlohmann::json& s) { s["firmware_update"] = {{"parts", nlohmann::json::array()}}; });
  table.add(kFirmwarePart, [](const WireCommand& req, HandlerContext& ctx) {
    const auto& p = req.payload;
    const std::string refusal = refusalOf(req, ctx);
    const uint32_t size = getBE32(p, kSizeAt);
    const uint32_t image_version = size >= 4 ? getBE32(p, kPartHeader) : getBE32(p, kVersionAt);
    nlohmann::json part = {{"type", p.empty() ? 0 : p[0]},
                           {"version", getBE32(p, kVersionAt)},
                           {"size", size},
                           {"in_maintenance", inMaintenance(req, ctx)},
                           {"checksum_ok", checksumOk(p)},
                           {"result", refusal.empty() ? "installed" : refusal}};
    if (refusal.empty()) {
      install(p[0], image_version, ctx.state);
      part["installed_version"] = image_version;
    }
    ctx.state["firmware_update"]["parts"].push_back(std::move(part));
    return std::vector<WireCommand>{};
  });
}

}  // namespace vrn7sim
