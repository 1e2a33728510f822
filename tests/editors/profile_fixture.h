/*
 * Builds a window whose skin puts a DeviceProfile selector inside a ProfileTestHost page, so the
 * selector gets its folder, template path, owner window and DPI through the host interface. SetUp
 * loads the skin resources, registers the host tag with the control factory, makes a keyboard data
 * folder under the temporary user root, and replaces the message box and the path chooser with
 * hooks that record each request and answer with answer_ or chosenPath_. Open fills the host,
 * gives the selector a stepping id clock and attaches it; a test must call Open before any helper
 * that finds controls. Every notification passes through Route, which collects combo picks in
 * picks_ and hands clicks to the selector's NotifyPump.
 */
#pragma once
// The profile selector in a window, inside a stand-in page that hosts it,
// with its data folder in a private temporary user folder. Toolbar clicks
// reach the selector the way the main window's switchboard hands them on;
// the combo's picks are recorded (the main window would start its timer).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/profile/device_profile_ui.h"
#include "editors/profile/profile_host.h"
#include "profiles/json_file.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/input_helpers.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/resource_manager.h"
#include "ui/message_box.h"

namespace talmi::test {

// The tag the skin XML uses; SetUp registers it so parsing the skin creates a ProfileTestHost.
inline constexpr const char* kProfileHostClass = "ProfileTestHost";

// The page side of the selector.
class ProfileTestHost : public CVerticalLayoutUI, public IProfileHost {
 public:
  CDuiString GetClass() const override { return "ProfileTestHostUI"; }
  // A lookup by kProfileHostInterface returns this object as IProfileHost, which is how the
  // selector finds its host; any other name goes to the layout.
  void* GetInterface(const char* name) override {
    if (name && std::strcmp(name, kProfileHostInterface) == 0) return static_cast<IProfileHost*>(this);
    return CVerticalLayoutUI::GetInterface(name);
  }
  int ProfileDeviceKind() const override { return kind; }
  std::string ProfileFolder() const override { return folder; }
  std::string ProfileTemplatePath() const override { return templatePath; }
  HWND ProfileOwnerWindow() const override { return owner; }
  int ProfileDpi() const override { return 96; }
  // Every handed id is kept in order, so tests can count how often the page was switched.
  void SetCurrentProfileId(const std::string& id) override { handedIds.push_back(id); }
  // The current id is the last one handed over, or "" before any.
  std::string GetCurrentProfileId() const override { return handedIds.empty() ? "" : handedIds.back(); }

  int kind = 1;
  std::string folder;
  std::string templatePath;
  HWND owner = nullptr;
  std::vector<std::string> handedIds;
};

// Creates the screenshots folder when missing and returns the full path for the given file name.
inline std::string ProfileScreenshotPath(const std::string& name) {
  const std::string folder = TestBinaryDir() + "/screenshots/editors";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// A fixed clock, moved on by one millisecond per id, so ids are distinct.
inline timespec StepClock() {
  // The counter is static, so it keeps rising across tests in one run and no two ids get the same
  // time: call 1 gives the base second plus 1,000,000 ns, call 1000 moves to the next second with
  // 0 ns.
  static long ms = 0;
  ++ms;
  return timespec{1765540000 + ms / 1000, (ms % 1000) * 1000000};
}

class ProfileSelectorTest : public TempUserFolders {
 protected:
  void SetUp() override {
    TempUserFolders::SetUp();
    // Resources are released first so those loaded by a previous test do not linger; TearDown
    // releases them again.
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
    // The factory lambda returns a new host for each tag parsed.
    CControlFactory::GetInstance()->RegistControl(kProfileHostClass, [] () -> CControlUI* {
      return new ProfileTestHost;
    });
    folder_ = Root() + "/data/keyboard/";
    std::filesystem::create_directories(folder_);
    // Each message box request is recorded and answered with answer_, which starts at 1 and which
    // a test may change between clicks.
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      asked_.push_back(r);
      return answer_;
    });
    // Each file dialog request is recorded and answered with chosenPath_; the tests use an empty
    // path as a cancel.
    SetProfilePathChooser([this](const ProfilePathRequest& r) {
      chooserRequests_.push_back(r);
      return chosenPath_;
    });
  }
  void TearDown() override {
    w_.reset();
    // The hooks capture this fixture, so they are cleared before it is destroyed.
    SetMessageBoxHook({});
    SetProfilePathChooser({});
    ProcessUiEvents();
    CResourceManager::GetInstance()->Release();
    TempUserFolders::TearDown();
  }

  // Opens the window and sets the selector up as its page would.
  void Open(int kind = 1, int cx = 1000, int cy = 200) {
    // The skin holds one host named "host" with the selector, 76 high, followed by an empty
    // Control.
    const std::string skin = "<Window size=\"" + std::to_string(cx) + "," + std::to_string(cy) +
                             "\"><Font id=\"0\" size=\"14\" default=\"true\"/>"
                             "<VerticalLayout bkcolor=\"#FF16181D\" inset=\"24,16,24,16\">"
                             "<ProfileTestHost name=\"host\"><DeviceProfile name=\"profile\" height=\"76\"/>"
                             "<Control/></ProfileTestHost></VerticalLayout></Window>";
    w_ = std::make_unique<InputWindow>(skin);
    // The callback is set before Open, so notifications raised while the window starts also go
    // through Route.
    w_->wnd.onNotify = [this](TNotifyUI& msg) { Route(msg); };
    ASSERT_TRUE(w_->Open());
    host_ = dynamic_cast<ProfileTestHost*>(w_->Find("host"));
    selector_ = FindProfileSelector(w_->Find("host"));
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(selector_, nullptr);
    // The host is filled before AttachToHost, which reads it through the host interface and must
    // return 1.
    host_->kind = kind;
    host_->folder = folder_;
    host_->templatePath = TemplatePath();
    host_->owner = w_->wnd.GetHWND();
    // The clock is set before attaching, since attaching to an empty folder creates profile1 with
    // a new id.
    selector_->SetIdClock(&StepClock);
    ASSERT_EQ(selector_->AttachToHost(), 1);
    // Lays out so controls have positions before the first click.
    w_->wnd.GetPaintManager().DoLayout(true);
  }

  // What the switchboard does: toolbar clicks go to the selector, a pick in
  // the combo would start the main window's timer.
  void Route(TNotifyUI& msg) {
    // Messages without a sender are ignored.
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().str();
    // A pick in the combo is recorded with its index from wParam and is not handed to the
    // selector.
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == kProfileComboName) {
      picks_.push_back(static_cast<int>(msg.wParam));
      return;
    }
    // Only clicks reach NotifyPump; other message types are dropped.
    if (msg.sType == DUI_MSGTYPE_CLICK) selector_->NotifyPump(msg);
  }

  static std::string TemplatePath() { return TestSourceDir() + "/DefaultData/keyboard.Json"; }

  CControlUI* Control(const char* name) { return w_->Find(name); }
  CComboUI* Combo() { return static_cast<CComboUI*>(Control(kProfileComboName)); }
  // Fails the test when the control is missing or hidden, so a click never lands on a point that
  // misses it; events run afterwards so the selector has handled the click before the test reads
  // anything.
  void ClickOn(const char* name) {
    CControlUI* c = Control(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible()) << name;
    w_->Click(InputWindow::Center(c));
    ProcessUiEvents();
  }
  void OpenMenu() {
    // The menu button toggles the menu, so it is clicked only when the menu is closed.
    if (!selector_->IsProfileMenuVisible()) ClickOn(kProfileMenuBtn);
    w_->wnd.GetPaintManager().DoLayout(true);
    ASSERT_TRUE(selector_->IsProfileMenuVisible());
  }
  std::vector<std::string> ComboNames() {
    std::vector<std::string> out;
    for (int i = 0; i < Combo()->GetCount(); ++i) out.push_back(Combo()->GetItemAt(i)->GetText().str());
    return out;
  }
  // Reads the list file fresh each time rather than the combo.
  Json::Value List() { return ReadJsonFile(folder_ + kProfileListName); }
  std::string FileOf(int index) { return selector_->GetProfileFilePath(index); }
  void AddProfiles(int n) {
    for (int i = 0; i < n; ++i) ClickOn(kProfileAddBtn);
  }

  std::string folder_;
  std::unique_ptr<InputWindow> w_;
  ProfileTestHost* host_ = nullptr;
  CDeviceProfileUI* selector_ = nullptr;
  std::vector<MessageBoxRequest> asked_;
  int answer_ = 1;
  std::vector<ProfilePathRequest> chooserRequests_;
  std::string chosenPath_;
  std::vector<int> picks_;
};

}  // namespace talmi::test
