// Window behaviours driven through the native widgets: modal loops, system
// commands, top-most and tool windows, close on deactivation, anchoring and
// the screen messages.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "tests/toolkit/test_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "tests/toolkit/window_events.h"
#include "toolkit/window/window_place.h"

namespace talmi::test {
namespace {

// Each test starts from a shown owner dialog at 40,40, sized 360 by 240, and waits for exactly one
// window-init notification so its skin is loaded before the test acts.
class WindowBehaviourTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    owner = std::make_unique<TestWnd>("XML_SMALL");
    ASSERT_TRUE(owner->Create(nullptr, "owner", UI_WNDSTYLE_DIALOG, 0, 40, 40, 360, 240));
    owner->ShowWindow(true, true);
    ASSERT_TRUE(WaitFor([&] { return owner->Count(DUI_MSGTYPE_WINDOWINIT) == 1; }));
  }
  void TearDown() override {
    if (IsWindow(owner->GetHWND())) DestroyWindow(owner->GetHWND());
    owner.reset();
    ToolkitTest::TearDown();
  }
  // Counts how often a message number reached the window's custom-message handler.
  static int CountOf(const TestWnd& w, UINT m) {
    int n = 0;
    for (UINT x : w.messages)
      if (x == m) ++n;
    return n;
  }
  std::unique_ptr<TestWnd> owner;
};

TEST_F(WindowBehaviourTest, ModalWindowBlocksItsOwnerAndReturnsItsCloseCode) {
  TestWnd dialog("XML_MODAL");
  ASSERT_TRUE(dialog.Create(owner->GetHWND(), "modal", UI_WNDSTYLE_DIALOG, 0));
  const HWND ownerHwnd = owner->GetHWND();
  const POINT inside{100, 100};
  int downsDuringModal = -1;
  bool ownerAliveAfterEscape = false;
  // ShowModal only returns once the dialog closes, so a zero-delay timer does the probing from
  // inside the modal loop. It clicks and presses Escape at the owner, measures how many
  // button-down messages got through, records whether the owner survived, and closes the dialog
  // with code 5.
  QTimer::singleShot(0, [&] {
    const int before = CountOf(*owner, WM_LBUTTONDOWN);
    ClickAt(ownerHwnd, inside);
    PressKey(ownerHwnd, Qt::Key_Escape);  // would close the owner if it got through
    ProcessUiEvents();
    downsDuringModal = CountOf(*owner, WM_LBUTTONDOWN) - before;
    ownerAliveAfterEscape = IsWindow(ownerHwnd);
    dialog.Close(5);
  });
  // ShowModal returns the code that was passed to Close, and the dialog's native window is gone by
  // then.
  EXPECT_EQ(dialog.ShowModal(), 5u);
  EXPECT_EQ(downsDuringModal, 0);
  EXPECT_TRUE(ownerAliveAfterEscape);
  EXPECT_FALSE(IsWindow(dialog.GetHWND()));
  // Once the modal window is gone the owner takes input again.
  const int before = CountOf(*owner, WM_LBUTTONDOWN);
  ClickAt(ownerHwnd, inside);
  EXPECT_EQ(CountOf(*owner, WM_LBUTTONDOWN), before + 1);
}

TEST_F(WindowBehaviourTest, SystemCommandsChangeTheWindowState) {
  const HWND h = owner->GetHWND();
  // Each step sends a system command, then waits for the expected minimised and maximised flags,
  // because the native state changes asynchronously.
  const struct {
    WPARAM command;
    bool iconic, zoomed;
  } steps[] = {
      {SC_MAXIMIZE, false, true}, {SC_RESTORE, false, false}, {SC_MINIMIZE, true, false},
      {SC_RESTORE, false, false}, {SC_MAXIMIZE, false, true}, {SC_MINIMIZE, true, false},
      {SC_RESTORE, false, true},  // back to maximised, where it was minimised from
      {SC_RESTORE, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    SendMessage(h, WM_SYSCOMMAND, s.command, 0);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(h) == s.iconic && IsZoomed(h) == s.zoomed; }));
  }
  // SC_CLOSE destroys the owner, and TearDown's guard then skips destroying it again.
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(h); }));
}

TEST_F(WindowBehaviourTest, ToolAndTopMostStylesReachTheNativeWindow) {
  TestWnd tool("XML_MODAL");
  // Both extended styles must reach the host widget: the tool style becomes Qt::Tool, and top-most
  // can be read back.
  ASSERT_TRUE(tool.Create(owner->GetHWND(), "tool", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  QWidget* host = HostWidget(tool.GetHWND());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(IsTopMost(tool.GetHWND()));
  tool.ShowWindow(true, false);
  // Top-most can be switched at runtime in either direction, and each window keeps its own
  // setting.
  ASSERT_TRUE(SetTopMost(tool.GetHWND(), false));
  EXPECT_FALSE(IsTopMost(tool.GetHWND()));
  EXPECT_TRUE(IsWindowVisible(tool.GetHWND()));  // a flag change leaves it shown
  EXPECT_FALSE(IsTopMost(owner->GetHWND()));
  ASSERT_TRUE(SetTopMost(owner->GetHWND(), true));
  EXPECT_TRUE(IsTopMost(owner->GetHWND()));
  DestroyWindow(tool.GetHWND());
}

TEST_F(WindowBehaviourTest, ChooserClosesWhenAnotherWindowTakesTheFocus) {
  // The loop runs once with close-on-deactivate on and once with it off. Activation is waited for
  // each time, because focus moves asynchronously.
  for (bool closes : {true, false}) {
    SCOPED_TRACE(closes);
    TestWnd chooser("XML_MODAL");
    ASSERT_TRUE(chooser.Create(owner->GetHWND(), "chooser", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW));
    ASSERT_TRUE(SetCloseOnDeactivate(chooser.GetHWND(), closes));
    chooser.ShowWindow(true, true);
    QWidget* host = HostWidget(chooser.GetHWND());
    host->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == host; }));
    HostWidget(owner->GetHWND())->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == HostWidget(owner->GetHWND()); }));
    if (closes) {
      // With the flag set, the chooser goes away once the owner is active. With it off, the
      // chooser is still alive after events are pumped, and the test destroys it.
      EXPECT_TRUE(WaitFor([&] { return !IsWindow(chooser.GetHWND()); }));
    } else {
      ProcessUiEvents();
      EXPECT_TRUE(IsWindow(chooser.GetHWND()));
      DestroyWindow(chooser.GetHWND());
    }
  }
}

TEST_F(WindowBehaviourTest, AnchoringPlacesAWindowNextToAControl) {
  // The minbtn control comes from the owner's skin, and its client rectangle is turned into screen
  // points to compute where the popup should land.
  CControlUI* anchor = owner->FindControl("minbtn");
  ASSERT_NE(anchor, nullptr);
  const RECT a = anchor->GetPos();
  TestWnd popup("XML_MODAL");
  ASSERT_TRUE(popup.Create(owner->GetHWND(), "popup", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 120, 80));
  POINT tl{a.left, a.top}, br{a.right, a.bottom};
  ASSERT_TRUE(ClientToScreen(owner->GetHWND(), &tl));
  ASSERT_TRUE(ClientToScreen(owner->GetHWND(), &br));
  const RECT area = GetMonitorWorkArea(owner->GetHWND());
  // Expected corners for a 120 by 80 popup with a gap of 4: Below puts it at the anchor's left, 4
  // under its bottom; Right puts it 4 beyond its right edge, level with its top.
  const struct {
    Anchor side;
    int x, y;
  } cases[] = {
      {Anchor::Below, tl.x, br.y + 4},
      {Anchor::Right, br.x + 4, tl.y},
      // No room above the title bar: it goes below instead.
      {Anchor::Above, tl.x, tl.y - 4 - 80 >= area.top ? tl.y - 4 - 80 : br.y + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    ASSERT_TRUE(PlaceNextTo(popup.GetHWND(), owner->GetHWND(), a, c.side, 4));
    RECT rc{};
    GetWindowRect(popup.GetHWND(), &rc);
    // The left edge is clamped so the popup stays inside the work area: it is at most area.right
    // minus 120.
    EXPECT_EQ(rc.left, std::min(c.x, static_cast<int>(area.right) - 120));
    EXPECT_EQ(rc.top, c.y);
  }
  // An anchor at the bottom of the screen puts the window above it.
  MoveWindow(owner->GetHWND(), 40, area.bottom - 240, 360, 240);
  ProcessUiEvents();
  RECT bottomAnchor{10, 200, 60, 230};
  POINT at{bottomAnchor.left, bottomAnchor.top};
  ClientToScreen(owner->GetHWND(), &at);
  // No gap is passed here, and the popup's bottom is expected exactly at the anchor's top.
  ASSERT_TRUE(PlaceNextTo(popup.GetHWND(), owner->GetHWND(), bottomAnchor, Anchor::Below));
  RECT rc{};
  GetWindowRect(popup.GetHWND(), &rc);
  EXPECT_EQ(rc.bottom, at.y);
  EXPECT_LE(rc.bottom, area.bottom);
  DestroyWindow(popup.GetHWND());
}

TEST_F(WindowBehaviourTest, WorkAreaIsTheWindowsMonitor) {
  // For both the owner and a null window, the work area must match the primary screen's available
  // geometry.
  const QRect g = QGuiApplication::primaryScreen()->availableGeometry();
  const RECT area = GetMonitorWorkArea(owner->GetHWND());
  EXPECT_EQ(area.left, g.left());
  EXPECT_EQ(area.top, g.top());
  EXPECT_EQ(RectWidth(area), g.width());
  EXPECT_EQ(RectHeight(area), g.height());
  const RECT none = GetMonitorWorkArea(nullptr);
  EXPECT_EQ(RectWidth(none), g.width());
  // GetCursorPos has to report the position that Qt has just set.
  QCursor::setPos(QPoint(g.left() + 33, g.top() + 44));
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, g.left() + 33);
  EXPECT_EQ(cursor.y, g.top() + 44);
}

TEST_F(WindowBehaviourTest, ScreenChangesReachTheWindows) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // The rounded logical DPI is the base that the test scales up by half and then returns to.
  const int baseDpi = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
  RECT suggested{};
  WPARAM dpiWParam = 0;
  LPARAM displayLParam = 0;
  // The hook keeps the wParam of WM_DPICHANGED and copies at once the RECT its lParam points to.
  // It also keeps the lParam of WM_DISPLAYCHANGE, and handles neither message.
  owner->onMessage = [&](UINT m, WPARAM w, LPARAM l, bool& handled) -> LRESULT {
    handled = false;
    if (m == WM_DPICHANGED) {
      dpiWParam = w;
      suggested = *reinterpret_cast<const RECT*>(l);
    }
    if (m == WM_DISPLAYCHANGE) displayLParam = l;
    return 0;
  };
  RECT before{};
  GetWindowRect(owner->GetHWND(), &before);
  const int target = baseDpi * 3 / 2;
  // The signal is handled synchronously, so counts are checked without pumping. Both words of
  // wParam carry the new DPI, and the suggested width scales by target over base: at 96 to 144, a
  // width of 360 becomes 540, with the left edge unchanged.
  emit screen->logicalDotsPerInchChanged(target);
  EXPECT_EQ(CountOf(*owner, WM_DPICHANGED), 1);
  EXPECT_EQ(LOWORD(dpiWParam), target);
  EXPECT_EQ(HIWORD(dpiWParam), target);
  EXPECT_EQ(RectWidth(suggested), RectWidth(before) * target / baseDpi);
  EXPECT_EQ(suggested.left, before.left);
  emit screen->logicalDotsPerInchChanged(target);  // no change: nothing sent
  EXPECT_EQ(CountOf(*owner, WM_DPICHANGED), 1);
  emit screen->logicalDotsPerInchChanged(baseDpi);
  EXPECT_EQ(CountOf(*owner, WM_DPICHANGED), 2);
  EXPECT_EQ(LOWORD(dpiWParam), baseDpi);

  // Emitting the current geometry still sends WM_DISPLAYCHANGE, with the width in the low word of
  // lParam and the height in the high word.
  emit screen->geometryChanged(screen->geometry());
  EXPECT_EQ(CountOf(*owner, WM_DISPLAYCHANGE), 1);
  EXPECT_EQ(GET_X_LPARAM(displayLParam), screen->geometry().width());
  EXPECT_EQ(GET_Y_LPARAM(displayLParam), screen->geometry().height());
  // The hook captures locals by reference, so it is cleared before they go out of scope.
  owner->onMessage = nullptr;
}

}  // namespace
}  // namespace talmi::test
