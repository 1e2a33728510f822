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
  using K = PageKind;
  const struct {
    std::vector<K> kinds;
    std::optional<K> remembered;
    int entry;
  } cases[] = {
      {{K::Keyboard, K::Headset}, std::nullopt, 0},
      {{K::Keyboard, K::Headset}, K::Headset, 1},
      {{K::None, K::Headset}, K::Keyboard, 1},  // the remembered device is not there
      {{K::None, K::None}, K::Keyboard, -1},
      {{K::Mouse, K::Keyboard, K::Keyboard}, K::Keyboard, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseStartEntry(c.kinds, c.remembered), c.entry);
}

// The device the user picked in the strip is the one the next start shows;
// the strip's own choices are not remembered.
TEST_F(WindowRules, TheNextStartShowsTheDevicePickedLast) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return EntryShown(PageKind::Keyboard) && EntryShown(PageKind::Headset); }));
  EXPECT_FALSE(RememberedShownPage()) << "nothing picked yet";
  const int first = wnd->CountShownEntries().first;
  EXPECT_EQ(wnd->SelectedPage(), dynamic_cast<COrvaneUSBDevice*>(wnd->EntryAt(first)->GetPage()))
      << "the first start shows the first entry of the strip";
  EntryOf(PageKind::Keyboard)->Select(false);
  EntryOf(PageKind::Headset)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(PageKind::Headset); }));
  EXPECT_EQ(RememberedShownPage(), PageKind::Headset);
  Close();
  Open();
  ASSERT_TRUE(WaitFor([&] { return EntryShown(PageKind::Headset); }));
  EXPECT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(PageKind::Headset); }));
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
