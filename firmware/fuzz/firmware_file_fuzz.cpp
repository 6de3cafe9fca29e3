// Any bytes as a firmware file through the check; what passes must only ever hand out component
// bytes that lie inside the checked range of the file.
#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "update_plan.h"

using namespace vrn7::firmware;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CheckResult r = checkBytes(std::vector<uint8_t>(data, data + size));
  if (!r.ok()) {
    if (!r.file.data.empty()) __builtin_trap();
    return 0;
  }
  const auto& bytes = r.file.data;
  const uint64_t start = vrn7::getBe32(bytes, header::kRangeStartAt);
  const uint64_t end = start + vrn7::getBe32(bytes, header::kRangeLengthAt);
  for (const auto& part : updateParts(r.file, Versions{})) {
    const uint64_t at = static_cast<uint64_t>(part.data - bytes.data());
    if (part.size == 0 || at < start || at + part.size > end || part.version != r.file.mainVersion()) __builtin_trap();
  }
  (void)formatVersion(r.file.mainVersion());
  return 0;
}
