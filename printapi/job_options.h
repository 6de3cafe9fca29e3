// The job options as the print system carries them: one row per key with the record field it
// holds, its kind and its choices or range, and the limits the option check holds each field to.
// The settings-only job writes them, the filter reads them back, the queue description is written
// from them and the print-settings panes take their keys and slider ranges from them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "option.h"

namespace vrn7::printapi {

// The option keys.
inline constexpr const char* kCopiesKey = "copies";
inline constexpr const char* kMachineModeKey = "SvMachineMode";
inline constexpr const char* kPageSizeKey = "PageSize";
inline constexpr const char* kResolutionKey = "SvResolution";
inline constexpr const char* kEcoModeKey = "SvEcoMode";
inline constexpr const char* kInkKey = "SvInk";
inline constexpr const char* kVolumeInkKey = "SvVolumeInk";
inline constexpr const char* kDoublePrintKey = "SvDoublePrint";
inline constexpr const char* kHighlightKey = "SvHighlight";
inline constexpr const char* kMaskKey = "SvMask";
inline constexpr const char* kPrintTimeKey = "SvPrintTime";
inline constexpr const char* kWhitenessKey = "SvWhiteness";
inline constexpr const char* kDivideKey = "SvDivide";
inline constexpr const char* kDivideSpanKey = "SvDivideSpan";
inline constexpr const char* kPauseKey = "SvPause";
inline constexpr const char* kPauseSpanKey = "SvPauseSpan";
inline constexpr const char* kMaterialBlackKey = "SvMaterialBlack";
inline constexpr const char* kMultiplePassKey = "SvMultiplePass";
inline constexpr const char* kBakMultiplePassKey = "SvBakMultiplePass";
inline constexpr const char* kTransparentKey = "SvTransparent";
inline constexpr const char* kToleranceKey = "SvTolerance";
inline constexpr const char* kMinWhiteKey = "SvMinWhite";
inline constexpr const char* kChokeKey = "SvChoke";
inline constexpr const char* kSaturationKey = "SvSaturation";
inline constexpr const char* kBrightnessKey = "SvBrightness";
inline constexpr const char* kContrastKey = "SvContrast";
inline constexpr const char* kCyanBalanceKey = "SvCyanBalance";
inline constexpr const char* kMagentaBalanceKey = "SvMagentaBalance";
inline constexpr const char* kYellowBalanceKey = "SvYellowBalance";
inline constexpr const char* kBlackBalanceKey = "SvBlackBalance";
inline constexpr const char* kUniDirectionKey = "SvUniDirection";
inline constexpr const char* kJobIdKey = "SvJobID";
// The key the filter requires before it prints anything.
inline constexpr const char* kTotalSidesKey = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.";

// Choice names, by the record's value.
namespace choices {
inline constexpr const char* kMachine[] = {"VRN746"};
inline constexpr const char* kPageSize[] = {"16x21", "16x18", "14x16", "10x12", "7x8"};
inline constexpr const char* kInk[] = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"};
// The queue offers the first two; the settings-only job writes the other two.
inline constexpr const char* kResolution[] = {"600dpi", "1200dpi", "600api", "1200api"};
inline constexpr const char* kBoolean[] = {"True", "False"};
inline constexpr const char* kTransparent[] = {"False", "16777215"};
}  // namespace choices

enum class OptionKind {
  Choice,       // the index of the value among the choices is the field
  Machine,      // as Choice; the settings-only job writes the raised machine mode's choice
  Resolution,   // "600dpi", "1200dpi" from the queue; the settings-only job writes "600api", "1200api"
  Boolean,      // "True" or "False"; read as on unless "off", "no" or "false" in any case
  Integer,      // a whole number in min..max
  Transparent,  // "False", or the colour as a number (which also turns it on)
  Derived,      // written by the settings-only job from other fields or the job; never read back
};

struct JobOptionRow {
  const char* key;
  OptionKind kind;
  long (*get)(const _VRN7_OPTION&);      // the field; null for Derived
  void (*set)(_VRN7_OPTION&, long);      // stores the value cut to the field's width
  std::span<const char* const> choices;  // Choice, Machine, Resolution; Boolean, Transparent: the queue's
  int min;                               // Integer: the range the queue offers, from the key's limit rows
  int max;
  bool read;  // the filter reads the key back into the record
  // Derived only: the value from the option and the job id (the band file's name without ".tmp").
  std::string (*derive)(const _VRN7_OPTION&, std::string_view jobId);
};

// Every key in the order the settings-only job submits them.
std::span<const JobOptionRow> jobOptionTable();

// What, besides the ink set, decides whether a limit row holds for a record.
enum class LimitWhen {
  Always,
  Divided,         // divide on
  NotDivided,      // divide off
  Paused,          // pause on
  Keyed,           // transparent colour on
  NarrowChoke,     // flag word without kOptionWideChoke
  WideChoke,       // flag word with kOptionWideChoke
  NoSingleInk600,  // setup mode without kSetupMode600ForSingleInk
  SingleInk600,    // setup mode with it
  NoZeroMinWhite,  // setup mode without kSetupModeZeroMinWhite
  ZeroMinWhite,    // setup mode with it
};

// Ink sets of a limit row, one bit each (1 << ink set); kEveryInkSet also holds for values
// outside the four, which the ink-set row refuses.
inline constexpr unsigned kInkBitColorOnly = 1u << kInkColorOnly;
inline constexpr unsigned kInkBitWhiteOnly = 1u << kInkWhiteOnly;
inline constexpr unsigned kInkBitWhiteColor = 1u << kInkWhiteColor;
inline constexpr unsigned kInkBitBlackOnly = 1u << kInkBlackOnly;
inline constexpr unsigned kEveryInkSet = ~0u;

// One limit of the option check: the field of `key` lies in min..max for the ink sets and the
// context of the row, else the check returns `code`.
struct OptionLimit {
  const char* key;  // null for a field that no queue option carries (the trans-file mode)
  long (*get)(const _VRN7_OPTION&);
  int code;
  unsigned inkSets;
  LimitWhen when;
  long min;
  long max;
};

// The check's limits in the order it tests them: the first row that a record breaks gives the
// check's code. A key has several rows where its limit depends on the context.
std::span<const OptionLimit> optionLimitTable();
// Whether a row holds for a record checked under `setupMode`.
bool limitHolds(const OptionLimit& limit, const _VRN7_OPTION& option, int setupMode);
// The first row of a check code; null for a code no limit row gives.
const OptionLimit* limitOfCode(int code);
// The row of `key` that holds for a record checked under `setupMode`; null when none does (the key
// is not checked for that record).
const OptionLimit* limitFor(std::string_view key, const _VRN7_OPTION& option, int setupMode);
// The row of a key, or null.
const JobOptionRow* findJobOption(std::string_view key);
// The text of a value among a row's choices ("" for an index outside them).
std::string choiceText(const JobOptionRow& row, long index);

}  // namespace vrn7::printapi
