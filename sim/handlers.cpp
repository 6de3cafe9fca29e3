// Handler table and the payload helpers of the handler groups.
#include "handlers.h"

#include "byte_order.h"

namespace vrn7sim {

void HandlerTable::add(uint16_t request_code, Handler handler) { handlers_[request_code] = std::move(handler); }

void HandlerTable::addDefaults(StateDefaults defaults) { defaults_.push_back(std::move(defaults)); }

const Handler* HandlerTable::find(uint16_t request_code) const {
  const auto it = handlers_.find(request_code);
  return it == handlers_.end() ? nullptr : &it->second;
}

void HandlerTable::applyDefaults(nlohmann::json& state) const {
  for (const auto& d : defaults_) d(state);
}

HandlerTable& HandlerTable::builtin() {
  static HandlerTable table;
  return table;
}

HandlerGroup::HandlerGroup(const char*, void (*add)(HandlerTable&)) { add(HandlerTable::builtin()); }

void putBE16(std::vector<uint8_t>& out, size_t offset, uint16_t value) {
  if (out.size() < offset + 2) out.resize(offset + 2, 0);
  vrn7::putBe16(out, offset, value);
}

void putBE32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
  if (out.size() < offset + 4) out.resize(offset + 4, 0);
  vrn7::putBe32(out, offset, value);
}

uint16_t getBE16(const std::vector<uint8_t>& in, size_t offset) {
  if (in.size() < offset + 2) return 0;
  return vrn7::getBe16(in, offset);
}

uint32_t getBE32(const std::vector<uint8_t>& in, size_t offset) {
  if (in.size() < offset + 4) return 0;
  return vrn7::getBe32(in, offset);
}

std::vector<uint8_t> resultPayload(uint32_t result, size_t size) {
  std::vector<uint8_t> out(size < 4 ? 4 : size, 0);
  putBE32(out, 0, result);
  return out;
}

}  // namespace vrn7sim
