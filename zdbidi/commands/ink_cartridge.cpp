// Decoding of the ink cartridge records.
#include "commands/ink_cartridge.h"

#include "commands/wire.h"

namespace ZdBidi::commands {

InkCartridgeStatus ParseInkCartridgeStatus(const uint8_t* begin, const uint8_t* end) {
  InkCartridgeStatus c;
  if (begin == nullptr || end <= begin) return c;
  const wire::Bytes b(begin, static_cast<size_t>(end - begin));
  c.exists = wire::Be32(b, kInkCartridgeExistsOffset) != 0;
  c.status = static_cast<InkPouchStatus>(wire::Be32(b, kInkCartridgeStatusOffset));
  c.capacity = static_cast<InkPouchCapacity>(wire::Be32(b, kInkCartridgeCapacityOffset));
  c.remain = wire::Be64(b, kInkCartridgeRemainOffset);
  return c;
}

CmykWhiteInkCartridgeStatus ParseInkCartridgeRecords(std::span<const uint8_t> records) {
  const uint8_t* end = records.data() + records.size();
  auto slot = [&](size_t i) {
    const size_t off = i * kInkCartridgeRecordSize;
    if (off >= records.size()) return InkCartridgeStatus{};
    const uint8_t* begin = records.data() + off;
    const uint8_t* stop = records.size() - off < kInkCartridgeRecordSize ? end : begin + kInkCartridgeRecordSize;
    return ParseInkCartridgeStatus(begin, stop);
  };
  CmykWhiteInkCartridgeStatus s;
  s.black = slot(0);
  s.yellow = slot(1);
  s.cyan = slot(2);
  s.magenta = slot(3);
  s.white12 = slot(4);
  s.white34 = slot(5);
  return s;
}

}  // namespace ZdBidi::commands
