// Log, parts log and EEPROM requests. The log goes out in chunks that state "log" can split,
// reorder and repeat; EEPROM blocks carry checksums. Firmware parts: firmware_handlers.cpp.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "byte_order.h"
#include "printer_state.h"

namespace vrn7sim {
namespace {

std::vector<uint8_t> Bytes(const nlohmann::json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  return v.get<std::vector<uint8_t>>();
}

WireCommand LogChunk(uint32_t index, const std::vector<uint8_t>& data, size_t from, size_t n, bool final) {
  auto p = ResultPayload(0, 16);
  PutBE32(p, 4, index);
  PutBE32(p, 8, static_cast<uint32_t>(n));
  p[12] = final ? 1 : 0;
  p.insert(p.end(), data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(from + n));
  return WireCommand{0x06, std::move(p)};
}

// A log dump kept in a file (state "log.file"), read at each request; a missing file is an
// empty log, a huge one is cut.
std::vector<uint8_t> FileBytes(const std::string& path) {
  constexpr std::streamoff kMaxLogBytes = 64 << 20;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = std::min<std::streamoff>(std::max<std::streamoff>(0, in.tellg()), kMaxLogBytes);
  in.seekg(0);
  std::vector<uint8_t> out(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), size);
  out.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  return out;
}

// state "log": data (text or bytes) or file (path of a dump), chunk_size, and optionally order
// (chunk indexes in the order they are sent; an index may appear twice or not at all).
std::vector<WireCommand> SendLog(const nlohmann::json& log) {
  const std::vector<uint8_t> data = log.contains("file") ? FileBytes(log["file"].get<std::string>())
                                                         : Bytes(log.value("data", nlohmann::json("")));
  const size_t size = std::max<size_t>(1, log.value("chunk_size", size_t{512}));
  const size_t count = std::max<size_t>(1, (data.size() + size - 1) / size);
  std::vector<WireCommand> chunks;
  for (size_t i = 0; i < count; ++i) {
    const size_t from = i * size;
    chunks.push_back(LogChunk(static_cast<uint32_t>(i), data, std::min(from, data.size()),
                              std::min(size, data.size() - std::min(from, data.size())), i + 1 == count));
  }
  if (!log.contains("order")) return chunks;
  std::vector<WireCommand> out;
  for (const auto& i : log["order"]) {
    const size_t k = i.get<size_t>();
    if (k < chunks.size()) out.push_back(chunks[k]);
  }
  return out;
}

std::vector<WireCommand> SendPartsLog(const nlohmann::json& parts, const nlohmann::json& identity) {
  const uint32_t result = parts.value("result", 0u);
  auto p = ResultPayload(result, 36);
  PutText(p, 4, 18, identity.value("digits_18_code", ""));
  PutText(p, 24, 12, identity.value("serial_number", ""));
  const auto data = Bytes(parts.value("data", nlohmann::json("")));
  p.insert(p.end(), data.begin(), data.end());
  return Replies(parts.value("reply_code", uint16_t{0x61}), p);
}

nlohmann::json* FindBlock(nlohmann::json& blocks, uint32_t word0) {
  for (auto& b : blocks)
    if (b["word0"].get<uint32_t>() == word0) return &b;
  return nullptr;
}

std::vector<WireCommand> ListBlocks(const nlohmann::json& blocks) {
  auto p = ResultPayload(0, 16 + 16 * blocks.size());
  p[4] = static_cast<uint8_t>(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    PutBE32(p, 16 + 16 * i, blocks[i]["word0"].get<uint32_t>());
    PutBE32(p, 16 + 16 * i + 4, blocks[i]["word1"].get<uint32_t>());
    PutBE32(p, 16 + 16 * i + 8, blocks[i]["word2"].get<uint32_t>());
  }
  return Replies(0x26, p);
}

std::vector<WireCommand> LoadBlock(const WireCommand& req, nlohmann::json& s) {
  nlohmann::json* block = FindBlock(s["eeprom"]["blocks"], GetBE32(req.payload, 0));
  if (block == nullptr) return Replies(0x07, ResultPayload(kResultNoSuchBlock, 4));
  const auto data = Bytes((*block)["data"]);
  auto p = ResultPayload(0, 20);
  PutBE32(p, 8, (*block)["word0"].get<uint32_t>());
  PutBE32(p, 12, (*block)["word1"].get<uint32_t>());
  PutBE32(p, 16, static_cast<uint32_t>(data.size()));
  p.insert(p.end(), data.begin(), data.end());
  uint32_t sum = vrn7::sumBe32(data);
  if (s["eeprom"].value("corrupt_checksum", false)) sum ^= 1;
  PutBE32(p, p.size(), sum);
  return Replies(0x07, p);
}

// word0, word1, n, data, checksum: stored over the block with the same word0.
std::vector<WireCommand> StoreBlock(const WireCommand& req, HandlerContext& ctx) {
  if (!InMaintenance(req, ctx)) return Replies(0x09, ResultPayload(kResultNotInMaintenance));
  const auto& p = req.payload;
  const uint64_t n = GetBE32(p, 8);
  if (p.size() < 16 + n) return Replies(0x09, ResultPayload(kResultBadRequest));
  if (vrn7::sumBe32({p.data() + 12, n}) != GetBE32(p, 12 + n)) return Replies(0x09, ResultPayload(kResultBadChecksum));
  nlohmann::json* block = FindBlock(ctx.state["eeprom"]["blocks"], GetBE32(p, 0));
  if (block == nullptr) return Replies(0x09, ResultPayload(kResultNoSuchBlock));
  (*block)["word1"] = GetBE32(p, 4);
  (*block)["data"] = std::vector<uint8_t>(p.begin() + 12, p.begin() + static_cast<std::ptrdiff_t>(12 + n));
  auto reply = ResultPayload(0);
  PutBE32(reply, 4, static_cast<uint32_t>(n));
  return Replies(0x09, reply);
}

}  // namespace

VRN7SIM_HANDLER_GROUP(log_and_eeprom) {
  table.AddDefaults([](nlohmann::json& s) {
    s["log"] = {{"data", "2026-12-31 09:00:00 power on\n2026-12-31 09:00:05 ready\n"}, {"chunk_size", 16}};
    s["parts_log"] = {{"data", "head,1,2026-12-01\ncap,3,2026-12-02\n"}, {"result", 0}, {"reply_code", 0x61}};
    s["eeprom"] = {{"blocks", nlohmann::json::array({{{"word0", 1}, {"word1", 0x100}, {"word2", 16},
                                                      {"data", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}},
                                                     {{"word0", 2}, {"word1", 0x200}, {"word2", 5},
                                                      {"data", {0xA1, 0xA2, 0xA3, 0xA4, 0xA5}}}})},
                   {"corrupt_checksum", false}};
  });
  table.Add(0x23, [](const WireCommand&, HandlerContext& ctx) { return SendLog(ctx.state["log"]); });
  table.Add(0x97, [](const WireCommand& req, HandlerContext& ctx) {
    ctx.state["parts_log"]["since"] = GetBE32(req.payload, 0);
    ctx.state["parts_log"]["value"] = GetBE32(req.payload, 4);
    return SendPartsLog(ctx.state["parts_log"], ctx.state["identity"]);
  });
  table.Add(0x55, [](const WireCommand&, HandlerContext& ctx) { return ListBlocks(ctx.state["eeprom"]["blocks"]); });
  table.Add(0x1c, [](const WireCommand& req, HandlerContext& ctx) { return LoadBlock(req, ctx.state); });
  table.Add(0x17, StoreBlock);
}

}  // namespace vrn7sim
