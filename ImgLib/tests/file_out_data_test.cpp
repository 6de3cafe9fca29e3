/*
 * Writes through FileOutData to temporary files and reads them back to check padding, channel
 * choice and error codes. Sink owns the files of one _SENDDATA_PARAM, and channel n lands in its
 * temp[n - 1]. The tests send bytes by channel and then compare return codes or the bytes that
 * contents finds.
 */
#include "file_out_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "sv_result.h"
#include "temp_root.h"

using namespace vrn7::img;

namespace {

// Reads through an int, so that a byte 0xFF is not mistaken for EOF.
std::vector<std::uint8_t> contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::vector<std::uint8_t> v;
  for (int c; (c = std::fgetc(f)) != EOF;) v.push_back(static_cast<std::uint8_t>(c));
  return v;
}

struct Sink {
  _SENDDATA_PARAM p{};
  Sink() {
    for (auto& t : p.temp) t = std::tmpfile();
  }
  // Null entries are skipped, so a test may close a file itself if it then clears the slot.
  ~Sink() {
    for (auto& t : p.temp)
      if (t) std::fclose(t);
  }
};

TEST(FileOutData, PaddingResidueIsKeptPerFile) {
  Sink s;
  const unsigned char d[5] = {1, 2, 3, 4, 5};
  // Interleaved writes to two files: each pads from its own residue.
  EXPECT_EQ(FileOutData(&s.p, d, 3, 0, 1), kOk);
  EXPECT_EQ(FileOutData(&s.p, d, 1, 0, 2), kOk);
  EXPECT_EQ(FileOutData(&s.p, d, 2, 1, 1), kOk);  // 3 + 2: 3 zeros
  EXPECT_EQ(FileOutData(&s.p, d, 2, 1, 2), kOk);  // 1 + 2: 1 zero
  EXPECT_EQ(FileOutData(&s.p, d, 4, 1, 3), kOk);  // aligned: none
  EXPECT_EQ(contents(s.p.temp[0]), (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 0, 0, 0}));
  EXPECT_EQ(contents(s.p.temp[1]), (std::vector<std::uint8_t>{1, 1, 2, 0}));
  EXPECT_EQ(contents(s.p.temp[2]), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(FileOutData, BadChannelsAndShortWrites) {
  Sink s;
  const unsigned char d[4] = {};
  for (int ch : {0, 4, -1}) EXPECT_EQ(FileOutData(&s.p, d, 4, 1, ch), kErrFileOutChannel) << ch;
  EXPECT_EQ(FileOutData(nullptr, d, 4, 1, 1), kErrFileOutChannel);
  std::fclose(s.p.temp[1]);
  // Cleared after the close, or ~Sink would close the same file again.
  s.p.temp[1] = nullptr;
  EXPECT_EQ(FileOutData(&s.p, d, 4, 1, 2), kErrFileOutChannel);

  vrn7::test::TempRoot root;
  const auto path = root.root() / "ro";
  // The file has to exist before it can be opened for reading.
  std::fclose(std::fopen(path.c_str(), "w"));
  s.p.temp[2] = std::fopen(path.c_str(), "r");  // writes fail
  ASSERT_NE(s.p.temp[2], nullptr);
  EXPECT_EQ(FileOutData(&s.p, d, 4, 1, 3), kErrFileOutShortWrite);
}

}  // namespace
