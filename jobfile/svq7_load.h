// Inside the job-file loader: the block reader of one load and the state the analysis carries.
#ifndef VRN7_JOBFILE_SVQ7_LOAD_H
#define VRN7_JOBFILE_SVQ7_LOAD_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "job_fields.h"

namespace vrn7::jobfile {

// Reads the file in blocks of 16 KiB; one per load, so two loads on two threads share nothing.
class SvqReader {
 public:
  static constexpr std::size_t kBlock = 16384;
  explicit SvqReader(std::FILE* f) : f_(f) {}
  // Copies up to n bytes; fewer only when the data is exhausted.
  std::size_t Read(std::uint8_t* dst, std::size_t n);
  // Skips up to n bytes; fewer only when the data is exhausted.
  std::size_t Skip(std::size_t n);
  bool Byte(std::uint8_t& b) {
    if (cnt_ >= max_ && !Fill()) return false;
    b = buf_[cnt_++];
    return true;
  }
  // Bytes available without a refill, and their start (for decoders that work in place).
  std::size_t Buffered() const { return max_ - cnt_; }
  const std::uint8_t* Current() const { return buf_.data() + cnt_; }
  void Advance(std::size_t n) { cnt_ += n; }
  // Refills when the block is used up; false when no byte is left.
  bool Fill();
  // Makes the next n bytes (at most a block) available without a refill, keeping the unread ones;
  // false when the data end sooner or n is larger than a block.
  bool Ensure(std::size_t n);

 private:
  std::FILE* f_;
  std::array<std::uint8_t, kBlock> buf_{};
  std::size_t max_ = kBlock;  // the first read refills
  std::size_t cnt_ = kBlock;
  bool done_ = false;
};

class SvqInflater;

// Dot modes of a start-graphic payload (0 one bit, 1 two bits per dot).
inline int SvqColourBits(const std::uint8_t* startGraphic) { return startGraphic[img::fields::kSgOffDotMode] & 3; }
inline int SvqWhiteBits(const std::uint8_t* startGraphic) {
  return (startGraphic[img::fields::kSgOffDotMode] >> 2) & 3;
}

// Cells of a block's grid row: one per byte of two-bit data, half as many for one-bit data.
inline int SvqBlockWidth(std::size_t lineBytes, int colorBits, int whiteBits) {
  const std::size_t cells = colorBits == 0 && whiteBits == 0 ? (lineBytes + 7) / 8 * 4 : (lineBytes + 3) / 4 * 4;
  return static_cast<int>(cells);
}

// Cell of a narrower plane set under cell x of a wider picture or composite: the only narrower sets
// are those of one-bit data, whose cells cover two.
inline int SvqSourceCell(int x, int sourceWidth, int width) { return sourceWidth >= width ? x : x / 2; }

// Bands of rows for work that splits by rows: at most one per core, none of fewer than 64 rows.
int SvqBandCount(int rows);
// Runs f(first, end) for each of `bands` consecutive bands of rows 0..rows-1, the first on the
// calling thread and the others on threads of their own; a band is never empty unless rows is 0.
template <typename F>
void SvqForBands(int rows, int bands, F f) {
  bands = std::max(1, std::min(bands, rows));
  auto bound = [&](int i) { return static_cast<int>(static_cast<long long>(rows) * i / bands); };
  std::vector<std::thread> workers;
  for (int i = 1; i < bands; ++i) {
    try {
      workers.emplace_back(f, bound(i), bound(i + 1));
    } catch (const std::system_error&) {
      f(bound(i), bound(i + 1));  // no thread to be had: this band on the calling thread
    }
  }
  f(bound(0), bound(1));
  for (std::thread& t : workers) t.join();
}

struct SvqLoadState {
  SvqLoadState();
  ~SvqLoadState();
  bool started = false;
  bool ended = false;
  bool stop = false;
  bool headerOnly = false;
  int headMove = 0;
  int compression = 1;  // 0 none, 1 PackBits, 2 zlib
  std::size_t lineBytes = 0;
  int line = 0;
  bool lineReady = false;  // the line buffer is made (it may hold no byte on a tiny platen)
  std::vector<std::uint8_t> lineBuffer;
  std::uint64_t leadCount = 0;
  std::size_t leftOffset = 0;
  std::size_t rightOffset = 0;
  int direction = 0;
  char* message = nullptr;
  std::size_t messageSize = 0;
  std::unique_ptr<SvqInflater> inflater;  // made at the first zlib line
};

// Writes a message into the caller's buffer, cut to its size.
void SvqMessage(SvqLoadState& st, const char* text);

}  // namespace vrn7::jobfile

#endif
