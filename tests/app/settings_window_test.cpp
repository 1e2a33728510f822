// The settings window from the real main window: opened with the title
// bar's button, the tray menu and message 3093, one at a time; the update
// rows taken from the strip's devices; the language switched live from its
// combo; the settings button's update mark; and screenshots of the check's
// states at 96 and 144 DPI in English and German.
#include <QWidget>

#include <atomic>

#include "platform/settings_store.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/window_driver.h"
#include "tests/update/http_env.h"
#include "tests/update/http_test_server.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/list.h"
#include "toolkit/window/menu.h"
#include "toolkit/window/window_place.h"
#include "ui/secondary/about_wnd.h"
#include "update/check/update_server.h"
#include "update/check/update_time.h"
#include "update/set_wnd/set_wnd.h"
#include "update/set_wnd/update_list_item_ui.h"

namespace talmi::test {
namespace {

// The server handlers below find this key in a request body to tell the keyboard's update request
// from the program's own.
constexpr const char* kKeyboardKey = "KELMA_1_QX52R10B_KB_1";

// Runs each test against the real main window from AppTest and points the update check at a server
// chosen per test through an environment variable.
class SettingsWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetHttpConfig();
  }
  // Destroys a settings window that is still open and lets its events run before the URL variable
  // is dropped and the base tear-down runs, so the settings window never outlives its owner or its
  // server setting.
  void TearDown() override {
    if (HWND h = FindWindow(kSetWndClass, "")) DestroyWindow(h);
    ProcessUiEvents();
    url_.reset();
    AppTest::TearDown();
  }
  // Replaces any earlier setting; the variable stays set while url_ holds it, which is until the
  // next call or TearDown.
  void UseServer(const std::string& base) { url_ = std::make_unique<ScopedEnv>(kUpdateUrlEnv, base); }
  static OpenWindow Settings() { return FindOpenWindow(kSetWndClass); }
  // The window counts as open only once its root control exists and has been laid out to a
  // non-empty rectangle, so later clicks and position reads see real geometry.
  bool WaitForSettings() {
    return WaitFor([&] {
      OpenWindow w = Settings();
      return bool(w) && w.pm->GetRoot() && !IsRectEmpty(w.pm->GetRoot()->GetPos());
    });
  }
  // A real click on a control of the main window.
  void ClickMain(const char* name) {
    OpenWindow m = FindOpenWindow(kMainWndClass);
    ASSERT_TRUE(ClickControl(m, name)) << name;
  }
  // Sends the menu-click message with the named command, as a click on the tray menu would.
  void MenuCommand(const char* name) {
    MenuCmd cmd{name, ""};
    talmi::SendMessage(wnd->GetHWND(), WM_MENUCLICK, WPARAM(&cmd), 0);
  }
  void CloseSettings() {
    if (HWND h = FindWindow(kSetWndClass, "")) DestroyWindow(h);
    ProcessUiEvents();
  }

  NoProxyEnv noProxy_;
  // Owns the update-URL variable set by UseServer.
  std::unique_ptr<ScopedEnv> url_;
};

TEST_F(SettingsWindowTest, OpenedByTheButtonTheTrayAndTheMessageOneAtATime) {
  UseServer("");
  OpenAtDpi(96);
  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  // The main window keeps the handle of the open settings window, which must match the one found
  // by class and be owned by the main window.
  const HWND first = wnd->SettingsWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, Settings().hwnd);
  EXPECT_EQ(GetWindowOwner(first), wnd->GetHWND());
  // Beside the main window, not over it.
  RECT main{}, set{};
  ASSERT_TRUE(GetWindowRect(wnd->GetHWND(), &main));
  ASSERT_TRUE(GetWindowRect(first, &set));
  // Beside it where the monitor has room, else kept on the monitor.
  const RECT area = GetMonitorWorkArea(wnd->GetHWND());
  const int width = set.right - set.left, gap = 8;
  // Worked example: with the main window's right edge at 900, a work area ending at 1920 and a
  // 630-wide settings window, 1020 pixels are free, at least 638, so the settings window must
  // start at 908. The left side is tried only when the right is too narrow; with neither wide
  // enough, only the bounds below are checked.
  if (area.right - main.right >= width + gap) {
    EXPECT_EQ(set.left, main.right + gap);
  } else if (main.left - area.left >= width + gap) {
    EXPECT_EQ(set.right, main.left - gap);
  }
  EXPECT_GE(set.left, area.left);
  EXPECT_LE(set.right, std::max(area.right, set.left + width));
  EXPECT_GE(set.top, area.top);
  // A second click shows the same window.
  ClickMain("setbtn");
  ProcessUiEvents();
  EXPECT_EQ(wnd->SettingsWindow(), first);
  CloseSettings();
  // Closing clears the main window's handle, so the next opening makes a new window.
  EXPECT_EQ(wnd->SettingsWindow(), nullptr);

  // The tray menu and the message open the window centred on the work area, not beside the main
  // window.
  const struct {
    const char* name;
    std::function<void()> open;
  } centred[] = {
      {"tray menu", [&] { MenuCommand("setwnd_menu"); }},
      {"message 3093", [&] { talmi::SendMessage(wnd->GetHWND(), kMsgOpenSettings, 0, 0); }},
  };
  for (const auto& c : centred) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_TRUE(WaitForSettings());
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(wnd->SettingsWindow(), &rc));
    const RECT area = GetMonitorWorkArea(wnd->GetHWND());
    // Integer halving of odd sizes can differ by one pixel, hence the tolerance of 1.
    EXPECT_NEAR((rc.left + rc.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((rc.top + rc.bottom) / 2, (area.top + area.bottom) / 2, 1);
    CloseSettings();
  }
}

TEST_F(SettingsWindowTest, HidingTheMainWindowToTheTrayClosesIt) {
  UseServer("");
  MainWndConfig c = Config();
  c.assumeTrayHost = true;
  Open(c);
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  // With a tray host assumed, the close button hides the main window, and the settings window must
  // go with it.
  ClickMain("closebtn");
  EXPECT_FALSE(IsWindowVisible(wnd->GetHWND()));
  ASSERT_TRUE(WaitFor([] { return !FindWindow(kSetWndClass, ""); }));
  EXPECT_EQ(wnd->SettingsWindow(), nullptr);
}

TEST_F(SettingsWindowTest, TheRowsComeFromTheStripAndTheProgram) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  std::atomic<int> asked{0};
  std::string keyboardBody;
  std::mutex bodyLock;
  // The handler runs on the server's thread, hence the atomic counter and the lock around the
  // saved body.
  HttpTestServer server(HttpTestServer::Kind::kPlain, [&](const HttpTestRequest& r) {
    ++asked;
    if (r.body.find(kKeyboardKey) != std::string::npos) {
      std::lock_guard<std::mutex> g(bodyLock);
      keyboardBody = r.body;
      // Version 0106 is above the keyboard's 0x0105, so this answer offers an update; every other
      // request gets version 1.
      return HttpTestAnswer{200, R"({"version":"0106","name":"QX52 keyboard"})"};
    }
    return HttpTestAnswer{200, R"({"version":"1"})"};
  });
  ASSERT_TRUE(server.Started());
  UseServer(server.BaseUrl());
  OpenAtDpi(96);
  ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard); }));
  // The first row is the keyboard at version 0x0105; the second, of type 0, is the program at its
  // installed version.
  const std::vector<UpdateModel> rows = wnd->UpdateRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].deviceCode, "KB");
  EXPECT_EQ(rows[0].version, 0x0105);
  EXPECT_EQ(rows[1].type, 0);
  EXPECT_EQ(rows[1].version, ProgramVersionNumber(InstalledVersion()));

  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  OpenWindow w = Settings();
  CControlUI* status = w.Find(kSetStatusText);
  ASSERT_TRUE(WaitFor([&] { return status->GetText() == CDuiString("Updates are available"); }, 10000));
  // One request per row: the keyboard's and the program's.
  EXPECT_EQ(asked.load(), 2);
  {
    std::lock_guard<std::mutex> g(bodyLock);
    // The version goes out as hex digits without leading zeros, so 0x0105 becomes 105, and the
    // body ends with a NUL byte.
    EXPECT_EQ(keyboardBody, std::string("app_key=KELMA_1_QX52R10B_KB_1&version=105") + '\0');
  }
  // The settings button carries the mark while a newer version is offered.
  EXPECT_FALSE(Find("setbtn")->GetForeImage().IsEmpty());
  // Update and then confirm queue the offered update, so the first list row reports that it is
  // waiting.
  ASSERT_TRUE(ClickControl(w, kSetUpdateButton));
  ASSERT_TRUE(ClickControl(w, kSetConfirmButton));
  auto* list = static_cast<CListUI*>(w.Find(kSetUpdateList));
  auto* entry = static_cast<CUpdateInfoListItemUI*>(list->GetItemAt(0)->GetInterface(kUpdateListItemClass));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Status(), kUpdateStatusWaiting);
  EXPECT_EQ(w.pm->FindSubControlByName(entry, kUpdateItemStatusText)->GetText(), CDuiString("Waiting for download"));
  CloseSettings();
}

TEST_F(SettingsWindowTest, AllUpToDateClearsTheMark) {
  HttpTestServer server(HttpTestServer::Kind::kPlain,
                        [](const HttpTestRequest&) { return HttpTestAnswer{200, R"({"version":"1"})"}; });
  ASSERT_TRUE(server.Started());
  UseServer(server.BaseUrl());
  OpenAtDpi(96);
  // Puts the mark on by hand so the test can see the up-to-date result take it off.
  Find("setbtn")->SetForeImage("file='common/update_dot.png' dest='26,4,34,12'");
  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  CControlUI* status = Settings().Find(kSetStatusText);
  // Waits on the start only, because the sentence ends with the date of the last check.
  ASSERT_TRUE(WaitFor([&] { return status->GetText().str().starts_with("Everything is up to date"); }, 10000));
  EXPECT_EQ(status->GetText().str(), "Everything is up to date. Last check: " + TodayUpdateDate());
  // The settings window clears the mark through a message to the main window with both parameters
  // zero.
  EXPECT_TRUE(wnd->Saw(kMsgClearUpdateMark, 0, 0));
  EXPECT_TRUE(Find("setbtn")->GetForeImage().IsEmpty());
}

TEST_F(SettingsWindowTest, TheLanguageComboSwitchesTheProgramLive) {
  UseServer("");
  OpenAtDpi(96);
  wnd->ApplyLanguage(kEnglish);
  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  OpenWindow w = Settings();
  auto* combo = static_cast<CComboUI*>(w.Find(kSetLanguageCombo));
  ASSERT_NE(combo, nullptr);
  // The combo holds 16 languages, and its selected index is the language constant itself.
  EXPECT_EQ(combo->GetCount(), 16);
  EXPECT_EQ(combo->GetCurSel(), kEnglish);
  CControlUI* status = w.Find(kSetStatusText);
  // Waits for the English status first, so the German text below can only come from the switch.
  ASSERT_TRUE(WaitFor([&] { return status->GetText() == CDuiString("The update server could not be reached"); }));
  // Open the drop-down and click German.
  ASSERT_TRUE(ClickControl(w, kSetLanguageCombo));
  ASSERT_TRUE(combo->IsDropped());
  // The open drop-down is the first widget child of the settings window's host.
  QWidget* popup = w.host->findChildren<QWidget*>().value(0);
  ASSERT_NE(popup, nullptr);
  w.pm->DoLayout(true);
  const RECT r = combo->GetItemAt(kGerman)->GetPos();
  // The item's centre is in host coordinates and is mapped into the popup, which takes the mouse
  // events.
  const QPointF p = QPointF(popup->mapFrom(w.host, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  SendMouse(popup, QEvent::MouseButtonPress, p, Qt::LeftButton);
  SendMouse(popup, QEvent::MouseButtonRelease, p, Qt::NoButton);
  // The switch is live: the main window's language, its change message with German as wParam, and
  // the texts already shown all change, and the choice is stored as id 1031.
  EXPECT_EQ(wnd->CurrentLanguage(), kGerman);
  EXPECT_TRUE(wnd->Saw(kMsgLanguageChanged, WPARAM(kGerman), 0));
  EXPECT_EQ(status->GetText(), CDuiString("Der Update-Server ist nicht erreichbar"));
  EXPECT_EQ(w.Find("set_title")->GetText(), CDuiString("Einstellungen"));
  uint32_t remembered = 0;
  ASSERT_EQ(ReadRememberedLanguageId(remembered), kSettingOk);
  EXPECT_EQ(remembered, 1031u);
}

TEST_F(SettingsWindowTest, AboutFromTheSettingsWindow) {
  UseServer("");
  OpenAtDpi(96);
  ClickMain("setbtn");
  ASSERT_TRUE(WaitForSettings());
  // The about window is modal: it is looked at and closed from its loop.
  PostQuitMessage(0);
  // The quit posted first lets the toolkit loop handle what is already queued and then return, so
  // the settings window is settled before its about button is pressed.
  CPaintManagerUI::MessageLoop();
  bool seen = false;
  // Since the about window is modal, the click below returns only after this handler has closed
  // it, so seen is already set when checked.
  WhenWindowOpens(kAboutWndClass, [&](const OpenWindow& about) {
    seen = true;
    EXPECT_EQ(wnd->AboutWindow(), about.hwnd);
    ClickControl(about, "closebtn");
  });
  ASSERT_TRUE(ClickControl(Settings(), kSetAboutButton));
  EXPECT_TRUE(seen);
  EXPECT_EQ(wnd->AboutWindow(), nullptr);
}

struct ShotCase {
  const char* state;
  bool holdFirst;  // the first row's request is never answered
  // One state of the check to photograph: its file-name part, whether the keyboard's request
  // hangs, and the body sent for it.
  const char* answer;
};

TEST_F(SettingsWindowTest, Screenshots) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  std::atomic<bool> hold{false};
  std::string answer;
  std::mutex answerLock;
  // Only the keyboard's request follows the case; the program's always gets version 1.
  HttpTestServer server(HttpTestServer::Kind::kPlain, [&](const HttpTestRequest& r) {
    HttpTestAnswer a;
    if (r.body.find(kKeyboardKey) == std::string::npos) {
      a.body = R"({"version":"1"})";
      return a;
    }
    a.never = hold.load();
    std::lock_guard<std::mutex> g(answerLock);
    a.body = answer;
    return a;
  });
  ASSERT_TRUE(server.Started());
  UseServer(server.BaseUrl());
  const ShotCase shots[] = {
      {"checking", true, ""},
      {"found", false, R"({"version":"0106","name":"QX52 keyboard"})"},
      {"current", false, R"({"version":"0105","name":"QX52 keyboard"})"},
  };
  // Each DPI gets a fresh main window and both languages, giving twelve files: three states, two
  // languages, two DPIs.
  for (int dpi : {96, 144}) {
    OpenAtDpi(dpi);
    ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard); }));
    for (int language : {kEnglish, kGerman}) {
      wnd->ApplyLanguage(language);
      for (const ShotCase& s : shots) {
        const std::string name = std::string("setwnd_") + s.state + (language == kEnglish ? "_en_" : "_de_") +
                                 std::to_string(dpi) + ".png";
        SCOPED_TRACE(name);
        hold = s.holdFirst;
        {
          std::lock_guard<std::mutex> g(answerLock);
          answer = s.answer;
        }
        // Requests are counted from here so only those made by this opening count.
        const size_t before = server.Requests().size();
        ClickMain("setbtn");
        ASSERT_TRUE(WaitForSettings());
        OpenWindow w = Settings();
        // A held request leaves the check running, so that shot waits only for the request to
        // arrive; the others wait until the busy ring hides.
        if (s.holdFirst) {
          ASSERT_TRUE(WaitFor([&] { return server.Requests().size() > before; }));
        } else {
          ASSERT_TRUE(WaitFor([&] { return !w.Find(kSetStatusRing)->IsVisible(); }, 10000));
        }
        Settle(60);
        w.pm->DoLayout(true);
        EXPECT_TRUE(w.pm->SaveToPng(ScreenshotDir() + "/" + name));
        RECT client{};
        ASSERT_TRUE(GetClientRect(w.hwnd, &client));
        // Client width scales with DPI: 630 at 96, and 630 * 144 / 96 = 945 at 144.
        EXPECT_EQ(client.right, 630 * dpi / 96);
        // These controls must lie inside the client area at both DPIs and in both languages.
        for (const char* c : {kSetUpdateList, kSetLaterButton, "about_btn", kSetLanguageCombo, kSetHintButton}) {
          const RECT r = w.Find(c)->GetPos();
          EXPECT_LE(r.right, client.right) << c;
          EXPECT_LE(r.bottom, client.bottom) << c;
          EXPECT_GE(r.left, 0) << c;
        }
        CloseSettings();
      }
    }
    Close();
    // Resets the shared DPI so the next pass starts from 96.
    CPaintManagerUI::SetAllDPI(96);
  }
}

}  // namespace
}  // namespace talmi::test
