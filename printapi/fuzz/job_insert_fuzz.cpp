// Any bytes as a job file streamed through the command inserter in chunks of any size: the result
// is the same for every chunk size, and a job without a job name comes out unchanged.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "job_insert.h"

using namespace vrn7::printapi;

namespace {

std::vector<std::uint8_t> streamed(const std::uint8_t* data, std::size_t size, std::size_t chunk, bool* found) {
  JobCommandInserter ins("/fuzz/job.svq7", 1);
  std::vector<std::uint8_t> out(data, data + size);
  for (std::size_t at = 0; at < size; at += chunk) ins.modify(out.data() + at, std::min(chunk, size - at));
  std::uint8_t remain[kInsertRemainMax];
  std::size_t n = ins.finish(remain, size);
  out.insert(out.end(), remain, remain + n);
  *found = ins.found();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::size_t chunk = std::size_t{data[0]} + 1;
  ++data, --size;
  bool foundWhole = false, foundChunks = false;
  auto whole = streamed(data, size, size ? size : 1, &foundWhole);
  auto chunks = streamed(data, size, chunk, &foundChunks);
  if (whole != chunks || foundWhole != foundChunks) __builtin_trap();
  if (!foundWhole && (whole.size() != size || (size != 0 && std::memcmp(whole.data(), data, size) != 0)))
    __builtin_trap();
  if (foundWhole && whole.size() % kJobDataBlock != 0) __builtin_trap();
  return 0;
}
