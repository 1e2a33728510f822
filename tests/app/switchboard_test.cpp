// The switchboard: its tables looked up as data, then the actions taken by
// the real main window.
#include "app/routing/switchboard.h"
#include "devices/light_effects.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/button.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

TEST(SwitchboardTables, NamesAndPrefixesAreLookedUpByTheirCaseRules) {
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
      {"click", "key_5", true, Route::kPage, 5},
      {"click", "KEY_12", true, Route::kPage, 12},
      {"click", "key_", false, Route::kNone, -1},
      {"click", "key_butt_keysave", true, Route::kEditor, -1},
      {"click", "windowdeviceset_1", true, Route::kControlPanel, 1},
      {"click", "device_select", false, Route::kNone, -1},
      {"selectchanged", "device_select", true, Route::kDeviceSelect, -1},
      {"selectchanged", "polling_rate_option_2", true, Route::kPage, 2},
      {"selectchanged", "Deng_Op_Tab", true, Route::kFunctionView, -1},
      {"selectchanged", "Virtual7.1_Op_tab", true, Route::kFunctionView, -1},
      {"valuechanged", "DPI_slider_3", true, Route::kPage, 3},
      {"movevaluechanged", "kelma_DPI_slider_2", true, Route::kDpiMoveEdit, 2},
      {"itemselect", "device_profile_combo", true, Route::kProfileTimer, -1},
      {"killfocus", "DPI_edit_4", true, Route::kPage, 4},
      {"setfocus", "keyset_keyboard_text_edit", true, Route::kKeyCapture, -1},
      {"timer", "closebtn", false, Route::kNone, -1},
      {"msenter", "kelmams_key_3", false, Route::kNone, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    const RouteHit hit = LookupRoute(c.type, c.name);
    ASSERT_EQ(bool(hit), c.routed);
    if (!c.routed) continue;
    EXPECT_EQ(hit.row->route, c.route);
    EXPECT_EQ(hit.number, c.number);
  }
  EXPECT_EQ(LookupRoute("selectchanged", "magic_Op_tab").row->arg, 7);
  EXPECT_EQ(LookupRoute("click", "device_select_prev").row->arg, -1);
}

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

class Switchboard : public AppTest {
 protected:
  // Delivers a notification from a control of that name, as the toolkit does.
  RouteOutcome Send(const char* type, const char* name, WPARAM w = 0) {
    CButtonUI sender;
    sender.SetName(name);
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = &sender;
    msg.wParam = w;
    wnd->Notify(msg);
    return wnd->LastRoute();
  }
  void Select(PageKind kind) {
    EntryOf(kind)->Select(true);
    ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(kind); }));
  }
};

TEST_F(Switchboard, ActionsFollowTheSelectedPage) {
  Open();
  // No device shown: nothing has a page to go to.
  EXPECT_EQ(Send("click", "key_5"), RouteOutcome::kNoPage);
  EXPECT_EQ(Send("click", "Close_BKCOLOR_BTN"), RouteOutcome::kNoPage);
  EXPECT_EQ(Send("click", "Macro_inset_moveleftkey_btn"), RouteOutcome::kNotRouted);

  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  Select(PageKind::Headset);
  EXPECT_EQ(Send("selectchanged", "polling_rate_option_2"), RouteOutcome::kWrongKind);
  EXPECT_EQ(Send("click", "key_5"), RouteOutcome::kWrongKind);
  EXPECT_EQ(Send("click", "Close_BKCOLOR_BTN"), RouteOutcome::kHandled);
  Select(PageKind::Keyboard);
  EXPECT_EQ(Send("selectchanged", "polling_rate_option_2"), RouteOutcome::kHandled);
  EXPECT_EQ(Send("selectchanged", "system_Op_tab"), RouteOutcome::kHandled);
  EXPECT_EQ(Page(PageKind::Keyboard)->GetFunctionView(), 4);
  // The keyboard page hosts the macro editor: the editor takes its clicks.
  EXPECT_EQ(Send("click", "macro_btn_save"), RouteOutcome::kHandled);
}

TEST_F(Switchboard, EveryNotificationButTimerLeavesTwoDebugLines) {
  Open();
  std::vector<std::string> lines;
  std::mutex lock;
  SetDebugOutputEnabled(true);
  SetDebugOutputSink([&](std::string_view l) {
    std::lock_guard g(lock);
    lines.emplace_back(l);
  });
  for (const char* type : {"click", "selectchanged", "itemclick", "textchanged", "menu"}) {
    {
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
  SetDebugOutputSink({});
  SetDebugOutputEnabled(false);
}

// The selected page's mode code, its common mode, and what every page kind
// gets in return.
TEST_F(Switchboard, SameModeTranslatesTheSelectedModeForEveryKind) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  COrvaneUSBDevice* kb = Page(PageKind::Keyboard);
  COrvaneUSBDevice* hs = Page(PageKind::Headset);
  for (PageKind source : {PageKind::Keyboard, PageKind::Headset}) {
    for (int common = 0; common < kCommonModes; ++common) {
      SCOPED_TRACE(int(source) * 10 + common);
      Select(source);
      kb->SetSyncFlag(0);
      hs->SetSyncFlag(0);
      const int code = kSameModeCodes[size_t(common)][size_t(source)];
      // Mode code, level 3, speed 2; colourful off, colour 10/20/30.
      Page(source)->SetLightSettings(uint32_t(code) | 3u << 8 | 2u << 16, 0u | 10u << 8 | 20u << 16 | 30u << 24, 0, 0);
      EXPECT_EQ(Send("click", "deng_same_mode"), RouteOutcome::kHandled);
      EXPECT_EQ(wnd->SyncParams().mode, common);
      EXPECT_EQ(wnd->SyncParams().level, 3);
      EXPECT_EQ(wnd->SyncParams().red, 10);
      EXPECT_EQ(kb->GetSyncFlag(), 1);
      EXPECT_EQ(hs->GetSyncFlag(), 1);
      EXPECT_EQ(kb->GetLightParams().mode, kSameModeCodes[size_t(common)][size_t(PageKind::Keyboard)]);
      EXPECT_EQ(hs->GetLightParams().mode, kSameModeCodes[size_t(common)][size_t(PageKind::Headset)]);
    }
  }
  // A mode without a common mode ends the action.
  Select(PageKind::Keyboard);
  kb->SetSyncFlag(0);
  hs->SetSyncFlag(0);
  kb->SetLightSettings(7, 0, 0, 0);
  Send("click", "deng_same_mode");
  EXPECT_EQ(kb->GetSyncFlag(), 0);
  EXPECT_EQ(hs->GetSyncFlag(), 0);
}

TEST_F(Switchboard, DefaultsAreRestoredOnlyAfterTheUserConfirms) {
  std::vector<MessageBoxRequest> asked;
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    asked.push_back(r);
    return 0;
  });
  Open();
  EXPECT_EQ(Send("click", "default_btn"), RouteOutcome::kHandled);
  EXPECT_TRUE(asked.empty());  // no page selected: nothing to ask about
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(PageKind::Keyboard); }));
  Send("click", "default_btn");
  SetMessageBoxHook({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "message_text_22");
  EXPECT_TRUE(asked[0].textIsKey);
  EXPECT_EQ(asked[0].buttons, kMsgButtonsConfirmCancel);
  EXPECT_EQ(asked[0].parent, wnd->GetHWND());
  EXPECT_EQ(asked[0].dpi, wnd->WindowDpi());
}

TEST_F(Switchboard, LightControlSwitchTogglesHostLightingOnThePages) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return Attached(PageKind::Keyboard); }));
  Send("click", "control_light_status");
  EXPECT_FALSE(wnd->LightingControl());
  EXPECT_FALSE(Page(PageKind::Keyboard)->GetHostLighting());
  Send("click", "control_light_status");
  EXPECT_TRUE(wnd->LightingControl());
  EXPECT_TRUE(Page(PageKind::Keyboard)->GetHostLighting());
}

TEST_F(Switchboard, PrevAndNextWalkTheShownEntriesWithoutWrapping) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  Select(PageKind::Keyboard);
  const int kbIndex = Page(PageKind::Keyboard)->GetStatusIndex();
  const int hsIndex = Page(PageKind::Headset)->GetStatusIndex();
  const char* towardsHeadset = hsIndex > kbIndex ? "device_select_next" : "device_select_prev";
  const char* towardsKeyboard = hsIndex > kbIndex ? "device_select_prev" : "device_select_next";
  Send("click", towardsHeadset);
  EXPECT_EQ(wnd->SelectedPage(), Page(PageKind::Headset));
  Send("click", towardsHeadset);  // no wrap
  EXPECT_EQ(wnd->SelectedPage(), Page(PageKind::Headset));
  Send("click", towardsKeyboard);
  EXPECT_EQ(wnd->SelectedPage(), Page(PageKind::Keyboard));
}

}  // namespace
}  // namespace talmi::test
