#include "status_csv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;

// Sets TZ for one scope.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (old_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", old_.c_str(), 1);
    tzset();
  }

 private:
  std::string old_;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StatusItemTest, ValueFormatsByType) {
  const Zone utc("UTC");
  struct Case {
    const char* what;
    _TITEM_ item;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"decimal byte", {"B", 0, kItemDecimal, 1, 2}, {0xFF, 7}, "\"B\",255,7\n"},
      {"decimal 16-bit", {"W", 0, kItemDecimal, 2, 1}, {0xFF, 0xFE}, "\"W\",65534\n"},
      {"decimal 32-bit is signed", {"L", 0, kItemDecimal, 4, 1}, {0xFF, 0xFF, 0xFF, 0xFE}, "\"L\",-2\n"},
      {"decimal of another size", {"X", 0, kItemDecimal, 3, 1}, {1, 2, 3}, "\"X\",-\n"},
      {"hex sizes", {"H", 0, kItemHex, 2, 2}, {0x00, 0x0A, 0xBE, 0xEF}, "\"H\",000A,BEEF\n"},
      {"hex byte and word", {"H", 0, kItemHex, 4, 1}, {0, 0, 1, 0xAB}, "\"H\",000001AB\n"},
      {"version", {"V", 0, kItemVersion, 4, 1}, {0x01, 0x02, 0x00, 0x2A}, "\"V\",1.02.002A\n"},
      {"version with a two-digit major", {"V", 0, kItemVersion, 4, 1}, {0x1F, 0xA0, 0x12, 0x34}, "\"V\",1f.A0.1234\n"},
      {"address", {"A", 0, kItemIpv4, 4, 1}, {192, 168, 0, 10}, "\"A\",192.168.0.10\n"},
      {"date 0 is the printer's epoch", {"D", 0, kItemDate, 4, 1}, {0, 0, 0, 0}, "\"D\",01/01/2000 00:00:00\n"},
      {"date", {"D", 0, kItemDate, 4, 1}, {0x12, 0x34, 0x56, 0x78}, "\"D\",04/09/2009 22:51:36\n"},
      {"text stops at NUL", {"T", 0, kItemText, 6, 1}, {'a', 'b', 0, 'c', 'd', 'e'}, "\"T\",\"ab\"\n"},
      {"text fills its field", {"T", 0, kItemText, 3, 1}, {'a', 'b', 'c'}, "\"T\",\"abc\"\n"},
      {"text quotes doubled",
       {"T", 0, kItemText, 8, 1},
       {'s', 'a', 'y', ' ', '"', 'h', 'i', '"'},
       "\"T\",\"say \"\"hi\"\"\"\n"},
      {"level", {"K", 0, kItemLevel, 2, 1}, {0x00, 0x32}, "\"K\",50\n"},
      {"level unknown", {"K", 0, kItemLevel, 2, 1}, {0xFF, 0xFF}, "\"K\",-\n"},
      {"unknown type", {"U", 0, 7, 2, 2}, {0, 1, 0, 2}, "\"U\",-,-\n"},
      {"offset into the record", {"O", 2, kItemHex, 1, 2}, {9, 9, 0xA, 0xB}, "\"O\",0A,0B\n"},
      {"a name with a quote", {"N \"x\"", 0, kItemDecimal, 1, 1}, {1}, "\"N \"\"x\"\"\",1\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(formatItem(c.item, c.bytes.data(), c.bytes.size(), line)) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
  }
}

TEST(StatusItemTest, DatesInLocalTime) {
  const uint8_t zero[4] = {};
  std::string line;
  const Zone tokyo("JST-9");
  ASSERT_TRUE(formatItem({"D", 0, kItemDate, 4, 1}, zero, 4, line));
  EXPECT_EQ(line, "\"D\",01/01/2000 09:00:00\n");
}

TEST(StatusItemTest, ItemsBeyondTheRecordAreRefused) {
  const std::vector<uint8_t> record(16, 0);
  struct Case {
    _TITEM_ item;
    bool fits;
  };
  const Case cases[] = {
      {{"end", 12, kItemHex, 4, 1}, true},
      {{"past", 13, kItemHex, 4, 1}, false},
      {{"many", 0, kItemHex, 2, 9}, false},
      {{"negative", -1, kItemHex, 1, 1}, false},
      {{"huge", 8, kItemHex, 0x7FFFFFFF, 0x7FFFFFFF}, false},
      {{"none", 4, kItemHex, 4, 0}, true},
  };
  for (const Case& c : cases) {
    std::string line;
    EXPECT_EQ(formatItem(c.item, record.data(), record.size(), line), c.fits) << c.item.name;
  }
}

class CsvFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrn7_csv_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CsvFileTest, TablesOverAWholeRecordAndAShortOne) {
  const std::vector<uint8_t> record(kStatusRecordBytes, 0);
  struct Case {
    int (*write)(const char*, const uint8_t*, size_t);
    size_t lines;
  };
  for (const Case& c : {Case{WriteStatFile, 10}, Case{WriteOptFile, 20}, Case{WriteMaintFile, 33}}) {
    const fs::path p = dir_ / "t.csv";
    ASSERT_EQ(c.write(p.c_str(), record.data(), record.size()), 0);
    const std::string text = slurp(p);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), c.lines);
  }
  // 500 bytes end inside "Current File": the rows before it stay written.
  const fs::path p = dir_ / "short.csv";
  EXPECT_EQ(WriteStatFile(p.c_str(), record.data(), 500), kCsvBeyondRecord);
  const std::string text = slurp(p);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
  EXPECT_EQ(text.find("\"Current File\""), std::string::npos);
  EXPECT_NE(text.find("\n\"Warning\",0000,"), std::string::npos);
  EXPECT_EQ(WriteStatFile((dir_ / "no/such/dir.csv").c_str(), record.data(), record.size()), kCsvNotOpened);
}

TEST_F(CsvFileTest, DataAndNumberFiles) {
  const fs::path p = dir_ / "n.txt";
  EXPECT_EQ(WriteNumberFile(p.c_str(), "AB-12"), 0);
  EXPECT_EQ(slurp(p), "AB-12");
  EXPECT_EQ(WriteNumberFile(p.c_str(), ""), 0);
  EXPECT_EQ(slurp(p), "");
  const uint8_t bytes[] = {0, 1, 2, 0xFF};
  EXPECT_EQ(WriteDataFile(p.c_str(), bytes, sizeof(bytes)), 0);
  EXPECT_EQ(slurp(p), std::string("\0\1\2\xFF", 4));
  EXPECT_EQ(WriteDataFile((dir_ / "missing/x").c_str(), bytes, 4), kDataNotOpened);
  EXPECT_EQ(WriteDataFile("/dev/full", bytes, 4), kDataShortWrite);
  testing::internal::CaptureStdout();
  EXPECT_EQ(WriteNumberFile("", "to stdout"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");
}

}  // namespace
}  // namespace vrn7::printapi
