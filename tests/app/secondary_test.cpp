// The about window and the skin chooser, opened from the main window as the
// user opens them, and the background choice across restarts.
#include <fstream>

#include "platform/folders.h"
#include "profiles/ini_file.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/window_driver.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/window/menu.h"
#include "toolkit/window/window_place.h"
#include "ui/secondary/about_wnd.h"
#include "ui/secondary/skin_frame.h"
#include "ui/secondary/skin_store.h"

namespace talmi::test {
namespace {

// A picture path relative to the skin folder.
constexpr const char* kMidnight = "common/skin/midnight.png";
// The colour the first colour button is expected to apply.
constexpr DWORD kFirstColour = 0xFF16181D;

class SecondaryTest : public AppTest {
 protected:
  void TearDown() override {
    // Removes the picture dialog hook set by TheOwnPictureDialog before the base teardown.
    SetSkinPictureDialog({});
    AppTest::TearDown();
  }
  // The main window of an earlier test posted the quit of its program; a
  // modal loop started now would end at once. Take it as a loop would.
  void ClearPendingQuit() {
    PostQuitMessage(0);
    CPaintManagerUI::MessageLoop();
  }
  void MenuCommand(const char* name) {
    MenuCmd cmd{name, ""};
    talmi::SendMessage(wnd->GetHWND(), WM_MENUCLICK, WPARAM(&cmd), 0);
  }
  CControlUI* Root() { return Find("root"); }
  std::string MainIni() { return UserDataFolder(false) + "/" + kMainIniName; }
  // "(none)" stands for a missing key.
  std::string Ini(const char* key) { return ReadIniValue(MainIni(), kSkinSection, key, "(none)"); }
  // Opens the chooser with a click on "skinbtn".
  OpenWindow OpenChooser() {
    CControlUI* btn = Find("skinbtn");
    if (!btn) return {};
    Notify(DUI_MSGTYPE_CLICK, btn);
    OpenWindow w;
    WaitFor([&] {
      w = FindOpenWindow(kSkinFrameClass);
      return bool(w) && w.pm->GetRoot() && !IsRectEmpty(w.pm->GetRoot()->GetPos());
    });
    return w;
  }
  void CloseChooser() {
    HWND h = FindWindow(kSkinFrameClass, "");
    if (h) DestroyWindow(h);
    // Lets the destruction finish before the next step.
    ProcessUiEvents();
  }
};

// steps are broadcast in order; colour and image are the root's expected state after the last
// step.
struct SkinCase {
  const char* name;
  std::vector<SkinChangedParam> steps;
  DWORD colour;
  const char* image;
};

TEST_F(SecondaryTest, AColourClearsThePictureAndAPictureClearsTheColour) {
  Open();
  const SkinCase cases[] = {
      {"colour after picture", {{false, 0, kMidnight}, {true, 0xFF102030, ""}}, 0xFF102030, ""},
      {"picture after colour", {{true, 0xFF102030, ""}, {false, 0, kMidnight}}, 0, kMidnight},
      {"reset", {{true, 0xFF102030, ""}, {false, 0, kDefaultBackgroundImage}}, 0, kDefaultBackgroundImage},
  };
  // The root is not reset between cases, but each case's steps set both the colour and the image.
  for (const SkinCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const SkinChangedParam& p : c.steps) SkinChangedBroadcast().Broadcast(p);
    EXPECT_EQ(Root()->GetBkColor(), c.colour);
    EXPECT_EQ(Root()->GetBkImage(), CDuiString(c.image));
  }
}

TEST_F(SecondaryTest, TheChooserOpensUnderTheSkinButton) {
  Open();
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  OpenWindow w = OpenChooser();
  ASSERT_TRUE(w);
  // The chooser's top-right corner must sit at the button's bottom-right corner in screen
  // coordinates.
  const RECT anchor = Find("skinbtn")->GetPos();
  POINT corner{anchor.right, anchor.bottom};
  ASSERT_TRUE(ClientToScreen(wnd->GetHWND(), &corner));
  RECT rc{};
  ASSERT_TRUE(GetWindowRect(w.hwnd, &rc));
  EXPECT_EQ(rc.right, corner.x);
  EXPECT_EQ(rc.top, corner.y);
  EXPECT_TRUE(IsTopMost(w.hwnd));
  CloseChooser();
}

TEST_F(SecondaryTest, ChoicesInTheChooserReachTheWindowAndMainIni) {
  Open();
  OpenWindow w = OpenChooser();
  ASSERT_TRUE(w);
  // A picture: shown and remembered.
  ASSERT_TRUE(ClickControl(w, "skin_image_btn"));
  // The picture path is the button's user data.
  const std::string first = w.Find("skin_image_btn")->GetUserData().str();
  EXPECT_EQ(Root()->GetBkImage(), CDuiString(first));
  EXPECT_EQ(Root()->GetBkColor(), 0u);
  // The flag records what is shown: a picture is "1", a colour "2" and the default "0". Each click
  // writes main.ini at once.
  EXPECT_EQ(Ini(kSkinFlagsKey), "1");
  EXPECT_EQ(Ini(kSkinImageKey), first);
  // The colour page, then a colour.
  ASSERT_TRUE(ClickControl(w, "skin_color"));
  auto* tab = static_cast<CTabLayoutUI*>(w.Find("skin_tab"));
  EXPECT_EQ(tab->GetCurSel(), 1);
  ASSERT_TRUE(ClickControl(w, "skin_color_btn"));
  EXPECT_EQ(Root()->GetBkColor(), kFirstColour);
  EXPECT_EQ(Root()->GetBkImage(), CDuiString(""));
  EXPECT_EQ(Ini(kSkinFlagsKey), "2");
  // Back to the pictures, then the default.
  ASSERT_TRUE(ClickControl(w, "skin_image"));
  EXPECT_EQ(tab->GetCurSel(), 0);
  ASSERT_TRUE(ClickControl(w, "skin_reset"));
  EXPECT_EQ(Root()->GetBkImage(), CDuiString(kDefaultBackgroundImage));
  EXPECT_EQ(Ini(kSkinFlagsKey), "0");
  EXPECT_EQ(Ini(kSkinImageKey), kDefaultBackgroundImage);
  CloseChooser();
}

TEST_F(SecondaryTest, TheOwnPictureDialog) {
  Open();
  const std::string picture = UserDataFolder(true) + "/mine.png";
  std::filesystem::copy_file(SourcePath("/skin/common/skin/ember.png"), picture);
  const std::string notAPicture = UserDataFolder(true) + "/notes.png";
  std::ofstream(notAPicture) << "not a picture";
  const struct {
    const char* name;
    std::string chosen;  // "" = cancelled
    bool changes;
  } cases[] = {
      {"cancelled", "", false},
      {"a file that is no picture", notAPicture, false},
      {"a picture", picture, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a known colour with no picture and no main.ini.
    Root()->SetBkImage("");
    Root()->SetBkColor(0xFF010203);
    std::filesystem::remove(MainIni());
    int asked = 0;
    SetSkinPictureDialog([&] {
      ++asked;
      return c.chosen;
    });
    OpenWindow w = OpenChooser();
    ASSERT_TRUE(w);
    ASSERT_TRUE(ClickControl(w, "skin_Custom"));
    // The dialog is asked exactly once per click.
    EXPECT_EQ(asked, 1);
    if (c.changes) {
      EXPECT_EQ(Root()->GetBkImage(), CDuiString(picture));
      EXPECT_EQ(Root()->GetBkColor(), 0u);
      EXPECT_EQ(Ini(kSkinImageKey), picture);
    } else {
      EXPECT_EQ(Root()->GetBkImage(), CDuiString(""));
      EXPECT_EQ(Root()->GetBkColor(), 0xFF010203u);
      EXPECT_FALSE(std::filesystem::exists(MainIni()));
    }
    CloseChooser();
  }
}

TEST_F(SecondaryTest, TheStoredBackgroundComesBackAfterARestart) {
  const struct {
    const char* name;
    std::function<int(const std::string&)> store;
    DWORD colour;
    const char* image;
  } cases[] = {
      {"a picture", [](const std::string& f) { return StoreSkinPicture(f, kMidnight); }, 0, kMidnight},
      {"a colour", [](const std::string& f) { return StoreSkinColour(f, 0xFF0F2A2A); }, 0xFF0F2A2A, ""},
      {"the default", [](const std::string& f) { return StoreSkinReset(f); }, 0, kDefaultBackgroundImage},
      {"a picture that is gone",
       [](const std::string& f) { return StoreSkinPicture(f, "/nowhere/gone.png"); }, 0,
       kDefaultBackgroundImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A store function returns 1 on success.
    ASSERT_EQ(c.store(UserDataFolder(true)), 1);
    Open();
    EXPECT_EQ(Root()->GetBkColor(), c.colour);
    EXPECT_EQ(Root()->GetBkImage(), CDuiString(c.image));
    // Closed so that each case is a real restart.
    Close();
  }
  // Nothing stored: the layout's own background.
  std::filesystem::remove(MainIni());
  Open();
  // With main.ini gone the layout's own colour comes back, and there is no image.
  EXPECT_EQ(Root()->GetBkColor(), 0xFF16181Du);
  EXPECT_EQ(Root()->GetBkImage(), CDuiString(""));
}

// Losing the activation must close the chooser without storing anything.
TEST_F(SecondaryTest, TheChooserThrowsNothingAwayWhenItLosesTheFocus) {
  Open();
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  OpenWindow w = OpenChooser();
  ASSERT_TRUE(w);
  // Another window takes the activation: the chooser closes by itself.
  PostMessage(w.hwnd, WM_CLOSE, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return FindWindow(kSkinFrameClass, "") == nullptr; }));
  EXPECT_FALSE(std::filesystem::exists(MainIni()));
}

TEST_F(SecondaryTest, TheAboutWindowShowsTheVersionAndOpensOnce) {
  Open();
  ClearPendingQuit();
  bool checked = false;
  // The callback runs while the about window is open.
  WhenWindowOpens(kAboutWndClass, [&](const OpenWindow& w) {
    EXPECT_EQ(wnd->AboutWindow(), w.hwnd);
    EXPECT_EQ(w.Find(kAboutVersionLabel)->GetText(), CDuiString("Software version: V1.0.0.0"));
    // A second command while it is open does nothing and returns at once.
    MenuCommand("about_menu");
    EXPECT_EQ(wnd->AboutWindow(), w.hwnd);
    // The language follows a switch.
    wnd->ApplyLanguage(kChinese);
    EXPECT_EQ(w.Find(kAboutVersionLabel)->GetText(), CDuiString("软件版本：V1.0.0.0"));
    checked = true;
    ClickControl(w, "closebtn");
  });
  MenuCommand("about_menu");
  EXPECT_TRUE(checked);
  // After closing, the main window forgets the about window and no window of its class is left.
  EXPECT_EQ(wnd->AboutWindow(), nullptr);
  EXPECT_EQ(FindWindow(kAboutWndClass, ""), nullptr);
  EXPECT_TRUE(IsWindow(wnd->GetHWND()));
}

TEST_F(SecondaryTest, TheAboutWindowSwapsMaximiseAndRestore) {
  Open();
  ClearPendingQuit();
  // Records the visibility of both buttons after each step.
  std::vector<std::pair<bool, bool>> seen;  // maxbtn, restorebtn shown
  WhenWindowOpens(kAboutWndClass, [&](const OpenWindow& w) {
    auto shown = [&] {
      seen.emplace_back(w.Find("maxbtn")->IsVisible(), w.Find("restorebtn")->IsVisible());
    };
    shown();
    ClickControl(w, "maxbtn");
    shown();
    ClickControl(w, "restorebtn");
    shown();
    ClickControl(w, "closebtn");
  });
  MenuCommand("about_menu");
  // Maximising swaps the buttons, and restoring swaps them back.
  const std::vector<std::pair<bool, bool>> expected{{true, false}, {false, true}, {true, false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SecondaryTest, ClosingTheAboutWindowByTheDesktopEndsOnlyIt) {
  Open();
  ClearPendingQuit();
  bool opened = false;
  WhenWindowOpens(kAboutWndClass, [&](const OpenWindow& w) {
    opened = true;
    // A desktop close instead of the close button.
    PostMessage(w.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  MenuCommand("about_menu");
  EXPECT_TRUE(opened);
  EXPECT_EQ(wnd->AboutWindow(), nullptr);
  // Gives a stray quit or destroy time to act before the main window is checked.
  Settle(50);
  EXPECT_TRUE(IsWindow(wnd->GetHWND()));
}

}  // namespace
}  // namespace talmi::test
