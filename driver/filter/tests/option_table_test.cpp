// The job options through the print system and back: what the settings-only job writes, the
// filter reads into the same record, key by key of the one option table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "filter_options.h"
#include "job_options.h"
#include "settings_job.h"

namespace vrn7::filter {
namespace {

using printapi::jobOptionTable;
using printapi::OptionKind;

// A record that sets every readable field to a value other than its zero.
_ZD_OPTION busy() {
  // Values other than zero matter because a field lost on the way could otherwise match a zeroed
  // record and go unnoticed.
  _ZD_OPTION o{};
  o.copies = 3;
  o.pageSize = 4;
  o.inkSet = printapi::kInkBlackOnly;
  o.resolution = printapi::kResolution600;
  o.ecoMode = 1;
  o.inkVolume = 7;
  o.doublePrint = 2;
  o.highlight = 11;
  o.mask = 4;
  o.divide = 1;
  o.divideSpan = 33;
  o.pause = 1;
  o.pauseSpan = 59;
  o.materialBlack = 1;
  o.multiplePass = 1;
  o.transColorOn = 1;
  // Three different bytes, so a swapped colour channel would change the value.
  o.transColor = 0x123456;
  o.tolerance = 49;
  o.minWhite = 6;
  o.choke = 9;
  o.saturation = 38;
  o.brightness = 1;
  o.contrast = 40;
  // The balances mix negative and positive values, so a lost sign shows up in the comparison.
  o.cyanBalance = -5;
  o.magentaBalance = 4;
  o.yellowBalance = -1;
  o.blackBalance = 5;
  o.unidirectional = 1;
  return o;
}

// Joins the pairs as "key=value " with a space after each, the form ParseOptions is given below.
// The fixed "77" is the job id that the round trip looks for.
std::string optionText(const _ZD_OPTION& raised) {
  std::string text;
  for (const auto& [key, value] : printapi::settingsJobOptions(raised, "77")) text += key + "=" + value + " ";
  return text;
}

TEST(OptionTable, WhatTheSettingsJobWritesTheFilterReadsBack) {
  struct Case {
    const char* what;
    std::function<void(_ZD_OPTION&)> change;
  };
  const Case cases[] = {
      {"every field set", [](_ZD_OPTION&) {}},
      {"all switches off, 1200 dpi white and colour on 16x21",
       [](_ZD_OPTION& o) {
         // Only the switches go to zero: divideSpan and pauseSpan keep 33 and 59 from busy(), so
         // the spans are also tried with their switches off.
         o.ecoMode = o.divide = o.pause = o.materialBlack = o.multiplePass = o.transColorOn = o.unidirectional = 0;
         o.transColor = 0;
         o.inkSet = printapi::kInkWhiteColor, o.resolution = printapi::kResolution1200, o.pageSize = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _ZD_OPTION sent = busy();
    c.change(sent);
    // The mode is raised on a copy, so sent stays the record to compare against.
    _ZD_OPTION raised = sent;
    raised.machineMode = 1;  // as the open hands it to the settings-only job
    OptionSource source;
    source.ParseOptions(optionText(raised).c_str());
    // Copies are handed over as a separate argument, not taken from the option text alone, which
    // is why they get their own check after the loop.
    _ZD_OPTION back = fillOption(source, std::to_string(sent.copies), "");
    EXPECT_EQ(source.IntegerOption(printapi::kJobIdKey), 77);
    EXPECT_TRUE(source.GetOption(kTotalSidesKey).has_value());
    for (const auto& row : jobOptionTable()) {
      // Rows without read have no value to compare.
      if (!row.read) continue;
      SCOPED_TRACE(row.key);
      EXPECT_EQ(row.get(back), row.get(sent));
    }
    EXPECT_EQ(back.transColorOn, sent.transColorOn);
    EXPECT_EQ(back.copies, sent.copies);
  }
}

TEST(OptionTable, KeysAreUniqueAndRowsComplete) {
  // Must be a reference: the check below compares addresses, and a copy of the row would never
  // match. If two rows shared a key, the lookup could return only one of them and the other would
  // fail.
  for (const auto& row : jobOptionTable()) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(printapi::findJobOption(row.key), &row);
    // Derived rows need only their derive function, so the accessor and range checks below are
    // skipped for them.
    if (row.kind == OptionKind::Derived) {
      EXPECT_NE(row.derive, nullptr);
      continue;
    }
    EXPECT_TRUE(row.get && row.set);
    // Integer rows are bounded by min and max, which may be equal; the remaining kinds must list
    // at least one choice.
    if (row.kind == OptionKind::Integer)
      EXPECT_LE(row.min, row.max);
    else
      EXPECT_FALSE(row.choices.empty());
  }
}

}  // namespace
}  // namespace vrn7::filter
