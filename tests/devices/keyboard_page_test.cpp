// The keyboard page end to end against the simulated keyboard, its real
// profile and macro files: what the keyboard received and holds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devices/device_kinds.h"
#include "profiles/macro_upload.h"
#include "tests/devices/keyboard_fixture.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads the key's slot from the page's key slot map. The tests below expect kKbNoSlot for keys
// without a slot.
int SlotOf(const COrvaneKeyboardDevice* page, int key) { return page->Keyboard().GetKeySlotMap()[size_t(key)]; }

// A null control gives null. Otherwise the result of the control's key-button interface lookup is
// cast.
const CDeviceKeyButtonUI* AsKeyButton(CControlUI* c) {
  return c ? static_cast<CDeviceKeyButtonUI*>(c->GetInterface(kDeviceKeyButtonClass)) : nullptr;
}

// Building the page from its class-name string must give a control whose class and interface both
// answer to the keyboard page name.
TEST_F(KeyboardPageTest, TheFactoryNameMakesAKeyboardPage) {
  std::unique_ptr<CControlUI> c(CreateDevicePage("COrvaneKeyboardDevice"));
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->GetInterface(kOrvaneKeyboardDeviceClass), nullptr);
  EXPECT_EQ(c->GetClass(), CDuiString(kOrvaneKeyboardDeviceClass));
}

// A case for the slot map test: whether Fn is in the keyboard's key table, and the expected slot
// for one key.
struct SlotCase {
  const char* name;
  bool fnInTable;
  int key;
  int slot;
};

// Each case replaces the simulated keyboard before starting, in this order: unregister the bus,
// unplug everything, make a new keyboard with or without Fn, plug its cable, register the bus. The
// light slot map must always match the key slot map.
TEST_F(KeyboardPageTest, SlotMapsFollowTheKeyboardsTable) {
  const SlotCase cases[] = {
      {"esc is the first slot", true, 0, 0},
      {"grave is the second (column walk)", true, 21, 1},
      {"fn in the table", true, kKbFnKey, kKbFnFallbackSlot},
      {"fn missing from the table still slot 113", false, kKbFnKey, kKbFnFallbackSlot},
      {"a key without a code has no slot", true, 18, kKbNoSlot},
      {"no key beyond 125", true, 150, kKbNoSlot},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnregisterSimBus();
    bus_.UnplugAll();
    SimKeyboardOptions o;
    o.fnInKeyTable = c.fnInTable;
    kb_ = MakeSimKeyboard(o);
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    RegisterSimBus(bus_);
    COrvaneKeyboardDevice* page = StartKeyboard();
    EXPECT_EQ(SlotOf(page, c.key), c.slot);
    EXPECT_EQ(page->Keyboard().GetLightSlotMap(), page->Keyboard().GetKeySlotMap());
    // Dropping the page lets the next case's StartKeyboard build a fresh one.
    kbPage_.reset();
  }
}

TEST_F(KeyboardPageTest, TwoKeysWithTheSameCodeEachTakeTheirFirstMatchingSlot) {
  // Slots 3 and 5 both carry A's code; B's code only slot 5 further on.
  const AssignmentCode a = kDefaultKeyCodeTable[64];
  // Each slot takes three bytes, so slot n starts at byte n × 3. Here slots 3 and 5 get key 64's
  // default code.
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimKeyboard::kDefaultKeys, 3 * 3, Bytes{a.kind, a.p1, a.p2}));
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimKeyboard::kDefaultKeys, 5 * 3, Bytes{a.kind, a.p1, a.p2}));
  // The expected map is built from the same patched table, with the same number of slots the
  // simulated keyboard reports.
  const KeySlotMap map = BuildKeySlotMap(kb_.keyboard->DefaultKeyTable(), kSimKeyboardSlots);
  COrvaneKeyboardDevice* page = StartKeyboard();
  EXPECT_EQ(SlotOf(page, 64), 3);
  EXPECT_EQ(page->Keyboard().GetKeySlotMap(), map);
  // Key 86 (slot 5 in the factory table) now finds its code nowhere else.
  const int oldOwner = SimFactorySlotKey(5);
  EXPECT_EQ(SlotOf(page, oldOwner), kKbNoSlot);
}

// 171 slots × 3 bytes is 513 bytes, just over 512. The table is neither read nor written: every
// key is left with no slot, and the rewrite sends no frame.
TEST_F(KeyboardPageTest, AKeyTableBeyond512BytesIsNotRead) {
  kb_.keyboard->SetKeySlots(171);
  kb_.cable->ClearReceived();
  COrvaneKeyboardDevice* page = StartKeyboard();
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::ReadKeyTable).empty());
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::ReadKeyAttributes).empty());
  for (int k = 0; k < kKbKeyIndices; ++k) EXPECT_EQ(SlotOf(page, k), kKbNoSlot) << k;
  kb_.cable->ClearReceived();
  EXPECT_EQ(page->Session().RewriteKeyAssignments(), PageNothing());
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::WriteKeyTable).empty());
}

// Macros 7 and 2 are first used in that order, so the upload renumbers 7 to device macro 0 and 2
// to device macro 1. The second assignment byte, 1, 3 or 2, is kept as it is.
TEST_F(KeyboardPageTest, MacrosSevenTwoSevenUploadAsDeviceMacrosZeroOneZero) {
  MakeMacros(10);
  COrvaneKeyboardDevice* page = StartKeyboard();
  const int keys[] = {22, 23, 24};
  page->Keyboard().SetKeyAssignment(keys[0], {kAssignKindMacro, 7, 1});
  page->Keyboard().SetKeyAssignment(keys[1], {kAssignKindMacroRepeated, 2, 3});
  page->Keyboard().SetKeyAssignment(keys[2], {kAssignKindMacro, 7, 2});
  EXPECT_EQ(page->Keyboard().GetMacroIndices(), (std::vector<uint8_t>{7, 2}));
  ASSERT_EQ(page->Session().RewriteKeyAssignments(), PageDone());
  EXPECT_EQ(KeyTableSlot(SlotOf(page, keys[0])), (Bytes{kAssignKindMacro, 0, 1}));
  EXPECT_EQ(KeyTableSlot(SlotOf(page, keys[1])), (Bytes{kAssignKindMacroRepeated, 1, 3}));
  EXPECT_EQ(KeyTableSlot(SlotOf(page, keys[2])), (Bytes{kAssignKindMacro, 0, 2}));
  // Keys left alone keep the factory codes.
  EXPECT_EQ(KeyTableSlot(SlotOf(page, 0)), (Bytes{0x20, 0x00, 0x29}));

  // One row per macro number in use, here 7 and 2.
  const std::vector<MacroRow> rows = page->Session().GetMacroList();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(page->Session().WriteMacros(rows), PageDone());
  CMacroLibrary lib(folder_);
  const std::vector<uint8_t> list = {7, 2};
  // The capacity is given in 128-byte units, the same size the oversized-block test uses for one
  // unit.
  const MacroUpload expected = BuildMacroUpload(lib, list, kSimKeyboardMacroUnits * 128u);
  ASSERT_EQ(expected.result, kMacroUploadReady);
  const Bytes memory = kb_.keyboard->MacroMemory();
  ASSERT_GE(memory.size(), expected.image.size());
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + long(expected.image.size())), expected.image);
  // The macro image starts with the bytes 0xAA 0x55, and byte 4 holds the macro count.
  EXPECT_EQ(memory[0], 0xAA);
  EXPECT_EQ(memory[1], 0x55);
  EXPECT_EQ(memory[4], 2);  // two macros
}

// With nine macros, 0 to 8, macro 9 does not exist. Key 30 uploads its default code, and only
// macro 8 is listed, as device macro 0.
TEST_F(KeyboardPageTest, AKeyWithAMacroBeyondTheLibraryUploadsItsDefaultCode) {
  MakeMacros(9);
  COrvaneKeyboardDevice* page = StartKeyboard();
  page->Keyboard().SetKeyAssignment(30, {kAssignKindMacro, 9, 0});
  page->Keyboard().SetKeyAssignment(31, {kAssignKindMacro, 8, 0});
  ASSERT_EQ(page->Session().RewriteKeyAssignments(), PageDone());
  const AssignmentCode d = kDefaultKeyCodeTable[30];
  EXPECT_EQ(KeyTableSlot(SlotOf(page, 30)), (Bytes{d.kind, d.p1, d.p2}));
  EXPECT_EQ(KeyTableSlot(SlotOf(page, 31)), (Bytes{kAssignKindMacro, 0, 0}));
  EXPECT_EQ(page->Keyboard().GetMacroIndices(), (std::vector<uint8_t>{8}));
  // The repair gives the key its default back in the profile.
  page->Session().PurgeMissingMacros();
  EXPECT_EQ(page->Keyboard().GetKeyAssignments()[30].current, d);
  EXPECT_EQ(page->Keyboard().Profile().GetKeyList()[30].current, d);
}

// The block needs 182 bytes but one unit holds 128. The 54-byte excess gives 54 / 4 + 1 = 14 in
// integer maths. Nothing is sent, and the macro memory stays 128 zero bytes.
TEST_F(KeyboardPageTest, AnOversizedMacroBlockSendsNothingAndSaysByHowMuch) {
  MakeMacros(1, 40);  // 16 + 6 + 4 x 40 = 182 bytes
  kb_.keyboard->SetMacroUnits(1);  // 128 bytes
  COrvaneKeyboardDevice* page = StartKeyboard();
  kb_.cable->ClearReceived();
  const std::vector<uint8_t> list = {0};
  EXPECT_EQ(page->Keyboard().WriteMacroIndices(list), PageTooLarge((182 - 128) / 4 + 1));
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::WriteMacroData).empty());
  EXPECT_EQ(kb_.keyboard->MacroMemory(), Bytes(128, 0));
}

// The light and system settings to set, and the full 26-byte settings block the keyboard should
// hold afterwards.
struct BlockCase {
  const char* name;
  LightInfo light;
  KbSystemSettings system;
  Bytes block;  // the 26 bytes the keyboard holds afterwards
};

// Byte 1 holds the mode, with modes 29 and 30 written as 0xFE. Byte 2 holds the light level and
// byte 3 holds 4 − speed: speed 1 gives 3, 0 gives 4 and 4 gives 0. The polling rate goes in byte
// 22 and customGroup in byte 25. Each write must be a single 26-byte WriteSettings frame at offset
// 0.
TEST_F(KeyboardPageTest, EverySettingsBlockByteComesFromTheProfile) {
  const BlockCase cases[] = {
      {"all fields",
       {.selectItem = 7, .light = 3, .speed = 1, .fx = 1, .multiColor = 1, .red = 10, .green = 20,
        .blue = 30, .zzccLedMode = 2, .customGroup = 3},
       {.repeat = 5, .repeatDelay = 2, .key6Flag = 1, .pollingRate = 2, .wFlag = 1, .winFlag = 1},
       {0, 7, 3, 3, 1, 1, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 3}},
      {"host-driven audio mode as 0xFE, speed 0 as 4",
       {.selectItem = 29, .light = 4, .speed = 0, .red = 255},
       {},
       {0, 0xFE, 4, 4, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"external colour mode as 0xFE",
       {.selectItem = 30, .light = 1, .speed = 4},
       {.pollingRate = 3},
       {0, 0xFE, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}},
  };
  COrvaneKeyboardDevice* page = StartKeyboard();
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    page->Keyboard().SetLightInfo(c.light);
    page->Keyboard().SetSystemSettings(c.system);
    kb_.cable->ClearReceived();
    EXPECT_EQ(page->Session().WriteDeviceSettings(0, 0, 0, 0, 0), PageDone());
    EXPECT_EQ(FramesOf(*kb_.cable, Command::WriteSettings), (std::vector<SeenFrame>{{26, 0}}));
    EXPECT_EQ(kb_.keyboard->SettingsBlock(0), c.block);
  }
}

// The keyboard stores mode 29 as 0xFE. When that is read back, the mode the program selected, 5,
// is kept. The stored speed byte 4 reads back as speed 0, and the light reads back as 2.
TEST_F(KeyboardPageTest, ReadingBackKeepsHostDrivenModesAndTheProgramsSpeed) {
  COrvaneKeyboardDevice* page = StartKeyboard();
  page->Keyboard().SetLightInfo({.selectItem = 29, .light = 2, .speed = 0});
  ASSERT_EQ(page->Session().WriteDeviceSettings(0, 0, 0, 0, 0), PageDone());
  page->Keyboard().SetLightInfo({.selectItem = 5, .light = 0, .speed = 3});
  ASSERT_EQ(page->Keyboard().ReadSettingsBlock(), PageDone());
  const LightInfo back = page->Keyboard().GetLightInfo();
  EXPECT_EQ(back.selectItem, 5);  // 0xFE keeps what the program selected
  EXPECT_EQ(back.speed, 0);
  EXPECT_EQ(back.light, 2);
  EXPECT_EQ(page->Keyboard().GetSettingsBlock().head.mode, 5);
  // And the profile file holds what was read.
  EXPECT_EQ(page->Keyboard().Profile().GetLightInfo().speed, 0);
}

// The region starts with one leading byte, which holds the active profile number (here 2),
// followed by one 25-byte record per profile. Profile 2's record therefore starts at byte 51. Its
// byte 2 holds 3, which reads as speed 1. Its byte 15 holds 55, yet clearedOnRead reads back 0.
TEST_F(KeyboardPageTest, AReadSettingsBlockComesFromTheActiveProfile) {
  const Bytes record = {6, 1, 3, 0, 1, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 55, 0, 4, 1, 0, 1, 2, 0, 0, 6};
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimPeripheral::kSettings, 2 * 25 + 1, record));
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimPeripheral::kSettings, 0, Bytes{2}));
  COrvaneKeyboardDevice* page = StartKeyboard();
  const LightInfo l = page->Keyboard().GetLightInfo();
  EXPECT_EQ(l.selectItem, 6);
  EXPECT_EQ(l.light, 1);
  EXPECT_EQ(l.speed, 1);
  EXPECT_EQ(l.fx, 0);
  EXPECT_EQ(l.multiColor, 1);
  EXPECT_EQ((std::array{l.red, l.green, l.blue}), (std::array<uint8_t, 3>{9, 8, 7}));
  EXPECT_EQ(l.zzccLedMode, 4);
  EXPECT_EQ(l.customGroup, 6);
  const KbSystemSettings s = page->Keyboard().GetSystemSettings();
  EXPECT_EQ(s.wFlag, 1);
  EXPECT_EQ(s.key6Flag, 0);
  EXPECT_EQ(s.winFlag, 1);
  EXPECT_EQ(page->Keyboard().GetSettingsBlock().clearedOnRead, 0);
}

// A refused status byte on the settings write must come back as kRefused. Once detached, the same
// call reports that no keyboard is attached.
TEST_F(KeyboardPageTest, ARefusedSettingsWriteIsReportedAsTheFailureItWas) {
  COrvaneKeyboardDevice* page = StartKeyboard();
  kb_.cable->FailStatus(CommandByte(Command::WriteSettings), 1, 0xFF);
  EXPECT_EQ(page->Session().WriteDeviceSettings(0, 0, 0, 0, 0), PageOutcomeOf(PageOutcome::kRefused));
  kbPage_->Session().DetachPrimary();
  EXPECT_EQ(page->Session().WriteDeviceSettings(0, 0, 0, 0, 0), PageNotAttached());
}

// Turns host lighting on, then finds whichever real key has light slot 22.
TEST_F(KeyboardPageTest, CustomModeSelectionBitmapAndTransparentKeys) {
  COrvaneKeyboardDevice* page = StartKeyboard();
  EXPECT_EQ(page->Session().SetHostLighting(true), PageDone());
  page->Keyboard().SetLightInfo({.selectItem = kKbModeCustom, .light = 4, .red = 1, .green = 2, .blue = 3});
  int key22 = -1;
  for (int k = 0; k < kKbRealKeys; ++k)
    if (page->Keyboard().GetLightSlotMap()[size_t(k)] == 22) key22 = k;
  ASSERT_GE(key22, 0);
  EXPECT_EQ(page->Keyboard().SetCustomKeyColour(key22), PageDone());
  // The keyboard's 21-byte selection must have only byte 1 set, to 0x02.
  Bytes expected(21, 0);
  expected[1] = 0x02;
  EXPECT_EQ(kb_.keyboard->CustomSelection(), expected);
  EXPECT_EQ(page->Keyboard().GetCustomColours()[size_t(key22)], (KbPreviewEntry{1, 2, 3, 255, 1}));
  // The group is in the profile file.
  EXPECT_EQ(page->Keyboard().Profile().GetCustomLight(0, kKbKeyIndices)[size_t(key22)].isBright, 1);

  // Three light passes, 50 ms apart on the test clock, fill the preview frame before it is pushed
  // to the buttons.
  for (int pass = 0; pass < 3; ++pass) {
    page->Session().RunLightPass();
    clock_.Advance(50);
  }
  page->PushLightFrame();  // on the UI thread: the drawn keyboard
  const KbPreviewFrame frame = page->Keyboard().GetPreviewFrame();
  const auto* selected = AsKeyButton(page->LightButton(key22));
  const auto* unselected = AsKeyButton(page->LightButton(0));
  ASSERT_TRUE(selected && unselected);
  EXPECT_EQ(unselected->GetLightAlpha(), 0);
  EXPECT_EQ(selected->GetLightColor(), 0xFFFFFFu);
  EXPECT_EQ(selected->GetLightAlpha(), frame[size_t(key22)].brightness);

  // Without the lighting the keys show nothing.
  EXPECT_EQ(page->Session().SetHostLighting(false), PageNothing());
  page->Keyboard().SetPreviewEntry(key22, {255, 255, 255, 200, 1});
  page->PushLightFrame();
  EXPECT_EQ(selected->GetLightAlpha(), 0);
  EXPECT_EQ(selected->GetLightColor(), 0u);
}

// On the receiver, the custom colour is kept in the profile, but no selection bitmap is sent.
// External-colour passes stream no frame either.
TEST_F(KeyboardPageTest, OnTheReceiverNoBitmapAndNoStreamedFrameIsSent) {
  COrvaneKeyboardDevice* page = StartKeyboard(true);
  ASSERT_TRUE(page->IsOnReceiver());
  page->Keyboard().SetLightInfo({.selectItem = kKbModeCustom, .light = 4, .red = 9});
  kb_.receiver->ClearReceived();
  // Kept in the profile; the receiver link carries no selection.
  EXPECT_EQ(page->Keyboard().SetCustomKeyColour(22), PageNothing());
  EXPECT_EQ(page->Keyboard().SendCustomSelection(), PageNothing());
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  for (int pass = 0; pass < 5; ++pass) {
    page->Session().RunLightPass();
    clock_.Advance(10);
  }
  EXPECT_TRUE(FramesOf(*kb_.receiver, Command::WriteKeyBitmap).empty());
  EXPECT_TRUE(FramesOf(*kb_.receiver, Command::StreamLightFrame).empty());
  EXPECT_EQ(kb_.keyboard->LightFrameCount(), 0u);
}

// The colour fed in is six values: three at 255, then three at 0. Four passes, 10 ms apart, must
// stream frames that together reach exactly kSimKeyboardSlots bytes. What the keyboard holds must
// equal BuildStreamFrame's output.
TEST_F(KeyboardPageTest, TheStreamedFrameCarriesEachKeyAtItsSlot) {
  COrvaneKeyboardDevice* page = StartKeyboard();
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  const uint32_t colour[6] = {255, 255, 255, 0, 0, 0};
  page->Keyboard().FeedExternalColour(colour);
  kb_.cable->ClearReceived();
  for (int pass = 0; pass < 4; ++pass) {
    page->Session().RunLightPass();
    clock_.Advance(10);
  }
  ASSERT_GT(kb_.keyboard->LightFrameCount(), 0u);
  const auto frames = FramesOf(*kb_.cable, Command::StreamLightFrame);
  ASSERT_FALSE(frames.empty());
  int sent = 0;
  for (const SeenFrame& f : frames) sent = std::max(sent, f.offset + f.length);
  EXPECT_EQ(sent, int(kSimKeyboardSlots));  // one byte per slot
  const KbPreviewFrame preview = page->Keyboard().GetPreviewFrame();
  const auto expected = BuildStreamFrame(preview, page->Keyboard().GetLightSlotMap());
  const Bytes held = kb_.keyboard->LightFrame();
  EXPECT_EQ(Bytes(held.begin(), held.begin() + kSimKeyboardSlots),
            Bytes(expected.begin(), expected.begin() + kSimKeyboardSlots));
  // Esc (slot 0) and the slots after it carry its scaled white.
  const KbPreviewEntry esc = preview[0];
  EXPECT_EQ(held[0], uint8_t(unsigned(esc.red) * esc.brightness / 256));
}

// Each key writes its three scaled channels from its own slot on. Key 0 writes 200 × 128 / 256 =
// 100, then 50 and 25, at slots 0 to 2. Key 1 then writes 255 × 255 / 256 = 254 over slots 1 to 3,
// and slot 4 stays 0.
TEST_F(KeyboardPageTest, NeighbouringSlotsOverwriteTheSpill) {
  const KbPreviewFrame frame{};
  KeySlotMap slotMap;
  slotMap.fill(kKbNoSlot);
  slotMap[0] = 0;
  slotMap[1] = 1;  // neighbouring slots: key 1 overwrites key 0's spill
  KbPreviewFrame f = frame;
  f[0] = {200, 100, 50, 128, 0};
  f[1] = {255, 255, 255, 255, 0};
  const auto out = BuildStreamFrame(f, slotMap);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 254);
  EXPECT_EQ(out[2], 254);
  EXPECT_EQ(out[3], 254);
  EXPECT_EQ(out[4], 0);
}

// A case for the status test: whether the keyboard is on the receiver, and the expected link byte.
struct StatusCase {
  const char* name;
  bool receiver;
  uint8_t linkByte;
};

// The record's byte 3, which holds 9, must be replaced by the link: 0 on the cable, 1 on the
// receiver. Only the receiver counts as wirelessly online.
TEST_F(KeyboardPageTest, ReadStatusPutsTheLinkIntoByteThree) {
  const StatusCase cases[] = {{"cable", false, 0}, {"receiver", true, 1}};
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t record[6] = {77, 1, 2, 9, 42, 5};
    kb_.keyboard->SetStatusRecord(record);
    COrvaneKeyboardDevice* page = StartKeyboard(c.receiver);
    EXPECT_EQ(page->Keyboard().ReadStatus(), PageDone());
    EXPECT_EQ(page->Keyboard().LastStatus(), (std::array<uint8_t, 6>{77, 1, 2, c.linkByte, 42, 5}));
    EXPECT_EQ(page->Keyboard().IsWirelessOnline(), c.receiver);
    kbPage_.reset();
  }
}

// The page is made but never attached. Every operation reports not-attached, and the cable
// receives no frame at all.
TEST_F(KeyboardPageTest, DisconnectedOperationsSendNothing) {
  COrvaneKeyboardDevice* page = MakeKeyboard();
  kb_.cable->ClearReceived();
  EXPECT_EQ(page->Keyboard().ReadDeviceTables(), PageNotAttached());
  EXPECT_EQ(page->Session().WriteDeviceSettings(0, 0, 0, 0, 0), PageNotAttached());
  EXPECT_EQ(page->Session().RewriteKeyAssignments(), PageNotAttached());
  EXPECT_EQ(page->Keyboard().ReadStatus(), PageNotAttached());
  EXPECT_FALSE(page->Keyboard().IsWirelessOnline());
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
}

}  // namespace
}  // namespace talmi::test
