// Byte tables of the job-data stream's records and payloads.
#include "job_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "sample_stream.h"

using namespace vrn7::img;
using Bytes = std::vector<std::uint8_t>;

namespace {

template <typename C>
Bytes bytes(const C& c) {
  return Bytes(c.begin(), c.end());
}

TEST(JobStream, StartRecord) {
  auto job = vrn7::test::sampleJob();
  job.out.previewPosition = 2;
  const Bytes want = {0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50, 0x00, 0x34, 0x12, 0x5A, 0x5A, 0x14, 0x02, 0x03, 0x02,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(bytes(startRecord(0x5A5A1234, job.print, job.out, 2, 3)), want);

  struct Case {
    signed char forceWhite;
    int whiteInType;
    signed char whiteOn;
    std::uint8_t flags;
  } cases[] = {{1, 2, 0, 0x04}, {1, 3, 1, 0x04}, {0, 3, 1, 0x04}, {0, 3, 0, 0x10},
               {0, 0, 1, 0x14}, {0, 2, 1, 0x14}, {0, 1, 0, 0x10}};
  for (const Case& c : cases) {
    job.print.forceWhiteBlock = c.forceWhite;
    job.out.whiteData.whiteInType = c.whiteInType;
    job.out.whiteData.whiteOn = c.whiteOn;
    EXPECT_EQ(startRecord(1, job.print, job.out, 1, 1)[12], c.flags)
        << int(c.forceWhite) << " " << c.whiteInType << " " << int(c.whiteOn);
  }
}

TEST(JobStream, EndRecordFooterSize) {
  struct Case {
    int blocks;
    std::uint32_t preview;
    std::uint16_t footer;
  } cases[] = {{1, 0, 184}, {3, 0, 248}, {2, 28, 244}, {1, 65536 - 184 + 5, 5}};  // only the low 16 bits
  for (const Case& c : cases) {
    auto r = endRecord(0xA1B2C3D4, c.blocks, c.preview);
    const Bytes head = {0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0};
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 14), head);
    EXPECT_EQ(r[14] << 8 | r[15], c.footer) << c.blocks << " " << c.preview;
  }
}

TEST(JobStream, DriverSettingPayload) {
  auto job = vrn7::test::sampleJob();
  _PRINT_INFO& p = job.print;
  _OUTPUT_INFO& o = job.out;
  _WHITEDATA_TYPE& w = o.whiteData;
  o.chromaLevel = 11;
  o.improveLevel = 12;
  o.highlightLevel = 3;
  o.outputOption = 0;
  p.specialPrint = 1;
  p.printFlagA = 0;
  p.inkSet = 3;
  o.blackGridOn = 1;
  w.whiteDataWordA = 20;
  w.whiteDataWordB = 0x1234;  // low byte only
  w.whiteVolumeLevel = 9;
  o.transColorOn = 1;
  o.transColor = 0x00CCBBAA;  // R AA, G BB, B CC
  o.transTolerance = 6;
  o.resolution = RESOLUTION_1200;
  w.chokeRadiusX = 7;  // halved at 1200 dpi
  p.whiteInk = 1;
  w.whiteVolume = 0x01C2;
  o.cyanBalance = -1;
  o.magentaBalance = 2;
  o.yellowBalance = -5;
  o.brightnessLevel = 30;
  w.whiteMinIndex = 6;
  w.ecoMode = 1;
  w.whiteReduce = 1;
  o.blackBalance = 4;
  const Bytes want = {0x00, 0x07, 0x78, 0x56, 0x34, 0x12, 11, 12,   7,    0,    1, 1,    3,  20, 0x34, 9,
                      1,    0xAA, 0xBB, 0xCC, 5,    3,    2,  0x01, 0xC2, 0xFF, 2, 0xFB, 30, 6,  3,    4};
  EXPECT_EQ(bytes(driverSettingPayload(0x12345678, p, o)), want);

  // Byte 30: 1 without eco mode, 2 with it, OR 1 for the white reduction; choke at 600 dpi whole.
  struct Case {
    signed char eco, reduce;
    std::uint8_t b30;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}};
  o.resolution = RESOLUTION_600;
  for (const Case& c : cases) {
    w.ecoMode = c.eco;
    w.whiteReduce = c.reduce;
    auto d = driverSettingPayload(0, p, o);
    EXPECT_EQ(d[30], c.b30);
    EXPECT_EQ(d[21], 7);
  }
  p.printFlagA = 1;
  p.inkSet = 2;
  o.blackGridOn = 0;
  auto d = driverSettingPayload(0, p, o);
  EXPECT_EQ(d[11], 0);
  EXPECT_EQ(d[12], 0);
}

TEST(JobStream, StartGraphicPayload) {
  struct Case {
    const char* name;
    _LAYER_INFO layer;
    int inkSet, pauseLevel, whiteLevelIndex, bin, compression;
    signed char whiteOn, forceWhite, printFlagB, pauseColorOn, pauseWhiteOn;
    bool first;
    Bytes want;
  } cases[] = {
      {"colour block, PackBits, 600 dpi",
       {1, -1, -1, 0, 1, 0},
       0,
       0,
       2,
       6,
       1,
       0,
       0,
       0,
       0,
       0,
       true,
       {1, 0, 0, 1, 1, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"one white plane",
       {0, 4, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {0, 1, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"white doubled",
       {0, 4, -1, 2, 1, 0},
       2,
       0,
       2,
       3,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {0, 2, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 2, 0, 0, 5, 0, 0}},
      {"two white planes",
       {0, 4, 5, 2, 1, 0},
       2,
       0,
       2,
       5,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {0, 3, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 2, 0, 0, 1, 0, 0}},
      {"white plane without white ink",
       {0, 4, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       {0, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"forced white block",
       {1, -1, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       0,
       1,
       0,
       0,
       0,
       true,
       {0, 1, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"multiple pass colour",
       {1, -1, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       1,
       0,
       1,
       0,
       0,
       true,
       {1, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 2, 0, 0, 0, 0, 0}},
      {"pause before colour",
       {1, -1, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       1,
       0,
       0,
       1,
       0,
       false,
       {1, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 1, 30, 0, 0, 0}},
      {"pause before a later white block",
       {0, 4, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       1,
       0,
       0,
       0,
       1,
       false,
       {0, 1, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 1, 40, 0, 0, 0}},
      {"no white pause on the first block",
       {0, 4, -1, 0, 1, 0},
       2,
       0,
       2,
       6,
       0,
       1,
       0,
       0,
       0,
       1,
       true,
       {0, 1, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"pause level 2, colour only",
       {1, -1, -1, 0, 1, 0},
       0,
       2,
       2,
       6,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       {1, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 1, 45, 0, 1, 0}},
      {"pause level ignored with white",
       {1, -1, -1, 0, 1, 0},
       2,
       3,
       2,
       6,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {1, 0, 0, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 0, 0}},
      {"stepped white, step 3",
       {0, 4, -1, 0, 2, 3},
       2,
       0,
       4,
       6,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {0, 1, 0x0C, 2, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 6, 0}},
      {"stepped white, step 1",
       {0, 4, -1, 0, 1, 1},
       2,
       0,
       4,
       6,
       0,
       1,
       0,
       0,
       0,
       0,
       true,
       {0, 1, 0x0B, 1, 0, 0, 0x02, 0x58, 0x02, 0x58, 0, 0, 0, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    auto job = vrn7::test::sampleJob();
    job.print.inkSet = c.inkSet;
    job.print.pauseLevel = c.pauseLevel;
    job.print.compressionType = c.compression;
    job.print.forceWhiteBlock = c.forceWhite;
    job.print.printFlagB = c.printFlagB;
    job.out.whiteData.whiteLevelIndex = c.whiteLevelIndex;
    job.out.whiteData.whiteOn = c.whiteOn;
    job.out.binarizationType = c.bin;
    job.out.pauseColorOn = c.pauseColorOn;
    job.out.pauseColorSpan = 30;
    job.out.pauseWhiteOn = c.pauseWhiteOn;
    job.out.pauseWhiteSpan = 40;
    EXPECT_EQ(bytes(startGraphicPayload(c.layer, job.print, job.out, c.first)), c.want) << c.name;
  }
}

TEST(JobStream, ResolutionsInPrintModeAndStartGraphic) {
  auto job = vrn7::test::sampleJob();
  struct Case {
    int res, resY, dpi, dpiY;
  } cases[] = {{0, 0, 600, 600},   {1, 1, 600, 600},  {2, 2, 300, 300},
               {3, 3, 1200, 1200}, {3, 0, 1200, 600}, {7, 2, 600, 300}};
  for (const Case& c : cases) {
    job.out.resolution = c.res;
    job.out.resolutionY = c.resY;
    auto pm = printModePayload(job.print, job.out);
    EXPECT_EQ(pm[10] << 8 | pm[11], c.dpi);
    EXPECT_EQ(pm[12] << 8 | pm[13], c.dpiY);
    auto sg = startGraphicPayload({1, -1, -1, 0, 1, 0}, job.print, job.out, true);
    EXPECT_EQ(sg[6] << 8 | sg[7], c.dpi);
    EXPECT_EQ(sg[8] << 8 | sg[9], c.dpiY);
  }
  job.out.pauseWhiteOn = 1;
  job.out.pauseWhiteSpan = 0x105;
  job.out.pauseColorOn = 1;
  job.out.pauseColorSpan = 9;
  job.print.printFlagB = 1;
  job.print.pauseLevel = 2;
  auto pm = printModePayload(job.print, job.out);
  const Bytes head = {1, 5, 1, 9, 1, 0xFE, 0xFE, 0xFE, 0xFE, 2};
  EXPECT_EQ(Bytes(pm.begin(), pm.begin() + 10), head);
  EXPECT_EQ(pm[14], 0);
  for (int i = 15; i < 32; ++i) EXPECT_EQ(pm[i], 0xFE) << i;
}

TEST(JobStream, PlatenSizeAndCopyCount) {
  auto job = vrn7::test::sampleJob();
  const Bytes want = {0x01, 0x00, 0x25, 0x80, 0x2A, 0x30, 0xFD, 0xA8, 0xFD, 0xA8};  // 9600, 10800, -600, -600
  auto ps = platenSizePayload(job.print);
  EXPECT_EQ(Bytes(ps.begin(), ps.begin() + 10), want);
  struct Case {
    int copies, written;
  } cases[] = {{1, 1}, {998, 998}, {999, 999},   {1000, 999},   {65000, 999},
               {0, 1}, {-1, 1},    {INT_MIN, 1}, {INT_MAX, 999}};
  for (const Case& c : cases) {
    auto p = printNumPayload(c.copies);
    EXPECT_EQ(p[0] << 8 | p[1], c.written) << c.copies;
    EXPECT_EQ(Bytes(p.begin() + 2, p.end()), Bytes(6, 0));
  }
}

TEST(JobStream, JobNameLengths) {
  struct Case {
    std::string name;
    std::size_t size;  // payload bytes
    std::size_t kept;  // name bytes before the zero fill
  } cases[] = {
      {"", 0, 0},
      {std::string(126, 'a'), 127, 126},
      {std::string(127, 'b'), 128, 127},
      {std::string(128, 'c'), 128, 127},
      // A two-byte character at 126..127 would be split by the cut: it goes whole.
      {std::string(126, 'd') + "\xC3\xA9", 128, 126},
      // A three-byte character at 125..127.
      {std::string(125, 'e') + "\xE2\x82\xAC", 128, 125},
      // A character that ends exactly at 127 stays.
      {std::string(125, 'f') + "\xC3\xA9" + "g", 128, 127},
  };
  for (const Case& c : cases) {
    auto p = jobNamePayload(c.name);
    ASSERT_EQ(p.size(), c.size) << c.name.size();
    if (c.size == 0) continue;
    EXPECT_EQ(std::string(p.begin(), p.begin() + c.kept), c.name.substr(0, c.kept));
    for (std::size_t i = c.kept; i < p.size(); ++i) EXPECT_EQ(p[i], 0) << i;
  }
}

TEST(JobStream, DotCountEntryOrder) {
  unsigned int dots[24];
  for (int i = 0; i < 24; ++i) dots[i] = static_cast<unsigned int>(i + 1);  // plane p: 3p+1, 3p+2, 3p+3
  const float est[8] = {10, 20, 30, 40, 100, 50, 0, 0};
  auto entry = [](const auto& p, int e, int k) {
    const int o = 16 * e + 4 + 4 * k;
    return static_cast<unsigned>(p[o] << 24 | p[o + 1] << 16 | p[o + 2] << 8 | p[o + 3]);
  };
  auto white = dotNumPayload(dots, est, false);
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(white[16 * e], e);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entry(white, e, k), (13u + k) + (16u + k)) << e;  // planes 4 + 5
  }
  const int colourPlanes[4] = {0, 3, 2, 1};  // black, magenta, cyan, yellow
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entry(white, 4 + e, k), 3u * colourPlanes[e] + 1 + k) << e;
  auto be32 = [](const auto& p, int o) {
    return static_cast<unsigned>(p[o] << 24 | p[o + 1] << 16 | p[o + 2] << 8 | p[o + 3]);
  };
  EXPECT_EQ(be32(white, 128), 80u);  // (4 x 150 + 205) / 10
  EXPECT_EQ(be32(white, 132), 16u);  // (100 + 65) / 10

  auto colour = dotNumPayload(dots, est, true);
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entry(colour, e, k), 3u * colourPlanes[e] + 1 + k);
  for (int e = 4; e < 8; ++e) {
    EXPECT_EQ(colour[16 * e], e);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entry(colour, e, k), 0u);
  }
  const float none[8] = {};
  auto empty = dotNumPayload(dots, none, true);
  EXPECT_EQ(be32(empty, 128), 0u);
  EXPECT_EQ(be32(empty, 132), 0u);
}

TEST(JobStream, WordSumsMatchTheBytewiseDefinition) {
  // Long all-0xFF runs cross the carry limit of the eight-byte path; odd starts and lengths its edges.
  std::vector<std::uint8_t> data(9000);
  std::uint32_t x = 12345;
  for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  std::vector<std::uint8_t> ones(5000, 0xFF);
  for (const auto* buf : {&data, &ones})
    for (std::size_t start : {0u, 1u, 2u, 3u, 6u})
      for (std::size_t len : {0u, 1u, 7u, 8u, 9u, 2047u, 2048u, 2049u, 4100u, 4999u}) {
        const std::span<const std::uint8_t> d(buf->data(), std::min(len, buf->size()));
        std::uint32_t want = 0, bytes = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
          want += std::uint32_t(d[i]) << (24 - 8 * ((start + i) % 4));
          bytes += d[i];
        }
        EXPECT_EQ(mkchksum(d, start), want) << start << " " << len;
        ByteLanes lanes;
        lanes.add(d, start);
        EXPECT_EQ(lanes.byteSum(), bytes) << start << " " << len;
      }
}

TEST(JobStream, ChecksumAndTrailerArithmetic) {
  const std::uint8_t cmd[] = {0x23, 0x23, 0x00, 0x56, 0, 0, 0, 8, 0x01, 0x02, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(mkchksum(cmd), 0x23230056u + 8u + 0x01020000u);
  const std::uint8_t odd[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(mkchksum(odd), 0x01020304u + 0x05000000u);
  EXPECT_EQ(mkchksum(std::span(odd).subspan(2), 2), 0x00000304u + 0x05000000u);
  struct Case {
    std::uint64_t before;
    std::size_t trailer;
  } cases[] = {{0, 2048}, {2048, 2048}, {4096, 2048}, {2049, 4095}, {4000, 2144}};
  for (const Case& c : cases) EXPECT_EQ(trailerSize(c.before), c.trailer) << c.before;
}

}  // namespace
