// The colour window with its store in a temporary user folder: seeding
// from DefaultData, presets read back as written, picking and collecting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "profiles/json_file.h"
#include "tests/editors/light_fixture.h"
#include "tests/support/test_paths.h"

namespace talmi::test {
namespace {

namespace fs = std::filesystem;

class ColourWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(SkinDir() + "lan_en.xml"));
    // The folder name carries the process id, and any leftover from an earlier run is removed
    // first, so each test starts with no user store.
    user = fs::path(testing::TempDir()) / ("colour_store_" + std::to_string(::getpid()));
    fs::remove_all(user);
    fs::create_directories(user);
    // The user folder comes first and the shipped DefaultData folder second; a missing or
    // unreadable user copy is replaced from the second, as two tests check.
    store.SetFolders(user.string(), TestSourceDir() + "/DefaultData");
  }
  void TearDown() override {
    Close();
    fs::remove_all(user);
    UiTest::TearDown();
  }
  // Opens with red and seven-colour off unless told otherwise; the driver attaches only after the
  // window is shown and pending events have run.
  void Open(ColourChoice start = {0xFF0000, false}) {
    wnd = std::make_unique<CColorSelectWnd>(store, start);
    ASSERT_NE(wnd->Create(nullptr, "colour", UI_WNDSTYLE_DIALOG, 0), nullptr);
    wnd->ShowWindow(true, true);
    ProcessUiEvents();
    drive = std::make_unique<Driver>(*wnd);
    ASSERT_TRUE(drive->Attach());
    drive->Layout();
  }
  void Close() {
    // Works when the window was never created or is already closed, as it is after ClickToClose.
    if (wnd && wnd->GetHWND() && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
    ProcessUiEvents();
    drive.reset();
    wnd.reset();
  }
  // Clicks a button that closes the window; the window's result.
  int ClickToClose(const char* name) {
    // Waits until the window is gone, so Result is read only once the close has finished.
    drive->Click(name);
    WaitFor([&] { return !IsWindow(wnd->GetHWND()); });
    return wnd->Result();
  }
  std::string Text(const char* name) { return drive->Find(name)->GetText().str(); }

  fs::path user;
  CColourStore store;
  std::unique_ptr<CColorSelectWnd> wnd;
  std::unique_ptr<Driver> drive;
};

TEST_F(ColourWindowTest, AMissingStoreIsCopiedFromDefaultData) {
  ASSERT_FALSE(fs::exists(user / kColourStoreName));
  Open();
  EXPECT_TRUE(fs::exists(user / kColourStoreName));
  CColourStore shipped;
  shipped.SetFolders(TestSourceDir() + "/DefaultData", TestSourceDir() + "/DefaultData");
  const ColourStoreState expected = shipped.Load();
  EXPECT_EQ(store.Load(), expected);
  // Each preset control's background must equal the shipped preset at the same index.
  for (int i = 0; i < kPresetColourCount; ++i)
    EXPECT_EQ(drive->Find(("color_option_" + std::to_string(i)).c_str())->GetBkColor(), expected.presets[size_t(i)]) << i;
}

TEST_F(ColourWindowTest, PresetsAreWrittenAndReadBackUnchanged) {
  Open();
  const ColourStoreState first = wnd->StoreState();
  // OK without any change still writes the store, and the presets read back must equal what the
  // window loaded.
  ASSERT_EQ(ClickToClose("okbtn"), 1);
  EXPECT_EQ(store.Load().presets, first.presets);
  // A preset given the chosen colour (right-click) is there the next time.
  Open({0x123456, false});
  drive->RightClick("color_option_7");
  Close();
  ColourStoreState changed = store.Load();
  // The stored preset carries 0xFF in its top byte over the chosen 0x123456; every other preset
  // stays as it was.
  EXPECT_EQ(changed.presets[7], 0xFF123456u);
  for (int i = 0; i < kPresetColourCount; ++i) {
    if (i == 7) continue;
    EXPECT_EQ(changed.presets[size_t(i)], first.presets[size_t(i)]) << i;
  }
  Open();
  EXPECT_EQ(drive->Find("color_option_7")->GetBkColor(), 0xFF123456u);
  ASSERT_EQ(ClickToClose("okbtn"), 1);
  EXPECT_EQ(store.Load().presets, changed.presets);
}

TEST_F(ColourWindowTest, APresetFillsTheEditsAndOkReturnsIt) {
  Open();
  // Masking drops the top byte the control colour carries, leaving plain RGB as Choice reports it.
  const uint32_t preset = drive->Find("color_option_4")->GetBkColor() & 0x00FFFFFF;
  drive->Click("color_option_4");
  // A preset of 0x3366CC, for example, would put 51 in the red edit and 102 in the green edit.
  EXPECT_EQ(Text("color_edit_r"), std::to_string(preset >> 16 & 0xFF));
  EXPECT_EQ(Text("color_edit_g"), std::to_string(preset >> 8 & 0xFF));
  EXPECT_EQ(drive->Find("color_show_btn")->GetBkColor(), 0xFF000000u | preset);
  // Turns on seven-colour, which Choice must report after OK along with the preset's RGB.
  drive->Click("7color");
  ASSERT_EQ(ClickToClose("okbtn"), 1);
  EXPECT_EQ(wnd->Choice().rgb, preset);
  EXPECT_TRUE(wnd->Choice().sevenColour);
  EXPECT_EQ(store.Load().presetSelect, 4);
}

TEST_F(ColourWindowTest, TypedComponentsAndThePaletteChangeTheChoice) {
  Open({0x000000, false});
  // The value takes effect when the edit loses focus, hence the click on the blue edit; 200 is
  // 0xC8 in the green byte, giving 0x00C800.
  drive->Retype("color_edit_g", "200");
  drive->Click("color_edit_b");  // leaves the green edit
  EXPECT_EQ(wnd->Choice().rgb, 0x00C800u);
  auto* palette = static_cast<CColorPaletteUI*>(drive->Find("Pallet"));
  const RECT bar = palette->GetHueBarRect();
  // A click just inside the hue bar's left edge at mid-height; the choice and red edit must then
  // follow the palette's selected colour.
  drive->ClickAt(POINT{bar.left + 1, (bar.top + bar.bottom) / 2});
  EXPECT_EQ(wnd->Choice().rgb, palette->GetSelectColor() & 0x00FFFFFF);
  EXPECT_EQ(Text("color_edit_r"), std::to_string(palette->GetSelectColor() >> 16 & 0xFF));
}

TEST_F(ColourWindowTest, CloseReturnsNothingAndWritesNothing) {
  Open({0xABCDEF, false});
  // The file's write time shows that the close button writes nothing, even after a preset was
  // clicked.
  const auto before = fs::last_write_time(user / kColourStoreName);
  drive->Click("color_option_2");
  EXPECT_EQ(ClickToClose("closebtn"), 0);
  EXPECT_EQ(fs::last_write_time(user / kColourStoreName), before);
}

TEST_F(ColourWindowTest, AnEmptySlotCollectsTheColourAndAUsedOnePicksIt) {
  Open({0x336699, false});
  // An empty slot takes the current colour and gets user data 1; clicking a used slot sets the
  // choice to its colour, so after preset 0 the choice returns to 0x336699.
  drive->Click("collect_color_option_0");
  EXPECT_EQ(drive->Find("collect_color_option_0")->GetUserData(), "1");
  ColourStoreState saved = store.Load();
  ASSERT_FALSE(saved.collected.empty());
  EXPECT_EQ(saved.collected[0], (CollectedColour{0xFF336699u, true}));
  drive->Click("color_option_0");
  drive->Click("collect_color_option_0");
  EXPECT_EQ(wnd->Choice().rgb, 0x336699u);
  // "Collect this colour" keeps the confirmed colour in the next free slot.
  drive->Click("color_option_1");
  drive->Click("7color_collect");
  ASSERT_EQ(ClickToClose("okbtn"), 1);
  saved = store.Load();
  ASSERT_GE(saved.collected.size(), 2u);
  EXPECT_TRUE(saved.collected[1].inUse);
  EXPECT_EQ(saved.collected[1].colour & 0x00FFFFFF, wnd->Choice().rgb);
}

TEST_F(ColourWindowTest, AnUnreadableUserCopyIsReplacedByTheShippedOne) {
  // Text that is not JSON, which the window must replace with the shipped presets.
  std::ofstream(user / kColourStoreName) << "{ not json";
  Open();
  CColourStore shipped;
  shipped.SetFolders(TestSourceDir() + "/DefaultData", TestSourceDir() + "/DefaultData");
  EXPECT_EQ(wnd->StoreState().presets, shipped.Load().presets);
}

TEST_F(ColourWindowTest, Screenshots) {
  Open({0x2F9BFF, false});
  drive->Click("collect_color_option_0");
  // Saves the window after one colour is collected, so the image shows a used collect slot.
  drive->Save("colour_window");
}

}  // namespace
}  // namespace talmi::test
