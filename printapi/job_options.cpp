// The table of job options.
#include "job_options.h"

#include <array>

#include "option_convert.h"

namespace vrn7::printapi {
namespace {

constexpr std::array<const char*, 1> kMachineChoices = {"VRN746"};
constexpr std::array<const char*, 5> kPageSizeChoices = {"16x21", "16x18", "14x16", "10x12", "7x8"};
constexpr std::array<const char*, 4> kInkChoices = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"};
constexpr std::array<const char*, 4> kResolutionChoices = {"600dpi", "1200dpi", "600api", "1200api"};
constexpr std::array<const char*, 2> kBooleanChoices = {"True", "False"};
constexpr std::array<const char*, 2> kTransparentChoices = {"False", "16777215"};

std::string printTime(const _VRN7_OPTION& o, std::string_view) {
  return std::to_string(GetPrintTime(o.machineMode, o.resolution, o.inkSet, o.highlight, o.multiplePass ? 1 : 0,
                                     o.divide ? 1 : 0, o.pause ? 1 : 0, 0));
}
// The whiteness read-out follows the same table choice as the job's white settings.
std::string whiteness(const _VRN7_OPTION& o, std::string_view) {
  return std::to_string(GetWhiteness(o.highlight, (o.flags & kOptionKeepWhiteInk) ? 1 : 0));
}
std::string jobId(const _VRN7_OPTION&, std::string_view id) { return std::string(id); }
std::string totalSides(const _VRN7_OPTION&, std::string_view) { return "0"; }

// Accessors of one field. The record is packed, so its fields are reached by name, never through a
// member pointer (which would read them as if aligned); a store keeps the low bits the field holds.
#define VRN7_FIELD(f)                                                    \
  [](const _VRN7_OPTION& o) { return static_cast<long>(o.f); },          \
  [](_VRN7_OPTION& o, long v) { o.f = static_cast<decltype(o.f)>(v); }

constexpr JobOptionRow choice(const char* key, OptionKind kind, long (*get)(const _VRN7_OPTION&),
                              void (*set)(_VRN7_OPTION&, long), std::span<const char* const> choices) {
  return {key, kind, get, set, choices, 0, 0, true, nullptr};
}
constexpr JobOptionRow boolean(const char* key, long (*get)(const _VRN7_OPTION&), void (*set)(_VRN7_OPTION&, long),
                               bool read = true) {
  return {key, OptionKind::Boolean, get, set, kBooleanChoices, 0, 1, read, nullptr};
}
constexpr JobOptionRow integer(const char* key, long (*get)(const _VRN7_OPTION&), void (*set)(_VRN7_OPTION&, long),
                               int min, int max, bool read = true) {
  return {key, OptionKind::Integer, get, set, {}, min, max, read, nullptr};
}
constexpr JobOptionRow derived(const char* key, std::string (*derive)(const _VRN7_OPTION&, std::string_view)) {
  return {key, OptionKind::Derived, nullptr, nullptr, {}, 0, 0, false, derive};
}

const JobOptionRow kTable[] = {
    integer(kCopiesKey, VRN7_FIELD(copies), 1, 999, false),  // the filter takes copies from its arguments
    choice("SvMachineMode", OptionKind::Machine, VRN7_FIELD(machineMode), kMachineChoices),
    choice("PageSize", OptionKind::Choice, VRN7_FIELD(pageSize), kPageSizeChoices),
    choice(kResolutionKey, OptionKind::Resolution, VRN7_FIELD(resolution), kResolutionChoices),
    boolean("SvEcoMode", VRN7_FIELD(ecoMode)),
    choice("SvInk", OptionKind::Choice, VRN7_FIELD(inkSet), kInkChoices),
    integer("SvVolumeInk", VRN7_FIELD(inkVolume), 1, 10),
    integer("SvDoublePrint", VRN7_FIELD(doublePrint), 0, 3),
    integer("SvHighlight", VRN7_FIELD(highlight), 1, 13),
    integer("SvMask", VRN7_FIELD(mask), 1, 5),
    derived("SvPrintTime", printTime),
    derived("SvWhiteness", whiteness),
    boolean("SvDivide", VRN7_FIELD(divide)),
    integer("SvDivideSpan", VRN7_FIELD(divideSpan), 0, 60),
    boolean("SvPause", VRN7_FIELD(pause)),
    integer("SvPauseSpan", VRN7_FIELD(pauseSpan), 0, 60),
    boolean("SvMaterialBlack", VRN7_FIELD(materialBlack)),
    boolean("SvMultiplePass", VRN7_FIELD(multiplePass)),
    boolean("SvBakMultiplePass", VRN7_FIELD(multiplePass), false),
    {"SvTransparent", OptionKind::Transparent, VRN7_FIELD(transColor), kTransparentChoices, 0, 0xFFFFFF, true,
     nullptr},
    integer("SvTolerance", VRN7_FIELD(tolerance), 0, 50),
    integer("SvMinWhite", VRN7_FIELD(minWhite), 0, 6),
    integer("SvChoke", VRN7_FIELD(choke), 0, 10),
    integer("SvSaturation", VRN7_FIELD(saturation), 0, 40),
    integer("SvBrightness", VRN7_FIELD(brightness), 0, 40),
    integer("SvContrast", VRN7_FIELD(contrast), 0, 40),
    integer("SvCyanBalance", VRN7_FIELD(cyanBalance), -5, 5),
    integer("SvMagentaBalance", VRN7_FIELD(magentaBalance), -5, 5),
    integer("SvYellowBalance", VRN7_FIELD(yellowBalance), -5, 5),
    integer("SvBlackBalance", VRN7_FIELD(blackBalance), -5, 5),
    boolean("SvUniDirection", VRN7_FIELD(unidirectional)),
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

std::string choiceText(const JobOptionRow& row, long index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.choices.size() ? row.choices[index] : "";
}

}  // namespace vrn7::printapi
