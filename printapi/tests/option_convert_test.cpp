// Option conversion: the estimators, one full record field by field, and the per-ink-set rules.
#include "option_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "imglib_pipeline.h"
#include "option_check.h"
#include "stream_checker.h"
#include "sv_result.h"
#include "temp_root.h"

namespace vrn7::printapi {
namespace {

// These are uint8_t, which a stream prints as a character, so failure messages below widen the ink
// set with int() or std::to_string.
constexpr uint8_t C = kInkColorOnly, W = kInkWhiteOnly, WC = kInkWhiteColor, K = kInkBlackOnly;

// GetPrintTime is checked against a highlight table with columns 0 to 13 and a row per machine.
// White only reads the table, colour only goes by a base time that ignores the highlight, and
// white with colour combines the two. A position outside the table gives -1 instead of a clamped
// value.
TEST(PrintTime, DocumentedCasesAndTableBorders) {
  struct Case {
    int machine, resolution, inkSet, highlight, multiplePass, divide, pause, flag;
    int expected;
  };
  // At machine 1 and high resolution, highlight 10 reads 8 from the table, while the base is 4, or
  // 8 with multiple pass. White with colour takes the larger, but a pause makes the two times add
  // up: 8 + 4 = 12. Divide first sets the highlight to 0, which reads 4, and then counts that time
  // twice. This is why highlight 14 gives -1 alone but 2 x 4 = 8 with divide.
  const std::vector<Case> cases = {
      {1, 1, WC, 10, 0, 0, 0, 0, 8},                                // larger of 8 and 4
      {1, 1, WC, 10, 0, 0, 1, 0, 12},                               // pause: 8 + 4
      {1, 1, WC, 10, 0, 1, 1, 0, 12},                               // divide and pause: highlight 0, 4 + 2 x 4
      {1, 1, WC, 10, 0, 1, 0, 0, 8},                                // divide alone: 4 + 4
      {1, 1, WC, 6, 1, 0, 0, 0, 8},                                 // multiple pass: base 8 beats 5
      {1, 0, WC, 9, 0, 0, 0, 0, 2},   {1, 1, C, 0, 1, 0, 0, 0, 8},  // colour only: base whatever the highlight
      {1, 1, C, 13, 1, 0, 0, 0, 8},   {1, 1, C, 200, 1, 0, 0, 0, 8},
      {9, 0, K, 99, 0, 0, 0, 0, 2},   {1, 1, W, 6, 0, 0, 0, 0, 5},
      {1, 1, W, 8, 0, 0, 0, 0, 6},    {1, 1, W, 10, 0, 1, 0, 0, 8},  // divide doubles, after the highlight went to 0
      {1, 1, W, 10, 0, 0, 0, 1, 4},                                  // flag: machine row 0
      {0, 1, W, 13, 0, 0, 0, 0, 4},   {1, 1, W, 0, 0, 0, 0, 0, 4},   // first column
      {1, 1, W, 13, 0, 0, 0, 0, 8},                                  // last column
      {1, 1, W, 14, 0, 0, 0, 0, -1},                                 // past the table
      {1, 1, W, -1, 0, 0, 0, 0, -1},  {1, 1, W, 14, 0, 1, 0, 0, 8},  // divide moves it back into the table
      {2, 1, WC, 5, 0, 0, 0, 0, -1},                                 // no machine row 2
      {2, 1, WC, 5, 0, 0, 0, 1, 4},                                  // the flag picks row 0
      {1, 7, W, 10, 0, 0, 0, 0, 8},                                  // any non-zero resolution is high resolution
      {1, 1, 4, 5, 0, 0, 0, 0, -1},                                  // no such ink set
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrintTime(c.machine, c.resolution, c.inkSet, c.highlight, c.multiplePass, c.divide, c.pause, c.flag),
              c.expected)
        << c.machine << " " << c.resolution << " " << c.inkSet << " " << c.highlight << " " << c.multiplePass
        << c.divide << c.pause << c.flag;
}

// The flag picks the lower of two whiteness columns: highlight 6 reads 450 without it and 175 with
// it. Highlight 0 is 0 in both columns, and anything outside 0 to 13 gives -1.
TEST(Whiteness, DocumentedCasesAndTableBorders) {
  struct Case {
    int highlight, flag, expected;
  };
  // The last row passes a flag whose low 16 bits are all zero. Its 250 lies between the low
  // column's 175 at highlight 6 and 350 at 13, so the flag must not be narrowed to a smaller type
  // before it is tested.
  const Case cases[] = {
      {6, 0, 450},  {6, 1, 175},  {0, 0, 0},   {0, 1, 0},   {1, 0, 200},       {1, 1, 50},
      {13, 0, 800}, {13, 1, 350}, {14, 0, -1}, {-1, 1, -1}, {9, 0x20000, 250},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWhiteness(c.highlight, c.flag), c.expected) << c.highlight << " " << c.flag;
}

// Fixed machine facts stand in for a query of the host, so the environment values expected further
// down do not depend on where the test runs.
EnvironFacts facts() {
  EnvironFacts f;
  // Whole strings, not literals: gcc 12 at -O3 warns falsely (-Wrestrict) on a literal assigned here.
  f.appShortVersion = std::string("3.1.4");
  f.appBuildVersion = std::string("1");
  f.os = {6, 1, 0};
  std::strcpy(f.cpuBrand.data(), "Fixture CPU");
  // The shift turns MiB into bytes and the conversion divides them back. The operand must be 64
  // bits wide, because 4096 << 20 is 2^32 and does not fit in 32 bits.
  f.physicalBytes = uint64_t{4096} << 20;
  f.freeBytes = uint64_t{512} << 20;
  f.pagedBytes = uint64_t{4000} << 20;
  return f;
}

// A white-and-colour job as an open hands it over: checked, normalised, machine mode raised.
_VRN7_OPTION fullRecord() {
  _VRN7_OPTION o{};
  setFieldText(o.outputPath, "/tmp/out.svq7");
  o.copies = 12;
  o.machineMode = 1;
  setFieldText(o.jobName, "Shirt front");
  o.pageSize = 3;
  o.inkSet = WC;
  o.resolution = kResolution1200;
  o.highlight = 7;
  o.mask = 4;
  o.inkVolume = 8;
  o.doublePrint = 2;
  o.materialBlack = 1;
  o.transColorOn = 1;
  // The red component is in the lowest byte: 0x00332211 reaches the stream as 0x11, 0x22, 0x33.
  o.transColor = 0x00332211;
  o.tolerance = 9;
  o.minWhite = 3;
  o.choke = 5;
  o.pause = 1;
  o.saturation = 11;
  o.brightness = 12;
  o.contrast = 13;
  o.cyanBalance = -1;
  o.magentaBalance = 2;
  o.yellowBalance = -3;
  o.unidirectional = 1;
  // The low bits carry the caller kind, expected as 3 in the environment data. The keep flag
  // shares the same word and lets the double print of 2 survive for white with colour.
  o.flags = kOptionKeepWhiteInk | 3;
  o.transMode = kTransModeApply;
  setFieldText(o.transPath, "/tmp/mask.trans");
  o.blackBalance = 4;
  o.ecoMode = 1;
  o.divideSpan = 7;
  o.pauseSpan = 30;
  return o;
}

// The field name is pasted in as a member and also printed on failure, so a mismatch names its
// field. Both arguments must be plain variable names, because the macro does not parenthesise
// them.
#define EXPECT_FIELD(got, want, f) EXPECT_EQ(got.f, want.f) << #f
// Compares the whole array, including the bytes after the terminator, so stale data behind a short
// text fails too. The field must be a true array, since sizeof on a pointer would cover only the
// pointer itself.
#define EXPECT_TEXT(got, want, f) EXPECT_EQ(std::memcmp(got.f, want.f, sizeof got.f), 0) << #f

// Builds each expected record by hand and compares it member by member. Comparing whole structs
// with memcmp would also take in padding bytes and could not say which field differs.
TEST(OptionConvert, FullRecordFieldByField) {
  const _VRN7_OPTION o = fullRecord();
  _VRN7_OPTION before = o;  // as the caller gave it: machine mode not raised, no trans file here
  before.machineMode = 0;
  before.transMode = kTransModeNone;
  // Ties the fixture to a record that the check accepts. A change to fullRecord() that breaks an
  // option rule stops here, before the field comparisons give misleading results.
  ASSERT_EQ(CheckOption(before, 0), 0);

  // Value initialisation makes zero the expected value of each member not assigned below, so the
  // reserved fields and unused flags are tested as well. A conversion that starts to fill one of
  // them needs a new line here.
  _PRINT_INFO pw{};
  pw.inkSet = 2;
  std::strcpy(pw.platenName, "10x12");
  pw.platenWidth = 1000;
  pw.platenHeight = 1200;
  pw.platenOffsetX = 200;
  pw.platenOffsetY = 200;
  pw.compressionType = 1;
  pw.compressionRatio = 99;
  pw.copyCount = 12;
  std::strcpy(pw.jobName, "Shirt front");
  pw.headFastMove = 1;
  pw.specialPrint = 1;
  pw.whiteInk = 1;
  pw.printFlagA = 1;
  // Double print 2 is kept only because the record carries kOptionKeepWhiteInk; for white with
  // colour without that flag the value would be 0.
  pw.pauseLevel = 2;
  const _PRINT_INFO p = OptionToPrintInfo(o);
  EXPECT_FIELD(p, pw, inkSet);
  EXPECT_TEXT(p, pw, platenName);
  EXPECT_FIELD(p, pw, platenReserved);
  EXPECT_FIELD(p, pw, platenWidth);
  EXPECT_FIELD(p, pw, platenHeight);
  EXPECT_FIELD(p, pw, platenOffsetX);
  EXPECT_FIELD(p, pw, platenOffsetY);
  EXPECT_FIELD(p, pw, compressionType);
  EXPECT_FIELD(p, pw, compressionRatio);
  EXPECT_FIELD(p, pw, copyCount);
  EXPECT_TEXT(p, pw, reserved0);
  EXPECT_TEXT(p, pw, jobName);
  EXPECT_FIELD(p, pw, jobNameEnd);
  EXPECT_FIELD(p, pw, headFastMove);
  EXPECT_FIELD(p, pw, reserved1);
  EXPECT_FIELD(p, pw, specialPrint);
  EXPECT_FIELD(p, pw, checksumMode);
  EXPECT_FIELD(p, pw, encoderOption);
  EXPECT_FIELD(p, pw, whiteInk);
  EXPECT_FIELD(p, pw, printFlagA);
  EXPECT_FIELD(p, pw, printFlagB);
  EXPECT_FIELD(p, pw, pauseLevel);
  EXPECT_FIELD(p, pw, forceWhiteBlock);

  _WHITEDATA_TYPE ww{};
  ww.whiteOn = 1;
  ww.whiteInType = 1;                      // with material black
  ww.chokeRadiusX = ww.chokeRadiusY = 10;  // doubled at 1200 dpi
  ww.chokeAsBase = 1;
  // Mask 4 becomes level 30, while whiteDataWordA below keeps the raw mask number.
  ww.whiteCalLevel = 30;
  ww.whiteDataWordA = 4;
  ww.whiteDataWordB = 8;  // flag: machine row 0, t 4, pause: 4 + 4
  ww.whiteVolumeLevel = 7;
  ww.whiteVolume = 200;  // low table
  ww.whiteMinIndex = 3;
  // The value is 4 for a job with white when the pause is on, or when the highlight is above 5
  // without multiple pass. Highlight 7 with a pause meets both conditions.
  ww.whiteLevelIndex = 4;
  ww.whiteReduce = 1;
  ww.ecoMode = 1;

  _OUTPUT_INFO ow{};
  ow.resolution = ow.resolutionY = RESOLUTION_1200;
  ow.previewPosition = 1;
  ow.autoSettingOn = 1;
  ow.transColorOn = 1;
  ow.transColor = 0x00332211;
  // One more than the option's tolerance of 9.
  ow.transTolerance = 10;
  ow.chromaLevel = 11;
  ow.brightnessLevel = 12;
  ow.improveLevel = 13;
  ow.pauseColorOn = 1;
  ow.pauseColorSpan = 30;
  // The divide span is carried over although divide is off: pauseWhiteOn stays 0 in this expected
  // record while the span is 7.
  ow.pauseWhiteSpan = 7;
  ow.cyanBalance = -1;
  ow.magentaBalance = 2;
  ow.yellowBalance = -3;
  ow.blackBalance = 4;
  // Holds the reduction from full ink volume, not the volume itself: 10 - 8 = 2.
  ow.highlightLevel = 2;
  ow.inkLimitPercent = 180;
  ow.machineMode = 1;
  ow.transMode = 2;
  std::strcpy(ow.transPath, "/tmp/mask.trans");

  const _OUTPUT_INFO out = OptionToOutputInfo(o, 1, facts());
  const _WHITEDATA_TYPE& w = out.whiteData;
  EXPECT_FIELD(w, ww, whiteOn);
  EXPECT_FIELD(w, ww, whiteInType);
  EXPECT_FIELD(w, ww, whiteExtra);
  EXPECT_FIELD(w, ww, chokeRadiusX);
  EXPECT_FIELD(w, ww, chokeRadiusY);
  EXPECT_FIELD(w, ww, chokeAsBase);
  EXPECT_FIELD(w, ww, whiteCalLevel);
  EXPECT_FIELD(w, ww, whiteDataWordA);
  EXPECT_FIELD(w, ww, whiteDataWordB);
  EXPECT_FIELD(w, ww, whiteVolumeLevel);
  EXPECT_FIELD(w, ww, whiteMax);
  EXPECT_FIELD(w, ww, whiteMin);
  EXPECT_FIELD(w, ww, whiteByColorOn);
  EXPECT_FIELD(w, ww, whiteVolume);
  EXPECT_FIELD(w, ww, whiteMinIndex);
  EXPECT_FIELD(w, ww, whiteLevelIndex);
  EXPECT_FIELD(w, ww, whiteVolumeBase);
  EXPECT_FIELD(w, ww, whiteReduce);
  EXPECT_FIELD(w, ww, ecoMode);
  // The white data can also be converted on its own. Both routes must give the same print time and
  // whiteness, or a caller of the single function would see different estimates from those in the
  // output record.
  const _WHITEDATA_TYPE alone = OptionToWhiteData(o);
  EXPECT_EQ(alone.whiteDataWordB, w.whiteDataWordB);
  EXPECT_EQ(alone.whiteVolume, w.whiteVolume);

  EXPECT_FIELD(out, ow, resolution);
  EXPECT_FIELD(out, ow, resolutionY);
  EXPECT_FIELD(out, ow, outputOption);
  EXPECT_FIELD(out, ow, previewPosition);
  EXPECT_FIELD(out, ow, autoSettingOn);
  EXPECT_FIELD(out, ow, transColorOn);
  EXPECT_FIELD(out, ow, transColor);
  EXPECT_FIELD(out, ow, transTolerance);
  EXPECT_FIELD(out, ow, chromaLevel);
  EXPECT_FIELD(out, ow, brightnessLevel);
  EXPECT_FIELD(out, ow, improveLevel);
  EXPECT_FIELD(out, ow, pauseColorOn);
  EXPECT_FIELD(out, ow, pauseColorSpan);
  EXPECT_FIELD(out, ow, pauseWhiteOn);
  EXPECT_FIELD(out, ow, pauseWhiteSpan);
  EXPECT_FIELD(out, ow, cyanBalance);
  EXPECT_FIELD(out, ow, magentaBalance);
  EXPECT_FIELD(out, ow, yellowBalance);
  EXPECT_FIELD(out, ow, blackBalance);
  EXPECT_FIELD(out, ow, highlightLevel);
  EXPECT_TEXT(out, ow, calibrationPath);
  EXPECT_TEXT(out, ow, lutPath);
  EXPECT_TEXT(out, ow, improvePath);
  EXPECT_FIELD(out, ow, inkLimitPercent);
  EXPECT_FIELD(out, ow, reserved0);
  EXPECT_FIELD(out, ow, binarizationType);
  EXPECT_FIELD(out, ow, cmykInputCalibrated);
  EXPECT_FIELD(out, ow, inkLimitBlackFactor);
  EXPECT_FIELD(out, ow, reserved1);
  EXPECT_FIELD(out, ow, machineMode);
  EXPECT_FIELD(out, ow, blackGridOn);
  EXPECT_FIELD(out, ow, transMode);
  EXPECT_TEXT(out, ow, transPath);
  EXPECT_FIELD(out, ow, whiteNoFloor);
  EXPECT_FIELD(out, ow, halftoneFromFile);
  EXPECT_FIELD(out, ow, planeMask);
  EXPECT_FIELD(out, ow, dotSizeMask);
  EXPECT_FIELD(out, ow, reserved2);

  const _ENVIRON_DATA& e = out.environData;
  EXPECT_EQ(e.callerKind, 3);
  // One byte each for major, minor, patch and build: "3.1.4" and "1" pack to 03 01 04 01.
  EXPECT_EQ(e.appVersion, 0x03010401u);
  EXPECT_EQ(e.componentVersion, 0x90000u);
  EXPECT_EQ(e.osMajor, 6);
  EXPECT_STREQ(e.cpuBrand, "Fixture CPU");
  EXPECT_EQ(e.physicalMemoryMiB, 4096);
  EXPECT_EQ(e.freeMemoryMiB, 512);
  EXPECT_EQ(e.pagedMemoryMiB, 4000);
}

// The per-ink-set rules of the conversion, each over the four ink sets.
TEST(OptionConvert, InkSetRules) {
  struct Case {
    uint8_t inkSet;
    uint32_t flags;
    uint8_t materialBlack;
    int pauseLevel;  // double print 3 kept or not
    int whiteOn, whiteInType, choke, eco;
  };
  // Double print survives for colour only and black only, is dropped for white only even with the
  // keep flag, and for white with colour depends on that flag. Only white with colour uses choke
  // and eco. Its white input type is 1 with material black and 2 without, while the other ink sets
  // give 3 whatever material black says.
  const Case cases[] = {
      {C, 0, 1, 3, 0, 3, 0, 0},
      {C, kOptionKeepWhiteInk, 0, 3, 0, 3, 0, 0},
      {K, 0, 0, 3, 0, 3, 0, 0},
      {K, kOptionKeepWhiteInk, 0, 3, 0, 3, 0, 0},
      {W, 0, 1, 0, 1, 3, 0, 0},
      {W, kOptionKeepWhiteInk, 0, 0, 1, 3, 0, 0},
      {WC, 0, 1, 0, 1, 1, 6, 1},
      {WC, 0, 0, 0, 1, 2, 6, 1},
      {WC, kOptionKeepWhiteInk, 0, 3, 1, 2, 6, 1},
  };
  // Each row gets the same non-zero double print, choke and eco, so a 0 in the result means that
  // the rule cleared the value, not that it was never set. The choke of 3 becomes 6 because the
  // resolution is 1200 dpi.
  for (const Case& c : cases) {
    _VRN7_OPTION o{};
    o.inkSet = c.inkSet;
    o.flags = c.flags;
    o.materialBlack = c.materialBlack;
    o.doublePrint = 3;
    o.choke = 3;
    o.ecoMode = 1;
    o.resolution = kResolution1200;
    const _PRINT_INFO p = OptionToPrintInfo(o);
    const _WHITEDATA_TYPE w = OptionToWhiteData(o);
    const std::string what = "ink " + std::to_string(c.inkSet) + " flags " + std::to_string(c.flags);
    EXPECT_EQ(p.pauseLevel, c.pauseLevel) << what;
    EXPECT_EQ(w.whiteOn, c.whiteOn) << what;
    EXPECT_EQ(w.whiteInType, c.whiteInType) << what;
    EXPECT_EQ(w.chokeRadiusX, c.choke) << what;
    EXPECT_EQ(w.chokeRadiusY, c.choke) << what;
    EXPECT_EQ(w.ecoMode, c.eco) << what;
  }
  // A zeroed record has 600 dpi, so the choke is not doubled here.
  _VRN7_OPTION o{};
  o.inkSet = WC;
  o.choke = 3;
  EXPECT_EQ(OptionToWhiteData(o).chokeRadiusX, 3) << "600 dpi keeps the choke";
}

TEST(OptionConvert, WhiteModeValue) {
  struct Case {
    uint8_t inkSet, highlight, multiplePass, pause;
    int expected;
  };
  // Highlights 5 and 6 sit on either side of the limit. Multiple pass brings even highlight 13
  // back to 2, and a pause raises it to 4 again. Without white ink the value stays 2 whatever the
  // highlight or pause.
  const Case cases[] = {
      {W, 6, 0, 0, 4},   {WC, 6, 0, 0, 4}, {WC, 5, 0, 0, 2}, {WC, 13, 1, 0, 2},
      {WC, 13, 1, 1, 4}, {W, 9, 1, 1, 4},  {C, 9, 0, 0, 2},  {K, 13, 0, 1, 2},
  };
  for (const Case& c : cases) {
    _VRN7_OPTION o{};
    o.inkSet = c.inkSet;
    o.highlight = c.highlight;
    o.multiplePass = c.multiplePass;
    o.pause = c.pause;
    EXPECT_EQ(OptionToWhiteData(o).whiteLevelIndex, c.expected)
        << int(c.inkSet) << " " << int(c.highlight) << " " << int(c.multiplePass) << int(c.pause);
  }
}

// Masks 1 to 5 map to (mask - 1) x 10, so mask 4 gives 30. Mask 0 and numbers above 5 fall back to
// 20, the level of mask 3, but whiteDataWordA still carries the number unchanged. The two arrays
// are paired by index and must keep the same length as the loop bound.
TEST(OptionConvert, MaskValue) {
  const int expected[] = {20, 0, 10, 20, 30, 40, 20, 20};
  const uint8_t masks[] = {0, 1, 2, 3, 4, 5, 6, 255};
  for (int i = 0; i < 8; ++i) {
    _VRN7_OPTION o{};
    o.inkSet = W;
    o.mask = masks[i];
    const _WHITEDATA_TYPE w = OptionToWhiteData(o);
    EXPECT_EQ(w.whiteCalLevel, expected[i]) << int(masks[i]);
    EXPECT_EQ(w.whiteDataWordA, masks[i]);
  }
}

TEST(OptionConvert, OutputKindAndVolumeReduction) {
  struct Case {
    uint8_t transMode;
    signed char fileOutput;
    int expected;
  };
  // Trans mode 1 gives 0 whether or not the output goes to a file. Otherwise a non-zero file flag
  // gives 1 and zero gives 2. The -1 row guards against testing the signed flag with "greater than
  // zero".
  const Case cases[] = {{0, 0, 2}, {0, 1, 1}, {0, -1, 1}, {2, 0, 2}, {2, 1, 1}, {1, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    _VRN7_OPTION o{};
    o.transMode = c.transMode;
    EXPECT_EQ(OptionToOutputInfo(o, c.fileOutput, facts()).previewPosition, c.expected)
        << int(c.transMode) << " " << int(c.fileOutput);
  }
  // Only the first element names std::pair; it fixes the element type of the list, and the bare
  // braces after it convert to that type. The reduction is 10 minus the volume, so volume 1 gives
  // 9.
  for (auto [volume, reduction] : {std::pair{10, 0}, {1, 9}, {5, 5}}) {
    _VRN7_OPTION o{};
    o.inkVolume = static_cast<uint8_t>(volume);
    EXPECT_EQ(OptionToOutputInfo(o, 0, facts()).highlightLevel, reduction) << volume;
  }
  _VRN7_OPTION o{};
  EXPECT_EQ(OptionToOutputInfo(o, 0, facts()).resolution, RESOLUTION_600);
  o.tolerance = 50;
  EXPECT_EQ(OptionToOutputInfo(o, 0, facts()).transTolerance, 51);
}

TEST(OptionConvert, EstimatesOfUncheckedColourOnlyHighlight) {
  _VRN7_OPTION o{};
  o.inkSet = C;
  o.machineMode = 1;
  o.resolution = kResolution1200;
  o.highlight = 200;  // the check never looks at it for colour only
  const _WHITEDATA_TYPE w = OptionToWhiteData(o);
  // Colour only takes the base time of 4, so the out-of-range highlight does not turn the estimate
  // into -1. Whiteness is likewise 0 here, where GetWhiteness would return -1 for 200, and the raw
  // highlight is still passed on as the volume level.
  EXPECT_EQ(w.whiteDataWordB, 4);
  EXPECT_EQ(w.whiteVolume, 0);
  EXPECT_EQ(w.whiteVolumeLevel, 200);
}

// Full-length text fields carry no terminator; their copies stop at the field's end.
TEST(OptionConvert, UnterminatedTextFields) {
  _VRN7_OPTION o = fullRecord();
  std::memset(o.jobName, 'J', sizeof o.jobName);
  std::memset(o.transPath, 'T', sizeof o.transPath);
  // The neighbours of both full fields get non-zero bytes, so a copy that ran past the end would
  // leave them in jobNameEnd or whiteNoFloor. 'X' also serves as a page size outside the table,
  // which is checked through the empty platen name.
  o.pageSize = 'X';             // the byte after the job name
  o.blackBalance = 0x41414141;  // the bytes after the trans path
  const _PRINT_INFO p = OptionToPrintInfo(o);
  // The length is passed explicitly because the copy has no terminator either; building the string
  // from the pointer alone would read beyond the field.
  EXPECT_EQ(std::string(p.jobName, sizeof p.jobName), std::string(128, 'J'));
  EXPECT_EQ(p.jobNameEnd, 0);
  EXPECT_EQ(p.headFastMove, 1);
  EXPECT_EQ(p.platenName[0], 0) << "page size outside the table leaves the platen empty";
  const _OUTPUT_INFO out = OptionToOutputInfo(o, 0, facts());
  EXPECT_EQ(std::string(out.transPath, sizeof out.transPath), std::string(260, 'T'));
  EXPECT_EQ(out.whiteNoFloor, 0);
  EXPECT_EQ(out.halftoneFromFile, 0);

  // The field was full of 'J' before this, so the 5 letters followed by 123 zeros show that
  // nothing of the longer name remains in the converted record.
  setFieldText(o.jobName, "short");
  const _PRINT_INFO q = OptionToPrintInfo(o);
  EXPECT_EQ(std::string(q.jobName, sizeof q.jobName), std::string("short") + std::string(123, '\0'));
}

// The converted records opened in the real pipeline: the job's header and block commands carry
// the record's values where the job-data tables put them.
TEST(OptionConvert, RecordsOpenedInThePipeline) {
  test::TempRoot root;
  root.writeDefaultData();
  _VRN7_OPTION o = fullRecord();
  // Opening the job must not depend on a mask file, so the trans mode is switched off before the
  // conversion.
  o.transMode = kTransModeNone;
  const _PRINT_INFO print = OptionToPrintInfo(o);
  const _OUTPUT_INFO out = OptionToOutputInfo(o, 1, facts());

  constexpr int kWidth = 96, kLines = 8;
  // The sink's address is handed to the open call as callback data, so it has to outlive the
  // handle.
  test::StreamSink sink;
  int err = 0;
  void* h = OpenSVImgProcessParam(kWidth, &sink, &test::StreamSink::callback, &err, print, out);
  ASSERT_FALSE(img::isBadHandle(h)) << err;
  std::vector<unsigned char> rgba(kWidth * 4 * kLines);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 200;
  EXPECT_GE(SVImgProcess_RGBA(h, rgba.data(), _SV_IMAGE_INFO{0, kWidth, kLines}, 0, 0, 0), 0);
  // The page is ended and the handle closed before the stream is checked, so that the sink holds
  // the complete job.
  EXPECT_EQ(SVEndPage(h, 0), 0);
  EXPECT_EQ(CloseSVImgProcessParam(h), 0);
  const test::StreamInfo info = test::checkStream(sink.out);
  // The message reads errors.front() only when the check has failed, because the assertion
  // evaluates its streamed part only then.
  ASSERT_TRUE(info.ok()) << info.errors.front();
  EXPECT_EQ(info.previewPosition, 1);

  // Returns the first command with this code, or an empty vector when there is none. A missing
  // command then shows up as a failed comparison or size check instead of an invalid access.
  auto payload = [&](uint16_t code) {
    const auto found = info.find(code);
    return found.empty() ? std::vector<uint8_t>{}
                         : std::vector<uint8_t>(found[0]->payload.begin(), found[0]->payload.end());
  };
  using Bytes = std::vector<uint8_t>;

  Bytes drv = payload(0x002D);
  // The size has to be asserted first, since the next line writes through iterators into the
  // payload.
  ASSERT_EQ(drv.size(), 32u);
  // The job time is not a fixed value, so its four bytes are cleared before the whole payload is
  // compared.
  std::fill(drv.begin() + 2, drv.begin() + 6, 0);  // job time
  // Several converted values return to the caller's own scale here: tolerance 10 goes back to 9,
  // choke 10 to 5, and the volume reduction of 2 to volume 8. Negative balances are two's
  // complement bytes, so -1 is 0xFF and -3 is 0xFD.
  const Bytes drvWant = {0x00, 0x07, 0,    0,    0, 0,
                         11,                      // saturation
                         13,                      // contrast
                         8,                       // ink volume
                         0,                       // fixed-level mode
                         1,                       // unidirectional
                         0,                       // material black on
                         0,                       // ink set 2, no black grid
                         4,                       // mask level
                         8,                       // print-time factor
                         7,                       // highlight
                         1,    0x11, 0x22, 0x33,  // keying on, R G B
                         9,                       // tolerance
                         5,                       // choke (10 at 1200 dpi, halved)
                         2,                       // machine mode 1, plus 1
                         0x00, 200,               // whiteness
                         0xFF, 0x02, 0xFD,        // cyan, magenta, yellow balance
                         12,                      // brightness
                         3,                       // minimum white
                         3,                       // eco on (2) | white scale (1)
                         4};                      // black balance
  EXPECT_EQ(drv, drvWant);

  // Numbers are stored high byte first. 0x1770 is 6000 and 0x1C20 is 7200, six times the platen's
  // 1000 by 1200.
  EXPECT_EQ(payload(0x0004), (Bytes{1, 0, 0x17, 0x70, 0x1C, 0x20, 0x04, 0xB0, 0x04, 0xB0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0}));
  // The platen name is sent without terminator or padding, unlike the job name below.
  EXPECT_EQ(payload(0x0034), (Bytes{'1', '0', 'x', '1', '2'}));
  EXPECT_EQ(payload(0x0005), (Bytes{0, 12, 0, 0, 0, 0, 0, 0}));
  const Bytes name = payload(0x0022);
  // "Shirt front" has 11 characters; the length of 12 takes in the literal's terminator, so the
  // payload must end with exactly one zero byte.
  EXPECT_EQ(std::string(name.begin(), name.end()), std::string("Shirt front", 12));
  EXPECT_EQ(payload(0x0008), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  const Bytes special = payload(0x0033);
  ASSERT_EQ(special.size(), 32u);
  EXPECT_EQ(Bytes(special.begin(), special.begin() + 3), (Bytes{1, 0, 1}));
  const Bytes mode = payload(0x002C);
  ASSERT_EQ(mode.size(), 32u);
  // Divide is 0 but its span of 7 is still sent, followed by the pause with its span of 30.
  EXPECT_EQ(Bytes(mode.begin(), mode.begin() + 5), (Bytes{0, 7, 1, 30, 0}));  // divide, pause, multiple pass
  EXPECT_EQ(Bytes(mode.begin() + 9, mode.begin() + 14), (Bytes{2, 0x04, 0xB0, 0x04, 0xB0}));

  const Bytes app = payload(0x0070);
  EXPECT_EQ(app, (Bytes{3, 0, 0, 0, 0x03, 0x01, 0x04, 0x01, 0x00, 0x09, 0x00, 0x00, 0, 0, 0, 0}));
  const Bytes host = payload(0x0071);
  ASSERT_EQ(host.size(), 64u);
  EXPECT_EQ(Bytes(host.begin(), host.begin() + 4), (Bytes{1, 6, 1, 0}));
  // The brand starts at byte 4, after the operating system bytes, and is read up to its zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.data() + 4)), "Fixture CPU");
  // The three memory sizes in MiB, 16 bits each with the high byte first: 0x1000 is 4096, 0x0200
  // is 512 and 0x0FA0 is 4000.
  EXPECT_EQ(Bytes(host.begin() + 52, host.begin() + 58), (Bytes{0x10, 0x00, 0x02, 0x00, 0x0F, 0xA0}));

  // Start graphic of every block, from the block's layer and the converted records.
  _OUTPUT_INFO laidOut = out;
  img::PageLayout layout;
  ASSERT_TRUE(img::makePageLayout(print, laidOut, layout));
  // Stops before the loop if the counts differ, because the loop indexes the stream's blocks by
  // the layout's block count.
  ASSERT_EQ(info.blocks.size(), static_cast<std::size_t>(layout.blocks));
  // Both tables are indexed by the layer's white step, which must be 0 to 4 because operator[]
  // does no range check. Step 1, for example, gives code 0x0B in byte 2 and 2 x 5 = 10 in byte 14.
  constexpr std::array<uint8_t, 5> kStepCode{0x00, 0x0B, 0x08, 0x0C, 0x09};
  constexpr std::array<uint8_t, 5> kStepMode{0, 5, 2, 3, 4};
  for (int b = 0; b < layout.blocks; ++b) {
    const _LAYER_INFO& l = layout.layers[static_cast<std::size_t>(b)];
    // 0 means no white plane, 1 a single white, 2 a doubled white without a second plane, and 3 a
    // doubled white with its own second plane. The order of the tests matters, since the later
    // ones assume that a white plane exists.
    const int kind = l.whitePlane < 0 ? 0 : l.whiteDouble == 0 ? 1 : l.secondWhitePlane < 0 ? 2 : 3;
    const bool stepped = out.whiteData.whiteLevelIndex == 4 && kind != 0;
    const std::size_t step = static_cast<std::size_t>(l.whiteStep);
    // Bytes not assigned below are expected to be zero: 5, 13 and 15 in each block, and also the
    // pause bytes 11 and 12 in a block without colour.
    std::array<uint8_t, 16> want{};
    want[0] = static_cast<uint8_t>(l.hasColor);
    want[1] = static_cast<uint8_t>(kind);
    want[2] = stepped ? kStepCode[step] : 0;
    want[3] = static_cast<uint8_t>(l.passCount);
    want[4] = 1;  // PackBits
    want[6] = 0x04, want[7] = 0xB0, want[8] = 0x04, want[9] = 0xB0;
    want[10] = static_cast<uint8_t>(l.whiteDouble);  // no multiple pass
    if (l.hasColor) want[11] = 1, want[12] = 30;     // pause before the colour
    want[14] = stepped ? static_cast<uint8_t>(2 * kStepMode[step]) : 0;
    EXPECT_EQ(info.blocks[static_cast<std::size_t>(b)].startGraphic, want) << "block " << b;
  }
}

}  // namespace
}  // namespace vrn7::printapi
