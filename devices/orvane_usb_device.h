#pragma once
// COrvaneUSBDevice: the page of a device, the toolkit container whose
// children are built from the kind's page template. It shows its session
// (CDeviceSession, the device itself without a window) and forwards the
// user's changes to it: binding of the key and light controls, the light
// controls' look, the function tabs, the selected key, the light editor's
// colour settings, the profile selector, the power indicator and the strip
// entry's timers. The session's operations are reached through Session().
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_session.h"
#include "editors/profile/profile_host.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"
#include "toolkit/core/ui_defs.h"
#include "ui/device_page_link.h"

namespace talmi {

class CPaintManagerUI;
class CMpDevicePowerUI;
class CTabLayoutUI;
class CDeviceProfileUI;

inline constexpr const char* kOrvaneUSBDeviceClass = "OrvaneUSBDevice";
inline constexpr const char* kOrvaneUSBDeviceFactoryName = "COrvaneUSBDevice";

// Skin names the base looks for inside its page.
inline constexpr const char* kSelectPanelName = "SelectPanel";
inline constexpr const char* kKeyControlPrefix = "key_";
inline constexpr const char* kLightControlPrefix = "light_";
inline constexpr const char* kFunctionSwitchName = "device_function_switch";
inline constexpr const char* kKeyFunctionSwitchName = "device_key_function_switch";
inline constexpr int kInitialFunctionView = 1;

// Sent to the main window with the status record's byte 4 as wParam.
inline constexpr UINT kMsgDeviceStatus = 0x0D01;

// The page's light editor, as far as the base needs it: the three colour
// settings it shows. The page class that owns an editor adapts it.
class ILightColourEditor {
 public:
  virtual ~ILightColourEditor() = default;
  virtual void SetColourSettings(int a, int b, int c) = 0;
  virtual std::array<int, 3> GetColourSettings() const = 0;
};

// The one set-up of a page: its session's, and what the page shows it in.
struct PageSetup {
  SessionSetup session;
  CPaintManagerUI* manager = nullptr;  // the main window's
  HWND mainWindow = nullptr;
  CMpDevicePowerUI* power = nullptr;
};

class COrvaneUSBDevice : public CHorizontalLayoutUI,
                         public CNotifyPump,
                         public INotifyUI,
                         public IDevicePageLink,
                         public IProfileHost,
                         protected ISessionView {
 public:
  // A page of a kind without its own session class gets the base session.
  explicit COrvaneUSBDevice(std::unique_ptr<CDeviceSession> session = nullptr);
  ~COrvaneUSBDevice() override;

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // The set-up, then BindControls.
  void Configure(const PageSetup& setup);

  CDeviceSession& Session() { return *m_session; }
  const CDeviceSession& Session() const { return *m_session; }
  const DeviceKindDescriptor* Kind() const { return m_session->Kind(); }

  CPaintManagerUI* GetMainManager() const { return m_mainManager; }
  CMpDevicePowerUI* GetPowerIndicator() const { return m_powerIndicator; }
  CDeviceOptionUI* GetOptionEntry() const { return m_optionEntry; }
  CControlUI* GetKeyControl(int index) const;
  CControlUI* GetLightControl(int index) const;
  void SetLightEditor(ILightColourEditor* editor) { m_lightEditor = editor; }
  void SetStatusIndex(int index) { m_statusIndex = index; }

  // The page's own operations (what the user sees).
  // Finds the key and light controls of the selection panel, the function
  // switches and the profile selector.
  virtual void BindControls();
  virtual void SetFunctionView(int view);
  int GetFunctionView() const { return m_functionView; }
  virtual void SelectKey(int index);
  int GetSelectedKey() const { return m_selectedKey; }
  void SetLightColourSettings(int a, int b, int c);
  std::array<int, 3> GetLightColourSettings();
  // Texts the page translated itself follow a language switch.
  virtual void RebuildTexts() {}

  // Profiles (orvane_usb_device_profile.cpp). The page's profile selector,
  // or null when its skin has none.
  CDeviceProfileUI* GetProfileSelector() const;
  // Sets the selector up for this page's kind and takes its selected
  // profile as the session's (BindControls does it). 1 done, 0 none.
  int InitProfileSelector();
  // What the main window's timer does after a pick in the selector: the
  // selector's entry becomes the session's profile, which is sent whole.
  // Nothing to do without a selector or a selection.
  PageResult ApplyPickedProfile();
  // The session's SendWholeProfile, and the user is told what failed.
  PageResult SendWholeProfile();
  // Tells the user that the profile could not be saved (once per failure).
  void ReportSaveFailure(const PageResult& r);

  // IDevicePageLink: the strip entry's timers.
  int IsReceiverLinkUp() override { return m_session->IsReceiverLinkUp(); }
  void StartDevice() override { m_session->StartDevice(); }
  // Shows the lights on their controls and streams them (base); takes
  // what the session's threads asked the UI thread for.
  void PushLightFrame() override;
  void ResyncFromDevice() override { m_session->ResyncFromDevice(); }
  void PollPowerStatus() override { m_session->PollPowerStatus(); }
  bool IsPrimaryChannelOpen() const override { return m_session->IsPrimaryChannelOpen(); }
  bool IsOnReceiver() const override { return m_session->IsOnReceiver(); }
  bool GetModeFlag() const override { return m_session->GetModeFlag(); }
  int GetStatusIndex() const override { return m_statusIndex; }
  bool IsWindowActive() const override { return m_session->IsWindowActive(); }
  HWND GetMainWindow() const override { return m_mainWindow; }
  CControlUI* GetSelectPanel() const override { return m_selectPanel; }
  void SetOptionEntry(CDeviceOptionUI* entry) override { m_optionEntry = entry; }

  // INotifyUI: only notifications of controls inside this page.
  void Notify(TNotifyUI& msg) override;

  // IProfileHost.
  int ProfileDeviceKind() const override { return m_session->ProfileDeviceKind(); }
  std::string ProfileFolder() const override { return m_session->DataFolder(); }
  std::string ProfileTemplatePath() const override { return m_session->DefaultProfilePath(); }
  HWND ProfileOwnerWindow() const override { return m_mainWindow; }
  int ProfileDpi() const override;
  void SetCurrentProfileId(const std::string& id) override { m_session->SetCurrentProfileId(id); }
  std::string GetCurrentProfileId() const override { return m_session->GetCurrentProfileId(); }

 protected:
  // ISessionView: the base shows the status on the power indicator and
  // tells the main window.
  void ShowProfile() override {}
  void ShowStatus(std::span<const uint8_t> record) override;

  // What the threads asked for: the resync timer of the strip entry, a refresh.
  void TakeSessionRequests();
  // Finds a named control inside this page (no paint manager needed).
  CControlUI* FindInPage(const CDuiString& name) const;
  CTabLayoutUI* FindTabInPage(const CDuiString& name) const;
  bool ContainsControl(const CControlUI* control) const;
  // Shows one light on its on-screen control (UI thread only).
  virtual void ShowLightOnControl(CControlUI* control, const LightEntry& e);

 private:
  void BindKeyButton(CControlUI* control);

  std::unique_ptr<CDeviceSession> m_session;
  std::vector<CControlUI*> m_keyControls;
  std::vector<CControlUI*> m_lightControls;
  CPaintManagerUI* m_mainManager = nullptr;
  HWND m_mainWindow = nullptr;
  CControlUI* m_selectPanel = nullptr;
  CDeviceOptionUI* m_optionEntry = nullptr;
  CMpDevicePowerUI* m_powerIndicator = nullptr;
  ILightColourEditor* m_lightEditor = nullptr;
  CTabLayoutUI* m_functionSwitch = nullptr;
  CTabLayoutUI* m_keyFunctionSwitch = nullptr;
  std::array<int, 3> m_colourSettings{};
  int m_functionView = kInitialFunctionView;
  int m_selectedKey = -1;
  int m_statusIndex = -1;
};

// The page behind a control of the tree, or null.
COrvaneUSBDevice* AsDevicePage(CControlUI* control);

}  // namespace talmi
