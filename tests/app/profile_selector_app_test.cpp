// The profile selector of the keyboard page inside the real main window,
// against the simulated keyboard: toolbar clicks go through the
// switchboard, a pick in the combo is applied when the window's timer
// fires, and a confirmed reset is re-sent with the audio styles reset.
#include <string>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "editors/profile/device_profile_ui.h"
#include "platform/folders.h"
#include "profiles/json_file.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/combo.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

// Index into settings block 0 that DevicePollingRate reads as the keyboard's polling rate.
constexpr size_t kSettingsPollingRate = 22;

class ProfileAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Records each message box text and answers 1 without showing a window. TearDown removes the
    // hook before the base teardown.
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxHook({});
    AppTest::TearDown();
  }

  // Fixes the work area at 1366x728 and waits until the keyboard's tables were read, shown by slot
  // map entry 0 being 0. On failure it returns nullptr with the expectations recorded, so callers
  // assert on the result.
  COrvaneKeyboardDevice* OpenWithKeyboard() {
    EXPECT_TRUE(sim.Plug(bus, {"keyboard"}));
    MainWndConfig c = Config();
    c.workArea = [](HWND) { return RECT{0, 0, 1366, 728}; };
    Open(c);
    EXPECT_TRUE(WaitFor([&] { return Visible() && EntryShown(Kinds::kKeyboard); }));
    EntryOf(Kinds::kKeyboard)->Select(true);
    COrvaneUSBDevice* base = Page(Kinds::kKeyboard);
    // A null base gives a null page instead of a call through null.
    auto* page = base ? static_cast<COrvaneKeyboardDevice*>(base->GetInterface(kOrvaneKeyboardDeviceClass)) : nullptr;
    EXPECT_NE(page, nullptr);
    if (page) {
      EXPECT_TRUE(WaitFor([&] { return page->Keyboard().GetKeySlotMap()[0] == 0; }));
    }
    return page;
  }
  void Click(COrvaneKeyboardDevice* page, const char* name) {
    CControlUI* c = wnd->GetPaintManager().FindSubControlByName(page, name);
    ASSERT_NE(c, nullptr) << name;
    Notify(DUI_MSGTYPE_CLICK, c);
  }
  std::string IdOf(COrvaneKeyboardDevice* page, int index) {
    // Reads the profile list from the page's data folder and takes the UUID at index.
    const Json::Value list = ReadJsonFile(page->Session().DataFolder() + kProfileListName);
    return list["profilelist"][index]["profileUUID"].asString();
  }
  // Stores a polling rate in a profile file as the page would.
  void SetStoredPollingRate(COrvaneKeyboardDevice* page, int index, int rate) {
    // The profile file is named after its UUID. The assertion makes a changed file layout fail
    // here instead of writing a stray value.
    const std::string path = page->Session().DataFolder() + IdOf(page, index) + ".Json";
    Json::Value doc = ReadJsonFile(path);
    ASSERT_TRUE(doc["Device"][0]["SystemStages"].isObject());
    doc["Device"][0]["SystemStages"]["PollingRate"] = rate;
    ASSERT_EQ(WriteJsonFile(path, doc), 1);
  }
  uint8_t DevicePollingRate() { return sim.keyboard.keyboard->SettingsBlock(0)[kSettingsPollingRate]; }

  std::vector<std::string> asked_;
};

TEST_F(ProfileAppTest, APickIsAppliedWhenTheTimerFiresAndReachesTheKeyboard) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  CDeviceProfileUI* selector = page->GetProfileSelector();
  ASSERT_NE(selector, nullptr);
  Click(page, kProfileAddBtn);
  ASSERT_EQ(selector->GetProfileCount(), 2);
  // Picks a rate that differs from the device's current one: 1 if the device has 3, else 3. The
  // wait below therefore proves that the new profile arrived.
  const int rate = DevicePollingRate() == 3 ? 1 : 3;
  SetStoredPollingRate(page, 1, rate);
  const std::string first = page->GetCurrentProfileId();

  auto* combo = static_cast<CComboUI*>(wnd->GetPaintManager().FindSubControlByName(page, kProfileComboName));
  ASSERT_NE(combo, nullptr);
  // Selecting with notification makes the toolkit tell the window; the page does not switch yet.
  ASSERT_TRUE(combo->SelectItem(1, true, true));  // the toolkit tells the window
  EXPECT_EQ(page->GetCurrentProfileId(), first);  // applied only when the timer fires
  ASSERT_TRUE(WaitFor([&] { return DevicePollingRate() == rate; }));
  EXPECT_EQ(page->GetCurrentProfileId(), IdOf(page, 1));
  // The pick is written to the list file as profileselect, with -1 when it is missing.
  EXPECT_EQ(JsonInt(ReadJsonFile(page->Session().DataFolder() + kProfileListName), "profileselect", -1), 1);
  // Switching profiles asked nothing.
  EXPECT_TRUE(asked_.empty());
}

TEST_F(ProfileAppTest, AConfirmedResetIsResentAndResetsTheAudioStyles) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  // The reset target is the template's rate, and changed is chosen to differ from it.
  const int templateRate = ReadJsonFile(page->Session().DefaultProfilePath())["Device"][0]["SystemStages"]["PollingRate"].asInt();
  const int changed = templateRate == 3 ? 1 : 3;
  SetStoredPollingRate(page, 0, changed);
  ASSERT_EQ(page->SendWholeProfile(), PageDone());
  ASSERT_EQ(DevicePollingRate(), changed);
  const std::string audio = UserDataFolder(true) + "/" + kAudioStoreName;
  Json::Value styles = ReadJsonFile(audio);
  // Puts a key into the audio store that only the reset can remove.
  styles["Device"]["changed_by_test"] = 1;
  ASSERT_EQ(WriteJsonFile(audio, styles), 1);

  Click(page, kProfileResetBtn);
  // Exactly one confirmation was asked, and the hook's answer 1 confirmed it.
  EXPECT_EQ(asked_, std::vector<std::string>{"message_text_22"});
  EXPECT_EQ(DevicePollingRate(), templateRate);
  // The reset leaves the audio store equal to the shipped default.
  EXPECT_EQ(ReadJsonFile(audio), ReadJsonFile(SourcePath("/DefaultData/AudioFile.json")));
}

}  // namespace
}  // namespace talmi::test
