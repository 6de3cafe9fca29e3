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

std::vector<uint8_t> bytes(const nlohmann::json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  return v.get<std::vector<uint8_t>>();
}

WireCommand logChunk(uint32_t index, const std::vector<uint8_t>& data, size_t from, size_t n, bool final) {
  auto p = resultPayload(0, 16);
  putBE32(p, 4, index);
  putBE32(p, 8, static_cast<uint32_t>(n));
  p[12] = final ? 1 : 0;
  p.insert(p.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
           data.begin() + static_cast<std::ptrdiff_t>(from + n));
  return WireCommand{0x06, std::move(p)};
}

// A log dump kept in a file (state "log.file"), read at each request; a missing file is an
// empty log, a huge one is cut.
std::vector<uint8_t> fileBytes(const std::string& path) {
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
std::vector<WireCommand> sendLog(const nlohmann::json& log) {
  const std::vector<uint8_t> data =
      log.contains("file") ? fileBytes(log["file"].get<std::string>()) : bytes(log.value("data", nlohmann::json("")));
  const size_t size = std::max<size_t>(1, log.value("chunk_size", size_t{512}));
  const size_t count = std::max<size_t>(1, (data.size() + size - 1) / size);
  std::vector<WireCommand> chunks;
  for (size_t i = 0; i < count; ++i) {
    const size_t from = i * size;
    chunks.push_back(logChunk(static_cast<uint32_t>(i), data, std::min(from, data.size()),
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

std::vector<WireCommand> sendPartsLog(const nlohmann::json& parts, const nlohmann::json& identity) {
  const uint32_t result = parts.value("result", 0u);
  auto p = resultPayload(result, 36);
  putText(p, 4, 18, identity.value("digits_18_code", ""));
  putText(p, 24, 12, identity.value("serial_number", ""));
  const auto data = bytes(parts.value("data", nlohmann::json("")));
  p.insert(p.end(), data.begin(), data.end());
  return replies(parts.value("reply_code", uint16_t{0x61}), p);
}

nlohmann::json* findBlock(nlohmann::json& blocks, uint32_t word0) {
  for (auto& b : blocks)
    if (b["word0"].get<uint32_t>() == word0) return &b;
  return nullptr;
}

std::vector<WireCommand> listBlocks(const nlohmann::json& blocks) {
  auto p = resultPayload(0, 16 + 16 * blocks.size());
  p[4] = static_cast<uint8_t>(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    putBE32(p, 16 + 16 * i, blocks[i]["word0"].get<uint32_t>());
    putBE32(p, 16 + 16 * i + 4, blocks[i]["word1"].get<uint32_t>());
    putBE32(p, 16 + 16 * i + 8, blocks[i]["word2"].get<uint32_t>());
  }
  return replies(0x26, p);
}

std::vector<WireCommand> loadBlock(const WireCommand& req, nlohmann::json& s) {
  nlohmann::json* block = findBlock(s["eeprom"]["blocks"], getBE32(req.payload, 0));
  if (block == nullptr) return replies(0x07, resultPayload(kResultNoSuchBlock, 4));
  const auto data = bytes((*block)["data"]);
  auto p = resultPayload(0, 20);
  putBE32(p, 8, (*block)["word0"].get<uint32_t>());
  putBE32(p, 12, (*block)["word1"].get<uint32_t>());
  putBE32(p, 16, static_cast<uint32_t>(data.size()));
  p.insert(p.end(), data.begin(), data.end());
  uint32_t sum = vrn7::sumBe32(data);
  if (s["eeprom"].value("corrupt_checksum", false)) sum ^= 1;
  putBE32(p, p.size(), sum);
  return replies(0x07, p);
}

// word0, word1, n, data, checksum: stored over the block with the same word0.
std::vector<WireCommand> storeBlock(const WireCommand& req, HandlerContext& ctx) {
  if (!inMaintenance(req, ctx)) return replies(0x09, resultPayload(kResultNotInMaintenance));
  const auto& p = req.payload;
  const uint64_t n = getBE32(p, 8);
  if (p.size() < 16 + n) return replies(0x09, resultPayload(kResultBadRequest));
  if (vrn7::sumBe32({p.data() + 12, n}) != getBE32(p, 12 + n)) return replies(0x09, resultPayload(kResultBadChecksum));
  nlohmann::json* block = findBlock(ctx.state["eeprom"]["blocks"], getBE32(p, 0));
  if (block == nullptr) return replies(0x09, resultPayload(kResultNoSuchBlock));
  (*block)["word1"] = getBE32(p, 4);
  (*block)["data"] = std::vector<uint8_t>(p.begin() + 12, p.begin() + static_cast<std::ptrdiff_t>(12 + n));
  auto reply = resultPayload(0);
  putBE32(reply, 4, static_cast<uint32_t>(n));
  return replies(0x09, reply);
}

}  // namespace

VRN7SIM_HANDLER_GROUP(log_and_eeprom) {
  table.addDefaults([](nlohmann::json& s) {
    s["log"] = {{"data", "2026-12-31 09:00:00 power on\n2026-12-31 09:00:05 ready\n"}, {"chunk_size", 16}};
    s["parts_log"] = {{"data", "head,1,2026-12-01\ncap,3,2026-12-02\n"}, {"result", 0}, {"reply_code", 0x61}};
    s["eeprom"] = {
        {"blocks", nlohmann::json::array(
                       {{{"word0", 1},
                         {"word1", 0x100},
                         {"word2", 16},
                         {"data", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}},
                        {{"word0", 2}, {"word1", 0x200}, {"word2", 5}, {"data", {0xA1, 0xA2, 0xA3, 0xA4, 0xA5}}}})},
        {"corrupt_checksum", false}};
  });
  table.add(0x23, [](const WireCommand&, HandlerContext& ctx) { return sendLog(ctx.state["log"]); });
  table.add(0x97, [](const WireCommand& req, HandlerContext& ctx) {
    ctx.state["parts_log"]["since"] = getBE32(req.payload, 0);
    ctx.state["parts_log"]["value"] = getBE32(req.payload, 4);
    return sendPartsLog(ctx.state["parts_log"], ctx.state["identity"]);
  });
  table.add(0x55, [](const WireCommand&, HandlerContext& ctx) { return listBlocks(ctx.state["eeprom"]["blocks"]); });
  table.add(0x1c, [](const WireCommand& req, HandlerContext& ctx) { return loadBlock(req, ctx.state); });
  table.add(0x17, storeBlock);
}

}  // namespace vrn7sim
