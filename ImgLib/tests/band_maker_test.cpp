/*
 * Drives the band maker, which takes image lines one by one and gives halftoned plane lines, and
 * checks that the stages around it accept only their own handles. A line goes in through
 * SVMake_N_LineData; when the ready flag is set, SVGetNLineData gives the output. With white choke
 * the output runs behind the input, so the page end needs SetMakeRestDataFlag once and then
 * MakeRestLine until done is set. The last two tests open many stages side by side, pass every
 * handle to the functions of the other stages, and then use and close each stage to show that the
 * refusals left it intact.
 */
#include "band_maker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auto_setting.h"
#include "band_output.h"
#include "calibration.h"
#include "color_conversion.h"
#include "error_diffusion.h"
#include "halftone.h"
#include "ink_limit.h"
#include "job_encoder.h"
#include "lut.h"
#include "lut_adjust.h"
#include "ordered_dither.h"
#include "page_preview.h"
#include "pipeline_job.h"
#include "pipeline_layout.h"
#include "qm13.h"
#include "sv_result.h"
#include "temp_root.h"
#include "trans_file.h"
#include "transparent_color.h"
#include "white_choke.h"
#include "white_volume.h"

namespace vrn7::img {
namespace {

constexpr int kWidth = 64;

// Open refills print_, out_ and layout_ each time, so a test that opens further stages from these
// members uses the settings of its latest Open call.
class BandMakerTest : public ::testing::Test {
 protected:
  // The data files must exist before Open runs, because SVAutoSetting reads its setting file there
  // and gives the paths of the others.
  void SetUp() override { root_.writeDefaultData(); }

  // Opens a band maker for a white-and-colour job with the given choke radii.
  void* Open(int rx, int ry, bool whiteOn, int* err, int whiteInType = 2) {
    // Without white the ink set becomes 0, but the radii are still stored below; this lets a test
    // show that the band maker ignores them.
    testjob::JobSetup setup;
    setup.inkSet = whiteOn ? 2 : 0;
    setup.whiteInType = whiteInType;
    testjob::makeJob(setup, print_, out_);
    out_.whiteData.chokeRadiusX = rx;
    out_.whiteData.chokeRadiusY = ry;
    // Has to run before the band maker opens: it can change the binarization type, from which the
    // plane size passed below is computed. EXPECT is used because a fatal ASSERT needs a function
    // returning void.
    EXPECT_EQ(SVAutoSetting(&out_), 0);
    EXPECT_TRUE(makePageLayout(print_, out_, layout_));
    return OpenSVMakeNLineParam(out_, print_, kWidth, kWidth, 0, halftonePlaneBytes(out_.binarizationType, kWidth),
                                layout_.blocks, layout_.layers.data(), err);
  }

  test::TempRoot root_;
  _PRINT_INFO print_{};
  _OUTPUT_INFO out_{};
  PageLayout layout_;
};

// A line of saturated colour, or null for a line without data.
std::vector<unsigned char> colourLine() {
  // The second and third channels always differ, so no pixel is grey and a grey conversion must
  // change every one. The ramp in the first channel ends at 63 x 4 = 252 and so fits a byte.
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
    int ring;        // ring length
    int firstReady;  // input index that gives the first output line
    int drained;     // lines given at page end
  };
  const Case cases[] = {
      {3, 1, true, 10, 7, 3, 3},
      {0, 0, true, 10, 1, 0, 0},
      {3, 3, false, 10, 1, 0, 0},
      {0, 2, true, 10, 5, 2, 2},
      {1, 4, true, 10, 9, 4, 4},
      // Pages shorter than the delay give exactly their own lines.
      {3, 3, true, 2, 7, -1, 2},
      {5, 0, true, 1, 11, -1, 1},
      {2, 2, true, 0, 5, -1, 0},
  };
  // No-data lines at known places: the output's no-data flags must follow the input's order.
  auto isBlank = [](int y) { return y % 3 == 1; };
  const auto colour = colourLine();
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
      // A fresh copy for each line, so that a change made to one input line cannot carry over into
      // the next.
      std::vector<unsigned char> line = colour;
      ASSERT_EQ(SVMake_N_LineData(h, isBlank(y) ? nullptr : line.data(), nullptr, &ready, y, 0), 0);
      if (ready) {
        if (firstReady < 0) firstReady = y;
        // The flag is taken at once, before the next call makes another output line.
        outBlank.push_back(SVGetNLineData(h)->bNULL);
      }
    }
    EXPECT_EQ(firstReady, c.firstReady);
    signed char done = 0;
    // Starts the drain and already sets done when no line is held; with radii 0 and 0 the loop
    // below must not run at all.
    ASSERT_EQ(SetMakeRestDataFlag(h, &done), 0);
    int drained = 0;
    while (!done) {
      // Every successful call gives one line, and done is set together with the last one, so the
      // line is read before the loop tests the flag.
      ASSERT_EQ(MakeRestLine(h, &done), 0);
      outBlank.push_back(SVGetNLineData(h)->bNULL);
      ++drained;
    }
    EXPECT_EQ(drained, c.drained);
    // Once the drain is finished, a further call is an error, not an empty line.
    EXPECT_EQ(MakeRestLine(h, &done), kErrMakeNoRest);
    // Fatal, because the loop after it indexes outBlank up to the number of input lines.
    ASSERT_EQ(static_cast<int>(outBlank.size()), c.lines);
    // In a page of 10 lines, 1, 4 and 7 are blank. A delay that was off by one line would shift
    // this pattern even if the line count were right.
    for (int y = 0; y < c.lines; ++y) EXPECT_EQ(outBlank[y] != 0, isBlank(y)) << "line " << y;
    EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
  }
}

// Both runs use white type 3. The second gets pixels already made grey with weights 3, 6 and 1
// over 10, and for equal channels that formula gives the value back: (3g + 6g + g) / 10 = g. Equal
// planes therefore show that the band maker applies the same weights with the same integer
// division.
TEST_F(BandMakerTest, GreyModeLeavesTheCallersLineAndMatchesAGreyImage) {
  // Each run opens its own band maker, so no halftoning state passes from one to the other. The
  // line argument serves both ways: source pixels in, and the buffer as the call left it out.
  auto run = [&](int whiteInType, bool preGrey, std::vector<unsigned char>& line) {
    int err = 0;
    void* h = Open(0, 0, true, &err, whiteInType);
    EXPECT_FALSE(isBadHandle(h)) << err;
    std::vector<unsigned char> in = line;
    if (preGrey) {
      for (std::size_t i = 0; i < in.size(); i += 3) {
        // At x = 10 the pixel is 40, 40, 200, which gives (120 + 240 + 200) / 10 = 56.
        const int g = (3 * in[i] + 6 * in[i + 1] + in[i + 2]) / 10;
        in[i] = in[i + 1] = in[i + 2] = static_cast<unsigned char>(g);
      }
    }
    signed char ready = 0;
    EXPECT_EQ(SVMake_N_LineData(h, in.data(), nullptr, &ready, 0, 0), 0);
    // Radii of 0 mean no delay, so the first line is ready at once and no drain is needed.
    EXPECT_EQ(ready, 1);
    const _LINE_ORDERING_DATA* o = SVGetNLineData(h);
    std::vector<unsigned char> planes;
    // The plane bytes are copied out before the close below, as the output line belongs to the
    // band maker.
    for (int p = 0; p < o->colorNum; ++p) planes.insert(planes.end(), o->byteData[p], o->byteData[p] + o->dataSize);
    // Hands back the buffer that was passed to the band maker, so the caller can see whether its
    // pixels were changed.
    line = in;
    EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
    return planes;
  };
  const auto original = colourLine();
  std::vector<unsigned char> greyModeLine = original;
  const auto greyMode = run(3, false, greyModeLine);
  EXPECT_EQ(greyModeLine, original);  // the caller's pixels are not overwritten
  std::vector<unsigned char> greyImage = original;
  const auto direct = run(3, true, greyImage);
  EXPECT_EQ(greyMode, direct);
}

// Radii are refused when either one is negative or too large, even if the other is fine. A refused
// open gives a bad handle, so there is nothing to close.
TEST_F(BandMakerTest, RefusesBadRadiiAndBadHandles) {
  // The first element fixes the type as a pair of int; the other braces are converted to it.
  for (auto [rx, ry] : {std::pair{-1, 0}, {0, -2}, {1001, 1}, {2, 5000}}) {
    int err = 0;
    EXPECT_TRUE(isBadHandle(Open(rx, ry, true, &err))) << rx << "," << ry;
    EXPECT_EQ(err, kErrMakeChokeRadius);
  }
  // Without white the radii are not used.
  int err = 0;
  // The same kind of radii as above, but accepted, because without white no choke ring is built
  // from them.
  void* h = Open(-1, 9999, false, &err);
  ASSERT_FALSE(isBadHandle(h)) << err;
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);

  // The two forms of a bad handle: null, and the value that a failed open returns.
  void* bad[] = {nullptr, failedHandle()};
  for (void* b : bad) {
    signed char flag = 0;
    EXPECT_EQ(CloseSVMakeNLineParam(b), kErrMakeCloseHandle);
    EXPECT_EQ(SVMake_N_LineData(b, nullptr, nullptr, &flag, 0, 0), kErrMakeLineHandle);
    EXPECT_EQ(SetMakeRestDataFlag(b, &flag), kErrMakeRestHandle);
    EXPECT_EQ(MakeRestLine(b, &flag), kErrMakeRestLineHandle);
    EXPECT_EQ(SVMake_N_LineData_CMYKInput(b, nullptr, 0, 0, &flag), kErrMakeCmykHandle);
    // The getter has no result code, so it reports a bad handle with a null pointer.
    EXPECT_EQ(SVGetNLineData(b), nullptr);
    // Reset is the exception among these calls: it returns 0 for a bad handle.
    EXPECT_EQ(SVResetMakeNLineParam(b), 0);
  }
  // Drain before page end was started.
  h = Open(3, 3, true, &err);
  signed char done = 0;
  // The choke radius alone does not allow draining; SetMakeRestDataFlag has to come first.
  EXPECT_EQ(MakeRestLine(h, &done), kErrMakeNoRest);
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
}

// CMYK input bypasses the delay: the very first line is ready even though radii of 3 were stored,
// here for a job without white.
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
  // Counts bytes that hold at least one dot in planes 0 to 3, not single dots; any ink at all is
  // enough for the test.
  int dots = 0;
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < o->dataSize; ++i) dots += o->byteData[p][i] != 0;
  EXPECT_GT(dots, 0);
  // The buffer holds only kWidth pixels, so a wider line must be refused before its pixels are
  // read.
  EXPECT_EQ(SVMake_N_LineData_CMYKInput(h, cmyk.data(), 1, kWidth + 1, &ready), kErrMakeWidth);
  EXPECT_EQ(SVResetMakeNLineParam(h), 0);
  EXPECT_EQ(CloseSVMakeNLineParam(h), 0);
}

// Every stage's exported functions take only a handle of their own stage: one of another stage,
// a closed slot's null or a failed open's all-ones is refused with the function's code.
TEST_F(BandMakerTest, StageFunctionsRefuseHandlesOfOtherStages) {
  int err = 0;
  // Opened first, because Open fills out_, print_ and layout_, which the opens below take.
  void* maker = Open(3, 3, true, &err);
  ASSERT_FALSE(isBadHandle(maker)) << err;
  void* conv = OpenSV_RGB8toCMYK16Param(out_, print_, &err);
  ASSERT_FALSE(isBadHandle(conv)) << err;
  void* cm = OpenSVColorMatchParam(out_, kWidth, 0, &err, 0, nullptr);
  ASSERT_FALSE(isBadHandle(cm)) << err;
  void* ht = OpenSVBinarizationParam(static_cast<BINARIZATION_TYPE>(out_.binarizationType),
                                     static_cast<_RESOLUTION>(out_.resolution), kWidth, 1, 0, 0, layout_.blocks,
                                     layout_.layers.data(), &err);
  ASSERT_FALSE(isBadHandle(ht)) << err;
  // This handle is the address of a local object. It is destroyed at the end of the test and never
  // passed to the close function.
  transfile::Writer writer(nullptr, nullptr, kWidth);

  LineBuffers line(1, kWidth, 10, true);
  LineBuffers out(1, halftonePlaneBytes(out_.binarizationType, kWidth), 12, false);
  const auto rgb = colourLine();
  signed char flag = 0;
  int len = 0;
  unsigned char* mask = nullptr;
  // Two bad values and one live handle from each stage. Every function below is tried with all of
  // them except its own, which the surrounding if leaves out.
  void* const others[] = {nullptr, failedHandle(), maker, conv, cm, ht, &writer};
  for (void* h : others) {
    SCOPED_TRACE(testing::Message() << "handle " << h);
    if (h != conv) {
      // The colour match handle is the right one here, so the refusal can come only from the first
      // argument.
      EXPECT_EQ(SV_RGB8toCMYK16(h, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, cm),
                colorconv::kErrConvert);
      // The close must refuse without freeing anything, since the same handles are used again in
      // later passes and after the loop.
      EXPECT_EQ(CloseSV_RGB8toCMYK16Param(h), colorconv::kErrConvClose);
    } else {
      // The colour match beside the conversion is checked as well.
      EXPECT_EQ(SV_RGB8toCMYK16(h, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, ht),
                colorconv::kErrChain);
    }
    if (h != cm) {
      EXPECT_EQ(SVSetRGBData_ForTransColor(h, const_cast<unsigned char*>(rgb.data())), colorconv::kErrSetRgb);
      // The null pixel pointer does no harm, because the handle is checked before the line is
      // touched.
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
    // No condition here: the list has no handle for reading a trans file, and the writer's handle
    // must be refused as well.
    EXPECT_EQ(SVGetTransFile(h, 0, &len, &mask), transfile::kErrRequest);
  }
  // Each handle still works with its own stage after all that.
  EXPECT_EQ(SV_RGB8toCMYK16(conv, const_cast<unsigned char*>(rgb.data()), nullptr, kWidth, line.get(), 0, 0, 0, cm), 0);
  // Halftones the line that the conversion just before wrote, so these two calls keep their order.
  EXPECT_EQ(SVBinarization(ht, line.get(), out.get(), 0), 0);
  EXPECT_EQ(SVMake_N_LineData(maker, const_cast<unsigned char*>(rgb.data()), nullptr, &flag, 0, 0), 0);
  EXPECT_EQ(CloseSVBinarizationParam(ht), 0);
  EXPECT_EQ(CloseSVColorMatchParam(cm), 0);
  EXPECT_EQ(CloseSV_RGB8toCMYK16Param(conv), 0);
  EXPECT_EQ(CloseSVMakeNLineParam(maker), 0);
}

// The same for the stages of the colour chain, the halftoners, the white stages, the preview,
// the band output and the job encoder: each call is refused with its code for a handle that is not
// of its stage, then works with its own.
TEST_F(BandMakerTest, EveryStageRefusesHandlesOfOtherStages) {
  int err = 0;
  // Supplies settings, calibration path and layout for the stage table, and is itself a foreign
  // handle for every row of the call table.
  void* maker = Open(3, 3, true, &err);
  ASSERT_FALSE(isBadHandle(maker)) << err;
  std::vector<std::vector<unsigned short>> grid(4, std::vector<unsigned short>(lut::kNodeCount, 100));
  // The stages take arrays of plane pointers; the vectors own the memory and must not be resized
  // while these pointers are in use.
  unsigned short* gridPlanes[] = {grid[0].data(), grid[1].data(), grid[2].data(), grid[3].data()};
  unsigned short curve[256] = {};
  unsigned char rgb[kWidth * 3] = {};
  std::vector<std::vector<unsigned short>> p16(5, std::vector<unsigned short>(kWidth, 2000));
  unsigned short* planes16[] = {p16[0].data(), p16[1].data(), p16[2].data(), p16[3].data(), p16[4].data()};
  // Twelve planes with two bytes per pixel leave room for the different halftone outputs. The
  // 8-bit dither uses the first planes as input and those from index 4 on as output.
  std::vector<std::vector<unsigned char>> p8(12, std::vector<unsigned char>(kWidth * 2, 0));
  unsigned char* planes8[12];
  for (int i = 0; i < 12; ++i) planes8[i] = p8[size_t(i)].data();
  // All zero: white off and no choke radius.
  _WHITEDATA_TYPE chokeOff{};
  unsigned int dots[kDotCounterCount] = {};
  float estimates[kInkEstimateCount] = {};
  unsigned int size = 0;
  signed char flag = 0;
  int outSize = 0;
  unsigned char* outBytes = nullptr;
  std::string improvePath = (root_.driverFolder() / "VRN7N.svia").string();

  struct Stage {
    const char* name;
    void* h;
  };
  // One live handle per stage. Each stage added here also needs a close row in the call table,
  // because those rows are the only place where these handles are closed.
  const Stage stages[] = {
      {"lut", OpenSVLutParam_RGB8toCMYK16(gridPlanes, 0, &err)},
      {"improve", OpenSVImproveColorParam(improvePath.data(), 5, &err)},
      {"calibration", OpenSVCalibration12Param(out_.calibrationPath, 0, 0, 0, 0, 1, 20, 0, 0, 0, 0, &err, 1)},
      {"ink limit", OpenSVINKLimitParam(180, &err, 1, 1.0f)},
      {"trans colour", OpenSVTransColorParam(1, 0xFFFFFF, 1, 0, kWidth, 0, WHITE_IN_TYPE(2), &err)},
      {"w400", OpenSVW400Param(kWidth, 0, 7, RESOLUTION_600, 0, &err)},
      {"w800", OpenSVW800Param(kWidth, 0, 800, 2, RESOLUTION_600, &err)},
      {"white choke", OpenSVCutWhiteOutlineParam(chokeOff, kWidth, &err)},
      {"preview", OpenSVMakePreViewParam(print_, out_, kWidth)},
      {"tiravoln", OpenErrdiff_Tiravoln(kWidth, 4, 0, nullptr)},
      {"variable", OpenErrdiff_Variable(kWidth, 4, 0, nullptr)},
      {"dither", OpenSVDitherParam(RESOLUTION_600)},
      {"qm13", OpenErrdiff_QM13v2(0, RESOLUTION_600, 1, kWidth)},
      {"band output", OpenSVSetNLineParam(layout_.layers[0], kWidth, BINARIZATION_VARIABLE, COMPRESSION_OFF, 99,
                                          chokeOff, 0, 0, nullptr, &err)},
      {"encoder", OpenSVSendCmd(nullptr, nullptr, 0, 0, 0, &err)},
  };
  for (const Stage& st : stages) ASSERT_FALSE(isBadHandle(st.h)) << st.name;
  // Finds a stage's own handle by name. An unknown name gives null, so the loop would skip the
  // null entry and expect the real handle to be refused, which fails the test.
  auto of = [&](const char* name) {
    for (const Stage& st : stages)
      if (std::string_view(st.name) == name) return st.h;
    return static_cast<void*>(nullptr);
  };

  constexpr int kAny = 1 << 30;  // own handle: not checked (the call needs a fuller setup)
  // One exported function behind a common signature. The refused value is expected for every
  // foreign handle. The own value need not be 0: SVSet_N_LineData with a null line passes the
  // handle check and then stops with kErrBandLineShape.
  struct Call {
    const char* stage;
    const char* name;
    std::function<int(void*)> call;
    int refused;
    int own;  // result with the stage's own handle
  };
  const Call calls[] = {
      {"lut", "SVLutRGB8toCMYK16", [&](void* h) { return SVLutRGB8toCMYK16(h, rgb, planes16, kWidth, 0); },
       lut::kErrCmykHandle, 0},
      {"lut", "SVLutRGB8toK16", [&](void* h) { return SVLutRGB8toK16(h, rgb, planes16, kWidth, 0); },
       lut::kErrCmykwHandle, 0},
      {"lut", "SVAdjustLUT_KYCM", [&](void* h) { return SVAdjustLUT_KYCM(h, curve); }, lut::kErrAdjustHandle, 0},
      {"lut", "AdjustBrightness", [&](void* h) { return AdjustBrightness(h, 0, 0); }, lutadjust::kErrBrightness, kAny},
      {"lut", "AdjustChroma", [&](void* h) { return AdjustChroma(h, 0); }, lutadjust::kErrChromaLevel, kAny},
      {"lut", "SVLut", [&](void* h) { return SVLut(h, rgb, planes8[0], 0); }, lut::kErrLutHandle, kAny},
      {"lut", "SVAdjustLUT", [&](void* h) { return SVAdjustLUT(h, curve, 7); }, lut::kErrAdjustHandle, kAny},
      {"improve", "SVImproveColor", [&](void* h) { return SVImproveColor(h, rgb, planes16[0], 1); },
       lutadjust::kErrImproveHandle, 0},
      {"improve", "GetTable",
       [&](void* h) {
         // GetTable reports through err. The refused calls before leave an error code there, so
         // reading 0 with the own handle shows that success writes err too.
         GetTable(h, &err);
         return err;
       },
       lutadjust::kErrTableHandle, 0},
      {"calibration", "SVCalibration12_16", [&](void* h) { return SVCalibration12_16(h, planes16, kWidth, 0); },
       calibration::kErrHandle, 0},
      {"calibration", "SVCalibration12_16_CMYK",
       [&](void* h) { return SVCalibration12_16_CMYK(h, planes16, kWidth, 0); }, calibration::kErrCmykHandle, 0},
      {"calibration", "GetForTransTable", [&](void* h) { return GetForTransTable(h) ? 0 : -1; }, -1, 0},
      {"ink limit", "SVINKLimit16", [&](void* h) { return SVINKLimit16(h, planes16, kWidth); }, inklimit::kErrHandle16,
       0},
      {"ink limit", "SVINKLimit", [&](void* h) { return SVINKLimit(h, planes8, kWidth); }, inklimit::kErrHandle8, 0},
      {"trans colour", "SVSetRGBData_TransColor", [&](void* h) { return SVSetRGBData_TransColor(h, rgb); },
       transcolor::kErrSetRgb, 0},
      {"trans colour", "SetWhiteCalibrationTable",
       [&](void* h) { return SetWhiteCalibrationTable(h, nullptr, nullptr); }, transcolor::kErrSetTable, 0},
      {"trans colour", "SVTransColor_Only255Whtie", [&](void* h) { return SVTransColor_Only255Whtie(h, planes16); },
       transcolor::kErrOnly255, 0},
      {"trans colour", "SVTransColor_White", [&](void* h) { return SVTransColor_White(h, planes16); },
       transcolor::kErrHandle, 0},
      {"w400", "SVW400", [&](void* h) { return SVW400(h, rgb, planes16[4]); }, whitevolume::kErrHandle, 0},
      {"w800", "SVW800", [&](void* h) { return SVW800(h, rgb, planes16[4]); }, whitevolume::kErrHandle, 0},
      {"white choke", "SetWhiteData", [&](void* h) { return SetWhiteData(h, nullptr); }, kErrFirstChokeSetWhite, 0},
      {"white choke", "CutWhiteOutline", [&](void* h) { return CutWhiteOutline(h, nullptr, nullptr); },
       kErrFirstChokeCut, 0},
      {"preview", "SVMakePreview", [&](void* h) { return SVMakePreview(h, rgb, nullptr, nullptr, 0); },
       kPreviewErrHandle, 0},
      {"preview", "SVGetPreviewRAW",
       [&](void* h) {
         const int rc = SVGetPreviewRAW(h, &outSize, &outBytes);
         // The caller owns the returned preview and frees it with free. The exchange clears
         // outBytes at the same time, so no pointer to freed memory stays behind.
         if (rc == 0) std::free(std::exchange(outBytes, nullptr));
         return rc;
       },
       kPreviewErrHandle, 0},
      {"tiravoln", "WriteErrdiff_From2_Tiravoln_InFF00_CMYK",
       [&](void* h) { return WriteErrdiff_From2_Tiravoln_InFF00_CMYK(h, planes16, planes8, kWidth, 0); }, kErrEdLine,
       kAny},
      {"variable", "WriteErrdiff_From2_Variable_InFF00_CMYK",
       [&](void* h) { return WriteErrdiff_From2_Variable_InFF00_CMYK(h, planes16, planes8, kWidth, 0); }, kErrEdLine,
       kAny},
      {"dither", "SVDither16", [&](void* h) { return SVDither16(h, planes16, planes8, kWidth, 0); },
       kErrDitherLineHandle, 0},
      {"dither", "SVDither", [&](void* h) { return SVDither(h, planes8, planes8 + 4, kWidth, 0); },
       kErrDitherLineHandle, 0},
      {"qm13", "WriteErrdiff_From_QM13v2_InFF00_CMYK",
       [&](void* h) { return WriteErrdiff_From_QM13v2_InFF00_CMYK(h, planes16, planes8, kWidth, 0); }, kErrQm13Width,
       0},
      {"band output", "SVSet_N_LineData", [&](void* h) { return SVSet_N_LineData(h, nullptr, 0); }, kErrBandLineHandle,
       kErrBandLineShape},
      {"band output", "SVGetDotNum", [&](void* h) { return SVGetDotNum(h) ? 0 : -1; }, -1, 0},
      {"encoder", "SVSendLineNoCmd", [&](void* h) { return SVSendLineNoCmd(h, 0); }, kErrLineNoHandle, kAny},
      {"encoder", "SVSendEndGraphicCmd", [&](void* h) { return SVSendEndGraphicCmd(h); }, kErrEndGraphicHandle, kAny},
      {"encoder", "SVSendDotNumCmd", [&](void* h) { return SVSendDotNumCmd(h, dots, estimates, 0); }, kErrLayoutHandle,
       kAny},
      {"encoder", "SVSendPreviewCmd", [&](void* h) { return SVSendPreviewCmd(h, nullptr, &size); }, kErrPreviewHandle,
       kAny},
      {"encoder", "SVGetWhetherBeforePrint", [&](void* h) { return SVGetWhetherBeforePrint(h, &flag); },
       kErrBeforePrintHandle, 0},
      {"encoder", "SVSendJobChkSumCmd", [&](void* h) { return SVSendJobChkSumCmd(h, nullptr); }, kErrJobChecksumHandle,
       kAny},
      // The closes last: a refused close must leave the stage usable.
      {"lut", "CloseSVLutParam", CloseSVLutParam, lut::kErrCloseHandle, kAny},
      {"improve", "CloseSVImproveColorParam", CloseSVImproveColorParam, lutadjust::kErrImproveClose, kAny},
      {"calibration", "CloseSVCalibration12Param", CloseSVCalibration12Param, calibration::kErrClose, kAny},
      {"ink limit", "CloseSVINKLimitParam", CloseSVINKLimitParam, inklimit::kErrClose, kAny},
      {"trans colour", "CloseSVTransColorParam", CloseSVTransColorParam, transcolor::kErrClose, kAny},
      {"w400", "CloseSVW400Param", CloseSVW400Param, whitevolume::kErrClose, kAny},
      {"w800", "CloseSVW800Param", CloseSVW800Param, whitevolume::kErrClose, kAny},
      {"white choke", "CloseSVCutWhiteOutlineParam", CloseSVCutWhiteOutlineParam, kErrFirstChokeClose, kAny},
      {"preview", "CloseSVMakePreViewParam", CloseSVMakePreViewParam, kPreviewErrHandle, kAny},
      {"tiravoln", "CloseErrdiff_Tiravoln",
       [](void* h) {
         // This close returns nothing, so the row lists 0 for a refusal and the result proves
         // little by itself. That foreign stages were left alone shows when they are used or
         // closed in later rows.
         CloseErrdiff_Tiravoln(h);
         return 0;
       },
       0, kAny},
      {"variable", "CloseErrdiff_Variable",
       [](void* h) {
         CloseErrdiff_Variable(h);
         return 0;
       },
       0, kAny},
      {"qm13", "CloseErrdiff_QM13v2",
       [](void* h) {
         CloseErrdiff_QM13v2(h);
         return 0;
       },
       0, kAny},
      {"dither", "CloseSVDitherParam", CloseSVDitherParam, kErrDitherCloseHandle, kAny},
      {"band output", "CloseSVSetNLineParam", CloseSVSetNLineParam, kErrBandCloseHandle, kAny},
      {"encoder", "CloseSVSendCmd", CloseSVSendCmd, kErrCloseHandle, kAny},
  };
  transfile::Writer writer(nullptr, nullptr, kWidth);
  // With the 15 stages added below this makes 19 handles, so each row is first tried with 18
  // foreign ones.
  std::vector<void*> others = {nullptr, failedHandle(), maker, &writer};
  for (const Stage& st : stages) others.push_back(st.h);
  for (const Call& c : calls) {
    void* own = of(c.stage);
    for (void* h : others) {
      if (h == own) continue;
      // No preview at all is a page without one: the calls along the page do nothing.
      const bool noPreview =
          h == nullptr && std::string_view(c.stage) == "preview" && std::string_view(c.name) != "SVGetPreviewRAW";
      // A null preview is accepted by SVMakePreview and by its close, which return 0;
      // SVGetPreviewRAW still refuses it, as there is nothing to return.
      EXPECT_EQ(c.call(h), noPreview ? 0 : c.refused) << c.name << " with handle " << h;
    }
    // A refused close that freed the stage anyway shows as a use after free here or at its own close.
    const bool close = std::string_view(c.name).starts_with("Close");
    if (close) {
      // Taken out before it is closed, or the rows that follow would pass a freed pointer to other
      // stages. When the encoder's row comes last, only null, the failed handle, the band maker,
      // the writer and the encoder itself remain.
      std::erase(others, own);
      c.call(own);
    } else if (c.own != kAny) {
      // Runs after all the refusals of this row, so it also shows that they did not damage the
      // stage.
      EXPECT_EQ(c.call(own), c.own) << c.name << " with its own handle";
    }
  }
  // The band maker's handle was offered to every function above, closes included, and must still
  // be whole here.
  EXPECT_EQ(CloseSVMakeNLineParam(maker), 0);
}

}  // namespace
}  // namespace vrn7::img
