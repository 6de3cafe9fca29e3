// Option check: one valid base record per ink set, mutated one limit at a time.
#include "option_check.h"

#include "auto_setting_files.h"
#include "imglib_stream.h"
#include "temp_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using Mutate = std::function<void(_VRN7_OPTION&)>;

// Returns a record that passes the check for the given ink set. The braces zero every field first,
// so page size, machine mode, spans, balances and both paths start at 0 or empty, and only fields
// for which 0 would be refused, or which need a mid-range value, are set.
_VRN7_OPTION base(uint8_t inkSet) {
  _VRN7_OPTION o{};
  o.copies = 1;
  o.inkSet = inkSet;
  o.resolution = kResolution1200;
  o.inkVolume = 10;
  // A highlight or mask of 0 is refused for the white sets. Colour and black leave both at 0, as
  // they are not checked there.
  if (isWhiteInkSet(inkSet)) {
    o.highlight = 5;
    o.mask = 3;
  }
  // Minimum white and choke are looked at only when white and colour are printed together.
  if (inkSet == kInkWhiteColor) {
    o.minWhite = 3;
    o.choke = 5;
  }
  return o;
}

constexpr uint8_t C = kInkColorOnly, W = kInkWhiteOnly, WC = kInkWhiteColor, K = kInkBlackOnly;

// One row of a mutation table. setupMode defaults to 0, so a row that doesn't name it runs with no
// setup bit set.
struct Case {
  const char* name;
  uint8_t inkSet;
  Mutate mutate;
  int expected;
  int setupMode = 0;
};

// The other tests build on this one: since the unchanged record passes, any code they get must
// come from their own change.
TEST(OptionCheck, BaseRecordsPass) {
  for (uint8_t ink : {C, W, WC, K}) EXPECT_EQ(CheckOption(base(ink), 0), 0) << int(ink);
}

TEST(OptionCheck, MutationsInCheckOrder) {
  // Rows at a limit come as a value that just passes and one that just fails, such as copies 999
  // and 1000. Rows named "x before y" break two limits at once and expect the code of the one
  // checked first, which pins the order of the checks. The black balance of INT32_MIN has no
  // positive counterpart in 32 bits, so a range test by absolute value would overflow on it.
  const std::vector<Case> cases = {
      {"copies 0", C, [](auto& o) { o.copies = 0; }, kOptCopies},
      {"copies 1000", WC, [](auto& o) { o.copies = 1000; }, kOptCopies},
      {"copies 999", WC, [](auto& o) { o.copies = 999; }, 0},
      {"copies huge", K, [](auto& o) { o.copies = 0xFFFFFFFFu; }, kOptCopies},
      {"machine 1", C, [](auto& o) { o.machineMode = 1; }, kOptMachineMode},
      {"copies before machine", C,
       [](auto& o) {
         // Both fields are out of range, and the copies are reported.
         o.copies = 0;
         o.machineMode = 1;
       },
       kOptCopies},
      {"page 4", W, [](auto& o) { o.pageSize = 4; }, 0},
      {"page 5", W, [](auto& o) { o.pageSize = 5; }, kOptPageSize},
      {"machine before page", W,
       [](auto& o) {
         o.machineMode = 2;
         o.pageSize = 5;
       },
       kOptMachineMode},
      {"ink 4", C, [](auto& o) { o.inkSet = 4; }, kOptInkSet},
      {"page before ink", C,
       [](auto& o) {
         o.pageSize = 9;
         o.inkSet = 9;
       },
       kOptPageSize},
      // colour and black only
      {"colour ink volume 0", C, [](auto& o) { o.inkVolume = 0; }, kOptInkVolume},
      {"colour ink volume 11", C, [](auto& o) { o.inkVolume = 11; }, kOptInkVolume},
      {"black ink volume 1", K, [](auto& o) { o.inkVolume = 1; }, 0},
      {"colour double print 3", C, [](auto& o) { o.doublePrint = 3; }, 0},
      {"black double print 4", K, [](auto& o) { o.doublePrint = 4; }, kOptDoublePrint},
      {"resolution before volume", C,
       [](auto& o) {
         o.resolution = 2;
         o.inkVolume = 0;
       },
       kOptResolution},
      {"volume before double print", K,
       [](auto& o) {
         o.inkVolume = 0;
         o.doublePrint = 9;
       },
       kOptInkVolume},
      // white ink sets
      {"white highlight 0", W, [](auto& o) { o.highlight = 0; }, kOptHighlight},
      {"white highlight 9", W, [](auto& o) { o.highlight = 9; }, 0},
      {"white highlight 10", WC, [](auto& o) { o.highlight = 10; }, kOptHighlight},
      {"divided highlight 13", WC,
       [](auto& o) {
         // Dividing raises the highest highlight from 9 to 13. Without divide set, 13 would be
         // refused, as 10 is in the row above; 14 is refused even with it.
         o.highlight = 13;
         o.divide = 1;
       },
       0},
      {"divided highlight 14", W,
       [](auto& o) {
         o.highlight = 14;
         o.divide = 1;
       },
       kOptHighlight},
      {"white mask 0", W, [](auto& o) { o.mask = 0; }, kOptMask},
      {"white mask 6", WC, [](auto& o) { o.mask = 6; }, kOptMask},
      {"white mask 5", WC, [](auto& o) { o.mask = 5; }, 0},
      {"resolution before highlight", W,
       [](auto& o) {
         o.resolution = 0;
         o.highlight = 0;
       },
       kOptResolution},
      {"highlight before mask", WC,
       [](auto& o) {
         o.highlight = 0;
         o.mask = 0;
       },
       kOptHighlight},
      // pause and divide spans
      {"pause span 61", WC,
       [](auto& o) {
         // The span counts only while pause is on: 61 fails here, 60 passes in the next row, and
         // 61 passes again once pause is off.
         o.pause = 1;
         o.pauseSpan = 61;
       },
       kOptPauseSpan},
      {"pause span 60", WC,
       [](auto& o) {
         o.pause = 1;
         o.pauseSpan = 60;
       },
       0},
      {"pause span 61, pause off", WC, [](auto& o) { o.pauseSpan = 61; }, 0},
      {"divide span 61", W,
       [](auto& o) {
         o.divide = 1;
         o.divideSpan = 61;
       },
       kOptDivideSpan},
      {"divide span 61 white colour", WC,
       [](auto& o) {
         // The divide span is checked for both white sets, unlike the pause span, which is checked
         // for white with colour but not for white alone.
         o.divide = 1;
         o.divideSpan = 61;
       },
       kOptDivideSpan},
      {"divide span 61, divide off", W, [](auto& o) { o.divideSpan = 61; }, 0},
      {"pause before divide", WC,
       [](auto& o) {
         // Two separate switches with two separate spans; with both at 70 the pause span is the
         // one reported.
         o.pause = 1;
         o.pauseSpan = 70;
         o.divide = 1;
         o.divideSpan = 70;
       },
       kOptPauseSpan},
      {"mask before pause", WC,
       [](auto& o) {
         o.mask = 0;
         o.pause = 1;
         o.pauseSpan = 70;
       },
       kOptMask},
      // tolerance
      {"black tolerance 51", K,
       [](auto& o) {
         // Keying has to be on for the tolerance to be looked at. 50 is the last value that
         // passes, and the same 51 goes through in a later row where keying is off.
         o.transColorOn = 1;
         o.tolerance = 51;
       },
       kOptTolerance},
      {"black tolerance 50", K,
       [](auto& o) {
         o.transColorOn = 1;
         o.tolerance = 50;
       },
       0},
      {"white tolerance 51", W,
       [](auto& o) {
         o.transColorOn = 1;
         o.tolerance = 51;
       },
       kOptTolerance},
      {"white colour tolerance 51, keying off", WC, [](auto& o) { o.tolerance = 51; }, 0},
      {"divide before tolerance", W,
       [](auto& o) {
         o.divide = 1;
         o.divideSpan = 70;
         o.transColorOn = 1;
         o.tolerance = 99;
       },
       kOptDivideSpan},
      // minimum white and choke
      {"min white 7", WC, [](auto& o) { o.minWhite = 7; }, kOptMinWhite},
      {"min white 6", WC, [](auto& o) { o.minWhite = 6; }, 0},
      {"min white 0", WC, [](auto& o) { o.minWhite = 0; }, kOptMinWhite},
      {"min white 0 allowed", WC, [](auto& o) { o.minWhite = 0; }, 0, kSetupModeZeroMinWhite},
      {"min white 7 even when 0 allowed", WC, [](auto& o) { o.minWhite = 7; }, kOptMinWhite, kSetupModeZeroMinWhite},
      {"choke 10", WC, [](auto& o) { o.choke = 10; }, 0},
      {"choke 11", WC, [](auto& o) { o.choke = 11; }, kOptChoke},
      {"choke 0", WC, [](auto& o) { o.choke = 0; }, 0},
      {"wide choke 14", WC,
       [](auto& o) {
         // The flag moves both ends of the range. Without it 0 to 10 is allowed; with it 14 still
         // passes and 15 is refused.
         o.flags = kOptionWideChoke;
         o.choke = 14;
       },
       0},
      {"wide choke 15", WC,
       [](auto& o) {
         o.flags = kOptionWideChoke;
         o.choke = 15;
       },
       kOptChoke},
      {"wide choke 4", WC,
       [](auto& o) {
         o.flags = kOptionWideChoke;
         o.choke = 4;
       },
       0},
      {"wide choke 2", WC,
       [](auto& o) {
         // Too small with the flag, although even 0 passes without it.
         o.flags = kOptionWideChoke;
         o.choke = 2;
       },
       kOptChoke},
      {"tolerance before min white", WC,
       [](auto& o) {
         // The base minimum white is replaced too, so this row shows that the tolerance check of
         // the white with colour set runs ahead of the minimum white check.
         o.transColorOn = 1;
         o.tolerance = 51;
         o.minWhite = 9;
       },
       kOptTolerance},
      {"min white before choke", WC,
       [](auto& o) {
         o.minWhite = 9;
         o.choke = 99;
       },
       kOptMinWhite},
      // adjustments and balances
      {"saturation 41", C, [](auto& o) { o.saturation = 41; }, kOptSaturation},
      {"saturation 40", C, [](auto& o) { o.saturation = 40; }, 0},
      {"brightness 41", W, [](auto& o) { o.brightness = 41; }, kOptBrightness},
      {"contrast 41", K, [](auto& o) { o.contrast = 41; }, kOptContrast},
      {"saturation before contrast", WC,
       [](auto& o) {
         // Contrast is set first but saturation is reported: the code follows the order of the
         // checks, not the order in which the fields were changed.
         o.contrast = 41;
         o.saturation = 41;
       },
       kOptSaturation},
      {"choke before saturation", WC,
       [](auto& o) {
         o.choke = 11;
         o.saturation = 41;
       },
       kOptChoke},
      {"cyan 6", C, [](auto& o) { o.cyanBalance = 6; }, kOptCyanBalance},
      {"cyan -6", C, [](auto& o) { o.cyanBalance = -6; }, kOptCyanBalance},
      {"cyan -5", C, [](auto& o) { o.cyanBalance = -5; }, 0},
      {"magenta 6", W, [](auto& o) { o.magentaBalance = 6; }, kOptMagentaBalance},
      {"yellow -6", WC, [](auto& o) { o.yellowBalance = -6; }, kOptYellowBalance},
      {"black 6", K, [](auto& o) { o.blackBalance = 6; }, kOptBlackBalance},
      {"black balance min int", K, [](auto& o) { o.blackBalance = INT32_MIN; }, kOptBlackBalance},
      {"contrast before cyan", C,
       [](auto& o) {
         // The adjustments are checked as a group before the balances.
         o.contrast = 41;
         o.cyanBalance = 9;
       },
       kOptContrast},
      {"yellow before black", C,
       [](auto& o) {
         // Black is the last of the four balances, after cyan, magenta and yellow.
         o.blackBalance = 9;
         o.yellowBalance = 9;
       },
       kOptYellowBalance},
      // trans-file mode
      {"trans mode 3", C, [](auto& o) { o.transMode = 3; }, kOptTransMode},
      {"trans mode 1", WC, [](auto& o) { o.transMode = 1; }, 0},
      {"black balance before trans mode", C,
       [](auto& o) {
         o.blackBalance = 9;
         o.transMode = 3;
       },
       kOptBlackBalance},
      {"trans mode 2, empty path", W, [](auto& o) { o.transMode = 2; }, kOptTransOpen},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh record, so changes don't add up from row to row.
    _VRN7_OPTION o = base(c.inkSet);
    c.mutate(o);
    // EXPECT lets the table run to its end after a mismatch, and the name tells which row failed.
    EXPECT_EQ(CheckOption(o, c.setupMode), c.expected) << c.name;
  }
}

// What the list does not name for an ink set is not looked at for it.
TEST(OptionCheck, ChecksSkippedForAnInkSet) {
  // Each row sets values that are refused for some other ink set and expects 0. When a check is
  // widened to more ink sets, these rows are the ones that should fail.
  const std::vector<Case> cases = {
      {"colour: highlight and mask 0", C,
       [](auto& o) {
         o.highlight = 0;
         o.mask = 0;
       },
       0},
      {"colour: spans", C,
       [](auto& o) {
         // Both switches are on, so the ink set alone is what lets the spans of 200 through.
         o.pause = o.divide = 1;
         o.pauseSpan = o.divideSpan = 200;
       },
       0},
      {"colour: tolerance 200", C,
       [](auto& o) {
         // Black and the white sets refuse 51 with keying on; colour accepts even 200.
         o.transColorOn = 1;
         o.tolerance = 200;
       },
       0},
      {"colour: min white and choke", C,
       [](auto& o) {
         o.minWhite = 0;
         o.choke = 200;
       },
       0},
      {"white: ink volume and double print", W,
       [](auto& o) {
         // The same volume of 0 is refused for colour. For the white sets ModifyOption puts both
         // fields back to 10 and 0 unless kOptionKeepWhiteInk is set.
         o.inkVolume = 0;
         o.doublePrint = 9;
       },
       0},
      {"white: pause span", W,
       [](auto& o) {
         // Only pause is switched on here, because a divide span of 200 would be refused for this
         // ink set.
         o.pause = 1;
         o.pauseSpan = 200;
       },
       0},
      {"white: min white and choke", W,
       [](auto& o) {
         o.minWhite = 0;
         o.choke = 200;
       },
       0},
      {"white: wide choke 2", W,
       [](auto& o) {
         // The wide choke flag changes the range of the choke check but doesn't bring that check
         // to an ink set that lacks it.
         o.flags = kOptionWideChoke;
         o.choke = 2;
       },
       0},
      {"white colour: ink volume and double print", WC,
       [](auto& o) {
         o.inkVolume = 0;
         o.doublePrint = 9;
       },
       0},
      {"black: highlight and mask", K,
       [](auto& o) {
         o.highlight = 99;
         o.mask = 99;
       },
       0},
      {"black: spans", K,
       [](auto& o) {
         // Black skips the spans as colour does, though unlike colour it does have its tolerance
         // checked.
         o.pause = o.divide = 1;
         o.pauseSpan = o.divideSpan = 200;
       },
       0},
      {"black: min white and choke", K,
       [](auto& o) {
         o.minWhite = 99;
         o.choke = 99;
       },
       0},
  };
  for (const Case& c : cases) {
    _VRN7_OPTION o = base(c.inkSet);
    c.mutate(o);
    EXPECT_EQ(CheckOption(o, c.setupMode), c.expected) << c.name;
  }
}

TEST(OptionCheck, ResolutionBySetupModeAndUnrestrictedFlag) {
  struct Res {
    uint8_t inkSet;
    uint8_t resolution;
    int setupMode;
    int expected;
  };
  // Resolution 0 needs the 600 bit, and the bit helps only colour and black: white fails even with
  // ~0, which sets every bit. Values above 1 fail whatever the bits are, as 2 and 255 show. The
  // last row makes sure that the other setup bit doesn't open 600 as well.
  const std::vector<Res> cases = {
      {C, 0, 0, kOptResolution},
      {C, 0, kSetupMode600ForSingleInk, 0},
      {C, 1, 0, 0},
      {C, 2, kSetupMode600ForSingleInk, kOptResolution},
      {K, 0, 0, kOptResolution},
      {K, 0, kSetupMode600ForSingleInk, 0},
      {K, 1, 0, 0},
      {K, 255, ~0, kOptResolution},
      {W, 0, 0, kOptResolution},
      {W, 0, ~0, kOptResolution},
      {W, 1, 0, 0},
      {W, 2, ~0, kOptResolution},
      {WC, 0, kSetupMode600ForSingleInk, kOptResolution},
      {WC, 1, 0, 0},
      {C, 0, kSetupModeZeroMinWhite, kOptResolution},
  };
  for (const Res& c : cases) {
    _VRN7_OPTION o = base(c.inkSet);
    o.resolution = c.resolution;
    // The casts to int make the message show numbers; a uint8_t would be printed as a character.
    EXPECT_EQ(CheckOption(o, c.setupMode), c.expected)
        << "ink " << int(c.inkSet) << " res " << int(c.resolution) << " setup " << c.setupMode;
  }
  // The exported check: a non-zero unrestricted flag counts every setup bit as set.
  _VRN7_OPTION o = base(C);
  o.resolution = 0;
  // Colour at resolution 0 would need the 600 bit. Both 1 and -1 let it through, so any non-zero
  // flag is meant and not one certain value.
  EXPECT_EQ(ZDCheckOption(1, o), 0);
  EXPECT_EQ(ZDCheckOption(-1, o), 0);
  _VRN7_OPTION w = base(WC);
  w.minWhite = 0;
  // The same flag has to stand in for the second setup bit, the one that allows a minimum white of
  // 0.
  EXPECT_EQ(ZDCheckOption(1, w), 0);
}

// The exported check reads the setup mode from the driver settings file unless told not to.
TEST(OptionCheck, SetupModeFromTheSettingsFile) {
  test::TempRoot root;
  _VRN7_OPTION color = base(C);
  // Each of the two records depends on one setup bit: this one passes only when 600 is allowed,
  // the white one only when a minimum white of 0 is. Together they show which bits were read.
  color.resolution = kResolution600;
  _VRN7_OPTION white = base(WC);
  white.minWhite = 0;
  struct FileCase {
    int setupMode;  // -1: no settings file
    int color, white;
  };
  // Setup mode 1 frees the colour record, 2 the white one and 3 both. A missing file gives the
  // same results as a mode of 0, so the stricter limits hold when there is nothing to read.
  const FileCase cases[] = {
      {-1, kOptResolution, kOptMinWhite},
      {0, kOptResolution, kOptMinWhite},
      {1, 0, kOptMinWhite},
      {2, kOptResolution, 0},
      {3, 0, 0},
  };
  for (const FileCase& c : cases) {
    const fs::path plist = root.driverFolder() / "VRN7.plist";
    // The file of the case before must go, or the case without a file would read it. On the first
    // pass there is nothing to remove, which is no error.
    fs::remove(plist);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the checks below read it.
    if (c.setupMode >= 0) std::ofstream(plist) << datagen::settingsPlist(c.setupMode);
    // The file changes from case to case within one process, so a setup mode remembered from an
    // earlier call would give wrong results here.
    EXPECT_EQ(ZDCheckOption(0, color), c.color) << c.setupMode;
    EXPECT_EQ(VRN7CheckOption(0, white), c.white) << c.setupMode;
    // With the flag set, the result no longer depends on the file: both records pass in every
    // case, also without one.
    EXPECT_EQ(ZDCheckOption(1, color), 0) << c.setupMode;
    EXPECT_EQ(VRN7CheckOption(1, white), 0) << c.setupMode;
  }
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a buffer it can write to. The finished name
    // is in tmpl only after the call, which is why dir_ is set last.
    std::string tmpl = (fs::temp_directory_path() / "optchk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the bytes to a file in the test's folder and returns its path. The stream is closed
  // when the statement ends, so the file is complete on return. An empty list still creates a
  // file, of length 0.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p.string();
  }
  fs::path dir_;
};

using OptionCheckFiles = TempDir;

// A header of 16 bytes with the resolution at offset 10 and the page size at offset 11. The test
// cases below change single bytes by offset, so the layout must stay as it is.
std::vector<uint8_t> transHeader(uint8_t resolution, uint8_t pageSize) {
  return {0x23, 0x23, 0, 0, 0, 0, 0, 8, 0x12, 0x34, resolution, pageSize, 0, 0, 0, 0};
}

TEST_F(OptionCheckFiles, TransFileFixtures) {
  // Takes the header that matches the record and changes one byte, so a refusal can only come from
  // that offset.
  auto bad = [](std::size_t at, uint8_t v) {
    auto h = transHeader(1, 2);
    h[at] = v;
    return h;
  };
  // One byte less than the 16 that are needed.
  auto shortHeader = transHeader(1, 2);
  shortHeader.pop_back();
  // Records after the header must not matter to the check.
  auto withBody = transHeader(1, 2);
  withBody.insert(withBody.end(), {0x23, 0x23, 0, 0x56, 0, 0, 0, 8});
  struct TransCase {
    const char* name;
    bool create;
    std::vector<uint8_t> bytes;
    int expected;
  };
  const std::vector<TransCase> cases = {
      {"valid header", true, transHeader(1, 2), 0},
      {"header and records", true, withBody, 0},
      {"header bytes 8, 9 not looked at", true, bad(8, 0xFF), 0},
      {"missing", false, {}, kOptTransOpen},
      {"empty", true, {}, kOptTransShort},
      {"15 bytes", true, shortHeader, kOptTransShort},
      {"magic byte 0", true, bad(0, 0x24), kOptTransMagic},
      {"magic byte 3", true, bad(3, 0x56), kOptTransMagic},
      {"magic byte 7", true, bad(7, 0x09), kOptTransMagic},
      {"600 dpi file", true, transHeader(0, 2), kOptTransResolution},
      {"other page size", true, transHeader(1, 3), kOptTransPageSize},
      {"resolution before page size", true, transHeader(0, 4), kOptTransResolution},
  };
  int n = 0;
  for (const TransCase& c : cases) {
    // The missing case gets a name that is never written. The counter moves on only for files that
    // are made, so each has its own name.
    const std::string path =
        c.create ? Write(std::string("t").append(std::to_string(n++)), c.bytes) : (dir_ / "none").string();
    _VRN7_OPTION o = base(WC);
    // The page size has to equal the 2 in the headers above; base leaves it at 0. The resolution
    // already matches through base.
    o.pageSize = 2;
    o.transMode = kTransModeApply;
    setFieldText(o.transPath, path);
    EXPECT_EQ(CheckOption(o, 0), c.expected) << c.name;
  }
  // A file made by the pipeline's own trans-file writer.
  std::vector<uint8_t> made;
  // Captures nothing and reaches its vector through the user pointer, which is how the writer
  // hands back its output.
  auto collect = [](const unsigned char* data, int length, void* user, signed char, int, signed char) {
    auto* v = static_cast<std::vector<uint8_t>*>(user);
    v->insert(v->end(), data, data + length);
    return 0;
  };
  // Each triple holds the resolution and page size given to the writer and the code expected for a
  // record with 1200 dpi and page size 2.
  for (auto [resolution, pageSize, expected] :
       {std::tuple{1, 2, 0}, {1, 4, kOptTransPageSize}, {0, 2, kOptTransResolution}}) {
    // The vector is shared by all three passes, and a header left from the pass before would come
    // first in the file and be the one checked.
    made.clear();
    int err = 0;
    auto writer = img::transfile::openWriter(collect, &made, 64, resolution, pageSize, &err);
    ASSERT_TRUE(writer) << err;
    // One row of 64 pixels with 3 bytes each, 192 bytes in all.
    std::vector<uint8_t> grey(64 * 3, 128);
    ASSERT_EQ(writer->writeStrip(grey.data(), grey.size(), 1, 0), 0);
    _VRN7_OPTION o = base(WC);
    o.pageSize = 2;
    o.transMode = kTransModeApply;
    // The writer is still open at this point, so its header must have come out by now; the check
    // needs no more of the file than that.
    setFieldText(o.transPath, Write("made" + std::to_string(pageSize) + std::to_string(resolution), made));
    EXPECT_EQ(CheckOption(o, 0), expected) << "writer " << resolution << " " << pageSize;
  }

  // A folder is no trans file.
  _VRN7_OPTION o = base(WC);
  o.transMode = kTransModeApply;
  setFieldText(o.transPath, dir_.string());
  // Reported as too short and not as unopened: on Linux a folder can be opened for reading, but no
  // bytes can be read from it.
  EXPECT_EQ(CheckOption(o, 0), kOptTransShort);
  // Mode 1 writes the file: a missing one is fine.
  o.transMode = kTransModeWrite;
  EXPECT_EQ(CheckOption(o, 0), 0);
}

TEST_F(OptionCheckFiles, OutputPath) {
  const std::string file = Write("job.svq7", {1, 2, 3});
  struct PathCase {
    std::string path;
    int expected;
  };
  // An empty path, a new file and a file that already exists are all accepted; only a folder is
  // refused, with or without the slash at its end.
  const std::vector<PathCase> cases = {
      {"", 0},
      {(dir_ / "new.svq7").string(), 0},
      {file, 0},
      {dir_.string(), kOptOutputIsDirectory},
      {dir_.string() + "/", kOptOutputIsDirectory},
  };
  for (const PathCase& c : cases) {
    _VRN7_OPTION o = base(C);
    setFieldText(o.outputPath, c.path);
    EXPECT_EQ(CheckOption(o, 0), c.expected) << c.path;
  }
  _VRN7_OPTION o = base(C);
  setFieldText(o.outputPath, dir_.string());
  o.copies = 0;
  // Both the path and the copies are wrong. Together with the mutation table, where copies come
  // before the machine mode, this puts the output path ahead of the checks in that table.
  EXPECT_EQ(CheckOption(o, 0), kOptOutputIsDirectory) << "the path comes before the copies";
}

// A path field with no terminator is the whole field: the bytes after it never join the path.
TEST_F(OptionCheckFiles, UnterminatedPathsStayInTheirField) {
  const std::string prefix = dir_.string() + "/";
  ASSERT_LT(prefix.size(), 40u);
  // Pads the path to exactly the size of the field. With a folder such as /tmp/optchk-XXXXXX/ of
  // 19 bytes, 241 letters follow, which stays below the usual limit of 255 for one file name.
  const std::string full = prefix + std::string(VRN7_OPTION_PATH_SIZE - prefix.size(), 'a');
  ASSERT_EQ(full.size(), std::size_t{VRN7_OPTION_PATH_SIZE});

  // outputPath is followed by copies = 1, little-endian: 01 00 00 00.
  ASSERT_EQ(::mkdir((full + "\x01").c_str(), 0700), 0);
  _VRN7_OPTION o = base(C);
  // memcpy fills the field to its last byte, leaving no room for a terminator.
  std::memcpy(o.outputPath, full.data(), VRN7_OPTION_PATH_SIZE);
  // Reading on into copies would yield the name of the folder just made and so
  // kOptOutputIsDirectory. A result of 0 shows that the path ended with the field.
  EXPECT_EQ(CheckOption(o, 0), 0);

  // transPath is followed by blackBalance = 1: the 260-byte name itself is the valid trans file.
  Write(full.substr(prefix.size()), transHeader(1, 0));
  _VRN7_OPTION w = base(WC);
  w.transMode = kTransModeApply;
  // Puts a non-zero byte right after the field while staying within the balance limit of 5. A path
  // that ran on would name a file that doesn't exist and give kOptTransOpen. The page size of 0 in
  // the file matches the one base leaves.
  w.blackBalance = 1;
  std::memcpy(w.transPath, full.data(), VRN7_OPTION_PATH_SIZE);
  EXPECT_EQ(CheckOption(w, 0), 0);
}

// Colour and black lose choke, eco mode and keying, and their key colour becomes 0xFFFFFF. White
// keeps its keying but loses choke and eco mode; white with colour keeps all of these. Both white
// sets get ink volume 10 and double print 0 unless kOptionKeepWhiteInk is set, a flag that changes
// nothing for black.
TEST(OptionModify, Rules) {
  struct ModCase {
    const char* name;
    uint8_t inkSet;
    uint32_t flags;
    uint8_t choke, eco, transOn, inkVolume, doublePrint;
    int32_t transColor;
  };
  // expected values after ModifyOption of a record with choke 7, eco 1, keying on with colour
  // 0x123456, ink volume 3 and double print 2
  const std::vector<ModCase> cases = {
      {"colour", C, 0, 0, 0, 0, 3, 2, 0xFFFFFF},
      {"black", K, kOptionKeepWhiteInk, 0, 0, 0, 3, 2, 0xFFFFFF},
      {"white", W, 0, 0, 0, 1, 10, 0, 0x123456},
      {"white, keep", W, kOptionKeepWhiteInk, 0, 0, 1, 3, 2, 0x123456},
      {"white colour", WC, 0, 7, 1, 1, 10, 0, 0x123456},
      {"white colour, keep", WC, kOptionKeepWhiteInk | kOptionWideChoke, 7, 1, 1, 3, 2, 0x123456},
  };
  // All records enter with the same six values, none of which equals what a rule would put in its
  // place, so a reset always shows.
  for (const ModCase& c : cases) {
    _VRN7_OPTION o = base(c.inkSet);
    o.flags = c.flags;
    o.choke = 7;
    o.ecoMode = 1;
    o.transColorOn = 1;
    o.transColor = 0x123456;
    o.inkVolume = 3;
    o.doublePrint = 2;
    // Taken after the flags and the six values are set, so that a difference found later is the
    // work of ModifyOption alone.
    _VRN7_OPTION before = o;
    ModifyOption(o);
    EXPECT_EQ(o.choke, c.choke) << c.name;
    EXPECT_EQ(o.ecoMode, c.eco) << c.name;
    EXPECT_EQ(o.transColorOn, c.transOn) << c.name;
    // The braces make a temporary copy, so the macro doesn't bind a reference to the field itself.
    EXPECT_EQ(int32_t{o.transColor}, c.transColor) << c.name;
    EXPECT_EQ(o.inkVolume, c.inkVolume) << c.name;
    EXPECT_EQ(o.doublePrint, c.doublePrint) << c.name;
    // nothing else moves
    before.choke = o.choke;
    // The fields already checked are copied over, so the comparison below sees only the rest.
    before.ecoMode = o.ecoMode;
    before.transColorOn = o.transColorOn;
    before.transColor = o.transColor;
    before.inkVolume = o.inkVolume;
    before.doublePrint = o.doublePrint;
    // Compares the whole record, including flags and both path fields, so a field added later is
    // covered without a change here.
    EXPECT_EQ(std::memcmp(&before, &o, sizeof o), 0) << c.name;
  }
}

}  // namespace
}  // namespace vrn7::printapi
