#include "job_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "job_file_builder.h"
#include "jobfile.h"
#include "temp_root.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(ToolResults, EachBandTranslatesTheToolsCodes) {
  struct Case {
    int code;
    int stack, merge, split, divide, poly, reversal;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {7, 0, 0, 0, 0, 0, 0},
      {-101, -2801, -2801, -2901, -3001, -3101, -3401},
      {-102, -2802, -2802, -2902, -3002, -3102, -3402},
      {-103, -2803, -2803, -2903, -3003, -3103, -3403},
      {-201, -2804, -2804, -2904, -3004, -3104, -3404},
      {-250, -2804, -2804, -2904, -3004, -3104, -3404},
      {-251, -2805, -2805, -2904, -3004, -3104, -3404},
      {-300, -2805, -2805, -2904, -3004, -3104, -3404},
      {-301, -2806, -2806, -2905, -3005, -3105, -3405},
      {-351, -2807, -2807, -2905, -3005, -3105, -3405},
      {-400, -2807, -2807, -2905, -3005, -3105, -3405},
      {-401, -2808, -2800, -2900, -3000, -3100, -3400},
      {-402, -2809, -2809, -2900, -3000, -3100, -3400},
      {-403, -2800, -2810, -2900, -3000, -3100, -3400},
      {-404, -2800, -2800, -2900, -3000, -3100, -3400},
      {-412, -2800, -2800, -2900, -3000, -3100, -3400},
      {-100, -2800, -2800, -2900, -3000, -3100, -3400},
      {-104, -2800, -2800, -2900, -3000, -3100, -3400},
      {-1, -2800, -2800, -2900, -3000, -3100, -3400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Stack), c.stack);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Merge), c.merge);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Split), c.split);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Divide), c.divide);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Polyester), c.poly);
    EXPECT_EQ(ToolResult(c.code, ToolBand::Reversal), c.reversal);
  }
}

class Tools : public ::testing::Test {
 protected:
  std::string put(const Bytes& b, const char* name) {
    fs::path p = root_.root() / name;
    vrn7::test::writeBytes(p, b);
    return p.string();
  }
  std::string path(const char* name) const { return (root_.root() / name).string(); }
  vrn7::test::TempRoot root_;
};

TEST_F(Tools, AFailedToolLeavesNoOutput) {
  using vrn7::test::buildJobFile;
  std::string six = put(buildJobFile(vrn7::test::colourJob(6)), "six.svq7");
  std::string five = put(buildJobFile(vrn7::test::colourJob(5)), "five.svq7");
  std::string colour = put(buildJobFile(vrn7::test::colourJob(1)), "colour.svq7");
  std::string out = path("out.svq7"), white = path("w.svq7");
  EXPECT_EQ(ZDStackData(six.c_str(), five.c_str(), 0, out.c_str()), -2808);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(ZDSplitData(colour.c_str(), white.c_str(), out.c_str()), -2905);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(white));
  EXPECT_LT(ZDMergeData(colour.c_str(), colour.c_str(), out.c_str()), -2799);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(ZDPolyEData(colour.c_str(), out.c_str(), 5), -3100);
  EXPECT_EQ(ZDReversalData(colour.c_str(), out.c_str(), -1), -3400);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(ZDStackData(five.c_str(), colour.c_str(), 0, out.c_str()), 0) << "a good run writes its output";
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Tools, AFileTheToolNeverOpenedIsLeftAlone) {
  // An input that cannot be read: the caller's existing output is not the tool's to remove.
  std::string out = put({1, 2, 3}, "keep.svq7");
  std::string missing = path("missing.svq7");
  EXPECT_EQ(ZDStackData(missing.c_str(), missing.c_str(), 0, out.c_str()), -2801);
  EXPECT_EQ(ZDPolyEData(missing.c_str(), out.c_str(), 1), -3101);
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(ZDModifyDivide2(missing.c_str(), out.c_str(), 1, 2), -3001);
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Tools, PrintTimeWritesTheEstimateAsText) {
  Bytes job = vrn7::test::buildJobFile(vrn7::test::whiteColourJob(1));
  std::string in = put(job, "j.svq7"), out = path("time.txt");
  jobfile::CPrintTime estimator;
  int seconds = -1;
  ASSERT_EQ(estimator.Open(in.c_str()), 0);
  ASSERT_EQ(estimator.Process(&seconds), 0);
  ASSERT_EQ(ZDPrintTime(in.c_str(), out.c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(), std::to_string(seconds)) << "no line end";
  EXPECT_EQ(ZDPrintTime(path("missing").c_str(), out.c_str()), -101);
  EXPECT_EQ(ZDPrintTime(in.c_str(), path("no/such/folder/t.txt").c_str()), kPrintTimeNoOutput);
}

}  // namespace
}  // namespace vrn7::printapi
