// Key codes both ways through the real editor: every table entry loads into
// the controls and the save button builds the same code back; the scroll
// arithmetic, the modifier boxes, shortcut detection and macro codes.
#include <gtest/gtest.h>

#include "editors/key_set/key_codes.h"
#include "tests/editors/key_set_fixture.h"

namespace talmi::test {
namespace {

// One row per function page that uses a combo. name only labels failures, table lists the codes in
// the order of the combo's rows, combo names that control, and function is the number
// ShownFunction must report for the page.
struct TableCase {
  const char* name;
  std::span<const AssignmentCode> table;
  const char* combo;
  int function;
};

// Both tests below expect row i of each combo to build table entry i, so a table and its skin rows
// must stay in the same order.
const TableCase kTables[] = {
    {"mouse buttons", kMouseButtonTable, "keyset_mousekey_combo", kFnMouseButton},
    {"dpi", kDpiTable, "keyset_mousedpi_combo", kFnDpi},
    {"media", kMediaTable, "keyset_media_combo", kFnMedia},
    {"system", kSystemTable, "keyset_system_combo", kFnSystem},
    {"shortcuts", kShortcutTable, "keyset_combokey_combo", kFnShortcut},
};

// Loading entry i must open the table's page, select combo row i, keep that combo visible and
// build exactly the loaded code. Each entry is therefore both what a row shows and what it saves.
TEST_F(KeySetTest, EveryComboTableEntryLoadsIntoItsItemAndBuildsBackUnchanged) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  for (const TableCase& t : kTables) {
    for (size_t i = 0; i < t.table.size(); ++i) {
      SCOPED_TRACE(std::string(t.name) + " entry " + std::to_string(i));
      LoadKey(1, t.table[i]);
      EXPECT_EQ(editor->ShownFunction(), t.function);
      EXPECT_EQ(ComboSel(t.combo), int(i));
      EXPECT_TRUE(Visible(t.combo));
      EXPECT_EQ(BuildShown(), t.table[i]);
    }
  }
}

// SaveShown clicks the save button and checks that exactly one assignment was stored, so each pick
// is tested through the real save path rather than Build alone.
TEST_F(KeySetTest, EveryComboTableEntryIsBuiltFromItsItemWhenTheUserPicksIt) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  for (const TableCase& t : kTables) {
    for (size_t i = 0; i < t.table.size(); ++i) {
      SCOPED_TRACE(std::string(t.name) + " entry " + std::to_string(i));
      // Every pick starts from Esc on a keyboard key, so the stored code can come only from the
      // chosen function and row, not from the entry picked before.
      LoadKey(1, kEsc);
      ChooseFunction(t.function);
      Choose(t.combo, int(i));
      EXPECT_EQ(SaveShown(), t.table[i]);
    }
  }
}

// Only entries from kModifierEntries up to kKeyboardKeyEntries are walked, since the entries
// before them are bare modifiers. The edit must show the translated name, and box 0 means no
// modifier box is ticked. The non-empty check catches a name that translates to nothing.
TEST_F(KeySetTest, EveryKeyOfTheKeyNameTableLoadsWithItsNameAndBuildsBackUnchanged) {
  UseDevice(KindCode(DeviceKind::KeyboardCable));
  for (size_t i = kModifierEntries; i < kKeyboardKeyEntries; ++i) {
    const KeyNameEntry& e = kKeyNameTable[i];
    SCOPED_TRACE(std::string(e.name));
    LoadKey(2, e.code);
    EXPECT_EQ(editor->ShownFunction(), kFnKeyboard);
    EXPECT_EQ(Text("keyset_keyboard_text_edit"),
              CResourceManager::GetInstance()->GetText(CDuiString(std::string(e.name))).str());
    EXPECT_FALSE(Text("keyset_keyboard_text_edit").empty());
    EXPECT_EQ(editor->SelectedModifierBox(), 0);
    EXPECT_EQ(BuildShown(), e.code);
  }
}

// Each modifier alone and with a key: its box, and the left-hand bit saved.
struct ModifierCase {
  // bit is the modifier loaded, box is the modifier box it must tick (1 to 4), and saved is the
  // bit that building from that box gives back.
  uint8_t bit;
  int box;
  uint8_t saved;
};
// Left and right variants share a box, so a build can only give the left-hand bit. For example,
// loading kModRAlt ticks box 3 and builds back as kModLAlt.
const ModifierCase kModifiers[] = {
    {kModLCtrl, 1, kModLCtrl},  {kModLShift, 2, kModLShift}, {kModLAlt, 3, kModLAlt},
    {kModLWin, 4, kModLWin},    {kModRCtrl, 1, kModLCtrl},   {kModRShift, 2, kModLShift},
    {kModRAlt, 3, kModLAlt},    {kModRWin, 4, kModLWin},
};

TEST_F(KeySetTest, EachOfTheEightModifiersSelectsItsBoxAndBuildsAsTheLeftHandModifier) {
  for (const ModifierCase& m : kModifiers) {
    for (uint8_t key : {uint8_t{0x00}, uint8_t{0x07}}) {  // alone, with D
      SCOPED_TRACE("modifier " + std::to_string(m.bit) + " key " + std::to_string(key));
      const AssignmentCode code{kKindKeyboard, m.bit, key};
      LoadKey(0, code);
      EXPECT_EQ(editor->ShownFunction(), kFnKeyboard);
      EXPECT_EQ(editor->SelectedModifierBox(), m.box);
      // Only the modifier byte changes: the key byte comes back as loaded, whether it is 0 or a
      // key.
      EXPECT_EQ(BuildShown(), (AssignmentCode{kKindKeyboard, m.saved, key}));
    }
  }
}

// Only one box can be ticked, so any code with two or more modifier bits loads with box 0. 0xFF
// sets all eight bits. Such a code builds with modifier byte 0 and keeps its key 0x04.
TEST_F(KeySetTest, SeveralModifierBitsClearToBoxZeroAndBuildWithoutModifiers) {
  const uint8_t combos[] = {kModLCtrl | kModLShift, kModLAlt | kModRWin, 0xFF};
  for (uint8_t bits : combos) {
    SCOPED_TRACE(int(bits));
    LoadKey(0, AssignmentCode{kKindKeyboard, bits, 0x04});
    EXPECT_EQ(editor->SelectedModifierBox(), 0);
    EXPECT_EQ(BuildShown(), (AssignmentCode{kKindKeyboard, 0, 0x04}));
  }
}

// A box click stores at once, without the save button. Each click adds exactly one entry to
// host().stored, and that entry's modifier byte is ModifierBitsOfBox of the box clicked.
TEST_F(KeySetTest, ChoosingAModifierBoxAppliesAtOnce) {
  LoadKey(3, AssignmentCode{kKindKeyboard, 0, 0x04});
  for (int box = 4; box >= 0; --box) {
    SCOPED_TRACE(box);
    const size_t before = host().stored.size();
    Click(("key_ComBox_check_" + std::to_string(box)).c_str());
    ASSERT_EQ(host().stored.size(), before + 1);
    EXPECT_EQ(host().stored.back().current, (AssignmentCode{kKindKeyboard, ModifierBitsOfBox(box), 0x04}));
    EXPECT_EQ(editor->SelectedModifierBox(), box);
  }
}

// code is the code loaded and function is what ShownFunction must report. item is the expected
// shortcut combo row, checked only on the shortcut page, where -1 means no row is selected.
struct ShortcutCase {
  AssignmentCode code;
  int function;
  int item;
};
// A keyboard code opens the shortcut page only when modifier and key together match a row. Left
// Ctrl (0x01) with O matches, but Shift (0x02) or right Ctrl (0x10) with O stay on the keyboard
// page. Kind 0xB0 opens the shortcut page with no row selected.
const ShortcutCase kShortcuts[] = {
    {{0x20, 0x01, 0x12}, kFnShortcut, 0},   // Ctrl+O
    {{0x20, 0x01, 0x2E}, kFnShortcut, 10},  // Ctrl+=
    {{0x20, 0x01, 0x07}, kFnKeyboard, -1},  // Ctrl+D is no shortcut item
    {{0x20, 0x02, 0x12}, kFnKeyboard, -1},  // Shift+O
    {{0x20, 0x10, 0x12}, kFnKeyboard, -1},  // right Ctrl+O
    {{0xB0, 0x01, 0x12}, kFnShortcut, -1},
};

TEST_F(KeySetTest, ShortcutTableCodesShowAsShortcutsAndOtherKeysAsKeys) {
  for (const ShortcutCase& c : kShortcuts) {
    SCOPED_TRACE(PackAssignmentCode(c.code));
    LoadKey(0, c.code);
    EXPECT_EQ(editor->ShownFunction(), c.function);
    if (c.function == kFnShortcut) {
      EXPECT_EQ(ComboSel("keyset_combokey_combo"), c.item);
    }
  }
}

// Swing and wheel: the fields shown, and the code built back from them.
struct ScrollCase {
  // delay, speed and count are the texts the three edits must show, and direction is the row of
  // the direction combo.
  AssignmentCode code;
  int delay, speed, count, direction;
};
// p1 holds the delay in its high nibble and the speed in its low one: 0x35 is delay 3, speed 5. In
// the second direction a swing sets bit 7 of p2 above the count, so 0x83 is count 3. A wheel
// instead counts down from 256: 0x85 = 256 - 123, and 0xFF is count 1. In the first direction both
// store the count as it is.
const ScrollCase kScrolls[] = {
    {{0x11, 0x35, 0x05}, 3, 5, 5, 0},
    {{0x11, 0x00, 0x83}, 0, 0, 3, 1},
    {{0x11, 0xF1, 0xFF}, 15, 1, 127, 1},
    {{0x12, 0x35, 0x85}, 3, 5, 123, 1},
    {{0x12, 0x35, 0x05}, 3, 5, 5, 0},
    {{0x12, 0x1F, 0xFF}, 1, 15, 1, 1},
    {{0x12, 0x00, 0x7F}, 0, 0, 127, 0},
};

TEST_F(KeySetTest, ScrollCodesShowDelaySpeedCountAndDirectionAndBuildBack) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  for (const ScrollCase& s : kScrolls) {
    SCOPED_TRACE(PackAssignmentCode(s.code));
    const bool wheel = s.code.kind == kKindWheel;
    LoadKey(1, s.code);
    EXPECT_EQ(editor->ShownFunction(), wheel ? kFnWheel : kFnSwing);
    EXPECT_EQ(Text(wheel ? "keyset_mousewheel_delay_edit" : "keyset_mouseswing_delay_edit"), std::to_string(s.delay));
    EXPECT_EQ(Text(wheel ? "keyset_mousewheel_speed_edit" : "keyset_mouseswing_speed_edit"), std::to_string(s.speed));
    EXPECT_EQ(Text(wheel ? "keyset_mousewheel_num_edit" : "keyset_mouseswing_num_edit"), std::to_string(s.count));
    EXPECT_EQ(ComboSel(wheel ? "keyset_mousewheel_combo" : "keyset_mouseswing_combo"), s.direction);
    EXPECT_EQ(BuildShown(), s.code);
  }
}

// Direction 1 with count 123, delay 3 and speed 5 gives p1 0x35 and p2 256 - 123 = 133 = 0x85.
// Switching the combo to direction 0 keeps the typed fields and stores the count 123 unchanged.
TEST_F(KeySetTest, AWheelTypedInTheSecondDirectionCountsDownFrom128) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  LoadKey(1, kEsc);
  ChooseFunction(kFnWheel);
  Choose("keyset_mousewheel_combo", 1);
  Type("keyset_mousewheel_num_edit", "123");
  Type("keyset_mousewheel_delay_edit", "3");
  Type("keyset_mousewheel_speed_edit", "5");
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x12, 0x35, 0x85}));
  Choose("keyset_mousewheel_combo", 0);
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x12, 0x35, 123}));
}

// Each code must open the page its kind selects and build back byte for byte, including the
// extreme p2 values 0x00 and 0xFF.
TEST_F(KeySetTest, RapidFireAndGunKeyCodesRoundTrip) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  const AssignmentCode codes[] = {{0x14, 0x78, 0x02}, {0x14, 0x00, 0xFF}, {0x72, 0x00, 0x00}, {0x72, 0x04, 0x00}};
  for (const AssignmentCode& c : codes) {
    SCOPED_TRACE(PackAssignmentCode(c));
    LoadKey(1, c);
    EXPECT_EQ(editor->ShownFunction(), c.kind == kKindRapidFire ? kFnRapidFire : kFnGunKey);
    EXPECT_EQ(BuildShown(), c);
  }
}

// An empty interval edit builds p1 as 0 rather than keeping the loaded 0x10. The other byte keeps
// its loaded value.
TEST_F(KeySetTest, AnEditThatHoldsNoNumberReadsAsZero) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  LoadKey(1, AssignmentCode{0x14, 0x10, 0x10});
  Find<CEditUI>("keyset_mousefire_interval_edit")->SetText("");
  EXPECT_EQ(BuildShown(), (AssignmentCode{0x14, 0x00, 0x10}));
}

// macroSel and endingSel are the expected rows of the macro and ending combos, with -1 meaning
// none. repeatShown says whether the repeat row must be visible. repeatText is its expected text,
// or nullptr to skip that check.
struct MacroCase {
  AssignmentCode code;
  int macroSel;
  int endingSel;
  bool repeatShown;
  const char* repeatText;
};
// With three macros loaded, p1 picks the macro row, so 3 and 9 lie beyond the list and leave both
// combos unselected. Kind 0x70 carries the ending row in p2. Kind 0x71 always shows ending row 4
// and puts p2 in the repeat edit, so 0xFF shows "255".
const MacroCase kMacroCodes[] = {
    {{0x70, 0x00, 0x00}, 0, 0, false, nullptr},
    {{0x70, 0x02, 0x03}, 2, 3, false, nullptr},
    {{0x70, 0x03, 0x01}, -1, -1, false, nullptr},  // beyond the library
    {{0x70, 0x09, 0x00}, -1, -1, false, nullptr},
    {{0x71, 0x01, 0x07}, 1, 4, true, "7"},
    {{0x71, 0x02, 0xFF}, 2, 4, true, "255"},
};

TEST_F(KeySetTest, MacroCodesSelectTheirMacroEndingAndRepeatCount) {
  UseMacros({"one", "two", "three"});
  for (const MacroCase& m : kMacroCodes) {
    SCOPED_TRACE(PackAssignmentCode(m.code));
    LoadKey(0, m.code);
    EXPECT_EQ(editor->ShownFunction(), kFnMacro);
    EXPECT_EQ(ComboSel("keyset_macro_combo"), m.macroSel);
    EXPECT_EQ(ComboSel("keyset_macro_over_combo"), m.endingSel);
    EXPECT_EQ(Visible("keyset_macro_cycle_layout"), m.repeatShown);
    if (m.repeatText) {
      EXPECT_EQ(Text("keyset_macro_cycle_edit"), m.repeatText);
    }
    // Without a selection the key keeps what it had.
    EXPECT_EQ(BuildShown(), m.code);
  }
}

// Only ending row 4 shows the repeat row, and saving then gives kind 0x71 with the repeat count 5
// in p2. Going back to row 1 hides the repeat row and saves kind 0x70 with the row number 1 in p2.
TEST_F(KeySetTest, EndingItemFourWithRepeatCountFiveOnMacroTwoGives710205) {
  UseMacros({"one", "two", "three"});
  LoadKey(0, kEsc);
  ChooseFunction(kFnMacro);
  EXPECT_FALSE(Visible("keyset_macro_cycle_layout"));
  Choose("keyset_macro_combo", 2);
  Choose("keyset_macro_over_combo", 4);
  EXPECT_TRUE(Visible("keyset_macro_cycle_layout"));
  Type("keyset_macro_cycle_edit", "5");
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x71, 0x02, 0x05}));
  Choose("keyset_macro_over_combo", 1);
  EXPECT_FALSE(Visible("keyset_macro_cycle_layout"));
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x70, 0x02, 0x01}));
}

// SetMacroList makes one row per name and selects none. An empty list empties the combo instead of
// keeping the earlier rows.
TEST_F(KeySetTest, TheMacroListHasOneRowPerNameAndNoneSelected) {
  UseMacros({"a", "b"});
  auto* combo = Find<CComboUI>("keyset_macro_combo");
  EXPECT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(combo->GetCurSel(), -1);
  UseMacros({});
  EXPECT_EQ(combo->GetCount(), 0);
}

// Codes of kinds the editor has no page for report function -1 and hide keyset_layout. Building
// then gives the key's default, the third LoadKey argument, not the loaded code.
TEST_F(KeySetTest, KindsTheEditorDoesNotEditHideTheParametersAndBuildTheDefault) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  const AssignmentCode others[] = {{0x16, 0x90, 0x01}, {0xA0, 0x1B, 0x00}, {0xD0, 0xA2, 0x01}, {0x50, 0, 0}};
  for (const AssignmentCode& c : others) {
    SCOPED_TRACE(PackAssignmentCode(c));
    LoadKey(1, c, AssignmentCode{0x10, 0x04, 0x00});
    EXPECT_EQ(editor->ShownFunction(), -1);
    EXPECT_FALSE(Visible("keyset_layout"));
    EXPECT_EQ(BuildShown(), (AssignmentCode{0x10, 0x04, 0x00}));
  }
}

// Choosing kFnNone saves the default code, here key 0x05, and drops the current key 0x04.
TEST_F(KeySetTest, FunctionZeroSavesTheDefault) {
  LoadKey(0, AssignmentCode{0x20, 0, 0x04}, AssignmentCode{0x20, 0, 0x05});
  ChooseFunction(kFnNone);
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x20, 0, 0x05}));
}

// Leaving the keyboard page and coming back resets it: the text is empty and no box is ticked.
// That reads as -1, unlike the 0 seen after loading a plain key. A save then stores a keyboard
// code with modifier and key both 0.
TEST_F(KeySetTest, PickingTheKeyFunctionClearsTheKeyAndTheBoxes) {
  LoadKey(0, AssignmentCode{0x20, kModLAlt, 0x04});
  ASSERT_EQ(editor->SelectedModifierBox(), 3);
  ChooseFunction(kFnMedia);
  ChooseFunction(kFnKeyboard);
  EXPECT_EQ(Text("keyset_keyboard_text_edit"), "");
  EXPECT_EQ(editor->SelectedModifierBox(), -1);
  EXPECT_EQ(SaveShown(), (AssignmentCode{0x20, 0, 0}));
}

// Pure arithmetic, for the values the edits cannot hold.
TEST(KeySetCodes, OutOfRangeCountsAreClampedNotWrapped) {
  // These counts lie outside what the edits accept, so BuildWheel and BuildSwing are called
  // directly. A count of 200 gives 0x7F in the first direction, and a swing count of 300 in the
  // second gives 0xFF (0x80 | 127). Wheel counts of 200 and -4 in the second direction both give
  // 0x80.
  EXPECT_EQ(BuildWheel({0, 0, 200, 0}).p2, 0x7F);
  EXPECT_EQ(BuildWheel({0, 0, 200, 1}).p2, 0x80);
  EXPECT_EQ(BuildWheel({0, 0, -4, 1}).p2, 0x80);
  EXPECT_EQ(BuildSwing({0, 0, 300, 1}).p2, 0xFF);
  EXPECT_EQ(BuildSwing({0, 0, -1, 0}).p2, 0x00);
  // The first two fields, 17 and 18, are not clamped to 15. Only their low four bits, 1 and 2,
  // reach p1, which gives 0x12.
  EXPECT_EQ(BuildSwing({17, 18, 1, 0}).p1, 0x12);
}

}  // namespace
}  // namespace talmi::test
