// The option check's limits, probed one field at a time in every context that moves a limit (ink
// set, setup mode, divide, pause, keying, wide choke), just inside and just outside each bound.
// The limits are written here by hand: a limit changed in the option table shows up as a probe
// whose code differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "job_options.h"
#include "option_check.h"

namespace vrn7::printapi {
namespace {

// One bit per ink set, shifted by the ink set's own value, so a probe row can name several at once
// and the test asks with 1u << c.inkSet. A row with W | WC is checked for those two sets and
// expected to be ignored for the other two.
constexpr unsigned C = 1u << kInkColorOnly, W = 1u << kInkWhiteOnly, WC = 1u << kInkWhiteColor, K = 1u << kInkBlackOnly;
constexpr unsigned kAllInks = C | W | WC | K;

// These are the conditions the rows' checked and range functions read. All but setupMode go into
// the record through base(); setupMode is passed to CheckOption beside the record, as two bits
// giving 0 to 3.
struct Context {
  uint8_t inkSet;
  int setupMode;
  bool divide, pause, keyed, wideChoke;
};

// Both ends are allowed values.
struct Range {
  long lo, hi;
};

// The test works out the expected code from a row: set writes the value, inks and checked decide
// whether the field counts in this context, range gives the limits, and code is the answer outside
// them.
struct Probe {
  const char* field;
  void (*set)(_VRN7_OPTION&, long);
  int code;
  unsigned inks;                    // ink sets the field is checked for
  bool (*checked)(const Context&);  // null: always, for those ink sets
  Range (*range)(const Context&);
  // The expectation is taken from the long before SET narrows it, so a value the field cannot hold
  // would spoil the row: 256 in an 8-bit field is stored as 0 but would be judged as 256.
  std::vector<long> values;  // bounds and their neighbours the field can hold
};

// A lambda without captures converts to the plain function pointer that Probe::set needs. The cast
// to the field's own type lets one macro serve fields of different width and sign.
#define SET(f) [](_VRN7_OPTION& o, long v) { o.f = static_cast<decltype(o.f)>(v); }

Range fixed(long lo, long hi) { return {lo, hi}; }

// Built on the first call and shared after that. The range functions must keep their own numbers:
// filled from the option table, they would compare the table with itself.
const std::vector<Probe>& probes() {
  static const std::vector<Probe> probes = {
      {"copies",
       SET(copies),
       kOptCopies,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(1, 999); },
       {0, 1, 2, 998, 999, 1000, 0xFFFFFFFFL}},
      {"machineMode",
       SET(machineMode),
       kOptMachineMode,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 0); },
       {0, 1, 255}},
      {"pageSize",
       SET(pageSize),
       kOptPageSize,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 4); },
       {0, 4, 5, 255}},
      {"resolution",
       SET(resolution),
       kOptResolution,
       kAllInks,
       nullptr,
       [](const Context& c) {
         // Value 0 needs both a single-ink set and the setup bit. With kInkColorOnly and the bit
         // set the range is 0..1; with kInkWhiteColor it stays 1..1 whatever the bit says, so 0
         // must give kOptResolution.
         const bool single = c.inkSet == kInkColorOnly || c.inkSet == kInkBlackOnly;
         return fixed(single && (c.setupMode & kSetupMode600ForSingleInk) ? 0 : 1, 1);
       },
       {0, 1, 2, 255}},
      {"inkVolume",
       SET(inkVolume),
       kOptInkVolume,
       C | K,
       nullptr,
       [](const Context&) { return fixed(1, 10); },
       {0, 1, 10, 11, 255}},
      {"doublePrint",
       SET(doublePrint),
       kOptDoublePrint,
       C | K,
       nullptr,
       [](const Context&) { return fixed(0, 3); },
       {0, 3, 4, 255}},
      {"highlight",
       SET(highlight),
       kOptHighlight,
       W | WC,
       nullptr,
       [](const Context& c) { return fixed(1, c.divide ? 13 : 9); },
       {0, 1, 9, 10, 13, 14, 255}},
      {"mask", SET(mask), kOptMask, W | WC, nullptr, [](const Context&) { return fixed(1, 5); }, {0, 1, 5, 6, 255}},
      {"pauseSpan",
       SET(pauseSpan),
       kOptPauseSpan,
       WC,
       [](const Context& c) { return c.pause; },
       [](const Context&) { return fixed(0, 60); },
       {0, 60, 61, 255}},
      {"divideSpan",
       SET(divideSpan),
       kOptDivideSpan,
       W | WC,
       [](const Context& c) { return c.divide; },
       [](const Context&) { return fixed(0, 60); },
       {0, 60, 61, 255}},
      {"tolerance",
       SET(tolerance),
       kOptTolerance,
       W | WC | K,
       [](const Context& c) { return c.keyed; },
       [](const Context&) { return fixed(0, 50); },
       {0, 50, 51, 255}},
      {"minWhite",
       SET(minWhite),
       kOptMinWhite,
       WC,
       nullptr,
       [](const Context& c) { return fixed((c.setupMode & kSetupModeZeroMinWhite) ? 0 : 1, 6); },
       {0, 1, 6, 7, 255}},
      {"choke",
       SET(choke),
       kOptChoke,
       WC,
       nullptr,
       [](const Context& c) { return c.wideChoke ? fixed(4, 14) : fixed(0, 10); },
       {0, 3, 4, 10, 11, 14, 15, 255}},
      {"saturation",
       SET(saturation),
       kOptSaturation,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 40); },
       {0, 40, 41, 255}},
      {"brightness",
       SET(brightness),
       kOptBrightness,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 40); },
       {0, 40, 41, 255}},
      {"contrast",
       SET(contrast),
       kOptContrast,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 40); },
       {0, 40, 41, 255}},
      {"cyanBalance",
       SET(cyanBalance),
       kOptCyanBalance,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(-5, 5); },
       {INT32_MIN, -6, -5, 5, 6, INT32_MAX}},
      {"magentaBalance",
       SET(magentaBalance),
       kOptMagentaBalance,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(-5, 5); },
       {INT32_MIN, -6, -5, 5, 6, INT32_MAX}},
      {"yellowBalance",
       SET(yellowBalance),
       kOptYellowBalance,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(-5, 5); },
       {INT32_MIN, -6, -5, 5, 6, INT32_MAX}},
      {"blackBalance",
       SET(blackBalance),
       kOptBlackBalance,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(-5, 5); },
       {INT32_MIN, -6, -5, 5, 6, INT32_MAX}},
      // Mode 2 reads a trans file: its own test covers it.
      {"transMode",
       SET(transMode),
       kOptTransMode,
       kAllInks,
       nullptr,
       [](const Context&) { return fixed(0, 2); },
       {0, 1, 3, 255}},
  };
  return probes;
}

#undef SET

// A record inside every limit of its context.
_VRN7_OPTION base(const Context& c) {
  // Zero is already inside the limits of the fields not set below, such as pageSize, the spans,
  // tolerance and the balances. The fields whose range can start at 1 need a value of their own.
  _VRN7_OPTION o{};
  o.copies = 1;
  o.inkSet = c.inkSet;
  o.resolution = kResolution1200;
  o.inkVolume = 10;
  o.highlight = 5;
  o.mask = 3;
  o.minWhite = 3;
  // 5 lies in both choke ranges, 0..10 and the wide 4..14, so the record passes with either flag.
  // Highlight 5 likewise fits both 1..9 and 1..13.
  o.choke = 5;
  o.divide = c.divide;
  o.pause = c.pause;
  o.transColorOn = c.keyed;
  o.flags = c.wideChoke ? kOptionWideChoke : 0;
  return o;
}

// Four ink sets, four setup modes and sixteen combinations of the four switches make 256 contexts.
std::vector<Context> contexts() {
  std::vector<Context> out;
  for (uint8_t ink : {kInkColorOnly, kInkWhiteOnly, kInkWhiteColor, kInkBlackOnly})
    for (int setup = 0; setup < 4; ++setup)
      for (int bits = 0; bits < 16; ++bits)
        out.push_back({ink, setup, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
  return out;
}

std::string describe(const Context& c) {
  return "ink " + std::to_string(c.inkSet) + " setup " + std::to_string(c.setupMode) + (c.divide ? " divide" : "") +
         (c.pause ? " pause" : "") + (c.keyed ? " keyed" : "") + (c.wideChoke ? " wide choke" : "");
}

TEST(OptionLimits, EveryFieldInEveryContext) {
  int probed = 0;
  for (const Context& c : contexts()) {
    // The untouched record has to pass first; only then can a code seen below be put down to the
    // one field a probe changed.
    ASSERT_EQ(CheckOption(base(c), c.setupMode), 0) << describe(c);
    for (const Probe& p : probes()) {
      // A null checked function means the ink set alone decides. Tolerance, for example, counts
      // for kInkBlackOnly when keyed is on, and is ignored for kInkColorOnly even then.
      const bool checked = (p.inks & (1u << c.inkSet)) != 0 && (!p.checked || p.checked(c));
      const Range r = p.range(c);
      for (long v : p.values) {
        // A fresh record for each value keeps an out-of-range value from a previous probe from
        // answering for this one.
        _VRN7_OPTION o = base(c);
        p.set(o, v);
        // A field that does not count here must give 0 even for 255. Where it counts, the context
        // picks the limits: choke 3 is fine in 0..10 but expects kOptChoke under wide choke, whose
        // range starts at 4.
        const int expected = checked && (v < r.lo || v > r.hi) ? p.code : 0;
        EXPECT_EQ(CheckOption(o, c.setupMode), expected) << p.field << "=" << v << ", " << describe(c);
        // The exported check without restriction is the check with every setup bit.
        if (c.setupMode == 3) {
          EXPECT_EQ(ZDCheckOption(1, o), expected) << p.field << "=" << v << ", " << describe(c);
        }
        ++probed;
      }
    }
  }
  // The rows hold 104 values, so 256 contexts give 26624 probes. The floor catches a context list
  // or table that has shrunk badly, which would otherwise pass with little tested.
  EXPECT_GT(probed, 20000);
}

// An ink set outside the four is refused whatever else the record holds.
TEST(OptionLimits, InkSetOutsideTheFour) {
  for (const Context& c : contexts())
    for (int ink : {4, 5, 255}) {
      _VRN7_OPTION o = base(c);
      o.inkSet = static_cast<uint8_t>(ink);
      EXPECT_EQ(CheckOption(o, c.setupMode), kOptInkSet) << ink << ", " << describe(c);
    }
}

// The record's header says each field's range in a comment for C callers: every range there is
// the option table's, context rows and all.
TEST(OptionLimits, TheRecordsCommentsSayTheTablesRanges) {
  // Joins the field names found in the header text to the keys of the option table. A field that
  // gains a range in its header comment needs an entry here, or the lookup below stops the test.
  const std::map<std::string, std::string> keyOfField = {
      {"copies", kCopiesKey},
      {"machineMode", kMachineModeKey},
      {"pageSize", kPageSizeKey},
      {"inkSet", kInkKey},
      {"resolution", kResolutionKey},
      {"highlight", kHighlightKey},
      {"mask", kMaskKey},
      {"inkVolume", kVolumeInkKey},
      {"doublePrint", kDoublePrintKey},
      {"tolerance", kToleranceKey},
      {"minWhite", kMinWhiteKey},
      {"choke", kChokeKey},
      {"saturation", kSaturationKey},
      {"brightness", kBrightnessKey},
      {"contrast", kContrastKey},
      {"cyanBalance", kCyanBalanceKey},
      {"magentaBalance", kMagentaBalanceKey},
      {"yellowBalance", kYellowBalanceKey},
      {"blackBalance", kBlackBalanceKey},
      {"divideSpan", kDivideSpanKey},
      {"pauseSpan", kPauseSpanKey},
  };
  std::ifstream in(VRN7_OPTION_HEADER);
  ASSERT_TRUE(in) << VRN7_OPTION_HEADER;
  // Takes a line holding one integer or char field, with an optional array size, and a comment
  // closed on the same line. Group 1 is the field name and group 2 the comment text.
  const std::regex fieldLine(R"(^\s*(?:u?int(?:8|32)_t|char)\s+(\w+)(?:\[\w+\])?;\s*/\*(.*)\*/\s*$)");
  const std::regex range(R"((-?[0-9]+)\.\.(-?[0-9]+))");
  int compared = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, fieldLine)) continue;
    const std::string field = m[1], comment = m[2];
    // Sets, because a field may have several ranges, one per context, and neither their order nor
    // a repeat matters. Choke, for example, has to state both 0..10 and 4..14.
    std::set<std::pair<long, long>> said;
    for (auto it = std::sregex_iterator(comment.begin(), comment.end(), range); it != std::sregex_iterator(); ++it)
      said.insert({std::stol((*it)[1]), std::stol((*it)[2])});
    if (said.empty() || field == "flags") continue;  // the flag word's comment numbers bits
    SCOPED_TRACE(field + ": " + comment);
    const auto key = keyOfField.find(field);
    ASSERT_NE(key, keyOfField.end()) << "a range on a field the check does not limit";
    std::set<std::pair<long, long>> limits;
    // Gathers the rows of this key whatever context they belong to; rows without a key are passed
    // over. The comparison then fails both for a range the comment lacks and for one the table
    // lacks.
    for (const OptionLimit& l : optionLimitTable())
      if (l.key && key->second == l.key) limits.insert({l.min, l.max});
    EXPECT_EQ(said, limits);
    ++compared;
  }
  // An exact count, because a line the pattern no longer matches is skipped silently. Rewording or
  // reformatting a field's comment so that its range is not found shows up here.
  EXPECT_EQ(compared, 18);
}

}  // namespace
}  // namespace vrn7::printapi
