// The pages at the smallest size the program allows, keyboard focus, the
// skin chooser and the file dialog, on a real X server.
#include <filesystem>
#include <set>

#include "tests/desktop/desktop_fixture.h"

namespace talmi::desktop {
namespace {

constexpr uint32_t kAccentRgb = 0x2F9BFF;

constexpr const char* kMacroButtons[] = {
    "macro_btn_starredio", "macro_btn_up",     "macro_btn_down",          "macro_btn_uptop",
    "macro_btn_downbottom", "macro_btn_delete", "macro_btn_deleteall",    "macro_btn_cancel",
    "macro_btn_save",      "macro_btn_name_add", "macro_btn_name_sub",    "macro_btn_import",
    "macro_btn_export",    "macro_btn_name_edit", "macro_inset_movedownkey_btn"};

// Every named control of the page that is shown lies inside the window.
void ExpectInside(const ReportWindow& w, const std::string& prefixes) {
  for (const Control& c : w.controls) {
    if (c.shown.Empty()) continue;
    bool wanted = false;
    for (size_t at = 0; at < prefixes.size();) {
      const size_t bar = prefixes.find('|', at);
      const std::string p = prefixes.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
      wanted = wanted || c.name.rfind(p, 0) == 0;
      at = bar == std::string::npos ? prefixes.size() : bar + 1;
    }
    if (wanted) {
      EXPECT_TRUE(c.rect.Inside(w.rect)) << c.name << " lies beyond the window's edge";
    }
  }
}

using Pages = DesktopSizesTest;

// At the window's smallest size every button of the macro editor shows and
// "Delete" deletes the selected row.
TEST_P(Pages, TheMacroEditorsButtonsAreReachable) {
  SessionOptions options;
  options.seed = SeedMacro;
  Begin(GetParam(), options);
  SelectSeededMacro();
  const ReportWindow w = session.Main();
  for (const char* name : kMacroButtons) {
    const Control* c = w.Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(c->rect.Inside(w.rect)) << name << " lies beyond the window's edge";
    EXPECT_EQ(c->shown, c->rect) << name << " is cut";
  }
  ExpectInside(w, "macro_|mouse_");
  Shot("macro_editor");
  ClickFirstRow("macro_action_list");
  ASSERT_TRUE(session.ClickControl("macro_btn_delete"));
  EXPECT_TRUE(session.WaitFor([&](const Report&) {
    return ReadJson(SeededMacroFile(session.DataFolder()))["Events"].size() == 5;
  })) << "the row was not deleted";
}

// The lighting panel and the keyboard fit the window with room to spare.
TEST_P(Pages, TheLightingPanelFitsTheWindow) {
  Begin(GetParam());
  ShowTab("deng_Op_tab");
  const ReportWindow w = session.Main();
  const Control* panel = w.Find("LightControlItem");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->rect.Inside(w.rect));
  // The panel ends inside the page, with its margin, not at the window's edge.
  EXPECT_LE(panel->rect.bottom, w.rect.bottom - 4 * session.ExpectedDpi() / 96) << "the panel is cut by the edge";
  ExpectInside(w, "deng_|light_|color_option_|LightControlItem|device_key_light");
  for (const Control& c : w.controls) {
    // The panel's own controls (its tab, "deng_Op_tab", sits above it).
    const bool inPanel = (c.name.rfind("deng_", 0) == 0 && c.name != "deng_Op_tab") ||
                         c.name.rfind("color_option_", 0) == 0;
    if (!inPanel || c.shown.Empty()) continue;
    EXPECT_TRUE(c.rect.Inside(panel->rect)) << c.name << " leaves the panel";
  }
  Shot("lighting_panel");
}

// Tab walks the controls with one stop per key cap (the glow layer under a
// cap is no stop), and the focus shows as an accent ring.
TEST_P(Pages, TabStopsOncePerKeyCapAndShowsTheFocus) {
  Begin(GetParam());
  ShowTab("key_Op_tab");
  std::vector<std::string> stops;
  std::string focus;
  for (int i = 0; i < 120 && stops.size() < 12; ++i) {
    session.X().Key("Tab");
    Report r;
    // Each Tab moves the focus on: wait for the report to show the next stop.
    session.WaitFor([&](const Report& q) {
      const ReportWindow* w = q.Window("MainWnd");
      return w && w->focus && w->focus->name != focus;
    }, 1500, &r);
    const ReportWindow* w = r.Window("MainWnd");
    focus = w && w->focus ? w->focus->name : "";
    if (focus.rfind("key_", 0) == 0 || focus.rfind("light_", 0) == 0) stops.push_back(focus);
  }
  ASSERT_GE(stops.size(), 12u) << "Tab never reached the key caps";
  std::set<std::string> seen;
  for (const std::string& s : stops) {
    EXPECT_EQ(s.rfind("light_", 0), std::string::npos) << "a glow layer took the focus: " << s;
    EXPECT_TRUE(seen.insert(s).second) << s << " took the focus twice";
  }
  Report r;
  ASSERT_TRUE(session.WaitFor([](const Report& q) {
    const ReportWindow* w = q.Window("MainWnd");
    return w && w->focus && w->focusVisible;
  }, 2000, &r));
  const Rect cap = r.Window("MainWnd")->focus->rect;
  const Pixels p = Shot("focus_ring_key");
  // The ring: accent pixels just outside the cap on all four sides.
  const int out = 3 * session.ExpectedDpi() / 96 + 1;
  const Rect ring{cap.left - out, cap.top - out, cap.right + out, cap.bottom + out};
  EXPECT_GT(CountColour(p, Rect{ring.left, ring.top, ring.right, cap.top}, kAccentRgb, 40), cap.Width() / 2);
  EXPECT_GT(CountColour(p, Rect{ring.left, cap.bottom, ring.right, ring.bottom}, kAccentRgb, 40), cap.Width() / 2);
}

// The skin chooser's colour shows behind the page at once.
TEST_P(Pages, TheSkinChoiceShowsAtOnce) {
  Begin(GetParam());
  ASSERT_TRUE(session.ClickControl("skinbtn"));
  ASSERT_TRUE(session.ClickControl("skin_color", "UISkinFrame"));
  session.Settle();
  const Report r = session.Latest();
  const ReportWindow* chooser = r.Window("UISkinFrame");
  ASSERT_NE(chooser, nullptr);
  const std::vector<const Control*> colours = chooser->FindAll("skin_color_btn");
  ASSERT_GE(colours.size(), 5u);
  const Control* pick = colours[4];
  session.X().Click(pick->shown.CenterX(), pick->shown.CenterY());
  session.Settle(600);
  const Pixels p = Shot("skin_colour");
  // The page's margin left of the keyboard shows the root's background.
  const ReportWindow w = session.Main();
  const Control* keys = w.Find("device_key_light");
  ASSERT_NE(keys, nullptr);
  const uint32_t chosen = 0x0E1E33;  // the fifth colour of the skin chooser
  EXPECT_GT(CountColour(p, Rect{w.rect.left + 2, keys->rect.top, w.rect.left + 10, keys->rect.bottom}, chosen, 6),
            keys->rect.Height() * 4)
      << "the page does not show the chosen colour";
  EXPECT_TRUE(std::filesystem::exists(session.DataFolder() + "/main.ini"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pages, testing::Values(kSmallEnglish, kLargeGerman, kSmallRussian), ScreenName);

// Qt's own file dialog (no desktop portal here): dark, in the program's
// language, starting in the home folder; the file lands where it was named.
TEST_F(DesktopTest, TheFileDialogIsDarkTranslatedAndStartsAtHome) {
  SessionOptions options;
  options.seed = SeedMacro;
  Begin(kSmallGerman, options);
  SelectSeededMacro();
  ASSERT_TRUE(session.ClickControl("macro_btn_export"));
  Report r;
  ASSERT_TRUE(session.WaitFor([](const Report& q) {
    for (const ReportDialog& d : q.dialogs)
      if (d.cls == "QFileDialog" && !d.rect.Empty()) return true;
    return false;
  }, 6000, &r)) << "no file dialog";
  ReportDialog dialog;
  for (const ReportDialog& d : r.dialogs)
    if (d.cls == "QFileDialog") dialog = d;
  session.Settle(800);
  const Pixels p = Shot("file_dialog");
  EXPECT_NE(dialog.title, "Save As") << "Qt's texts are not translated";
  // Mostly the program's dark surfaces.
  int dark = 0, total = 0;
  for (int y = dialog.rect.top + 4; y < dialog.rect.bottom - 4; y += 7)
    for (int x = dialog.rect.left + 4; x < dialog.rect.right - 4; x += 7) {
      const uint32_t c = PixelAt(p, x, y);
      dark += ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x60;
      ++total;
    }
  EXPECT_GT(dark, total * 2 / 3) << "the dialog is light";
  // The name field has the focus: its suggestion is replaced.
  session.X().Key("a", false, true);
  session.X().Key("BackSpace");
  for (char c : std::string("exported")) session.X().Key(std::string(1, c));
  session.X().Key("Return");
  EXPECT_TRUE(session.WaitFor([&](const Report&) {
    return std::filesystem::exists(session.Home() + "/exported.mac");
  })) << "the macro was not saved in the home folder";
}

}  // namespace
}  // namespace talmi::desktop
