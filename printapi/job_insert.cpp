#include "job_insert.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "imglib_stream.h"

namespace vrn7::printapi {
namespace {

using namespace img::fields;
using img::roundUp4;
constexpr std::uint8_t kSharp = kCommandMark;
constexpr std::uint8_t kEscape = kStartMagic[0];
constexpr std::size_t kSharpHeader = kCommandHeaderSize;
// An escape frame is told long or short by its type byte.
constexpr std::size_t kEscapeProbe = kStartOffType + 1;
constexpr std::size_t kEscapeShort = kEndRecordSize;
constexpr std::size_t kEscapeLong = kStartRecordSize;

}  // namespace

std::string_view sourceFileName(std::string_view path) {
  // Searched from the end down to the third character; a short path is never read before its start.
  std::size_t cut = 0;
  for (std::size_t i = path.size(); i > 2; --i)
    if (path[i - 1] == '/') {
      cut = i;
      break;
    }
  return path.substr(cut, kSourceNameMax);
}

std::size_t SetFileName(std::uint8_t* out, std::string_view path) {
  std::string_view name = sourceFileName(path);
  std::size_t n = name.size();
  std::size_t length = roundUp4(kSharpHeader + n);
  std::memset(out, 0, length);
  const std::span<std::uint8_t> command(out, length);
  out[0] = out[1] = kSharp;
  putBe16(command, kCmdOffCode, kSourceFileNameCode);
  putBe32(command, kCmdOffLength, static_cast<std::uint32_t>(n));
  std::memcpy(out + kSharpHeader, name.data(), n);
  return length;
}

std::size_t SetAutoJobDelete(std::uint8_t* out, char value) {
  if (value != 1 && value != 2) return 0;
  std::memset(out, 0, kAutoJobDeleteSize);
  const std::span<std::uint8_t> command(out, kAutoJobDeleteSize);
  out[0] = out[1] = kSharp;
  putBe16(command, kCmdOffCode, kAutoJobDeleteCode);
  putBe32(command, kCmdOffLength, static_cast<std::uint32_t>(kAutoJobDeleteSize - kSharpHeader));
  out[kSharpHeader] = static_cast<std::uint8_t>(value);
  return kAutoJobDeleteSize;
}

JobCommandInserter::JobCommandInserter(std::string_view jobPath, char autoDelete) {
  carryLength_ = SetFileName(carry_.data(), jobPath);
  carryLength_ += SetAutoJobDelete(carry_.data() + carryLength_, autoDelete);
}

bool JobCommandInserter::findInsertion(const std::uint8_t* chunk, std::size_t length, std::size_t* at) {
  std::size_t i = 0;
  while (i < length) {
    if (skip_ > 0) {
      std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, length - i));
      i += take;
      skip_ -= take;
      if (skip_ == 0 && inJobName_) {
        *at = i;
        return true;
      }
      continue;
    }
    if (headerNeed_ == 0) {
      std::uint8_t b = chunk[i];
      if (b == 0) {  // a zero run
        while (i < length && chunk[i] == 0) ++i;
        continue;
      }
      if (b == kSharp) {
        headerNeed_ = kSharpHeader;
      } else if (b == kEscape) {
        headerNeed_ = kEscapeProbe;
      } else {
        walkStopped_ = true;  // not a record: leave the job as it is
        return false;
      }
      headerLength_ = 0;
    }
    std::size_t take = std::min(headerNeed_ - headerLength_, length - i);
    std::memcpy(header_.data() + headerLength_, chunk + i, take);
    headerLength_ += take;
    i += take;
    if (headerLength_ < headerNeed_) break;
    headerNeed_ = 0;
    if (header_[0] == kEscape) {
      bool longFrame = header_[kFrameOffMark] == kStartMagic[kFrameOffMark] &&
                       (header_[kStartOffType] == kStartTypeOlder || header_[kStartOffType] == kStartType);
      skip_ = (longFrame ? kEscapeLong : kEscapeShort) - kEscapeProbe;
      continue;
    }
    std::uint16_t code = getBe16(header_, kCmdOffCode);
    std::uint64_t payload = getBe32(header_, kCmdOffLength);
    skip_ = (payload + 3) & ~std::uint64_t{3};
    inJobName_ = code == kJobNameCode;
    if (inJobName_ && skip_ == 0) {
      *at = i;
      return true;
    }
  }
  return false;
}

void JobCommandInserter::modify(std::uint8_t* chunk, std::size_t length) {
  std::size_t at = 0;
  if (!found_) {
    if (walkStopped_ || !findInsertion(chunk, length, &at)) return;
    found_ = true;
  }
  // chunk[0, at) + carry + chunk[at, length): the first `length` bytes stay, the rest is carried.
  // This also holds when the insertion point lies within the chunk's last bytes.
  std::size_t n = carryLength_;
  work_.resize(length + n);
  std::memcpy(work_.data(), chunk, at);
  std::memcpy(work_.data() + at, carry_.data(), n);
  std::memcpy(work_.data() + at + n, chunk + at, length - at);
  std::memcpy(chunk, work_.data(), length);
  std::memcpy(carry_.data(), work_.data() + length, n);
}

std::size_t JobCommandInserter::finish(std::uint8_t* out, std::uint64_t total) const {
  if (!found_) return 0;
  std::uint64_t r = total % kJobDataBlock;
  std::size_t pad = r ? static_cast<std::size_t>(kJobDataBlock - r) : 0;
  bool carried = std::any_of(carry_.begin(), carry_.begin() + carryLength_, [](std::uint8_t b) { return b != 0; });
  std::size_t length;
  if (carried) {
    // The pushed-out bytes, then a zero trailer of at least one block, ending on a block edge.
    length = pad > carryLength_ ? pad + kJobDataBlock : pad + 2 * kJobDataBlock;
  } else {
    length = pad ? pad + kJobDataBlock : 0;  // only zeros were pushed out
  }
  if (length == 0) return 0;
  std::memset(out, 0, length);
  if (carried) std::memcpy(out, carry_.data(), carryLength_);
  return length;
}

}  // namespace vrn7::printapi
