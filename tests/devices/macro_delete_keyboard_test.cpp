// Deleting a macro with the macro editor on the keyboard page: the keys of
// every keyboard profile follow the library (the deleted macro's keys back
// to their default code, later macros one index down) and the simulated
// keyboard gets its macro memory and key table again.
//
// The window helpers come first: their WaitFor is bound before the page
// fixture declares its own.
#include "tests/support/test_paths.h"
#include "tests/toolkit/input_helpers.h"

#include <string>
#include <vector>

#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/macro_upload.h"
#include "profiles/profile_list.h"
#include "tests/devices/keyboard_fixture.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/resource_manager.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kEndingMode = 1;  // the macro assignment's third byte, kept as it is
constexpr int kDefault = -1;        // a key back on its default code

// Key indices (all with a slot on the simulated keyboard).
constexpr int kKey1 = 22, kKey2 = 23, kKey3 = 24;
constexpr int kKeyQ = 43, kKeyW = 44, kKeyA = 64, kKeyS = 65;

// A key and the macro it is assigned (kDefault: its default code).
struct Use {
  int key;
  int macro;
};

struct DeleteCase {
  const char* name;
  int deleted;
  std::vector<Use> current;  // the page's profile
  std::vector<Use> other;    // the kind's second profile
  std::vector<std::string> asked;
  std::vector<Use> currentAfter;
  std::vector<Use> otherAfter;
  // The keyboard afterwards: the event count of each macro in its memory
  // (library macro i was made with i + 1 events, so the counts tell which
  // macro sits where), and each key's device macro number or kDefault.
  std::vector<int> deviceMacroEvents;
  std::vector<Use> deviceKeys;
};

std::ostream& operator<<(std::ostream& os, const DeleteCase& c) { return os << c.name; }

AssignmentCode MacroCode(int macro) { return {kAssignKindMacro, uint8_t(macro), kEndingMode}; }

class MacroDeleteKeyboardTest : public KeyboardPageTest, public testing::WithParamInterface<DeleteCase> {
 protected:
  void SetUp() override {
    KeyboardPageTest::SetUp();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    w_.reset();  // the window owns the page: closed before the keyboard is unplugged
    SetMessageBoxHook({});
    ProcessUiEvents();
    KeyboardPageTest::TearDown();
    CResourceManager::GetInstance()->Release();
  }

  // The started page in a window, the macro editor inside it as the page's
  // skin places it; the page finds the editor's clicks the way the main
  // window's switchboard hands them on.
  void OpenPageWithEditor() {
    page_ = StartKeyboard();
    page_->GetItemAt(0)->SetVisible(false);  // the key buttons: not needed on screen
    editor_ = new CMacroControlUI;
    page_->Add(editor_);
    w_ = std::make_unique<InputWindow>(
        "<Window size=\"1000,520\"><Font id=\"0\" size=\"14\" default=\"true\"/><Font id=\"4\" size=\"16\"/>"
        "<Font id=\"8\" size=\"12\"/><VerticalLayout name=\"root\"/></Window>");
    w_->wnd.onNotify = [this](TNotifyUI& msg) {
      if (msg.sType == DUI_MSGTYPE_CLICK || msg.sType == DUI_MSGTYPE_ITEMSELECT ||
          msg.sType == DUI_MSGTYPE_KILLFOCUS)
        editor_->NotifyPump(msg);
    };
    ASSERT_TRUE(w_->Open());
    auto* root = w_->Find<CContainerUI>("root");
    ASSERT_NE(root, nullptr);
    root->Add(kbPage_.release());  // the window deletes it
    ASSERT_EQ(editor_->Host(), static_cast<IMacroHost*>(page_));
    editor_->LoadList();
    w_->wnd.GetPaintManager().DoLayout(true);
  }

  void ClickMacro(int index) {
    CListUI* names = editor_->NameList();
    ASSERT_NE(names, nullptr);
    ASSERT_LT(index, names->GetCount());
    names->EnsureVisible(index);
    w_->wnd.GetPaintManager().DoLayout(true);
    const RECT& r = names->GetItemAt(index)->GetPos();
    w_->Click(POINT{r.left + 20, (r.top + r.bottom) / 2});
    ProcessUiEvents();
  }
  void ClickOn(const char* name) {
    CControlUI* c = w_->Find(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible() && c->IsEnabled()) << name;
    w_->wnd.GetPaintManager().DoLayout(true);
    w_->Click(InputWindow::Center(c));
    ProcessUiEvents();
  }

  // The kind's second profile, made as the profile selector's add makes it.
  std::string AddSecondProfile() {
    CProfileList list;
    list.SetFolders(folder_, page_->Session().DefaultProfilePath());
    EXPECT_EQ(list.InitProfiles(), 1);
    EXPECT_EQ(list.AddProfile(), 1);
    EXPECT_EQ(list.GetProfileCount(), 2);
    const std::string path = list.GetProfileFilePath(1);
    EXPECT_NE(path, page_->Keyboard().Profile().GetProfilePath());
    return path;
  }
  static std::vector<KeyAssignment> KeysOf(const std::string& path, const std::string& defaults) {
    CKeyboardProfiledata data;
    data.SetDefaultProfilePath(defaults);
    data.SetProfilePath(path);
    data.LoadDeviceEntry(path);
    return data.GetKeyList();
  }
  static void AssignIn(const std::string& path, const std::string& defaults, const std::vector<Use>& uses) {
    CKeyboardProfiledata data;
    data.SetDefaultProfilePath(defaults);
    data.SetProfilePath(path);
    data.LoadDeviceEntry(path);
    std::vector<KeyAssignment> keys = data.GetKeyList();
    for (const Use& u : uses) {
      ASSERT_LT(size_t(u.key), keys.size());
      keys[size_t(u.key)].current = MacroCode(u.macro);
    }
    data.SetKeyList(keys);
    ASSERT_EQ(data.Save(), 1);
  }
  static void ExpectKeys(const std::vector<KeyAssignment>& keys, const std::vector<Use>& after,
                         const char* where) {
    for (const Use& u : after) {
      ASSERT_LT(size_t(u.key), keys.size()) << where;
      const KeyAssignment& k = keys[size_t(u.key)];
      const AssignmentCode want = u.macro == kDefault ? k.defaultCode : MacroCode(u.macro);
      EXPECT_EQ(k.current, want) << where << ", key " << u.key;
      if (u.macro == kDefault) {
        EXPECT_FALSE(IsMacroAssignment(k.current)) << where << ", key " << u.key;
      }
    }
  }
  Bytes SlotOf(int key) const { return KeyTableSlot(int(page_->Keyboard().GetKeySlotMap()[size_t(key)])); }

  COrvaneKeyboardDevice* page_ = nullptr;
  CMacroControlUI* editor_ = nullptr;
  std::unique_ptr<InputWindow> w_;
  std::vector<std::string> asked_;
};

TEST_P(MacroDeleteKeyboardTest, RemapsEveryProfileAndUploadsAgain) {
  const DeleteCase& c = GetParam();
  MakeMacros(4);
  ASSERT_NO_FATAL_FAILURE(OpenPageWithEditor());
  const std::string otherPath = AddSecondProfile();
  const std::string defaults = page_->Session().DefaultProfilePath();
  ASSERT_NO_FATAL_FAILURE(AssignIn(otherPath, defaults, c.other));
  for (const Use& u : c.current) {
    KeyAssignment k;
    k.index = uint16_t(u.key);
    k.current = MacroCode(u.macro);
    ASSERT_EQ(page_->StoreKeyAssignment(k), PageDone());
  }
  const KeyUploadResult before = page_->UploadKeyAssignments();
  ASSERT_EQ(before.macros, PageDone());
  ASSERT_EQ(before.keys, PageDone());
  // Macros went first, then the key table naming them by device number.
  ASSERT_EQ(SlotOf(kKeyQ), (Bytes{kAssignKindMacro, 0, kEndingMode}));
  const size_t macroFrames = FramesOf(*kb_.cable, Command::WriteMacroData).size();
  const size_t keyFrames = FramesOf(*kb_.cable, Command::WriteKeyTable).size();

  ClickMacro(c.deleted);
  ASSERT_EQ(editor_->SelectedMacro(), c.deleted);
  ClickOn(macro_ui::kBtnSub);
  EXPECT_EQ(asked_, c.asked);

  // The library and the editor's list.
  CMacroLibrary lib(folder_);
  (void)lib.Load();
  ASSERT_EQ(lib.Count(), 3u);
  EXPECT_EQ(editor_->MacroNames(), lib.Names());
  EXPECT_EQ(page_->MacroNames(), lib.Names());

  // Both profile files, and the page's own keys.
  ExpectKeys(KeysOf(page_->Keyboard().Profile().GetProfilePath(), defaults), c.currentAfter, "current profile");
  ExpectKeys(page_->Keyboard().GetKeyAssignments(), c.currentAfter, "page");
  ExpectKeys(KeysOf(otherPath, defaults), c.otherAfter, "other profile");

  // The keyboard, written again: macro memory laid out for the macros the keys use now.
  EXPECT_GT(FramesOf(*kb_.cable, Command::WriteMacroData).size(), macroFrames);
  EXPECT_GT(FramesOf(*kb_.cable, Command::WriteKeyTable).size(), keyFrames);
  const Bytes memory = kb_.keyboard->MacroMemory();
  const size_t n = c.deviceMacroEvents.size();
  size_t events = 0;
  for (int e : c.deviceMacroEvents) events += size_t(e);
  const size_t total = 16 + 6 * n + 4 * events;
  ASSERT_GE(memory.size(), total);
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 6),
            (Bytes{0xAA, 0x55, uint8_t(total), uint8_t(total >> 8), uint8_t(n), 0}));
  size_t block = 16 + 2 * n;
  for (size_t m = 0; m < n; ++m) {
    EXPECT_EQ(memory[16 + 2 * m] | memory[17 + 2 * m] << 8, int(block)) << "macro " << m;
    EXPECT_EQ(memory[block] | memory[block + 1] << 8, c.deviceMacroEvents[m]) << "macro " << m;
    block += 4 + 4 * size_t(c.deviceMacroEvents[m]);
  }
  const MacroUpload expected = BuildMacroUpload(lib, page_->Keyboard().GetMacroIndices(), kSimKeyboardMacroUnits * 128u);
  ASSERT_EQ(expected.result, kMacroUploadReady);
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + long(expected.image.size())), expected.image);

  // The key table: device macro numbers, and the freed keys' factory codes.
  for (const Use& u : c.deviceKeys) {
    if (u.macro == kDefault) {
      const SimKeyCode f = SimFactoryKeyCode(u.key);
      EXPECT_EQ(SlotOf(u.key), (Bytes{f.kind, f.p1, f.p2})) << "key " << u.key;
    } else {
      EXPECT_EQ(SlotOf(u.key), (Bytes{kAssignKindMacro, uint8_t(u.macro), kEndingMode})) << "key " << u.key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deletes, MacroDeleteKeyboardTest,
    testing::Values(
        // Used in both profiles: asked twice; its keys go back to their
        // defaults everywhere, macro 3 becomes 2, macro 2 becomes 1.
        DeleteCase{"UsedInBothProfiles", 1,
                   {{kKeyQ, 3}, {kKeyW, 0}, {kKeyA, 1}, {kKeyS, 1}},
                   {{kKey1, 1}, {kKey2, 2}, {kKey3, 0}},
                   {"message_text_4", "message_text_2"},
                   {{kKeyQ, 2}, {kKeyW, 0}, {kKeyA, kDefault}, {kKeyS, kDefault}},
                   {{kKey1, kDefault}, {kKey2, 1}, {kKey3, 0}},
                   {4, 1},
                   {{kKeyQ, 0}, {kKeyW, 1}, {kKeyA, kDefault}, {kKeyS, kDefault}}},
        // Used only by the other profile: asked once; the page's keys still
        // change (macro 3 becomes 2), so the keyboard is written again.
        DeleteCase{"UsedOnlyInTheOtherProfile", 2,
                   {{kKeyQ, 3}, {kKeyW, 0}, {kKeyA, 1}},
                   {{kKey1, 2}, {kKey2, 3}, {kKey3, 2}},
                   {"message_text_4"},
                   {{kKeyQ, 2}, {kKeyW, 0}, {kKeyA, 1}},
                   {{kKey1, kDefault}, {kKey2, 2}, {kKey3, kDefault}},
                   {4, 1, 2},
                   {{kKeyQ, 0}, {kKeyW, 1}, {kKeyA, 2}}}),
    [](const testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace talmi::test
