// Hook input to macro events: keys by scan code and extended bit, mouse
// messages by code and X-button number, the repeat and duplicate rules,
// and the names rows show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editors/macro/macro_recorder.h"
#include "editors/macro/macro_tables.h"
#include "profiles/macro_event.h"

namespace talmi {
namespace {

// One row of the key table: a scan code with its extended bit, the event KeyEventForScanCode
// should return, and the name the event should show, or null when only a non-empty name is
// checked.
struct KeyCase {
  uint32_t scan;
  bool extended;
  // std::nullopt means the pair maps to no event, and no name is checked for that row.
  std::optional<MacroEvent> event;
  const char* name;
};

// The extended bit alone can change the result: 0x1D gives one modifier plain and another
// extended, 0x45 gives two different keys, and 0x1E, which maps with the bit clear, maps to
// nothing with it set.
const KeyCase kKeys[] = {
    {0x1E, false, MacroEvent{kMacroEventKey, 4, false}, "keyboard_key_A"},
    {0x1D, false, MacroEvent{kMacroEventModifier, 0x01, false}, "keyboard_key_LCtrl"},
    {0x1D, true, MacroEvent{kMacroEventModifier, 0x10, false}, "keyboard_key_RCtrl"},
    {0x38, true, MacroEvent{kMacroEventModifier, 0x40, false}, "keyboard_key_RAlt"},
    {0x5B, true, MacroEvent{kMacroEventModifier, 0x08, false}, "keyboard_key_LWin"},
    {0x1C, false, MacroEvent{kMacroEventKey, 40, false}, nullptr},  // Enter
    {0x1C, true, MacroEvent{kMacroEventKey, 88, false}, nullptr},   // keypad Enter
    {0x37, true, MacroEvent{kMacroEventKey, 70, false}, nullptr},   // Print Screen
    {0x48, true, MacroEvent{kMacroEventKey, 82, false}, nullptr},   // Up
    {0x45, false, MacroEvent{kMacroEventKey, 72, false}, nullptr},  // Pause
    {0x45, true, MacroEvent{kMacroEventKey, 83, false}, nullptr},   // Num Lock
    {0x7F, false, std::nullopt, nullptr},
    {0x1E, true, std::nullopt, nullptr},
};

TEST(MacroTables, KeysByScanCodeAndExtendedBit) {
  for (const KeyCase& c : kKeys) {
    // The trace names the failing row inside the loop, e.g. "29 extended" for scan 0x1D with the
    // bit set.
    SCOPED_TRACE(std::to_string(c.scan) + (c.extended ? " extended" : ""));
    EXPECT_EQ(KeyEventForScanCode(c.scan, c.extended), c.event);
    // Exact names are compared only where the row gives one.
    if (c.event && c.name) {
      EXPECT_STREQ(MacroEventNameKey(c.event->type, c.event->button, true), c.name);
    }
    // Every mapped key must show some name, so a row without a name still fails when the table has
    // none for its event.
    if (c.event) {
      EXPECT_STRNE(MacroEventNameKey(c.event->type, c.event->button, true), "");
    }
  }
}

// One mouse message case: the hook code, the X-button number carried in the record, and the event
// FromMouse should return.
struct MouseCase {
  uint32_t code;
  int xButton;
  std::optional<MacroEvent> event;
};

// 0x020B and 0x020C map only with X-button 1 or 2, to buttons 8 and 16; X-button 3 or 0 gives
// nothing, and 0x0200, 0x020A and 0x0203 give no event here.
const MouseCase kMouse[] = {
    {0x0201, 0, MacroEvent{1, 1, true}},  {0x0202, 0, MacroEvent{1, 1, false}},
    {0x0204, 0, MacroEvent{1, 2, true}},  {0x0205, 0, MacroEvent{1, 2, false}},
    {0x0207, 0, MacroEvent{1, 4, true}},  {0x0208, 0, MacroEvent{1, 4, false}},
    {0x020B, 2, MacroEvent{1, 16, true}}, {0x020C, 2, MacroEvent{1, 16, false}},
    {0x020B, 1, MacroEvent{1, 8, true}},  {0x020C, 1, MacroEvent{1, 8, false}},
    {0x020B, 3, std::nullopt},            {0x020B, 0, std::nullopt},
    {0x0200, 0, std::nullopt},            {0x020A, 0, std::nullopt},
    {0x0203, 0, std::nullopt},
};

TEST(MacroTables, MouseMessagesByCodeAndXButton) {
  for (const MouseCase& c : kMouse) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.xButton));
    // A fresh recorder for each case, so the rule that drops an identical repeated message cannot
    // drop a case because the previous case sent the same one.
    MacroRecorder r;
    r.Start(kDelayNone, 0);
    MsHookRecord rec;
    // The X-button number sits in the upper 16 bits of mouseData: X-button 2 gives 0x00020000.
    rec.mouseData = uint32_t(c.xButton) << 16;
    EXPECT_EQ(r.FromMouse(c.code, rec, RECT{}), c.event);
  }
}

TEST(MacroTables, CursorMoveNames) {
  // For move events the third argument picks the direction: true gives left for X and up for Y,
  // false gives right and down.
  EXPECT_STREQ(MacroEventNameKey(kMacroEventMoveX, 5, true), "mouse_move_to_left_text");
  EXPECT_STREQ(MacroEventNameKey(kMacroEventMoveX, 5, false), "mouse_move_to_right_text");
  EXPECT_STREQ(MacroEventNameKey(kMacroEventMoveY, 5, true), "mouse_move_to_up_text");
  EXPECT_STREQ(MacroEventNameKey(kMacroEventMoveY, 5, false), "mouse_move_to_down_text");
  // A type without a name yields an empty string rather than null, since EXPECT_STREQ fails on
  // null against "".
  EXPECT_STREQ(MacroEventNameKey(2, 0, true), "");
}

// A sequence of key records: which become events.
TEST(MacroRecorder, RepeatsOfTheLastPressAreDropped) {
  // One key record: hook code, scan code, extended bit, and whether FromKey should return an event
  // for it.
  struct Step {
    uint32_t code;
    uint32_t scan;
    bool extended;
    bool recorded;
  };
  // A key-down equal to the last press is dropped as a repeat until a different key is pressed or
  // that key is released; releasing another key (RCtrl up) does not end A's repeat, and an unknown
  // scan code gives nothing.
  const Step steps[] = {
      {kHookKeyDown, 0x1E, false, true},   {kHookKeyDown, 0x1E, false, false},  // repeat
      {kHookKeyDown, 0x1D, true, true},    {kHookKeyDown, 0x1E, false, true},   // A again after RCtrl
      {kHookKeyUp, 0x1D, true, true},      {kHookKeyDown, 0x1E, false, false},  // still A's repeat
      {kHookKeyUp, 0x1E, false, true},     {kHookKeyDown, 0x1E, false, true},   // released: new press
      {kHookSysKeyDown, 0x38, false, true}, {kHookSysKeyDown, 0x38, false, false},
      {kHookKeyDown, 0x7F, false, false},  // unknown key
  };
  // One recorder for the whole sequence, since each step's outcome depends on the presses and
  // releases before it.
  MacroRecorder r;
  r.Start(kDelayNone, 0);
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    KbHookRecord rec;
    rec.scanCode = s.scan;
    // Only the extended bit goes into flags, so 0x1D with it set is the table's RCtrl, a different
    // key from plain 0x1D.
    rec.flags = s.extended ? kKbFlagExtended : 0;
    EXPECT_EQ(r.FromKey(s.code, rec).has_value(), s.recorded);
  }
}

TEST(MacroRecorder, IdenticalMouseMessagesAndTheStopClickAreDropped) {
  // The stop area spans x 100 to 200 and y 100 to 140, so (150,120) is inside it and (10,10)
  // outside.
  const RECT stop{100, 100, 200, 140};
  MacroRecorder r;
  r.Start(kDelayNone, 0);
  MsHookRecord off;
  off.x = 10;
  off.y = 10;
  MsHookRecord on;
  on.x = 150;
  on.y = 120;
  EXPECT_TRUE(r.FromMouse(kHookLButtonDown, off, stop));
  // The same code with the same record is dropped; the release that follows differs and is
  // recorded.
  EXPECT_FALSE(r.FromMouse(kHookLButtonDown, off, stop));  // the same again
  EXPECT_TRUE(r.FromMouse(kHookLButtonUp, off, stop));
  // Left presses and releases inside the stop area give no event, so the click that stops
  // recording does not end up in the macro.
  EXPECT_FALSE(r.FromMouse(kHookLButtonDown, on, stop));  // on the stop button
  EXPECT_FALSE(r.FromMouse(kHookLButtonUp, on, stop));
  // A right press at the same point is recorded: only left-button messages are tested against the
  // stop area.
  EXPECT_TRUE(r.FromMouse(kHookRButtonDown, on, stop));  // only the left button counts
}

TEST(MacroRecorder, DelaysOfEachMode) {
  struct Case {
    int mode;
    int fixed;
    std::vector<uint32_t> times;  // event times after a start at 1000
    // In recorded mode each later event fills the previous row with the time since the previous
    // event: 1400 − 1100 gives 300, and 71000 − 1400 = 69600 is held at 65535. In constant mode a
    // later event gets the fixed 80 both as its own row and for the previous row. The first event
    // fills no previous row in any mode.
    std::vector<MacroRecorder::Delays> expected;
  };
  const Case cases[] = {
      {kDelayRecorded, 50, {1100, 1400, 71000}, {{0, false, 100}, {0, true, 300}, {0, true, 65535}}},
      {kDelayConstant, 80, {1100, 1400}, {{0, false, 80}, {80, true, 80}}},
      {kDelayNone, 80, {1100, 1400}, {{0, false, 0}, {0, true, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MacroRecorder r;
    // The fixed delay is set before Start; only constant mode shows it here, as recorded mode
    // gives 100 and 300 and none gives 0 whatever the fixed value.
    r.SetFixedDelay(c.fixed);
    r.Start(c.mode, 1000);
    for (size_t i = 0; i < c.times.size(); ++i) {
      const MacroRecorder::Delays d = r.NextDelays(c.times[i], int(i));
      EXPECT_EQ(d.newRow, c.expected[i].newRow) << i;
      EXPECT_EQ(d.fillPrevious, c.expected[i].fillPrevious) << i;
      // previous is compared only when fillPrevious is set, so the first event's value (100 in
      // recorded mode) goes unchecked.
      if (d.fillPrevious) {
        EXPECT_EQ(d.previous, c.expected[i].previous) << i;
      }
    }
  }
}

}  // namespace
}  // namespace talmi
