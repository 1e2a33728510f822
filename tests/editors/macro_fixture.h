#pragma once
// The macro editor in a window, inside a stand-in page that hosts it, with
// its library in a private temporary folder. Clicks, selections and focus
// losses reach the editor the way the main window's switchboard hands them
// on; recording runs through the device hook over an injected capture
// source, and the editor's clock is driven by the test.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editors/macro/device_hook_capture.h"
#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "platform/input_hook/device_hook.h"
#include "platform/input_hook/injected_source.h"
#include "profiles/json_file.h"
#include "profiles/macro_library.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/input_helpers.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/window_place.h"
#include "ui/message_box.h"

namespace talmi::test {

inline constexpr const char* kMacroHostClass = "MacroTestHost";
// The language ids a macro row shows for a press and a release.
inline constexpr const char* kDown = "macro_action_down_text";
inline constexpr const char* kUp = "macro_action_up_text";

// The page side of the editor: records what the editor tells it.
class MacroTestHost : public CVerticalLayoutUI, public IMacroHost {
 public:
  CDuiString GetClass() const override { return "MacroTestHostUI"; }
  void* GetInterface(const char* name) override {
    if (name && std::strcmp(name, kMacroHostInterface) == 0) return static_cast<IMacroHost*>(this);
    return CVerticalLayoutUI::GetInterface(name);
  }
  std::string MacroFolder() override { return folder; }
  std::string MacroKindName() override { return "keyboard"; }
  void OnMacroNamesChanged(const std::vector<std::string>& n) override { names = n; ++nameChanges; }
  void OnMacroSaved(size_t index) override { saved.push_back(index); }
  bool MacroInUse(uint8_t index) override { return inUse.count(index) != 0; }
  PageResult OnMacroDeleted(uint8_t index) override {
    deleted.push_back(index);
    return PageDone();
  }

  std::string folder;
  std::vector<std::string> names;
  int nameChanges = 0;
  std::vector<size_t> saved;
  std::set<uint8_t> inUse;
  std::vector<uint8_t> deleted;
};

// Keeps what the hook posts; the test hands it to the editor as the main
// window's thread would.
class QueuedHookWindow : public IHookWindow {
 public:
  bool PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    posted.push_back({message, wParam, lParam});
    return true;
  }
  bool CursorPos(int32_t* x, int32_t* y) override {
    *x = 0;
    *y = 0;
    return true;
  }
  struct Posted {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
  };
  std::vector<Posted> posted;
};

// One row as the user sees it: name key, column 1 text, delay text.
struct RowView {
  std::string name;
  std::string state;
  std::string delay;
  friend bool operator==(const RowView&, const RowView&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const RowView& r) {
  return os << "{" << r.name << ", " << r.state << ", " << r.delay << "}";
}

inline std::string MacroScreenshotPath(const std::string& name) {
  const std::string folder = TestBinaryDir() + "/screenshots/editors";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

class MacroEditorTest : public TempUserFolders {
 protected:
  void SetUp() override {
    TempUserFolders::SetUp();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
    CControlFactory::GetInstance()->RegistControl(kMacroHostClass, []() -> CControlUI* {
      return new MacroTestHost;
    });
    folder_ = Root() + "/data/keyboard/";
    std::filesystem::create_directories(folder_);
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r.text);
      return answer_;
    });
    std::vector<std::unique_ptr<ICaptureSource>> sources;
    auto src = std::make_unique<CInjectedCaptureSource>();
    source_ = src.get();
    sources.push_back(std::move(src));
    hook_ = std::make_unique<CDeviceHook>(std::move(sources));
    capture_ = std::make_unique<CDeviceHookCapture>(*hook_, hookWindow_);
  }
  void TearDown() override {
    w_.reset();
    hook_->Stop();
    SetMessageBoxHook({});
    ProcessUiEvents();
    CResourceManager::GetInstance()->Release();
    TempUserFolders::TearDown();
  }

  // load: the page's set-up reads the library at once; without it the
  // editor reads it when it is first shown.
  void Open(int cx = 1000, int cy = 460, bool load = true) {
    const std::string skin = "<Window size=\"" + std::to_string(cx) + "," + std::to_string(cy) +
                             "\"><Font id=\"0\" size=\"14\" default=\"true\"/><Font id=\"4\" size=\"16\"/>"
                             "<Font id=\"8\" size=\"12\"/>"
                             "<VerticalLayout bkcolor=\"#FF16181D\" inset=\"24,16,24,16\">"
                             "<MacroTestHost name=\"host\"><MacroControl name=\"MacroControlItem\"/>"
                             "</MacroTestHost></VerticalLayout></Window>";
    w_ = std::make_unique<InputWindow>(skin);
    w_->wnd.onNotify = [this](TNotifyUI& msg) { Route(msg); };
    ASSERT_TRUE(w_->Open());
    host_ = static_cast<MacroTestHost*>(static_cast<IMacroHost*>(w_->Find("host")->GetInterface(kMacroHostInterface)));
    editor_ = static_cast<CMacroControlUI*>(w_->Find("MacroControlItem")->GetInterface(kMacroControlClass));
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(editor_, nullptr);
    host_->folder = folder_;
    editor_->SetCapture(capture_.get());
    editor_->SetTickSource([this] { return now_; });
    editor_->SetFileChooser([this](bool save, const std::string&) {
      chooserSaves_.push_back(save);
      return chosenPath_;
    });
    if (load) editor_->LoadList();
    Layout();
  }
  void Layout() { w_->wnd.GetPaintManager().DoLayout(true); }

  // What the switchboard does with the editor's notifications.
  void Route(TNotifyUI& msg) {
    if (!msg.pSender || !editor_) return;
    if (msg.sType == DUI_MSGTYPE_CLICK || msg.sType == DUI_MSGTYPE_ITEMSELECT ||
        msg.sType == DUI_MSGTYPE_KILLFOCUS)
      editor_->NotifyPump(msg);
    if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && msg.pSender->GetName() == kMacroActionRowName)
      ++activations_;
  }

  CControlUI* Control(const char* name) { return w_->Find(name); }
  CListUI* Actions() { return editor_->ActionList(); }
  CListUI* Names() { return editor_->NameList(); }
  void ClickOn(const char* name) {
    CControlUI* c = Control(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible()) << name;
    Layout();
    w_->Click(InputWindow::Center(c));
    ProcessUiEvents();
  }
  // Clicks a row of a list near its left end, on the name (scrolled into
  // view first).
  void ClickRow(CListUI* list, int index) {
    list->EnsureVisible(index);
    Layout();
    const RECT& r = list->GetItemAt(index)->GetPos();
    w_->Click(POINT{r.left + 20, (r.top + r.bottom) / 2});
    ProcessUiEvents();
  }
  void TypeInto(const char* name, const std::string& text) {
    auto* edit = static_cast<CEditUI*>(Control(name));
    ASSERT_NE(edit, nullptr) << name;
    Layout();
    w_->Click(InputWindow::Center(edit));
    ProcessUiEvents();
    QLineEdit* field = w_->Field();
    ASSERT_NE(field, nullptr) << name;
    field->selectAll();
    w_->Key(Qt::Key_Backspace);
    w_->Type(text);
    ProcessUiEvents();
  }
  // A new macro, selected.
  void AddMacro() {
    ClickOn(macro_ui::kBtnAdd);
    ASSERT_GE(editor_->SelectedMacro(), 0);
  }

  // Input while recording: the source delivers, the hook posts, the window
  // takes each record and hands it on.
  void Deliver() {
    for (const auto& p : hookWindow_.posted) {
      HookEvent e;
      if (hook_->TakeRecord(p.message, p.wParam, p.lParam, &e) == 1) editor_->OnHookEvent(e);
    }
    hookWindow_.posted.clear();
  }
  void Key(uint16_t code, int value) {
    source_->Key(code, value, now_);
    Deliver();
  }
  void Button(uint16_t code, bool down, POINT screen = POINT{5, 5}) {
    source_->Button(code, down, screen.x, screen.y, now_);
    Deliver();
  }
  void Wait(uint32_t ms) { now_ += ms; }

  std::vector<RowView> Rows() {
    std::vector<RowView> out;
    CListUI* list = Actions();
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* row = static_cast<CContainerUI*>(list->GetItemAt(i)->GetInterface(DUI_CTR_CONTAINER));
      const bool stateIsKey = row->GetItemAt(1)->IsResourceText();
      out.push_back({row->GetItemAt(0)->IsResourceText() ? TextKeyOf(row->GetItemAt(0)) : row->GetItemAt(0)->GetText().str(),
                     stateIsKey ? TextKeyOf(row->GetItemAt(1)) : row->GetItemAt(1)->GetText().str(),
                     row->GetItemAt(2)->GetText().str()});
    }
    return out;
  }
  // The key a resource-text label was given (its untranslated text).
  static std::string TextKeyOf(CControlUI* c) { return c->GetRawText().str(); }

  Json::Value MacroFile(size_t index) {
    CMacroLibrary lib(folder_);
    (void)lib.Load();
    return lib.ReadMacro(index);
  }

  std::string folder_;
  std::unique_ptr<InputWindow> w_;
  MacroTestHost* host_ = nullptr;
  CMacroControlUI* editor_ = nullptr;
  CInjectedCaptureSource* source_ = nullptr;
  std::unique_ptr<CDeviceHook> hook_;
  QueuedHookWindow hookWindow_;
  std::unique_ptr<CDeviceHookCapture> capture_;
  uint32_t now_ = 100000;
  std::vector<std::string> asked_;
  int answer_ = 1;
  std::vector<bool> chooserSaves_;
  std::string chosenPath_;
  int activations_ = 0;
};

}  // namespace talmi::test
