// The key editor on each function page, at 96 and 144 DPI, in English.
#include <gtest/gtest.h>

#include "tests/editors/key_set_fixture.h"

namespace talmi::test {
namespace {

struct PageShot {
  int function;
  AssignmentCode code;
  const char* stem;
};

// One entry per function page, each code chosen to load onto that page. stem names the PNG files,
// which get _96 or _144 added.
const PageShot kShots[] = {
    {kFnNone, {0x00, 0x00, 0x00}, "key_set_00_default"},
    {kFnMouseButton, {0x10, 0x04, 0x00}, "key_set_01_mouse_button"},
    {kFnSwing, {0x11, 0x35, 0x83}, "key_set_02_swing"},
    {kFnWheel, {0x12, 0x35, 0x85}, "key_set_03_wheel"},
    {kFnDpi, {0x13, 0x03, 0x00}, "key_set_04_dpi"},
    {kFnRapidFire, {0x14, 0x78, 0x02}, "key_set_05_rapid_fire"},
    {kFnKeyboard, {0x20, 0x20, 0x04}, "key_set_06_keyboard_key"},
    {kFnMedia, {0x30, 0x23, 0x02}, "key_set_07_media"},
    {kFnSystem, {0x40, 0x02, 0x00}, "key_set_08_system"},
    {kFnMacro, {0x71, 0x01, 0x05}, "key_set_09_macro_repeat"},
    {kFnGunKey, {0x72, 0x02, 0x00}, "key_set_10_gun_key"},
    {kFnShortcut, {0x20, 0x01, 0x19}, "key_set_11_shortcut"},
};

TEST_F(KeySetTest, ScreenshotsOfEveryFunctionPage) {
  UseDevice(KindCode(DeviceKind::MouseCable));
  UseMacros({"Reload", "Grenade combo", "Build wall"});
  for (const PageShot& s : kShots) {
    SCOPED_TRACE(s.stem);
    LoadKey(1, s.code);
    ASSERT_EQ(editor->ShownFunction(), s.function);
    // The buttons are enabled so the pictures show them in their active state.
    editor->EnableButtons(true);
    CPaintManagerUI& pm = w->wnd.GetPaintManager();
    for (int dpi : {96, 144}) {
      ASSERT_TRUE(pm.SetDPI(dpi));
      pm.DoLayout(true);
      EXPECT_TRUE(pm.SaveToPng(EditorScreenshotPath(std::string(s.stem) + "_" + std::to_string(dpi) + ".png")));
    }
    // The DPI returns to 96 after each page, so the next load and its ShownFunction check run at
    // the default scale.
    ASSERT_TRUE(pm.SetDPI(96));
    pm.DoLayout(true);
  }
}

}  // namespace
}  // namespace talmi::test
