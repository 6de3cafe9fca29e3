// The settings table and summary: rows per ink-set case, their formats and "-" rules, and where
// the summary puts its fields.
#include <gtest/gtest.h>

#include "fake_strings.h"
#include "job_settings.h"

namespace vrn7::viewer {
namespace {

// Checks the two presentations of one job's settings: the table, read cell by cell through
// SvpSource, and the summary, a list of placed items from layoutSummary. Both start from status(),
// which fills a SvpStatus for one of four ink cases, and use FakeStrings, which turns a looked-up
// key into T(key), so an expectation shows whether a text went through the lookup. The enumerators
// index the position columns of kRows and the row counts, so their order must match those arrays.
enum Ink { kColourWhite, kWhite, kCmyk, kMono };

// kCmyk and kMono share ink set 16 (0x10) and are told apart by monochrome alone. Fields left
// unset keep their SvpStatus defaults, and the table cases rely on eco, divide, pause, transparent
// and blackInk starting switched off.
SvpStatus status(Ink ink) {
  SvpStatus s;
  s.inkSet = ink == kColourWhite ? 0x12 : ink == kWhite ? 0x02 : 16;
  s.monochrome = ink == kMono ? 1 : 0;
  s.machineMode = 1;
  s.resolution = 1;
  s.jobName = "shirt";
  s.date = "05/03/2026 14:07";
  s.platenSize = "16x21";
  s.time = 6;
  s.max = 80;
  s.whiteness = 3;
  // Ink counts are in hundredths of a cc, so 1234 reads 12.34 cc and the 5 below reads 0.05 cc,
  // which also covers the padding zero.
  s.inkCountCMYK = 1234;
  s.inkCountW = 5;
  s.printCount = 2;
  s.multiPass = 2;
  // Four different values, so a row that reads a neighbour's balance shows the wrong number; the
  // mono case expects 4 for black.
  s.cyanBalance = 1, s.magentaBalance = 2, s.yellowBalance = 3, s.blackBalance = 4;
  return s;
}

// Positions per case of every label row (-1: absent), as the table of the settings panel has them.
struct RowSpec {
  const char* label;
  // Indexed by Ink. A row missing from one case moves the later ones up: eco exists only for
  // kColourWhite, so resolution is row 5 there and row 4 in the other three. An empty label stands
  // for a blank spacer row.
  int at[4];
} kRows[] = {
    {"IDS_STATIC_MACHINE", {0, 0, 0, 0}},
    {"IDS_STATIC_JOBNAME", {1, 1, 1, 1}},
    {"IDS_STATIC_DATE", {2, 2, 2, 2}},
    {"IDS_STATIC_PLATEN", {3, 3, 3, 3}},
    {"IDS_STATIC_ECO", {4, -1, -1, -1}},
    {"IDS_STATIC_RESOLUTION", {5, 4, 4, 4}},
    {"IDS_STATIC_INKSET", {6, 5, 5, 5}},
    {"IDS_STATIC_COLOR", {-1, -1, 6, 6}},
    {"IDS_STATIC_GROWBLACK", {-1, -1, 7, 7}},
    {"IDS_STATIC_WHITENESS", {7, 6, -1, -1}},
    {"IDS_STATIC_CURVE", {8, 7, -1, -1}},
    {"IDS_STATIC_TIME", {9, 8, -1, -1}},
    {"IDS_STATIC_MAX", {10, 9, -1, -1}},
    {"IDS_STATIC_DIVIDE", {11, 10, -1, -1}},
    {"IDS_STATIC_DIVIDESPAN", {12, 11, -1, -1}},
    {"IDS_STATIC_PAUSE", {13, -1, -1, -1}},
    {"IDS_STATIC_PAUSESPAN", {14, -1, -1, -1}},
    {"IDS_STATIC_BLACKINK", {15, 12, -1, -1}},
    {"IDS_STATIC_MULTIPASS", {16, 13, 8, 8}},
    {"", {17, 14, 9, 9}},
    {"IDS_STATIC_TRANSPAENT", {18, 15, -1, -1}},
    {"IDS_STATIC_TOLEANCE", {19, 16, -1, -1}},
    {"IDS_STATIC_WHITEMIN", {20, 17, -1, -1}},
    {"IDS_STATIC_CHOKE", {21, 18, -1, -1}},
    {"IDS_STATIC_SATURATION", {22, 19, 10, 10}},
    {"IDS_STATIC_BRIGHTNESS", {23, 20, 11, 11}},
    {"IDS_STATIC_CONTRAST", {24, 21, 12, 12}},
    {"IDS_STATIC_CYAN", {25, -1, 13, -1}},
    {"IDS_STATIC_MAGENTA", {26, -1, 14, -1}},
    {"IDS_STATIC_YELLOW", {27, -1, 15, -1}},
    {"IDS_STATIC_BLACK", {28, -1, 16, 13}},
    {"IDS_STATIC_UNIDIRECTION", {29, 22, 17, 14}},
    {"", {30, 23, 18, 15}},
    {"IDS_STATIC_INK_CMYK", {31, 24, 19, 16}},
    {"IDS_STATIC_INK_W", {32, 25, -1, -1}},
    {"IDS_STATIC_PRINT", {33, 26, 20, 17}},
};

// The value of a labelled row in a table of rows, or "?" when there is none.
std::string Value(const SvpSource& src, const std::string& label) {
  // Finding the row by its label spares the callers a row number. No case expects "?", so a
  // missing row fails the comparison.
  for (int r = 0; r < src.numberOfRows(); ++r) {
    if (src.objectValue("0", r) == "T(" + label + ")") return src.objectValue("1", r);
  }
  return "?";
}

TEST(JobSettingsTest, TableRowsPerInkSet) {
  test::FakeStrings strings;
  const int counts[] = {34, 27, 21, 18};
  for (Ink ink : {kColourWhite, kWhite, kCmyk, kMono}) {
    SCOPED_TRACE(ink);
    SvpSource src(strings);
    src.setStatus(status(ink));
    // Must stop here on a mismatch, because the loop below indexes expected by row number.
    ASSERT_EQ(src.numberOfRows(), counts[ink]);
    // A position that no kRows entry claims keeps "?", which matches neither a label nor a spacer,
    // so a gap in the positions fails too.
    std::vector<std::string> expected(static_cast<std::size_t>(counts[ink]), "?");
    for (const RowSpec& r : kRows) {
      // Skipping -1 also keeps it from becoming a huge index in the cast.
      if (r.at[ink] >= 0)
        expected[static_cast<std::size_t>(r.at[ink])] = *r.label ? "T(" + std::string(r.label) + ")" : "";
    }
    for (int row = 0; row < src.numberOfRows(); ++row) {
      EXPECT_EQ(src.objectValue("0", row), expected[static_cast<std::size_t>(row)]) << row;
      if (expected[static_cast<std::size_t>(row)].empty()) {
        EXPECT_EQ(src.objectValue("1", row), "");
      }
    }
    EXPECT_EQ(src.objectValue("0", src.numberOfRows()), "");  // past the end: nothing
    EXPECT_EQ(src.objectValue("2", 0), "");
  }
}

// Each case takes the standard status, changes a few fields at most and looks up one row. The dash
// has two sources. A dependent value shows it while its switch is off, as the divide span does
// until divide is 1. A white-only job shows it in rows that need colour, such as multi pass and
// choke. The white minimum is subject to both: 30 appears only with colour ink and blackInk set to
// 1.
TEST(JobSettingsTest, TableValuesAndDashRules) {
  test::FakeStrings strings;
  struct Case {
    const char* name;
    Ink ink;
    void (*change)(SvpStatus&);
    const char* label;
    // Worked cases: transColor 0x030201 reads R=1, G=2, B=3 because red is the low byte; blackInk
    // 0 reads ON since the row is inverted; a print count of 0 takes the singular text like 1, and
    // 2 takes the plural; machine mode 7 has no key and appears as the bare number.
    const char* value;
  } cases[] = {
      {"machine key", kColourWhite, nullptr, "IDS_STATIC_MACHINE", "T(IDS_EDIT_VRN735)"},
      {"machine out of range", kColourWhite, [](SvpStatus& s) { s.machineMode = 7; }, "IDS_STATIC_MACHINE", "7"},
      {"resolution key", kWhite, nullptr, "IDS_STATIC_RESOLUTION", "T(IDS_EDIT_RES1212)"},
      {"job name as it is", kCmyk, nullptr, "IDS_STATIC_JOBNAME", "shirt"},
      {"ink set both", kColourWhite, nullptr, "IDS_STATIC_INKSET", "T(IDS_EDIT_CMYKW)"},
      {"ink set white", kWhite, nullptr, "IDS_STATIC_INKSET", "T(IDS_EDIT_WHITE)"},
      {"ink set cmyk", kCmyk, nullptr, "IDS_STATIC_INKSET", "T(IDS_EDIT_CMYK)"},
      {"ink set mono", kMono, nullptr, "IDS_STATIC_INKSET", "T(IDS_EDIT_MONO)"},
      {"eco off", kColourWhite, nullptr, "IDS_STATIC_ECO", "T(IDS_EDIT_ECOOFF)"},
      {"eco on", kColourWhite, [](SvpStatus& s) { s.ecoMode = 3; }, "IDS_STATIC_ECO", "T(IDS_EDIT_ECOON)"},
      {"time even", kColourWhite, nullptr, "IDS_STATIC_TIME", "x 1.5"},
      {"time multiple of 4", kWhite, [](SvpStatus& s) { s.time = 4; }, "IDS_STATIC_TIME", "x 1"},
      {"time odd", kWhite, [](SvpStatus& s) { s.time = 5; }, "IDS_STATIC_TIME", "x 1.25"},
      {"time odd, wide", kWhite, [](SvpStatus& s) { s.time = 41; }, "IDS_STATIC_TIME", "x 10.25"},
      {"max percent", kColourWhite, nullptr, "IDS_STATIC_MAX", "80 %"},
      {"divide off", kColourWhite, nullptr, "IDS_STATIC_DIVIDE", "T(IDS_EDIT_OFF)"},
      {"divide span off", kColourWhite, nullptr, "IDS_STATIC_DIVIDESPAN", "-"},
      {"divide span on", kWhite, [](SvpStatus& s) { s.divide = 1, s.divideSpan = 12; }, "IDS_STATIC_DIVIDESPAN", "12"},
      {"pause span off", kColourWhite, nullptr, "IDS_STATIC_PAUSESPAN", "-"},
      {"pause span on", kColourWhite, [](SvpStatus& s) { s.pause = 1, s.pauseSpan = 9; }, "IDS_STATIC_PAUSESPAN", "9"},
      {"black ink inverted", kColourWhite, nullptr, "IDS_STATIC_BLACKINK", "T(IDS_EDIT_ON)"},
      {"black ink used", kColourWhite, [](SvpStatus& s) { s.blackInk = 1; }, "IDS_STATIC_BLACKINK", "T(IDS_EDIT_OFF)"},
      {"black ink white only", kWhite, nullptr, "IDS_STATIC_BLACKINK", "-"},
      {"multi pass above 1", kCmyk, nullptr, "IDS_STATIC_MULTIPASS", "T(IDS_EDIT_ON)"},
      {"multi pass 1", kCmyk, [](SvpStatus& s) { s.multiPass = 1; }, "IDS_STATIC_MULTIPASS", "T(IDS_EDIT_OFF)"},
      {"multi pass white only", kWhite, nullptr, "IDS_STATIC_MULTIPASS", "-"},
      {"transparent off", kColourWhite, nullptr, "IDS_STATIC_TRANSPAENT", "T(IDS_EDIT_OFF)"},
      {"tolerance off", kColourWhite, nullptr, "IDS_STATIC_TOLEANCE", "-"},
      {"transparent on", kColourWhite, [](SvpStatus& s) { s.transparent = 1, s.transColor = 0x030201, s.toleance = 8; },
       "IDS_STATIC_TRANSPAENT", "R=1, G=2, B=3"},
      {"tolerance on", kColourWhite, [](SvpStatus& s) { s.transparent = 1, s.toleance = 8; }, "IDS_STATIC_TOLEANCE",
       "8"},
      {"min white without black", kColourWhite, [](SvpStatus& s) { s.minWhite = 30; }, "IDS_STATIC_WHITEMIN", "-"},
      {"min white with black", kColourWhite, [](SvpStatus& s) { s.minWhite = 30, s.blackInk = 1; },
       "IDS_STATIC_WHITEMIN", "30"},
      {"min white white only", kWhite, [](SvpStatus& s) { s.minWhite = 30, s.blackInk = 1; }, "IDS_STATIC_WHITEMIN",
       "-"},
      {"choke white only", kWhite, [](SvpStatus& s) { s.choke = 2; }, "IDS_STATIC_CHOKE", "-"},
      {"choke", kColourWhite, [](SvpStatus& s) { s.choke = 2; }, "IDS_STATIC_CHOKE", "2"},
      {"black balance mono", kMono, nullptr, "IDS_STATIC_BLACK", "4"},
      {"colour ink", kColourWhite, nullptr, "IDS_STATIC_INK_CMYK", "12.34 cc"},
      {"colour ink white only", kWhite, nullptr, "IDS_STATIC_INK_CMYK", "-"},
      {"white ink", kWhite, nullptr, "IDS_STATIC_INK_W", "0.05 cc"},
      {"pieces", kCmyk, nullptr, "IDS_STATIC_PRINT", "2 T(IDS_EDIT_PIECES)"},
      {"one piece", kCmyk, [](SvpStatus& s) { s.printCount = 1; }, "IDS_STATIC_PRINT", "1 T(IDS_EDIT_PIECE)"},
      {"no piece", kCmyk, [](SvpStatus& s) { s.printCount = 0; }, "IDS_STATIC_PRINT", "0 T(IDS_EDIT_PIECE)"},
  };
  for (const Case& c : cases) {
    SvpStatus s = status(c.ink);
    if (c.change) c.change(s);
    SvpSource src(strings);
    src.setStatus(s);
    EXPECT_EQ(Value(src, c.label), c.value) << c.name;
  }
}

// The text is the time divided by 4 without trailing zeros: 39 gives x 9.75, 6 gives x 1.5 and 4
// gives x 1. Both styles must agree on these values.
TEST(JobSettingsTest, TimeFormatsOfBothPresentations) {
  struct Case {
    int time;
    const char* summary;
    const char* table;
  } cases[] = {{4, "x 1", "x 1"}, {6, "x 1.5", "x 1.5"},   {5, "x 1.25", "x 1.25"},
               {0, "x 0", "x 0"}, {1, "x 0.25", "x 0.25"}, {39, "x 9.75", "x 9.75"}};
  for (const Case& c : cases) {
    EXPECT_EQ(timeText(c.time, TimeStyle::Summary), c.summary) << c.time;
    EXPECT_EQ(timeText(c.time, TimeStyle::Table), c.table) << c.time;
  }
}

// The summary as (kind, label, value) with the frames of its items.
TEST(JobSettingsTest, SummaryRowsAndPositions) {
  test::FakeStrings strings;
  // Height of the area; y grows upwards, so a frame's y is h minus the distance from the top.
  const double h = 700;
  struct Case {
    Ink ink;
    double step;
    std::vector<std::string> labels;  // rows in order, "|" a separator, "B" the detail button
  } cases[] = {
      {kColourWhite, 21, {"MACHINE",   "|",      "JOBNAME",   "DATE",     "|",     "PLATEN", "RESOLUTION",
                          "|",         "INKSET", "WHITENESS", "CURVE",    "TIME",  "MAX",    "BLACKINK",
                          "MULTIPASS", "B",      "|",         "INK_CMYK", "INK_W", "PRINT",  "|"}},
      {kMono,
       28,
       {"MACHINE", "|", "JOBNAME", "DATE", "|", "PLATEN", "RESOLUTION", "|", "INKSET", "COLOR", "GROWBLACK",
        "MULTIPASS", "B", "|", "INK_CMYK", "PRINT", "|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ink);
    const auto items = layoutSummary(status(c.ink), strings, h);
    ASSERT_EQ(items.size(), c.labels.size());
    // Running distance from the top, advanced before each item is placed. With step 21 the first
    // row lands at 700 - 41 = 659, and the separator after it, at distance 51, lies at 700 - 51 +
    // 4 = 653.
    double pos = 20;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const SummaryItem& it = items[i];
      if (c.labels[i] == "|") {
        pos += 10;
        EXPECT_EQ(it.kind, SummaryItem::kSeparator);
        EXPECT_EQ(it.separator, (Rect{20, h - pos + 4, 360, 1}));
      } else if (c.labels[i] == "B") {
        // The button takes 24 and sits 6 below that point: in the first case the distance is then
        // 326, so y is 368.
        pos += 24;
        EXPECT_EQ(it.kind, SummaryItem::kButton);
        EXPECT_EQ(it.button, (Point{20, h - pos - 6}));
      } else {
        pos += c.step;
        EXPECT_EQ(it.kind, SummaryItem::kRow);
        EXPECT_EQ(it.label, "T(IDS_STATIC_" + c.labels[i] + ")");
        // Label and value share the row: 20 + 195 = 215 starts the value, and 215 + 165 = 380 is
        // where the separators end.
        EXPECT_EQ(it.labelFrame, (Rect{20, h - pos, 195, 18})) << c.labels[i];
        EXPECT_EQ(it.valueFrame, (Rect{215, h - pos, 165, 18}));
      }
    }
  }
  // Values: looked-up keys, names through the lookup, formatted numbers, and "-" for white only.
  const auto both = layoutSummary(status(kColourWhite), strings, h);
  // Indices count separators and the button too, so 11 is TIME and 17 is INK_CMYK.
  EXPECT_EQ(both[0].value, "T(IDS_EDIT_VRN735)");
  EXPECT_EQ(both[2].value, "shirt");
  EXPECT_EQ(both[11].value, "x 1.5");
  EXPECT_EQ(both[12].value, "80 %");
  EXPECT_EQ(both[13].value, "T(IDS_EDIT_ON)");
  EXPECT_EQ(both[17].value, "12.34 cc");
  EXPECT_EQ(both[19].value, "2 T(IDS_EDIT_PIECES)");
  // White only has no entry in the position cases above; these indices require its fields to stand
  // where the colour-and-white summary has them.
  const auto white = layoutSummary(status(kWhite), strings, h);
  EXPECT_EQ(white[8].value, "T(IDS_EDIT_WHITE)");
  EXPECT_EQ(white[13].value, "-");  // black ink
  EXPECT_EQ(white[14].value, "-");  // multiple pass
  EXPECT_EQ(white[17].value, "-");  // colour ink
  EXPECT_EQ(white[18].value, "0.05 cc");
}

}  // namespace
}  // namespace vrn7::viewer
