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

}  // namespace
