// The lighting editor's records (set and read back, the audio record and
// its missing-control errors) and what each user change hands the page.
#include <gtest/gtest.h>

#include "editors/light/light_names.h"
#include "tests/editors/light_fixture.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/edit.h"

namespace talmi::test {
namespace {

// Fields not passed stay zero from the value-initialised record, so whole-record EXPECT_EQ
// comparisons see only what was given. zzcc, group and old default to 0.
LightInfo Light(uint8_t mode, uint8_t light, uint8_t speed, uint8_t fx, uint8_t multi, uint8_t r, uint8_t g, uint8_t b,
                uint8_t zzcc = 0, uint8_t group = 0, uint8_t old = 0) {
  LightInfo i{};
  // The comma operator chains the assignments into one statement per line.
  i.selectItem = mode, i.light = light, i.speed = speed, i.fx = fx, i.multiColor = multi;
  i.red = r, i.green = g, i.blue = b, i.zzccLedMode = zzcc, i.customGroup = group, i.oldLedmode = old;
  return i;
}

// Colours are taken as 0xRRGGBB. For example, bk = 0x102030 gives bkRed 0x10, bkGreen 0x20 and
// bkBlue 0x30; the uint8_t casts drop any bits above the low 24.
AudioLightInfo Audio(uint8_t mode, uint32_t bk, uint32_t fg, uint8_t seven, uint8_t type) {
  AudioLightInfo a{};
  a.audioMode = mode;
  a.bkRed = uint8_t(bk >> 16), a.bkGreen = uint8_t(bk >> 8), a.bkBlue = uint8_t(bk);
  a.fgRed = uint8_t(fg >> 16), a.fgGreen = uint8_t(fg >> 8), a.fgBlue = uint8_t(fg);
  a.sevenColorFlags = seven;
  a.colorTypeFlags = type;
  return a;
}

TEST_F(LightTest, ALightRecordReadsBackAsItWasSet) {
  const LightInfo cases[] = {
      Light(1, 4, 4, 1, 0, 255, 0, 0),
      Light(5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7),
      Light(21, 2, 1, 0, 0, 12, 34, 56, 0, 3),
      Light(45, 3, 2, 1, 0, 1, 2, 3, 2, 0),
      Light(29, 1, 3, 0, 1, 200, 100, 50, 1, 4, 29),
  };
  for (const LightInfo& c : cases) {
    SCOPED_TRACE(int(c.selectItem));
    // The record's own customGroup is set first with SetCustomGroup and is expected back unchanged
    // from GetLightInfo.
    editor->SetCustomGroup(c.customGroup);
    editor->SetLightInfo(c);
    EXPECT_EQ(editor->GetLightInfo(), c);
    CDuiString red;
    red.Format("%d", c.red);
    EXPECT_EQ(Find("deng_edit_R")->GetText(), red);
    // The button's background is opaque ARGB built from the record. For example, 200, 100, 50
    // gives 0xFFC86432, and the palette's selected colour must match it.
    EXPECT_EQ(Find("deng_colordp_btn")->GetBkColor(), 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
    EXPECT_EQ(Find<CColorPaletteUI>("deng_Color_Pallet")->GetSelectColor(), Find("deng_colordp_btn")->GetBkColor());
    // fx == 1 selects the left box. Any other value, 0 included, selects the right one, so exactly
    // one box is selected.
    EXPECT_EQ(Find<COptionUI>("deng_FXL_check")->IsSelected(), c.fx == 1);
    EXPECT_EQ(Find<COptionUI>("deng_FXR_check")->IsSelected(), c.fx != 1);
  }
}

TEST_F(LightTest, ItemsTheCombosCannotShowStillReadBackAsStored) {
  const LightInfo cases[] = {
      Light(0, 1, 1, 0, 0, 9, 9, 9),             // a hidden mode
      Light(25, 1, 1, 0, 0, 9, 9, 9),            // another
      Light(60, 2, 2, 1, 0, 1, 1, 1, 7, 9, 3),   // beyond the list, sub-mode and group too
  };
  for (const LightInfo& c : cases) {
    SCOPED_TRACE(int(c.selectItem));
    // A visible record is set before each case, so a matching read-back cannot come from untouched
    // defaults.
    editor->SetLightInfo(Light(1, 4, 4, 1, 0, 255, 0, 0, 1, 1));  // something shown before
    editor->SetLightInfo(c);
    EXPECT_EQ(editor->GetLightInfo(), c);
  }
  ShowMode(29);
  ASSERT_EQ(editor->SetAudioLightInfo(Audio(1, 0, 0, 0, 0)), 1);
  // Audio mode 9 follows 1 and still reads back as 9.
  ASSERT_EQ(editor->SetAudioLightInfo(Audio(9, 0, 0, 0, 0)), 1);
  AudioLightInfo back{};
  ASSERT_EQ(editor->GetAudioLightInfo(back, true), 1);
  EXPECT_EQ(back.audioMode, 9);
}

TEST_F(LightTest, TheModeListHidesHiddenModesAndSlidersTakeThePagesMaxima) {
  auto* combo = Find<CComboUI>("light_combo_modeSelect");
  // 46 items both before and after InitFromHost shows that the list is refilled rather than grown.
  ASSERT_EQ(combo->GetCount(), 46);
  // Item visibility follows the host's mode table index by index.
  for (int i = 0; i < combo->GetCount(); ++i) EXPECT_EQ(combo->GetItemAt(i)->IsVisible(), host().modes[i].visible) << i;
  EXPECT_EQ(combo->GetItemAt(5)->GetText(), "Static");
  EXPECT_EQ(combo->GetItemAt(5)->GetUserData(), "light_mode_static");
  // The maxima are read only when InitFromHost runs, so they are changed before it is called
  // again.
  host().brightnessMax = 3;
  host().speedMax = 9;
  ASSERT_EQ(editor->InitFromHost(), 1);
  EXPECT_EQ(Find<CSliderUI>("deng_light_slider")->GetMaxValue(), 3);
  EXPECT_EQ(Find<CSliderUI>("deng_speed_slider")->GetMaxValue(), 9);
  EXPECT_EQ(combo->GetCount(), 46);  // filled again, not appended
}

TEST_F(LightTest, ColourEditsThatHoldNoByteReadAsZeroOrAreHeldAt255) {
  const struct {
    const char* typed;
    uint8_t red;
  } cases[] = {{"12", 12}, {"", 0}, {"999", 255}, {"255", 255}, {"0", 0}};
  for (const auto& c : cases) {
    // The record is reset for each case, so every typed value replaces a known red of 1.
    editor->SetLightInfo(Light(5, 4, 0, 0, 0, 1, 2, 3));
    Find("deng_edit_R")->SetText(c.typed);
    EXPECT_EQ(editor->GetLightInfo().red, c.red) << c.typed;
  }
  Find("deng_edit_G")->SetText("abc");
  EXPECT_EQ(editor->GetLightInfo().green, 0);
}

TEST_F(LightTest, AnAudioRecordReadsBackForBothColourKinds) {
  ShowMode(29);
  const AudioLightInfo cases[] = {
      Audio(0, 0x102030, 0xA0B0C0, 0, 0),
      Audio(1, 0x102030, 0xA0B0C0, 1, 1),
      Audio(2, 0x000000, 0xFFFFFF, 1, 0),  // the flag survives a background edit
      Audio(3, 0xFF0000, 0x00FF00, 0, 1),
  };
  for (const AudioLightInfo& c : cases) {
    SCOPED_TRACE(int(c.audioMode));
    ASSERT_EQ(editor->SetAudioLightInfo(c), 1);
    AudioLightInfo back{};
    ASSERT_EQ(editor->GetAudioLightInfo(back, true), 1);
    EXPECT_EQ(back, c);
    EXPECT_EQ(Find<COptionUI>("audio_FgColor_check")->IsSelected(), c.colorTypeFlags == 1);
    // With colorTypeFlags 1 the shown colour is the foreground (0xA0B0C0); otherwise it is the
    // background (0x102030).
    const uint32_t shown = c.colorTypeFlags == 1 ? 0xA0B0C0u : 0x102030u;
    // The button colour is only checked for audio modes 0 and 1.
    if (c.audioMode < 2) {
      EXPECT_EQ(Find("deng_audiocolordp_btn")->GetBkColor(), 0xFF000000u | shown);
    }
  }
}

// Each pass rebuilds the fixture from scratch: the window is reset, the editor nulled and SetUp
// run again. One named control is then removed. Both Set and Get must then return -1 and leave
// their own error text.
TEST_F(LightTest, AMissingAudioControlIsReportedWithItsText) {
  const char* names[] = {"deng_audioedit_G", "audio_FgColor_check", "deng_audiocolordp_btn",
                         "light_combo_audiomodeSelect"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    w.reset();
    editor = nullptr;
    SetUp();
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr);
    // The parent is obtained through its container interface so the control can be removed from
    // it.
    auto* parent = static_cast<CContainerUI*>(c->GetParent()->GetInterface(DUI_CTR_CONTAINER));
    ASSERT_TRUE(parent->Remove(c));
    EXPECT_EQ(editor->SetAudioLightInfo(Audio(1, 1, 2, 0, 0)), -1);
    EXPECT_EQ(editor->LastError(), kSetAudioErrorText);
    AudioLightInfo out{};
    EXPECT_EQ(editor->GetAudioLightInfo(out, true), -1);
    EXPECT_EQ(editor->LastError(), kGetAudioErrorText);
  }
}

TEST_F(LightTest, ColourSettingsAreTheTwoAudioColoursAndTheirChoice) {
  ShowMode(29);
  editor->SetColourSettings(0x112233, 0x445566, 1);
  // The order is background, foreground, choice. With choice 1 the edits show the foreground, so
  // the red edit reads 0x44, which is 68.
  EXPECT_EQ(editor->GetColourSettings(), (std::array<int, 3>{0x112233, 0x445566, 1}));
  EXPECT_EQ(Find("deng_audioedit_R")->GetText(), "68");
  editor->SetColourSettings(0, 0x445566, 0);
  EXPECT_EQ(editor->GetColourSettings(), (std::array<int, 3>{0, 0x445566, 0}));
}

TEST_F(LightTest, EachUserChangeHandsThePageTheRecordAndWhatChanged) {
  ShowMode(1);
  // Cleared here, so the six entries checked below are exactly the six user actions. The ShowMode
  // calls in between add nothing, or the size check would fail.
  host().applied.clear();
  Click("deng_FXR_check");
  Choose("light_combo_modeSelect", 21);
  Choose("light_combo_custommodeSelect", 2);
  Click("color_option_3");
  ShowMode(45);
  Choose("light_combo_ZZCCmodeSelect", 2);
  ShowMode(1);
  Click("deng_7color_check");
  const struct {
    LightChange what;
    int mode;
  } expected[] = {{LightChange::kDirection, 1},  {LightChange::kMode, 21},     {LightChange::kCustomGroup, 21},
                  {LightChange::kColour, 21},    {LightChange::kZzccMode, 45}, {LightChange::kMultiColour, 1}};
  ASSERT_EQ(host().applied.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(host().applied[i].what, expected[i].what) << i;
    EXPECT_EQ(host().applied[i].info.selectItem, expected[i].mode) << i;
  }
  // Clicking the right-hand box hands over fx 0.
  EXPECT_EQ(host().applied[0].info.fx, 0);
  EXPECT_EQ(host().applied[2].info.customGroup, 2);
  // The preset is packed 0xRRGGBB and is split the same way the record stores it. An index with no
  // preset, such as 99, gives 0.
  const uint32_t preset = editor->GetPresetColour(3);
  EXPECT_EQ(host().applied[3].info.red, uint8_t(preset >> 16));
  EXPECT_EQ(host().applied[3].info.green, uint8_t(preset >> 8));
  EXPECT_EQ(host().applied[3].info.blue, uint8_t(preset));
  EXPECT_EQ(host().applied[4].info.zzccLedMode, 2);
  EXPECT_EQ(host().applied[5].info.multiColor, 1);
  EXPECT_EQ(editor->GetPresetColour(99), 0u);
}

TEST_F(LightTest, TypedComponentsApplyWhenTheEditLosesTheFocus) {
  ShowMode(5);
  host().applied.clear();
  // Retype changes the text and then moves the focus away; only the focus loss applies the value.
  Retype("deng_edit_G", "77");
  ASSERT_FALSE(host().applied.empty());
  EXPECT_EQ(host().applied.back().what, LightChange::kColour);
  EXPECT_EQ(host().applied.back().info.green, 77);
  // Green 77 is 0x4D. Red 0x20 and blue 0xFF are what the mode-5 state already showed, so the
  // button becomes 0xFF204DFF.
  EXPECT_EQ(Find("deng_colordp_btn")->GetBkColor(), 0xFF204DFFu);
}

TEST_F(LightTest, SlidersApplyOnReleaseAndShowTheirValue) {
  ShowMode(1);
  host().applied.clear();
  auto* s = Find<CSliderUI>("deng_light_slider");
  const RECT r = s->GetPos();
  // Clicking two pixels in from the left end of the track lands on value 0.
  w->Click(POINT{r.left + 2, (r.top + r.bottom) / 2});
  // Events are processed so the release is handled before the checks run.
  ProcessUiEvents();
  ASSERT_FALSE(host().applied.empty());
  EXPECT_EQ(host().applied.back().what, LightChange::kBrightness);
  EXPECT_EQ(host().applied.back().info.light, 0);
  EXPECT_EQ(Find("deng_light_value")->GetText(), "0");
}

TEST_F(LightTest, CustomOnColourComesFromTheColourWindowAndOffIsBlack) {
  ShowMode(21);
  int asked = 0;
  SetColourWindowHook([&](ColourChoice& c) {
    ++asked;
    // The window opens with the colour currently shown. Accepting 0x123456 hands over red 0x12 and
    // blue 0x56.
    EXPECT_EQ(c.rgb, 0x20A0FFu);  // opened with the colour shown
    c.rgb = 0x123456;
    return 1;
  });
  host().applied.clear();
  Click("custom_bright_color_btn");
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(host().applied.size(), 1u);
  EXPECT_EQ(host().applied[0].info.red, 0x12);
  EXPECT_EQ(host().applied[0].info.blue, 0x56);
  // The off button opens no window and hands over black.
  Click("custom_off_color_btn");
  ASSERT_EQ(host().applied.size(), 2u);
  EXPECT_EQ(host().applied[1].info.red | host().applied[1].info.green | host().applied[1].info.blue, 0);
  // A return of 0 stands for a closed window, so nothing is applied and the count stays at 2.
  SetColourWindowHook([](ColourChoice&) { return 0; });  // closed: nothing changes
  Click("custom_bright_color_btn");
  EXPECT_EQ(host().applied.size(), 2u);
}

TEST_F(LightTest, AudioSwatchesAndBoxesChangeTheChosenGroupsColour) {
  ShowMode(29);
  ASSERT_EQ(editor->SetAudioLightInfo(Audio(0, 0x000000, 0x0000FF, 0, 0)), 1);
  host().audio.clear();
  // Exactly four audio records follow, one for each of the four clicks. The background swatch is
  // applied while the background is still the chosen group.
  Click("audiocolor_option_0");  // background
  Click("audio_FgColor_check");  // shows the foreground
  // After the foreground box is checked, the edits show the foreground 0x0000FF, so blue reads
  // 255.
  EXPECT_EQ(Find("deng_audioedit_B")->GetText(), "255");
  Click("audiocolor_option_3");  // foreground
  Click("deng_7audiocolor_check");
  ASSERT_EQ(host().audio.size(), 4u);
  const uint32_t swatch0 = Find("audiocolor_option_0")->GetBkColor();
  const uint32_t swatch3 = Find("audiocolor_option_3")->GetBkColor();
  const AudioLightInfo& last = host().audio.back();
  EXPECT_EQ(last.bkRed, uint8_t(swatch0 >> 16));
  EXPECT_EQ(last.bkGreen, uint8_t(swatch0 >> 8));
  EXPECT_EQ(last.fgGreen, uint8_t(swatch3 >> 8));
  EXPECT_EQ(last.fgBlue, uint8_t(swatch3));
  EXPECT_EQ(last.colorTypeFlags, 1);
  EXPECT_EQ(last.sevenColorFlags, 1);
}

TEST_F(LightTest, DpiStageColoursGoThroughTheColourWindowToThePage) {
  SetColourWindowHook([](ColourChoice& c) {
    EXPECT_EQ(c.rgb, 0x102030u);
    c.rgb = 0x00FF80;
    return 1;
  });
  // The mouse page's swatch lives outside the editor; the main window routes its click here.
  CButtonUI outside;
  outside.SetName("DPI_color_option_2");
  TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  msg.pSender = &outside;
  editor->NotifyPump(msg);
  ASSERT_EQ(host().dpiColours.size(), 1u);
  EXPECT_EQ(host().dpiColours[0], (std::pair<int, uint32_t>{2, 0x00FF80}));
}

TEST_F(LightTest, TheStyleButtonRunsTheMainWindowsStyleWindow) {
  ShowMode(29);
  int runs = 0;
  // The runner must receive the editor window's HWND as owner and the current DPI, 96.
  SetAudioStyleRunner([&](HWND owner, int dpi) {
    ++runs;
    EXPECT_EQ(owner, w->wnd.GetHWND());
    EXPECT_EQ(dpi, 96);
    return 1;
  });
  Click("music_setting_btn");
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace talmi::test
