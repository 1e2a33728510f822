#pragma once
// The constant tables of key and button functions: the function kinds, the
// codes offered by the editor's combos (in combo order), the key name table
// with the language key of every key's name, and the scan codes the input
// hook reports for the keyboard keys. The keyboard page (labels, tooltips),
// the macro recorder and the key assignment editor all read these.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "profiles/key_assignment.h"

namespace talmi {

// ---- Kinds (byte 0 of an AssignmentCode) ----------------------------------
inline constexpr uint8_t kKindNone = 0x00;
inline constexpr uint8_t kKindMouseButton = 0x10;
inline constexpr uint8_t kKindSwing = 0x11;        // horizontal scroll
inline constexpr uint8_t kKindWheel = 0x12;        // vertical scroll
inline constexpr uint8_t kKindDpi = 0x13;
inline constexpr uint8_t kKindRapidFire = 0x14;
inline constexpr uint8_t kKindDpiShift = 0x16;
inline constexpr uint8_t kKindKeyboard = 0x20;
inline constexpr uint8_t kKindEditShortcut = 0x22;  // p2 0-8
inline constexpr uint8_t kKindShowWindow = 0x23;
inline constexpr uint8_t kKindMedia = 0x30;
inline constexpr uint8_t kKindSystem = 0x40;
inline constexpr uint8_t kKindMacro = kAssignKindMacro;                  // 0x70
inline constexpr uint8_t kKindMacroRepeated = kAssignKindMacroRepeated;  // 0x71
inline constexpr uint8_t kKindGunKey = 0x72;
inline constexpr uint8_t kKindSpecial = 0xA0;   // FN, GM, smart key, disabled
inline constexpr uint8_t kKindShortcutAlt = 0xB0;
inline constexpr uint8_t kKindMacroKey = 0xD0;  // M1-M5

// Modifier bits (p1 of a keyboard code).
inline constexpr uint8_t kModLCtrl = 0x01;
inline constexpr uint8_t kModLShift = 0x02;
inline constexpr uint8_t kModLAlt = 0x04;
inline constexpr uint8_t kModLWin = 0x08;
inline constexpr uint8_t kModRCtrl = 0x10;
inline constexpr uint8_t kModRShift = 0x20;
inline constexpr uint8_t kModRAlt = 0x40;
inline constexpr uint8_t kModRWin = 0x80;

// Scroll codes: p1 = delay << 4 | speed, p2 = count with bit 7 for the
// second direction.
inline constexpr uint8_t kScrollNibble = 0x0F;
inline constexpr uint8_t kScrollCountMask = 0x7F;
inline constexpr uint8_t kScrollSecondDirection = 0x80;

// ---- Editor functions (user data of "keyset_function_combo" items and the
// page of "function_switch_tablayout") ------------------------------------
enum KeyFunction : int {
  kFnNone = 0,
  kFnMouseButton = 1,
  kFnSwing = 2,
  kFnWheel = 3,
  kFnDpi = 4,
  kFnRapidFire = 5,
  kFnKeyboard = 6,
  kFnMedia = 7,
  kFnSystem = 8,
  kFnMacro = 9,
  kFnGunKey = 10,
  kFnShortcut = 11,
};
inline constexpr int kKeyFunctionCount = 12;

// Ending item of "keyset_macro_over_combo" that means "repeat n times".
inline constexpr int kMacroEndingRepeat = 4;

// ---- Combo tables, in combo order ------------------------------------------
inline constexpr std::array<AssignmentCode, 5> kMouseButtonTable{{
    {0x10, 0x01, 0x00},  // left
    {0x10, 0x04, 0x00},  // middle
    {0x10, 0x02, 0x00},  // right
    {0x10, 0x10, 0x00},  // forward
    {0x10, 0x08, 0x00},  // back
}};

inline constexpr std::array<AssignmentCode, 3> kDpiTable{{
    {0x13, 0x01, 0x00},  // up
    {0x13, 0x02, 0x00},  // down
    {0x13, 0x03, 0x00},  // cycle
}};

// Consumer-control usages, low byte in p1 and high byte in p2.
inline constexpr std::array<AssignmentCode, 18> kMediaTable{{
    {0x30, 0x83, 0x01},  // media player
    {0x30, 0xCD, 0x00},  // play/pause
    {0x30, 0xB7, 0x00},  // stop
    {0x30, 0xB6, 0x00},  // previous
    {0x30, 0xB5, 0x00},  // next
    {0x30, 0xEA, 0x00},  // volume down
    {0x30, 0xE9, 0x00},  // volume up
    {0x30, 0xE2, 0x00},  // mute
    {0x30, 0x23, 0x02},  // browser home
    {0x30, 0x27, 0x02},  // refresh
    {0x30, 0x26, 0x02},  // stop loading
    {0x30, 0x24, 0x02},  // back
    {0x30, 0x25, 0x02},  // forward
    {0x30, 0x2A, 0x02},  // favourites
    {0x30, 0x21, 0x02},  // search
    {0x30, 0x94, 0x01},  // my computer
    {0x30, 0x92, 0x01},  // calculator
    {0x30, 0x8A, 0x01},  // mail
}};

inline constexpr std::array<AssignmentCode, 3> kSystemTable{{
    {0x40, 0x01, 0x00},  // power
    {0x40, 0x02, 0x00},  // sleep
    {0x40, 0x04, 0x00},  // wake
}};

// Left Ctrl with O, N, Z, S, C, X, V, F, A, -, =.
inline constexpr std::array<AssignmentCode, 11> kShortcutTable{{
    {0x20, 0x01, 0x12}, {0x20, 0x01, 0x11}, {0x20, 0x01, 0x1D}, {0x20, 0x01, 0x16},
    {0x20, 0x01, 0x06}, {0x20, 0x01, 0x1B}, {0x20, 0x01, 0x19}, {0x20, 0x01, 0x09},
    {0x20, 0x01, 0x04}, {0x20, 0x01, 0x2D}, {0x20, 0x01, 0x2E},
}};

// ---- Key name table --------------------------------------------------------
struct KeyNameEntry {
  AssignmentCode code;
  uint16_t virtualKey;    // the desktop's virtual-key code (0: none)
  std::string_view name;  // language key of the name
};

inline constexpr size_t kModifierEntries = 8;    // entries 0-7
inline constexpr size_t kKeyboardKeyEntries = 114;  // kind 0x20 entries 0-113

inline constexpr std::array<KeyNameEntry, 142> kKeyNameTable{{
    // Modifiers.
    {{0x20, 0x01, 0x00}, 162, "keyboard_key_LCtrl"},
    {{0x20, 0x02, 0x00}, 160, "keyboard_key_LShift"},
    {{0x20, 0x04, 0x00}, 164, "keyboard_key_LAlt"},
    {{0x20, 0x08, 0x00}, 91, "keyboard_key_LWin"},
    {{0x20, 0x10, 0x00}, 163, "keyboard_key_RCtrl"},
    {{0x20, 0x20, 0x00}, 161, "keyboard_key_RShift"},
    {{0x20, 0x40, 0x00}, 165, "keyboard_key_RAlt"},
    {{0x20, 0x80, 0x00}, 92, "keyboard_key_RWin"},
    // Letters.
    {{0x20, 0x00, 0x04}, 65, "keyboard_key_A"},
    {{0x20, 0x00, 0x05}, 66, "keyboard_key_B"},
    {{0x20, 0x00, 0x06}, 67, "keyboard_key_C"},
    {{0x20, 0x00, 0x07}, 68, "keyboard_key_D"},
    {{0x20, 0x00, 0x08}, 69, "keyboard_key_E"},
    {{0x20, 0x00, 0x09}, 70, "keyboard_key_F"},
    {{0x20, 0x00, 0x0A}, 71, "keyboard_key_G"},
    {{0x20, 0x00, 0x0B}, 72, "keyboard_key_H"},
    {{0x20, 0x00, 0x0C}, 73, "keyboard_key_I"},
    {{0x20, 0x00, 0x0D}, 74, "keyboard_key_J"},
    {{0x20, 0x00, 0x0E}, 75, "keyboard_key_K"},
    {{0x20, 0x00, 0x0F}, 76, "keyboard_key_L"},
    {{0x20, 0x00, 0x10}, 77, "keyboard_key_M"},
    {{0x20, 0x00, 0x11}, 78, "keyboard_key_N"},
    {{0x20, 0x00, 0x12}, 79, "keyboard_key_O"},
    {{0x20, 0x00, 0x13}, 80, "keyboard_key_P"},
    {{0x20, 0x00, 0x14}, 81, "keyboard_key_Q"},
    {{0x20, 0x00, 0x15}, 82, "keyboard_key_R"},
    {{0x20, 0x00, 0x16}, 83, "keyboard_key_S"},
    {{0x20, 0x00, 0x17}, 84, "keyboard_key_T"},
    {{0x20, 0x00, 0x18}, 85, "keyboard_key_U"},
    {{0x20, 0x00, 0x19}, 86, "keyboard_key_V"},
    {{0x20, 0x00, 0x1A}, 87, "keyboard_key_W"},
    {{0x20, 0x00, 0x1B}, 88, "keyboard_key_X"},
    {{0x20, 0x00, 0x1C}, 89, "keyboard_key_Y"},
    {{0x20, 0x00, 0x1D}, 90, "keyboard_key_Z"},
    // Digits 1-9, 0.
    {{0x20, 0x00, 0x1E}, 49, "keyboard_key_1"},
    {{0x20, 0x00, 0x1F}, 50, "keyboard_key_2"},
    {{0x20, 0x00, 0x20}, 51, "keyboard_key_3"},
    {{0x20, 0x00, 0x21}, 52, "keyboard_key_4"},
    {{0x20, 0x00, 0x22}, 53, "keyboard_key_5"},
    {{0x20, 0x00, 0x23}, 54, "keyboard_key_6"},
    {{0x20, 0x00, 0x24}, 55, "keyboard_key_7"},
    {{0x20, 0x00, 0x25}, 56, "keyboard_key_8"},
    {{0x20, 0x00, 0x26}, 57, "keyboard_key_9"},
    {{0x20, 0x00, 0x27}, 48, "keyboard_key_0"},
    // Main block.
    {{0x20, 0x00, 0x28}, 13, "keyboard_key_Enter"},
    {{0x20, 0x00, 0x29}, 27, "keyboard_key_Esc"},
    {{0x20, 0x00, 0x2A}, 8, "keyboard_key_BackSpace"},
    {{0x20, 0x00, 0x2B}, 9, "keyboard_key_Tab"},
    {{0x20, 0x00, 0x2C}, 32, "keyboard_key_Space"},
    {{0x20, 0x00, 0x2D}, 189, "keyboard_key_-"},
    {{0x20, 0x00, 0x2E}, 187, "keyboard_key_="},
    {{0x20, 0x00, 0x2F}, 219, "keyboard_key_["},
    {{0x20, 0x00, 0x30}, 221, "keyboard_key_]"},
    {{0x20, 0x00, 0x31}, 220, "keyboard_key_xiegang"},
    {{0x20, 0x00, 0x33}, 186, "keyboard_key_;"},
    {{0x20, 0x00, 0x34}, 222, "keyboard_key_'"},
    {{0x20, 0x00, 0x35}, 192, "keyboard_key_`"},
    {{0x20, 0x00, 0x36}, 188, "keyboard_key_<"},
    {{0x20, 0x00, 0x37}, 190, "keyboard_key_."},
    {{0x20, 0x00, 0x38}, 191, "keyboard_key_/"},
    {{0x20, 0x00, 0x39}, 20, "keyboard_key_Caplk"},
    // Function keys.
    {{0x20, 0x00, 0x3A}, 112, "keyboard_key_F1"},
    {{0x20, 0x00, 0x3B}, 113, "keyboard_key_F2"},
    {{0x20, 0x00, 0x3C}, 114, "keyboard_key_F3"},
    {{0x20, 0x00, 0x3D}, 115, "keyboard_key_F4"},
    {{0x20, 0x00, 0x3E}, 116, "keyboard_key_F5"},
    {{0x20, 0x00, 0x3F}, 117, "keyboard_key_F6"},
    {{0x20, 0x00, 0x40}, 118, "keyboard_key_F7"},
    {{0x20, 0x00, 0x41}, 119, "keyboard_key_F8"},
    {{0x20, 0x00, 0x42}, 120, "keyboard_key_F9"},
    {{0x20, 0x00, 0x43}, 121, "keyboard_key_F10"},
    {{0x20, 0x00, 0x44}, 122, "keyboard_key_F11"},
    {{0x20, 0x00, 0x45}, 123, "keyboard_key_F12"},
    // Navigation.
    {{0x20, 0x00, 0x46}, 44, "keyboard_key_Print Scr"},
    {{0x20, 0x00, 0x47}, 145, "keyboard_key_Scroll Lock"},
    {{0x20, 0x00, 0x48}, 19, "keyboard_key_Pause"},
    {{0x20, 0x00, 0x49}, 45, "keyboard_key_Insert"},
    {{0x20, 0x00, 0x4A}, 36, "keyboard_key_Home"},
    {{0x20, 0x00, 0x4B}, 33, "keyboard_key_Page Up"},
    {{0x20, 0x00, 0x4C}, 46, "keyboard_key_Delete"},
    {{0x20, 0x00, 0x4D}, 35, "keyboard_key_End"},
    {{0x20, 0x00, 0x4E}, 34, "keyboard_key_Page Down"},
    {{0x20, 0x00, 0x4F}, 39, "keyboard_key_Right"},
    {{0x20, 0x00, 0x50}, 37, "keyboard_key_Left"},
    {{0x20, 0x00, 0x51}, 40, "keyboard_key_Down"},
    {{0x20, 0x00, 0x52}, 38, "keyboard_key_Up"},
    // Keypad.
    {{0x20, 0x00, 0x53}, 144, "keyboard_key_Num Lock"},
    {{0x20, 0x00, 0x54}, 111, "keyboard_key_Num /"},
    {{0x20, 0x00, 0x55}, 106, "keyboard_key_Num *"},
    {{0x20, 0x00, 0x56}, 109, "keyboard_key_Num -"},
    {{0x20, 0x00, 0x57}, 107, "keyboard_key_Num +"},
    {{0x20, 0x00, 0x58}, 1, "keyboard_key_Num Enter"},
    {{0x20, 0x00, 0x59}, 97, "keyboard_key_Num 1"},
    {{0x20, 0x00, 0x5A}, 98, "keyboard_key_Num 2"},
    {{0x20, 0x00, 0x5B}, 99, "keyboard_key_Num 3"},
    {{0x20, 0x00, 0x5C}, 100, "keyboard_key_Num 4"},
    {{0x20, 0x00, 0x5D}, 101, "keyboard_key_Num 5"},
    {{0x20, 0x00, 0x5E}, 102, "keyboard_key_Num 6"},
    {{0x20, 0x00, 0x5F}, 103, "keyboard_key_Num 7"},
    {{0x20, 0x00, 0x60}, 104, "keyboard_key_Num 8"},
    {{0x20, 0x00, 0x61}, 105, "keyboard_key_Num 9"},
    {{0x20, 0x00, 0x62}, 96, "keyboard_key_Num 0"},
    {{0x20, 0x00, 0x63}, 110, "keyboard_key_Decimal"},
    // Application key and the keys of other layouts.
    {{0x20, 0x00, 0x65}, 93, "keyboard_key_App"},
    {{0x20, 0x00, 0x64}, 226, "keyboard_key_K45"},
    {{0x20, 0x00, 0x87}, 193, "keyboard_key_K56"},
    {{0x20, 0x00, 0x89}, 220, "keyboard_key_K14"},
    {{0x20, 0x00, 0x85}, 194, "keyboard_key_K107"},
    {{0x20, 0x00, 0x8B}, 29, "keyboard_key_K131"},
    {{0x20, 0x00, 0x8A}, 28, "keyboard_key_K132"},
    {{0x20, 0x00, 0x88}, 21, "keyboard_key_K133"},
    {{0x20, 0x00, 0x91}, 25, "keyboard_key_K150"},
    {{0x20, 0x00, 0x90}, 21, "keyboard_key_K151"},
    {{0x20, 0x00, 0x32}, 220, "keyboard_key_K42"},
    // Media keys, in media-table order.
    {{0x30, 0x83, 0x01}, 181, "keyboard_key_Media"},
    {{0x30, 0xCD, 0x00}, 179, "keyboard_key_Play"},
    {{0x30, 0xB7, 0x00}, 178, "keyboard_key_Stop"},
    {{0x30, 0xB6, 0x00}, 177, "keyboard_key_Prev"},
    {{0x30, 0xB5, 0x00}, 176, "keyboard_key_Next"},
    {{0x30, 0xEA, 0x00}, 174, "keyboard_key_Volume Down"},
    {{0x30, 0xE9, 0x00}, 175, "keyboard_key_Volume Up"},
    {{0x30, 0xE2, 0x00}, 173, "keyboard_key_Mute"},
    {{0x30, 0x23, 0x02}, 172, "keyboard_key_Browaer Home"},
    {{0x30, 0x27, 0x02}, 168, "keyboard_key_Browaer Refresh"},
    {{0x30, 0x26, 0x02}, 169, "wed_stop"},
    {{0x30, 0x24, 0x02}, 166, "keyboard_key_Browaer Back"},
    {{0x30, 0x25, 0x02}, 167, "keyboard_key_Browaer Forward"},
    {{0x30, 0x2A, 0x02}, 171, "keyboard_key_Browaer Favorites"},
    {{0x30, 0x21, 0x02}, 170, "keyboard_key_Browaer Search"},
    {{0x30, 0x94, 0x01}, 0, "keyboard_key_My Computer"},
    {{0x30, 0x92, 0x01}, 183, "keyboard_key_Calculator"},
    {{0x30, 0x8A, 0x01}, 180, "keyboard_key_Mail"},
    // System keys.
    {{0x40, 0x01, 0x00}, 0, "keyboard_key_Power"},
    {{0x40, 0x02, 0x00}, 95, "keyboard_key_Sleep"},
    {{0x40, 0x04, 0x00}, 0, "keyboard_key_Wakeup"},
    // Macro keys and the special keys.
    {{0xD0, 0xA2, 0x01}, 0, "keyboard_key_M1"},
    {{0xD0, 0xA2, 0x02}, 0, "keyboard_key_M2"},
    {{0xD0, 0xA2, 0x03}, 0, "keyboard_key_M3"},
    {{0xD0, 0xA2, 0x04}, 0, "keyboard_key_M4"},
    {{0xD0, 0xA2, 0x05}, 0, "keyboard_key_M5"},
    {{0xA0, 0x01, 0x00}, 0, "keyboard_key_FN"},
    {{0xA0, 0x1B, 0x00}, 0, "keyboard_key_GM"},
}};

// ---- Scan codes ------------------------------------------------------------
// Entry i belongs to key name entry i (the keyboard keys but the last, K42,
// whose scan code is that of the backslash key).
struct ScanCodeEntry {
  uint16_t virtualKey;
  uint8_t scanCode;  // set 1, as the input hook reports it
  bool extended;
};

inline constexpr std::array<ScanCodeEntry, 113> kScanCodeTable{{
    {162, 0x1D, false}, {160, 0x2A, false}, {164, 0x38, false}, {91, 0x5B, true},
    {163, 0x1D, true},  {161, 0x36, false}, {165, 0x38, true},  {92, 0x5C, true},
    // A-Z
    {65, 0x1E, false}, {66, 0x30, false}, {67, 0x2E, false}, {68, 0x20, false},
    {69, 0x12, false}, {70, 0x21, false}, {71, 0x22, false}, {72, 0x23, false},
    {73, 0x17, false}, {74, 0x24, false}, {75, 0x25, false}, {76, 0x26, false},
    {77, 0x32, false}, {78, 0x31, false}, {79, 0x18, false}, {80, 0x19, false},
    {81, 0x10, false}, {82, 0x13, false}, {83, 0x1F, false}, {84, 0x14, false},
    {85, 0x16, false}, {86, 0x2F, false}, {87, 0x11, false}, {88, 0x2D, false},
    {89, 0x15, false}, {90, 0x2C, false},
    // 1-9, 0
    {49, 0x02, false}, {50, 0x03, false}, {51, 0x04, false}, {52, 0x05, false},
    {53, 0x06, false}, {54, 0x07, false}, {55, 0x08, false}, {56, 0x09, false},
    {57, 0x0A, false}, {48, 0x0B, false},
    // Enter, Esc, BackSpace, Tab, Space, - = [ ] \ ; ' ` , . /, Caps Lock
    {13, 0x1C, false}, {27, 0x01, false}, {8, 0x0E, false}, {9, 0x0F, false},
    {32, 0x39, false}, {189, 0x0C, false}, {187, 0x0D, false}, {219, 0x1A, false},
    {221, 0x1B, false}, {220, 0x2B, false}, {186, 0x27, false}, {222, 0x28, false},
    {192, 0x29, false}, {188, 0x33, false}, {190, 0x34, false}, {191, 0x35, false},
    {20, 0x3A, false},
    // F1-F12
    {112, 0x3B, false}, {113, 0x3C, false}, {114, 0x3D, false}, {115, 0x3E, false},
    {116, 0x3F, false}, {117, 0x40, false}, {118, 0x41, false}, {119, 0x42, false},
    {120, 0x43, false}, {121, 0x44, false}, {122, 0x57, false}, {123, 0x58, false},
    // Print Scr, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End,
    // Page Down, Right, Left, Down, Up
    {44, 0x37, true},  {145, 0x46, false}, {19, 0x45, false}, {45, 0x52, true},
    {36, 0x47, true},  {33, 0x49, true},   {46, 0x53, true},  {35, 0x4F, true},
    {34, 0x51, true},  {39, 0x4D, true},   {37, 0x4B, true},  {40, 0x50, true},
    {38, 0x48, true},
    // Num Lock, Num /, Num *, Num -, Num +, Num Enter
    {144, 0x45, true}, {111, 0x35, true}, {106, 0x37, false}, {109, 0x4A, false},
    {107, 0x4E, false}, {1, 0x1C, true},
    // Num 1-9, Num 0, Decimal
    {97, 0x4F, false}, {98, 0x50, false}, {99, 0x51, false}, {100, 0x4B, false},
    {101, 0x4C, false}, {102, 0x4D, false}, {103, 0x47, false}, {104, 0x48, false},
    {105, 0x49, false}, {96, 0x52, false}, {110, 0x53, false},
    // App, K45, K56, K14, K107, K131, K132, K133, K150, K151
    {93, 0x5D, true},   {226, 0x56, false}, {193, 0x73, false}, {220, 0x7D, false},
    {194, 0x7E, false}, {29, 0x7B, false},  {28, 0x79, false},  {21, 0x70, false},
    {25, 0x71, false},  {21, 0x72, false},
}};

// ---- Look-ups ----------------------------------------------------------------
// Index of the first entry whose code equals c; -1 when none.
constexpr int FindCode(std::span<const AssignmentCode> table, const AssignmentCode& c) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == c) return int(i);
  return -1;
}

// Index of the key name entry with exactly this code; -1 when none.
constexpr int FindKeyName(const AssignmentCode& c) {
  for (size_t i = 0; i < kKeyNameTable.size(); ++i)
    if (kKeyNameTable[i].code == c) return int(i);
  return -1;
}

// Index of the first keyboard-key entry (kind 0x20) with this key usage and
// no modifier; -1 when none (p2 0 is no key).
constexpr int FindKeyUsage(uint8_t usage) {
  if (usage == 0) return -1;
  return FindKeyName(AssignmentCode{kKindKeyboard, 0, usage});
}

// The language key of a code's name in the key name table; empty if none.
constexpr std::string_view KeyNameOf(const AssignmentCode& c) {
  const int i = FindKeyName(c);
  return i < 0 ? std::string_view{} : kKeyNameTable[size_t(i)].name;
}

// Key name entry of the first scan code entry with this scan code and flag;
// -1 when none.
constexpr int FindScanCode(int scanCode, bool extended) {
  for (size_t i = 0; i < kScanCodeTable.size(); ++i)
    if (kScanCodeTable[i].scanCode == scanCode && kScanCodeTable[i].extended == extended)
      return int(i);
  return -1;
}

// Index 0-7 of the modifier entry whose bit is the only bit of p1; -1 for no
// bit or several.
constexpr int SingleModifierEntry(uint8_t p1) {
  for (size_t i = 0; i < kModifierEntries; ++i)
    if (kKeyNameTable[i].code.p1 == p1) return int(i);
  return -1;
}

// The modifier box (1-4) of modifier entry 0-7: left and right Ctrl give 1,
// Shift 2, Alt 3, Win 4.
constexpr int ModifierBoxOfEntry(int entry) { return ((entry + 1) % 5) + (entry + 1) / 5; }

// p1 of a keyboard code from a modifier box: the left-hand modifier of the
// box, 0 for box 0 or no box.
constexpr uint8_t ModifierBitsOfBox(int box) {
  return box >= 1 && box <= 4 ? uint8_t(1u << (box - 1)) : uint8_t{0};
}

inline constexpr int kModifierBoxes = 5;  // "key_ComBox_check_" 0-4

}  // namespace talmi
