#pragma once
// A look at the native key presses and mouse buttons of every window of the
// program before the windows get them (the input capture's last resort,
// and its guard against keys reaching our own controls while it records).
// UI thread only.
#include <cstdint>
#include <functional>

namespace talmi {

struct NativeInput {
  enum class Kind : uint8_t { kKey, kButton };
  Kind kind = Kind::kKey;
  bool press = false;
  bool repeat = false;
  // The platform's key code (X11 and Wayland: evdev code + 8); 0 unknown.
  uint32_t nativeKeyCode = 0;
  // 1 left, 2 right, 3 middle, 4 back, 5 forward; 0 other.
  int button = 0;
  int globalX = 0;
  int globalY = 0;
};

inline constexpr int kTapButtonLeft = 1;
inline constexpr int kTapButtonRight = 2;
inline constexpr int kTapButtonMiddle = 3;
inline constexpr int kTapButtonBack = 4;
inline constexpr int kTapButtonForward = 5;

// Return true to keep the event from the window.
using InputTap = std::function<bool(const NativeInput&)>;

// Sets the one tap (an empty function removes it). Needs the toolkit.
void SetInputTap(InputTap tap);
bool HasInputTap();
// Whether a tap can be set (the UI application exists).
bool InputTapAvailable();

// Hands an event to the tap as if the platform had delivered it (tests of
// the layers above, which cannot make native events). True when swallowed.
bool FeedInputTap(const NativeInput& input);

}  // namespace talmi
