#pragma once
// The arithmetic between an assignment code and the editor's parameter
// controls: which function shows a code, the scroll fields, the modifier box.
#include <algorithm>
#include <cstdint>

#include "editors/key_set/key_tables.h"

namespace talmi {

inline constexpr AssignmentCode kLeftClickCode{kKindMouseButton, 0x01, 0x00};

// The function that shows a code; -1 for kinds the editor does not edit.
constexpr int FunctionOfCode(const AssignmentCode& c) {
  switch (c.kind) {
    case kKindNone: return kFnNone;
    case kKindMouseButton: return kFnMouseButton;
    case kKindSwing: return kFnSwing;
    case kKindWheel: return kFnWheel;
    case kKindDpi: return kFnDpi;
    case kKindRapidFire: return kFnRapidFire;
    case kKindKeyboard: return FindCode(kShortcutTable, c) >= 0 ? kFnShortcut : kFnKeyboard;
    case kKindMedia: return kFnMedia;
    case kKindSystem: return kFnSystem;
    case kKindMacro:
    case kKindMacroRepeated: return kFnMacro;
    case kKindGunKey: return kFnGunKey;
    case kKindShortcutAlt: return kFnShortcut;
    default: return -1;
  }
}

// The box of a keyboard code's modifiers: a single modifier bit gives its
// box, no bit or several give box 0.
constexpr int ModifierBoxOfCode(uint8_t p1) {
  const int entry = SingleModifierEntry(p1);
  return entry < 0 ? 0 : ModifierBoxOfEntry(entry);
}

constexpr uint8_t ClampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The fields of a swing or wheel code as the editor shows them.
struct ScrollParams {
  int delay = 0;
  int speed = 0;
  int count = 0;
  int direction = 0;  // 0 or 1
  friend constexpr bool operator==(const ScrollParams&, const ScrollParams&) = default;
};

constexpr uint8_t ScrollTiming(const ScrollParams& s) {
  return uint8_t(((s.delay & kScrollNibble) << 4) | (s.speed & kScrollNibble));
}

constexpr ScrollParams LoadSwing(const AssignmentCode& c) {
  const bool second = (c.p2 & kScrollSecondDirection) != 0;
  return {c.p1 >> 4, c.p1 & kScrollNibble, second ? (c.p2 & kScrollCountMask) : c.p2, second ? 1 : 0};
}

constexpr AssignmentCode BuildSwing(const ScrollParams& s) {
  const uint8_t count = uint8_t(std::clamp(s.count, 0, int{kScrollCountMask}));
  return {kKindSwing, ScrollTiming(s), uint8_t(s.direction == 1 ? (count | kScrollSecondDirection) : count)};
}

// The wheel's second direction counts down from 128.
inline constexpr int kWheelCountBase = 128;

constexpr ScrollParams LoadWheel(const AssignmentCode& c) {
  const bool second = (c.p2 & kScrollSecondDirection) != 0;
  const int count = second ? kWheelCountBase - (c.p2 & kScrollCountMask) : (c.p2 & kScrollCountMask);
  return {c.p1 >> 4, c.p1 & kScrollNibble, count, second ? 1 : 0};
}

constexpr AssignmentCode BuildWheel(const ScrollParams& s) {
  if (s.direction == 1) {
    const int count = std::clamp(s.count, 0, kWheelCountBase);
    return {kKindWheel, ScrollTiming(s), uint8_t(((kWheelCountBase - count) & 0xFF) | kScrollSecondDirection)};
  }
  const uint8_t count = uint8_t(std::clamp(s.count, 0, int{kScrollCountMask}));
  return {kKindWheel, ScrollTiming(s), count};
}

}  // namespace talmi
