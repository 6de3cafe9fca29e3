// Head and mechanics requests: maintenance mode, head adjustments, alignments, corrections,
// platen, panel button and start of print. The table is this printer's own list of requests;
// each settable value is kept in state "head" and dates its status entry where it has one.
#include <string>
#include <vector>

#include "printer_state.h"

namespace vrn7sim {
namespace {

enum class F { U8, I8, BE32, Text8 };

struct Part {
  const char* name;
  size_t offset;
  F kind;
};

struct Row {
  uint16_t request;
  uint16_t reply;
  bool maintenance;
  size_t payload;            // bytes the request must carry
  const char* key;           // state "head.<key>"
  std::vector<Part> slot;    // which stored entry the request sets
  std::vector<Part> values;  // what it sets there
  const char* dated;         // status entry whose "last_updated_at" the request sets, or null
};

const std::vector<Row>& rowTable() {
  static const std::vector<Row> rows = {
      {0x2e,
       0x22,
       true,
       8,
       "firing_adjustment",
       {{"resolution", 0, F::U8}, {"head", 1, F::U8}},
       {{"reset", 2, F::U8}, {"value1", 3, F::U8}, {"value2", 4, F::U8}, {"value3", 5, F::U8}, {"value4", 6, F::U8}},
       "firing_adjustment"},
      {0x30,
       0x22,
       true,
       8,
       "firing_adjustment_with_index",
       {{"resolution", 0, F::U8}, {"head", 1, F::U8}, {"index", 2, F::U8}},
       {{"reset", 3, F::U8}, {"value1", 4, F::U8}, {"value2", 5, F::U8}, {"value3", 6, F::U8}, {"value4", 7, F::U8}},
       "firing_adjustment"},
      {0x48, 0x34, true, 8, "v_rating", {{"head", 0, F::BE32}}, {{"rating", 4, F::BE32}}, "v_rating_setting"},
      {0x31,
       0x34,
       true,
       16,
       "v_rating_with_index",
       {{"head", 3, F::U8}, {"index", 7, F::U8}},
       {{"rating", 8, F::BE32}},
       "v_rating_setting"},
      {0x74,
       0x61,
       true,
       8,
       "v_rating_adjustment",
       {{"head", 0, F::U8}},
       {{"reset", 1, F::U8}, {"value1", 2, F::U8}, {"value2", 3, F::U8}},
       "v_rating_setting"},
      {0x88, 0x58, true, 12, "serial_number", {{"head", 0, F::BE32}}, {{"serial", 4, F::Text8}}, nullptr},
      {0x32,
       0x58,
       true,
       16,
       "serial_number_with_index",
       {{"head", 3, F::U8}, {"index", 7, F::U8}},
       {{"serial", 8, F::Text8}},
       nullptr},
      {0x3f,
       0x23,
       true,
       8,
       "white_color_alignment",
       {{"resolution", 0, F::U8}},
       {{"reset", 1, F::U8}, {"x", 2, F::I8}, {"y", 3, F::I8}},
       "white_color_alignment"},
      {0x9d,
       0x67,
       true,
       8,
       "same_heads_alignment",
       {{"resolution", 0, F::U8}, {"head", 1, F::U8}},
       {{"reset", 2, F::U8}, {"value", 3, F::I8}},
       nullptr},
      {0x35, 0x28, true, 16, "carriage_speed_adjustment", {}, {{"flag", 0, F::U8}}, "carriage_speed_adjustment"},
      {0x6d,
       0x3d,
       true,
       8,
       "carriage_round_trip_correction",
       {},
       {{"reset", 0, F::U8}, {"value1", 1, F::I8}, {"value2", 2, F::I8}},
       nullptr},
      {0x72,
       0x3e,
       true,
       8,
       "belt_pitch_correction",
       {},
       {{"value1", 0, F::I8}, {"value2", 1, F::I8}, {"value3", 2, F::I8}, {"value4", 3, F::I8}},
       "platen_rolling_adjustment"},
      {0xa0, 0x6a, true, 16, "platen_height", {}, {{"height", 0, F::U8}, {"timing", 1, F::U8}}, nullptr},
      {0xa1, 0x6b, true, 16, "platen_unit", {}, {{"operation", 0, F::U8}}, nullptr},
      {0xa2, 0x6c, true, 8, "push_button", {}, {{"button", 0, F::U8}}, nullptr},
  };
  return rows;
}

nlohmann::json Read(const std::vector<uint8_t>& p, const Part& part) {
  switch (part.kind) {
    case F::U8: return p[part.offset];
    case F::I8: return static_cast<int8_t>(p[part.offset]);
    case F::BE32: return getBE32(p, part.offset);
    case F::Text8: return getText(p, part.offset, 8);
  }
  return nullptr;
}

std::vector<WireCommand> apply(const Row& row, const WireCommand& req, HandlerContext& ctx) {
  if (row.maintenance && !inMaintenance(req, ctx)) return replies(row.reply, resultPayload(kResultNotInMaintenance));
  if (req.payload.size() < row.payload) return replies(row.reply, resultPayload(kResultBadRequest));
  std::string slot;
  for (const Part& part : row.slot) {
    if (!slot.empty()) slot += '/';
    slot += Read(req.payload, part).dump();
  }
  nlohmann::json entry = nlohmann::json::object();
  for (const Part& part : row.values) entry[part.name] = Read(req.payload, part);
  nlohmann::json& stored = ctx.state["head"][row.key];
  if (row.slot.empty()) {
    stored = entry;
  } else {
    stored[slot] = entry;
  }
  if (row.dated != nullptr) ctx.state["status"][row.dated]["last_updated_at"] = printerNow(ctx.state);
  return replies(row.reply, resultPayload(0));
}

}  // namespace

VRN7SIM_HANDLER_GROUP(head_and_mechanics) {
  table.addDefaults([](nlohmann::json& s) {
    s["head"] = nlohmann::json::object();
    s["maintenance_requests"] = 0;
    s["print_starts"] = 0;
  });
  table.add(0x16, [](const WireCommand&, HandlerContext& ctx) {
    ctx.state["maintenance_requests"] = ctx.state.value("maintenance_requests", 0) + 1;
    return replies(0x30, resultPayload(0));
  });
  for (const Row& row : rowTable())
    table.add(row.request, [&row](const WireCommand& req, HandlerContext& ctx) { return apply(row, req, ctx); });
  // Start of print: the data is kept, and bytes 4..7 of the reply number the started prints.
  table.add(0x89, [](const WireCommand& req, HandlerContext& ctx) {
    if (!inMaintenance(req, ctx)) return replies(0x59, resultPayload(kResultNotInMaintenance));
    const uint32_t n = ctx.state.value("print_starts", 0u) + 1;
    ctx.state["print_starts"] = n;
    ctx.state["print_data"] = req.payload;
    auto reply = resultPayload(0);
    putBE32(reply, 4, n);
    return replies(0x59, reply);
  });
}

}  // namespace vrn7sim
