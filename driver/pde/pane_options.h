// The option keys of the print settings panes, their print-settings names and the choices the
// pane rules compare by name. This table mirrors the queue description (driver/ppd/vrn7.ppd.in);
// a test checks it against the built file.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
inline constexpr std::string_view kMachine[] = {"VRN746"};
inline constexpr std::string_view kInk[] = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"};
inline constexpr std::string_view kResolution[] = {"1200dpi", "600dpi"};
inline constexpr std::string_view kSwitch[] = {"True", "False"};
inline constexpr std::string_view kPageSize[] = {"16x21", "16x18", "14x16", "10x12", "7x8"};
inline constexpr std::string_view kTransparentOff[] = {"False"};
}  // namespace choices

inline constexpr PaneOption kPaneOptions[] = {
    {"PageSize", "", choices::kPageSize},
    {"SvMachineMode", "", choices::kMachine},
    {"SvInk", "", choices::kInk},
    {"SvEcoMode", "", choices::kSwitch},
    {"SvResolution", "", choices::kResolution},
    {"SvVolumeInk", "K5K_InkVolume", {}},
    {"SvDoublePrint", "K5K_DoublePrint", {}},
    {"SvHighlight", "K5K_Highlight", {}},
    {"SvMask", "K5K_Mask", {}},
    {"SvPrintTime", "K5K_PrintTime", {}, true},
    {"SvWhiteness", "K5K_Whiteness", {}, true},
    {"SvDivide", "", choices::kSwitch},
    {"SvDivideSpan", "K5K_Divide", {}},
    {"SvPause", "", choices::kSwitch},
    {"SvPauseSpan", "K5K_PauseW", {}},
    {"SvMaterialBlack", "", choices::kSwitch},
    {"SvMultiplePass", "", choices::kSwitch},
    {"SvTransparent", "K5K_Transparent", choices::kTransparentOff},
    {"SvTolerance", "K5K_Tolerance", {}},
    {"SvMinWhite", "K5K_MinWhite", {}},
    {"SvChoke", "K5K_Choke", {}},
    {"SvSaturation", "K5K_Saturation", {}},
    {"SvBrightness", "K5K_Brightness", {}},
    {"SvContrast", "K5K_Contrast", {}},
    {"SvCyanBalance", "K5K_CyanBalance", {}},
    {"SvMagentaBalance", "K5K_MagentaBalance", {}},
    {"SvYellowBalance", "K5K_YellowBalance", {}},
    {"SvBlackBalance", "K5K_BlackBalance", {}},
    {"SvUniDirection", "", choices::kSwitch},
};

// The table row of a key; null for keys the panes do not know.
const PaneOption* FindPaneOption(std::string_view key);
// Print-settings key of a K5K_ name; empty for an empty name.
std::string PrintSettingsKey(std::string_view pmName);
// Position of `value` in a choice list; -1 when absent.
int ChoiceIndex(std::span<const std::string_view> names, std::string_view value);

}  // namespace vrn7::pde
