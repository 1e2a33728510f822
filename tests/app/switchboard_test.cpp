// The switchboard: its tables looked up as data, then the actions taken by
// the real main window.
#include "app/routing/kind_routes.h"
#include "app/routing/switchboard.h"
#include "devices/device_kinds.h"
#include "devices/light_effects.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/button.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

// Each case goes to LookupRoute as a (type, name) pair. Some rows match a name in any letter case
// (Close_bkColor_btn, CLOSEBTN), while others need it exactly: the capital M in
// Macro_inset_moveleftkey_btn misses. A name can also route under one type and not another, as
// device_select does.
TEST(SwitchboardTables, NamesAndPrefixesAreLookedUpByTheirCaseRules) {
  // routed says whether a shared row is found. route and number are checked only then, and number
  // is -1 unless the name ends in digits: windowdeviceset_1 yields 1.
  const struct {
    const char* type;
    const char* name;
    bool routed;
    Route route;
    int number;
  } cases[] = {
      {"click", "Close_bkColor_btn", true, Route::kCloseBkColor, -1},
      {"click", "Close_BKCOLOR_BTN", true, Route::kCloseBkColor, -1},
      {"click", "CLOSEBTN", true, Route::kHideToTray, -1},
      {"click", "macro_inset_moveleftkey_btn", true, Route::kEditor, -1},
      {"click", "Macro_inset_moveleftkey_btn", false, Route::kNone, -1},
      {"click", "macro_inset_moveDOWNkey_btn", false, Route::kNone, -1},
      {"click", "profile_fun_spread_btn", true, Route::kEditor, -1},
      {"click", "Profile_fun_spread_btn", false, Route::kNone, -1},
      // A kind's own controls are none of the shared rows.
      {"click", "key_5", false, Route::kNone, -1},
      {"click", "key_butt_keysave", true, Route::kEditor, -1},
      {"click", "windowdeviceset_1", true, Route::kControlPanel, 1},
      {"click", "device_select", false, Route::kNone, -1},
      {"selectchanged", "device_select", true, Route::kDeviceSelect, -1},
      {"selectchanged", "polling_rate_option_2", false, Route::kNone, -1},
      {"selectchanged", "Deng_Op_Tab", true, Route::kFunctionView, -1},
      {"selectchanged", "Virtual7.1_Op_tab", true, Route::kFunctionView, -1},
      {"movevaluechanged", "kelma_DPI_slider_2", true, Route::kDpiMoveEdit, 2},
      {"itemselect", "device_profile_combo", true, Route::kProfileTimer, -1},
      {"setfocus", "keyset_keyboard_text_edit", true, Route::kKeyCapture, -1},
      {"timer", "closebtn", false, Route::kNone, -1},
      {"msenter", "kelmams_key_3", false, Route::kNone, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    const RouteHit hit = LookupRoute(c.type, c.name);
    // A hit converts to true only when a row matched, so hit.row is dereferenced below only for
    // routed cases.
    ASSERT_EQ(bool(hit), c.routed);
    if (!c.routed) continue;
    EXPECT_EQ(hit.row->route, c.route);
    EXPECT_EQ(hit.number, c.number);
  }
  // A row carries its own arg apart from any number split off the name. magic_Op_tab has no
  // trailing digit, yet its row's arg is 7.
  EXPECT_EQ(LookupRoute("selectchanged", "magic_Op_tab").row->arg, 7);
  EXPECT_EQ(LookupRoute("click", "device_select_prev").row->arg, -1);
}

// LookupKindRoute searches only the selected kind's own rows. A name found there gives row and its
// number. A name that only another kind has leaves row null and sets otherKind, also when no kind
// is selected (nullptr).
TEST(SwitchboardTables, AKindsOwnRowsReachOnlyItsPage) {
  RegisterDevicePages();
  const DeviceKindDescriptor* keyboard = FindKindByName("keyboard");
  const DeviceKindDescriptor* mouse = FindKindByName("mouse");
  ASSERT_TRUE(keyboard && mouse);
  struct {
    const char* type;
    const char* name;
    const DeviceKindDescriptor* selected;
    bool row;        // the selected kind has it
    bool otherKind;  // only another kind has it
    int number;
  } cases[] = {
      {"click", "key_5", keyboard, true, false, 5},
      {"click", "KEY_12", mouse, true, false, 12},
      {"click", "key_", keyboard, false, false, -1},
      {"selectchanged", "polling_rate_option_2", keyboard, true, false, 2},
      {"selectchanged", "polling_rate_option_2", mouse, true, false, 2},
      {"valuechanged", "DPI_slider_3", mouse, true, false, 3},
      {"valuechanged", "DPI_slider_3", keyboard, false, true, -1},
      {"killfocus", "DPI_edit_4", mouse, true, false, 4},
      {"valuechanged", "repeat_rate_slider", mouse, false, true, -1},
      {"valuechanged", "repeat_rate_slider", nullptr, false, true, -1},
      {"click", "reset_repeat_btn", keyboard, true, false, -1},
      {"click_select_end", "device_key_light", keyboard, true, false, -1},
      {"click", "nothing_of_a_kind", keyboard, false, false, -1},
      {"itemselect", "key_5", keyboard, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    const KindRouteHit hit = LookupKindRoute(c.type, c.name, c.selected);
    EXPECT_EQ(hit.row != nullptr, c.row);
    EXPECT_EQ(hit.otherKind, c.otherKind);
    EXPECT_EQ(hit.number, c.number);
  }
  // The mouse's stage colour goes to its lighting editor.
  const KindRouteHit colour = LookupKindRoute("click", "DPI_color_option_1", mouse);
  ASSERT_NE(colour.row, nullptr);
  EXPECT_EQ(colour.row->editorClass, "LightControl");
}

// Only trailing digits are cut off as the number, so 6533_eq_option_3 keeps its leading digits in
// the prefix. 0 is a real number, distinct from -1. x99999999999999, whose digits exceed an int,
// stays whole with -1.
TEST(SwitchboardTables, ControlNamesSplitIntoPrefixAndNumber) {
  const struct {
    const char* name;
    const char* prefix;
    int number;
  } cases[] = {{"key_12", "key_", 12}, {"key_", "key_", -1}, {"DPI_slider_0", "DPI_slider_", 0},
               {"6533_eq_option_3", "6533_eq_option_", 3}, {"closebtn", "closebtn", -1},
               {"x99999999999999", "x99999999999999", -1}};
  for (const auto& c : cases) {
    const SplitName s = SplitControlName(c.name);
    EXPECT_EQ(s.prefix, c.prefix) << c.name;
    EXPECT_EQ(s.number, c.number) << c.name;
  }
}

// Drives the real main window: each call goes through wnd->Notify and reads the outcome the window
// recorded for that notification.
class Switchboard : public AppTest {
 protected:
  // Delivers a notification from a control of that name, as the toolkit does.
  RouteOutcome Send(const char* type, const char* name, WPARAM w = 0) {
    // The sender is a local, so pSender points at a live control only while Notify runs.
    CButtonUI sender;
    sender.SetName(name);
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = &sender;
    msg.wParam = w;
    wnd->Notify(msg);
    return wnd->LastRoute();
  }
  void Select(std::string_view kind) {
    // The page may not change at once, so the helper waits for the window to report that kind's
    // page before any notification is sent.
    EntryOf(kind)->Select(true);
    ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(kind); }));
  }
};

// With nothing plugged, both a kind row (key_5) and a shared row that needs a page give kNoPage,
// and an unmatched name gives kNotRouted. With the headset selected, the keyboard's rows give
// kWrongKind.
TEST_F(Switchboard, ActionsFollowTheSelectedPage) {
  Open();
  // No device shown: nothing has a page to go to.
  EXPECT_EQ(Send("click", "key_5"), RouteOutcome::kNoPage);
  EXPECT_EQ(Send("click", "Close_BKCOLOR_BTN"), RouteOutcome::kNoPage);
  EXPECT_EQ(Send("click", "Macro_inset_moveleftkey_btn"), RouteOutcome::kNotRouted);

  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  Select(Kinds::kHeadset);
  EXPECT_EQ(Send("selectchanged", "polling_rate_option_2"), RouteOutcome::kWrongKind);
  EXPECT_EQ(Send("click", "key_5"), RouteOutcome::kWrongKind);
  EXPECT_EQ(Send("click", "Close_BKCOLOR_BTN"), RouteOutcome::kHandled);
  Select(Kinds::kKeyboard);
  EXPECT_EQ(Send("selectchanged", "polling_rate_option_2"), RouteOutcome::kHandled);
  EXPECT_EQ(Send("selectchanged", "system_Op_tab"), RouteOutcome::kHandled);
  EXPECT_EQ(Page(Kinds::kKeyboard)->GetFunctionView(), 4);
  // The keyboard page hosts the macro editor: the editor takes its clicks.
  EXPECT_EQ(Send("click", "macro_btn_save"), RouteOutcome::kHandled);
}

TEST_F(Switchboard, EveryNotificationButTimerLeavesTwoDebugLines) {
  Open();
  std::vector<std::string> lines;
  // lines is touched by both the sink and the test body, so every access to it, clearing included,
  // happens under lock.
  std::mutex lock;
  SetDebugOutputEnabled(true);
  SetDebugOutputSink([&](std::string_view l) {
    std::lock_guard g(lock);
    lines.emplace_back(l);
  });
  for (const char* type : {"click", "selectchanged", "itemclick", "textchanged", "menu"}) {
    {
      // Cleared before each Send, so lines[0] and lines[1] come from that notification alone.
      std::lock_guard g(lock);
      lines.clear();
    }
    Send(type, "some_control");
    std::lock_guard g(lock);
    ASSERT_GE(lines.size(), 2u) << type;
    EXPECT_EQ(lines[0], type);
    EXPECT_EQ(lines[1], "some_control");
  }
  {
    std::lock_guard g(lock);
    lines.clear();
  }
  Send("timer", "some_control");
  {
    std::lock_guard g(lock);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "timer"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "some_control"), 0);
  }
  // The sink captures locals by reference, so it is removed before they go out of scope.
  SetDebugOutputSink({});
  SetDebugOutputEnabled(false);
}

// The selected page's mode code, its common mode, and what every page kind
// gets in return.
TEST_F(Switchboard, SameModeTranslatesTheSelectedModeForEveryKind) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  COrvaneUSBDevice* kb = Page(Kinds::kKeyboard);
  COrvaneUSBDevice* hs = Page(Kinds::kHeadset);
  // The source page gets its kind's own code for each common index. deng_same_mode must translate
  // that code back to the index in SyncParams and push each kind's own code for the index to both
  // pages.
  for (std::string_view source : {Kinds::kKeyboard, Kinds::kHeadset}) {
    for (int common = 0; common < int(kCommonModes); ++common) {
      SCOPED_TRACE(std::string(source) + " " + std::to_string(common));
      Select(source);
      kb->Session().SetSyncFlag(0);
      hs->Session().SetSyncFlag(0);
      const int code = FindKindByName(source)->sameModes[size_t(common)];
      // Mode code, level 3, speed 2; colourful off, colour 10/20/30.
      Page(source)->Session().SetLightSettings(uint32_t(code) | 3u << 8 | 2u << 16, 0u | 10u << 8 | 20u << 16 | 30u << 24, 0, 0);
      // The first word holds the mode code in its low byte, level 3 as 0x300 and speed 2 as
      // 0x20000. Red sits in bits 8 to 15 of the second word, hence red 10.
      EXPECT_EQ(Send("click", "deng_same_mode"), RouteOutcome::kHandled);
      EXPECT_EQ(wnd->SyncParams().mode, common);
      EXPECT_EQ(wnd->SyncParams().level, 3);
      EXPECT_EQ(wnd->SyncParams().red, 10);
      EXPECT_EQ(kb->Session().GetSyncFlag(), 1);
      EXPECT_EQ(hs->Session().GetSyncFlag(), 1);
      EXPECT_EQ(kb->Session().GetLightParams().mode, FindKindByName(Kinds::kKeyboard)->sameModes[size_t(common)]);
      EXPECT_EQ(hs->Session().GetLightParams().mode, FindKindByName(Kinds::kHeadset)->sameModes[size_t(common)]);
    }
  }
  // A mode without a common mode ends the action.
  Select(Kinds::kKeyboard);
  kb->Session().SetSyncFlag(0);
  hs->Session().SetSyncFlag(0);
  kb->Session().SetLightSettings(7, 0, 0, 0);
  Send("click", "deng_same_mode");
  EXPECT_EQ(kb->Session().GetSyncFlag(), 0);
  EXPECT_EQ(hs->Session().GetSyncFlag(), 0);
}

TEST_F(Switchboard, DefaultsAreRestoredOnlyAfterTheUserConfirms) {
  std::vector<MessageBoxRequest> asked;
  // The hook records each request and answers 0 instead of showing a box. It captures asked, so it
  // is removed right after the last Send.
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    asked.push_back(r);
    return 0;
  });
  Open();
  EXPECT_EQ(Send("click", "default_btn"), RouteOutcome::kHandled);
  EXPECT_TRUE(asked.empty());  // no page selected: nothing to ask about
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  // The window selects the only page on its own, and the same click must then ask exactly once.
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  Send("click", "default_btn");
  SetMessageBoxHook({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "message_text_22");
  EXPECT_TRUE(asked[0].textIsKey);
  EXPECT_EQ(asked[0].buttons, kMsgButtonsConfirmCancel);
  EXPECT_EQ(asked[0].parent, wnd->GetHWND());
  EXPECT_EQ(asked[0].dpi, wnd->WindowDpi());
}

// Each click flips the window's lighting control and the page's host lighting together. The first
// click turning both off shows that they start on.
TEST_F(Switchboard, LightControlSwitchTogglesHostLightingOnThePages) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard); }));
  Send("click", "control_light_status");
  EXPECT_FALSE(wnd->LightingControl());
  EXPECT_FALSE(Page(Kinds::kKeyboard)->Session().GetHostLighting());
  Send("click", "control_light_status");
  EXPECT_TRUE(wnd->LightingControl());
  EXPECT_TRUE(Page(Kinds::kKeyboard)->Session().GetHostLighting());
}

TEST_F(Switchboard, PrevAndNextWalkTheShownEntriesWithoutWrapping) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  Select(Kinds::kKeyboard);
  const int kbIndex = Page(Kinds::kKeyboard)->GetStatusIndex();
  const int hsIndex = Page(Kinds::kHeadset)->GetStatusIndex();
  // The direction is worked out from the two status indices rather than fixed. A step past the
  // last entry leaves the selection unchanged.
  const char* towardsHeadset = hsIndex > kbIndex ? "device_select_next" : "device_select_prev";
  const char* towardsKeyboard = hsIndex > kbIndex ? "device_select_prev" : "device_select_next";
  Send("click", towardsHeadset);
  EXPECT_EQ(wnd->SelectedPage(), Page(Kinds::kHeadset));
  Send("click", towardsHeadset);  // no wrap
  EXPECT_EQ(wnd->SelectedPage(), Page(Kinds::kHeadset));
  Send("click", towardsKeyboard);
  EXPECT_EQ(wnd->SelectedPage(), Page(Kinds::kKeyboard));
}

}  // namespace
}  // namespace talmi::test
