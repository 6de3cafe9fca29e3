// Test-side job-file builder.
#include "job_file_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "byte_order.h"

namespace vrn7::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "##", code, length, payload, zero padding to a multiple of 4.
void command(Bytes& out, std::uint16_t code, std::span<const std::uint8_t> payload) {
  // The length field holds the size without padding. A payload of 5 bytes is padded to 8, so the
  // command takes 16 bytes in all while its length field says 5.
  Bytes c(8 + (payload.size() + 3) / 4 * 4, 0);
  c[0] = c[1] = 0x23;
  putBe16(c, 2, code);
  putBe32(c, 4, static_cast<std::uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), c.begin() + 8);
  out.insert(out.end(), c.begin(), c.end());
}
// Builds a zero payload of the given size and sets single bytes in it, given as pairs of offset
// and value. The offsets are not checked and must be below size.
void command(Bytes& out, std::uint16_t code, std::size_t size,
             std::initializer_list<std::pair<std::size_t, std::uint8_t>> set = {}) {
  Bytes p(size, 0);
  for (auto [at, v] : set) p[at] = v;
  command(out, code, p);
}

// 17 bytes long, so command() adds three zero bytes after it. build() places it according to
// layoutFlag.
const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 7};

// The bytes and the offsets come out of the same pass, so they describe the same file.
struct Built {
  Bytes bytes;
  BuiltLayout layout;
};

// Appends the parts in file order and notes the size of out just before a part begins; that size
// is the part's offset. Moving a command across one of these notes changes the layout that tests
// see.
Built build(const BuiltJob& job) {
  Built r;
  Bytes& out = r.bytes;
  out.assign(2432, 0);
  r.layout.startFrame = out.size();
  // These two versions get a start frame of 32 bytes; the additional 16 stay zero.
  const bool longFrame = job.version == 0x0B || job.version == 0x0C;
  Bytes start(longFrame ? 32 : 16, 0);
  const std::uint8_t magic[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
  std::copy(magic, magic + 5, start.begin());
  start[5] = job.version;
  start[6] = job.kind;
  // Copies the first four bytes of jobTime as they lie in memory, so unlike the putBe32 fields
  // their order is that of the machine.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&job.jobTime), 4, start.begin() + 8);
  start[12] = job.inkLayout;
  // A negative blockCountField means the real number of blocks. Zero or more is written instead of
  // it, which lets a test build a header that disagrees with its blocks. Only the low byte is
  // kept: 300 becomes 44.
  start[13] =
      static_cast<std::uint8_t>(job.blockCountField >= 0 ? job.blockCountField : static_cast<int>(job.blocks.size()));
  int repeats = 0;
  // Adds up byte 3 of every block's start graphic. whiteColourJob(2) has three blocks with a 1
  // there, so the field becomes 3.
  for (const BuiltBlock& b : job.blocks) repeats += b.startGraphic[3];
  start[14] = static_cast<std::uint8_t>(repeats);
  start[15] = job.layoutFlag;
  out.insert(out.end(), start.begin(), start.end());

  command(out, 0x006F, 4, {{0, job.layoutFlag == 1 ? 1 : 0}});
  command(out, 0x0070, 16);
  command(out, 0x0071, 64, {{0, 1}});
  command(out, 0x0033, 32);
  command(out, 0x002D, job.driverSetting);
  command(out, 0x002C, job.printMode);
  Bytes platen(32, 0);
  platen[0] = 1;
  putBe16(platen, 2, job.platenWidth);
  putBe16(platen, 4, job.platenHeight);
  command(out, 0x0004, platen);
  command(out, 0x0034, Bytes{'1', '6', 'x', '1', '8', 0});
  command(out, 0x0005, 8, {{1, 1}});
  Bytes name(job.jobName.begin(), job.jobName.end());
  // The closing zero counts in the length: "AB" has a length of 3 and one byte of padding.
  name.push_back(0);
  command(out, 0x0022, name);
  command(out, 0x0008, 8, {{0, 1}});
  // Flag 1 puts the image ahead of the blocks and flag 2 behind the tables of the footer; other
  // values leave it out.
  if (job.layoutFlag == 1) command(out, 0x0065, kPng);

  // Collected while the blocks are written, because the table in the footer needs each block's
  // size in bytes, known only once the block is complete.
  struct Record {
    std::uint32_t size, lines;
  };
  std::vector<Record> records;
  r.layout.firstBlock = out.size();
  for (const BuiltBlock& b : job.blocks) {
    const std::size_t at = out.size();
    command(out, 0x0050, b.startGraphic);
    command(out, 0x000B, 8, {{0, b.compression}});
    for (int i = 0; i < b.lines; ++i) {
      const int line = b.firstLine + i;
      command(out, 0x0056, 8, {{0, static_cast<std::uint8_t>(line >> 8)}, {1, static_cast<std::uint8_t>(line)}});
      for (std::uint16_t plane : b.planes) {
        // The low bytes of the line and the plane are part of the data, so a test can tell which
        // line and plane a raster came from.
        const Bytes raster = {0, 1, 0, 2, static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(plane), 0xA5};
        command(out, plane, raster);
      }
    }
    Bytes end(16, 0);
    putBe32(end, 0, static_cast<std::uint32_t>(b.firstLine));
    command(out, 0x0051, end);
    // The size covers everything from the 0x0050 command through the 0x0051 command. With a
    // 16-byte start graphic, colourBlock(10, 3) takes 24 + 16 + 3 * 48 + 24 = 208 bytes.
    records.push_back({static_cast<std::uint32_t>(out.size() - at), static_cast<std::uint32_t>(b.lines)});
  }
  r.layout.footer = out.size();
  // Each block has a row of 32 bytes: the start graphic, then size, first line and line count at
  // 16, 20 and 24. The start graphic must fit in the first 16 bytes, as the numbers overwrite what
  // follows.
  Bytes layout(32 * job.blocks.size(), 0);
  for (std::size_t i = 0; i < job.blocks.size(); ++i) {
    std::copy(job.blocks[i].startGraphic.begin(), job.blocks[i].startGraphic.end(), layout.begin() + 32 * i);
    putBe32(layout, 32 * i + 16, records[i].size);
    putBe32(layout, 32 * i + 20, static_cast<std::uint32_t>(job.blocks[i].firstLine));
    putBe32(layout, 32 * i + 24, records[i].lines);
  }
  command(out, 0x0054, layout);
  // The long form is 8 entries of 16 bytes plus two ink totals, 136 in all. The short form is 8
  // entries of 8 bytes with the first value alone, and has no totals.
  Bytes dots(job.shortDots ? 64 : 136, 0);
  for (std::size_t e = 0; e < 8; ++e) {
    if (job.shortDots) {
      dots[8 * e] = static_cast<std::uint8_t>(e);
      putBe32(dots, 8 * e + 4, job.dots[e][0]);
    } else {
      dots[16 * e] = static_cast<std::uint8_t>(e);
      for (std::size_t v = 0; v < 3; ++v) putBe32(dots, 16 * e + 4 + 4 * v, job.dots[e][v]);
    }
  }
  if (!job.shortDots) {
    putBe32(dots, 128, job.whiteInk);
    putBe32(dots, 132, job.colourInk);
  }
  command(out, 0x0053, dots);
  if (job.layoutFlag == 2) command(out, 0x0065, kPng);

  r.layout.endFrame = out.size();
  Bytes end(16, 0);
  const std::uint8_t endMagic[5] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
  std::copy(endMagic, endMagic + 5, end.begin());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&job.jobTime), 4, end.begin() + 8);
  // Counts from the footer up to the end frame, without the frame's own 16 bytes.
  putBe32(end, 12, static_cast<std::uint32_t>(r.layout.endFrame - r.layout.footer));
  out.insert(out.end(), end.begin(), end.end());
  // Fills up to a multiple of 2048 and then adds 2048 more zeros: 5000 bytes grow to 6144 and then
  // 8192, while exactly 4096 become 6144.
  const std::size_t rest = out.size() % 2048;
  out.resize(out.size() + (rest ? 2048 - rest : 0) + 2048, 0);
  return r;
}

}  // namespace

BuiltBlock colourBlock(int firstLine, int lines) {
  BuiltBlock b;
  b.startGraphic = {1, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0};
  b.firstLine = firstLine;
  b.lines = lines;
  b.planes = {0x0057, 0x005A};
  return b;
}

BuiltBlock whiteBlock(int firstLine, int lines) {
  BuiltBlock b;
  b.startGraphic = {0, 1, 10, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0};
  b.firstLine = firstLine;
  b.lines = lines;
  b.planes = {0x005B};
  return b;
}

BuiltJob colourJob(int blocks) {
  BuiltJob j;
  j.inkLayout = 0x10;
  for (int i = 0; i < blocks; ++i) j.blocks.push_back(colourBlock(10 + 3 * i, 3));
  for (std::size_t e = 0; e < 4; ++e) j.dots[e] = {100u + static_cast<std::uint32_t>(e), 10, 1};
  j.colourInk = 50;
  return j;
}

BuiltJob whiteColourJob(int whiteBlocks) {
  BuiltJob j;
  j.inkLayout = 0x14;
  // Each white block starts 2 lines after the previous one but has 3 lines, so neighbours share a
  // line: 20 to 22, then 22 to 24. The colour block must stay last, since whiteJob() removes it
  // from the end.
  for (int i = 0; i < whiteBlocks; ++i) j.blocks.push_back(whiteBlock(20 + 2 * i, 3));
  j.blocks.push_back(colourBlock(21, 3));
  for (std::size_t e = 0; e < 8; ++e) j.dots[e] = {200u + static_cast<std::uint32_t>(e), 20, 2};
  j.whiteInk = 100;
  j.colourInk = 60;
  return j;
}

BuiltJob whiteJob(int blocks) {
  BuiltJob j = whiteColourJob(blocks);
  j.blocks.pop_back();
  j.inkLayout = 0x04;
  for (std::size_t e = 4; e < 8; ++e) j.dots[e] = {};
  j.colourInk = 0;
  return j;
}

BuiltJob plainWhiteColourJob() {
  BuiltJob j = whiteColourJob(1);
  j.driverSetting[15] = 5;
  return j;
}

BuiltJob oneBlockWhiteColourJob() {
  // Without white blocks the colour block is at index 0. Its start graphic then has a 1 in both of
  // the first two bytes.
  BuiltJob j = whiteColourJob(0);
  j.inkLayout = 0x12;
  j.blocks[0].startGraphic[1] = 1;
  return j;
}

std::vector<std::uint8_t> buildJobFile(const BuiltJob& job) { return build(job).bytes; }
// Builds the whole job again. The result depends on job alone, so the offsets fit the bytes that
// buildJobFile() returns for the same job.
BuiltLayout builtLayout(const BuiltJob& job) { return build(job).layout; }

void writeBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Throws when the file cannot be opened, so an empty result means an empty file.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Subfolders are not entered; they appear by name with no bytes, just as an empty file does. Two
// results can be compared with == to see whether a folder changed.
std::map<std::string, std::vector<std::uint8_t>> folderBytes(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files[e.path().filename().string()] = e.is_regular_file() ? readBytes(e.path()) : std::vector<std::uint8_t>{};
  return files;
}

}  // namespace vrn7::test
