// Whatever the library hands back (JSON texts, EEPROM blocks), the operations decode it or fail
// with a code: no read past a block, no exception, every result freed and the printer closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_services.h"
#include "printer_ops.h"

using vrn7::ui::testing::FakeServices;
using vrn7::ui::testing::ZdbidiReply;

// The first input byte selects the operation and the remaining bytes become the fake library's
// reply, as text or as an EEPROM block. Return codes are mostly ignored, since failing with a code
// is an accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a selector byte there is nothing to run, and size - 1 below would wrap around to a
  // huge length.
  if (size == 0) return 0;
  FakeServices fakes;
  vrn7::wizard::SheetState state;
  state.printer = std::make_shared<vrn7::ui::Printer>();
  vrn7::wizard::PrinterOps ops(state, fakes.services());
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<uint8_t> bytes(data + 1, data + size);
  int code = 0;
  // The remainder folds all byte values onto the seven cases: a first byte of 9 gives 2, the
  // identifiers reply, and a remainder of 6 lands in default.
  switch (data[0] % 7) {
    case 0: {
      fakes.zdbidi.setReply("fetch_firmware_version", ZdbidiReply::ofText(text));
      ops.isMainVersion(0x02500000);
      break;
    }
    case 1: {
      fakes.zdbidi.setReply("fetch_circulation_schedule", ZdbidiReply::ofText(text));
      vrn7::wizard::Schedule s;
      // The count is only held to 0 to 8 when the call reports success.
      if (ops.getCirculationSchedule(s) == 0 && (s.count < 0 || s.count > 8)) std::abort();
      break;
    }
    case 2:
      fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::ofText(text));
      ops.getSerialCode(code);
      break;
    case 3: {
      fakes.zdbidi.setReply("fetch_local_time", ZdbidiReply::ofText(text));
      std::string utc;
      std::int64_t offset = 0;
      ops.getLocalTime(utc, offset);
      break;
    }
    case 4: {
      fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(bytes));
      int c = 0, w = 0;
      ops.getVRate(c, w);
      break;
    }
    case 5: {
      fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(bytes));
      std::uint32_t a = 0, m = 0, g = 0;
      ops.getAddress(a, m, g);
      break;
    }
    default: {
      fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(bytes));
      std::int8_t x = 0;
      ops.getPositionX(x);
      break;
    }
  }
  // The cases leave by break so that they reach this check. ops is still alive here, so handles
  // and results must have been released by the operation itself, not by a destructor.
  if (fakes.zdbidi.openHandles() != 0 || fakes.zdbidi.unfreed() != 0 || fakes.zdbidi.misuse() != 0) std::abort();
  return 0;
}
