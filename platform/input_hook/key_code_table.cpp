// The key table: evdev code, set-1 scan code, extended flag, virtual key.
#include "platform/input_hook/key_code_table.h"

#include <linux/input-event-codes.h>

#include <array>

namespace talmi {
namespace {

constexpr bool E = true;   // extended
constexpr bool N = false;  // not extended

// In evdev order. The scan codes are the set-1 make codes of a PC keyboard;
// the extended flag stands for the E0 prefix, and for Num Lock, which a
// keyboard hook reports extended although it has none.
constexpr std::array<KeyCodeEntry, 113> kKeys{{
    {KEY_ESC, 0x01, N, 0x1B},
    {KEY_1, 0x02, N, '1'},
    {KEY_2, 0x03, N, '2'},
    {KEY_3, 0x04, N, '3'},
    {KEY_4, 0x05, N, '4'},
    {KEY_5, 0x06, N, '5'},
    {KEY_6, 0x07, N, '6'},
    {KEY_7, 0x08, N, '7'},
    {KEY_8, 0x09, N, '8'},
    {KEY_9, 0x0A, N, '9'},
    {KEY_0, 0x0B, N, '0'},
    {KEY_MINUS, 0x0C, N, 0xBD},
    {KEY_EQUAL, 0x0D, N, 0xBB},
    {KEY_BACKSPACE, 0x0E, N, 0x08},
    {KEY_TAB, 0x0F, N, 0x09},
    {KEY_Q, 0x10, N, 'Q'},
    {KEY_W, 0x11, N, 'W'},
    {KEY_E, 0x12, N, 'E'},
    {KEY_R, 0x13, N, 'R'},
    {KEY_T, 0x14, N, 'T'},
    {KEY_Y, 0x15, N, 'Y'},
    {KEY_U, 0x16, N, 'U'},
    {KEY_I, 0x17, N, 'I'},
    {KEY_O, 0x18, N, 'O'},
    {KEY_P, 0x19, N, 'P'},
    {KEY_LEFTBRACE, 0x1A, N, 0xDB},
    {KEY_RIGHTBRACE, 0x1B, N, 0xDD},
    {KEY_ENTER, 0x1C, N, 0x0D},
    {KEY_LEFTCTRL, 0x1D, N, 0xA2},
    {KEY_A, 0x1E, N, 'A'},
    {KEY_S, 0x1F, N, 'S'},
    {KEY_D, 0x20, N, 'D'},
    {KEY_F, 0x21, N, 'F'},
    {KEY_G, 0x22, N, 'G'},
    {KEY_H, 0x23, N, 'H'},
    {KEY_J, 0x24, N, 'J'},
    {KEY_K, 0x25, N, 'K'},
    {KEY_L, 0x26, N, 'L'},
    {KEY_SEMICOLON, 0x27, N, 0xBA},
    {KEY_APOSTROPHE, 0x28, N, 0xDE},
    {KEY_GRAVE, 0x29, N, 0xC0},
    {KEY_LEFTSHIFT, 0x2A, N, 0xA0},
    {KEY_BACKSLASH, 0x2B, N, 0xDC},
    {KEY_Z, 0x2C, N, 'Z'},
    {KEY_X, 0x2D, N, 'X'},
    {KEY_C, 0x2E, N, 'C'},
    {KEY_V, 0x2F, N, 'V'},
    {KEY_B, 0x30, N, 'B'},
    {KEY_N, 0x31, N, 'N'},
    {KEY_M, 0x32, N, 'M'},
    {KEY_COMMA, 0x33, N, 0xBC},
    {KEY_DOT, 0x34, N, 0xBE},
    {KEY_SLASH, 0x35, N, 0xBF},
    {KEY_RIGHTSHIFT, 0x36, N, 0xA1},
    {KEY_KPASTERISK, 0x37, N, 0x6A},
    {KEY_LEFTALT, 0x38, N, 0xA4},
    {KEY_SPACE, 0x39, N, 0x20},
    {KEY_CAPSLOCK, 0x3A, N, 0x14},
    {KEY_F1, 0x3B, N, 0x70},
    {KEY_F2, 0x3C, N, 0x71},
    {KEY_F3, 0x3D, N, 0x72},
    {KEY_F4, 0x3E, N, 0x73},
    {KEY_F5, 0x3F, N, 0x74},
    {KEY_F6, 0x40, N, 0x75},
    {KEY_F7, 0x41, N, 0x76},
    {KEY_F8, 0x42, N, 0x77},
    {KEY_F9, 0x43, N, 0x78},
    {KEY_F10, 0x44, N, 0x79},
    {KEY_NUMLOCK, 0x45, E, 0x90},
    {KEY_SCROLLLOCK, 0x46, N, 0x91},
    {KEY_KP7, 0x47, N, 0x67},
    {KEY_KP8, 0x48, N, 0x68},
    {KEY_KP9, 0x49, N, 0x69},
    {KEY_KPMINUS, 0x4A, N, 0x6D},
    {KEY_KP4, 0x4B, N, 0x64},
    {KEY_KP5, 0x4C, N, 0x65},
    {KEY_KP6, 0x4D, N, 0x66},
    {KEY_KPPLUS, 0x4E, N, 0x6B},
    {KEY_KP1, 0x4F, N, 0x61},
    {KEY_KP2, 0x50, N, 0x62},
    {KEY_KP3, 0x51, N, 0x63},
    {KEY_KP0, 0x52, N, 0x60},
    {KEY_KPDOT, 0x53, N, 0x6E},
    {KEY_102ND, 0x56, N, 0xE2},
    {KEY_F11, 0x57, N, 0x7A},
    {KEY_F12, 0x58, N, 0x7B},
    {KEY_RO, 0x73, N, 0xC1},
    {KEY_KATAKANAHIRAGANA, 0x70, N, 0x15},
    {KEY_HENKAN, 0x79, N, 0x1C},
    {KEY_MUHENKAN, 0x7B, N, 0x1D},
    {KEY_KPENTER, 0x1C, E, 0x0D},
    {KEY_RIGHTCTRL, 0x1D, E, 0xA3},
    {KEY_KPSLASH, 0x35, E, 0x6F},
    {KEY_SYSRQ, 0x37, E, 0x2C},
    {KEY_RIGHTALT, 0x38, E, 0xA5},
    {KEY_HOME, 0x47, E, 0x24},
    {KEY_UP, 0x48, E, 0x26},
    {KEY_PAGEUP, 0x49, E, 0x21},
    {KEY_LEFT, 0x4B, E, 0x25},
    {KEY_RIGHT, 0x4D, E, 0x27},
    {KEY_END, 0x4F, E, 0x23},
    {KEY_DOWN, 0x50, E, 0x28},
    {KEY_PAGEDOWN, 0x51, E, 0x22},
    {KEY_INSERT, 0x52, E, 0x2D},
    {KEY_DELETE, 0x53, E, 0x2E},
    {KEY_PAUSE, 0x45, N, 0x13},
    {KEY_KPCOMMA, 0x7E, N, 0xC2},
    {KEY_HANGEUL, 0x72, N, 0x15},
    {KEY_HANJA, 0x71, N, 0x19},
    {KEY_YEN, 0x7D, N, 0xDC},
    {KEY_LEFTMETA, 0x5B, E, 0x5B},
    {KEY_RIGHTMETA, 0x5C, E, 0x5C},
    {KEY_COMPOSE, 0x5D, E, 0x5D},
}};

constexpr bool TableHasUniqueKeys() {
  for (size_t i = 0; i < kKeys.size(); ++i)
    for (size_t j = i + 1; j < kKeys.size(); ++j) {
      if (kKeys[i].evdev == kKeys[j].evdev) return false;
      if (kKeys[i].scanCode == kKeys[j].scanCode && kKeys[i].extended == kKeys[j].extended)
        return false;
    }
  return true;
}
static_assert(TableHasUniqueKeys(), "each evdev code and each scan code once");

constexpr std::array<ButtonCodeEntry, 7> kButtons{{
    {BTN_LEFT, 0x0201, 0x0202, 0},
    {BTN_RIGHT, 0x0204, 0x0205, 0},
    {BTN_MIDDLE, 0x0207, 0x0208, 0},
    {BTN_SIDE, 0x020B, 0x020C, 1},
    {BTN_EXTRA, 0x020B, 0x020C, 2},
    {BTN_BACK, 0x020B, 0x020C, 1},
    {BTN_FORWARD, 0x020B, 0x020C, 2},
}};

}  // namespace

std::optional<KeyCodeEntry> FindKeyByEvdev(uint16_t evdevCode) {
  for (const KeyCodeEntry& k : kKeys)
    if (k.evdev == evdevCode) return k;
  return std::nullopt;
}

std::optional<KeyCodeEntry> FindKeyByScanCode(uint8_t scanCode, bool extended) {
  for (const KeyCodeEntry& k : kKeys)
    if (k.scanCode == scanCode && k.extended == extended) return k;
  return std::nullopt;
}

std::optional<ButtonCodeEntry> FindButtonByEvdev(uint16_t evdevCode) {
  for (const ButtonCodeEntry& b : kButtons)
    if (b.evdev == evdevCode) return b;
  return std::nullopt;
}

}  // namespace talmi
