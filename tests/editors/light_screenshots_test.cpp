// Pictures of the lighting editor for a static, a wave, the custom and the
// music mode at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "tests/editors/light_fixture.h"

namespace talmi::test {
namespace {

TEST_F(LightTest, Screenshots) {
  const struct {
    int mode;
    const char* stem;
  } cases[] = {{5, "light_static"}, {1, "light_wave"}, {21, "light_custom"}, {29, "light_audio"}};
  for (const auto& c : cases) {
    ShowMode(c.mode);
    if (c.mode == 29) {
      AudioLightInfo a{};
      a.audioMode = 1;
      a.fgRed = 0x2F, a.fgGreen = 0x9B, a.fgBlue = 0xFF;
      a.colorTypeFlags = 1;
      ASSERT_EQ(editor->SetAudioLightInfo(a), 1);
    }
    Layout();
    CPaintManagerUI& pm = w->wnd.GetPaintManager();
    for (int dpi : {96, 144}) {
      ASSERT_TRUE(pm.SetDPI(dpi));
      pm.DoLayout(true);
      EXPECT_TRUE(pm.SaveToPng(LightScreenshotPath(std::string(c.stem) + "_" + std::to_string(dpi) + ".png")));
    }
    ASSERT_TRUE(pm.SetDPI(96));
  }
}

}  // namespace
}  // namespace talmi::test
