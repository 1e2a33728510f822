#pragma once
// CDeviceSession: what the program knows about one device and does with
// it, without a window. It holds the device's identity and kind, the
// primary and listener channels, the per-light table with the software
// lighting effect, the flags the main window sets, the worker threads (one
// light thread, one listener thread per secondary interface) and the device
// operations in their fixed order. The page (COrvaneUSBDevice, a toolkit
// container) owns one, shows it and forwards the user's changes; tests
// drive a session alone. Kind classes (CKeyboardSession, ...) override the
// operations that concern their device.
//
// Threads: operations run on the UI thread unless said otherwise. The light
// thread runs RunLightPass, the listener threads hand each report to
// OnDeviceReport; neither touches a control. What the page must show comes
// through ISessionView (UI thread), or the page asks (frame timer).
// Threads are members of this base and are stopped by the kind class's
// destructor (StopThreads), before anything they use goes.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "devices/light_effects.h"
#include "devices/page_clock.h"
#include "devices/page_thread.h"
#include "devices/session_setup.h"
#include "devices/session_view.h"
#include "devices/tick_counter.h"
#include "profiles/key_assignment.h"
#include "profiles/macro_library.h"
#include "transport/device_channel.h"
#include "transport/device_records.h"
#include "transport/supported_devices.h"
#include "ui/page_result.h"

namespace talmi {

inline constexpr size_t kPerKeyBytes = 170;
inline constexpr size_t kActiveLights = 23;
inline constexpr size_t kMarkedActiveLights = 9;
inline constexpr uint32_t kFailedStreamPauseMs = 200;
// A light pass of a session whose channel is closed sleeps this long.
inline constexpr uint32_t kClosedPassMs = 100;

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

// The debug lines the session's threads end with.
struct SessionThreadLines {
  const char* light = "MS灯光线程设定退出";
  const char* listener = "MS 设备同步线程设定退出";
};

// Notification codes every kind's secondary interface may send.
inline constexpr uint16_t kReportResync = 0x401;

// What sending a whole profile did, step by step.
struct WholeProfileResult {
  PageResult loaded = PageNothing();    // the profile file
  PageResult settings = PageNothing();  // the settings block
  PageResult macros = PageNothing();    // the macros in use (kTooLarge stops before the keys)
  PageResult keys = PageNothing();      // the key table
  // The first step that failed, else done.
  PageResult Overall() const;
};

class CDeviceSession {
 public:
  explicit CDeviceSession(SessionThreadLines lines = {});
  virtual ~CDeviceSession();
  CDeviceSession(const CDeviceSession&) = delete;
  CDeviceSession& operator=(const CDeviceSession&) = delete;

  // The set-up (sizes the tables; an empty shared name leaves no keys or
  // lights), then SetViewParam with the setup's value.
  void Configure(const SessionSetup& setup);
  // The page that shows the session; null: nothing is shown.
  void SetView(ISessionView* view) { m_view = view; }

  // Set-up values.
  const DeviceKindDescriptor* Kind() const { return m_setup.kind; }
  const std::string& GetKindName() const { return m_setup.kindName; }
  const std::string& GetSharedName() const { return m_setup.sharedName; }
  const DevicePageTemplate& Template() const { return m_setup.page; }
  int GetKeyCount() const { return m_keyCount; }
  int GetLightCount() const { return int(m_lightCount.load()); }
  bool GetModeFlag() const { return m_setup.page.modeFlag != 0; }
  int GetExtraValue() const { return m_setup.page.extra; }
  std::string GetLightSettingsName() const { return std::string(m_setup.page.lightSettingsName); }
  const DeviceIdentity& GetIdentity() const { return m_identity; }
  void SetIdentity(const DeviceIdentity& identity);
  // The DeviceKind code and role of the identity.
  int GetKind() const { return m_identity.kind; }
  int GetRole() const { return m_identity.role; }
  // "DefaultData/<kind name>.Json" in the program's folder.
  std::string DefaultProfilePath() const;
  // The kind's data folder (created), or the setup's; "" for an unusable kind name.
  std::string DataFolder() const;
  IPageClock& Clock() const { return *m_clock; }
  void SetClock(IPageClock* clock) { m_clock = clock ? clock : &SystemPageClock(); }

  // Channels, opened, closed and switched on the UI thread under the
  // channel's I/O lock (so a thread's transfer never sees a half-switched
  // link). kind is the slot's DeviceKind code: receiver kinds open the
  // receiver object, the others the cable object; kinds that choose their
  // link mode set it.
  CDeviceChannel& PrimaryChannel() { return m_primary; }
  CDeviceChannel& ListenerChannel() { return m_listener; }
  [[nodiscard]] bool AttachPrimary(const std::string& path, int kind);
  void DetachPrimary();
  // Cable <-> receiver: closes the current object, opens the other with
  // path. False: it could not be opened (the session is then detached).
  [[nodiscard]] bool SwitchPrimaryLink(const std::string& path, bool toReceiver);
  bool IsPrimaryChannelOpen() const { return m_primary.IsOpen(); }
  bool IsOnReceiver() const { return m_primary.ReceiverMode(); }
  // The secondary (consumer-control) interface of a link: an open interface
  // of the same link is closed first and its thread stopped, then it is
  // opened for reading and a listener thread hands every report to
  // OnDeviceReport. kind is the slot's code (cable or receiver link).
  [[nodiscard]] bool OpenListener(const std::string& path, int kind);
  void CloseListener(int kind);
  void CloseListeners();
  bool ListenerRunning(int kind) const;

  // Device operations, in their fixed order.
  // The profile's state is shown again (and the page's name lists reloaded).
  virtual void RefreshFromProfile();
  virtual void StepBreathingWheel();
  virtual void StepBreathingFourColours();
  virtual void StepStatic();
  virtual void StepSpectrum();
  virtual void StepBlinkWheel();
  virtual void StepBlinkFourColours();
  virtual void StepAllOff();
  // The per-light table to the device: on the cable only, 3 bytes a light.
  virtual void PushLightFrame();
  void SetLightEntry(int index, uint32_t colour, uint32_t extra);
  std::pair<uint32_t, uint32_t> GetLightEntry(int index) const;
  virtual void StartDevice();
  virtual void ResyncFromDevice();
  virtual void PollPowerStatus();
  virtual int IsReceiverLinkUp();
  virtual PageResult LoadProfile();
  virtual void ApplyProfile();
  virtual void PurgeMissingMacros();
  virtual PageResult ReloadProfile();
  virtual std::vector<MacroRow> GetMacroList();
  virtual PageResult WriteKeyAssignments(int profile, const std::vector<KeyAssignment>& list);
  virtual PageResult RewriteKeyAssignments();
  virtual PageResult WriteMacros(const std::vector<MacroRow>& list);
  virtual PageResult WriteDeviceSettings(int profile, int value, int a, int b, int c);
  virtual void LoadLightLibrary();
  void FadeLightValue(int index, int keyCode);
  virtual void MarkActiveLights();
  void RotateActiveLights(int direction);
  void ClearLightTables();
  virtual void LoadProfileFile();
  virtual std::string GetProfileName();
  virtual PageResult FlushProfile();
  virtual void SetViewParam(int value);
  int GetViewParam() const { return m_viewParam; }
  virtual void SetLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
  virtual void FeedAudioSpectrum(const uint8_t* buffer, int count);
  virtual void FeedAudioLevels(const int* values, int count);

  // The whole profile to the device, as after a pick in the profile
  // selector: load, repair, apply, settings, the macros in use, key table.
  // Macros too large for the device stop before the key table.
  WholeProfileResult SendWholeProfile();

  // Flags the main window sets.
  // Returns the channel's outcome when it sent HostLightingOn.
  PageResult SetHostLighting(bool on);
  bool GetHostLighting() const { return m_hostLighting.load(); }
  void SetWindowActive(bool active) { m_windowActive.store(active); }
  bool IsWindowActive() const { return m_windowActive.load(); }
  // Kept only when the kind's modeFlag is set.
  void SetWindowHidden(bool hidden);
  bool IsWindowHidden() const { return m_windowHidden.load(); }
  // Synchronised lighting: while set the main window's lighting thread
  // writes the lights and this session's own thread leaves them alone.
  void SetSyncFlag(int flag) { m_syncFlag.store(flag); }
  int GetSyncFlag() const { return m_syncFlag.load(); }

  // The profile the session loads and saves (the selector names it).
  void SetCurrentProfileId(const std::string& id);
  std::string GetCurrentProfileId() const;
  // The kind code profiles are kept under (the cable kind of the page).
  int ProfileDeviceKind() const;

  // Lighting state.
  LightParams GetLightParams() const;
  LightEffectState GetEffectState() const { return m_effect; }
  void SetEffectState(const LightEffectState& s) { m_effect = s; }
  std::span<const uint8_t> GetPerKeyValues() const { return m_perKey; }
  void SetPerKeyValue(int index, uint8_t value);
  std::span<const uint8_t> GetActiveLights() const { return m_activeLights; }
  void SetActiveLight(int index, uint8_t value);
  std::vector<LightEntry> LightsSnapshot() const;
  std::span<const uint8_t> GetDeviceInfo() const { return m_deviceInfo; }
  // The stream bytes of the current lights (3 × lightCount); the bytes used.
  size_t BuildFrame(std::span<uint8_t> out) const;
  // One pass of a lighting thread that runs an effect of the table: counts
  // a tick and, when the threshold is reached and the session is not in
  // synchronised lighting, runs the effect and pushes the frame. True when
  // a step ran.
  bool RunLightingTick(LightEffect effect, uint32_t threshold);
  void RunEffectStep(LightEffect effect);

  // The light thread: RunLightPass until stopped (a running one is stopped
  // first). Tests run the passes themselves.
  void StartLightThread();
  void StopLightThread();
  bool LightThreadRunning() const { return m_lightThread.Running(); }
  // One pass of the light thread; the milliseconds until the next pass has
  // work. The base has no effect of its own.
  virtual uint32_t RunLightPass() { return kClosedPassMs; }

  // Work the threads asked the UI thread for, taken once.
  bool TakeResyncRequest() { return m_resyncRequested.exchange(false); }
  bool TakeRefreshRequest() { return m_refreshRequested.exchange(false); }
  uint16_t LastReportCode() const { return m_lastReport.load(); }

 protected:
  // A report of a secondary interface (listener thread). The base asks the
  // UI thread for a re-sync on kReportResync.
  virtual void OnDeviceReport(uint16_t code, int kind);
  // A report asking for a re-read: noted, and the UI thread asked for it.
  void NoteResyncReport(uint16_t code);
  void RequestResync() { m_resyncRequested.store(true); }
  void RequestRefresh() { m_refreshRequested.store(true); }
  ISessionView* View() const { return m_view; }
  // The per-light table under its lock, for the effect steps of kind classes.
  template <typename F>
  void WithLights(F&& f) {
    std::lock_guard<std::mutex> g(m_lightLock);
    f(std::span<LightEntry>(m_lights));
  }
  // Ends the threads; the kind class's destructor calls it first.
  void StopThreads();

  std::array<uint8_t, DeviceInfoRecord::kWireSize> m_deviceInfo{};

 private:
  void ListenerPass(size_t slot, const WorkerParam& param);
  void CloseListenerSlot(size_t slot);

  SessionSetup m_setup;
  ISessionView* m_view = nullptr;
  CDeviceChannel m_primary;
  CDeviceChannel m_listener;
  DeviceIdentity m_identity;
  int m_keyCount = 0;
  std::atomic<size_t> m_lightCount{0};

  mutable std::mutex m_lightLock;  // the per-light table: effect, sync and push threads
  std::vector<LightEntry> m_lights;
  // Lighting parameters as the four words they are set with.
  std::array<std::atomic<uint32_t>, 4> m_lightWords{};
  LightEffectState m_effect;  // written by the thread running the effect
  CTickCounter m_ticks;
  std::array<uint8_t, kPerKeyBytes> m_perKey{};
  std::array<uint8_t, kActiveLights> m_activeLights{};

  std::atomic<int> m_syncFlag{0};
  std::atomic<bool> m_windowHidden{false};
  std::atomic<bool> m_windowActive{false};
  std::atomic<bool> m_hostLighting{false};
  int m_viewParam = 0;
  IPageClock* m_clock = &SystemPageClock();
  mutable std::mutex m_profileIdLock;
  std::string m_profileId;

  std::atomic<bool> m_resyncRequested{false};
  std::atomic<bool> m_refreshRequested{false};
  std::atomic<uint16_t> m_lastReport{0};
  std::array<int, 2> m_listenerKinds{};

  // Threads last: they end before anything they use goes.
  CPageThread m_lightThread;
  std::array<CPageThread, 2> m_listenerThreads;
};

}  // namespace talmi
