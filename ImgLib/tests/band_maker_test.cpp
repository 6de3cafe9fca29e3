#include "band_maker.h"

#include <gtest/gtest.h>

#include <vector>

#include "auto_setting.h"
#include "color_conversion.h"
#include "halftone.h"
#include "pipeline_job.h"
#include "pipeline_layout.h"
#include "sv_result.h"
#include "temp_root.h"
#include "trans_file.h"

namespace vrn7::img {
namespace {

constexpr int kWidth = 64;

class BandMakerTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }

  // Opens a band maker for a white-and-colour job with the given choke radii.
  void* Open(int rx, int ry, bool whiteOn, int* err, int whiteInType = 2) {
    testjob::JobSetup setup;
    setup.inkSet = whiteOn ? 2 : 0;
    setup.whiteInType = whiteInType;
    testjob::MakeJob(setup, print_, out_);
    out_.whiteData.chokeRadiusX = rx;
    out_.whiteData.chokeRadiusY = ry;
    EXPECT_EQ(SVAutoSetting(&out_), 0);
    EXPECT_TRUE(MakePageLayout(print_, out_, layout_));
    return OpenSVMakeNLineParam(out_, print_, kWidth, kWidth, 0,
                                halftonePlaneBytes(out_.binarizationType, kWidth), layout_.blocks,
                                layout_.layers.data(), err);
  }

  test::TempRoot root_;
  _PRINT_INFO print_{};
  _OUTPUT_INFO out_{};
  PageLayout layout_;
};

// A line of saturated colour, or null for a line without data.
std::vector<unsigned char> ColourLine() {
  std::vector<unsigned char> l(kWidth * 3);
  for (int x = 0; x < kWidth; ++x) {
    l[3 * x] = static_cast<unsigned char>(x * 4);
    l[3 * x + 1] = 40;
    l[3 * x + 2] = 200;
  }
  return l;
}

TEST_F(BandMakerTest, RingDelaysByTheChokeRadiusAndDrainsHeldLines) {
  struct Case {
    int rx, ry;
    bool whiteOn;
    int lines;
    int ring;         // ring length
    int firstReady;   // input index that gives the first output line
    int drained;      // lines given at page end
  };
  const Case cases[] = {
      {3, 1, true, 10, 7, 3, 3},  {0, 0, true, 10, 1, 0, 0}, {3, 3, false, 10, 1, 0, 0},
      {0, 2, true, 10, 5, 2, 2},  {1, 4, true, 10, 9, 4, 4},
      // Pages shorter than the delay give exactly their own lines.
      {3, 3, true, 2, 7, -1, 2},  {5, 0, true, 1, 11, -1, 1}, {2, 2, true, 0, 5, -1, 0},
  };
  // No-data lines at known places: the output's no-data flags must follow the input's order.
  auto isBlank = [](int y) { return y % 3 == 1; };
  const auto colour = ColourLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rx " << c.rx << " ry " << c.ry << " lines " << c.lines);
    int err = 0;
    void* h = Open(c.rx, c.ry, c.whiteOn, &err);
    ASSERT_FALSE(isBadHandle(h)) << err;
    auto* maker = static_cast<BandMaker*>(h);
    EXPECT_EQ(maker->ringSize(), c.ring);
    std::vector<int> outBlank;
    int firstReady = -1;
    for (int y = 0; y < c.lines; ++y) {
      signed char ready = 0;
      std::vector<unsigned char> line = colour;
      ASSERT_EQ(SVMake_N_LineData(h, isBlank(y) ? nullptr : line.data(), nullptr, &ready, y, 0), 0);
      if (ready) {
        if (firstReady < 0) firstReady = y;
        outBlank.push_back(SVGetNLineData(h)->bNULL);
      }
    }
    EXPECT_EQ(firstReady, c.firstReady);
    signed char done = 0;
    ASSERT_EQ(SetMakeRestDataFlag(h, &done), 0);
    int drained = 0;
    while (!done) {
      ASSERT_EQ(MakeRestLine(h, &done), 0);
      outBlank.push_back(SVGetNLineData(h)->bNULL);
      ++drained;
    }
    EXPECT_EQ(drained, c.drained);
    EXPECT_EQ(MakeRestLine(h, &done), kErrMakeNoRest);
    ASSERT_EQ(static_cast<int>(outBlank.size()), c.lines);
    for (int y = 0; y < c.lines; ++y) EXPECT_EQ(outBlank[y] != 0, isBlank(y)) << "line " << y;
    EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
  }
}

TEST_F(BandMakerTest, GreyModeLeavesTheCallersLineAndMatchesAGreyImage) {
  auto run = [&](int whiteInType, bool preGrey, std::vector<unsigned char>& line) {
    int err = 0;
    void* h = Open(0, 0, true, &err, whiteInType);
    EXPECT_FALSE(isBadHandle(h)) << err;
    std::vector<unsigned char> in = line;
    if (preGrey) {
      for (std::size_t i = 0; i < in.size(); i += 3) {
        const int g = (3 * in[i] + 6 * in[i + 1] + in[i + 2]) / 10;
        in[i] = in[i + 1] = in[i + 2] = static_cast<unsigned char>(g);
      }
    }
    signed char ready = 0;
    EXPECT_EQ(SVMake_N_LineData(h, in.data(), nullptr, &ready, 0, 0), 0);
    EXPECT_EQ(ready, 1);
    const _LINE_ORDERING_DATA* o = SVGetNLineData(h);
    std::vector<unsigned char> planes;
    for (int p = 0; p < o->colorNum; ++p)
      planes.insert(planes.end(), o->byteData[p], o->byteData[p] + o->dataSize);
    line = in;
    EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
    return planes;
  };
  const auto original = ColourLine();
  std::vector<unsigned char> greyModeLine = original;
  const auto greyMode = run(3, false, greyModeLine);
  EXPECT_EQ(greyModeLine, original);  // the caller's pixels are not overwritten
  std::vector<unsigned char> greyImage = original;
  const auto direct = run(3, true, greyImage);
  EXPECT_EQ(greyMode, direct);
}

TEST_F(BandMakerTest, RefusesBadRadiiAndBadHandles) {
  for (auto [rx, ry] : {std::pair{-1, 0}, {0, -2}, {1001, 1}, {2, 5000}}) {
    int err = 0;
    EXPECT_TRUE(isBadHandle(Open(rx, ry, true, &err))) << rx << "," << ry;
    EXPECT_EQ(err, kErrMakeChokeRadius);
  }
  // Without white the radii are not used.
  int err = 0;
  void* h = Open(-1, 9999, false, &err);
  ASSERT_FALSE(isBadHandle(h)) << err;
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);

  void* bad[] = {nullptr, failedHandle()};
  for (void* b : bad) {
    signed char flag = 0;
    EXPECT_EQ(CloseSVMakeNLineParam(b), kErrMakeCloseHandle);
    EXPECT_EQ(SVMake_N_LineData(b, nullptr, nullptr, &flag, 0, 0), kErrMakeLineHandle);
    EXPECT_EQ(SetMakeRestDataFlag(b, &flag), kErrMakeRestHandle);
    EXPECT_EQ(MakeRestLine(b, &flag), kErrMakeRestLineHandle);
    EXPECT_EQ(SVMake_N_LineData_CMYKInput(b, nullptr, 0, 0, &flag), kErrMakeCmykHandle);
    EXPECT_EQ(SVGetNLineData(b), nullptr);
    EXPECT_EQ(SVResetMakeNLineParam(b), 0);
  }
  // Drain before page end was started.
  h = Open(3, 3, true, &err);
  signed char done = 0;
  EXPECT_EQ(MakeRestLine(h, &done), kErrMakeNoRest);
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
}

TEST_F(BandMakerTest, CmykLinesAreHalftonedAtOnce) {
  int err = 0;
  void* h = Open(3, 3, false, &err);
  ASSERT_FALSE(isBadHandle(h)) << err;
  std::vector<unsigned char> cmyk(kWidth * 4, 0);  // no ink taken away: full C, M, Y, K
  signed char ready = 0;
  EXPECT_EQ(SVMake_N_LineData_CMYKInput(h, cmyk.data(), 0, kWidth, &ready), 0);
  EXPECT_EQ(ready, 1);
  const _LINE_ORDERING_DATA* o = SVGetNLineData(h);
  EXPECT_EQ(o->bNULL, 0);
  int dots = 0;
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < o->dataSize; ++i) dots += o->byteData[p][i] != 0;
  EXPECT_GT(dots, 0);
  EXPECT_EQ(SVMake_N_LineData_CMYKInput(h, cmyk.data(), 1, kWidth + 1, &ready), kErrMakeWidth);
  EXPECT_EQ(SVResetMakeNLineParam(h), 0);
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
}

// Every stage's exported functions take only a handle of their own stage: one of another stage,
// a closed slot's null or a failed open's all-ones is refused with the function's code.
TEST_F(BandMakerTest, StageFunctionsRefuseHandlesOfOtherStages) {
  int err = 0;
  void* maker = Open(3, 3, true, &err);
  ASSERT_FALSE(isBadHandle(maker)) << err;
  void* conv = OpenSV_RGB8toCMYK16Param(out_, print_, &err);
  ASSERT_FALSE(isBadHandle(conv)) << err;
  void* cm = OpenSVColorMatchParam(out_, kWidth, 0, &err, 0, nullptr);
  ASSERT_FALSE(isBadHandle(cm)) << err;
  void* ht = OpenSVBinarizationParam(static_cast<BINARIZATION_TYPE>(out_.binarizationType),
                                     static_cast<_RESOLUTION>(out_.resolution), kWidth, 1, 0, 0,
                                     layout_.blocks, layout_.layers.data(), &err);
  ASSERT_FALSE(isBadHandle(ht)) << err;
  transfile::Writer writer(nullptr, nullptr, kWidth);

  LineBuffers line(1, kWidth, 10, true);
  LineBuffers out(1, halftonePlaneBytes(out_.binarizationType, kWidth), 12, false);
  const auto rgb = ColourLine();
  signed char flag = 0;
  int len = 0;
  unsigned char* mask = nullptr;
  void* const others[] = {nullptr, failedHandle(), maker, conv, cm, ht, &writer};
  for (void* h : others) {
    SCOPED_TRACE(testing::Message() << "handle " << h);
    if (h != conv) {
      EXPECT_EQ(SV_RGB8toCMYK16(h, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, cm),
                colorconv::kErrConvert);
      EXPECT_EQ(CloseSV_RGB8toCMYK16Param(h), colorconv::kErrConvClose);
    } else {
      // The colour match beside the conversion is checked as well.
      EXPECT_EQ(SV_RGB8toCMYK16(h, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, ht),
                colorconv::kErrChain);
    }
    if (h != cm) {
      EXPECT_EQ(SVSetRGBData_ForTransColor(h, const_cast<unsigned char*>(rgb.data())), colorconv::kErrSetRgb);
      EXPECT_EQ(SVColorMatch_CMYKInput(h, nullptr, kWidth, line.get(), 0), colorconv::kErrCmykInput);
      EXPECT_EQ(CloseSVColorMatchParam(h), colorconv::kErrMatchClose);
    }
    if (h != ht) {
      EXPECT_EQ(SVBinarization(h, line.get(), out.get(), 0), kErrBinarizationLineHandle);
      EXPECT_EQ(SVResetBinarizationParam(h), kErrBinarizationResetHandle);
      EXPECT_EQ(CloseSVBinarizationParam(h), kErrBinarizationCloseHandle);
    }
    if (h != maker) {
      EXPECT_EQ(SVMake_N_LineData(h, const_cast<unsigned char*>(rgb.data()), nullptr, &flag, 0, 0), kErrMakeLineHandle);
      EXPECT_EQ(SVGetNLineData(h), nullptr);
      EXPECT_EQ(CloseSVMakeNLineParam(h), kErrMakeCloseHandle);
    }
    if (h != &writer) {
      EXPECT_EQ(SVMakeTransFile(h, const_cast<unsigned char*>(rgb.data()), _SV_IMAGE_INFO{0, kWidth, 1}, 0),
                transfile::kErrWriter);
      EXPECT_EQ(CloseSVMakeTransFileParam(h), transfile::kErrCloseWriter);
    }
    EXPECT_EQ(SVGetTransFile(h, 0, &len, &mask), transfile::kErrRequest);
  }
  // Each handle still works with its own stage after all that.
  EXPECT_EQ(SV_RGB8toCMYK16(conv, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, cm), 0);
  EXPECT_EQ(SVBinarization(ht, line.get(), out.get(), 0), 0);
  EXPECT_EQ(SVMake_N_LineData(maker, const_cast<unsigned char*>(rgb.data()), nullptr, &flag, 0, 0), 0);
  EXPECT_EQ(CloseSVBinarizationParam(ht), 0);
  EXPECT_EQ(CloseSVColorMatchParam(cm), 0);
  EXPECT_EQ(CloseSV_RGB8toCMYK16Param(conv), 0);
  EXPECT_EQ(CloseSVMakeNLineParam(maker), 0);
}

}  // namespace
}  // namespace vrn7::img
