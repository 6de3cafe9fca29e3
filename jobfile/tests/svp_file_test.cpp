#include "svp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "job_file_builder.h"
#include "temp_root.h"

namespace {

using vrn7::jobfile::TByteArray;
using vrn7::jobfile::TFile;

TEST(TByteArray, AccessAtTheEdgeOfTheValidBytes) {
  TByteArray a;
  const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  a.Copy(sizeof bytes, bytes);
  struct Case {
    std::int32_t at;
    std::uint8_t byte;
    std::uint16_t word;
    std::uint32_t dword;
  };
  const Case cases[] = {
      {0, 1, 0x0102, 0x01020304u},
      {6, 7, 0x0708, 0x0708090Au},  // size - 4: the last four bytes
      {7, 8, 0x0809, 0},            // size - 3: a double word would straddle the end
      {9, 10, 0, 0},                // size - 1
      {10, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(a.GetByte(c.at), c.byte);
    EXPECT_EQ(a.GetWord(c.at), c.word);
    EXPECT_EQ(a.GetDWord(c.at), c.dword);
  }
  EXPECT_EQ(a[9], a.GetData() + 9);
  EXPECT_EQ(a[10], a.GetData());
  EXPECT_EQ(a[-5], a.GetData());
}

TEST(TByteArray, WritesThatStraddleTheEndChangeNothing) {
  TByteArray a;
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  a.Copy(sizeof bytes, bytes);
  a.SetDWord(3, 0xAABBCCDD);  // bytes 3..6, one beyond the size
  a.SetWord(5, 0xEEFF);
  a.SetByte(6, 0x77);
  a.SetByte(-1, 0x77);
  EXPECT_EQ(0, std::memcmp(a.GetData(), bytes, sizeof bytes));
  EXPECT_EQ(a.GetData()[6], 0);  // the byte past the size is untouched as well
  a.SetDWord(2, 0xAABBCCDD);
  a.SetWord(0, 0x0102);
  EXPECT_EQ(a.GetDWord(2), 0xAABBCCDDu);
  EXPECT_EQ(a.GetWord(0), 0x0102);
}

TEST(TByteArray, SizeStaysWithinTheCapacity) {
  TByteArray a;
  a.SetSize(100000);
  EXPECT_EQ(a.GetSize(), 65536u);
  std::vector<std::uint8_t> big(70000, 0x5A);
  a.Copy(big.size(), big.data());
  EXPECT_EQ(a.GetSize(), 65536u);
  EXPECT_EQ(a.GetByte(65535), 0x5A);

  TByteArray b;
  b.Clear();  // empty: nothing to clear
  EXPECT_EQ(b.GetSize(), 0u);
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), 65536u);
  b.Clear();
  EXPECT_EQ(b.GetSize(), 65536u);
  EXPECT_EQ(b.GetByte(100), 0);
  b.RemoveAll();
  EXPECT_EQ(b.GetSize(), 0u);
}

int OpenDescriptors() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
  return n;
}

TEST(TFile, OpenOnAnOpenStreamClosesItAndLengthKeepsThePosition) {
  vrn7::test::TempRoot root;
  const auto a = root.root() / "a.bin", b = root.root() / "b.bin";
  vrn7::test::writeBytes(a, std::vector<std::uint8_t>(100, 'a'));
  vrn7::test::writeBytes(b, std::vector<std::uint8_t>(7, 'b'));

  const int before = OpenDescriptors();
  TFile f;
  ASSERT_TRUE(f.Open(a.c_str(), 0));
  ASSERT_TRUE(f.Open(b.c_str(), 0));
  EXPECT_EQ(OpenDescriptors(), before + 1);
  std::uint8_t buf[16];
  EXPECT_EQ(f.Read(buf, 3), 3u);
  EXPECT_EQ(buf[0], 'b');
  EXPECT_EQ(f.GetLength(), 7);
  EXPECT_EQ(f.GetPosition(), 3);
  EXPECT_EQ(f.Seek(-1, SEEK_END), 6);
  EXPECT_EQ(f.Read(buf, 16), 1u);
  f.Close();
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_FALSE(f.Open((root.root() / "missing" / "x").c_str(), 0));
  EXPECT_FALSE(f.Open(root.root().c_str(), 0));  // a folder is no file
  EXPECT_EQ(f.Read(buf, 1), 0u);

  ASSERT_TRUE(f.Open(a.c_str(), 1));  // "wb" truncates
  EXPECT_EQ(f.Write("xy", 2), 2u);
  f.Close();
  EXPECT_EQ(vrn7::test::readBytes(a).size(), 2u);
}

std::uint8_t PatternByte(std::int64_t i) { return static_cast<std::uint8_t>((i * 7 + i / 251) % 253); }

// The file's own buffer is 256 KiB: reads, seeks and given-back bytes at and across its edges.
TEST(TFile, ReadsAndSeeksAcrossItsBuffer) {
  vrn7::test::TempRoot root;
  const auto path = root.root() / "big.bin";
  constexpr std::int64_t kSize = 700001, kBuffer = 262144;
  std::vector<std::uint8_t> bytes(kSize);
  for (std::int64_t i = 0; i < kSize; ++i) bytes[static_cast<std::size_t>(i)] = PatternByte(i);
  vrn7::test::writeBytes(path, bytes);

  struct Case {
    std::int64_t offset;
    int origin;
    std::int64_t at;  // position after the seek, -1 when refused
    std::uint64_t read, got;
  };
  const Case cases[] = {
      {0, SEEK_SET, 0, 100, 100},
      {kBuffer - 3, SEEK_SET, kBuffer - 3, 10, 10},  // across the first buffer's end
      {-20, SEEK_CUR, kBuffer - 13, 65536, 65536},   // back inside the buffer, then on
      {5, SEEK_SET, 5, 3 * kBuffer, kSize - 5},      // far back to an odd place; the rest
      {2 * kBuffer + 4095, SEEK_SET, 2 * kBuffer + 4095, 2, 2},
      {-1, SEEK_END, kSize - 1, 10, 1},
      {10, SEEK_END, kSize + 10, 4, 0},  // beyond the end: nothing to read
      {kSize, SEEK_SET, kSize, 1, 0},
      {-1, SEEK_SET, -1, 0, 0},
  };
  TFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  std::vector<std::uint8_t> buf(3 * kBuffer);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seek " << c.offset << " from " << c.origin);
    const std::int64_t before = f.GetPosition();
    ASSERT_EQ(f.Seek(c.offset, c.origin), c.at);
    const std::int64_t at = c.at < 0 ? before : c.at;
    EXPECT_EQ(f.GetPosition(), at);
    ASSERT_EQ(f.Read(buf.data(), c.read), c.got);
    for (std::uint64_t i = 0; i < c.got; ++i)
      ASSERT_EQ(buf[i], PatternByte(at + static_cast<std::int64_t>(i))) << "byte " << i;
    EXPECT_EQ(f.GetPosition(), at + static_cast<std::int64_t>(c.got));
    EXPECT_EQ(f.GetLength(), kSize);
    EXPECT_EQ(f.GetPosition(), at + static_cast<std::int64_t>(c.got));
  }
  // A byte given back at the buffer's edge is read again, then the next one.
  ASSERT_EQ(f.Seek(kBuffer - 1, SEEK_SET), kBuffer - 1);
  const int last = f.ReadByte(), first = f.ReadByte();
  EXPECT_EQ(last, PatternByte(kBuffer - 1));
  EXPECT_EQ(first, PatternByte(kBuffer));
  f.Unread(first);
  EXPECT_EQ(f.GetPosition(), kBuffer);
  EXPECT_EQ(f.ReadByte(), first);
  EXPECT_EQ(f.ReadByte(), PatternByte(kBuffer + 1));
  EXPECT_EQ(f.Write("x", 1), 0u);  // opened for reading
}

// Writes in odd pieces across the buffer, back to patch two bytes (as split patches its start
// frames) and on at the end: the file holds exactly that.
TEST(TFile, WritesAcrossItsBufferAndBack) {
  vrn7::test::TempRoot root;
  const auto path = root.root() / "out.bin";
  std::vector<std::uint8_t> want;
  TFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 1));
  for (std::size_t piece : {1u, 4095u, 65537u, 262144u, 300000u, 7u}) {
    std::vector<std::uint8_t> b(piece);
    for (std::size_t i = 0; i < piece; ++i) b[i] = PatternByte(static_cast<std::int64_t>(want.size() + i));
    ASSERT_EQ(f.Write(b.data(), b.size()), b.size());
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(f.GetPosition(), static_cast<std::int64_t>(want.size()));
  }
  EXPECT_EQ(f.GetLength(), static_cast<std::int64_t>(want.size()));
  const std::int64_t end = f.GetPosition();
  ASSERT_EQ(f.Seek(5, SEEK_SET), 5);
  ASSERT_EQ(f.Write("AB", 2), 2u);
  want[5] = 'A';
  want[6] = 'B';
  ASSERT_EQ(f.Seek(end, SEEK_SET), end);
  ASSERT_EQ(f.Write("tail", 4), 4u);
  want.insert(want.end(), {'t', 'a', 'i', 'l'});
  std::uint8_t byte;
  EXPECT_EQ(f.Read(&byte, 1), 0u);  // opened for writing
  EXPECT_EQ(f.ReadByte(), EOF);
  EXPECT_TRUE(f.Flush());
  f.Close();
  EXPECT_EQ(vrn7::test::readBytes(path), want);
}

}  // namespace
