#pragma once
// The records a keyboard or mouse capture hands to the window, the message
// codes that go with them, the hook modes and the registered message names
// each mode posts under. The records keep the layout the recorder was
// written against: the keyboard record of a low-level keyboard hook and the
// mouse record of the hook library (X-button number in the high 16 bits of
// the 32-bit value at byte 20).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talmi {

// Keyboard message codes (first parameter of a keyboard hook message).
inline constexpr uint32_t kHookKeyDown = 0x0100;
inline constexpr uint32_t kHookKeyUp = 0x0101;
inline constexpr uint32_t kHookSysKeyDown = 0x0104;
inline constexpr uint32_t kHookSysKeyUp = 0x0105;

inline constexpr bool IsHookKeyDown(uint32_t code) {
  return code == kHookKeyDown || code == kHookSysKeyDown;
}

// Mouse message codes (first parameter of a mouse hook message).
inline constexpr uint32_t kHookMouseMove = 0x0200;
inline constexpr uint32_t kHookLButtonDown = 0x0201;
inline constexpr uint32_t kHookLButtonUp = 0x0202;
inline constexpr uint32_t kHookRButtonDown = 0x0204;
inline constexpr uint32_t kHookRButtonUp = 0x0205;
inline constexpr uint32_t kHookMButtonDown = 0x0207;
inline constexpr uint32_t kHookMButtonUp = 0x0208;
inline constexpr uint32_t kHookMouseWheel = 0x020A;
inline constexpr uint32_t kHookXButtonDown = 0x020B;
inline constexpr uint32_t kHookXButtonUp = 0x020C;

// X-button numbers: 1 = back, 2 = forward.
inline constexpr uint16_t kXButtonBack = 1;
inline constexpr uint16_t kXButtonForward = 2;

// Flags of the keyboard record.
inline constexpr uint32_t kKbFlagExtended = 0x01;
inline constexpr uint32_t kKbFlagInjected = 0x10;
inline constexpr uint32_t kKbFlagAltDown = 0x20;
inline constexpr uint32_t kKbFlagUp = 0x80;

// Keyboard record: virtual key, set-1 scan code (without the E0 prefix),
// flags (extended bit 0, released bit 7), millisecond time stamp on the
// steady clock, extra information (0).
struct KbHookRecord {
  uint32_t vkCode = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uint64_t extraInfo = 0;

  bool Extended() const { return (flags & kKbFlagExtended) != 0; }
};
static_assert(sizeof(KbHookRecord) == 24);
static_assert(offsetof(KbHookRecord, scanCode) == 4);
static_assert(offsetof(KbHookRecord, flags) == 8);
static_assert(offsetof(KbHookRecord, time) == 12);

// Mouse record: cursor position on the screen, then three values the
// recorder does not read, then the mouse data whose high 16 bits carry the
// X-button number, then the millisecond time stamp.
struct MsHookRecord {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t window = 0;
  uint32_t hitTest = 0;
  uint32_t extraInfo = 0;
  uint32_t mouseData = 0;
  uint32_t time = 0;

  uint16_t XButton() const { return static_cast<uint16_t>(mouseData >> 16); }
};
inline constexpr size_t kMsRecordMouseDataOffset = 20;
static_assert(offsetof(MsHookRecord, mouseData) == kMsRecordMouseDataOffset);
static_assert(sizeof(MsHookRecord) == 28);

// Hook modes: what the window does with the records.
inline constexpr int kHookModeSingleKey = 1;
inline constexpr int kHookModeHitKey = 2;
inline constexpr int kHookModeMacro = 4;
inline constexpr int kHookModeMacroPrevious = 8;
inline constexpr int kHookModeMacroLater = 16;
inline constexpr int kHookModeMacroSingle = 32;

// The registered message names each mode posts under; an empty name means
// that kind of record is not posted in that mode.
struct HookModeMessages {
  int mode;
  std::string_view keyboard;
  std::string_view mouse;
};

inline constexpr std::array<HookModeMessages, 9> kHookModeMessages{{
    {1, "WM_HOOK_KEY_SINGLEKEY_MSG", ""},
    {2, "WM_HOOK_KEY_HITKEY_MSG", ""},
    {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
    {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {256, "WM_HOOK_MOU_SINGLEKEY_MSG", ""},
    {512, "WM_HOOK_MOU_HITKEY_MSG", ""},
    {1024, "WM_HOOK_MOU_KBMACRO_MSG", ""},
}};

// The entry of a mode, or null for a mode without messages.
inline constexpr const HookModeMessages* FindHookMode(int mode) {
  for (const HookModeMessages& m : kHookModeMessages)
    if (m.mode == mode) return &m;
  return nullptr;
}

// One record as its receiver (key editor, macro editor) gets it: the mode
// it was captured in, the message code and the record of its kind.
struct HookEvent {
  int mode = 0;
  bool keyboard = false;
  uint32_t code = 0;
  KbHookRecord key;    // when keyboard
  MsHookRecord mouse;  // when !keyboard
};

}  // namespace talmi
