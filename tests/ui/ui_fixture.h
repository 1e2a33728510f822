#pragma once
// Shared helpers of the widget tests: the program's own skin folder, a
// window over an inline skin driven with real input, and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_paths.h"
#include "tests/toolkit/input_helpers.h"
#include "tests/ui/test_kinds.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"

namespace talmi::test {

inline std::string SkinDir() { return TestSourceDir() + "/skin/"; }

inline std::string ScreenshotPath(const std::string& name) {
  const std::string folder = TestBinaryDir() + "/screenshots/ui";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// Fonts of the type scale, for inline test skins.
inline constexpr const char* kTestFonts =
    R"(<Font id="0" size="14" default="true"/><Font id="4" size="16"/><Font id="5" size="20"/><Font id="8" size="12"/>)";

// Every test starts from the shipped skin folder.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(SkinDir());
    RegisterTestKinds();
  }
  void TearDown() override {
    ProcessUiEvents();
    CResourceManager::GetInstance()->Release();
    UnregisterTestKinds();
  }
};

// Wraps a skin body in a window with the test fonts.
inline std::string WindowSkin(int cx, int cy, const std::string& body) {
  return "<Window size=\"" + std::to_string(cx) + "," + std::to_string(cy) + "\">" + kTestFonts + body +
         "</Window>";
}

// Saves the window at 96 and at 144 DPI as <stem>_96.png and <stem>_144.png.
inline void SaveAtBothDpi(InputWindow& w, const std::string& stem) {
  CPaintManagerUI& pm = w.wnd.GetPaintManager();
  ASSERT_TRUE(pm.SetDPI(96));
  pm.DoLayout(true);
  EXPECT_TRUE(pm.SaveToPng(ScreenshotPath(stem + "_96.png")));
  ASSERT_TRUE(pm.SetDPI(144));
  pm.DoLayout(true);
  EXPECT_TRUE(pm.SaveToPng(ScreenshotPath(stem + "_144.png")));
  ASSERT_TRUE(pm.SetDPI(96));
  pm.DoLayout(true);
}

}  // namespace talmi::test
