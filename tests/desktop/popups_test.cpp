// Drop-down lists, menus and tooltips used with the mouse on a real X
// server: what the offscreen tests cannot see.
#include <set>

#include "tests/desktop/desktop_fixture.h"

namespace talmi::desktop {
namespace {

constexpr const char* kModeCombo = "light_combo_modeSelect";
constexpr uint32_t kRaisedRgb = 0x272B34;  // the tooltip's face

std::optional<DropDown> OpenList(DesktopSession& s, const std::string& combo) {
  if (!s.ClickControl(combo)) return std::nullopt;
  Report r;
  s.WaitFor([&](const Report& x) {
    const ReportWindow* w = x.Window("MainWnd");
    return w && w->dropdown && w->dropdown->combo == combo && !w->dropdown->rows.empty();
  }, 5000, &r);
  const ReportWindow* w = r.Window("MainWnd");
  return w ? w->dropdown : std::nullopt;
}

bool ListClosed(const Report& r) {
  const ReportWindow* w = r.Window("MainWnd");
  return w && !w->dropdown;
}

int CurSel(const Report& r, const std::string& combo) {
  const ReportWindow* w = r.Window("MainWnd");
  const Control* c = w ? w->Find(combo) : nullptr;
  return c ? c->cursel : -2;
}

using Popups = DesktopSizesTest;

// A click on a row chooses it: the list closes, the combo shows the row and
// the profile keeps the mode.
TEST_P(Popups, ALightingModeIsChosenWithTheMouse) {
  Begin(GetParam());
  const std::optional<DropDown> list = OpenList(session, kModeCombo);
  ASSERT_TRUE(list);
  ASSERT_GE(list->rows.size(), 4u);
  // The mode list holds more rows than it shows: it has a scroll bar.
  EXPECT_GT(list->count, int(list->rows.size()));
  ASSERT_TRUE(list->scrollbar);
  EXPECT_TRUE(list->scrollbar->Inside(list->rect));
  EXPECT_TRUE(list->thumb->Inside(*list->scrollbar));
  EXPECT_TRUE(list->rect.Inside(session.Main().rect));
  Shot("mode_list_open");

  const int before = CurSel(session.Latest(), kModeCombo);
  const DropRow* pick = nullptr;
  for (const DropRow& row : list->rows)
    if (row.index != before && row.rect.Inside(list->rect) && !pick && row.index > 1) pick = &row;
  ASSERT_NE(pick, nullptr);
  session.X().Click(pick->rect.CenterX(), pick->rect.CenterY());
  Report after;
  ASSERT_TRUE(session.WaitFor([&](const Report& r) { return ListClosed(r) && CurSel(r, kModeCombo) == pick->index; },
                              5000, &after))
      << "chose row " << pick->index << " (" << pick->text << "), combo shows " << CurSel(after, kModeCombo);
  EXPECT_EQ(after.Window("MainWnd")->Find(kModeCombo)->text, pick->text);
  EXPECT_TRUE(session.WaitFor(
      [&](const Report&) { return StoredKeyboardProfile()["Device"][0]["LightInfo"]["SelectItem"].asInt() == pick->index; }))
      << "the profile keeps the mode";
  Shot("mode_chosen");
}

// The wheel and the scroll bar move the rows; Escape and a click elsewhere
// close the list without choosing.
TEST_P(Popups, TheModeListScrollsAndClosesWithoutAChoice) {
  Begin(GetParam());
  const int before = CurSel(session.Latest(), kModeCombo);
  std::optional<DropDown> list = OpenList(session, kModeCombo);
  ASSERT_TRUE(list && list->scrollbar);
  const int firstShown = list->rows.front().index;
  session.X().Wheel(list->rect.CenterX(), list->rect.CenterY(), 3);
  Report r;
  ASSERT_TRUE(session.WaitFor([&](const Report& x) {
    const ReportWindow* w = x.Window("MainWnd");
    return w && w->dropdown && w->dropdown->rows.front().index > firstShown;
  }, 4000, &r)) << "the wheel did not scroll the list";
  // The thumb dragged to the bottom shows the last row.
  list = r.Window("MainWnd")->dropdown;
  session.X().Drag(list->thumb->CenterX(), list->thumb->CenterY(), list->thumb->CenterX(), list->scrollbar->bottom + 40);
  ASSERT_TRUE(session.WaitFor([&](const Report& x) {
    const ReportWindow* w = x.Window("MainWnd");
    if (!w || !w->dropdown) return false;
    for (const DropRow& row : w->dropdown->rows)
      if (row.index == w->dropdown->count - 1 || row.index >= 30) return true;
    return false;
  }, 4000)) << "dragging the thumb did not reach the end";
  Shot("mode_list_scrolled");
  session.X().Key("Escape");
  ASSERT_TRUE(session.WaitFor(ListClosed, 3000)) << "Escape did not close the list";
  EXPECT_EQ(CurSel(session.Latest(), kModeCombo), before);
  // Open again and click outside it, on the page's empty side.
  list = OpenList(session, kModeCombo);
  ASSERT_TRUE(list);
  const Rect win = session.Main().rect;
  session.X().Click(win.left + 6, win.bottom - 30);
  ASSERT_TRUE(session.WaitFor(ListClosed, 3000)) << "a click outside did not close the list";
  EXPECT_EQ(CurSel(session.Latest(), kModeCombo), before);
}

// The key editor's function list, chosen with the mouse, switches the
// editor to that function's controls.
TEST_P(Popups, AKeyFunctionIsChosenWithTheMouse) {
  Begin(GetParam());
  ShowTab("key_Op_tab");
  ASSERT_TRUE(session.ClickControl("key_30"));
  ASSERT_TRUE(session.WaitControl("keyset_function_combo"));
  auto keysetShown = [](const Report& r) {
    std::set<std::string> names;
    if (const ReportWindow* w = r.Window("MainWnd"))
      for (const Control& c : w->controls)
        if (c.name.rfind("keyset_", 0) == 0 && !c.shown.Empty()) names.insert(c.name);
    return names;
  };
  const std::set<std::string> before = keysetShown(session.Latest());
  const int was = CurSel(session.Latest(), "keyset_function_combo");
  const std::optional<DropDown> list = OpenList(session, "keyset_function_combo");
  ASSERT_TRUE(list);
  const DropRow* pick = nullptr;
  for (const DropRow& row : list->rows)
    if (row.index != was && row.index >= 2 && !pick) pick = &row;
  ASSERT_NE(pick, nullptr);
  Shot("key_function_list");
  session.X().Click(pick->rect.CenterX(), pick->rect.CenterY());
  Report after;
  ASSERT_TRUE(session.WaitFor(
      [&](const Report& r) { return ListClosed(r) && CurSel(r, "keyset_function_combo") == pick->index; }, 5000,
      &after))
      << "row " << pick->index << " (" << pick->text << ") not chosen";
  EXPECT_NE(keysetShown(after), before) << "the editor still shows the first function's controls";
}

// Icon buttons explain themselves after the usual delay, in the program's
// dark face; without a tray the close button says it closes.
TEST_P(Popups, IconButtonsShowTheirTooltips) {
  Begin(GetParam());
  const std::optional<Control> skin = session.WaitControl("skinbtn");
  ASSERT_TRUE(skin);
  session.X().MoveTo(skin->shown.CenterX(), skin->shown.CenterY());
  Report r;
  ASSERT_TRUE(session.WaitFor([](const Report& x) { return x.tooltip && x.tooltipRect; }, 4000, &r))
      << "no tooltip over the skin button";
  EXPECT_FALSE(r.tooltip->empty());
  EXPECT_EQ(r.tooltip->find("%["), std::string::npos) << "an untranslated key: " << *r.tooltip;
  const Pixels p = Shot("tooltip");
  const Rect tip = *r.tooltipRect;
  EXPECT_GT(CountColour(p, Rect{tip.left + 2, tip.top + 2, tip.right - 2, tip.bottom - 2}, kRaisedRgb, 12),
            tip.Width() * tip.Height() / 3)
      << "the tooltip is not in the dark face";
  const std::optional<Control> close = session.WaitControl("closebtn");
  ASSERT_TRUE(close);
  session.X().MoveTo(close->shown.CenterX(), close->shown.CenterY());
  ASSERT_TRUE(session.WaitFor([&](const Report& x) { return x.tooltip && *x.tooltip != *r.tooltip; }, 4000, &r));
  EXPECT_EQ(r.tooltip->find("tray"), std::string::npos) << "no tray here: " << *r.tooltip;
}

INSTANTIATE_TEST_SUITE_P(Sizes, Popups, testing::Values(kSmallEnglish, kLargeGerman), ScreenName);

// The macro editor's action menu: a row's menu opens on a double click, a
// sub-menu on hover, and a click on its item inserts the events.
TEST_F(DesktopTest, TheMacroActionMenuIsUsedWithTheMouse) {
  SessionOptions options;
  options.seed = SeedMacro;
  Begin(kSmallEnglish, options);
  SelectSeededMacro();
  const std::optional<Control> actions = session.WaitControl("macro_action_list");
  ASSERT_TRUE(actions);
  session.X().DoubleClick(actions->shown.left + 60, actions->shown.top + 4 + 15);
  Report r;
  ASSERT_TRUE(session.WaitFor([](const Report& x) { return x.Window("MenuWnd"); }, 4000, &r)) << "no menu";
  const Rect menu = r.Window("MenuWnd")->rect;
  Shot("macro_action_menu");
  // The fifth row ("Left button", after a separator) opens its sub-menu on
  // hover (96 DPI rows: 4 frame, 30 a row, 9 the separator).
  const int leftButtonY = menu.top + 4 + 3 * 30 + 9 + 15;
  session.X().MoveTo(menu.left + 30, leftButtonY);
  session.X().MoveTo(menu.left + 40, leftButtonY);
  Report two;
  ASSERT_TRUE(session.WaitFor([](const Report& q) {
    int menus = 0;
    for (const ReportWindow& w : q.windows) menus += w.cls == "MenuWnd";
    return menus == 2;
  }, 3000, &two)) << "no sub-menu opened";
  Rect sub{};
  for (const ReportWindow& w : two.windows)
    if (w.cls == "MenuWnd" && !(w.rect == menu)) sub = w.rect;
  ASSERT_FALSE(sub.Empty());
  // Along the row into the sub-menu, then its first item.
  session.X().MoveTo(sub.left + 10, leftButtonY);
  session.X().MoveTo(sub.left + 30, sub.top + 4 + 15);
  Shot("macro_action_submenu");
  session.X().Click(sub.left + 30, sub.top + 4 + 15);
  ASSERT_TRUE(session.WaitFor([](const Report& x) { return !x.Window("MenuWnd"); }, 4000)) << "the menu stayed";
  EXPECT_TRUE(session.WaitFor([&](const Report&) {
    return ReadJson(SeededMacroFile(session.DataFolder()))["Events"].size() > 6;
  })) << "the chosen item inserted nothing";
}

}  // namespace
}  // namespace talmi::desktop
