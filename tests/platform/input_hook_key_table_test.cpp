// The capture's key table: evdev codes to set-1 scan codes, extended flags
// and virtual keys; mouse buttons to their message codes.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstring>

#include "platform/input_hook/key_code_table.h"
#include "platform/input_hook/record_builder.h"

namespace talmi {
namespace {

// One row: an evdev code, and the scan code, extended flag and virtual key it must map to.
struct KeyCase {
  const char* name;
  uint16_t evdev;
  uint8_t scan;
  bool extended;
  uint16_t vk;
};

// Several keys share a scan code and differ only in the extended flag. Enter and KeypadEnter both
// use 0x1C, Keypad8 and Up use 0x48, KeypadStar and PrintScreen use 0x37, and Pause and NumLock
// use 0x45.
constexpr KeyCase kKeyCases[] = {
    {"Esc", KEY_ESC, 0x01, false, 0x1B},
    {"A", KEY_A, 0x1E, false, 'A'},
    {"Z", KEY_Z, 0x2C, false, 'Z'},
    {"1", KEY_1, 0x02, false, '1'},
    {"0", KEY_0, 0x0B, false, '0'},
    {"Enter", KEY_ENTER, 0x1C, false, 0x0D},
    {"KeypadEnter", KEY_KPENTER, 0x1C, true, 0x0D},
    {"LeftCtrl", KEY_LEFTCTRL, 0x1D, false, 162},
    {"RightCtrl", KEY_RIGHTCTRL, 0x1D, true, 163},
    {"LeftShift", KEY_LEFTSHIFT, 0x2A, false, 160},
    {"RightShift", KEY_RIGHTSHIFT, 0x36, false, 161},
    {"LeftAlt", KEY_LEFTALT, 0x38, false, 164},
    {"RightAlt", KEY_RIGHTALT, 0x38, true, 165},
    {"LeftWin", KEY_LEFTMETA, 0x5B, true, 91},
    {"RightWin", KEY_RIGHTMETA, 0x5C, true, 92},
    {"App", KEY_COMPOSE, 0x5D, true, 93},
    {"Up", KEY_UP, 0x48, true, 0x26},
    {"Down", KEY_DOWN, 0x50, true, 0x28},
    {"Left", KEY_LEFT, 0x4B, true, 0x25},
    {"Right", KEY_RIGHT, 0x4D, true, 0x27},
    {"Keypad8", KEY_KP8, 0x48, false, 0x68},
    {"PrintScreen", KEY_SYSRQ, 0x37, true, 0x2C},
    {"KeypadStar", KEY_KPASTERISK, 0x37, false, 0x6A},
    {"KeypadSlash", KEY_KPSLASH, 0x35, true, 0x6F},
    {"Slash", KEY_SLASH, 0x35, false, 0xBF},
    {"Pause", KEY_PAUSE, 0x45, false, 0x13},
    {"NumLock", KEY_NUMLOCK, 0x45, true, 144},
    {"CapsLock", KEY_CAPSLOCK, 0x3A, false, 20},
    {"ScrollLock", KEY_SCROLLLOCK, 0x46, false, 145},
    {"F1", KEY_F1, 0x3B, false, 0x70},
    {"F10", KEY_F10, 0x44, false, 0x79},
    {"F11", KEY_F11, 0x57, false, 0x7A},
    {"F12", KEY_F12, 0x58, false, 0x7B},
    {"Insert", KEY_INSERT, 0x52, true, 0x2D},
    {"Delete", KEY_DELETE, 0x53, true, 0x2E},
    {"Home", KEY_HOME, 0x47, true, 0x24},
    {"End", KEY_END, 0x4F, true, 0x23},
    {"PageUp", KEY_PAGEUP, 0x49, true, 0x21},
    {"PageDown", KEY_PAGEDOWN, 0x51, true, 0x22},
    {"KeypadDot", KEY_KPDOT, 0x53, false, 0x6E},
    {"Grave", KEY_GRAVE, 0x29, false, 0xC0},
    {"K45", KEY_102ND, 0x56, false, 0xE2},
    {"K56", KEY_RO, 0x73, false, 0xC1},
    {"K14", KEY_YEN, 0x7D, false, 0xDC},
    {"K107", KEY_KPCOMMA, 0x7E, false, 0xC2},
    {"K131", KEY_MUHENKAN, 0x7B, false, 0x1D},
    {"K132", KEY_HENKAN, 0x79, false, 0x1C},
    {"K133", KEY_KATAKANAHIRAGANA, 0x70, false, 0x15},
    {"K150", KEY_HANJA, 0x71, false, 0x19},
    {"K151", KEY_HANGEUL, 0x72, false, 0x15},
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, EvdevCodeGivesScanCodeFlagAndVirtualKey) {
  const KeyCase& c = GetParam();
  const auto e = FindKeyByEvdev(c.evdev);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->scanCode, c.scan);
  EXPECT_EQ(e->extended, c.extended);
  EXPECT_EQ(e->virtualKey, c.vk);
  // And the recorder's look-up by scan code finds the same key.
  const auto back = FindKeyByScanCode(c.scan, c.extended);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->evdev, c.evdev);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Codes outside the table are refused both by the look-up and by the record builder.
TEST(KeyTable, UnknownKeysAreNotDelivered) {
  for (uint16_t code : {uint16_t(KEY_RESERVED), uint16_t(KEY_VOLUMEUP), uint16_t(KEY_POWER),
                        uint16_t(BTN_LEFT), uint16_t(KEY_MAX)}) {
    EXPECT_FALSE(FindKeyByEvdev(code).has_value()) << code;
    KbHookRecord r;
    CKeyRecordBuilder b;
    // Build returns 0 when it makes no record.
    EXPECT_EQ(b.Build(code, 1, 0, &r), 0u) << code;
  }
}

// IsLockKey works on virtual keys, so it sees the table's values for the three locks. Pause shares
// scan code 0x45 with NumLock but must not count as a lock.
TEST(KeyTable, LockKeysAreTheThreeLocks) {
  for (uint16_t code : {uint16_t(KEY_CAPSLOCK), uint16_t(KEY_NUMLOCK), uint16_t(KEY_SCROLLLOCK)})
    EXPECT_TRUE(IsLockKey(FindKeyByEvdev(code)->virtualKey)) << code;
  for (uint16_t code : {uint16_t(KEY_A), uint16_t(KEY_PAUSE), uint16_t(KEY_LEFTSHIFT)})
    EXPECT_FALSE(IsLockKey(FindKeyByEvdev(code)->virtualKey)) << code;
}

struct ButtonCase {
  const char* name;
  uint16_t evdev;
  bool down;
  uint32_t code;
  uint16_t xButton;
};

// The back and forward buttons share one down code and one up code; the X button value (1 or 2)
// tells them apart. BTN_TASK gives code 0, meaning no record is built.
constexpr ButtonCase kButtonCases[] = {
    {"LeftDown", BTN_LEFT, true, 0x0201, 0},     {"LeftUp", BTN_LEFT, false, 0x0202, 0},
    {"RightDown", BTN_RIGHT, true, 0x0204, 0},   {"RightUp", BTN_RIGHT, false, 0x0205, 0},
    {"MiddleDown", BTN_MIDDLE, true, 0x0207, 0}, {"MiddleUp", BTN_MIDDLE, false, 0x0208, 0},
    {"SideDown", BTN_SIDE, true, 0x020B, 1},     {"SideUp", BTN_SIDE, false, 0x020C, 1},
    {"ExtraDown", BTN_EXTRA, true, 0x020B, 2},   {"ExtraUp", BTN_EXTRA, false, 0x020C, 2},
    {"BackDown", BTN_BACK, true, 0x020B, 1},     {"ForwardUp", BTN_FORWARD, false, 0x020C, 2},
    {"TaskNone", BTN_TASK, true, 0, 0},
};

class ButtonTable : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTable, ButtonGivesMessageCodeAndXButtonAtByte20) {
  const ButtonCase& c = GetParam();
  MsHookRecord r;
  // mouseData starts as all ones, so the check below also shows the builder wrote the field rather
  // than leaving old bits.
  r.mouseData = 0xFFFFFFFF;
  // 77 is the time handed to the builder, checked against r.time below.
  ASSERT_EQ(BuildButtonRecord(c.evdev, c.down, 77, &r), c.code);
  // Code 0 means nothing was built, so the record is not checked.
  if (c.code == 0) return;
  uint32_t atByte20 = 0;
  // Reads the four bytes at offset 20 of the record, so the field's place in the layout is checked
  // directly; the X button is in their high 16 bits.
  std::memcpy(&atByte20, reinterpret_cast<const uint8_t*>(&r) + 20, 4);
  EXPECT_EQ(atByte20 >> 16, c.xButton);
  EXPECT_EQ(r.time, 77u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTable, testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talmi
