// What page sets and applications say to each other through the sheet's callback: a value of 0
// or more is a button mask, a negative value a page-set code.
#pragma once

#include <cstdint>
#include <optional>

namespace vrn7::wizard {

enum class AppKind { HeadReplace, Mainte, FirmUp };

// Button mask bits.
inline constexpr int kClose = 1;
inline constexpr int kBack = 2;
inline constexpr int kNext = 4;
inline constexpr int kFinish = 8;
inline constexpr int kFinishDisabled = 16;  // Finish shown but disabled (VRN7HeadReplace)

// Page-set codes.
inline constexpr int kCodeMenu = -1;  // the menu (VRN7Mainte), the firmware pages (VRN7FirmUp)
inline constexpr int kCodeVRate = -2;
inline constexpr int kCodeFire = -3;
inline constexpr int kCodeFeed = -4;
inline constexpr int kCodePos = -5;
inline constexpr int kCodeIp = -6;
inline constexpr int kCodeLog = -7;
inline constexpr int kCodeTime = -8;
inline constexpr int kCodeCirc = -9;
inline constexpr int kCodeReplace = -10;
inline constexpr int kCodeCRSpd = -11;

// Main firmware the network, clock and schedule page sets need (2.50.0000).
inline constexpr uint32_t kMinimumMainFirmware = 0x02500000;

// The four window buttons as a mask leaves them.
struct ButtonState {
  bool closeEnabled = false;
  bool backEnabled = false;
  bool nextShown = true;
  bool nextEnabled = false;
  bool finishShown = false;
  std::optional<bool> finishEnabled;  // none: as the window layout has it
  // The window's close box ends the program: Close can be pressed, or a Finish that ends it.
  bool closable = false;
  bool operator==(const ButtonState&) const = default;
};

ButtonState buttonState(AppKind app, int mask);

}  // namespace vrn7::wizard
