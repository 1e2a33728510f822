// The main window with a window manager (and without one): moving it by its
// title bar, maximising, sizing from the edges, closing, and the page it
// starts on.
#include <cstdlib>

#include "tests/desktop/desktop_fixture.h"

namespace talmi::desktop {
namespace {

constexpr int kSlack = 2;  // pixels a window manager may round a move by

bool Near(int a, int b) { return std::abs(a - b) <= kSlack; }

// A point of the title bar that no control takes: right of the title.
std::pair<int, int> CaptionPoint(DesktopSession& s) {
  const ReportWindow w = s.Main();
  const Control* title = w.Find("title_text");
  const int x = title ? title->rect.right + 40 : w.rect.left + 400;
  return {x, w.rect.top + (title ? title->rect.CenterY() - w.rect.top : 20)};
}

class Window : public DesktopSizesTest {};

TEST_P(Window, TheTitleBarMovesTheWindow) {
  Begin(GetParam());
  const Rect before = session.Main().rect;
  const auto [x, y] = CaptionPoint(session);
  // Up and left: a window manager holds a window back at the screen's edge.
  session.X().Drag(x, y, x - 120, y - 40);
  Report r;
  ASSERT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && Near(w->rect.left, before.left - 120) && Near(w->rect.top, before.top - 40);
  }, 4000, &r)) << "the window went from " << before.left << "," << before.top << " to "
                 << (r.Window("MainWnd") ? r.Window("MainWnd")->rect.left : -1) << ","
                 << (r.Window("MainWnd") ? r.Window("MainWnd")->rect.top : -1);
  EXPECT_EQ(r.Window("MainWnd")->rect.Width(), before.Width());
}

TEST_P(Window, ADoubleClickOnTheTitleBarMaximisesAndRestores) {
  Begin(GetParam());
  const Rect before = session.Main().rect;
  const auto [x, y] = CaptionPoint(session);
  session.X().DoubleClick(x, y);
  ASSERT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && w->maximized && w->rect.Width() == GetParam().width && w->rect.Height() == GetParam().height;
  }, 4000)) << "not maximised over the screen";
  // Every page still lays out inside the larger window.
  const ReportWindow big = session.Main();
  for (const Control& c : big.controls) {
    if (c.shown.Empty()) continue;
    EXPECT_TRUE(c.shown.Inside(big.rect)) << c.name;
  }
  Shot("maximised");
  const auto [x2, y2] = CaptionPoint(session);
  session.X().DoubleClick(x2, y2);
  ASSERT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && !w->maximized && w->rect.Width() == before.Width() && w->rect.Height() == before.Height();
  }, 4000)) << "not restored";
}

// Edges size the window, never below the size the program lays out for.
TEST_P(Window, TheEdgesSizeTheWindowDownToItsMinimum) {
  Begin(GetParam());
  const Rect before = session.Main().rect;
  EXPECT_EQ(session.Main().minWidth, before.Width());
  EXPECT_EQ(session.Main().minHeight, before.Height());
  // Bottom-right corner outwards (the window manager sizes it).
  session.X().Drag(before.right - 2, before.bottom - 2, before.right + 150, before.bottom + 60);
  Report r;
  ASSERT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && w->rect.Width() > before.Width() + 100 && w->rect.Height() > before.Height() + 40;
  }, 4000, &r)) << "the corner did not size the window";
  // The lists take the room: the macro editor's action list grows.
  ShowTab("macro_Op_tab");
  Shot("sized_larger");
  const Rect big = session.Main().rect;
  session.X().Drag(big.right - 2, big.bottom - 2, big.right - 500, big.bottom - 400);
  ASSERT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && w->rect.Width() == before.Width() && w->rect.Height() == before.Height();
  }, 4000)) << "the window went below its smallest size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Window, testing::Values(kSmallEnglish, kLargeGerman), ScreenName);

// Without a window manager the window follows the pointer itself.
TEST_F(DesktopTest, TheTitleBarMovesTheWindowWithoutAWindowManager) {
  SessionOptions options;
  options.windowManager = false;
  Begin(kSmallEnglish, options);
  const Rect before = session.Main().rect;
  const auto [x, y] = CaptionPoint(session);
  session.X().Drag(x, y, x + 90, y + 50, 20);
  EXPECT_TRUE(session.WaitFor([&](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && Near(w->rect.left, before.left + 90) && Near(w->rect.top, before.top + 50);
  }, 4000));
}

// No notification area here (no session bus): the close button ends the
// program, as it does in other programs on such a desktop.
TEST_F(DesktopTest, TheCloseButtonEndsTheProgramWithoutATray) {
  Begin(kSmallEnglish);
  ASSERT_TRUE(session.ClickControl("closebtn"));
  EXPECT_EQ(session.Program().WaitExit(10000), 0) << "the program is still running (or failed)";
}

// The program opens on the device shown last; the first start on the
// first device of the strip.
TEST_F(DesktopTest, TheProgramStartsOnTheDeviceShownLast) {
  Begin(kSmallEnglish);
  auto selectedName = [](const Report& r) {
    const ReportWindow* w = r.Window("MainWnd");
    if (!w) return std::string();
    const std::vector<const Control*> options = w->FindAll("device_select");
    const std::vector<const Control*> names = w->FindAll("device_select_name");
    for (size_t i = 0; i < options.size() && i < names.size(); ++i)
      if (options[i]->selected.value_or(false)) return names[i]->text;
    return std::string();
  };
  const ReportWindow w = session.Main();
  const std::vector<const Control*> names = w.FindAll("device_select_name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(selectedName(session.Latest()), names[0]->text) << "the first start shows the first device";
  const std::string last = names[1]->text;
  session.X().Click(names[1]->shown.CenterX(), names[1]->shown.CenterY() - 20);
  ASSERT_TRUE(session.WaitFor([&](const Report& r) { return selectedName(r) == last; }));
  ASSERT_TRUE(session.ClickControl("closebtn"));
  ASSERT_EQ(session.Program().WaitExit(10000), 0);
  ASSERT_TRUE(session.Restart()) << session.Error();
  EXPECT_TRUE(session.WaitFor([&](const Report& r) { return selectedName(r) == last; }, 5000))
      << "started on " << selectedName(session.Latest()) << ", not on " << last;
}

// Started from the build folder (no TALMI_PROGRAM_DIR), the program finds
// the checkout's skin, data and language files.
TEST_F(DesktopTest, TheProgramRunsFromItsBuildFolder) {
  Begin(kSmallGerman);
  const std::optional<Control> title = session.WaitControl("title_text");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text.find("%["), std::string::npos);
  const std::optional<Control> tab = session.WaitControl("deng_Op_tab");
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->text, "Beleuchtung") << "the German language file is in use";
}

}  // namespace
}  // namespace talmi::desktop
