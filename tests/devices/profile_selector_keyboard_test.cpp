// The keyboard page with its profile selector against the simulated
// keyboard: a profile picked in the combo and applied the way the main
// window's timer applies it is loaded into the page and written to the
// keyboard (settings block and key table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/page_tree.h"
#include "editors/profile/device_profile_ui.h"
#include "profiles/keyboard_profiledata.h"
#include "tests/devices/keyboard_fixture.h"
#include "tests/support/test_paths.h"
#include "toolkit/controls/combo.h"
#include "toolkit/core/resource_manager.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

constexpr size_t kSettingsPollingRate = 22;  // byte of the 26-byte block
constexpr int kRemappedKey = 0;              // Esc: the first slot

class ProfileKeyboardTest : public KeyboardPageTest {
 protected:
  void SetUp() override {
    KeyboardPageTest::SetUp();
    // The selector builds its own skin from the program's skin folder.
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxHook({});
    KeyboardPageTest::TearDown();
  }

  // The keyboard page as its skin builds it: the selector at the top and a
  // key and light button per key; profiles in the user's data folder.
  COrvaneKeyboardDevice* StartWithSelector() {
    kbPage_ = std::make_unique<COrvaneKeyboardDevice>();
    kbPage_->Add(new CDeviceProfileUI);
    auto* box = new CVerticalLayoutUI;
    box->SetName(kKeyLightContainerName);
    for (int i = 0; i < kKbRealKeys; ++i) {
      for (const char* prefix : {"key_", "light_"}) {
        auto* b = new CDeviceKeyButtonUI;
        b->SetName(prefix + std::to_string(i));
        box->Add(b);
      }
    }
    kbPage_->Add(box);
    TestSetup s;
    s.keyCount = kKbKeyIndices;
    s.lightCount = kKbKeyIndices;
    ConfigurePage(kbPage_.get(), s);
    kbPage_->Session().SetClock(&clock_);
    COrvaneKeyboardDevice* page = kbPage_.get();
    EXPECT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
    page->StartDevice();
    page->Session().StopLightThread();
    return page;
  }
  CDeviceProfileUI* Selector() { return kbPage_->GetProfileSelector(); }
  CComboUI* Combo() { return static_cast<CComboUI*>(FindControlByName(Selector(), kProfileComboName)); }

  std::string IdOf(int index) {
    const Json::Value list = ReadJsonFile(kbPage_->Session().DataFolder() + kProfileListName);
    return list["profilelist"][index]["profileUUID"].asString();
  }
  // Esc's code as profile index stores it.
  AssignmentCode StoredEsc(int index) {
    CKeyboardProfiledata data;
    data.SetDefaultProfilePath(kbPage_->Session().DefaultProfilePath());
    data.SetEntryIndex(0);
    if (data.SelectProfileFile(kbPage_->Session().DataFolder(), IdOf(index)) != 1) return {};
    data.LoadDeviceEntry(data.GetProfilePath());
    for (const KeyAssignment& k : data.GetKeyList())
      if (k.index == kRemappedKey) return k.current;
    return {};
  }
  // Changes a stored profile the way the page would have saved it.
  void EditProfile(int index, uint16_t pollingRate, AssignmentCode esc) {
    const std::string id = IdOf(index);
    CKeyboardProfiledata data;
    data.SetDefaultProfilePath(kbPage_->Session().DefaultProfilePath());
    data.SetEntryIndex(0);
    ASSERT_EQ(data.SelectProfileFile(kbPage_->Session().DataFolder(), id), 1);
    data.LoadDeviceEntry(data.GetProfilePath());
    KbSystemSettings s = UnpackSystemSettings(data.GetSystemStages());
    s.pollingRate = pollingRate;
    const SystemWords w = PackSystemSettings(s);
    data.SetSystemStages(w.w0, w.w1, w.w2);
    std::vector<KeyAssignment> keys = data.GetKeyList();
    bool found = false;
    for (KeyAssignment& k : keys) {
      if (k.index != kRemappedKey) continue;
      k.current = esc;
      found = true;
    }
    ASSERT_TRUE(found);
    data.SetKeyList(keys);
    ASSERT_EQ(data.Save(), 1);
  }
  int EscSlot() const { return kbPage_->Keyboard().GetKeySlotMap()[kRemappedKey]; }

  std::vector<std::string> asked_;
};

TEST_F(ProfileKeyboardTest, APickedProfileIsLoadedAndWrittenToTheKeyboard) {
  COrvaneKeyboardDevice* page = StartWithSelector();
  ASSERT_NE(Selector(), nullptr);
  const std::string first = page->GetCurrentProfileId();
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(Selector()->AddProfile(), 1);
  const SimKeyCode k1 = SimFactoryKeyCode(1);
  const AssignmentCode f1{k1.kind, k1.p1, k1.p2};
  ASSERT_NE(f1, StoredEsc(0));
  EditProfile(1, 2, f1);
  const auto before = kb_.keyboard->SettingsBlock(0);
  ASSERT_NE(before[kSettingsPollingRate], 2);

  ASSERT_TRUE(Combo()->SelectItem(1, true, true));  // the user's pick
  EXPECT_EQ(page->GetCurrentProfileId(), first);    // nothing until the timer
  EXPECT_EQ(page->ApplyPickedProfile(), PageDone());

  const Json::Value list = ReadJsonFile(page->Session().DataFolder() + kProfileListName);
  EXPECT_EQ(page->GetCurrentProfileId(), list["profilelist"][1]["profileUUID"].asString());
  EXPECT_EQ(UnpackSystemSettings(page->Keyboard().Profile().GetSystemStages()).pollingRate, 2);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(0)[kSettingsPollingRate], 2);
  ASSERT_GE(EscSlot(), 0);
  ASSERT_NE(EscSlot(), kKbNoSlot);
  EXPECT_EQ(KeyTableSlot(EscSlot()), (std::vector<uint8_t>{f1.kind, f1.p1, f1.p2}));
  EXPECT_TRUE(asked_.empty());

  // Back to the first profile: the keyboard gets its settings again.
  ASSERT_TRUE(Combo()->SelectItem(0, true, true));
  EXPECT_EQ(page->ApplyPickedProfile(), PageDone());
  EXPECT_EQ(page->GetCurrentProfileId(), first);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(0)[kSettingsPollingRate], before[kSettingsPollingRate]);
  const AssignmentCode esc = StoredEsc(0);
  EXPECT_EQ(KeyTableSlot(EscSlot()), (std::vector<uint8_t>{esc.kind, esc.p1, esc.p2}));
}

}  // namespace
}  // namespace talmi::test
