// The settings window driven as the user drives it: opened against a real
// server on 127.0.0.1, entries ticked and confirmed with clicks, the hint
// put away, the language chosen in its combo, and closed while the server
// keeps the check waiting.
#include <QWidget>

#include <algorithm>
#include <atomic>

#include "platform/debug_output.h"
#include "profiles/json_file.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "tests/ui/window_driver.h"
#include "tests/update/update_fixture.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/resource_manager.h"
#include "ui/secondary/secondary_messages.h"
#include "update/check/update_time.h"
#include "update/set_wnd/set_wnd.h"
#include "update/set_wnd/update_list_item_ui.h"

namespace talmi::test {
namespace {

// Indexed by combo position, so row order here must match the keys FillLanguages adds: index 1
// loads the second file.
constexpr const char* kLanguageFiles[] = {"lan_en.xml", "lan_de.xml", "lan_ru.xml"};

// What the main window would do, recorded.
struct FakeHost : ISetWndHost {
  // Every index passed to SelectLanguage, in call order.
  std::vector<int> languages;
  // Every ShowUpdateMark argument in order. Tests expect {true} when something is newer, {false}
  // when all is current and nothing when the server was not reached.
  std::vector<bool> marks;
  int abouts = 0;
  int opened = 0;
  int closed = 0;
  // Set on open and cleared on close, so SelectLanguage notifies only a window that is open.
  HWND window = nullptr;
  // Rows carry resource keys with resource text on, so their shown text follows ReloadText.
  // Selecting row 0 here must not reach SelectLanguage, as the language test checks.
  void FillLanguages(CPaintManagerUI& pm) override {
    auto* combo = static_cast<CComboUI*>(pm.FindControl(kSetLanguageCombo));
    if (!combo) return;
    for (const char* key : {"language_text_en", "language_text_de", "language_text_ru"}) {
      auto* row = new CListLabelElementUI();
      row->SetResourceText(true);
      row->SetText(key);
      combo->Add(row);
    }
    combo->SelectItem(0, false, false);
  }
  // Switches the texts live and tells the window, as the main window does.
  void SelectLanguage(int index) override {
    // The window is messaged only after ReloadText, so when it refreshes, the new texts are
    // already loaded.
    languages.push_back(index);
    CResourceManager* rm = CResourceManager::GetInstance();
    EXPECT_TRUE(rm->LoadLanguage(kLanguageFiles[index]));
    rm->ReloadText();
    if (window) talmi::SendMessage(window, kMsgSecondaryLanguage, 0, 0);
  }
  void OpenAbout() override { ++abouts; }
  void ShowUpdateMark(bool newer) override { marks.push_back(newer); }
  // The counts let TheOverallStates check that each of its three windows opened and closed once.
  void SettingsWindowOpen(HWND hwnd, bool open) override {
    if (open) {
      ++opened;
      window = hwnd;
    } else {
      ++closed;
      window = nullptr;
    }
  }
};

class SetWndTest : public UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    // Resources are released first so each test starts from the skin in the source tree and the
    // English texts, whatever an earlier test loaded.
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
  }
  void TearDown() override {
    // Destroys any window a failed assertion left open and processes events so its close reaches
    // the host. The debug sink and resources are reset before the base teardown.
    if (HWND h = FindWindow(kSetWndClass, "")) DestroyWindow(h);
    ProcessUiEvents();
    SetDebugOutputSink({});
    SetDebugOutputEnabled(false);
    CResourceManager::GetInstance()->Release();
    UpdateFixture::TearDown();
  }
  // Downloads go to TempFolder()/UpdateData. It waits until the window is found and its root has a
  // non-empty position, so later clicks land on laid-out controls.
  CSetWnd* Open(std::vector<UpdateModel> rows, std::string base, int dpi = 96) {
    SetWndConfig c{std::move(rows), std::move(base), UserFolder(), TempFolder() + "/UpdateData", dpi};
    CSetWnd* w = CSetWnd::Open(nullptr, &host, std::move(c), SetWndPlace::kCentredOnScreen);
    if (!w) return nullptr;
    WaitFor([&] { return bool(Driver()) && !IsRectEmpty(Driver().pm->GetRoot()->GetPos()); });
    return w;
  }
  static OpenWindow Driver() { return FindOpenWindow(kSetWndClass); }
  // True once Checking() turns false within the 10000 limit, false if the limit passes first.
  static bool Checked(CSetWnd* w) { return WaitFor([&] { return !w->Checking(); }, 10000); }
  // A missing control yields "(missing)", so a wrong name fails the comparison with a readable
  // value instead of dereferencing null.
  static std::string Text(const char* name) {
    CControlUI* c = Driver().Find(name);
    return c ? c->GetText().str() : "(missing)";
  }
  static std::string SubText(CUpdateInfoListItemUI* e, const char* name) {
    CControlUI* c = e->GetManager()->FindSubControlByName(e, name);
    return c ? c->GetText().str() : "(missing)";
  }
  // The tick control also shows the entry's name, as the first test compares.
  static CControlUI* Tick(CUpdateInfoListItemUI* e) {
    return e->GetManager()->FindSubControlByName(e, kUpdateItemTick);
  }
  // -1 when the tab layout is missing; 0 is the list page and 1 the confirmation page.
  static int TabShown() {
    auto* tab = static_cast<CTabLayoutUI*>(Driver().Find(kSetTabLayout));
    return tab ? tab->GetCurSel() : -1;
  }
  FakeHost host;
};

// Worked case: mouse 0x0102 against server 0103 and keyboard 0x0200 against 0201 are newer, while
// the program's 5 against 5 is current, so the overall state is found and the host gets one true
// mark.
TEST_F(SetWndTest, UpdatesFoundAreTickedAndConfirmedToWaitForDownload) {
  HttpTestServer server(HttpTestServer::Kind::kPlain,
                        AnswerFor({{"KELMA_1_QX52R10B_MS_1", R"({"version":"0103","name":"QX52 mouse"})"},
                                   {"KELMA_1_QX52R10B_KB_1", R"({"version":"0201","name":"QX52 keyboard"})"},
                                   {"KELMA_0_ALL_KB_1", R"({"version":"5","version_name":"V1.0.0.0"})"}}));
  ASSERT_TRUE(server.Started());
  CSetWnd* w = Open({Mouse(0x0102), Keyboard(0x0200), Program(5)}, server.BaseUrl());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Checked(w));
  EXPECT_EQ(w->State(), kUpdateStateFound);
  EXPECT_EQ(Text(kSetStatusText), "Updates are available");
  EXPECT_FALSE(Driver().Find(kSetStatusRing)->IsVisible());
  EXPECT_TRUE(Driver().Find(kSetStatusImage)->IsVisible());
  EXPECT_EQ(host.marks, std::vector<bool>{true});

  std::vector<CUpdateInfoListItemUI*> entries = w->Entries();
  ASSERT_EQ(entries.size(), 3u);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i]->Status(), kUpdateStatusNewer);
    EXPECT_TRUE(entries[i]->IsTicked());
    EXPECT_TRUE(entries[i]->IsTickEnabled());
    EXPECT_EQ(SubText(entries[i], kUpdateItemStatusText), "Update available");
  }
  EXPECT_EQ(SubText(entries[0], kUpdateItemTick), "QX52 mouse");
  EXPECT_EQ(SubText(entries[0], kUpdateItemOldVersion), "V0102");
  EXPECT_EQ(SubText(entries[0], kUpdateItemNewVersion), "V0103");
  EXPECT_EQ(SubText(entries[0], kUpdateItemProgressValue), "0%");
  // The current program row has no new version and its tick is disabled; its old version shows the
  // answer's version_name, not the number 5.
  EXPECT_EQ(entries[2]->Status(), kUpdateStatusCurrent);
  EXPECT_FALSE(entries[2]->IsTickEnabled());
  EXPECT_EQ(SubText(entries[2], kUpdateItemNewVersion), "");
  EXPECT_EQ(SubText(entries[2], kUpdateItemOldVersion), "V1.0.0.0");
  EXPECT_EQ(SubText(entries[2], kUpdateItemStatusText), "Up to date");

  // The user unticks the keyboard, asks to update and confirms.
  ASSERT_TRUE(ClickControlAt(Driver(), Tick(entries[1])));
  // Unticking happens before the update button, so only the mouse entry goes forward.
  EXPECT_FALSE(entries[1]->IsTicked());
  CControlUI* start = Driver().Find(kSetUpdateButton);
  ASSERT_TRUE(start->IsVisible() && start->IsEnabled());
  EXPECT_EQ(TabShown(), 0);
  // The update button shows the confirmation tab. Confirming returns to the list, disables the
  // button and moves only ticked entries to waiting; the unticked keyboard stays newer.
  ASSERT_TRUE(ClickControl(Driver(), kSetUpdateButton));
  EXPECT_EQ(TabShown(), 1);
  ASSERT_TRUE(ClickControl(Driver(), kSetConfirmButton));
  EXPECT_EQ(TabShown(), 0);
  EXPECT_FALSE(start->IsEnabled());
  EXPECT_EQ(entries[0]->Status(), kUpdateStatusWaiting);
  EXPECT_EQ(SubText(entries[0], kUpdateItemStatusText), "Waiting for download");
  EXPECT_FALSE(entries[0]->IsTickEnabled());
  EXPECT_EQ(entries[1]->Status(), kUpdateStatusNewer);
  EXPECT_FALSE(entries[1]->IsTicked());
  EXPECT_EQ(entries[2]->Status(), kUpdateStatusCurrent);
  // Each entry keeps where its file would go.
  EXPECT_EQ(entries[0]->LocalFile(), TempFolder() + "/UpdateData/MS.exe");
  // Confirming creates the download folder given in the window's config.
  EXPECT_TRUE(std::filesystem::is_directory(TempFolder() + "/UpdateData"));
}

// The up-to-date case shows the stored date and marks false. A closed port and an empty base both
// end unreachable with no mark, and every entry stays current rather than pending.
TEST_F(SetWndTest, TheOverallStates) {
  HttpTestServer server(HttpTestServer::Kind::kPlain,
                        AnswerFor({{"KELMA_0_ALL_KB_1", R"({"version":"5"})"}}));
  ASSERT_TRUE(server.Started());
  // Nothing listens on this port, so the connection is refused at once instead of timing out.
  const int closedPort = ClosedLocalPort();
  const struct {
    const char* name;
    std::string base;
    int state;
    std::string text;
    std::vector<bool> marks;
  } cases[] = {
      {"all up to date", server.BaseUrl(), kUpdateStateCurrent,
       "Everything is up to date. Last check: " + TodayUpdateDate(), {false}},
      {"server not reachable", "http://127.0.0.1:" + std::to_string(closedPort) + "/", kUpdateStateUnreachable,
       "The update server could not be reached", {}},
      {"no server set", "", kUpdateStateUnreachable, "The update server could not be reached", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // host outlives each window, so marks are cleared per case while opened and closed add up to
    // 3.
    host.marks.clear();
    CSetWnd* w = Open({Mouse(0x0102), Program(5)}, c.base);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Checked(w));
    EXPECT_EQ(w->State(), c.state);
    EXPECT_EQ(Text(kSetStatusText), c.text);
    EXPECT_FALSE(Driver().Find(kSetStatusRing)->IsVisible());
    EXPECT_TRUE(Driver().Find(kSetStatusImage)->IsVisible());
    EXPECT_FALSE(Driver().Find(kSetUpdateButton)->IsVisible());
    EXPECT_EQ(host.marks, c.marks);
    ASSERT_EQ(w->Entries().size(), 2u);
    for (CUpdateInfoListItemUI* e : w->Entries()) {
      EXPECT_EQ(e->Status(), kUpdateStatusCurrent);
      EXPECT_FALSE(e->IsPending());
    }
    // The test waits until the window is gone before the next Open, so Driver() cannot find the
    // old one.
    ASSERT_TRUE(ClickControl(Driver(), kSetLaterButton));
    ASSERT_TRUE(WaitFor([] { return !FindWindow(kSetWndClass, ""); }));
  }
  EXPECT_EQ(host.opened, 3);
  EXPECT_EQ(host.closed, 3);
}

// The handler reads the stored date on the server thread when the request arrives. A match with
// today shows the date was written before the request was sent. The mutex guards the string shared
// with the test thread.
TEST_F(SetWndTest, TheFirstOpeningStoresTodayBeforeTheCheckStarts) {
  std::mutex dateLock;
  std::string dateAtRequest = "(no request)";
  const std::string file = UserFolder() + "/updatetime.config";
  // The file must not exist yet, so this is the first opening.
  ASSERT_FALSE(std::filesystem::exists(file));
  HttpTestServer server(HttpTestServer::Kind::kPlain, [&](const HttpTestRequest&) {
    std::lock_guard<std::mutex> g(dateLock);
    dateAtRequest = ReadUpdateDate(UserFolder());
    return HttpTestAnswer{200, R"({"version":"5"})"};
  });
  ASSERT_TRUE(server.Started());
  CSetWnd* w = Open({Program(5)}, server.BaseUrl());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Checked(w));
  {
    std::lock_guard<std::mutex> g(dateLock);
    EXPECT_EQ(dateAtRequest, TodayUpdateDate());
  }
  EXPECT_EQ(ReadJsonFile(file)["updatelasttime"]["value"].asString(), TodayUpdateDate());
  EXPECT_EQ(w->StoredDate(), TodayUpdateDate());
}

// Requests are never answered, so the check stays in flight; both the close button and the later
// button must still end the worker.
TEST_F(SetWndTest, ClosingWhileTheServerNeverAnswersEndsTheWorkerInTime) {
  std::atomic<int> asked{0};
  HttpTestServer server(HttpTestServer::Kind::kPlain, [&](const HttpTestRequest&) {
    ++asked;
    return NeverAnswer();
  });
  ASSERT_TRUE(server.Started());
  std::vector<std::string> lines;
  std::mutex linesLock;
  // The sink may be called from the worker thread, hence the lock around lines.
  SetDebugOutputEnabled(true);
  SetDebugOutputSink([&](std::string_view line) {
    std::lock_guard<std::mutex> g(linesLock);
    lines.emplace_back(line);
  });
  for (const char* button : {"closebtn", "laterbtn"}) {
    SCOPED_TRACE(button);
    // Two rows are opened but asked must rise by exactly one per window.
    const int before = asked.load();
    CSetWnd* w = Open({Mouse(0x0102), Program(5)}, server.BaseUrl());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return asked.load() > before; }));
    EXPECT_TRUE(w->Checking());
    EXPECT_EQ(w->State(), kUpdateStateChecking);
    EXPECT_TRUE(Driver().Find(kSetStatusRing)->IsVisible());
    EXPECT_EQ(Text(kSetStatusText), "Checking for updates…");
    // While the check runs, every entry is pending and its status text is hidden.
    ASSERT_TRUE(WaitFor([&] { return w->Entries().size() == 2; }));
    for (CUpdateInfoListItemUI* e : w->Entries()) {
      EXPECT_TRUE(e->IsPending());
      EXPECT_FALSE(e->GetManager()->FindSubControlByName(e, kUpdateItemStatusText)->IsVisible());
    }
    ASSERT_TRUE(ClickControl(Driver(), button));
    ASSERT_TRUE(WaitFor([] { return !FindWindow(kSetWndClass, ""); }));
    // The stop protocol's own line says the worker ended within its 100 ms.
    std::lock_guard<std::mutex> g(linesLock);
    // The guard stays held to the end of the iteration. Clearing lines afterwards makes the next
    // button's counts start at zero.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "update check thread ends"), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("did not end") != std::string::npos; }),
              0);
    lines.clear();
    EXPECT_EQ(asked.load(), before + 1) << "the program row is never asked";
  }
}

// An empty base needs no server. Height scales with DPI: 560 at 96 and 560 × 144 / 96 = 840 at
// 144. Hiding the hint resizes to the plain size scaled the same way while the top-left corner
// stays put.
TEST_F(SetWndTest, TheHintGoesAndTheWindowKeepsItsPlace) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    CSetWnd* w = Open({Program(5)}, "", dpi);
    ASSERT_NE(w, nullptr);
    RECT before{};
    ASSERT_TRUE(GetWindowRect(w->GetHWND(), &before));
    EXPECT_EQ(before.bottom - before.top, 560 * dpi / 96);
    ASSERT_TRUE(ClickControl(Driver(), kSetHintButton));
    EXPECT_FALSE(Driver().Find(kSetHintLayout)->IsVisible());
    RECT after{};
    ASSERT_TRUE(GetWindowRect(w->GetHWND(), &after));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, kSetWndPlainWidth * dpi / 96);
    EXPECT_EQ(after.bottom - after.top, kSetWndPlainHeight * dpi / 96);
    DestroyWindow(w->GetHWND());
    ProcessUiEvents();
  }
}

// Filling the combo must not choose a language; a single click on the second row must choose index
// 1 and reload every shown text in German at once.
TEST_F(SetWndTest, TheLanguageComboSwitchesTheTextsLiveAndAboutIsOneClickAway) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, AnswerFor({{"KELMA_0_ALL_KB_1", R"({"version":"5"})"}}));
  ASSERT_TRUE(server.Started());
  CSetWnd* w = Open({Program(5)}, server.BaseUrl());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Checked(w));
  EXPECT_EQ(host.opened, 1);
  OpenWindow d = Driver();
  auto* combo = static_cast<CComboUI*>(d.Find(kSetLanguageCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(host.languages.empty()) << "filling the combo chooses nothing";
  // Open the drop-down and click German.
  ASSERT_TRUE(ClickControl(d, kSetLanguageCombo));
  ASSERT_TRUE(combo->IsDropped());
  // The open drop-down is taken as the first child widget of the window's host.
  QWidget* popup = d.host->findChildren<QWidget*>().value(0);
  ASSERT_NE(popup, nullptr);
  // The item's centre, in the host's coordinates, is mapped into the popup's coordinates because
  // the mouse events are sent to the popup.
  const RECT& r = combo->GetItemAt(1)->GetPos();
  const QPointF p = QPointF(popup->mapFrom(d.host, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  SendMouse(popup, QEvent::MouseButtonPress, p, Qt::LeftButton);
  SendMouse(popup, QEvent::MouseButtonRelease, p, Qt::NoButton);
  EXPECT_EQ(host.languages, std::vector<int>{1});
  EXPECT_EQ(Text(kSetStatusText), "Alles ist aktuell. Letzte Prüfung: " + TodayUpdateDate());
  EXPECT_EQ(Text("set_title"), "Einstellungen");
  EXPECT_EQ(SubText(w->Entries()[0], kUpdateItemStatusText), "Aktuell");
  // The about button calls the host once and nothing else is counted.
  ASSERT_TRUE(ClickControl(d, kSetAboutButton));
  EXPECT_EQ(host.abouts, 1);
}

}  // namespace
}  // namespace talmi::test

namespace talmi::test {
namespace {

// The window while it checks, with updates found and with everything up to
// date, at both DPI steps, in English and German. The app tests take the
// same pictures with the program's fonts.
TEST_F(SetWndTest, Screenshots) {
  // While true, any request whose body contains "MS" is never answered, so the mouse entry stays
  // in checking.
  std::atomic<bool> hold{true};
  HttpTestServer server(HttpTestServer::Kind::kPlain, [&](const HttpTestRequest& r) {
    HttpTestAnswer a;
    // Bodies are matched by substring. The held mouse hangs, a body containing the keyboard
    // pattern gets 0201 with a name, and every other body gets version 5.
    if (r.body.find("MS") != std::string::npos && hold.load()) a.never = true;
    else if (r.body.find("_KB_1&version=200") != std::string::npos) a.body = R"({"version":"0201","name":"QX52 keyboard"})";
    else a.body = R"({"version":"5"})";
    return a;
  });
  ASSERT_TRUE(server.Started());
  const std::string folder = TestBinaryDir() + "/screenshots/update";
  std::filesystem::create_directories(folder);
  const struct {
    const char* state;
    std::vector<UpdateModel> rows;
    bool holdMouse;
  } shots[] = {
      {"checking", {Mouse(0x0102), Program(5)}, true},
      {"found", {Mouse(0x0102), Keyboard(0x0200), Receiver(0x0110), Program(5)}, false},
      {"current", {Mouse(0x0102), Program(5)}, false},
  };
  for (const char* lang : {"en", "de"}) {
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(std::string("lan_") + lang + ".xml"));
    for (int dpi : {96, 144}) {
      for (const auto& s : shots) {
        SCOPED_TRACE(std::string(lang) + " " + s.state + " " + std::to_string(dpi));
        // Set before opening so the window's first request already sees it.
        hold = s.holdMouse;
        CSetWnd* w = Open(s.rows, server.BaseUrl(), dpi);
        ASSERT_NE(w, nullptr);
        // The checking shot only waits for every row to appear, since that check never ends.
        if (s.holdMouse) WaitFor([&] { return w->Entries().size() == s.rows.size(); });
        else ASSERT_TRUE(Checked(w));
        OpenWindow d = Driver();
        // Layout is forced so the saved picture and the positions checked below match the current
        // size.
        d.pm->DoLayout(true);
        const std::string file = folder + "/setwnd_" + s.state + "_" + lang + "_" + std::to_string(dpi) + ".png";
        EXPECT_TRUE(d.pm->SaveToPng(file));
        // Nothing of the list or the buttons lies beyond the window.
        RECT client{};
        ASSERT_TRUE(GetClientRect(w->GetHWND(), &client));
        for (const char* name : {kSetUpdateList, kSetLaterButton, kSetAboutButton, kSetLanguageCombo}) {
          const RECT r = d.Find(name)->GetPos();
          EXPECT_LE(r.right, client.right) << name;
          EXPECT_LE(r.bottom, client.bottom) << name;
        }
        // Destroyed directly; the held mouse connection ends only when the client leaves or the
        // server stops.
        DestroyWindow(w->GetHWND());
        ProcessUiEvents();
      }
    }
  }
}

}  // namespace
}  // namespace talmi::test
