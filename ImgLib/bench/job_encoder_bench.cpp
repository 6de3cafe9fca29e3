// Encoder throughput on raster lines (checksum step included) beside a plain memcpy of the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "job_encoder.h"

namespace {

// Measures how fast the encoder turns raster planes into a command stream, beside a bare copy of
// the same bytes. Both benchmarks end in the same callback, which copies each piece into a fixed
// buffer in memory, so the gap between the two rates is the encoder's own work.
constexpr int kLineBytes = 4800;  // one 2-bit plane of a 16-inch line at 1200 dpi

struct Sink {
  std::vector<unsigned char> buf = std::vector<unsigned char>(1 << 20);
  std::size_t pos = 0;
};

int toMemory(const unsigned char* data, int length, void* user, signed char, int, signed char) {
  auto* s = static_cast<Sink*>(user);
  // Starts again at the front when the buffer is nearly full: 218 pieces of 4800 bytes fit, and
  // the 219th goes to offset 0.
  if (s->pos + static_cast<std::size_t>(length) + 4 > s->buf.size()) s->pos = 0;
  std::memcpy(s->buf.data() + s->pos, data, static_cast<std::size_t>(length));
  s->pos += static_cast<std::size_t>(length);
  return 0;
}

std::vector<unsigned char> line() {
  std::vector<unsigned char> l(kLineBytes);
  // 131 is odd, so the low byte takes all 256 values before it repeats.
  for (int i = 0; i < kLineBytes; ++i) l[i] = static_cast<unsigned char>(i * 131 + 7);
  return l;
}

void encodeRaster(benchmark::State& state) {
  Sink sink;
  int err = 0;
  void* h = OpenSVSendCmd(&sink, toMemory, static_cast<signed char>(state.range(0)), 0, 0, &err);
  const auto l = line();
  for (auto _ : state) {
    SVSendLineNoCmd(h, 1);
    for (int plane = 0; plane < 4; ++plane) SVSendRasterCmd(h, l.data(), kLineBytes, plane, 0, 0, 3, 0);
  }
  // Counts plane bytes only, so the rate compares directly with the plain copy.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * kLineBytes);
  CloseSVSendCmd(h);
}
BENCHMARK(encodeRaster)->Arg(0)->Arg(1)->ArgName("checksum_mode");

void memcpy(benchmark::State& state) {
  Sink sink;
  const auto l = line();
  for (auto _ : state) {
    for (int plane = 0; plane < 4; ++plane) toMemory(l.data(), kLineBytes, &sink, 1, 0, 0);
    benchmark::DoNotOptimize(sink.buf.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * kLineBytes);
}
BENCHMARK(memcpy);

}  // namespace
