// A page with its profile selector, attached to the simulated keyboard,
// with its profiles in a private user folder: the selector is set up from
// the page, a pick in the combo is applied the way the main window's timer
// applies it, and the whole profile is sent in its order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/profile/device_profile_ui.h"
#include "profiles/json_file.h"
#include "devices/page_tree.h"
#include "tests/devices/sim_page_fixture.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/button.h"
#include "ui/message_box.h"

namespace talmi::test {
namespace {

namespace fs = std::filesystem;

// A session that notes the whole-profile operations as they are called,
// and the page that shows it.
class RecordingSession : public CDeviceSession {
 public:
  // LoadProfile records the call and also the profile id that is current at that moment, so a send
  // test can check which profile was loaded and not only that one was.
  PageResult LoadProfile() override {
    calls.push_back("LoadProfile");
    loadedIds.push_back(GetCurrentProfileId());
    return PageDone();
  }
  void PurgeMissingMacros() override { calls.push_back("PurgeMissingMacros"); }
  void ApplyProfile() override { calls.push_back("ApplyProfile"); }
  void RefreshFromProfile() override { calls.push_back("RefreshFromProfile"); }
  // The five settings arguments are ignored; only the call's place in the sequence is recorded.
  PageResult WriteDeviceSettings(int, int, int, int, int) override {
    calls.push_back("WriteDeviceSettings");
    return PageDone();
  }
  // Returns no rows, so WriteMacros is always handed an empty list and its result comes only from
  // macroResult.
  std::vector<MacroRow> GetMacroList() override {
    calls.push_back("GetMacroList");
    return {};
  }
  // Returns whatever the test stored in macroResult, which lets one page drive every outcome of
  // the send without real macro data.
  PageResult WriteMacros(const std::vector<MacroRow>&) override {
    calls.push_back("WriteMacros");
    return macroResult;
  }
  PageResult RewriteKeyAssignments() override {
    calls.push_back("RewriteKeyAssignments");
    return PageDone();
  }
  // Operation names in call order; tests compare the whole vector, so an extra, missing or
  // reordered call fails the test.
  std::vector<std::string> calls;
  std::vector<std::string> loadedIds;
  // Done by default, so tests that never set it see a send that succeeds.
  PageResult macroResult = PageDone();
};

// The real page built around a RecordingSession; Recorded's static_cast relies on Session
// returning the session handed to the base constructor.
class RecordingPage : public COrvaneUSBDevice {
 public:
  RecordingPage() : COrvaneUSBDevice(std::make_unique<RecordingSession>()) {}
  RecordingSession& Recorded() { return static_cast<RecordingSession&>(Session()); }
};

// Skin template whose page class name snprintf fills in twice, as the opening and the closing tag;
// the selector sits above a select panel holding one light key.
constexpr const char* kPageWithSelector =
    "<%s><VerticalLayout>"
    "<DeviceProfile name=\"profile\" height=\"76\"/>"
    "<SelectPanel name=\"SelectPanel\" height=\"100\">"
    "<DeviceKeyButton name=\"light_0\" float=\"true\" pos=\"0,0,20,20\"/>"
    "</SelectPanel></VerticalLayout></%s>";

// Lets the skin builder create the selector and the recording page from their class names,
// compared case-insensitively; any other name falls through to the base callback.
class SelectorSkinCallback : public PageSkinCallback {
 public:
  CControlUI* CreateControl(const CDuiString& className) override {
    if (className.CompareNoCase(kDeviceProfileClass) == 0) return new CDeviceProfileUI;
    if (className.CompareNoCase("RecordingPage") == 0) return new RecordingPage;
    return PageSkinCallback::CreateControl(className);
  }
};

class ProfilePageTest : public SimPageTest {
 protected:
  // mkdtemp replaces the trailing Xs with a unique name and creates that folder, so each test gets
  // its own empty XDG_DATA_HOME for profile files.
  void SetUp() override {
    SimPageTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "talmi-profile-page-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // This is what places the page's data folder under root_, as the first test checks with root_
    // followed by the device and keyboard folders.
    env_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", root_));
    env_.push_back(std::make_unique<ScopedEnv>("TALMI_PROGRAM_DIR", std::string(TestSourceDir())));
    // The selector's own skin lives in the program's skin folder.
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    // Message boxes are captured instead of shown: each request is kept in asked_ and answered
    // with 1, so tests can check its text, its key flag and its buttons.
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r);
      return 1;
    });
  }
  // The hook is cleared and the page destroyed first, while the environment variables and the
  // folder the page was built with still exist.
  void TearDown() override {
    SetMessageBoxHook({});
    page_.reset();
    env_.clear();
    // remove_all with an error_code does not throw, so a cleanup failure does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
    SimPageTest::TearDown();
  }

  // Builds the page the way the main window does (set-up calls in order).
  template <class Page = COrvaneUSBDevice>
  Page* Build(const char* cls = "OrvaneUSBDevice") {
    // The template filled with two copies of the class name must fit in these 512 bytes.
    char xml[512];
    std::snprintf(xml, sizeof xml, kPageWithSelector, cls, cls);
    SelectorSkinCallback callback;
    CDialogBuilder builder;
    // If the built root yields no device page, Build returns null before any set-up, and the tests
    // assert on that.
    COrvaneUSBDevice* page = AsDevicePage(builder.Create(xml, "", &callback));
    if (!page) return nullptr;
    // Set-up runs first and the test clock is installed after it; page_ takes ownership only once
    // the page is configured.
    ConfigurePage(page, TestSetup{});
    page->Session().SetClock(&clock_);
    page_.reset(page);
    // dynamic_cast gives null when the built page is not a Page, for example when RecordingPage is
    // requested with the default class name.
    return dynamic_cast<Page*>(page);
  }
  CDeviceProfileUI* Selector() { return page_ ? page_->GetProfileSelector() : nullptr; }
  CComboUI* Combo() { return static_cast<CComboUI*>(FindControlByName(Selector(), kProfileComboName)); }
  Json::Value List() { return ReadJsonFile(page_->Session().DataFolder() + kProfileListName); }
  // The user picks entry index in the combo.
  void Pick(int index) { ASSERT_TRUE(Combo()->SelectItem(index, true, true)); }

  std::string root_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::vector<MessageBoxRequest> asked_;
};

// A page built over an empty data folder ends up with exactly one profile, whose UUID names both
// the current profile and its .Json file.
TEST_F(ProfilePageTest, PageSetsItsSelectorUpAndTakesTheSelectedProfile) {
  COrvaneUSBDevice* page = Build();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(Selector(), nullptr);
  EXPECT_EQ(page->Session().DataFolder(), root_ + "/TALMI KT-380 Device/keyboard/");
  const Json::Value list = List();
  ASSERT_EQ(list["profilelist"].size(), 1u);
  const std::string id = list["profilelist"][0]["profileUUID"].asString();
  EXPECT_EQ(page->GetCurrentProfileId(), id);
  EXPECT_TRUE(fs::exists(page->Session().DataFolder() + id + ".Json"));
  EXPECT_EQ(page->ProfileDeviceKind(), 1);
  // The page's view is on lighting: its tab is the selected one.
  auto* lighting = static_cast<COptionUI*>(FindControlByName(Selector(), "deng_Op_tab"));
  ASSERT_NE(lighting, nullptr);
  EXPECT_TRUE(lighting->IsSelected());
}

TEST_F(ProfilePageTest, APickAppliedByTheTimerSwitchesThePageToThatProfile) {
  COrvaneUSBDevice* page = Build();
  ASSERT_NE(page, nullptr);
  // Attached to the cable node with its received frames cleared just before the apply, so only the
  // apply's own output is checked.
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  // Two additions make three profiles, so index 2 below is the third entry, shown in the selector
  // as profile3.
  ASSERT_EQ(Selector()->AddProfile(), 1);
  ASSERT_EQ(Selector()->AddProfile(), 1);
  const std::string first = page->GetCurrentProfileId();
  Pick(2);
  // Until the timer fires the page stays on its profile.
  EXPECT_EQ(page->GetCurrentProfileId(), first);
  kb_.cable->ClearReceived();
  EXPECT_TRUE(page->ApplyPickedProfile().Ok());
  const Json::Value list = List();
  EXPECT_EQ(page->GetCurrentProfileId(), list["profilelist"][2]["profileUUID"].asString());
  // profileselect in the list file records the applied index, here 2.
  EXPECT_EQ(JsonInt(list, "profileselect", -1), 2);
  EXPECT_EQ(Selector()->GetEditedName(), "profile3");
  // The base page has nothing of its own to send.
  EXPECT_TRUE(kb_.cable->ReceivedFrames().empty());
}

TEST_F(ProfilePageTest, NoSelectionNothingApplied) {
  RecordingPage* page = Build<RecordingPage>("RecordingPage");
  ASSERT_NE(page, nullptr);
  // Index -1 clears the selection; the apply then returns PageNothing and calls none of the
  // session's operations.
  Combo()->SelectItem(-1, false, false);
  EXPECT_EQ(page->ApplyPickedProfile(), PageNothing());
  EXPECT_TRUE(page->Recorded().calls.empty());
}

// calls holds only what follows WriteMacros, an empty message means no box is expected, and
// messageIsKey says whether the text is a language key or finished text.
struct SendCase {
  const char* label;
  PageResult macroResult;
  std::vector<std::string> calls;  // after WriteMacros
  const char* message;             // "" none
  bool messageIsKey;
};

// The prefix shared by every send case, ending with the WriteMacros call whose result differs
// between cases.
const std::vector<std::string> kUpToMacros = {"LoadProfile", "PurgeMissingMacros", "ApplyProfile",
                                               "RefreshFromProfile", "WriteDeviceSettings", "GetMacroList",
                                               "WriteMacros"};

// Too large stops the send after WriteMacros and shows finished text with 12 in place of %d and %s
// left as is; failed still rewrites the keys and names its message by key.
const SendCase kSendCases[] = {
    {"MacrosWritten", PageDone(), {"RewriteKeyAssignments"}, "", false},
    {"MacrosTooLarge", PageTooLarge(12), {}, "The macros are 12 too many; %s stays", false},
    {"MacrosNotBuilt", PageOutcomeOf(PageOutcome::kFailed), {"RewriteKeyAssignments"}, "message_text_7", true},
};

class ProfileSendTest : public ProfilePageTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(ProfileSendTest, PickedProfileIsSentWholeInOrder) {
  const SendCase& c = GetParam();
  // This language text gives the format the too-large case expects.
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(
      R"(<Language><Text id="message_text_16">The macros are %d too many; %s stays</Text></Language>)"));
  RecordingPage* page = Build<RecordingPage>("RecordingPage");
  ASSERT_NE(page, nullptr);
  // One addition makes two profiles; picking index 1 selects the new one, and loadedIds must then
  // hold exactly its id.
  ASSERT_EQ(Selector()->AddProfile(), 1);
  Pick(1);
  page->Recorded().macroResult = c.macroResult;
  // The result names what failed: the macros that did not fit or were not built.
  EXPECT_EQ(page->ApplyPickedProfile(), c.macroResult);
  std::vector<std::string> expected = kUpToMacros;
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  EXPECT_EQ(page->Recorded().calls, expected);
  EXPECT_EQ(page->Recorded().loadedIds, std::vector<std::string>{List()["profilelist"][1]["profileUUID"].asString()});
  // Testing the first character: an empty message string means no box was expected.
  if (*c.message) {
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, c.message);
    EXPECT_EQ(asked_[0].textIsKey, c.messageIsKey);
    EXPECT_EQ(asked_[0].buttons, kMsgButtonsOk);
  } else {
    EXPECT_TRUE(asked_.empty());
  }
}

// Each case is named by its label, so failures read as MacrosWritten, MacrosTooLarge or
// MacrosNotBuilt.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileSendTest, ::testing::ValuesIn(kSendCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfilePageTest, DeletingTheShownProfileMovesThePageOnAtTheNextApply) {
  RecordingPage* page = Build<RecordingPage>("RecordingPage");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Selector()->AddProfile(), 1);
  Pick(1);
  ASSERT_EQ(page->ApplyPickedProfile(), PageDone());
  const std::string deleted = page->GetCurrentProfileId();
  ASSERT_EQ(Selector()->DeleteProfile(), 1);
  // Deleting the shown profile moves the combo to index 0, and the next apply switches the page to
  // the first profile in the list.
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  ASSERT_EQ(page->ApplyPickedProfile(), PageDone());
  EXPECT_NE(page->GetCurrentProfileId(), deleted);
  EXPECT_EQ(page->GetCurrentProfileId(), List()["profilelist"][0]["profileUUID"].asString());
}

}  // namespace
}  // namespace talmi::test
