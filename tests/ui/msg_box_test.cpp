// The message window: what it shows for each kind of question, how each of
// its buttons ends it, and its DPI.
#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_driver.h"
#include "toolkit/controls/label.h"
#include "ui/message_box.h"
#include "ui/secondary/msg_wnd.h"

namespace talmi::test {
namespace {

// Fixture around a single CMsgWnd; resources and the English language file are loaded so message
// keys translate.
class MsgBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
    // An empty hook means none, so ShowMessageBox opens a real window; the hook test clears its
    // hook with the same empty value.
    SetMessageBoxHook({});
  }
  void TearDown() override {
    // Looping tests destroy their window themselves, so it is destroyed here only if still live.
    if (wnd.GetHWND() && IsWindow(wnd.GetHWND())) DestroyWindow(wnd.GetHWND());
    UiTest::TearDown();
  }
  void Create() {
    ASSERT_NE(wnd.Create(nullptr, kMsgWndTitle, WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW), nullptr);
  }
  CControlUI* Find(const char* name) { return wnd.GetPaintManager().FindControl(name); }
  // A control missing from the skin counts as hidden.
  bool Shown(const char* name) {
    CControlUI* c = Find(name);
    return c && c->IsVisible();
  }
  CMsgWnd wnd;
};

struct ButtonsCase {
  const char* name;
  int buttons;
  bool confirm;
  bool cancel;
};

// Only the two known sets change the buttons: OK alone hides cancel, while 7 and -1 leave the
// skin's two buttons. Each iteration creates and destroys a window from the same CMsgWnd.
TEST_F(MsgBoxTest, ButtonSetsShowTheirButtons) {
  const ButtonsCase cases[] = {
      {"ok only", kMsgButtonsOk, true, false},
      {"confirm or cancel", kMsgButtonsConfirmCancel, true, true},
      {"other values keep the skin's", 7, true, true},
      {"negative values keep the skin's", -1, true, true},
  };
  for (const ButtonsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Create();
    wnd.SetButtons(c.buttons);
    EXPECT_EQ(Shown(kMsgConfirmName), c.confirm);
    EXPECT_EQ(Shown(kMsgCancelName), c.cancel);
    DestroyWindow(wnd.GetHWND());
  }
}

struct ClickCase {
  const char* name;
  int buttons;
  const char* click;
  int result;
};

// The WhenWindowOpens callback runs once the message window appears, while ShowMessageBox is still
// waiting, and its click ends the window. Only confirm yields 1; cancel and the close box yield 0,
// and no window of the class remains.
TEST_F(MsgBoxTest, OnlyTheConfirmButtonGoesAhead) {
  const ClickCase cases[] = {
      {"confirm of two", kMsgButtonsConfirmCancel, kMsgConfirmName, 1},
      {"cancel of two", kMsgButtonsConfirmCancel, kMsgCancelName, 0},
      {"close box with two", kMsgButtonsConfirmCancel, "closebtn", 0},
      {"the one OK button", kMsgButtonsOk, kMsgConfirmName, 1},
      {"close box with one", kMsgButtonsOk, "closebtn", 0},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool clicked = false;
    bool cancelShown = true;
    WhenWindowOpens(kMsgWndClass, [&](const OpenWindow& w) {
      CControlUI* cancel = w.Find(kMsgCancelName);
      cancelShown = cancel && cancel->IsVisible();
      clicked = ClickControl(w, c.click);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "", "message_text_22", 96, true, c.buttons), c.result);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(cancelShown, c.buttons == kMsgButtonsConfirmCancel);
    EXPECT_EQ(FindWindow(kMsgWndClass, ""), nullptr);
  }
}

// 0x1B is the Escape key code; posting it queues it for the open window, and it answers 0 as
// cancel does.
TEST_F(MsgBoxTest, EscapeAnswersNo) {
  WhenWindowOpens(kMsgWndClass, [](const OpenWindow& w) { PostMessage(w.hwnd, WM_KEYDOWN, 0x1B, 0); });
  EXPECT_EQ(ShowMessageBox(nullptr, "", "message_text_4", 96, true, kMsgButtonsConfirmCancel), 0);
}

// A plain window to ask from.
class ParentWnd : public WindowImplBase {
 public:
  CDuiString GetWindowClassName() const override { return "ParentWnd"; }
  CDuiString GetSkinFile() override { return R"(<Window size="300,200"><Control/></Window>)"; }
};

// While the question is open, its owner is the given parent and that parent is disabled. Once the
// OK answer returns, the parent is enabled again.
TEST_F(MsgBoxTest, AParentIsDisabledWhileTheQuestionIsOpen) {
  ParentWnd parent;
  ASSERT_NE(parent.Create(nullptr, "parent", WS_POPUP, 0), nullptr);
  parent.ShowWindow(true, false);
  bool parentEnabled = true;
  HWND owner = nullptr;
  WhenWindowOpens(kMsgWndClass, [&](const OpenWindow& w) {
    owner = GetWindowOwner(w.hwnd);
    parentEnabled = FindCore(parent.GetHWND())->host->isEnabled();
    ClickControl(w, kMsgConfirmName);
  });
  EXPECT_EQ(ShowMessageBox(parent.GetHWND(), "", "message_text_5", 96, true, kMsgButtonsOk), 1);
  EXPECT_EQ(owner, parent.GetHWND());
  EXPECT_FALSE(parentEnabled);
  EXPECT_TRUE(FindCore(parent.GetHWND())->host->isEnabled());
  DestroyWindow(parent.GetHWND());
}

struct TextCase {
  const char* name;
  const char* text;
  bool isKey;
  const char* shown;  // nullptr: the skin's own text stays
};

// isKey decides translation. A key is looked up in the language file; plain text is shown as given
// even when it spells a key; an empty string leaves the skin's text.
TEST_F(MsgBoxTest, TheMessageIsAKeyOrPlainText) {
  const TextCase cases[] = {
      {"key translated", "message_text_5", true, "This name is already in use. Choose another name."},
      {"plain text as it is", "Only 3 macros fit.", false, "Only 3 macros fit."},
      {"a key as plain text is not translated", "message_text_5", false, "message_text_5"},
      {"empty leaves the skin's text", "", true, nullptr},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Create();
    const CDuiString before = Find(kMsgTextName)->GetText();
    wnd.SetMessage(c.text, c.isKey);
    EXPECT_EQ(Find(kMsgTextName)->GetText(), c.shown ? CDuiString(c.shown) : before);
    DestroyWindow(wnd.GetHWND());
  }
}

TEST_F(MsgBoxTest, AnEmptyTitleKeepsTheSkinsTitle) {
  Create();
  const CDuiString skinTitle = Find(kMsgTitleName)->GetText();
  EXPECT_FALSE(skinTitle.IsEmpty());
  wnd.SetTitle("");
  EXPECT_EQ(Find(kMsgTitleName)->GetText(), skinTitle);
  wnd.SetTitle("Macros");
  EXPECT_EQ(Find(kMsgTitleName)->GetText(), CDuiString("Macros"));
}

struct DpiCase {
  const char* name;
  int asked;
  int used;
  bool complaint;
};

// Only 48, 72, 96, 120, 144, 168 and 192 are taken. Anything else, such as 100, 0 or 250, falls
// back to 96 and writes kMsgDpiError to the debug output that DebugCapture records. The window's
// value and its paint manager's agree in every case.
TEST_F(MsgBoxTest, OnlyTheUsualDpiStepsAreTaken) {
  const DpiCase cases[] = {
      {"100 is no step", 100, 96, true},    {"0", 0, 96, true},
      {"250 beyond the steps", 250, 96, true},
      {"48", 48, 48, false},                {"72", 72, 72, false},
      {"120", 120, 120, false},             {"144", 144, 144, false},
      {"168", 168, 168, false},             {"192", 192, 192, false},
      {"96 as it is", 96, 96, false},
  };
  for (const DpiCase& c : cases) {
    SCOPED_TRACE(c.name);
    Create();
    DebugCapture debug;
    wnd.SetMessageDpi(c.asked);
    EXPECT_EQ(wnd.Dpi(), c.used);
    EXPECT_EQ(wnd.GetPaintManager().GetDPI(), c.used);
    EXPECT_EQ(debug.Contains(kMsgDpiError), c.complaint);
    DestroyWindow(wnd.GetHWND());
  }
}

// WM_DPICHANGED carries the new DPI in both halves of wParam and a suggested rectangle in lParam.
// The window takes 144 and the rectangle's 540 by 294 size.
TEST_F(MsgBoxTest, TheDpiMessageRescalesAndMovesTheWindow) {
  Create();
  RECT suggested{100, 80, 100 + 540, 80 + 294};
  SendMessage(wnd.GetHWND(), WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
  EXPECT_EQ(wnd.Dpi(), 144);
  EXPECT_EQ(wnd.GetPaintManager().GetDPI(), 144);
  RECT rc{};
  ASSERT_TRUE(GetWindowRect(wnd.GetHWND(), &rc));
  EXPECT_EQ(rc.right - rc.left, 540);
  EXPECT_EQ(rc.bottom - rc.top, 294);
}

// The DPI passed to ShowMessageBox reaches the open window's paint manager.
TEST_F(MsgBoxTest, TheDpiOfTheCallerIsUsed) {
  int dpi = 0;
  WhenWindowOpens(kMsgWndClass, [&](const OpenWindow& w) {
    dpi = w.pm->GetDPI();
    ClickControl(w, "closebtn");
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "", "message_text_25", 144, true, kMsgButtonsOk), 0);
  EXPECT_EQ(dpi, 144);
}

// The confirm button for the first three keys carries the colour 0xFFE5484D; for the other two it
// does not.
TEST_F(MsgBoxTest, DestructiveQuestionsUseTheDangerColour) {
  const struct {
    const char* key;
    bool danger;
  } cases[] = {{"message_text_22", true}, {"message_text_4", true}, {"message_text_2", true},
               {"message_text_5", false}, {"message_text_7", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    DWORD colour = 0;
    WhenWindowOpens(kMsgWndClass, [&](const OpenWindow& w) {
      colour = w.Find(kMsgConfirmName)->GetBkColor();
      ClickControl(w, "closebtn");
    });
    ShowMessageBox(nullptr, "", c.key, 96, true, kMsgButtonsConfirmCancel);
    EXPECT_EQ(colour == 0xFFE5484D, c.danger);
  }
}

// The hook receives the request, and its return value becomes the answer, so no window is created.
// It is cleared right after the call so later calls open windows again.
TEST_F(MsgBoxTest, AHookAnswersWithoutAWindow) {
  MessageBoxRequest seen;
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    seen = r;
    return 1;
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "", "message_text_7", 120, true, kMsgButtonsOk), 1);
  SetMessageBoxHook({});
  EXPECT_EQ(seen.text, "message_text_7");
  EXPECT_EQ(seen.dpi, 120);
  EXPECT_EQ(seen.buttons, kMsgButtonsOk);
  EXPECT_EQ(FindWindow(kMsgWndClass, ""), nullptr);
}

}  // namespace
}  // namespace talmi::test
