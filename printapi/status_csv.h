// CSV files of the extended real-time status record: three item tables that name, place and
// format every reported value, and the writers of those files and of plain identifier files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "printer_api.h"

namespace vrn7::printapi {

constexpr size_t kStatusRecordBytes = 696;

enum ItemType : int32_t {
  kItemDecimal = 0,
  kItemHex = 1,
  kItemVersion = 2,
  kItemIpv4 = 3,
  kItemDate = 4,
  kItemText = 5,
  kItemLevel = 6,
};

constexpr int kCsvNotOpened = -1;
constexpr int kCsvBeyondRecord = -2;
constexpr int kDataNotOpened = -1;
constexpr int kDataShortWrite = -2;

// Null-terminated tables, rows in writing order.
extern const _TITEM_ itemStatus[];
extern const _TITEM_ itemOption[];
extern const _TITEM_ itemMaint[];

// One CSV line of an item (name and values, line feed); false when it lies beyond the record.
bool formatItem(const _TITEM_& item, const uint8_t* record, size_t recordSize, std::string& line);

}  // namespace vrn7::printapi
