// The keyboard's panel rule: which groups of the lighting editor each mode
// shows and enables, the direction labels and the colour page.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/editors/light_fixture.h"

namespace talmi::test {
namespace {

// Each value indexes both kFirstLabels and kSecondLabels. It picks the pair of resource keys that
// the left and right direction boxes must carry.
enum Labels { kRightLeft, kOutsideIn, kDownUp };

// One row of the rule as the user sees the editor.
struct Expected {
  // Each mode listed here is checked on its own against this row. A mode that appeared in two rows
  // would have to pass both.
  std::vector<int> modes;
  // The expected enabled state of four groups. seven covers deng_7color_check. colour covers
  // deng_color_layout and the deng_edit_R inside it. palette covers colorpallet_layout and
  // deng_Color_Pallet. brightness covers deng_light_layout and its slider.
  bool seven, colour, palette, brightness;
  // Enabled and shown are checked separately because they can differ. Mode 30 expects the speed
  // group shown but disabled, and mode 45 expects it enabled but hidden.
  bool speedOn, speedShown;
  // The direction group can also be enabled yet hidden, as the rows for 24, 29, 41 and 43 expect.
  bool directionOn, directionShown;
  bool colourArea;
  // Each of these three layouts is expected visible in exactly one row: custom for 21, ZZCC for 45
  // and audio for 29.
  bool customShown, zzccShown, audioShown;
  Labels labels;
  // The expected page of light_color_tablayout. Only mode 29 expects page 1; every other row
  // expects page 0.
  int tab;
};

// clang-format off
const Expected kRule[] = {
  // modes                                   7c colour pal  bright speed        direction    area   cust  zzcc  audio  labels      tab
  {{1, 2, 4},                                1, 1, 1, 1,   1, 1,        1, 1,        1,     0, 0, 0,   kRightLeft, 0},
  {{3},                                      0, 0, 0, 1,   1, 1,        1, 1,        0,     0, 0, 0,   kOutsideIn, 0},
  {{5, 7},                                   0, 1, 1, 1,   0, 0,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{6, 23},                                  1, 1, 1, 1,   1, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{8, 9, 10, 14, 15, 16, 17, 18, 20, 22},   1, 1, 1, 1,   1, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{11, 12, 42},                             0, 0, 0, 1,   1, 1,        0, 0,        0,     0, 0, 0,   kRightLeft, 0},
  {{13},                                     1, 1, 1, 1,   1, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{19},                                     1, 1, 1, 1,   1, 1,        1, 1,        1,     0, 0, 0,   kDownUp,    0},
  {{21},                                     0, 1, 1, 1,   0, 0,        0, 0,        1,     1, 0, 0,   kRightLeft, 0},
  {{24},                                     1, 1, 1, 1,   1, 1,        1, 0,        1,     0, 0, 0,   kDownUp,    0},
  {{26, 27},                                 0, 0, 0, 1,   1, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{28},                                     0, 0, 0, 0,   0, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{29},                                     1, 1, 1, 1,   0, 0,        1, 0,        1,     0, 0, 1,   kRightLeft, 1},
  {{30},                                     0, 0, 0, 1,   0, 1,        0, 0,        0,     0, 0, 0,   kRightLeft, 0},
  {{40},                                     0, 0, 0, 1,   1, 1,        0, 0,        0,     0, 0, 0,   kRightLeft, 0},
  {{41, 43},                                 1, 1, 1, 1,   1, 1,        1, 0,        1,     0, 0, 0,   kRightLeft, 0},
  {{45},                                     0, 0, 0, 1,   1, 0,        0, 0,        0,     0, 1, 0,   kRightLeft, 0},
  // every other mode
  {{0, 25, 31, 35, 39, 44, 46, 63, 200},     0, 0, 0, 0,   0, 1,        0, 0,        1,     0, 0, 0,   kRightLeft, 0},
};
// clang-format on

const char* kFirstLabels[] = {"light_set_right_to_left_text", "light_set_outside_to_inside_text",
                              "light_set_down_to_up_text"};
// Paired by index with kFirstLabels. For example, kDownUp expects the down-to-up key on
// deng_FXL_check and the up-to-down key on deng_FXR_check.
const char* kSecondLabels[] = {"light_set_left_to_right_text", "light_set_inside_to_outside_text",
                               "light_set_up_to_down_text"};

class LightPanelRuleTest : public LightTest {
 protected:
  // Compares one row against the live controls. Labels are compared as raw resource keys through
  // GetRawText, not as displayed text. Two things are asserted for every mode whatever the row
  // says: lighteffect_layout is enabled and deng_same_mode is hidden.
  void Check(const Expected& e, int mode) {
    // Many modes share a row, so the trace names the mode that failed.
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_EQ(Enabled("deng_7color_check"), e.seven);
    EXPECT_EQ(Enabled("deng_color_layout"), e.colour);
    EXPECT_EQ(Enabled("deng_edit_R"), e.colour);  // what is inside follows its group
    EXPECT_EQ(Enabled("colorpallet_layout"), e.palette);
    EXPECT_EQ(Enabled("deng_Color_Pallet"), e.palette);
    EXPECT_EQ(Enabled("deng_light_layout"), e.brightness);
    EXPECT_EQ(Enabled("deng_light_slider"), e.brightness);
    EXPECT_EQ(Enabled("deng_speed_layout"), e.speedOn);
    EXPECT_EQ(Visible("deng_speed_layout"), e.speedShown);
    EXPECT_EQ(Enabled("deng_fx_layout"), e.directionOn);
    EXPECT_EQ(Enabled("deng_FXL_check"), e.directionOn);
    EXPECT_EQ(Visible("deng_fx_layout"), e.directionShown);
    EXPECT_EQ(Enabled("light_color_layout"), e.colourArea);
    EXPECT_EQ(Visible("lightcustom_layout"), e.customShown);
    EXPECT_EQ(Visible("light_combo_ZZCCmodeSelectLayout"), e.zzccShown);
    EXPECT_EQ(Visible("light_combo_AudiomodeSelectLayout"), e.audioShown);
    EXPECT_TRUE(Enabled("lighteffect_layout"));
    EXPECT_FALSE(Visible("deng_same_mode"));
    EXPECT_EQ(Find("deng_FXL_check")->GetRawText(), kFirstLabels[e.labels]);
    EXPECT_EQ(Find("deng_FXR_check")->GetRawText(), kSecondLabels[e.labels]);
    EXPECT_EQ(Find<CTabLayoutUI>("light_color_tablayout")->GetCurSel(), e.tab);
  }
};

TEST_F(LightPanelRuleTest, EveryModeOfTheTableGetsItsRowWhateverCameBefore) {
  // Forwards, backwards and each mode after the most different one, so no
  // state of an earlier mode survives into the next.
  std::vector<std::pair<const Expected*, int>> order;
  // Flattens the table into one entry per mode, each pointing at its row. Listing order is kept,
  // so the catch-all row's modes come last in the forward pass.
  for (const Expected& e : kRule)
    for (int m : e.modes) order.emplace_back(&e, m);
  // Pass 0 runs forwards with mode 3 as the detour. Pass 1 runs in reverse with mode 29 as the
  // detour. Each mode is therefore checked four times, entered from its neighbour and again from a
  // detour.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [e, m] : order) {
      ShowMode(m);
      Check(*e, m);
      // Mode 3 relabels the direction boxes, and mode 29 turns the colour page and shows the audio
      // combo. Returning to m afterwards must undo all of that, or the second Check fails.
      ShowMode(pass == 0 ? 3 : 29);
      ShowMode(m);
      Check(*e, m);
    }
    // The second reverse after pass 1 has no effect on the test, because the loop ends there.
    std::reverse(order.begin(), order.end());
  }
}

TEST_F(LightPanelRuleTest, AKindWithoutARuleSetHasEveryGroupDisabled) {
  ShowMode(1);
  // Kind 6 is set directly as a number that the test expects to have no rule set. Every listed
  // group must then be disabled even though mode 1 is showing.
  editor->SetDeviceKind(6);
  Layout();
  for (const char* g : {"deng_7color_check", "deng_color_layout", "colorpallet_layout", "deng_light_layout",
                        "deng_speed_layout", "deng_fx_layout"})
    EXPECT_FALSE(Enabled(g)) << g;
  // No ShowMode or Layout follows this change, so switching back to a known kind must re-apply the
  // rule by itself.
  editor->SetDeviceKind(KindCode(DeviceKind::KeyboardCable));
  EXPECT_TRUE(Enabled("deng_light_layout"));
}

// Choosing through the combo, unlike ShowMode, also hands the page a kMode change that carries the
// new selectItem.
TEST_F(LightPanelRuleTest, ChoosingCustomShowsTheGroupsHidesSpeedAndDisablesDirection) {
  ShowMode(1);
  Choose("light_combo_modeSelect", 21);
  EXPECT_TRUE(Visible("lightcustom_layout"));
  EXPECT_FALSE(Visible("deng_speed_layout"));
  EXPECT_FALSE(Enabled("deng_fx_layout"));
  EXPECT_FALSE(Enabled("deng_FXL_check"));
  // Asserted first so that an empty list stops the test before back() is called on it.
  ASSERT_FALSE(host().applied.empty());
  EXPECT_EQ(host().applied.back().what, LightChange::kMode);
  EXPECT_EQ(host().applied.back().info.selectItem, 21);
}

TEST_F(LightPanelRuleTest, ChoosingMusicTurnsToTheAudioColourPageAndShowsTheAudioCombo) {
  ShowMode(5);
  Choose("light_combo_modeSelect", 29);
  EXPECT_EQ(Find<CTabLayoutUI>("light_color_tablayout")->GetCurSel(), 1);
  EXPECT_TRUE(Visible("light_combo_AudiomodeSelectLayout"));
  // The palettes are checked with Shown, while the surrounding layouts are checked with Visible.
  EXPECT_TRUE(Shown("deng_audioColor_Pallet"));
  EXPECT_FALSE(Shown("deng_Color_Pallet"));
}

// Here GetText compares the displayed text, while Check compares the raw keys. Going back to mode
// 1 must restore both boxes.
TEST_F(LightPanelRuleTest, RingsRelabelTheDirectionBoxesAndWaveRestoresThem) {
  ShowMode(5);
  Choose("light_combo_modeSelect", 3);
  EXPECT_EQ(Find("deng_FXL_check")->GetText(), "Outside in");
  EXPECT_EQ(Find("deng_FXR_check")->GetText(), "Inside out");
  Choose("light_combo_modeSelect", 1);
  EXPECT_EQ(Find("deng_FXL_check")->GetText(), "Right to left");
  EXPECT_EQ(Find("deng_FXR_check")->GetText(), "Left to right");
}

TEST_F(LightPanelRuleTest, AudioModeThreeDisablesBothAudioColourLayouts) {
  ShowMode(29);
  const struct {
    int audioMode;
    bool enabled;
  } cases[] = {{3, false}, {0, true}, {2, true}, {3, false}, {1, true}};
  for (const auto& c : cases) {
    Choose("light_combo_audiomodeSelect", c.audioMode);
    SCOPED_TRACE(c.audioMode);
    EXPECT_EQ(Enabled("light_audiocolor_layout"), c.enabled);
    EXPECT_EQ(Enabled("audiocolorpallet_layout"), c.enabled);
    EXPECT_EQ(Enabled("deng_audioedit_R"), c.enabled);
    EXPECT_EQ(Enabled("deng_audioColor_Pallet"), c.enabled);
    // Each Choose also pushes an audio record carrying the chosen mode to the host.
    ASSERT_FALSE(host().audio.empty());
    EXPECT_EQ(host().audio.back().audioMode, c.audioMode);
  }
  // Pushed by the page as well.
  AudioLightInfo a{};
  a.audioMode = 3;
  // The same disable must follow when the record arrives through SetAudioLightInfo rather than the
  // combo. A return of 1 is success.
  ASSERT_EQ(editor->SetAudioLightInfo(a), 1);
  EXPECT_FALSE(Enabled("light_audiocolor_layout"));
  EXPECT_FALSE(Enabled("audiocolorpallet_layout"));
}

}  // namespace
}  // namespace talmi::test
