#include "svp_cmd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "job_file_builder.h"
#include "temp_root.h"

namespace {

using namespace vrn7::jobfile;
using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
Bytes StartFrame(std::uint8_t version, std::size_t size) {
  Bytes f(size, 0);
  const std::uint8_t head[] = {0x1B, 0x7C, 0x31, 0x30, 0x40, version, 'P'};
  std::copy(head, head + std::min(size, sizeof head), f.begin());
  return f;
}
Bytes EndFrame(std::size_t size) {
  Bytes f(size, 0);
  const std::uint8_t head[] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
  std::copy(head, head + std::min(size, sizeof head), f.begin());
  return f;
}
// "##" code, length field, then `payload` bytes (which may disagree with the length).
Bytes Sharp(std::uint16_t code, std::uint32_t length, std::size_t payload) {
  Bytes c = {0x23,
             0x23,
             std::uint8_t(code >> 8),
             std::uint8_t(code),
             std::uint8_t(length >> 24),
             std::uint8_t(length >> 16),
             std::uint8_t(length >> 8),
             std::uint8_t(length)};
  for (std::size_t i = 0; i < payload; ++i) c.push_back(std::uint8_t(i + 1));
  return c;
}

class ReaderTest : public ::testing::Test {
 protected:
  std::string Put(const Bytes& bytes, const char* name = "in.svq7") {
    const auto p = root_.root() / name;
    vrn7::test::writeBytes(p, bytes);
    return p.string();
  }
  // Every result of Read up to and including the first that is 0 or negative.
  std::vector<int> Results(const Bytes& bytes) {
    CSvpCmd r;
    EXPECT_EQ(r.Open(Put(bytes).c_str(), 0), 0);
    std::vector<int> out;
    for (int i = 0; i < 100; ++i) {
      out.push_back(r.Read());
      if (out.back() <= 0) break;
    }
    return out;
  }
  // Reads every record and writes it to a second file; the bytes read back.
  Bytes CopyRecords(const std::string& in, int* last = nullptr, bool anyFile = false) {
    CSvpCmd r, w;
    EXPECT_EQ(r.Open(in.c_str(), 0, anyFile), 0);
    const auto out = (root_.root() / "copy.svq7").string();
    EXPECT_EQ(w.Open(out.c_str(), 1), 0);
    int n;
    while ((n = r.Read()) > 0) w.Write(r);
    if (last) *last = n;
    EXPECT_TRUE(w.Finish());
    w.Close();
    return vrn7::test::readBytes(out);
  }

  vrn7::test::TempRoot root_;
};

TEST_F(ReaderTest, RecordLengthsAndCodes) {
  struct Case {
    const char* what;
    Bytes input;
    std::vector<int> results;
  };
  const Case cases[] = {
      {"empty file", {}, {0}},
      {"only zeros", Zeros(5000), {5000, 0}},
      {"zero run longer than the buffer comes in pieces", Zeros(70000), {65536, 4464, 0}},
      {"start frame version 0x0C", StartFrame(0x0C, 32), {32, 0}},
      {"start frame version 0x0B", StartFrame(0x0B, 32), {32, 0}},
      {"start frame version 0x0A is 16 bytes", Cat({StartFrame(0x0A, 16), Sharp(0x08, 8, 8)}), {16, 16, 0}},
      {"end frame", Cat({EndFrame(16), Zeros(2048)}), {16, 2048, 0}},
      {"zeros, then a command", Cat({Zeros(2432), Sharp(0x56, 8, 8)}), {2432, 16, 0}},
      {"length 0: header only", Sharp(0x08, 0, 0), {8, 0}},
      {"length 1: a 4-byte body", Sharp(0x08, 1, 4), {12, 0}},
      {"length 5: an 8-byte body", Sharp(0x08, 5, 8), {16, 0}},
      {"the largest payload the buffer holds", Sharp(0x65, 65536, 65536), {65544, 0}},
      {"escape frame cut before byte 5", EndFrame(3), {kErrFrameHead}},
      {"start frame cut before byte 16", StartFrame(0x0C, 12), {kErrStartFrame16}},
      {"32-byte start frame cut", StartFrame(0x0C, 20), {kErrStartFrame32}},
      {"end frame cut", EndFrame(12), {kErrOtherFrame}},
      {"command header cut", Bytes{0x23, 0x23, 0, 8, 0}, {kErrCommandHead}},
      {"payload cut", Sharp(0x08, 8, 5), {kErrCommandPayload}},
      {"payload larger than the buffer", Sharp(0x65, 65537, 16), {kErrCommandTooLong}},
      {"length whose rounding overflows", Sharp(0x65, 0xFFFFFFFEu, 16), {kErrCommandTooLong}},
      {"no record starts with 0x42", Bytes{0x42, 0, 0}, {kErrRecordKind}},
      {"garbage after a good record", Cat({Sharp(0x08, 8, 8), Bytes{0xFF}}), {16, kErrRecordKind}},
  };
  for (const Case& c : cases) EXPECT_EQ(Results(c.input), c.results) << c.what;
}

TEST_F(ReaderTest, RecordsSplitIntoHeaderAndBody) {
  CSvpCmd r;
  ASSERT_EQ(r.Open(Put(Cat({Zeros(3), StartFrame(0x0C, 32), Sharp(0x50, 6, 8), EndFrame(16)})).c_str(), 0), 0);
  ASSERT_EQ(r.Read(), 3);
  EXPECT_TRUE(r.IsZeroRun());
  EXPECT_EQ(r.Body().GetSize(), 0u);
  ASSERT_EQ(r.Read(), 32);
  EXPECT_TRUE(r.IsStartFrame());
  EXPECT_EQ(r.Header().GetSize(), 5u);
  EXPECT_EQ(r.FrameByte(5), 0x0C);
  EXPECT_EQ(r.FrameByte(6), 'P');
  ASSERT_EQ(r.Read(), 16);
  EXPECT_TRUE(r.Is(0x50));
  EXPECT_EQ(r.PayloadLength(), 6u);
  EXPECT_EQ(r.Body().GetSize(), 8u);
  EXPECT_EQ(r.Body().GetByte(0), 1);
  ASSERT_EQ(r.Read(), 16);
  EXPECT_TRUE(r.IsEndFrame());
  EXPECT_FALSE(r.IsCommand());
  EXPECT_EQ(r.Read(), 0);
  EXPECT_EQ(r.Header().GetSize() + r.Body().GetSize(), 0u);
  EXPECT_EQ(r.Open((root_.root() / "none" / "x").c_str(), 0), kErrOpen);
}

TEST_F(ReaderTest, RecordByRecordCopyKeepsEveryByte) {
  // Odd lengths with non-zero padding, both frame sizes and a long zero run.
  const Bytes crafted = Cat({Zeros(70000), StartFrame(0x0A, 16), Sharp(0x22, 5, 8), StartFrame(0x0C, 32),
                             Sharp(0x08, 0, 0), EndFrame(16), Zeros(100)});
  int last = 1;
  EXPECT_EQ(CopyRecords(Put(crafted), &last), crafted);
  EXPECT_EQ(last, 0);

  vrn7::test::BuiltJob job = vrn7::test::whiteColourJob(2);
  job.layoutFlag = 2;
  const Bytes built = vrn7::test::buildJobFile(job);
  EXPECT_EQ(CopyRecords(Put(built)), built);
}

TEST_F(ReaderTest, ReadsFromAPipe) {
  // No seeking back: the byte that ends a zero run is given back to the stream.
  const Bytes bytes = Cat({Zeros(3000), StartFrame(0x0C, 32), Sharp(0x56, 8, 8), Zeros(5), Sharp(0x08, 1, 4)});
  const auto fifo = root_.root() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { vrn7::test::writeBytes(fifo, bytes); });
  EXPECT_EQ(CopyRecords(fifo.string(), nullptr, true), bytes);
  writer.join();
}

TEST_F(ReaderTest, ToolsTakeRegularFilesOnlyAndNoEndlessZeros) {
  // A FIFO without a writer, a device of endless zeros, a folder: refused at the open, at once.
  const auto fifo = root_.root() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), std::string("/dev/zero"), root_.root().string()}) {
    for (signed char write : {0, 1}) {
      if (write && path == "/dev/zero") continue;
      CSvpCmd r;
      EXPECT_EQ(r.Open(path.c_str(), write), kErrOpen) << path << " write " << int(write);
    }
  }
  // Zeros far past any lead-in or trailer (a hole in a sparse file) end the read.
  struct Case {
    std::uint64_t zeros;
    int last;
  };
  const Case cases[] = {{kMaxZeroRun, 0}, {kMaxZeroRun + 1, kErrZeroRun}};
  for (const Case& c : cases) {
    CSvpCmd r;
    ASSERT_EQ(r.Open(Put(Zeros(c.zeros), "zeros.bin").c_str(), 0), 0);
    int n = 0;
    while ((n = r.Read()) > 0) {
    }
    EXPECT_EQ(n, c.last) << c.zeros;
  }
}

TEST_F(ReaderTest, BuildersWriteTheirCommandsAndTrailer) {
  CSvpCmd w;
  const auto out = (root_.root() / "w.bin").string();
  ASSERT_EQ(w.Open(out.c_str(), 1), 0);
  w.WriteCompMode(0x102);
  w.WriteLineNo(0x12345);
  EXPECT_TRUE(w.Is(0x56));  // the builders leave their command as the current record
  w.Close();
  const Bytes want = {0x23, 0x23, 0, 0x0B, 0, 0, 0, 8, 0x02, 0,    0, 0, 0, 0, 0, 0,
                      0x23, 0x23, 0, 0x56, 0, 0, 0, 8, 0x23, 0x45, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(vrn7::test::readBytes(out), want);

  struct Case {
    std::size_t before, trailer;
  };
  const Case cases[] = {{0, 2048}, {2047, 2049}, {2048, 2048}, {2049, 4095}, {4096, 2048}, {4100, 4092}};
  for (const Case& c : cases) {
    ASSERT_EQ(w.Open(out.c_str(), 1), 0);
    w.WriteBytes(Bytes(c.before, 7).data(), c.before);
    w.WriteLast();
    EXPECT_TRUE(w.Finish());
    w.Close();
    const Bytes got = vrn7::test::readBytes(out);
    EXPECT_EQ(got.size(), c.before + c.trailer) << c.before;
    EXPECT_EQ(std::count(got.begin() + c.before, got.end(), 0), std::ptrdiff_t(c.trailer)) << c.before;
  }
}

TEST_F(ReaderTest, WriteFailureIsReported) {
  CSvpCmd w;
  ASSERT_EQ(w.Open("/dev/full", 1, true), 0);
  w.WriteLast();
  EXPECT_FALSE(w.Finish());
}

// Dot-count commands made by hand: long form with ink amounts, short form, odd entries.
Bytes DotCommand(std::uint32_t length, std::uint32_t base, std::uint32_t white, std::uint32_t colour,
                 int badIndexRecord = -1) {
  Bytes c = Sharp(0x53, length, 0);
  Bytes p((length + 3) / 4 * 4, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      if (at + i < length) p[at + i] = std::uint8_t(v >> (24 - 8 * i));
  };
  const bool shortForm = length == 64;
  for (std::uint32_t r = 0; r < 8; ++r) {
    const std::size_t at = r * (shortForm ? 8 : 16);
    if (at >= length) break;
    p[at] = std::uint8_t(int(r) == badIndexRecord ? 9 : r);
    for (std::uint32_t v = 0; v < (shortForm ? 1u : 3u); ++v) put32(at + 4 + 4 * v, base + 10 * r + v);
  }
  if (!shortForm) {
    put32(128, white);
    put32(132, colour);
  }
  c.insert(c.end(), p.begin(), p.end());
  return c;
}

class InkTest : public ReaderTest {
 protected:
  // Reads the command into a reader and keeps the reader.
  CSvpCmd& Load(const Bytes& command) {
    readers_.push_back(std::make_unique<CSvpCmd>());
    CSvpCmd& r = *readers_.back();
    EXPECT_EQ(r.Open(Put(command, ("ink" + std::to_string(readers_.size())).c_str()).c_str(), 0), 0);
    EXPECT_GT(r.Read(), 0);
    return r;
  }
  std::vector<std::unique_ptr<CSvpCmd>> readers_;
};

TEST_F(InkTest, LongAndShortFormsRoundTrip) {
  CCmdInk ink;
  ink.GetParam(Load(DotCommand(136, 1000, 77, 88)));
  EXPECT_EQ(ink.length, 136u);
  EXPECT_EQ(ink.value[3][2], 1032u);
  EXPECT_EQ(ink.whiteInk, 77u);
  EXPECT_EQ(ink.colourInk, 88u);
  CSvpCmd& out = Load(DotCommand(64, 0, 0, 0));
  ink.SetParam(out);
  EXPECT_EQ(out.Header().GetByte(7), 0x88);
  EXPECT_EQ(out.Body().GetSize(), 136u);
  EXPECT_EQ(out.Body().GetDWord(16 * 5 + 8), 1051u);
  EXPECT_EQ(out.Body().GetByte(16 * 5), 5);
  EXPECT_EQ(out.Body().GetDWord(128), 77u);
  EXPECT_EQ(out.Body().GetDWord(132), 88u);

  CCmdInk small;
  small.GetParam(Load(DotCommand(64, 500, 0, 0)));
  EXPECT_EQ(small.value[7][0], 570u);
  EXPECT_EQ(small.value[7][1], 0u);
  small.SetParam(out);
  const Bytes shortHeader = {0x23, 0x23, 0, 0x53, 0, 0, 0, 0x40};
  EXPECT_EQ(Bytes(out.Header().GetData(), out.Header().GetData() + 8), shortHeader);
  EXPECT_EQ(out.Body().GetSize(), 64u);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(out.Body().GetByte(8 * r), r);
    EXPECT_EQ(out.Body().GetDWord(8 * r + 4), 500u + 10 * r);
  }

  // The 128-byte form carries no ink amounts; an entry index above 7 names no entry.
  CCmdInk noAmounts;
  noAmounts.whiteInk = 5;
  noAmounts.GetParam(Load(DotCommand(128, 0, 0, 0, /*badIndexRecord=*/2)));
  EXPECT_EQ(noAmounts.whiteInk, 0u);
  EXPECT_EQ(noAmounts.value[2][0], 0u);
  EXPECT_EQ(noAmounts.value[1][0], 10u);
  // A 130-byte payload holds no complete white amount.
  noAmounts.GetParam(Load(DotCommand(130, 0, 0xFFFFFFFF, 9)));
  EXPECT_EQ(noAmounts.whiteInk, 0u);
}

TEST_F(InkTest, SumsWrapAndHalvesSplit) {
  CCmdInk ink;
  ink.GetParam(Load(DotCommand(64, 0xFFFFFFF0u, 0, 0)));
  ink.AddParam(Load(DotCommand(136, 0x20, 5, 6)));
  EXPECT_EQ(ink.length, 136u);             // raised to the longer form
  EXPECT_EQ(ink.value[0][0], 0x10u);       // 0xFFFFFFF0 + 0x20 wraps
  EXPECT_EQ(ink.value[1][1], 0x20u + 11);  // value 2 came from the long form only
  EXPECT_EQ(ink.whiteInk, 5u);

  CSvpCmd& out = Load(DotCommand(136, 0, 0, 0));
  ink.SetColor(out);
  EXPECT_EQ(out.Body().GetDWord(4), 0u);
  EXPECT_EQ(out.Body().GetByte(16 * 2), 2);
  EXPECT_EQ(out.Body().GetDWord(16 * 4 + 4), ink.value[4][0]);
  EXPECT_EQ(out.Body().GetDWord(128), 0u);
  EXPECT_EQ(out.Body().GetDWord(132), 6u);
  ink.SetWhite(out);
  EXPECT_EQ(out.Body().GetDWord(4), 0x10u);
  EXPECT_EQ(out.Body().GetDWord(16 * 4 + 4), 0u);
  EXPECT_EQ(out.Body().GetByte(16 * 6), 6);
  EXPECT_EQ(out.Body().GetDWord(128), 5u);
  EXPECT_EQ(out.Body().GetDWord(132), 0u);
}

TEST_F(InkTest, WeightedMergeByStep) {
  struct Case {
    std::uint8_t step;
    std::uint32_t white;  // of entries 0..3 and the white amount: old 100, new 40
  };
  // (100 c + 40 d) / e
  const Case cases[] = {{0, (100 + 3 * 40) / 4}, {5, (100 + 3 * 40) / 4}, {6, (100 + 4 * 40) / 5},
                        {7, (100 + 4 * 40) / 5}, {8, (200 + 4 * 40) / 6}, {255, (200 + 4 * 40) / 6}};
  CSvpCmd& first = Load(DotCommand(136, 100, 100, 1000));
  CSvpCmd& second = Load(DotCommand(136, 40, 40, 7));
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.step));
    CCmdInk ink;
    ink.GetParam(first);
    ink.AddParam_PXF(second, c.step);
    EXPECT_EQ(ink.value[0][0], c.white);
    EXPECT_EQ(ink.whiteInk, c.white);
    EXPECT_EQ(ink.value[4][0], 140u + 80u);  // entries 4..7 are summed
    EXPECT_EQ(ink.colourInk, 1007u);
  }
}

}  // namespace
