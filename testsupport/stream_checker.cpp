// Stream sink and stream checker for tests.
#include "stream_checker.h"

#include "byte_order.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace vrn7::test {
namespace {

constexpr std::size_t kLeadIn = 2432;
constexpr std::size_t kStart = 32;
constexpr std::size_t kEnd = 16;
constexpr std::size_t kBlockAlign = 2048;

std::size_t pad4(std::size_t n) { return (n + 3) / 4 * 4; }
bool allZero(std::span<const std::uint8_t> b) {
  return std::all_of(b.begin(), b.end(), [](std::uint8_t x) { return x == 0; });
}
// Sum of big-endian 32-bit words, last word zero-filled.
std::uint32_t wordSum(std::span<const std::uint8_t> b) {
  // Byte i goes to bit 24, 16, 8 or 0 by i modulo 4, and the sum wraps at 32 bits. Bytes 01 02 03
  // 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
  std::uint32_t s = 0;
  for (std::size_t i = 0; i < b.size(); ++i) s += std::uint32_t(b[i]) << (24 - 8 * (i % 4));
  return s;
}

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", v);
  return buf;
}

// Plane index of a raster code, -1 for other codes.
int rasterPlane(std::uint16_t code) {
  // Both ranges map to 0 to 3, so 0x58 and 0x5c are each plane 1; checkBlock() tells them apart by
  // the code.
  if (code >= 0x57 && code <= 0x5a) return code - 0x57;
  if (code >= 0x5b && code <= 0x5e) return code - 0x5b;
  if (code == 0x63) return 4;
  if (code == 0x64) return 5;
  return -1;
}

// Walks one stream once. frame() fills info_.commands, which does not grow afterwards, so the
// pointers from next() stay valid; the header, block and footer checks then share cursor_ and must
// run in that order. checkChecksums() goes over the list again on its own. Broken rules are
// collected in info_.errors, not thrown.
class Checker {
 public:
  Checker(std::span<const std::uint8_t> s, const StreamRules& rules) : s_(s), rules_(rules) {}
  StreamInfo run();

 private:
  void fail(const std::string& what, std::size_t at) {
    info_.errors.push_back(what + " at offset " + std::to_string(at));
  }
  bool frame();                 // splits the command run into commands; false when the framing is broken
  const StreamCommand* next();  // next command that is not a checksum command
  const StreamCommand* expect(std::uint16_t code, const char* name);
  void checkHeader();
  void checkBlock(int index);
  void checkFooter();
  void checkChecksums();

  std::span<const std::uint8_t> s_;
  StreamRules rules_;
  StreamInfo info_;
  std::size_t cursor_ = 0;  // index into info_.commands
  std::size_t commandsEnd_ = 0;
};

bool Checker::frame() {
  std::size_t pos = kLeadIn + kStart;
  // The run ends at the first place without the two 0x23 bytes. Junk there is taken for the end
  // record, whose magic check then fails.
  while (pos + 2 <= s_.size() && s_[pos] == 0x23 && s_[pos + 1] == 0x23) {
    if (pos + 8 > s_.size()) {
      fail("command header cut short", pos);
      return false;
    }
    StreamCommand c{};
    c.offset = pos;
    c.code = getBe16(s_, pos + 2);
    std::size_t total;
    if (c.code == 0x31 || c.code == 0x32) {
      // Checksum commands: 16 bytes, 00 08 after the code instead of a 32-bit length.
      if (getBe16(s_, pos + 4) != 8) fail("checksum command without 00 08", pos);
      total = 16;
      // The sequence number starts at byte 6, ahead of the payload at byte 8, so checkChecksums()
      // reads these commands through bytes.
      c.length = 8;
    } else {
      c.length = getBe32(s_, pos + 4);
      // Widened before the addition: with a 64-bit size_t a length of 0xFFFFFFFF gives a total
      // past the stream's end instead of wrapping to 7.
      total = 8 + std::size_t{c.length};
      if (rasterPlane(c.code) >= 0 && (s_[pos + 4] != 0 || s_[pos + 5] != 0)) fail("raster length above 16 bits", pos);
    }
    if (pos + pad4(total) > s_.size()) {
      fail("command " + hex(c.code) + " runs past the stream", pos);
      return false;
    }
    c.bytes = s_.subspan(pos, total);
    c.payload = s_.subspan(pos + 8, total - 8);
    if (!allZero(s_.subspan(pos + total, pad4(total) - total))) fail("non-zero padding after " + hex(c.code), pos);
    info_.commands.push_back(c);
    pos += pad4(total);
  }
  info_.endRecordOffset = pos;
  commandsEnd_ = info_.commands.size();
  return true;
}

// Checksum commands (0x31) are skipped, so the order checks work the same with checksums on or
// off; 0x32 is handed out. Null at the end of the commands.
const StreamCommand* Checker::next() {
  while (cursor_ < commandsEnd_ && info_.commands[cursor_].code == 0x31) ++cursor_;
  return cursor_ < commandsEnd_ ? &info_.commands[cursor_++] : nullptr;
}

// A mismatch is reported once and the cursor goes back, so the next expectation sees the same
// command: if 0x71 is missing and 0x33 follows 0x70, only 0x71 is reported.
const StreamCommand* Checker::expect(std::uint16_t code, const char* name) {
  const std::size_t before = cursor_;
  const StreamCommand* c = next();
  if (!c || c->code != code) {
    fail(std::string("expected ") + name + " (" + hex(code) + "), found " + (c ? hex(c->code) : "end of commands"),
         c ? c->offset : info_.endRecordOffset);
    cursor_ = before;
    return nullptr;
  }
  return c;
}

void Checker::checkHeader() {
  struct Fixed {
    std::uint16_t code;
    const char* name;
    std::uint32_t length;
  };
  const Fixed first[] = {{0x6f, "preview position", 4}, {0x70, "application info", 16},
                         {0x71, "host info", 64},       {0x33, "special print setting", 32},
                         {0x2d, "driver setting", 32},  {0x2c, "print mode", 32},
                         {0x04, "platen size", 32}};
  for (const Fixed& f : first) {
    const StreamCommand* c = expect(f.code, f.name);
    if (c && c->length != f.length) fail(std::string(f.name) + " length " + std::to_string(c->length), c->offset);
    // Position 2 must give 0 here as well: only a preview ahead of the blocks sets the byte.
    if (c && f.code == 0x6f && c->length == 4 && c->payload[0] != (info_.previewPosition == 1 ? 1 : 0))
      fail("preview position command disagrees with the start record", c->offset);
  }
  // The platen name may be absent; next() with a restored cursor peeks at it, where expect() would
  // report an error.
  const std::size_t save = cursor_;
  const StreamCommand* c = next();
  if (c && c->code == 0x34) {
    if (c->length < 1 || c->length > 32) fail("platen name length " + std::to_string(c->length), c->offset);
  } else {
    cursor_ = save;
  }
  if (const StreamCommand* n = expect(0x05, "copy count"); n && (n->length != 8 || getBe16(n->payload, 0) > 999))
    fail("copy count command", n->offset);
  const std::size_t save2 = cursor_;
  c = next();
  // The length counts the terminator, so 2 is the minimum and a lone zero byte is an error.
  if (c && c->code == 0x22) {
    // A zero-terminated name of at most 127 bytes, or 128 bytes ending in zero.
    if (c->length < 2 || c->length > 128 || c->payload[c->length - 1] != 0) fail("job name command", c->offset);
  } else {
    cursor_ = save2;
  }
  if (const StreamCommand* h = expect(0x08, "head fast move"); h)
    if (h->length != 8 || h->payload[0] > 1 || !allZero(h->payload.subspan(1)))
      fail("head fast move payload", h->offset);
}

// Adds the block to info_.blocks only when its end graphic is reached, so after a failure the list
// is shorter than the block count, and later checks have to allow for that.
void Checker::checkBlock(int index) {
  StreamBlock b;
  const StreamCommand* sg = expect(0x50, "start graphic");
  if (!sg) return;
  if (sg->length != 16) {
    fail("start graphic length", sg->offset);
    return;
  }
  std::copy(sg->payload.begin(), sg->payload.end(), b.startGraphic.begin());
  const std::size_t first = cursor_ - 1;
  if (const StreamCommand* cmp = expect(0x0b, "compression"); cmp && (cmp->length != 8 || cmp->payload[0] > 2))
    fail("compression command", cmp->offset);
  bool sawRaster = false;
  bool inLine = false;
  // Planes in their order within a line; with interleaved white, colour and white each in theirs.
  int lastPlane[2] = {-1, -1};
  int lastLine = 0;
  while (true) {
    const StreamCommand* c = next();
    if (!c) {
      fail("block " + std::to_string(index) + " has no end graphic", info_.endRecordOffset);
      return;
    }
    if (c->code == 0x51) {
      if (c->length != 16 || getBe16(c->payload, 0) != 0 || !allZero(c->payload.subspan(4)))
        fail("end graphic payload", c->offset);
      else if (getBe16(c->payload, 2) != static_cast<std::uint16_t>(b.firstDataLine))
        fail("end graphic first line " + std::to_string(getBe16(c->payload, 2)) + ", stream says " +
                 std::to_string(b.firstDataLine),
             c->offset);
      break;
    }
    if (c->code == 0x56) {
      if (c->length != 8 || !allZero(c->payload.subspan(2))) {
        fail("line number payload", c->offset);
        continue;
      }
      lastLine = getBe16(c->payload, 0);
      // Overwritten until the first raster command, so it ends as the number of the line that
      // holds that command: line numbers 10, 11 and 12 with rasters only after 12 give 12, while
      // lineCount is 3.
      if (!sawRaster) b.firstDataLine = lastLine;
      ++b.lineCount;
      inLine = true;
      lastPlane[0] = lastPlane[1] = -1;
    } else if (c->code == 0x0b) {
      if (c->length != 8 || c->payload[0] > 2 || !allZero(c->payload.subspan(1)))
        fail("compression command", c->offset);
    } else if (int plane = rasterPlane(c->code); plane >= 0) {
      if (!inLine) fail("raster line before any line number", c->offset);
      if (c->length < 4) fail("raster command shorter than its offsets", c->offset);
      // Without interleaving, a line with 0x57 and then 0x5b fails, both being plane 0. With it
      // the second slot keeps its own count from -1, so 0x57, 0x5b, 0x58, 0x5c passes.
      int& last = lastPlane[rules_.interleavedWhite && c->code >= 0x5b ? 1 : 0];
      if (plane <= last) fail("planes out of order in line " + std::to_string(lastLine), c->offset);
      last = plane;
      sawRaster = true;
      ++b.rasterCount;
    } else if (c->code != 0x32) {
      fail("command " + hex(c->code) + " inside block " + std::to_string(index), c->offset);
    }
  }
  // From the start graphic through the end graphic, each command with its header and padding but
  // without the 0x31 commands: a raster command with 5 payload bytes adds pad4(13) = 16.
  for (std::size_t i = first; i < cursor_; ++i)
    if (info_.commands[i].code != 0x31) b.size += static_cast<std::uint32_t>(pad4(info_.commands[i].bytes.size()));
  info_.blocks.push_back(b);
}

// Adds up the padded sizes of the layout, the dot count and a footer preview, leaving checksum
// commands out; the end record must carry that sum.
void Checker::checkFooter() {
  std::size_t footer = 0;
  if (const StreamCommand* lay = expect(0x54, "job layout"); lay) {
    footer += pad4(lay->bytes.size());
    if (lay->offset + 6 <= s_.size() && (s_[lay->offset + 4] != 0 || s_[lay->offset + 5] != 0))
      fail("job layout length above 16 bits", lay->offset);
    if (lay->length != 32u * static_cast<std::uint32_t>(info_.blockCount)) {
      fail("job layout length " + std::to_string(lay->length) + " for " + std::to_string(info_.blockCount) + " blocks",
           lay->offset);
    } else {
      // checkBlock() adds at most one block per call, so there are never more blocks than 32-byte
      // bodies and subspan stays in range.
      for (std::size_t i = 0; i < info_.blocks.size(); ++i) {
        auto body = lay->payload.subspan(32 * i, 32);
        const StreamBlock& b = info_.blocks[i];
        const std::string at = "layout body " + std::to_string(i) + ": ";
        if (!std::equal(b.startGraphic.begin(), b.startGraphic.end(), body.begin()))
          fail(at + "start graphic copy differs", lay->offset);
        if (getBe32(body, 16) != b.size)
          fail(at + "block size " + std::to_string(getBe32(body, 16)) + ", block has " + std::to_string(b.size),
               lay->offset);
        if (getBe16(body, 20) != 0 || !allZero(body.subspan(28))) fail(at + "reserved bytes", lay->offset);
        if (getBe16(body, 22) != static_cast<std::uint16_t>(b.firstDataLine)) fail(at + "first data line", lay->offset);
        if (getBe32(body, 24) != b.lineCount)
          fail(at + "line count " + std::to_string(getBe32(body, 24)) + ", block has " + std::to_string(b.lineCount),
               lay->offset);
      }
    }
  }
  if (const StreamCommand* dot = expect(0x53, "dot count"); dot) {
    footer += pad4(dot->bytes.size());
    // 136 is eight 16-byte entries and 8 bytes more; each entry opens with its index and three
    // zero bytes.
    if (dot->length != 136) {
      fail("dot count length", dot->offset);
    } else {
      for (int e = 0; e < 8; ++e)
        if (dot->payload[16 * e] != e || !allZero(dot->payload.subspan(16 * e + 1, 3)))
          fail("dot count entry " + std::to_string(e), dot->offset);
    }
  }
  if (info_.previewPosition == 2)
    if (const StreamCommand* p = expect(0x65, "footer preview"); p) footer += pad4(p->bytes.size());
  while (cursor_ < commandsEnd_) {
    const StreamCommand& c = info_.commands[cursor_++];
    if (c.code != 0x31 && c.code != 0x32) fail("command " + hex(c.code) + " after the footer", c.offset);
  }
  const std::size_t at = info_.endRecordOffset;
  if (at + kEnd > s_.size()) {
    fail("no end record", at);
    return;
  }
  auto end = s_.subspan(at, kEnd);
  std::copy(end.begin(), end.end(), info_.endRecord.begin());
  const std::uint8_t magic[5] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
  if (!std::equal(magic, magic + 5, end.begin())) fail("end record magic", at);
  if (!allZero(end.subspan(5, 3)) || !allZero(end.subspan(12, 2))) fail("end record zero bytes", at);
  if (!std::equal(end.begin() + 8, end.begin() + 12, info_.startRecord.begin() + 8)) fail("end record job id", at);
  // The field has 16 bits, so only the low half of the sum is compared: a footer of 70000 bytes
  // must read 4464.
  if (getBe16(end, 14) != static_cast<std::uint16_t>(footer))
    fail("footer size " + std::to_string(getBe16(end, 14)) + ", footer has " + std::to_string(footer), at);

  const std::size_t before = at + kEnd;
  const std::size_t rest = before % kBlockAlign;
  // Zeros up to the next 2048-byte boundary, then one full block more. An end record finishing at
  // 5000 is 904 past a boundary, so 1144 + 2048 = 3192 bytes follow, up to 8192; one finishing on
  // a boundary is followed by 2048.
  const std::size_t want = (rest ? kBlockAlign - rest : 0) + kBlockAlign;
  info_.trailerSize = s_.size() - before;
  if (info_.trailerSize != want)
    fail("trailer of " + std::to_string(info_.trailerSize) + " bytes, expected " + std::to_string(want), before);
  else if (!allZero(s_.subspan(before)))
    fail("non-zero trailer byte", before);
}

// In checksum mode 1 every checksummed item is followed by a checksum command over its bytes.
// Every encoder numbers its own: a block (or the footer preview) may come from another encoder,
// so the numbering may start anew there and must run on by one within.
void Checker::checkChecksums() {
  std::uint32_t expectedSeq = 1;  // 0: any
  for (std::size_t i = 0; i < info_.commands.size(); ++i) {
    const StreamCommand& c = info_.commands[i];
    if (c.code == 0x50 || (c.code == 0x65 && i >= 1 && info_.commands[i - 1].code != 0x08)) {
      expectedSeq = 0;
      continue;
    }
    if (c.code != 0x31) continue;
    // A checksum as the very first command covers the start record; later ones cover the command
    // just before them, header included. The zero padding is left out, which does not change the
    // sum.
    const std::span<const std::uint8_t> covered = i == 0 ? s_.subspan(kLeadIn, kStart) : info_.commands[i - 1].bytes;
    const std::uint32_t seq = getBe32(c.bytes, 6);
    // Zero is never a valid number, even where the count may start anew: 1, 2, a start graphic,
    // then 1, 2 passes.
    if (seq == 0 || (expectedSeq != 0 && seq != expectedSeq))
      fail("checksum sequence " + std::to_string(seq), c.offset);
    if (getBe32(c.bytes, 10) != wordSum(covered)) fail("checksum value", c.offset);
    if (getBe16(c.bytes, 14) != 0) fail("checksum trailing bytes", c.offset);
    expectedSeq = seq + 1;
  }
}

// A stream that is too short or has broken framing ends the check early, with the errors found so
// far. The start record is read first because its block count and preview position steer the
// checks after it.
StreamInfo Checker::run() {
  if (s_.size() < kLeadIn + kStart) {
    fail("stream shorter than lead-in and start record", 0);
    return info_;
  }
  if (!allZero(s_.subspan(0, kLeadIn))) fail("lead-in is not 2432 zero bytes", 0);
  auto start = s_.subspan(kLeadIn, kStart);
  std::copy(start.begin(), start.end(), info_.startRecord.begin());
  const std::uint8_t magic[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
  if (!std::equal(magic, magic + 5, start.begin())) fail("start record magic", kLeadIn);
  if (start[5] != 0x0C || start[6] != 0x50 || start[7] != 0) fail("start record type", kLeadIn);
  if (!allZero(start.subspan(16))) fail("start record tail", kLeadIn);
  info_.blockCount = start[13];
  info_.previewPosition = start[15];
  if (info_.blockCount < 1 || info_.blockCount > 3) fail("block count " + std::to_string(info_.blockCount), kLeadIn);
  if (info_.previewPosition > 2) fail("preview position " + std::to_string(info_.previewPosition), kLeadIn);
  if (!frame()) return info_;
  checkHeader();
  if (info_.previewPosition == 1) expect(0x65, "preview before the blocks");
  for (int i = 0; i < info_.blockCount; ++i) checkBlock(i);
  int passes = 0;
  for (const StreamBlock& b : info_.blocks) passes += b.startGraphic[3];
  // Compared only when every block was read; a missing one has its own error and would make the
  // sum wrong too.
  if (info_.blocks.size() == static_cast<std::size_t>(info_.blockCount) && passes != start[14])
    fail("pass total " + std::to_string(start[14]) + ", blocks sum to " + std::to_string(passes), kLeadIn);
  checkFooter();
  checkChecksums();
  for (const StreamCommand& c : info_.commands)
    if (c.code == 0x65 && c.length > 0) {
      const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
      if (c.length < 8 || !std::equal(png, png + 8, c.payload.begin())) fail("preview is not a PNG", c.offset);
    }
  return info_;
}

}  // namespace

int StreamSink::callback(const unsigned char* data, int length, void* user, signed char pad, int channel,
                         signed char flush) {
  auto* self = static_cast<StreamSink*>(user);
  self->calls.push_back({length, pad != 0, channel, flush != 0});
  const int n = static_cast<int>(self->calls.size());
  // The call is already counted and recorded, but a forced failure stores none of its data. Calls
  // are numbered from 1, and a failFromCall of 0 switches that form off.
  if (n == self->failAtCall || (self->failFromCall > 0 && n >= self->failFromCall)) return self->failResult;
  if (channel < 0 || channel > 3) return -1;
  // A flush moves the channel's held bytes to the end of the output and ignores data and length.
  // Channel 0 writes directly, so flushing it is an error.
  if (flush) {
    if (channel == 0) return -1;
    auto& t = self->temp[channel];
    self->out.insert(self->out.end(), t.begin(), t.end());
    t.clear();
    return 0;
  }
  auto& dst = channel == 0 ? self->out : self->temp[channel];
  if (length < 0 || (!data && length > 0)) return -1;
  dst.insert(dst.end(), data, data + length);
  self->sincePad_[channel] += static_cast<std::size_t>(length);
  if (pad) {
    // Padding goes by the channel's bytes since its last padded call, so a command may arrive in
    // pieces: 8 bytes without pad and then 5 with it make 13 and get 3 zeros.
    dst.resize(dst.size() + (4 - self->sincePad_[channel] % 4) % 4, 0);
    self->sincePad_[channel] = 0;
  }
  return 0;
}

// The pointers lead into commands, so they hold only while this object lives and that list stays
// unchanged.
std::vector<const StreamCommand*> StreamInfo::find(std::uint16_t code) const {
  std::vector<const StreamCommand*> found;
  for (const StreamCommand& c : commands)
    if (c.code == code) found.push_back(&c);
  return found;
}

StreamInfo checkStream(std::span<const std::uint8_t> stream, const StreamRules& rules) {
  // The command spans point into this heap copy, so the caller may drop its own bytes. Handing the
  // shared pointer to info keeps the copy alive without moving it.
  auto copy = std::make_shared<const std::vector<std::uint8_t>>(stream.begin(), stream.end());
  StreamInfo info = Checker(*copy, rules).run();
  info.bytes = std::move(copy);
  return info;
}

::testing::AssertionResult isValidStream(std::span<const std::uint8_t> stream, const StreamRules& rules) {
  const StreamInfo info = checkStream(stream, rules);
  if (info.ok()) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  r << "job-data stream of " << stream.size() << " bytes breaks " << info.errors.size() << " rule(s):";
  for (const std::string& e : info.errors) r << "\n  " << e;
  return r;
}

}  // namespace vrn7::test
