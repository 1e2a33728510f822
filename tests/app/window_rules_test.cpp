// The main window's rules on the desktop: the close button without a tray,
// the page it starts on, and the size it keeps.
#include "app/main_wnd/start_page.h"
#include "tests/app/app_fixture.h"

namespace talmi::test {
namespace {

using WindowRules = AppTest;

// No notification area here (offscreen): the close button ends the
// program instead of leaving a window nobody can bring back.
TEST_F(WindowRules, TheCloseButtonWithoutATrayEndsTheProgram) {
  Open();
  ASSERT_FALSE(wnd->HasTrayHost());
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  EXPECT_EQ(Find("closebtn")->GetToolTip().str(), "Close");
  Notify("click", Find("closebtn"));
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(wnd->GetHWND()); }));
}

TEST(StartPage, TheKindShownLastElseTheFirstShownEntry) {
  const std::string kb(Kinds::kKeyboard), hs(Kinds::kHeadset), ms(Kinds::kMouse);
  const struct {
    std::vector<std::string> kinds;  // "" for an entry not shown
    std::optional<std::string> remembered;
    int entry;
  } cases[] = {
      {{kb, hs}, std::nullopt, 0},
      {{kb, hs}, hs, 1},
      {{"", hs}, kb, 1},  // the remembered device is not there
      {{"", ""}, kb, -1},
      {{ms, kb, kb}, kb, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseStartEntry(c.kinds, c.remembered), c.entry);
}

// The device the user picked in the strip is the one the next start shows;
// the strip's own choices are not remembered.
TEST_F(WindowRules, TheNextStartShowsTheDevicePickedLast) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kKeyboard) && EntryShown(Kinds::kHeadset); }));
  EXPECT_FALSE(RememberedShownPage()) << "nothing picked yet";
  const int first = wnd->CountShownEntries().first;
  EXPECT_EQ(wnd->SelectedPage(), dynamic_cast<COrvaneUSBDevice*>(wnd->EntryAt(first)->GetPage()))
      << "the first start shows the first entry of the strip";
  EntryOf(Kinds::kKeyboard)->Select(false);
  EntryOf(Kinds::kHeadset)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kHeadset); }));
  EXPECT_EQ(RememberedShownPage(), std::string(Kinds::kHeadset));
  Close();
  Open();
  ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kHeadset); }));
  EXPECT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kHeadset); }));
}

// A size the user gave the window stays through a re-size while the DPI
// stays and it fits; a new DPI sizes it by the rule again.
TEST_F(WindowRules, AResizeKeepsTheUsersSizeWhileItFits) {
  RECT area{0, 0, 1366, 728};
  MainWndConfig cfg = Config();
  cfg.workArea = [&area](HWND) { return area; };
  Open(cfg);
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  wnd->Resize();
  RECT rc{};
  GetWindowRect(wnd->GetHWND(), &rc);
  ASSERT_EQ(rc.right - rc.left, 1000);
  MoveWindow(wnd->GetHWND(), 10, 10, 1200, 700);
  wnd->Resize();
  GetWindowRect(wnd->GetHWND(), &rc);
  EXPECT_EQ(rc.right - rc.left, 1200);
  EXPECT_EQ(rc.bottom - rc.top, 700);
  // Below the smallest size the window does not go.
  MoveWindow(wnd->GetHWND(), 10, 10, 600, 400);
  GetWindowRect(wnd->GetHWND(), &rc);
  EXPECT_EQ(rc.right - rc.left, 1000);
  EXPECT_EQ(rc.bottom - rc.top, 640);
  area = RECT{0, 0, 1920, 1040};
  wnd->Resize();
  GetWindowRect(wnd->GetHWND(), &rc);
  EXPECT_EQ(rc.right - rc.left, 1500);
  EXPECT_EQ(rc.bottom - rc.top, 960);
  CPaintManagerUI::SetAllDPI(96);
}

}  // namespace
}  // namespace talmi::test
