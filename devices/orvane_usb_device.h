#pragma once
// COrvaneUSBDevice: the base of every device page. A page is at once a
// toolkit container (its controls are its children, built from the page
// template) and the owner of its device: identity, the two command
// channels, the per-key and per-light tables, the software lighting effect
// and the links to its strip entry and power indicator. The page classes
// override the device operations, which keep this virtual order. Page
// classes own their worker threads (CPageThread) as their last members, so
// the threads end before anything they use goes.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "devices/light_effects.h"
#include "devices/page_clock.h"
#include "devices/page_thread.h"
#include "devices/tick_counter.h"
#include "editors/profile/profile_host.h"
#include "profiles/key_assignment.h"
#include "profiles/macro_library.h"
#include "profiles/profile_folders.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"
#include "toolkit/core/ui_defs.h"
#include "transport/device_channel.h"
#include "transport/device_records.h"
#include "transport/supported_devices.h"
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

inline constexpr size_t kPerKeyBytes = 170;
inline constexpr size_t kActiveLights = 23;
inline constexpr size_t kMarkedActiveLights = 9;
inline constexpr size_t kLightExtraBytes = 14;
inline constexpr uint32_t kFailedStreamPauseMs = 200;
inline constexpr int kInitialFunctionView = 1;

// The page's light editor, as far as the base needs it: the three colour
// settings it shows. The page class that owns an editor adapts it.
class ILightColourEditor {
 public:
  virtual ~ILightColourEditor() = default;
  virtual void SetColourSettings(int a, int b, int c) = 0;
  virtual std::array<int, 3> GetColourSettings() const = 0;
};

// The software effects a lighting thread can run on the per-light table.
enum class LightEffect : uint8_t {
  BreathingWheel,
  BreathingFourColours,
  Static,
  Spectrum,
  BlinkWheel,
  BlinkFourColours,
  AllOff,
};

class COrvaneUSBDevice : public CHorizontalLayoutUI,
                         public CNotifyPump,
                         public INotifyUI,
                         public IDevicePageLink,
                         public IProfileHost {
 public:
  COrvaneUSBDevice();
  ~COrvaneUSBDevice() override;

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Set-up calls, in the order the main window makes them.
  void SetMainManager(CPaintManagerUI* manager);
  void SetPageXml(const std::string& path);
  void SetMainWindow(HWND hwnd);
  void SetKeyCount(int count);
  // Resets every per-light entry to zero.
  void SetLightCount(int count);
  void SetKindRow(int row);
  // Also handed to the power indicator.
  void SetModeFlag(int flag);
  void SetExtraValue(int value);
  void SetSharedName(const std::string& name);
  void SetKindName(const std::string& name);
  void SetPowerIndicator(CMpDevicePowerUI* indicator);
  // Copies the identity; kind and role come from it.
  void SetIdentity(const DeviceIdentity& identity);
  // (SetViewParam, operation 39)
  void SetLightSettingsName(const std::string& name);
  // (BindControls, operation 1)

  // Accessors.
  CPaintManagerUI* GetMainManager() const { return m_mainManager; }
  const std::string& GetPageXml() const { return m_pageXml; }
  int GetKeyCount() const { return m_keyCount; }
  int GetLightCount() const { return m_lightCount; }
  int GetKindRow() const { return m_kindRow; }
  int GetExtraValue() const { return m_extraValue; }
  const std::string& GetSharedName() const { return m_sharedName; }
  const std::string& GetKindName() const { return m_kindName; }
  CMpDevicePowerUI* GetPowerIndicator() const { return m_powerIndicator; }
  const DeviceIdentity& GetIdentity() const { return m_identity; }
  CDeviceOptionUI* GetOptionEntry() const { return m_optionEntry; }
  int GetKind() const { return m_kind; }
  int GetRole() const { return m_role; }
  const std::string& GetLightSettingsName() const { return m_lightSettingsName; }
  CControlUI* GetKeyControl(int index) const;
  CControlUI* GetLightControl(int index) const;
  void SetLightEditor(ILightColourEditor* editor) { m_lightEditor = editor; }
  CDeviceChannel& PrimaryChannel() { return m_primary; }
  CDeviceChannel& ListenerChannel() { return m_listener; }

  // Device operations, in the order of their virtual slots.
  virtual void BindControls();                                            // 1
  virtual int RefreshFromProfile();                                       // 2
  virtual void StepBreathingWheel();                                      // 3
  virtual void StepBreathingFourColours();                                // 4
  virtual void StepStatic();                                              // 5
  virtual void StepSpectrum();                                            // 6
  virtual void StepBlinkWheel();                                          // 7
  virtual void StepBlinkFourColours();                                    // 8
  virtual void StepAllOff();                                              // 9
  void PushLightFrame() override;                                         // 10
  virtual void SetLightEntry(int index, uint32_t colour, uint32_t extra);  // 11
  virtual std::pair<uint32_t, uint32_t> GetLightEntry(int index) const;   // 12
  void StartDevice() override;                                            // 13
  void ResyncFromDevice() override;                                       // 14
  void ReservedA() override;                                              // 15
  void ReservedB() override;                                              // 16
  void PollPowerStatus() override;                                        // 17
  int IsReceiverLinkUp() override;                                        // 18
  virtual int LoadProfile();                                              // 19
  virtual void ApplyProfile();                                            // 20
  virtual void PurgeMissingMacros();                                      // 21
  virtual void ReloadProfile();                                           // 22
  virtual std::vector<MacroRow> GetMacroList();                           // 23
  virtual int WriteKeyAssignments(int profile, const std::vector<KeyAssignment>& list);  // 24
  virtual int RewriteKeyAssignments();                                    // 25
  virtual int WriteMacros(const std::vector<MacroRow>& list);             // 26
  virtual int WriteDeviceSettings(int profile, int value, int a, int b, int c);  // 27
  virtual void LoadLightLibrary();                                        // 28
  virtual void SetKeyMap(const std::map<int, int>& map);                  // 29
  virtual void FadeLightValue(int index, int keyCode);                    // 30
  virtual void MarkActiveLights();                                        // 31
  virtual void RotateActiveLights(int direction);                         // 32
  virtual void ClearLightTables();                                        // 33
  virtual void SetFunctionView(int view);                                 // 34
  virtual int GetFunctionView() const;                                    // 35
  virtual void LoadProfileFile();                                         // 36
  virtual std::string GetProfileName();                                   // 37
  virtual void FlushProfile();                                            // 38
  virtual void SetViewParam(int value);                                   // 39
  virtual int GetViewParam() const;                                       // 40
  virtual void SetLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);  // 41
  virtual void SetLightColourSettings(int a, int b, int c);               // 42
  virtual std::array<int, 3> GetLightColourSettings();                    // 43
  virtual void SelectKey(int index);                                      // 44
  virtual void FeedAudioSpectrum(const uint8_t* buffer, int count);       // 45
  virtual void FeedAudioLevels(const int* values, int count);             // 46

  // Non-virtual operations used by the main window and the editors.
  // Returns the channel's result when it sent HostLightingOn, else 0.
  int SetHostLighting(bool on);
  bool GetHostLighting() const { return m_hostLighting.load(); }
  void SetWindowActive(bool active) { m_windowActive.store(active); }
  // Kept only when the page's modeFlag is set.
  void SetWindowHidden(bool hidden);
  bool IsWindowHidden() const { return m_windowHidden.load(); }
  // "DefaultData/<kind name>.Json" in the program's folder.
  std::string DefaultProfilePath() const;
  // The user's data folder of the page's kind (created); "" for an unusable kind name.
  std::string UserDataFolder() const;

  // Synchronised lighting: while set the main window's lighting thread
  // writes the page's lights and the page's own thread leaves them alone.
  void SetSyncFlag(int flag) { m_syncFlag.store(flag); }
  int GetSyncFlag() const { return m_syncFlag.load(); }
  int GetStatusIndex() const override { return m_statusIndex; }
  void SetStatusIndex(int index) { m_statusIndex = index; }
  int GetSelectedKey() const { return m_selectedKey; }
  LightParams GetLightParams() const;
  LightEffectState GetEffectState() const { return m_effect; }
  void SetEffectState(const LightEffectState& s) { m_effect = s; }
  std::span<const uint8_t> GetPerKeyValues() const { return m_perKey; }
  void SetPerKeyValue(int index, uint8_t value);
  std::span<const uint8_t> GetActiveLights() const { return m_activeLights; }
  void SetActiveLight(int index, uint8_t value);
  std::span<const uint8_t> GetDeviceInfo() const { return m_deviceInfo; }
  const std::map<int, int>& GetKeyMap() const { return m_maps[2]; }

  // Opening, closing and switching the channels, on the UI thread and under
  // the channel's I/O lock. kind is the slot's DeviceKind code: receiver
  // kinds open the receiver object, the others the cable object; keyboard
  // and mouse kinds also set the link mode. 1 opened, 0 could not open.
  int AttachPrimary(const std::string& path, int kind);
  void DetachPrimary();
  // Cable <-> receiver: closes the current object and opens the other one
  // with path. 1 switched, 0 could not open (the page is then detached).
  int SwitchPrimaryLink(const std::string& path, bool toReceiver);
  int AttachListener(const std::string& path, bool receiver);
  void DetachListener();

  // The stream bytes of the current lights (3 × lightCount), as
  // PushLightFrame sends them; returns the bytes used.
  size_t BuildFrame(std::span<uint8_t> out) const;

  // One pass of a lighting thread: counts a tick and, when the threshold is
  // reached and the page is not in synchronised lighting, runs the effect
  // and pushes the frame. True when a step ran.
  bool RunLightingTick(LightEffect effect, uint32_t threshold);
  void RunEffectStep(LightEffect effect);

  // Time seam (tests drive the clock); never null.
  void SetClock(IPageClock* clock) { m_clock = clock ? clock : &SystemPageClock(); }
  IPageClock& Clock() const { return *m_clock; }

  // IDevicePageLink.
  bool IsPrimaryChannelOpen() const override;
  bool IsOnReceiver() const override;
  bool GetModeFlag() const override { return m_modeFlag != 0; }
  bool IsWindowActive() const override { return m_windowActive.load(); }
  HWND GetMainWindow() const override { return m_mainWindow; }
  CControlUI* GetSelectPanel() const override { return m_selectPanel; }
  void SetOptionEntry(CDeviceOptionUI* entry) override { m_optionEntry = entry; }

  // INotifyUI: only notifications of controls inside this page.
  void Notify(TNotifyUI& msg) override;

  // Profiles (orvane_usb_device_profile.cpp). The page's profile selector,
  // or null when its skin has none.
  CDeviceProfileUI* GetProfileSelector() const;
  // Sets the selector up for this page's kind and takes its selected
  // profile as the current one (BindControls does it). 1 done, 0 none.
  int InitProfileSelector();
  // What the main window's timer does after a pick in the selector: the
  // selector's current entry becomes the page's profile, which is loaded
  // and sent whole. 1 sent, 0 no selector or no selection.
  int ApplyPickedProfile();
  // Loads the current profile and sends all of it to the device: settings,
  // macros in use, key table. Macros too large for the device stop before
  // the key table, with a message. 1 sent, 0 stopped at the macros.
  int SendWholeProfile();

  // IProfileHost.
  int ProfileDeviceKind() const override;
  std::string ProfileFolder() const override { return UserDataFolder(); }
  std::string ProfileTemplatePath() const override { return DefaultProfilePath(); }
  HWND ProfileOwnerWindow() const override { return m_mainWindow; }
  int ProfileDpi() const override;
  void SetCurrentProfileId(const std::string& id) override { m_profileId = id; }
  std::string GetCurrentProfileId() const override { return m_profileId; }

 protected:
  // Finds a named control inside this page (no paint manager needed).
  CControlUI* FindInPage(const CDuiString& name) const;
  CTabLayoutUI* FindTabInPage(const CDuiString& name) const;
  bool ContainsControl(const CControlUI* control) const;
  // The per-light table under its lock, for the effect steps of page classes.
  template <typename F>
  void WithLights(F&& f) {
    std::lock_guard<std::mutex> g(m_lightLock);
    f(std::span<LightEntry>(m_lights));
  }
  // Shows one light on its on-screen control (UI thread only).
  virtual void ShowLightOnControl(CControlUI* control, const LightEntry& e);

  // Fields used by the page classes.
  std::array<std::map<int, int>, 3> m_maps;  // key and light number translations
  std::vector<std::array<uint8_t, kLightExtraBytes>> m_lightExtra;
  std::array<Json::Value, 3> m_profileDocs;
  std::mutex m_pageLockA;
  std::mutex m_pageLockB;
  std::vector<int> m_pageListA;
  std::vector<int> m_pageListB;
  std::array<uint8_t, DeviceInfoRecord::kWireSize> m_deviceInfo{};
  CTabLayoutUI* m_functionSwitch = nullptr;
  CTabLayoutUI* m_keyFunctionSwitch = nullptr;

 private:
  void ResetLists();
  void BindKeyButton(CControlUI* control);
  void SelectFunctionTabs(int view);

  CDeviceChannel m_primary;
  CDeviceChannel m_listener;
  std::string m_pageXml;
  std::string m_sharedName;
  std::string m_lightSettingsName = kLightLibraryName;
  std::string m_kindName;

  int m_keyCount = 0;
  std::vector<CControlUI*> m_keyControls;
  int m_lightCount = 0;
  std::vector<CControlUI*> m_lightControls;
  mutable std::mutex m_lightLock;  // the per-light table: effect, sync and push threads
  std::vector<LightEntry> m_lights;

  // Lighting parameters as the four words they are set with.
  std::array<std::atomic<uint32_t>, 4> m_lightWords{};
  LightEffectState m_effect;  // written by the thread running the effect
  CTickCounter m_ticks;
  std::array<uint8_t, kPerKeyBytes> m_perKey{};
  std::array<uint8_t, kActiveLights> m_activeLights{};

  DeviceIdentity m_identity;
  int m_kind = 0;
  int m_role = 0;
  int m_kindRow = -1;
  int m_extraValue = -1;

  CPaintManagerUI* m_mainManager = nullptr;
  HWND m_mainWindow = nullptr;
  CControlUI* m_selectPanel = nullptr;
  CDeviceOptionUI* m_optionEntry = nullptr;
  CMpDevicePowerUI* m_powerIndicator = nullptr;
  ILightColourEditor* m_lightEditor = nullptr;
  std::array<int, 3> m_colourSettings{};

  std::atomic<int> m_syncFlag{0};
  int m_modeFlag = 0;
  std::atomic<bool> m_windowHidden{false};
  int m_viewParam = 0;
  int m_functionView = kInitialFunctionView;
  int m_selectedKey = -1;
  int m_statusIndex = -1;
  std::atomic<bool> m_windowActive{false};
  std::atomic<bool> m_hostLighting{false};

  IPageClock* m_clock = &SystemPageClock();
  std::string m_profileId;  // the profile the page loads and saves
};

// The page behind a control of the tree, or null.
COrvaneUSBDevice* AsDevicePage(CControlUI* control);

}  // namespace talmi
