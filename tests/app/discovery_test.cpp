// Device discovery end to end: the real main window on the simulated bus.
#include "tests/app/app_fixture.h"

namespace talmi::test {
namespace {

using Discovery = AppTest;

TEST_F(Discovery, TwoDevicesAtStartShowTheWindowOnlyAfterTheFirstPassWithBothEntries) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  wnd = std::make_unique<RecordingMainWnd>(Config());
  ASSERT_NE(wnd->CreateMain(), nullptr);
  // Hidden from initialisation until the first pass reports.
  bool shownEarly = false;
  // Polls by hand rather than through Open, because Open would already wait for FirstPassDone;
  // shownEarly is set if the window was ever visible after an arrival was counted but before the
  // pass finished, and the wait ends only once the pass is done and the window is visible and not
  // minimised.
  ASSERT_TRUE(WaitFor([&] {
    if (!wnd->FirstPassDone() && IsWindowVisible(wnd->GetHWND()) && wnd->ArrivalCount() > 0)
      shownEarly = true;
    return wnd->FirstPassDone() && Visible();
  }));
  EXPECT_FALSE(shownEarly);
  EXPECT_EQ(ShownEntries(), 2);
  EXPECT_TRUE(EntryShown(Kinds::kKeyboard));
  EXPECT_TRUE(EntryShown(Kinds::kHeadset));
  EXPECT_TRUE(Attached(Kinds::kKeyboard));
  EXPECT_TRUE(Attached(Kinds::kHeadset));
  // With both entries shown, the no-device hint must be hidden.
  EXPECT_FALSE(Find(kNoDeviceName)->IsVisible());
  // The mouse page exists from the start but stays hidden.
  ASSERT_NE(Page(Kinds::kMouse), nullptr);
  EXPECT_FALSE(EntryShown(Kinds::kMouse));
}

TEST_F(Discovery, EveryKindOfTheLineAttachesToItsOwnPage) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "mouse", "pad", "headset"}));
  Open();
  const std::string_view kinds[] = {Kinds::kKeyboard, Kinds::kMouse, Kinds::kMousePad,
                            Kinds::kHeadset};
  // All four kinds are checked in one wait because each may attach at a different moment; a single
  // missing kind keeps it polling up to WaitFor's 8 s bound.
  ASSERT_TRUE(WaitFor([&] {
    for (std::string_view k : kinds)
      if (!Attached(k) || !EntryShown(k)) return false;
    return true;
  }));
  EXPECT_EQ(ShownEntries(), 4);
  for (std::string_view k : kinds) EXPECT_EQ(wnd->Pages(k).size(), 1u) << k;
  // Every device here was plugged on its cable, so the mouse page must not report the receiver
  // path.
  EXPECT_FALSE(Page(Kinds::kMouse)->IsOnReceiver());
}

TEST_F(Discovery, TheMouseThroughItsReceiverAttachesTheMousePage) {
  ASSERT_TRUE(sim.Plug(bus, {"mouse-receiver"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kMouse) && EntryShown(Kinds::kMouse); }));
  EXPECT_TRUE(Page(Kinds::kMouse)->IsOnReceiver());
  EXPECT_EQ(wnd->Pages(Kinds::kMouse).size(), 1u);
}

TEST_F(Discovery, NoDeviceShowsTheWindowWithTheHint) {
  Open();
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  EXPECT_EQ(ShownEntries(), 0);
  EXPECT_TRUE(Find(kNoDeviceName)->IsVisible());
}

TEST_F(Discovery, ReceiverWhileCableInUseChangesNothingThenCableOutSwitchesToTheReceiver) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  Open();
  COrvaneUSBDevice* kb = Page(Kinds::kKeyboard);
  ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard) && EntryShown(Kinds::kKeyboard); }));
  EXPECT_FALSE(kb->IsOnReceiver());

  // The wait on Slot(2) makes sure the new device was seen, and Settle then gives any late switch
  // time to happen before the page is checked to have stayed on its cable.
  ASSERT_TRUE(sim.Plug(bus, {"keyboard-receiver"}));
  ASSERT_TRUE(WaitFor([&] { return wnd->Slot(2).IsAttached(); }));
  Settle();
  EXPECT_FALSE(kb->IsOnReceiver());
  EXPECT_TRUE(EntryShown(Kinds::kKeyboard));
  EXPECT_EQ(wnd->Pages(Kinds::kKeyboard).size(), 1u);

  // Pulling the cable must move the same page object kb onto the receiver, not make a second page;
  // the page count and the entry count both stay at 1.
  ASSERT_TRUE(bus.Unplug("keyboard"));
  ASSERT_TRUE(WaitFor([&] { return kb->IsOnReceiver() && kb->IsPrimaryChannelOpen(); }));
  Settle();
  EXPECT_TRUE(EntryShown(Kinds::kKeyboard));
  EXPECT_EQ(ShownEntries(), 1);
  EXPECT_EQ(wnd->Pages(Kinds::kKeyboard).size(), 1u);
}

TEST_F(Discovery, CablePluggedWhileTheReceiverIsInUseSwitchesToTheCableWithMessage3331) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard-receiver"}));
  Open();
  COrvaneUSBDevice* kb = Page(Kinds::kKeyboard);
  ASSERT_TRUE(WaitFor([&] { return kb->IsPrimaryChannelOpen() && kb->IsOnReceiver(); }));
  // Behind the receiver the entry shows once the link is reported up.
  ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kKeyboard); }));
  // Clearing the record means Saw below only finds messages sent after the cable was plugged.
  wnd->messages.clear();

  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  ASSERT_TRUE(WaitFor([&] { return kb->IsPrimaryChannelOpen() && !kb->IsOnReceiver(); }));
  // The message carries the page's status index in wParam and 1 in lParam.
  EXPECT_TRUE(wnd->Saw(kMsgReceiverLink, WPARAM(kb->GetStatusIndex()), 1));
  EXPECT_TRUE(EntryShown(Kinds::kKeyboard));
}

TEST_F(Discovery, RemovingTheOnlyDeviceShowsTheHintAndBothTabsGoToTheFirst) {
  ASSERT_TRUE(sim.Plug(bus, {"headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kHeadset); }));
  // The page tab starts away from 0, so the later check that it went back to 0 proves the removal
  // moved it.
  EXPECT_NE(Tab(kPageSwitchName)->GetCurSel(), 0);

  ASSERT_TRUE(bus.Unplug("headset"));
  ASSERT_TRUE(WaitFor([&] { return !EntryShown(Kinds::kHeadset); }));
  EXPECT_FALSE(Attached(Kinds::kHeadset));
  EXPECT_TRUE(Find(kNoDeviceName)->IsVisible());
  EXPECT_EQ(Tab(kPageSwitchName)->GetCurSel(), 0);
  EXPECT_EQ(Tab(kPowerSwitchName)->GetCurSel(), 0);
  EXPECT_FALSE(Tab(kPowerSwitchName)->IsVisible());
}

TEST_F(Discovery, RemovingTheSelectedDeviceSelectsTheOtherShownOne) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  // Pick the keyboard, then pull it.
  EntryOf(Kinds::kKeyboard)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  ASSERT_TRUE(bus.Unplug("keyboard"));
  ASSERT_TRUE(WaitFor([&] { return !EntryShown(Kinds::kKeyboard); }));
  // With the keyboard gone, the headset is the only shown entry left, so both the selected page
  // and the page tab must follow it.
  EXPECT_EQ(wnd->SelectedPage(), Page(Kinds::kHeadset));
  EXPECT_TRUE(EntryOf(Kinds::kHeadset)->IsSelected());
  CDeviceOptionUI* hs = EntryOf(Kinds::kHeadset);
  EXPECT_EQ(Tab(kPageSwitchName)->GetCurSel(), hs->GetBindIndex());
}

TEST_F(Discovery, PlugWhileHiddenInTheTrayShowsTheWindow) {
  MainWndConfig c = Config();
  c.assumeTrayHost = true;
  Open(c);
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  wnd->HideToTray();
  ProcessUiEvents();
  // Checks IsWindowVisible alone, not Visible, because hiding to the tray is judged by visibility,
  // not by whether the window is minimised.
  ASSERT_FALSE(IsWindowVisible(wnd->GetHWND()));
  ASSERT_TRUE(sim.Plug(bus, {"headset"}));
  ASSERT_TRUE(WaitFor([&] { return Visible() && EntryShown(Kinds::kHeadset); }));
}

TEST_F(Discovery, AnIdleProgramDoesNotEnumerateAgainUntilTheBusChanges) {
  Open();
  const auto firstPass = std::chrono::steady_clock::now();
  const uint64_t before = wnd->Enumerations();
  // Settle keeps the UI loop running for 900 ms, so any enumeration triggered without a bus change
  // would be counted.
  Settle(900);
  // Well under the 2 s safety pass: nothing changed, nothing enumerated.
  ASSERT_LT(std::chrono::steady_clock::now() - firstPass, std::chrono::milliseconds(kFullPassMs));
  EXPECT_EQ(wnd->Enumerations(), before);
  ASSERT_TRUE(sim.Plug(bus, {"headset"}));
  ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kHeadset); }));
  // Plugging the headset changes the bus, which must trigger at least one further enumeration.
  EXPECT_GT(wnd->Enumerations(), before);
}

}  // namespace
}  // namespace talmi::test
