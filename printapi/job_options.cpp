// The table of job options.
#include "job_options.h"

#include "option_check.h"
#include "option_convert.h"
#include "settings_plist.h"

namespace vrn7::printapi {
namespace {

// Holds two static tables and the lookups over them: kLimits gives the range of each checked field
// and the condition under which it applies, and kTable ties each job key to a record field or to a
// function that derives its text. The limits come first because integer rows take their queue
// range from them while kTable is built, so changing a limit row can also change what the queue
// offers. The lookups walk the tables from the top and return pointers into them, which stay valid
// for the whole run and must not be freed. Where several rows could match, the earliest wins, so
// row order matters.
std::string printTime(const _VRN7_OPTION& o, std::string_view) {
  return std::to_string(GetPrintTime(o.machineMode, o.resolution, o.inkSet, o.highlight, o.multiplePass ? 1 : 0,
                                     o.divide ? 1 : 0, o.pause ? 1 : 0, 0));
}
// The whiteness read-out follows the same table choice as the job's white settings.
std::string whiteness(const _VRN7_OPTION& o, std::string_view) {
  return std::to_string(GetWhiteness(o.highlight, (o.flags & kOptionKeepWhiteInk) ? 1 : 0));
}
std::string jobId(const _VRN7_OPTION&, std::string_view id) { return std::string(id); }
// The value is a constant because the filter only needs the key to be there.
std::string totalSides(const _VRN7_OPTION&, std::string_view) { return "0"; }

// Accessors of one field. The record is packed, so its fields are reached by name, never through a
// member pointer (which would read them as if aligned); a store keeps the low bits the field holds.
#define VRN7_FIELD(f)                                           \
  [](const _VRN7_OPTION& o) { return static_cast<long>(o.f); }, \
      [](_VRN7_OPTION& o, long v) { o.f = static_cast<decltype(o.f)>(v); }

// Each mask has bit n set for ink set n. With ColorOnly as 0 and BlackOnly as 3 this one is binary
// 1001, and kWhiteInk is binary 0110.
constexpr unsigned kSingleInk = kInkBitColorOnly | kInkBitBlackOnly;
constexpr unsigned kWhiteInk = kInkBitWhiteOnly | kInkBitWhiteColor;
constexpr unsigned kWhiteColor = kInkBitWhiteColor;

// Limit rows only read a field, so they need the getter half of VRN7_FIELD. The lambda captures
// nothing, which lets it convert to the plain function pointer in OptionLimit.
#define VRN7_GET(f) [](const _VRN7_OPTION& o) { return static_cast<long>(o.f); }

// Rows that share a key must exclude each other through their ink sets or their condition, since
// limitFor stops at the first that holds. SvMinWhite, for example, has 1..6 without the
// zero-min-white setup mode and 0..6 with it, never both. The machine mode row admits only 0, so a
// record has to be checked before prepareJob raises that field to 1.
constexpr OptionLimit kLimits[] = {
    {kCopiesKey, VRN7_GET(copies), kOptCopies, kEveryInkSet, LimitWhen::Always, 1, 999},
    {kMachineModeKey, VRN7_GET(machineMode), kOptMachineMode, kEveryInkSet, LimitWhen::Always, 0, 0},
    {kPageSizeKey, VRN7_GET(pageSize), kOptPageSize, kEveryInkSet, LimitWhen::Always, 0, 4},
    {kInkKey, VRN7_GET(inkSet), kOptInkSet, kEveryInkSet, LimitWhen::Always, 0, 3},
    {kResolutionKey, VRN7_GET(resolution), kOptResolution, kSingleInk, LimitWhen::NoSingleInk600, 1, 1},
    {kResolutionKey, VRN7_GET(resolution), kOptResolution, kSingleInk, LimitWhen::SingleInk600, 0, 1},
    {kVolumeInkKey, VRN7_GET(inkVolume), kOptInkVolume, kSingleInk, LimitWhen::Always, 1, 10},
    {kDoublePrintKey, VRN7_GET(doublePrint), kOptDoublePrint, kSingleInk, LimitWhen::Always, 0, 3},
    {kResolutionKey, VRN7_GET(resolution), kOptResolution, kWhiteInk, LimitWhen::Always, 1, 1},
    {kHighlightKey, VRN7_GET(highlight), kOptHighlight, kWhiteInk, LimitWhen::NotDivided, 1, 9},
    {kHighlightKey, VRN7_GET(highlight), kOptHighlight, kWhiteInk, LimitWhen::Divided, 1, 13},
    {kMaskKey, VRN7_GET(mask), kOptMask, kWhiteInk, LimitWhen::Always, 1, 5},
    {kPauseSpanKey, VRN7_GET(pauseSpan), kOptPauseSpan, kWhiteColor, LimitWhen::Paused, 0, 60},
    {kDivideSpanKey, VRN7_GET(divideSpan), kOptDivideSpan, kWhiteInk, LimitWhen::Divided, 0, 60},
    {kToleranceKey, VRN7_GET(tolerance), kOptTolerance, kWhiteInk | kInkBitBlackOnly, LimitWhen::Keyed, 0, 50},
    {kMinWhiteKey, VRN7_GET(minWhite), kOptMinWhite, kWhiteColor, LimitWhen::NoZeroMinWhite, 1, 6},
    {kMinWhiteKey, VRN7_GET(minWhite), kOptMinWhite, kWhiteColor, LimitWhen::ZeroMinWhite, 0, 6},
    {kChokeKey, VRN7_GET(choke), kOptChoke, kWhiteColor, LimitWhen::NarrowChoke, 0, 10},
    {kChokeKey, VRN7_GET(choke), kOptChoke, kWhiteColor, LimitWhen::WideChoke, 4, 14},
    {kSaturationKey, VRN7_GET(saturation), kOptSaturation, kEveryInkSet, LimitWhen::Always, 0, 40},
    {kBrightnessKey, VRN7_GET(brightness), kOptBrightness, kEveryInkSet, LimitWhen::Always, 0, 40},
    {kContrastKey, VRN7_GET(contrast), kOptContrast, kEveryInkSet, LimitWhen::Always, 0, 40},
    {kCyanBalanceKey, VRN7_GET(cyanBalance), kOptCyanBalance, kEveryInkSet, LimitWhen::Always, -5, 5},
    {kMagentaBalanceKey, VRN7_GET(magentaBalance), kOptMagentaBalance, kEveryInkSet, LimitWhen::Always, -5, 5},
    {kYellowBalanceKey, VRN7_GET(yellowBalance), kOptYellowBalance, kEveryInkSet, LimitWhen::Always, -5, 5},
    {kBlackBalanceKey, VRN7_GET(blackBalance), kOptBlackBalance, kEveryInkSet, LimitWhen::Always, -5, 5},
    {nullptr, VRN7_GET(transMode), kOptTransMode, kEveryInkSet, LimitWhen::Always, kTransModeNone, kTransModeApply},
};

#undef VRN7_GET

// A queue's job never carries the wide choke: that flag is the library callers' alone.
constexpr bool queueCanReach(LimitWhen when) { return when != LimitWhen::WideChoke; }

// The range the queue offers for a key: the span of its limit rows that a queue's job can reach.
struct QueueRange {
  // Both ends stay 0 for a key without a reachable limit row.
  int min = 0;
  int max = 0;
};
constexpr QueueRange queueRange(std::string_view key) {
  QueueRange r;
  bool any = false;
  for (const OptionLimit& l : kLimits) {
    // The null test has to come first, because comparing a string_view with a null pointer is
    // undefined.
    if (!l.key || key != l.key || !queueCanReach(l.when)) continue;
    // The first matching row sets both ends outright. Without that, the starting 0 would count as
    // a limit and copies, 1..999, would come out as 0..999.
    if (!any || l.min < r.min) r.min = static_cast<int>(l.min);
    if (!any || l.max > r.max) r.max = static_cast<int>(l.max);
    any = true;
  }
  return r;
}

// The range is left at 0..0 because the number of choices bounds the value here.
constexpr JobOptionRow choice(const char* key, OptionKind kind, long (*get)(const _VRN7_OPTION&),
                              void (*set)(_VRN7_OPTION&, long), std::span<const char* const> choices) {
  return {key, kind, get, set, choices, 0, 0, true, nullptr};
}
constexpr JobOptionRow boolean(const char* key, long (*get)(const _VRN7_OPTION&), void (*set)(_VRN7_OPTION&, long),
                               bool read = true) {
  // The choices stand in the queue's order, "True" first, so a Boolean field's value is not an
  // index into them: index 1 is "False" although a field of 1 means on.
  return {key, OptionKind::Boolean, get, set, choices::kBoolean, 0, 1, read, nullptr};
}
constexpr JobOptionRow integer(const char* key, long (*get)(const _VRN7_OPTION&), void (*set)(_VRN7_OPTION&, long),
                               bool read = true) {
  // The range is looked up by key, so a new integer key needs its limit row in kLimits as well, or
  // it is offered as 0..0.
  return {key, OptionKind::Integer, get, set, {}, queueRange(key).min, queueRange(key).max, read, nullptr};
}
// Both accessors are null, so code that walks the table must look at the kind before calling get
// or set.
constexpr JobOptionRow derived(const char* key, std::string (*derive)(const _VRN7_OPTION&, std::string_view)) {
  return {key, OptionKind::Derived, nullptr, nullptr, {}, 0, 0, false, derive};
}

// SvMultiplePass and SvBakMultiplePass share one field, but only the first is read back, so the
// second can't overwrite it. A key added here also takes its place in the order of submission.
const JobOptionRow kTable[] = {
    integer(kCopiesKey, VRN7_FIELD(copies), false),  // the filter takes copies from its arguments
    choice(kMachineModeKey, OptionKind::Machine, VRN7_FIELD(machineMode), choices::kMachine),
    choice(kPageSizeKey, OptionKind::Choice, VRN7_FIELD(pageSize), choices::kPageSize),
    choice(kResolutionKey, OptionKind::Resolution, VRN7_FIELD(resolution), choices::kResolution),
    boolean(kEcoModeKey, VRN7_FIELD(ecoMode)),
    choice(kInkKey, OptionKind::Choice, VRN7_FIELD(inkSet), choices::kInk),
    integer(kVolumeInkKey, VRN7_FIELD(inkVolume)),
    integer(kDoublePrintKey, VRN7_FIELD(doublePrint)),
    integer(kHighlightKey, VRN7_FIELD(highlight)),
    integer(kMaskKey, VRN7_FIELD(mask)),
    derived(kPrintTimeKey, printTime),
    derived(kWhitenessKey, whiteness),
    boolean(kDivideKey, VRN7_FIELD(divide)),
    integer(kDivideSpanKey, VRN7_FIELD(divideSpan)),
    boolean(kPauseKey, VRN7_FIELD(pause)),
    integer(kPauseSpanKey, VRN7_FIELD(pauseSpan)),
    boolean(kMaterialBlackKey, VRN7_FIELD(materialBlack)),
    boolean(kMultiplePassKey, VRN7_FIELD(multiplePass)),
    boolean(kBakMultiplePassKey, VRN7_FIELD(multiplePass), false),
    {kTransparentKey, OptionKind::Transparent, VRN7_FIELD(transColor), choices::kTransparent, 0, 0xFFFFFF, true,
     nullptr},
    integer(kToleranceKey, VRN7_FIELD(tolerance)),
    integer(kMinWhiteKey, VRN7_FIELD(minWhite)),
    integer(kChokeKey, VRN7_FIELD(choke)),
    integer(kSaturationKey, VRN7_FIELD(saturation)),
    integer(kBrightnessKey, VRN7_FIELD(brightness)),
    integer(kContrastKey, VRN7_FIELD(contrast)),
    integer(kCyanBalanceKey, VRN7_FIELD(cyanBalance)),
    integer(kMagentaBalanceKey, VRN7_FIELD(magentaBalance)),
    integer(kYellowBalanceKey, VRN7_FIELD(yellowBalance)),
    integer(kBlackBalanceKey, VRN7_FIELD(blackBalance)),
    boolean(kUniDirectionKey, VRN7_FIELD(unidirectional)),
    derived(kJobIdKey, jobId),
    derived(kTotalSidesKey, totalSides),
};

#undef VRN7_FIELD

}  // namespace

std::span<const JobOptionRow> jobOptionTable() { return kTable; }

const JobOptionRow* findJobOption(std::string_view key) {
  for (const auto& row : kTable)
    if (key == row.key) return &row;
  return nullptr;
}

std::span<const OptionLimit> optionLimitTable() { return kLimits; }

// A row must pass two tests: its ink sets must include the record's, and its condition must be
// true. The setup mode is not part of the record, so the same record can meet different rows under
// different modes.
bool limitHolds(const OptionLimit& l, const _VRN7_OPTION& o, int setupMode) {
  // The range test precedes the shift, since shifting by a large stray ink value would be
  // undefined. Ink set 2 gives bit 4, which is in kWhiteInk (6), so the row goes on to its
  // condition; ink set 0 gives bit 1, which is not.
  if (l.inkSets != kEveryInkSet && (o.inkSet > kInkBlackOnly || (l.inkSets & (1u << o.inkSet)) == 0)) return false;
  switch (l.when) {
    case LimitWhen::Always: return true;
    case LimitWhen::Divided: return o.divide != 0;
    case LimitWhen::NotDivided: return o.divide == 0;
    case LimitWhen::Paused: return o.pause != 0;
    case LimitWhen::Keyed: return o.transColorOn != 0;
    case LimitWhen::NarrowChoke: return (o.flags & kOptionWideChoke) == 0;
    case LimitWhen::WideChoke: return (o.flags & kOptionWideChoke) != 0;
    case LimitWhen::NoSingleInk600: return (setupMode & kSetupMode600ForSingleInk) == 0;
    case LimitWhen::SingleInk600: return (setupMode & kSetupMode600ForSingleInk) != 0;
    case LimitWhen::NoZeroMinWhite: return (setupMode & kSetupModeZeroMinWhite) == 0;
    case LimitWhen::ZeroMinWhite: return (setupMode & kSetupModeZeroMinWhite) != 0;
  }
  // Reached only for a value outside the enumerators. A new enumerator needs its own case above,
  // or its rows never hold.
  return false;
}

// A code can belong to several rows, and this one ignores the record. For kOptResolution it
// returns the single-ink row 1..1 even if another row was broken; limitFor finds the row that
// applies to a record.
const OptionLimit* limitOfCode(int code) {
  for (const auto& l : kLimits)
    if (l.code == code) return &l;
  return nullptr;
}

// For SvHighlight, a WhiteColor record with divide on gets the 1..13 row, while a ColorOnly record
// gets null because both highlight rows are for white ink.
const OptionLimit* limitFor(std::string_view key, const _VRN7_OPTION& o, int setupMode) {
  for (const auto& l : kLimits)
    if (l.key && key == l.key && limitHolds(l, o, setupMode)) return &l;
  return nullptr;
}

std::string choiceText(const JobOptionRow& row, long index) {
  // The sign is tested before the cast, because -1 would turn into a huge unsigned index.
  return index >= 0 && static_cast<std::size_t>(index) < row.choices.size() ? row.choices[index] : "";
}

}  // namespace vrn7::printapi
