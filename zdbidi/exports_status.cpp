// The exported status, log and EEPROM functions, over the job protocol and the control port.
#include <cstring>

#include "exports.h"

using namespace ZdBidi::exports;  // NOLINT: the C surface below is nothing but calls into it
using ZdBidi::Bidi;
using ZdBidi::NetworkControl;

namespace {

// A loaded block: the four fields callers see, then the storage `data` points into. It must match
// the type zdbidi_free_eeprom_block_data deletes.
struct OwnedBlock : zdbidi_eeprom_block_data_tag {
  std::vector<uint8_t> storage;
};

}  // namespace

extern "C" {

char* zdbidi_fetch_realtime_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatus(); });
}

char* zdbidi_fetch_realtime_status_ex(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatusEx(); });
}

char* zdbidi_fetch_realtime_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatusVrn9(); });
}

char* zdbidi_fetch_live_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchLiveStatus(); });
}

char* zdbidi_fetch_live_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchLiveStatusVrn9(); });
}

zdbidi_bytes_tag zdbidi_fetch_realtime_status_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiBytes(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatusRaw(); });
}

zdbidi_bytes_tag zdbidi_fetch_realtime_status_ex_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiBytes(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatusExRaw(); });
}

zdbidi_bytes_tag zdbidi_fetch_realtime_status_vrn9_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiBytes(printer, error, [](const Bidi& b) { return b.FetchRealtimeStatusVrn9Raw(); });
}

char* zdbidi_fetch_ink_cartridge_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchInkCartridgeStatus(); });
}

char* zdbidictrl_fetch_realtime_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatus(); });
}

char* zdbidictrl_fetch_realtime_status_ex(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatusEx(); });
}

char* zdbidictrl_fetch_realtime_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatusVrn9(); });
}

char* zdbidictrl_fetch_live_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchLiveStatus(); });
}

char* zdbidictrl_fetch_live_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchLiveStatusVrn9(); });
}

zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlBytes(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatusRaw(); });
}

zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_ex_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlBytes(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatusExRaw(); });
}

zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_vrn9_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlBytes(printer, error, [](const NetworkControl& c) { return c.FetchRealtimeStatusVrn9Raw(); });
}

char* zdbidictrl_fetch_ink_cartridge_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return ControlText(printer, error, [](const NetworkControl& c) { return c.FetchInkCartridgeStatus(); });
}

void zdbidi_fetch_log(zdbidi_printer_tag* printer, zdbidi_log_callback_t callback, void* user,
                      zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.FetchLog(CallableOf(callback, user)); });
}

char* zdbidi_fetch_parts_log(zdbidi_printer_tag* printer, time_t since, uint32_t value, zdbidi_log_callback_t callback,
                             void* user, zdbidi_error_tag* error) {
  return BidiText(printer, error, [&](const Bidi& b) {
    return b.FetchPartsLog(TimePointOf(since), value, CallableOf(callback, user));
  });
}

char* zdbidi_fetch_parts_log_vrn9(zdbidi_printer_tag* printer, time_t since, uint32_t value,
                                  zdbidi_log_callback_t callback, void* user, zdbidi_error_tag* error) {
  return BidiText(printer, error, [&](const Bidi& b) {
    return b.FetchPartsLogVrn9(TimePointOf(since), value, CallableOf(callback, user));
  });
}

char* zdbidictrl_fetch_parts_log(zdbidi_printer_tag* printer, time_t since, uint32_t value,
                                 zdbidi_log_callback_t callback, void* user, zdbidi_error_tag* error) {
  return ControlText(printer, error, [&](const NetworkControl& c) {
    return c.FetchPartsLog(TimePointOf(since), value, CallableOf(callback, user));
  });
}

zdbidi_eeprom_block_list_tag zdbidi_list_eeprom_blocks(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return Call(printer, error, zdbidi_eeprom_block_list_tag{0, nullptr}, [](const zdbidi_printer_tag& h) {
    const std::vector<ZdBidi::EepromBlockInfo> blocks = h.bidi().ListEepromBlocks();
    auto* out = new zdbidi_eeprom_block_info_tag[blocks.size()];  // non-null also for no blocks
    for (size_t i = 0; i < blocks.size(); ++i) out[i] = {blocks[i].word0, blocks[i].word1, blocks[i].word2};
    return zdbidi_eeprom_block_list_tag{blocks.size(), out};
  });
}

zdbidi_eeprom_block_data_tag* zdbidi_load_eeprom_block_data(zdbidi_printer_tag* printer, uint32_t block,
                                                            zdbidi_error_tag* error) {
  return Call(printer, error, static_cast<zdbidi_eeprom_block_data_tag*>(nullptr), [&](const zdbidi_printer_tag& h) {
    ZdBidi::commands::LoadedEepromBlock loaded = h.bidi().LoadEepromBlockData(block);
    auto out = std::make_unique<OwnedBlock>();
    out->storage = std::move(loaded.data);
    out->word0 = loaded.word0;
    out->word1 = loaded.word1;
    out->length = out->storage.size();
    out->data = out->storage.data();
    return static_cast<zdbidi_eeprom_block_data_tag*>(out.release());
  });
}

void zdbidi_store_eeprom_block_data(zdbidi_printer_tag* printer, const zdbidi_eeprom_block_data_tag* block,
                                    zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    const zdbidi_eeprom_block_data_tag& r = *Require(block);
    b.StoreEepromBlockData(ZdBidi::EepromBlockData{r.word0, r.word1, r.data, r.length});
  });
}

void zdbidi_free_eeprom_block_data(zdbidi_eeprom_block_data_tag* block) { delete static_cast<OwnedBlock*>(block); }

}  // extern "C"
