// The option keys of the print settings panes, their print-settings names and the choices the
// pane rules compare by name, all from the option table; a test checks them against the built
// queue description.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "job_options.h"

namespace vrn7::pde {

// Print settings live beside the queue's choices under this prefix and the option's K5K_ name.
inline constexpr std::string_view kPrintSettingsPrefix = "com.quarnel.print.PrintSettings.";

struct PaneOption {
  std::string_view key;
  std::string_view pmName;                  // K5K_ name, empty: travels as a queue choice only
  std::span<const std::string_view> names;  // choices the rules rely on, in the queue's order
  bool readOut = false;                     // computed by a pane; no queue option carries it
};

namespace choices {
// The option table's choice names as the pane rules compare them.
template <std::size_t N>
constexpr std::array<std::string_view, N> names(const char* const (&names)[N]) {
  std::array<std::string_view, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = names[i];
  return out;
}
inline constexpr auto kMachine = names(printapi::choices::kMachine);
inline constexpr auto kInk = names(printapi::choices::kInk);
// In the queue's order: the main pane's matrix has the 1200 dpi cell first.
inline constexpr std::string_view kResolution[] = {printapi::choices::kResolution[printapi::kResolution1200],
                                                   printapi::choices::kResolution[printapi::kResolution600]};
inline constexpr auto kSwitch = names(printapi::choices::kBoolean);
inline constexpr auto kPageSize = names(printapi::choices::kPageSize);
inline constexpr std::string_view kTransparentOff[] = {printapi::choices::kTransparent[0]};
}  // namespace choices

inline constexpr PaneOption kPaneOptions[] = {
    {printapi::kPageSizeKey, "", choices::kPageSize},
    {printapi::kMachineModeKey, "", choices::kMachine},
    {printapi::kInkKey, "", choices::kInk},
    {printapi::kEcoModeKey, "", choices::kSwitch},
    {printapi::kResolutionKey, "", choices::kResolution},
    {printapi::kVolumeInkKey, "K5K_InkVolume", {}},
    {printapi::kDoublePrintKey, "K5K_DoublePrint", {}},
    {printapi::kHighlightKey, "K5K_Highlight", {}},
    {printapi::kMaskKey, "K5K_Mask", {}},
    {printapi::kPrintTimeKey, "K5K_PrintTime", {}, true},
    {printapi::kWhitenessKey, "K5K_Whiteness", {}, true},
    {printapi::kDivideKey, "", choices::kSwitch},
    {printapi::kDivideSpanKey, "K5K_Divide", {}},
    {printapi::kPauseKey, "", choices::kSwitch},
    {printapi::kPauseSpanKey, "K5K_PauseW", {}},
    {printapi::kMaterialBlackKey, "", choices::kSwitch},
    {printapi::kMultiplePassKey, "", choices::kSwitch},
    {printapi::kTransparentKey, "K5K_Transparent", choices::kTransparentOff},
    {printapi::kToleranceKey, "K5K_Tolerance", {}},
    {printapi::kMinWhiteKey, "K5K_MinWhite", {}},
    {printapi::kChokeKey, "K5K_Choke", {}},
    {printapi::kSaturationKey, "K5K_Saturation", {}},
    {printapi::kBrightnessKey, "K5K_Brightness", {}},
    {printapi::kContrastKey, "K5K_Contrast", {}},
    {printapi::kCyanBalanceKey, "K5K_CyanBalance", {}},
    {printapi::kMagentaBalanceKey, "K5K_MagentaBalance", {}},
    {printapi::kYellowBalanceKey, "K5K_YellowBalance", {}},
    {printapi::kBlackBalanceKey, "K5K_BlackBalance", {}},
    {printapi::kUniDirectionKey, "", choices::kSwitch},
};

// The table row of a key; null for keys the panes do not know.
const PaneOption* findPaneOption(std::string_view key);
// Print-settings key of a K5K_ name; empty for an empty name.
std::string printSettingsKey(std::string_view pmName);
// Position of `value` in a choice list; -1 when absent.
int choiceIndex(std::span<const std::string_view> names, std::string_view value);

}  // namespace vrn7::pde
