// How assignments are named, for every kind of the naming rules, and the
// tables' own shape the keyboard page and the recorder rely on.
#include <gtest/gtest.h>

#include "editors/key_set/key_names.h"
#include "editors/key_set/key_tables.h"
#include "tests/editors/key_set_fixture.h"

namespace talmi::test {
namespace {

// shown is the expected name, and the pieces are joined with "+". Because the test's translator
// returns keys unchanged, the expected names are translation keys.
struct NameCase {
  AssignmentCode code;
  const char* shown;  // nullptr: the label stays as it is
};

// Modifier names come before the key name, and 0x05 gives LCtrl then LAlt. A keyboard code with no
// modifier and key 0x00, or with the unnamed key 0xE0, gets no name. Macros are named by p1 as an
// index into the two-name list, so index 2 has no name. For kind 0xD0, p2 values 1 and 5 give M1
// and M5.
const NameCase kNames[] = {
    // Keys, modifiers and both together.
    {{0x20, 0x00, 0x29}, "keyboard_key_Esc"},
    {{0x00, 0x00, 0x04}, "keyboard_key_A"},
    {{0x20, 0x02, 0x00}, "keyboard_key_LShift"},
    {{0x20, 0x20, 0x04}, "keyboard_key_RShift+keyboard_key_A"},
    {{0x20, 0x01, 0x31}, "keyboard_key_LCtrl+keyboard_key_xiegang"},
    {{0x20, 0x05, 0x04}, "keyboard_key_LCtrl+keyboard_key_LAlt+keyboard_key_A"},
    {{0x20, 0x00, 0x65}, "keyboard_key_App"},
    {{0x20, 0x00, 0x32}, "keyboard_key_K42"},
    {{0x20, 0x00, 0x00}, nullptr},
    {{0x20, 0x00, 0xE0}, nullptr},
    // Mouse buttons, scrolls, DPI, rapid fire, DPI shift.
    {{0x10, 0x01, 0x00}, "mouse_key_left"},
    {{0x10, 0x04, 0x00}, "mouse_key_middle"},
    {{0x10, 0x02, 0x00}, "mouse_key_right"},
    {{0x10, 0x10, 0x00}, "mouse_key_forward"},
    {{0x10, 0x08, 0x00}, "mouse_key_back"},
    {{0x11, 0x35, 0x05}, "mouse_key_left_Swing"},
    {{0x11, 0x35, 0x85}, "mouse_key_right_Swing"},
    {{0x12, 0x35, 0x05}, "mouse_key_up_Swing"},
    {{0x12, 0x35, 0x85}, "mouse_key_down_Swing"},
    {{0x13, 0x01, 0x00}, "mouse_key_DPI_add"},
    {{0x13, 0x02, 0x00}, "mouse_key_DPI_sub"},
    {{0x13, 0x03, 0x00}, "mouse_key_DPI_loop"},
    {{0x14, 0x78, 0x02}, "mouse_key_fire_key"},
    {{0x16, 0x90, 0x01}, "mouse_key_DPI_shift"},
    // Edit shortcuts and the window.
    {{0x22, 0x00, 0x00}, "custem_cut"},
    {{0x22, 0x00, 0x04}, "custem_select_all"},
    {{0x22, 0x00, 0x08}, "custem_open"},
    {{0x22, 0x00, 0x09}, nullptr},
    {{0x23, 0x00, 0x00}, "show_window"},
    // System.
    {{0x40, 0x01, 0x00}, "system_power"},
    {{0x40, 0x02, 0x00}, "system_sleep"},
    {{0x40, 0x04, 0x00}, "system_wake_up"},
    // Macros by their library name.
    {{0x70, 0x01, 0x00}, "second macro"},
    {{0x71, 0x00, 0x05}, "first macro"},
    {{0x70, 0x02, 0x00}, nullptr},
    // Special keys.
    {{0xA0, 0x02, 0x00}, "mouse_key_smart_key"},
    {{0xA0, 0x00, 0x00}, "close_text"},
    {{0xA0, 0x01, 0x00}, "keyboard_key_FN"},
    {{0xA0, 0x1B, 0x00}, "keyboard_key_GM"},
    {{0xD0, 0xA2, 0x01}, "keyboard_key_M1"},
    {{0xD0, 0xA2, 0x05}, "keyboard_key_M5"},
    {{0xA0, 0x24, 0x00}, nullptr},
    // Kinds whose label stays.
    {{0x15, 0x00, 0x00}, nullptr},
    {{0x21, 0x01, 0x01}, nullptr},
    {{0x50, 0x00, 0x00}, nullptr},
    {{0x60, 0x00, 0x00}, nullptr},
    {{0xB0, 0x01, 0x12}, nullptr},
    {{0xC0, 0x00, 0x00}, nullptr},
};

// DisplayName returns no value where the label is left as it is. The asKey translator returns each
// key unchanged, so the results compare directly with the keys in kNames.
TEST(KeySetNames, EveryKindIsNamedByItsRule) {
  const std::vector<std::string> macros{"first macro", "second macro"};
  const TranslateFn asKey = [](std::string_view k) { return std::string(k); };
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(PackAssignmentCode(c.code));
    const std::optional<std::string> shown = DisplayName(c.code, macros, asKey);
    if (!c.shown) {
      EXPECT_FALSE(shown.has_value()) << *shown;
      continue;
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, c.shown);
  }
}

// Media entry i must name exactly one key, kMediaNames[i], so the two tables have to stay in the
// same order.
TEST(KeySetNames, EveryMediaKeyIsNamedInMediaTableOrder) {
  for (size_t i = 0; i < kMediaTable.size(); ++i) {
    const std::optional<AssignmentName> n = NameAssignment(kMediaTable[i], {});
    ASSERT_TRUE(n.has_value()) << i;
    ASSERT_EQ(n->keys.size(), 1u);
    EXPECT_EQ(n->keys[0], kMediaNames[i]) << i;
  }
}

TEST(KeySetNames, ModifierAndKeyAreJoinedAfterTranslation) {
  // substr(13) drops the 13-character prefix "keyboard_key_", which shows that each part is
  // translated on its own before the "+" join. Modifier 0x40 names RAlt and key 0x2C names Space.
  const TranslateFn upper = [](std::string_view k) { return "<" + std::string(k.substr(13)) + ">"; };
  EXPECT_EQ(DisplayName({0x20, 0x40, 0x2C}, {}, upper).value_or("?"), "<RAlt>+<Space>");
}

// The tables' shape: the recorder and the page index them in step.
TEST(KeySetTables, KeyNameTableHoldsModifiersKeysMediaSystemMacroAndSpecialKeysInOrder) {
  // The first kModifierEntries entries are the single modifier bits in order: entry i holds 1 << i
  // with no key.
  for (size_t i = 0; i < kModifierEntries; ++i) EXPECT_EQ(kKeyNameTable[i].code, (AssignmentCode{0x20, uint8_t(1u << i), 0}));
  for (size_t i = kModifierEntries; i < kKeyboardKeyEntries; ++i) {
    EXPECT_EQ(kKeyNameTable[i].code.kind, kKindKeyboard) << i;
    EXPECT_EQ(kKeyNameTable[i].code.p1, 0) << i;
  }
  // Media entries follow the keyboard keys directly, system entries start at index 132, and entry
  // 141 holds the 0xA0 0x1B code.
  for (size_t i = 0; i < kMediaTable.size(); ++i) EXPECT_EQ(kKeyNameTable[kKeyboardKeyEntries + i].code, kMediaTable[i]);
  for (size_t i = 0; i < kSystemTable.size(); ++i) EXPECT_EQ(kKeyNameTable[132 + i].code, kSystemTable[i]);
  EXPECT_EQ(kKeyNameTable[141].code, (AssignmentCode{0xA0, 0x1B, 0x00}));
  for (const KeyNameEntry& e : kKeyNameTable) {
    EXPECT_TRUE(e.name.starts_with("keyboard_key_") || e.name == "wed_stop") << e.name;
    // FindKeyName must return each entry's own index, which fails if any code occurs twice in the
    // table.
    EXPECT_EQ(FindKeyName(e.code), &e - kKeyNameTable.data()) << e.name << " appears twice";
  }
}

TEST(KeySetTables, ScanCodesFindTheirOwnKeyExceptSharedOnes) {
  // kScanCodeTable runs in parallel with kKeyNameTable: entry i has the same virtual key, and
  // looking up its scan code and extended flag must return i.
  for (size_t i = 0; i < kScanCodeTable.size(); ++i) {
    const ScanCodeEntry& s = kScanCodeTable[i];
    EXPECT_EQ(s.virtualKey, kKeyNameTable[i].virtualKey) << kKeyNameTable[i].name;
    EXPECT_EQ(FindScanCode(s.scanCode, s.extended), int(i)) << kKeyNameTable[i].name << " shares its scan code";
  }
}

struct ScanCase {
  const char* name;
  int scan;
  bool extended;
};

TEST(KeySetTables, TheHooksScanCodesOfKnownKeys) {
  // The extended flag separates keys that share a scan code: 0x1D is LCtrl without it and RCtrl
  // with it. Likewise 0x1C is Enter or Num Enter, 0x37 is Num * or Print Scr, and 0x45 is Pause or
  // Num Lock.
  const ScanCase cases[] = {
      {"LCtrl", 0x1D, false},  {"RCtrl", 0x1D, true},     {"LWin", 0x5B, true},     {"A", 0x1E, false},
      {"Enter", 0x1C, false},  {"Num Enter", 0x1C, true}, {"F11", 0x57, false},    {"F12", 0x58, false},
      {"Print Scr", 0x37, true}, {"Num *", 0x37, false},  {"Pause", 0x45, false},  {"Num Lock", 0x45, true},
      {"K45", 0x56, false},    {"K56", 0x73, false},      {"K14", 0x7D, false},    {"K107", 0x7E, false},
      {"K131", 0x7B, false},   {"K132", 0x79, false},     {"K133", 0x70, false},   {"K150", 0x71, false},
      {"K151", 0x72, false},
  };
  for (const ScanCase& c : cases) {
    const int i = FindScanCode(c.scan, c.extended);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(kKeyNameTable[size_t(i)].name, "keyboard_key_" + std::string(c.name));
  }
}

TEST(KeySetTables, EveryNameKeyHasAnEnglishText) {
  // This test has no fixture, so it sets up the resource manager itself, releasing it first so
  // only the English file is loaded. has() treats a text equal to its own key as missing.
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::SetResourcePath(SkinDir());
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(SkinDir() + "lan_en.xml"));
  auto has = [](std::string_view key) {
    const std::string k(key);
    return CResourceManager::GetInstance()->GetText(CDuiString(k)).str() != k;
  };
  for (const KeyNameEntry& e : kKeyNameTable) EXPECT_TRUE(has(e.name)) << e.name;
  for (std::string_view k : kMediaNames) EXPECT_TRUE(has(k)) << k;
  for (std::string_view k : kEditShortcutNames) EXPECT_TRUE(has(k)) << k;
  for (const auto& n : kMouseButtonNames) EXPECT_TRUE(has(n.key)) << n.key;
  for (const auto& n : kDpiNames) EXPECT_TRUE(has(n.key)) << n.key;
  for (const auto& n : kSystemNames) EXPECT_TRUE(has(n.key)) << n.key;
  for (const auto& n : kSpecialNames) EXPECT_TRUE(has(n.key)) << n.key;
  for (std::string_view k : {kSwingFirstName, kSwingSecondName, kWheelFirstName, kWheelSecondName, kRapidFireName,
                             kDpiShiftName, kShowWindowName})
    EXPECT_TRUE(has(k)) << k;
  for (const char* k : {"message_text_6", "message_text_7", "message_text_16"}) EXPECT_TRUE(has(k)) << k;
  // The resource manager is released again, so the loaded language does not carry over into later
  // tests.
  CResourceManager::GetInstance()->Release();
}

}  // namespace
}  // namespace talmi::test
