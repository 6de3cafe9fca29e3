#include "log_dump.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "byte_order.h"

namespace vrn7::test {
namespace {

void putText(std::vector<uint8_t>& out, size_t off, const std::string& text) {
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(off));
}

}  // namespace

LogDump& LogDump::record(uint32_t clock, uint32_t code, uint8_t status, const std::vector<uint8_t>& payload,
                         std::optional<uint8_t> length, uint8_t pad) {
  if (!length && payload.size() > 255) throw std::invalid_argument("log payload over 255 bytes");
  raw(std::string("EdGe"));
  // The clock big-endian, the code little-endian, as the printer writes them.
  uint8_t header[12] = {};
  putBe32(header, 0, clock);
  header[6] = length.value_or(static_cast<uint8_t>(payload.size()));
  header[7] = status;
  putLe32(header, 8, code);
  bytes_.insert(bytes_.end(), header, header + sizeof header);
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
  bytes_.insert(bytes_.end(), (4 - payload.size() % 4) % 4, pad);
  return *this;
}

LogDump& LogDump::words(uint32_t clock, uint32_t code, uint8_t status, std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> payload(4 * words.size());
  size_t off = 0;
  for (uint32_t w : words) putBe32(payload, (off++) * 4, w);
  return record(clock, code, status, payload);
}

LogDump& LogDump::raw(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

LogDump& LogDump::raw(const std::string& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

LogDump& LogDump::dropTail(size_t count) {
  bytes_.resize(bytes_.size() - std::min(count, bytes_.size()));
  return *this;
}

LogDump& LogDump::jobStart(uint32_t clock, const LogJob& j) {
  const bool amounts = j.inkColor || j.inkWhite;
  std::vector<uint8_t> p(amounts ? 240 : 188);  // the short form ends after the minimum white
  putBe32(p, 0, j.id1);
  putBe32(p, 4, j.id2);
  p[10] = j.colour;
  p[11] = j.white;
  putText(p, 52, j.platen.substr(0, 8));
  for (size_t i = 0; i < 4; ++i) {
    putBe32(p, 60 + 4 * i, j.colorDots[i]);
    putBe32(p, 108 + 4 * i, j.whiteDots[i]);
  }
  putLe32(p, 158, j.create);
  p[162] = j.saturation;
  p[163] = j.contrast;
  p[164] = j.volume;
  p[166] = j.uniDirection;
  p[167] = j.blackInkOff;
  p[169] = j.mask;
  p[171] = j.highlight;
  p[172] = j.transparent;
  std::copy(j.transColor, j.transColor + 3, p.begin() + 173);
  p[177] = j.choke;
  p[178] = j.model;
  p[184] = j.brightness;
  p[185] = j.minWhite;
  if (amounts) {
    putBe32(p, 188, j.inkWhite.value_or(0));
    putBe32(p, 192, j.inkColor.value_or(0));
  }
  return record(clock, 0x1190, kLogEventStatus, p);
}

LogDump& LogDump::blockDetail(uint32_t clock, uint32_t block, uint16_t resolution, uint8_t multipass, uint8_t pause,
                              uint8_t doubleValue) {
  if (block == 0 || block > 14) throw std::invalid_argument("block detail slot outside the payload");
  std::vector<uint8_t> p(16 * block + 8);
  putBe32(p, 4, block);
  const size_t slot = 16 * (block - 1);
  putBe16(p, slot + 16, resolution);
  p[slot + 20] = multipass;
  p[slot + 21] = pause;
  p[slot + 22] = doubleValue;
  return record(clock, 0x1290, kLogEventStatus, p);
}

LogDump& LogDump::jobEnd(uint32_t clock, const std::string& name) {
  std::vector<uint8_t> p(36);
  putText(p, 4, name.substr(0, 32));
  return record(clock, 0x0890, kLogEventStatus, p);
}

void LogDump::save(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

LogDump sampleLogDump() {
  const uint32_t t = kSampleLogDay;
  constexpr uint8_t ev = kLogEventStatus;
  LogDump d;
  d.words(t + 10, 0x0100, ev, {});  // power on
  d.words(t + 20, 0x1400, ev, {});  // idle after initialisation

  // Job A: logged ink amounts, both block details (the later one wins), a block number of 0
  // and one whose slot offset wraps in 32 bits; a name that needs quoting.
  LogJob a;
  a.id1 = 0x11;
  a.id2 = 0x01;
  a.create = 1798675200 - 3600;
  a.white = true;
  a.highlight = 3;
  a.mask = 1;
  a.minWhite = 10;
  a.transparent = 1;
  a.transColor[0] = 0x12, a.transColor[1] = 0xAB, a.transColor[2] = 0xEF;
  a.choke = 2, a.saturation = 20, a.brightness = 21, a.contrast = 22, a.volume = 23, a.uniDirection = 1;
  a.colorDots[0] = 5;
  a.inkColor = 1234;
  a.inkWhite = 5678;
  d.jobStart(t + 100, a);
  d.blockDetail(t + 101, 1, 1200, 1, 1, 30);
  d.blockDetail(t + 102, 2, 1200, 1, 1, 71);
  // Block 0x10000001: 16 * (n - 1) is 2^32, slot 0 if it wrapped (360 dpi, no pause).
  d.words(t + 103, 0x1290, ev, {0, 0x10000001, 0, 0, 0x01680000, 0, 0});
  d.words(t + 104, 0x1290, ev, {0, 0, 0, 0, 0x01680000, 0, 0});  // block 0
  d.jobEnd(t + 110, "Tee \"A\", front");

  d.words(t + 200, 0x0091, ev, {0x11, 0x01});
  // Purges by head group: K 3, MCY 4, W1 5, W234 6; the last three count nothing.
  uint32_t clock = t + 201;
  for (uint32_t group : {1u, 2u, 3u, 4u, 5u, 5u, 6u, 6u, 6u, 7u, 7u, 7u, 7u}) d.words(clock++, 0x0092, ev, {4, group});
  d.words(clock++, 0x0092, ev, {3, 1});
  d.words(clock++, 0x0092, ev, {4, 0});
  d.words(clock++, 0x0092, ev, {4, 8});
  d.words(t + 3925, 0x0191, ev, {0, 0, 25, 40});

  // Job B: no amounts, so they come from the dots; the colour dots overflow 32 bits.
  LogJob b;
  b.id1 = 0x22;
  b.id2 = 0x02;
  b.model = 2;
  b.colour = false;
  b.white = true;
  b.platen = "14x16";
  b.blackInkOff = 1;
  for (auto& dots : b.colorDots) dots = 0xFFFFFFFF;
  b.whiteDots[0] = 1000000, b.whiteDots[1] = 2000000;
  d.jobStart(t + 4000, b);
  d.blockDetail(t + 4001, 1, 600, 0, 0, 99);
  d.jobEnd(t + 4002, "Plain");
  // Two starts without an end: only the second print counts.
  d.words(t + 4100, 0x0091, ev, {0x22, 0x02});
  d.words(t + 4150, 0x0091, ev, {0x22, 0x02});
  d.words(t + 4160, 0x0092, ev, {4, 4});
  d.words(t + 4200, 0x0191, ev, {0, 0, 0xFFFFFFFB, 60});

  // Job C: no dots, unknown model, a platen text of 8 bytes without terminator; one print
  // cancelled, one finished.
  LogJob c;
  c.id1 = 0x33;
  c.id2 = 0x03;
  c.model = 7;
  c.platen = "10x12,XL";
  d.jobStart(t + 5000, c);
  d.jobEnd(t + 5010, "Cap");
  d.words(t + 5100, 0x0091, ev, {0x33, 0x03});
  d.words(t + 5150, 0x0291, ev, {});
  d.words(t + 5200, 0x0091, ev, {0x33, 0x03});
  d.words(t + 5300, 0x0191, ev, {0, 0, 20, 50});

  // A test print (id 0) and a print of a job that is not in the log.
  d.words(t + 6000, 0x0091, ev, {0, 7});
  d.words(t + 6010, 0x0191, ev, {0, 0, 1, 1});
  d.words(t + 6100, 0x0091, ev, {0x99, 0x09});
  d.words(t + 6200, 0x0191, ev, {0, 0, 1, 1});

  // Job D never ends (E's start drops it); the prints of both come with earlier clocks.
  LogJob job;
  job.id1 = 0x44, job.id2 = 0x04;
  d.jobStart(t + 7000, job);
  job.id1 = 0x55, job.id2 = 0x05;
  d.jobStart(t + 7010, job);
  d.jobEnd(t + 7020, "Second");
  d.words(t + 300, 0x0091, ev, {0x44, 0x04});
  d.words(t + 310, 0x0191, ev, {0, 0, 1, 1});
  d.words(t + 320, 0x0091, ev, {0x55, 0x05});
  d.words(t + 400, 0x0191, ev, {0, 0, 21, 45});

  // Errors and warnings; a record that is not an operation event is no line.
  d.record(t + 8000, 0x1234, 0, {});
  d.record(t + 8001, 0xABCDEF, 1, {});
  d.record(t + 8002, 0x01, 2, {});
  d.record(t + 8003, 0x0777, 3, {});
  d.record(t + 8004, 0x5555, ev, {});
  // A power-off whose marker is off the 4-byte grid is never found.
  d.raw(std::string("\0\0", 2));
  d.words(t + 8500, 0x0200, ev, {});
  d.raw(std::string("\0\0", 2));

  // Every maintenance code, with the parameters that choose their lines.
  clock = t + 10000;
  const auto maint = [&](uint32_t code, std::initializer_list<uint32_t> w) { d.words(clock++, code, ev, w); };
  maint(0x0013, {});
  for (uint32_t p1 : {0x20000u, 0x30000u, 0x40000u, 0x50000u, 0x10000u}) maint(0x0030, {p1});
  maint(0x0112, {});
  maint(0x0113, {});
  for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 19u, 20u})
    maint(0x0192, {kind, kind % 9});
  for (uint32_t code : {0x0412u, 0x1020u, 0x1112u, 0x1412u, 0x2013u, 0x2113u}) maint(code, {});
  maint(0x3013, {7});
  maint(0x3020, {t + 43200});
  for (uint32_t code : {0x3313u, 0x3413u, 0x3513u, 0x3613u, 0x3713u}) maint(code, {});
  maint(0x4013, {50});
  maint(0x4113, {30});
  for (uint32_t v : {1u, 2u, 3u, 9u}) maint(0x4213, {v});
  maint(0x4312, {0xFFFFFFFD});
  maint(0x4412, {12});
  maint(0x4413, {});
  maint(0x4513, {});
  maint(0x5412, {0x0102ABCD, 0xFF});
  for (uint32_t code : {0x5513u, 0x5613u, 0x5713u, 0x6013u, 0x6113u}) maint(code, {});
  maint(0x6014, {0xC0A80A05});
  maint(0x6020, {0x01010000, 0x05000000});
  maint(0x6020, {0, 0xFA000000});
  maint(0x6020, {0x100, 0x05000000});
  maint(0x6120, {});
  d.record(clock++, 0x6212, ev, {'F', 'W', ',', '2', '.', '5', '0', '.', '0', '0'}, {}, 'Z');
  std::vector<uint8_t> longText(255, 'x');  // 255 bytes: 15 past what is kept
  const std::string usb = "USB 1.2";
  std::copy(usb.begin(), usb.end(), longText.begin());
  longText[usb.size()] = 0;
  d.record(clock++, 0x6212, ev, longText);
  maint(0x6320, {0x01000000});
  maint(0x6320, {0x00010000});
  maint(0x6320, {0x0000FE05});
  maint(0x6520, {0x0A000001});
  maint(0x6620, {99, 1, 210});
  maint(0x6620, {1, 0, 180});
  maint(0x6620, {0, 2, 7});
  maint(0x7013, {});
  maint(0x7113, {});
  maint(0x7114, {3});
  maint(0x8014, {});
  for (uint32_t code :
       {0x9012u, 0x9112u, 0x9212u, 0x9312u, 0x9013u, 0x9113u, 0x9213u, 0x9313u, 0x9413u, 0x9513u, 0x9613u, 0x9713u})
    maint(code, {});
  maint(0x9020, {0xFFFFFFFF, 4});

  // Earlier clocks at the end: the writers sort.
  d.words(t + 9000, 0x0200, ev, {});
  d.words(t + 9500, 0x0013, ev, {});
  // A job that the log leaves open, then a record torn inside its payload.
  job.id1 = 0x66, job.id2 = 0x06;
  d.jobStart(t + 20000, job);
  d.words(t + 20001, 0x0100, ev, {1, 2, 3, 4});
  d.dropTail(8);
  return d;
}

}  // namespace vrn7::test
