// The filter run in-process: option mapping, the gate, raster banding, the band-file protocol,
// file output, cancellation, and the input it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "cache_folder.h"
#include "imglib_colour.h"
#include "driver_data_hint.h"
#include "imglib_pipeline.h"
#include "filter_fixture.h"
#include "other_user.h"
#include "filter_options.h"
#include "imglib_stream.h"
#include "option_check.h"
#include "ppd_file.h"
#include "print_job.h"
#include "stream_checker.h"
#include "zd_api.h"

namespace vrn7::filter::testing {
namespace {

using namespace std::chrono_literals;
using printapi::kInkBlackOnly;
using printapi::kInkColorOnly;
using printapi::kInkWhiteColor;
using printapi::kInkWhiteOnly;

const std::string kPpd = std::string(VRN7_PPD_DIR) + "/VRN7.ppd";
// Built from the filter's own key, so the jobs below pass the check that
// JobWithoutTheTotalSidesSettingIsSkipped shows from the other side.
const std::string kGate = std::string(kTotalSidesKey) + "=1";
// Colour only on the 7x8 platen at 600 dpi: 4200 x 4800 pixels.
const std::string kSmallJob = "PageSize=7x8 SvResolution=600dpi SvInk=ColorOnly " + kGate;
constexpr int kSmallWidth = 4200;
constexpr int kSmallHeight = 4800;

PpdFile openPpd(const std::string& path) { return openPpdFile(path.c_str()); }

// The count is the first two payload bytes of the first such command, high byte first: 0x00 0x03
// gives 3. A missing or short command gives 0, which matches none of the counts the tests expect.
std::uint16_t copiesOf(const vrn7::test::StreamInfo& info) {
  auto c = info.find(img::SVCMD_PRINTNUM);
  return c.empty() || c[0]->payload.size() < 2 ? 0
                                               : static_cast<std::uint16_t>(c[0]->payload[0] << 8 | c[0]->payload[1]);
}

// ---- options -------------------------------------------------------------------------------

TEST(FilterOptions, CommandLineFirstThenPpdDefaults) {
  auto ppd = openPpd(kPpd);
  ASSERT_TRUE(ppd);
  // Each case gives option text and a copies argument, and its expect function looks just at the
  // fields the case is about.
  struct Case {
    const char* what;
    std::string options;
    std::string copies;
    std::function<void(const _ZD_OPTION&)> expect;
  };
  // Copies above the limit are cut to 999, and so is a negative count. Text that is not a number
  // gives 0, which the option check refuses later with kOptCopies.
  const Case cases[] = {
      {"PPD defaults", "", "1",
       [](const _ZD_OPTION& o) {
         // The unary plus passes a promoted value instead of the field itself, so a byte-sized
         // field shows as a number in a failure message and not as a character.
         EXPECT_EQ(+o.copies, 1u);
         EXPECT_EQ(+o.machineMode, 0);
         EXPECT_EQ(+o.pageSize, 0);
         EXPECT_EQ(+o.inkSet, kInkWhiteColor);
         // 1 is the 1200 dpi choice and 0 the 600 dpi one. The field does not tell dpi from api;
         // that difference is read by inputOf.
         EXPECT_EQ(+o.resolution, 1);
         EXPECT_EQ(+o.highlight, 5);
         EXPECT_EQ(+o.transColorOn, 0);
         EXPECT_EQ(+o.transColor, 0);
         EXPECT_EQ(+o.pause, 0);
       }},
      {"copies above 999", "", "1000", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.copies, 999u); }},
      {"negative copies", "", "-3", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.copies, 999u); }},
      {"copies not a number", "", "x", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.copies, 0u); }},
      {"switches as lp sends them", "SvPause SvDivide=True noSvEcoMode SvMultiplePass=off SvUniDirection=NO", "1",
       [](const _ZD_OPTION& o) {
         // A bare name switches on and a name with "no" in front switches off. Values work in
         // either direction, and the cases mix upper and lower case on purpose.
         EXPECT_EQ(+o.pause, 1);
         EXPECT_EQ(+o.divide, 1);
         EXPECT_EQ(+o.ecoMode, 0);
         EXPECT_EQ(+o.multiplePass, 0);
         EXPECT_EQ(+o.unidirectional, 0);
       }},
      {"an empty value is a true switch", "SvMaterialBlack=", "1",
       [](const _ZD_OPTION& o) { EXPECT_EQ(+o.materialBlack, 1); }},
      {"transparent colour off", "SvTransparent=False", "1",
       [](const _ZD_OPTION& o) {
         // SvTransparent fills two fields. False clears both, while a number turns the switch on
         // and becomes the colour, so 16777215 arrives as 0xFFFFFF.
         EXPECT_EQ(+o.transColorOn, 0);
         EXPECT_EQ(+o.transColor, 0);
       }},
      {"transparent white", "SvTransparent=16777215", "1",
       [](const _ZD_OPTION& o) {
         EXPECT_EQ(+o.transColorOn, 1);
         EXPECT_EQ(+o.transColor, 0xFFFFFF);
       }},
      {"choices by name", "PageSize=7x8 SvInk=BlackOnly SvMachineMode=VRN735", "1",
       [](const _ZD_OPTION& o) {
         // The field holds the position of the choice, not its text; 4 is the 7x8 platen, the same
         // number smallColorJob uses.
         EXPECT_EQ(+o.pageSize, 4);
         EXPECT_EQ(+o.inkSet, kInkBlackOnly);
         // 254 marks a value that was given but matches no choice. It differs from 255, which
         // WithoutAnyValue expects when there is no value at all.
         EXPECT_EQ(+o.machineMode, 254);  // none of the choices
       }},
      {"the platen name with blanks is not a choice", "PageSize='7 x 8'", "1",
       [](const _ZD_OPTION& o) { EXPECT_EQ(+o.pageSize, 254); }},
      {"600 dpi", "SvResolution=600dpi", "1", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.resolution, 0); }},
      {"600api", "SvResolution=600api", "1", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.resolution, 0); }},
      {"1200api", "SvResolution=1200api", "1", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.resolution, 1); }},
      {"bad resolution", "SvResolution=300dpi", "1", [](const _ZD_OPTION& o) { EXPECT_EQ(+o.resolution, 1); }},
      {"signed balances and low bytes", "SvCyanBalance=-3 SvBlackBalance=+2 SvHighlight=300 SvMask=7x", "1",
       [](const _ZD_OPTION& o) {
         // Balances keep their sign, with or without a written plus. Byte fields keep the low
         // eight bits, so 300 becomes 44, and "7x" is read up to the first character that is not a
         // digit.
         EXPECT_EQ(+o.cyanBalance, -3);
         EXPECT_EQ(+o.blackBalance, 2);
         EXPECT_EQ(+o.highlight, 300 & 0xFF);
         EXPECT_EQ(+o.mask, 7);
       }},
      {"huge numbers are held", "SvYellowBalance=99999999999", "1",
       [](const _ZD_OPTION& o) { EXPECT_EQ(+o.yellowBalance, INT32_MAX); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new source for each case keeps one case's options from showing up in the next.
    OptionSource s;
    s.SetThisPPD(ppd.get());
    s.ParseOptions(c.options.c_str());
    c.expect(fillOption(s, c.copies, "title"));
  }
}

// With neither a PPD nor options, the choice fields read 255. The resolution has no such mark and
// falls back to 1, and the input falls back to the band file.
TEST(FilterOptions, WithoutAnyValue) {
  // No PPD: every option is absent.
  OptionSource s;
  s.ParseOptions("");
  _ZD_OPTION o = fillOption(s, "1", "");
  EXPECT_EQ(+o.machineMode, 255);
  EXPECT_EQ(+o.pageSize, 255);
  EXPECT_EQ(+o.inkSet, 255);
  EXPECT_EQ(+o.resolution, 1);
  EXPECT_EQ(inputOf(s), PageInput::BandFile);
  // An option without a value is nullopt, while a null name gives an empty string, so callers can
  // tell the two results apart.
  EXPECT_EQ(s.GetOption("SvInk"), std::nullopt);
  EXPECT_EQ(s.GetOption(nullptr), std::string());
}

// A PPD default of None becomes empty text, not a missing value. Empty text counts as true for a
// switch and as 0 for a number, which is what the three checks after the first parse hold on to.
TEST(FilterOptions, NoneDefaultReadsAsEmptyText) {
  vrn7::test::TempRoot root;
  fs::path ppd = root.root() / "none.ppd";
  std::ofstream(ppd) << "*PPD-Adobe: \"4.3\"\n*OpenUI *SvMask/Mask: PickOne\n*DefaultSvMask: None\n"
                        "*SvMask None/None: \"\"\n*SvMask 3/3: \"\"\n*CloseUI: *SvMask\n";
  auto p = openPpd(ppd.string());
  ASSERT_TRUE(p);
  OptionSource s;
  s.SetThisPPD(p.get());
  s.ParseOptions("");
  EXPECT_EQ(s.GetOption("SvMask"), std::string());
  EXPECT_TRUE(s.BooleanOption("SvMask"));
  EXPECT_EQ(s.IntegerOption("SvMask"), 0);
  // The same source is parsed again with a value on the command line, which wins over the PPD's
  // None.
  s.ParseOptions("SvMask=3");
  EXPECT_EQ(s.IntegerOption("SvMask"), 3);
}

// With the PPD attached, just the two api choices select the band file. No choice at all and the
// unknown 300dpi both mean raster, unlike the case without a PPD in WithoutAnyValue.
TEST(FilterOptions, InputFollowsTheResolutionChoice) {
  auto ppd = openPpd(kPpd);
  struct Case {
    const char* options;
    PageInput input;
  };
  const Case cases[] = {{"", PageInput::Raster},
                        {"SvResolution=600dpi", PageInput::Raster},
                        {"SvResolution=1200dpi", PageInput::Raster},
                        {"SvResolution=300dpi", PageInput::Raster},
                        {"SvResolution=600api", PageInput::BandFile},
                        {"SvResolution=1200api", PageInput::BandFile}};
  for (const auto& c : cases) {
    OptionSource s;
    s.SetThisPPD(ppd.get());
    s.ParseOptions(c.options);
    EXPECT_EQ(inputOf(s), c.input) << c.options;
  }
}

// The limit counts bytes, but a UTF-8 character is never split. With 79 letters and a two-byte
// character the text would reach 81 bytes, so the cut falls back to 79 instead of keeping half the
// character.
TEST(FilterOptions, ArgumentsAreCutTo80Bytes) {
  EXPECT_EQ(cutArgument(std::string(200, 'a')), std::string(80, 'a'));
  EXPECT_EQ(cutArgument("short"), "short");
  // A two-byte character across the cut is left out whole.
  std::string t = std::string(79, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(cutArgument(t), std::string(79, 'a'));
  OptionSource s;
  // fillOption cuts the title itself, so a caller may pass it at full length.
  _ZD_OPTION o = fillOption(s, "1", std::string(200, 't'));
  EXPECT_EQ(img::fieldText(o.jobName), std::string(80, 't'));
}

// ---- the filter's print job -----------------------------------------------------------------

_ZD_OPTION smallColorJob() {
  // The same job as kSmallJob, built without option text. Colour only at 600 dpi is accepted just
  // when the settings file has setup mode bit 0, which FilterRoot sets unless told otherwise.
  _ZD_OPTION o{};
  o.copies = 1;
  o.pageSize = 4;
  o.inkSet = kInkColorOnly;
  o.resolution = printapi::kResolution600;
  o.inkVolume = 10;
  return o;
}

// A job that the option check accepts as it stands, so a test can change one field and know that
// this field caused the result. White ink needs 1200 dpi, hence the other resolution.
_ZD_OPTION whiteColorJob() {
  _ZD_OPTION o = smallColorJob();
  o.inkSet = kInkWhiteColor;
  o.resolution = printapi::kResolution1200;
  o.highlight = 5;
  o.mask = 3;
  o.minWhite = 3;
  o.choke = 5;
  return o;
}

TEST(FilterPrintJob, CheckDiffersFromTheLibrarysWhereTheFilterSaysSo) {
  // Setup mode 0 is what makes the last case fail: colour only at 600 dpi would be accepted under
  // the fixture's default mode 1.
  FilterRoot root(0);
  struct Case {
    const char* what;
    std::function<void(_ZD_OPTION&)> change;
    // 0 means the option set is accepted; otherwise this is the code of the field that was
    // refused.
    int expected;
  };
  const Case cases[] = {
      {"white and colour, choke 12", [](_ZD_OPTION& o) { o.choke = 12; }, printapi::kOptChoke},
      {"choke 10 is the top", [](_ZD_OPTION& o) { o.choke = 10; }, 0},
      {"wide-choke flag is not read",
       [](_ZD_OPTION& o) {
         // The choke is still refused at 12 with the flag set, so the limit of 10 holds whatever
         // the flag says.
         o.choke = 12;
         o.flags = printapi::kOptionWideChoke;
       },
       printapi::kOptChoke},
      {"white only ignores the cyan balance",
       [](_ZD_OPTION& o) {
         // 9 is out of range for the cyan balance, as the white and colour case after this one
         // shows. Here it passes because the ink set prints no cyan.
         o.inkSet = kInkWhiteOnly;
         o.cyanBalance = 9;
       },
       0},
      {"white and colour checks it", [](_ZD_OPTION& o) { o.cyanBalance = 9; }, printapi::kOptCyanBalance},
      {"black only ignores the tolerance",
       [](_ZD_OPTION& o) {
         // The transparent colour and a tolerance of 80 are also set in the white only case below,
         // which is refused. The ink set alone therefore decides whether the tolerance counts.
         o.inkSet = kInkBlackOnly;
         o.inkVolume = 10;
         o.transColorOn = 1;
         o.tolerance = 80;
       },
       0},
      {"black only checks the black balance",
       [](_ZD_OPTION& o) {
         o.inkSet = kInkBlackOnly;
         o.blackBalance = 6;
       },
       printapi::kOptBlackBalance},
      {"white only checks the tolerance",
       [](_ZD_OPTION& o) {
         o.inkSet = kInkWhiteOnly;
         o.transColorOn = 1;
         o.tolerance = 80;
       },
       printapi::kOptTolerance},
      {"copies 0", [](_ZD_OPTION& o) { o.copies = 0; }, printapi::kOptCopies},
      {"colour only at 600 dpi without setup mode",
       [](_ZD_OPTION& o) {
         o.inkSet = kInkColorOnly;
         o.resolution = 0;
         o.inkVolume = 10;
       },
       printapi::kOptResolution},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change is applied to a fresh copy, so the cases do not add up.
    _ZD_OPTION o = whiteColorJob();
    c.change(o);
    EXPECT_EQ(CZDApi::CheckOption(o), c.expected);
  }
}

// Drives CZDApi directly through one job: calls before the open are refused, then bands are placed
// by their start line, then calls after the close are refused. The output file stays the caller's:
// it is still open after ClosePrinter, and the test reads and closes it.
TEST(FilterPrintJob, BandsAreCutToThePage) {
  FilterRoot root;
  std::FILE* out = std::tmpfile();
  CZDApi api;
  EXPECT_EQ(api.ProcessImage(nullptr, kSmallWidth, 1, 0), printapi::kProcessNoPipeline);
  EXPECT_EQ(api.OpenPrinter(smallColorJob(), nullptr), printapi::kOpenCannotCreate);
  ASSERT_EQ(api.OpenPrinter(smallColorJob(), out), 0);
  ASSERT_EQ(api.pageWidth(), kSmallWidth);
  ASSERT_EQ(api.pageHeight(), kSmallHeight);
  // The steps run in order on the same open job. linesDone is the total after each step, so moving
  // or removing a step changes what the later ones expect.
  struct Step {
    const char* what;
    int width, rows, start;
    int rc, linesDone;
  };
  const Step steps[] = {
      {"wholly above the page", kSmallWidth, 100, -100, 0, 0},
      {"begins above the page: its last 500 lines", kSmallWidth, 600, -100, 0, 500},
      {"a gap is filled forward", kSmallWidth, 100, 1200, 0, 1300},
      {"width one short", kSmallWidth - 1, 10, 1300, printapi::kProcessBadSize, 1300},
      {"no rows", kSmallWidth, 0, 1300, printapi::kProcessBadSize, 1300},
      {"more rows than the page", kSmallWidth, kSmallHeight + 1, 0, printapi::kProcessBadSize, 1300},
      {"runs past the page end", kSmallWidth, 600, kSmallHeight - 100, 0, kSmallHeight},
      {"starts at the page height", kSmallWidth, 10, kSmallHeight, 0, kSmallHeight},
  };
  // One row more than the page, at 3 bytes per pixel, so even the step with too many rows points
  // at memory that exists.
  std::vector<unsigned char> px(static_cast<std::size_t>(kSmallWidth) * 3 * (kSmallHeight + 1), 128);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(api.ProcessImage(px.data(), s.width, s.rows, s.start), s.rc);
    EXPECT_EQ(api.linesDone(), s.linesDone);
  }
  // Closing finishes the stream, and the job is then gone: a second close and a further band each
  // get their own error code.
  ASSERT_EQ(api.ClosePrinter(), 0);
  EXPECT_EQ(api.ClosePrinter(), printapi::kCloseBadHandle);
  EXPECT_EQ(api.ProcessImage(px.data(), kSmallWidth, 1, 0), printapi::kProcessNoPipeline);
  auto bytes = readAll(out);
  std::fclose(out);
  auto info = vrn7::test::checkStream(bytes);
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "" : info.errors[0]);
  EXPECT_EQ(info.find(img::SVCMD_W1).size(), 0u);  // colour only
}

TEST(FilterPrintJob, RgbaBandsAtTheWidestPlaten) {
  FilterRoot root;
  _ZD_OPTION o = whiteColorJob();
  o.pageSize = 0;  // 16x21 at 1200 dpi: 19200 x 25200
  std::FILE* out = std::tmpfile();
  CZDApi api;
  // The third argument opens the job for four-byte pixels, which ProcessImage_RGBA then takes.
  ASSERT_EQ(api.OpenPrinter(o, out, true), 0);
  // Four rows of 19200 pixels with 4 bytes each; the sizes are written out because kSmallWidth
  // belongs to the other platen.
  std::vector<unsigned char> px(19200u * 4 * 4, 200);
  // A refused band does not end the job: the right width is taken straight after it, and the close
  // still succeeds.
  EXPECT_EQ(api.ProcessImage_RGBA(px.data(), 19199, 4, 0), printapi::kProcessBadSize);
  EXPECT_EQ(api.ProcessImage_RGBA(px.data(), 19200, 4, 0), 0);
  // Just 4 of the 25200 lines were sent, yet the closed stream is valid, so a caller need not pad
  // the page itself.
  EXPECT_EQ(api.ClosePrinter(), 0);
  auto bytes = readAll(out);
  std::fclose(out);
  EXPECT_TRUE(vrn7::test::isValidStream(bytes));
}

// ---- whole runs -------------------------------------------------------------------------------

std::vector<std::string> filterArgs(const std::string& options, const std::string& copies = "1",
                                    const std::string& queue = "VRN7", const std::string& job = "17") {
  // The order is the filter's argument order: queue, job id, user, title, copies, options. The
  // user must be the one running the tests, since a band file is taken only when it belongs to the
  // job's user.
  return {queue, job, currentUser(), "title", copies, options};
}

TEST(FilterRun, JobWithoutTheTotalSidesSettingIsSkipped) {
  FilterRoot root;
  auto raster = MakeRaster(rgbHeader(kSmallWidth, 10, 600));
  RunResult r = runInProcess(filterArgs("PageSize=7x8 SvResolution=600dpi SvInk=ColorOnly"), kPpd, raster);
  // Skipping counts as success: the status is 0, nothing is printed, and the printer job is not
  // even opened.
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(r.output.empty());
  EXPECT_FALSE(r.logged("CZDApi::OpenPrinter"));
  // At the print system's default log level only INFO and above are kept.
  EXPECT_TRUE(r.logged("INFO: no " + std::string(kTotalSidesKey) + " print setting")) << r.log;
  // The file queue is tried as well, because it could leave an empty job file behind even when
  // nothing prints.
  RunResult fo = runInProcess(filterArgs("PageSize=7x8", "1", "VRN7_FileOutput"), kPpd, raster);
  EXPECT_EQ(fo.rc, 0);
  EXPECT_TRUE(fs::is_empty(root.cacheFolder()));
}

// A page is sent in bands of at most 600 lines, the last one holding what remains: 1450 lines go
// as 600, 600 and 250. The log is used to see the bands, since the stream does not show where they
// were cut.
TEST(FilterRun, RasterPageGoesInBandsOf600Lines) {
  FilterRoot root;
  struct Case {
    const char* what;
    unsigned height;
    int pages;
    std::vector<std::string> bands;
  };
  const Case cases[] = {
      {"1450 lines", 1450, 1, {"iLine=0 ReadLine=600", "iLine=600 ReadLine=600", "iLine=1200 ReadLine=250"}},
      {"300 lines, second page not read", 300, 2, {"iLine=0 ReadLine=300"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto raster = MakeRaster(rgbHeader(kSmallWidth, c.height, 600), c.pages);
    RunResult r = runInProcess(filterArgs(kSmallJob, "2"), kPpd, raster);
    ASSERT_EQ(r.rc, 0) << r.log;
    EXPECT_FALSE(r.hasError()) << r.log;
    // Each search begins at the previous hit, so the bands must appear in this order and not
    // merely somewhere in the log.
    std::size_t from = 0;
    for (const auto& b : c.bands) {
      auto at = r.log.find("DEBUG: SendPageData()\t" + b, from);
      EXPECT_NE(at, std::string::npos) << b << "\n" << r.log;
      if (at != std::string::npos) from = at;
    }
    // from still points at the last expected band, so searching from one character further finds
    // just bands that should not be there.
    EXPECT_EQ(r.log.find("DEBUG: SendPageData()", from + 1), std::string::npos) << "extra band\n" << r.log;
    EXPECT_TRUE(r.logged("DEBUG: CZDApi::ClosePrinter() = 0"));
    auto info = vrn7::test::checkStream(r.output);
    EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "" : info.errors[0]);
    // Two copies were asked for, yet each band was logged once: the count travels as a number in
    // the stream and the page is not sent twice.
    EXPECT_EQ(copiesOf(info), 2);
  }
}

TEST(FilterRun, RasterFromTheFileArgument) {
  FilterRoot root;
  fs::path file = root.root() / "page.ras";
  writeFile(file, MakeRaster(rgbHeader(kSmallWidth, 20, 600)));
  auto args = filterArgs(kSmallJob);
  // The file name is the argument after the options. With it, the run needs no raster on its input
  // descriptor.
  args.push_back(file.string());
  RunResult r = runInProcess(args, kPpd);
  EXPECT_EQ(r.rc, 0) << r.log;
  EXPECT_TRUE(vrn7::test::isValidStream(r.output));

  // Replaces the file name and keeps the rest, so the missing file is the one difference between
  // the two runs.
  args.back() = (root.root() / "missing.ras").string();
  RunResult missing = runInProcess(args, kPpd);
  EXPECT_EQ(missing.rc, kRunUsage);
  EXPECT_TRUE(missing.logged("ERROR: Unable to open raster file - No such file or directory")) << missing.log;
}

TEST(FilterRun, RefusedBeforeAnyOutput) {
  FilterRoot root;
  // The raster itself is good, so each refusal below comes from the arguments, the PPD or the
  // options.
  auto raster = MakeRaster(rgbHeader(kSmallWidth, 10, 600));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string ppd;
    int rc;
    std::string error;  // in the ERROR line
  };
  const Case cases[] = {
      {"five arguments", {"VRN7", "1", "u", "t", "1"}, kPpd, kRunUsage, "usage"},
      {"no PPD", filterArgs(kSmallJob), "/nonexistent.ppd", kRunUsage, "PPD"},
      {"copies 0", filterArgs(kSmallJob, "0"), kPpd, printapi::kOptCopies,
       "The copies must be 1 to 999 (code -1102: copies=0)"},
      {"white at 600 dpi", filterArgs("PageSize=7x8 SvResolution=600dpi " + kGate), kPpd, printapi::kOptResolution,
       "white ink needs 1200 dpi, and 600 dpi needs setup mode bit 0 in the settings file (code -1107: "
       "SvResolution=600dpi with SvInk=WhiteColor)"},
      {"unknown machine", filterArgs(kSmallJob + " SvMachineMode=VRN735"), kPpd, printapi::kOptMachineMode,
       "(code -1103: SvMachineMode=none of its choices)"},
      {"choke above its limit", filterArgs("PageSize=7x8 SvChoke=11 " + kGate), kPpd, printapi::kOptChoke,
       "The choke must be 0 to 10"},
      // Byte fields keep the low bits (999 is 231 there): the message says the value given.
      {"choke far above its limit", filterArgs("PageSize=7x8 SvChoke=999 " + kGate), kPpd, printapi::kOptChoke,
       "(code -1118: SvChoke=999)"},
      {"tolerance far above its limit", filterArgs("PageSize=7x8 SvTolerance=300 " + kGate), kPpd,
       printapi::kOptTolerance, ": SvTolerance=300)"},
      {"negative saturation", filterArgs("PageSize=7x8 SvSaturation=-3 " + kGate), kPpd, printapi::kOptSaturation,
       ": SvSaturation=-3)"},
      // 262 is 6 in the byte, which the check would take.
      {"minimum white that its byte would cut into range", filterArgs("PageSize=7x8 SvMinWhite=262 " + kGate), kPpd,
       printapi::kOptMinWhite, ": SvMinWhite=262)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = runInProcess(c.args, c.ppd, raster);
    EXPECT_EQ(r.rc, c.rc) << r.log;
    // An exit status holds eight bits, so a code handed over as it is could turn into 0 when it is
    // a multiple of 256. exitStatusOf must keep each failure different from success.
    EXPECT_NE(exitStatusOf(r.rc), 0);
    EXPECT_TRUE(r.hasError()) << r.log;
    EXPECT_TRUE(r.logged(c.error)) << r.log;
    EXPECT_TRUE(r.output.empty());
  }
}

// Everything the first page header says is checked before the job opens: a page refused there
// sends no byte to the printer and leaves no job file.
TEST(FilterRun, PageRefusedBeforeTheJobsFirstByte) {
  FilterRoot root;
  auto wider = rgbHeader(kSmallWidth + 8, 10, 600);
  auto offPage = rgbHeader(kSmallWidth / 2, 10, 600);
  // 504 x 576 points is 7 x 8 inches, the platen of the job. The raster is 2100 pixels wide, so
  // starting at pixel 2500 it would end at 4600, beyond the 4200 of the page.
  offPage.PageSize[0] = 504;
  offPage.PageSize[1] = 576;
  offPage.ImagingBoundingBox[0] = 300;  // 2500 pixels in: 2100 more do not fit
  offPage.ImagingBoundingBox[2] = 552;
  offPage.ImagingBoundingBox[3] = 576;
  struct Case {
    const char* what;
    std::vector<unsigned char> input;
    int rc;
    std::string error;
  };
  const Case cases[] = {
      {"wider than the page", MakeRaster(wider), printapi::kProcessBadSize,
       "(code -1603: the raster is 4208x10 pixels, the page 4200x4800)"},
      {"offset that does not fit", MakeRaster(offPage), printapi::kProcessBadSize, "it does not fit"},
      {"not a raster", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}, kRunNoRasterStream, "not a CUPS raster"},
      {"empty input", {}, kRunNoRasterStream, "not a CUPS raster stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both queues are tried: one could send bytes to the printer, the other could leave a job
    // file. The check of the cache folder after the loop covers the second.
    for (const char* queue : {"VRN7", "VRN7_FileOutput"}) {
      RunResult r = runInProcess(filterArgs(kSmallJob, "1", queue, "51"), kPpd, c.input);
      EXPECT_EQ(r.rc, c.rc) << r.log;
      EXPECT_TRUE(r.logged(c.error)) << r.log;
      EXPECT_TRUE(r.output.empty());
      EXPECT_FALSE(r.logged("CZDApi::OpenPrinter")) << r.log;
    }
  }
  EXPECT_TRUE(fs::is_empty(root.cacheFolder()));

  // Driver data missing: named, and nothing sent.
  ASSERT_TRUE(fs::remove(root.driverFolder() / img::calibration::kBalanceFileName));
  // The raster and options are good this time, so the run gets as far as the driver data. The
  // error must name the command that makes the data. This part follows the loop because the loop's
  // runs share the same root.
  RunResult r = runInProcess(filterArgs(kSmallJob), kPpd, MakeRaster(rgbHeader(kSmallWidth, 10, 600)));
  EXPECT_EQ(r.rc, img::kErrPipelineOpen) << r.log;
  EXPECT_TRUE(r.logged(std::string(img::kMakeDataCommand))) << r.log;
  EXPECT_TRUE(r.output.empty());
}

TEST(FilterRun, HostileRasterIsRefused) {
  FilterRoot root;
  struct Case {
    const char* what;
    // Changes the header before the raster is written, so the stream really has the form its
    // header describes.
    std::function<void(cups_page_header2_t&)> spoil;
    long lines;  // written; -1 all
    int rc;
  };
  const Case cases[] = {
      {"16 bits per colour",
       [](cups_page_header2_t& h) {
         // The bits per pixel and the line length are changed along with the depth. The header
         // then agrees with itself, passes the raster reader, and is refused by the filter's own
         // check with kRunBadRaster.
         h.cupsBitsPerColor = 16;
         h.cupsBitsPerPixel = 48;
         h.cupsBytesPerLine *= 2;
       },
       -1, kRunBadRaster},
      {"grey",
       [](cups_page_header2_t& h) {
         h.cupsColorSpace = CUPS_CSPACE_K;
         h.cupsBitsPerPixel = 8;
         h.cupsBytesPerLine /= 3;
       },
       -1, kRunBadRaster},
      {"banded", [](cups_page_header2_t& h) { h.cupsColorOrder = CUPS_ORDER_BANDED; }, -1, kRunBadRaster},
      {"CMYK",
       [](cups_page_header2_t& h) {
         h.cupsColorSpace = CUPS_CSPACE_CMYK;
         h.cupsBitsPerPixel = 32;
         h.cupsBytesPerLine = h.cupsWidth * 4;
       },
       -1, kRunBadRaster},
      {"lines padded: refused by the raster reader", [](cups_page_header2_t& h) { h.cupsBytesPerLine += 4; }, -1,
       kRunNoRasterStream},
      {"one pixel wider",
       [](cups_page_header2_t& h) {
         // The line grows by 3 bytes with the extra pixel, so the header stays consistent and the
         // page width is what fails.
         h.cupsWidth += 1;
         h.cupsBytesPerLine += 3;
       },
       -1, printapi::kProcessBadSize},
      {"1200 dpi raster on a 600 dpi job",
       [](cups_page_header2_t& h) {
         // Twice the width gives 8400 pixels against 4200. One line is enough to write, since the
         // refusal comes from the header.
         h.cupsWidth *= 2;
         h.cupsBytesPerLine *= 2;
       },
       1, printapi::kProcessBadSize},
      {"cut short", [](cups_page_header2_t&) {}, 700, kRunPageCut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cups_page_header2_t h = rgbHeader(kSmallWidth, 1000, 600);
    c.spoil(h);
    RunResult r = runInProcess(filterArgs(kSmallJob), kPpd, MakeRaster(h, 1, c.lines));
    EXPECT_EQ(r.rc, c.rc) << r.log;
    EXPECT_TRUE(r.hasError()) << r.log;
    // Refused at the header: nothing went out; later: what went out is not a complete job.
    if (c.rc == kRunPageCut) {
      EXPECT_FALSE(r.output.empty());
      EXPECT_FALSE(vrn7::test::checkStream(r.output).ok());
    } else {
      EXPECT_TRUE(r.output.empty());
    }
  }
  // A raster that ends inside a band is reported at its last line, not the band's first.
  RunResult cut = runInProcess(filterArgs(kSmallJob), kPpd, MakeRaster(rgbHeader(kSmallWidth, 1000, 600), 1, 700));
  EXPECT_TRUE(cut.logged("ERROR: the raster ended at line 700 of 1000")) << cut.log;
  const std::vector<unsigned char> notRaster = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};
  RunResult r = runInProcess(filterArgs(kSmallJob), kPpd, notRaster);
  EXPECT_EQ(r.rc, kRunNoRasterStream);
  EXPECT_TRUE(r.hasError());
  RunResult empty = runInProcess(filterArgs(kSmallJob), kPpd, {});
  EXPECT_EQ(empty.rc, kRunNoRasterStream);
}

// A raster narrower or shorter than the page (as the print system's image filter sends for an
// image) prints at the place its header gives, the rest of the page empty.
TEST(FilterRun, SmallerRasterPrintsAtItsPlace) {
  FilterRoot root;
  // Builds the header for one quarter of the page: odd numbers are on the right, numbers from 2 up
  // are at the bottom, so 0 is top left and 3 is bottom right.
  auto quarter = [](int at) {
    // A quarter of the 7x8-inch page (504 x 576 points): 2100 x 2400 pixels at 600 dpi.
    cups_page_header2_t h = rgbHeader(kSmallWidth / 2, kSmallHeight / 2, 600);
    h.PageSize[0] = 504;
    h.PageSize[1] = 576;
    const bool right = at % 2 == 1, bottom = at >= 2;
    // The box is in points with its origin at the lower left, so the top half starts at 288 and
    // the bottom half at 0. 252 points are 3.5 inches, or 2100 pixels at 600 dpi; 288 points are 4
    // inches, or 2400 pixels.
    h.ImagingBoundingBox[0] = right ? 252 : 0;
    h.ImagingBoundingBox[1] = bottom ? 0 : 288;
    h.ImagingBoundingBox[2] = h.ImagingBoundingBox[0] + 252;
    h.ImagingBoundingBox[3] = h.ImagingBoundingBox[1] + 288;
    return h;
  };
  struct Case {
    const char* what;
    cups_page_header2_t header;
    InkBox ink;
  };
  // This header leaves the page size and the box at zero, so the place must come from the margins:
  // 252 points from the left is pixel 2100 of 4200, and a bottom margin of 0 puts the raster in
  // the lower half.
  auto margins = rgbHeader(kSmallWidth / 2, kSmallHeight / 2, 600);
  margins.Margins[0] = 252;  // lower left corner 3.5 inches in, on the page's bottom edge
  const Case cases[] = {
      {"box top left", quarter(0), {0, 0, 0.5, 0.5}},
      {"box top right", quarter(1), {0.5, 0, 1, 0.5}},
      {"box bottom right", quarter(3), {0.5, 0.5, 1, 1}},
      {"margins bottom right", margins, {0.5, 0.5, 1, 1}},
      {"narrower, no offset: top left", rgbHeader(kSmallWidth / 2, kSmallHeight / 2, 600), {0, 0, 0.5, 0.5}},
  };
  int id = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own job id, starting at 61, and with it its own file in the cache folder.
    const std::string job = std::to_string(++id);
    RunResult r = runInProcess(filterArgs(kSmallJob, "1", "VRN7_FileOutput", job), kPpd, MakeRaster(c.header));
    ASSERT_EQ(r.rc, 0) << r.log;
    const fs::path file = root.cacheFolder() / (job + ".svq7");
    ASSERT_TRUE(vrn7::test::isValidStream(readBytes(file)));
    // The box is in shares of the platen, so 0.01 allows about 42 pixels across and 48 lines down.
    expectInkBox(inkBoxOf(file), c.ink, 0.01);
  }
}

TEST(FilterRun, FileOutputQueueLeavesACompleteJobFile) {
  FilterRoot root;
  auto raster = MakeRaster(rgbHeader(kSmallWidth, 30, 600));
  RunResult r = runInProcess(filterArgs(kSmallJob, "1", "VRN7_FileOutput", "42"), kPpd, raster);
  ASSERT_EQ(r.rc, 0) << r.log;
  // On this queue the stream goes to the job file instead of the output, which must stay empty.
  EXPECT_TRUE(r.output.empty());
  fs::path job = root.cacheFolder() / "42.svq7";
  EXPECT_EQ(modeOf(job), 0777u);
  auto info = vrn7::test::checkStream(readBytes(job));
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "" : info.errors[0]);

  // A failed page leaves no file that could pass for complete.
  RunResult bad = runInProcess(filterArgs(kSmallJob, "1", "VRN7_FileOutput", "43"), kPpd,
                               MakeRaster(rgbHeader(kSmallWidth, 1000, 600), 1, 700));
  // 700 of 1000 lines arrive, so the run fails after its first band and has to take back the file
  // it had begun.
  EXPECT_EQ(bad.rc, kRunPageCut);
  EXPECT_FALSE(fs::exists(root.cacheFolder() / "43.svq7"));

  // The job id becomes part of a file name, so anything but digits is refused: "../x" would lead
  // out of the cache folder and "4/2" into a subfolder. The empty id is refused too.
  for (const char* id : {"../x", "4/2", "", "12a"}) {
    RunResult refused = runInProcess(filterArgs(kSmallJob, "1", "VRN7_FileOutput", id), kPpd, raster);
    EXPECT_EQ(refused.rc, kRunBadJobId) << id;
    EXPECT_TRUE(refused.hasError());
  }
  // Just 42.svq7 is left, which also shows that the failed and refused runs left no file under
  // some other name.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.cacheFolder()), fs::directory_iterator()), 1);
}

// ---- band file -------------------------------------------------------------------------------

constexpr int kBandJobId = 1700000000;
// SvJobID names the band file to read and is separate from the job id argument, which names the
// job file of the file output queue. The api resolution is what selects the band file as input.
const std::string kBandJob =
    "PageSize=7x8 SvResolution=600api SvInk=ColorOnly SvJobID=" + std::to_string(kBandJobId) + " " + kGate;

// Plays the printing application's side: it makes the cache folder and the band file, then hands
// the descriptor to the writer, which owns it from there. file keeps the path and the id. If a
// step fails, writer stays null, so tests assert it before use.
struct BandFile {
  printapi::CacheFile file;
  std::unique_ptr<printapi::BandFileWriter> writer;
  explicit BandFile(int id = kBandJobId) {
    if (!printapi::makeCacheFolder()) return;
    Result<printapi::CacheFile> made = printapi::createCacheFile(printapi::kBandExtension, std::to_string(id));
    if (!made) return;
    file = std::move(*made);
    writer = std::make_unique<printapi::BandFileWriter>(file.fd.release());
  }
};

// Sets each of the four bytes of a pixel to v, the fourth one included.
std::vector<unsigned char> rgba(int rows, unsigned char v) {
  return std::vector<unsigned char>(static_cast<std::size_t>(kSmallWidth) * 4 * rows, v);
}

TEST(FilterRun, BandFileFromAWriterThread) {
  FilterRoot root;
  BandFile band;
  ASSERT_TRUE(band.writer);
  ASSERT_EQ(band.file.id, std::to_string(kBandJobId));
  std::thread writer([&] {
    struct B {
      int rows, first;
    };
    for (B b : {B{600, 0}, B{600, 600}, B{100, 2000}}) {
      std::this_thread::sleep_for(150ms);
      band.writer->writeBand(kSmallWidth, b.rows, b.first, rgba(b.rows, 90));
    }
    band.writer->finish();
  });
  RunResult r = runInProcess(filterArgs(kBandJob, "3"), kPpd);
  // Joined before the first assertion: leaving the test with a thread that can still be joined
  // would end the whole program.
  writer.join();
  ASSERT_EQ(r.rc, 0) << r.log;
  EXPECT_FALSE(r.hasError()) << r.log;
  // 16 is the size of a record header, four 32-bit numbers. A header with width, rows and start at
  // 0 is the end record that finish leaves, as the next check shows.
  EXPECT_TRUE(r.logged("DEBUG: band::read() = 16 , size=(4200,100) y=2000"));
  EXPECT_TRUE(r.logged("DEBUG: band::read() = 16 , size=(0,0) y=0"));
  // After a finished page the filter deletes the band file, although the application made it.
  EXPECT_FALSE(fs::exists(band.file.path));
  auto info = vrn7::test::checkStream(r.output);
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "" : info.errors[0]);
  EXPECT_EQ(copiesOf(info), 3);
}

// The job id that the print interface gives when the plain name is taken names the file as it is;
// a plain id still names "<number>.tmp".
TEST(FilterRun, SuffixedJobIdNamesItsBandFile) {
  FilterRoot root;
  ASSERT_TRUE(printapi::makeCacheFolder());
  // A folder holds the plain name, so the band file cannot have it and gets an id with a suffix.
  // That id must go into SvJobID unchanged for the filter to find the file.
  fs::create_directory(root.cacheFolder() / (std::to_string(kBandJobId) + ".tmp"));
  BandFile band;
  ASSERT_TRUE(band.writer);
  ASSERT_TRUE(printapi::isSuffixedJobId(band.file.id)) << band.file.id;
  ASSERT_TRUE(band.writer->writeBand(kSmallWidth, 600, 0, rgba(600, 90)));
  ASSERT_TRUE(band.writer->finish());
  RunResult r =
      runInProcess(filterArgs("PageSize=7x8 SvResolution=600api SvInk=ColorOnly SvJobID=" + band.file.id + " " + kGate),
                   kPpd, {}, nullptr, BandWait{3, 10});
  ASSERT_EQ(r.rc, 0) << r.log;
  EXPECT_TRUE(vrn7::test::checkStream(r.output).ok());
  EXPECT_FALSE(fs::exists(band.file.path));
  // The folder with the plain name must survive, which shows that the filter did not fall back to
  // the number alone.
  EXPECT_TRUE(fs::is_directory(root.cacheFolder() / (std::to_string(kBandJobId) + ".tmp")));
}

TEST(FilterRun, LateBandFailsThePage) {
  FilterRoot root;
  BandFile band;
  ASSERT_TRUE(band.writer);
  ASSERT_TRUE(band.writer->writeBand(kSmallWidth, 600, 0, rgba(600, 90)));
  // The writer stops here: no further record, no end record.
  RunResult r = runInProcess(filterArgs(kBandJob), kPpd, {}, nullptr, BandWait{10, 20});
  // The one band was printed, then no further record came before the wait ran out. The page counts
  // as cut, the stream stays incomplete, and the band file is removed all the same.
  EXPECT_EQ(r.rc, kRunPageCut) << r.log;
  EXPECT_TRUE(r.logged("ERROR: ")) << r.log;
  EXPECT_FALSE(vrn7::test::checkStream(r.output).ok());
  EXPECT_FALSE(fs::exists(band.file.path));

  // The first run removed the file, so the same job now finds none. That has its own code,
  // different from a page that stopped half way.
  RunResult none = runInProcess(filterArgs(kBandJob), kPpd, {}, nullptr, BandWait{3, 10});
  EXPECT_EQ(none.rc, kRunNoBandFile);
  EXPECT_TRUE(none.logged("DEBUG: band::open() = -1"));
}

// A whole band file as a writer leaves it: one band of `rows` rows and the end record.
std::vector<unsigned char> wholeBandFile(int rows) {
  std::vector<unsigned char> bytes(16, 0);
  // The header is width, rows, bytes per pixel and first line. HostileBandHeadersAreRefused writes
  // the same four numbers one by one.
  const std::int32_t header[4] = {kSmallWidth, rows, 4, 0};
  std::memcpy(bytes.data(), header, sizeof header);
  const auto pixels = rgba(rows, 90);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  // resize fills with zeros, so the header after the pixels has size 0 by 0, the form that ends
  // the file.
  bytes.resize(bytes.size() + 32, 0);
  return bytes;
}

// Writes a readable band file as the calling process's user (in the child of AsNobody).
bool putBandFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  // O_EXCL makes this fail while the name is still taken, so a case has to unlink the owner's file
  // first and cannot write into it by mistake.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  // fchmod sets the mode whatever the umask is. The filter can then read the file, and a refusal
  // must come from its owner and not from a failed open.
  const bool ok =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fchmod(fd, 0444) == 0;
  // The close comes first in the condition, so it runs even when the write failed.
  return ::close(fd) == 0 && ok;
}

// The cache folder is open to every local user: a band file that is not the job user's own
// regular file never prints, whatever it holds, and is left where it is.
TEST(FilterRun, BandFileThatIsNotTheJobUsersIsRefused) {
  FilterRoot root;
  ASSERT_TRUE(printapi::makeCacheFolder());
  const fs::path path = root.cacheFolder() / (std::to_string(kBandJobId) + ".tmp");
  const auto whole = wholeBandFile(600);
  {
    // The job names a user who does not own the file (needs no second account to try).
    BandFile band;
    ASSERT_TRUE(band.writer);
    ASSERT_TRUE(band.writer->writeBand(kSmallWidth, 600, 0, rgba(600, 90)));
    ASSERT_TRUE(band.writer->finish());
    std::vector<std::string> args = filterArgs(kBandJob);
    // Argument 2 is the job's user. The file is complete and belongs to the account running the
    // test, so the unknown name is the one reason for the refusal.
    args[2] = "no-such-user-here";
    RunResult r = runInProcess(args, kPpd, {}, nullptr, BandWait{3, 10});
    EXPECT_EQ(r.rc, kRunNoBandFile) << r.log;
    EXPECT_TRUE(r.logged("the job's user \"no-such-user-here\" is not known here")) << r.log;
    EXPECT_TRUE(r.output.empty());
    EXPECT_TRUE(fs::exists(path));
    // A refused file is left in place, so the test has to remove it before the next part can use
    // the plain name again.
    fs::remove(path);
  }
  // The skip comes after the first part because that part needs no second account and should run
  // everywhere.
  if (const std::string why = test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  ::chmod(root.cacheFolder().c_str(), 0777);  // as installed
  // Ends before the closing quote, as it is looked up as a piece of the log line.
  const std::string other = "uid " + std::to_string(test::nobodyUid()) + ", not to the job's user \"" + currentUser();
  const fs::path elsewhere = root.cacheFolder() / "elsewhere.bin";
  struct Case {
    const char* what;
    // Reports whether the swap worked. The test asserts this, since a swap that failed would leave
    // the owner's good file to be printed.
    std::function<bool()> plant;  // run as "nobody", after the owner's file was made
    std::string reason;
  };
  const Case cases[] = {
      {"the owner's file deleted and another's put under its name",
       [&] { return ::unlink(path.c_str()) == 0 && putBandFile(path, whole); }, "it belongs to " + other},
      {"a link to another user's band file",
       [&] {
         return putBandFile(elsewhere, whole) && ::unlink(path.c_str()) == 0 &&
                ::symlink(elsewhere.c_str(), path.c_str()) == 0;
       },
       "it is a symbolic link"},
      {"a link to a file of the job's user",
       [&] {
         // The target belongs to the job's user and holds a good page, but a link is refused
         // whatever it leads to.
         return ::rename(path.c_str(), elsewhere.c_str()) == 0 && ::symlink(elsewhere.c_str(), path.c_str()) == 0;
       },
       "it is a symbolic link"},
      {"a fifo", [&] { return ::unlink(path.c_str()) == 0 && ::mkfifo(path.c_str(), 0666) == 0; },
       "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      BandFile band;
      ASSERT_TRUE(band.writer);
      ASSERT_TRUE(band.writer->writeBand(kSmallWidth, 600, 0, rgba(600, 90)));
      ASSERT_TRUE(band.writer->finish());
    }
    ASSERT_TRUE(test::asNobody(c.plant));
    RunResult r = runInProcess(filterArgs(kBandJob), kPpd, {}, nullptr, BandWait{3, 10});
    EXPECT_EQ(r.rc, kRunNoBandFile) << r.log;
    EXPECT_TRUE(r.logged("ERROR: band file " + path.string() + " not taken: " + c.reason)) << r.log;
    EXPECT_TRUE(r.output.empty()) << "no byte of the job may reach the printer";
    // symlink_status looks at the link itself; plain exists would follow it and answer for the
    // target.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "what someone else put there stays";
    // Frees the plain name, or the next band file would get a suffixed id and the job would not
    // look for it. Removing elsewhere is no error in the cases that did not make it.
    fs::remove(path);
    fs::remove(elsewhere);
  }
}

TEST(FilterRun, HostileBandHeadersAreRefused) {
  FilterRoot root;
  struct Case {
    const char* what;
    std::int32_t width, rows, bpp, start;
    // Fewer bytes than the header announces stand for a file cut short; the cases refused for
    // their header need no pixels.
    std::size_t pixelBytes;  // written after the header
    int rc;
  };
  // The huge pixel size multiplies to about 4 x 10^16 bytes, far beyond 32 bits, so it must be
  // refused before a buffer size is worked out from it. The last case announces two rows, 33600
  // bytes, but holds one of 16800.
  const Case cases[] = {
      {"wider than the page", kSmallWidth + 4, 1, 4, 0, 0, printapi::kProcessBadSize},
      {"negative width", -kSmallWidth, 1, 4, 0, 0, printapi::kProcessBadSize},
      {"no rows", kSmallWidth, 0, 4, 0, 0, printapi::kProcessBadSize},
      {"negative rows", kSmallWidth, -1, 4, 0, 0, printapi::kProcessBadSize},
      {"more rows than the page", kSmallWidth, kSmallHeight + 1, 4, 0, 0, printapi::kProcessBadSize},
      {"three bytes per pixel", kSmallWidth, 1, 3, 0, 0, printapi::kProcessBadSize},
      {"huge bytes per pixel", kSmallWidth, kSmallHeight, 0x7fffffff, 0, 0, printapi::kProcessBadSize},
      {"pixels cut short", kSmallWidth, 2, 4, 0, kSmallWidth * 4, kRunPageCut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path path = root.cacheFolder() / (std::to_string(kBandJobId) + ".tmp");
    std::vector<unsigned char> bytes(16 + c.pixelBytes, 7);
    // The numbers are copied in the machine's own byte order, as wholeBandFile does.
    std::memcpy(&bytes[0], &c.width, 4);
    std::memcpy(&bytes[4], &c.rows, 4);
    std::memcpy(&bytes[8], &c.bpp, 4);
    std::memcpy(&bytes[12], &c.start, 4);
    writeFile(path, bytes);
    ::chmod(path.c_str(), 0444);
    RunResult r = runInProcess(filterArgs(kBandJob), kPpd, {}, nullptr, BandWait{3, 10});
    EXPECT_EQ(r.rc, c.rc) << r.log;
    EXPECT_TRUE(r.hasError()) << r.log;
    EXPECT_FALSE(vrn7::test::checkStream(r.output).ok());
    // The file is read-only, so one left behind could keep the next case from writing its own.
    // Removing a file that is already gone is no error.
    fs::remove(path);
  }
}

TEST(FilterRun, CancelEndsTheJobWithoutFinishingIt) {
  FilterRoot root;
  BandFile band;
  ASSERT_TRUE(band.writer);
  // One band and no end record, so the filter prints it and then waits for more; the cancel
  // arrives during that wait.
  ASSERT_TRUE(band.writer->writeBand(kSmallWidth, 600, 0, rgba(600, 90)));
  // The same type a signal handler would set. The filter gets its address and watches it, so it
  // must outlive the run.
  volatile std::sig_atomic_t cancel = 0;
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    cancel = 1;
  });
  auto started = std::chrono::steady_clock::now();
  RunResult r = runInProcess(filterArgs(kBandJob, "1", "VRN7_FileOutput", "77"), kPpd, {}, &cancel);
  stopper.join();
  // Far more than the 300 ms before the cancel, which leaves room for a slow machine but still
  // shows that the wait was broken off.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  // A cancelled job is no failure: the status is 0, but its unfinished job file must be gone.
  EXPECT_EQ(r.rc, 0) << r.log;
  EXPECT_TRUE(r.logged("DEBUG: job cancelled")) << r.log;
  EXPECT_FALSE(fs::exists(root.cacheFolder() / "77.svq7"));
  EXPECT_TRUE(fs::exists(band.file.path));  // the writer's; an old one is cleaned up by a later open
}

}  // namespace
}  // namespace vrn7::filter::testing
