// Arbitrary reply bytes through every job and frame reader: a reader may
// refuse them with its error, never crash, hang or allocate what was only announced.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "byte_order.h"
#include "error.h"
#include "job_container.h"

namespace {

template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const ZdBidi::Error&) {
  }
}

std::istringstream StreamOf(const uint8_t* data, size_t size) {
  return std::istringstream(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZdBidi;
  const std::vector<uint8_t> bytes(data, data + size);
  const uint32_t id = size >= 4 ? vrn7::getBe32({data, size}, 0) : 0;

  Guarded([&] { ParseVrn7Job(bytes); });
  Guarded([&] { ParseVrn7NetworkBidi(bytes); });
  Guarded([&] {
    auto in = StreamOf(data, size);
    for (int i = 0; i < 4; ++i) ParseVrn7Job(in);
  });
  Guarded([&] {
    auto in = StreamOf(data, size);
    for (int i = 0; i < 4; ++i) ParseVrn7NetworkBidi(in);
  });
  Guarded([&] {
    auto in = StreamOf(data, size);
    size_t total = 0;
    WalkVrn7Job(id, in, PieceCallback([&](uint32_t, const uint8_t* p, size_t n) {
                  if (p != nullptr && n > 0) total += p[n - 1];
                }));
  });
  Guarded([&] {
    auto in = StreamOf(data, size);
    WalkVrn7NetworkBidi(id, in, CommandCallback([](const Command&) {}));
  });
  return 0;
}
