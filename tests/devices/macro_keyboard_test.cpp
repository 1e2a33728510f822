// The macro editor on the keyboard page against the simulated keyboard: a
// macro recorded through the device hook, assigned to a key and uploaded
// is what the keyboard's macro memory and key table hold.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstring>

#include "editors/macro/device_hook_capture.h"
#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "platform/input_hook/device_hook.h"
#include "platform/input_hook/injected_source.h"
#include "profiles/macro_upload.h"
#include "tests/devices/keyboard_fixture.h"
#include "tests/support/test_paths.h"
#include "toolkit/core/resource_manager.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The hook's window: the test takes each posted record as the main
// window's thread would and hands it to the editor.
class TakingHookWindow : public IHookWindow {
 public:
  bool PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    posted.push_back({message, wParam, lParam});
    return true;
  }
  bool CursorPos(int32_t* x, int32_t* y) override {
    *x = *y = -1000;
    return true;
  }
  struct Posted {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
  };
  std::vector<Posted> posted;
};

// Until the page hosts the editor itself, the folder comes from here.
class FolderHost : public IMacroHost {
 public:
  explicit FolderHost(std::string f) : folder(std::move(f)) {}
  std::string MacroFolder() override { return folder; }
  std::string MacroKindName() override { return "keyboard"; }
  void OnMacroNamesChanged(const std::vector<std::string>&) override {}
  void OnMacroSaved(size_t) override {}
  bool MacroInUse(uint8_t) override { return false; }
  PageResult OnMacroDeleted(uint8_t) override { return PageNothing(); }
  std::string folder;
};

class MacroKeyboardTest : public KeyboardPageTest {
 protected:
  void SetUp() override {
    KeyboardPageTest::SetUp();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    std::vector<std::unique_ptr<ICaptureSource>> sources;
    auto src = std::make_unique<CInjectedCaptureSource>();
    source_ = src.get();
    sources.push_back(std::move(src));
    hook_ = std::make_unique<CDeviceHook>(std::move(sources));
    capture_ = std::make_unique<CDeviceHookCapture>(*hook_, window_);
  }
  void TearDown() override {
    hook_->Stop();
    KeyboardPageTest::TearDown();
    CResourceManager::GetInstance()->Release();
  }

  // The editor inside the page, as the page's skin places it.
  CMacroControlUI* AddEditor(COrvaneKeyboardDevice* page) {
    auto* editor = new CMacroControlUI;
    page->Add(editor);
    if (!page->GetInterface(kMacroHostInterface)) editor->SetHost(&folderHost_);
    editor->SetCapture(capture_.get());
    editor->SetTickSource([this] { return now_; });
    editor->LoadList();
    return editor;
  }
  void Key(CMacroControlUI* editor, uint16_t code, int value, uint32_t waitBefore) {
    now_ += waitBefore;
    source_->Key(code, value, now_);
    for (const auto& p : window_.posted) {
      HookEvent e;
      if (hook_->TakeRecord(p.message, p.wParam, p.lParam, &e) == 1) editor->OnHookEvent(e);
    }
    window_.posted.clear();
  }

  CInjectedCaptureSource* source_ = nullptr;
  std::unique_ptr<CDeviceHook> hook_;
  TakingHookWindow window_;
  std::unique_ptr<CDeviceHookCapture> capture_;
  FolderHost folderHost_{""};
  uint32_t now_ = 5000;
};

TEST_F(MacroKeyboardTest, ARecordedMacroOnAKeyReachesTheKeyboard) {
  COrvaneKeyboardDevice* page = StartKeyboard();
  folderHost_.folder = folder_;
  CMacroControlUI* editor = AddEditor(page);
  editor->AddMacro();
  ASSERT_EQ(editor->SelectedMacro(), 0);
  ASSERT_EQ(editor->StartRecording(kHookModeMacro, kDelayRecorded), 1);
  Key(editor, KEY_LEFTSHIFT, 1, 10);
  Key(editor, KEY_A, 1, 40);
  Key(editor, KEY_A, 2, 30);  // a repeat: not recorded
  Key(editor, KEY_A, 0, 90);
  Key(editor, KEY_LEFTSHIFT, 0, 300);
  editor->StopRecording();

  const int key = 22;
  page->Keyboard().SetKeyAssignment(key, {kAssignKindMacro, 0, 1});
  ASSERT_EQ(page->Keyboard().GetMacroIndices(), (std::vector<uint8_t>{0}));
  // Macros first, then the key table that names them.
  ASSERT_EQ(page->Session().WriteMacros(page->Session().GetMacroList()), PageDone());
  ASSERT_EQ(page->Session().RewriteKeyAssignments(), PageDone());

  const auto table = kb_.keyboard->KeyTable();
  const size_t slot = size_t(page->Keyboard().GetKeySlotMap()[size_t(key)]);
  EXPECT_EQ(Bytes(table.begin() + long(slot * 3), table.begin() + long(slot * 3 + 3)),
            (Bytes{kAssignKindMacro, 0, 1}));
  // The four events: delay (low, high), type with the press bit, button.
  const Bytes events = {
      40,  0, 0x89, 0x02,  // left Shift down, 40 ms to the next
      120, 0, 0x8A, 0x04,  // A down (the repeat's 30 ms count on)
      44,  1, 0x0A, 0x04,  // A up, 300 ms
      0,   0, 0x09, 0x02,  // left Shift up, the last
  };
  const Bytes memory = kb_.keyboard->MacroMemory();
  EXPECT_NE(std::search(memory.begin(), memory.end(), events.begin(), events.end()), memory.end());
  CMacroLibrary lib(folder_);
  const std::vector<uint8_t> list = {0};
  const MacroUpload expected = BuildMacroUpload(lib, list, kSimKeyboardMacroUnits * 128u);
  ASSERT_EQ(expected.result, kMacroUploadReady);
  ASSERT_GE(memory.size(), expected.image.size());
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + long(expected.image.size())), expected.image);
}

}  // namespace
}  // namespace talmi::test
