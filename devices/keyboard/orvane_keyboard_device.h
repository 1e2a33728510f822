#pragma once
// COrvaneKeyboardDevice: the page of one keyboard. Beyond the page base it
// reads the keyboard's tables and settings block when the device attaches,
// writes key assignments, macros, the settings block and custom-lighting
// selections back, keeps the keyboard's part of the profile in step with
// the device, animates the lighting preview on the drawn keyboard (light
// thread; streamed to the keyboard in the host-driven modes) and listens to
// the keyboard's notification interface (sync threads).
//
// Threads: the UI thread (settings, editors, resync), the light thread
// (preview steps, frame push, streaming) and up to two sync threads (reading
// only; they hand work to the UI thread through timer 1002, except the
// profile-byte change, which they make themselves under the state lock).
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "devices/kb_preview/kb_effect_player.h"
#include "devices/kb_preview/kb_preview.h"
#include "devices/keyboard/keyboard_frame.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/keyboard_settings.h"
#include "devices/orvane_usb_device.h"
#include "editors/key_set/key_set_host.h"
#include "editors/light/light_host.h"
#include "editors/macro/macro_host.h"
#include "platform/worker_thread.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/name_lists.h"
#include "profiles/profile_list.h"

namespace talmi {

inline constexpr const char* kOrvaneKeyboardDeviceClass = "OrvaneKeyboardDevice";
inline constexpr const char* kKeyLightContainerName = "keyboard_device_key_light";
inline constexpr const char* kTextTestName = "text_test";

// Timer of the page's strip entry that runs ResyncFromDevice on the UI thread.
inline constexpr unsigned kKbResyncTimer = 1002;
inline constexpr unsigned kKbResyncDelayMs = 50;
// Sent to the main window with the status record's byte 4 as wParam.
inline constexpr unsigned kMsgKbStatus = 0x0D01;

// Notification codes the keyboard sends.
inline constexpr uint16_t kKbSyncResync = 0x401;
inline constexpr uint16_t kKbSyncProfileList = 0x402;
inline constexpr uint16_t kKbSyncHeartbeat = 0x404;
inline constexpr uint8_t kKbSyncProfileHigh = 0x10;
inline constexpr uint8_t kKbSyncProfileLightHigh = 0x11;

// Notification interfaces by kind.
inline constexpr int kKbSyncCable = 1;
inline constexpr int kKbSyncReceiver = 9;

inline constexpr size_t kKbStatusBytes = 6;
inline constexpr size_t kKbStatusLinkByte = 3;
inline constexpr size_t kKbStatusReportByte = 4;
inline constexpr int kKbRepeatDelayStepMs = 250;
inline constexpr int kKbLevelMax = 4;  // brightness and speed

class COrvaneKeyboardDevice : public COrvaneUSBDevice,
                              public IKeySetHost,
                              public ILightHost,
                              public IMacroHost {
 public:
  COrvaneKeyboardDevice();
  ~COrvaneKeyboardDevice() override;

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Operations of the base the keyboard overrides.
  void BindControls() override;
  int RefreshFromProfile() override;
  void PushLightFrame() override;
  // The light thread streams; the timer's push only draws and hands over
  // what the sync threads asked for, which can wait while hidden.
  unsigned HiddenFrameIntervalMs() const override { return 100; }
  void StartDevice() override;
  void ResyncFromDevice() override;
  void PollPowerStatus() override;
  int IsReceiverLinkUp() override;
  int LoadProfile() override;
  void ApplyProfile() override;
  void PurgeMissingMacros() override;
  void ReloadProfile() override;
  std::vector<MacroRow> GetMacroList() override;
  int WriteKeyAssignments(int profile, const std::vector<KeyAssignment>& list) override;
  int RewriteKeyAssignments() override;
  int WriteMacros(const std::vector<MacroRow>& list) override;
  int WriteDeviceSettings(int profile, int value, int a, int b, int c) override;
  void LoadLightLibrary() override;
  void SetFunctionView(int view) override;
  void LoadProfileFile() override;
  std::string GetProfileName() override;
  void FlushProfile() override;
  void SelectKey(int index) override;
  void FeedAudioLevels(const int* values, int count) override;

  // The keyboard's own operations.
  void InitPage();
  // 1 read, 0 not connected, -1 the key table would exceed 512 bytes.
  int ReadDeviceTables();
  // 1 read (or kept, when the channel is closed), 0 not connected.
  int ReadSettingsBlock();
  // Library indices of the macros keys 0-125 use, distinct, in key order.
  std::vector<uint8_t> GetMacroIndices();
  // 0 sent or nothing to send, > 0 events too many plus one, -1 no memory.
  int WriteMacroIndices(std::span<const uint8_t> macros);
  void SetLightInfo(const LightInfo& info);
  LightInfo GetLightInfo() const;
  void SetAudioLightInfo(const AudioLightInfo& info);
  void SetSystemSettings(const KbSystemSettings& s);
  KbSystemSettings GetSystemSettings() const;
  void SetKeyAssignment(int index, const AssignmentCode& code);
  std::vector<KeyAssignment> GetKeyAssignments() const;
  void SetCustomKeyColour(int light);
  int SendCustomSelection();
  void LoadCustomGroup(int group);
  int ReadStatus();
  bool IsWirelessOnline();
  void FeedExternalColour(const uint32_t values[6]);
  // 1 opened and listening, 0 the interface could not be opened.
  int OpenSyncInterface(const std::string& path, int kind);
  void CloseSyncInterfaces();

  // The editors' host interfaces (orvane_keyboard_device_hosts.cpp).
  int KeySetDeviceKind() const override { return kKeySetKeyboard; }
  int SelectedKeyIndex() const override { return GetSelectedKey(); }
  std::vector<KeyAssignment> KeyAssignments() const override { return GetKeyAssignments(); }
  std::vector<std::string> MacroNames() const override { return m_names.macroNames; }
  int StoreKeyAssignment(const KeyAssignment& assignment) override;
  KeyUploadResult UploadKeyAssignments() override;
  int LightDeviceKind() const override { return kLightKindKeyboard; }
  std::vector<LightModeEntry> LightModes() const override;
  int LightBrightnessMax() const override { return kKbLevelMax; }
  int LightSpeedMax() const override { return kKbLevelMax; }
  int ApplyLightInfo(const LightInfo& info, LightChange what) override;
  int ApplyAudioLightInfo(const AudioLightInfo& info) override;
  std::string MacroFolder() override { return DataFolder(); }
  std::string MacroKindName() override { return GetKindName(); }
  void OnMacroNamesChanged(const std::vector<std::string>& names) override;
  void OnMacroSaved(size_t index) override;
  bool MacroInUse(uint8_t index) override;
  int OnMacroDeleted(uint8_t index) override;

  // State for the editors, the main window and tests.
  const KeySlotMap& GetKeySlotMap() const { return m_keySlots; }
  const KeySlotMap& GetLightSlotMap() const { return m_lightSlots; }
  KeyboardSettingsBlock GetSettingsBlock() const;
  KbPreviewFrame GetPreviewFrame() const;
  // The custom mode's colours of the active group (selected flag in byte 4).
  KbPreviewFrame GetCustomColours() const;
  void SetPreviewEntry(int key, const KbPreviewEntry& e);
  CKeyboardProfiledata& Profile() { return m_profile; }
  CControlUI* KeyButton(int key) const { return key >= 0 && key < kKbKeyIndices ? m_keyButtons[size_t(key)] : nullptr; }
  CControlUI* LightButton(int key) const { return key >= 0 && key < kKbKeyIndices ? m_lightButtons[size_t(key)] : nullptr; }
  const PageNameLists& NameLists() const { return m_names; }
  std::array<uint8_t, kKbStatusBytes> LastStatus() const { return m_status; }
  uint16_t LastSyncCode() const { return m_lastSyncCode.load(); }
  int HeartbeatCount() const { return m_heartbeats.load(); }
  // A notification asked for a re-read (taken once; the UI side arms the
  // strip entry's timer 1002 for it).
  bool TakeResyncRequest();
  // Folders (tests point them elsewhere; empty = the kind's own).
  void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
  std::string DataFolder() const;
  // One pass of the light thread (tests drive the clock and call it); the
  // milliseconds until the next pass has work.
  uint32_t RunLightPass();
  bool LightThreadRunning() const { return m_lightThread.Running(); }
  void StopLightThread();
  // Keys whose on-screen look changed since the screen last took them.
  bool HasPendingRepaint() const { return m_dirty.any(); }

 private:
  // Settings controls.
  void HandleSettingsSelect(TNotifyUI& msg);
  void HandleRepeatRate(TNotifyUI& msg);
  void HandleKeyClick(TNotifyUI& msg);
  void HandleSelectionEnd(TNotifyUI& msg);
  void BindPageNotifications();
  void ShowSettingsControls();
  void ShowRepeatDelayLabel();
  void SaveSystemSettingsAndWrite(bool write);
  // Labels and tooltips of the key buttons.
  void RelabelKeys();
  std::string Translate(const std::string& key);
  // Pieces of the operations.
  std::vector<bool> KeysWithSlot() const;
  std::vector<KeyAssignment> KeyListOrFactory();
  void ResetPreview();
  void StartLightThread();
  void LightThreadBody(const WorkerParam& param);
  void SyncThreadBody(int which, const WorkerParam& param);
  void HandleSyncCode(uint16_t code);
  void StoreCustomGroup();
  kb::PreviewInput PreviewInputNow(uint64_t nowMs);
  void ApplyOverlays();
  // True when the mode streams (the frame was sent or dropped).
  bool StreamFrame(const KbPreviewFrame& frame);
  void ShowFrameOnScreen();
  void ArmRequestedWork();
  void InitEditors();
  void ShowRecordsInLightEditor();

  // Device tables (written by ReadDeviceTables on the UI thread).
  KeySlotMap m_keySlots{};
  KeySlotMap m_lightSlots{};
  std::array<uint8_t, kKbKeyTableBytes> m_defaultKeyTable{};
  std::array<uint8_t, kKbKeyTableBytes> m_lightTable{};
  int m_slotCount = 0;

  // Page state, under m_stateLock where threads meet.
  mutable std::mutex m_stateLock;
  KeyboardSettingsBlock m_block;
  LightInfo m_light;
  AudioLightInfo m_audio;
  KbSystemSettings m_system;
  std::vector<KeyAssignment> m_keys;
  std::vector<int32_t> m_modeCodes;  // the light thread's copy of the mode codes
  std::atomic<bool> m_readingSettings{false};
  std::atomic<bool> m_previewReset{false};
  // Whether the drawn keyboard can be seen (set by the UI side).
  std::atomic<bool> m_screenShown{true};

  // Preview: frame, engine state, the effect list, the overlays and the
  // fed audio and colour, under m_frameLock (the page's preview lock).
  mutable std::mutex m_frameLock;
  KbPreviewFrame m_frame{};
  KbPreviewFrame m_custom{};
  kb::PreviewState m_preview;
  kb::CEffectListPlayer m_player;
  std::vector<LightListRecord> m_overlays;
  std::vector<int32_t> m_audioLevels;
  LightColour m_externalColour{};
  kb::PreviewChanges m_dirty;        // keys to show again on screen
  uint64_t m_lastTickMs = 0;
  uint64_t m_lastListMs = 0;
  uint32_t m_ticks = 0;
  uint32_t m_seed = 1;
  std::array<uint8_t, kb::kPreviewKeys> m_shownAlpha{};  // UI thread only
  kb::PreviewChanges m_shownLit;

  CKeyboardProfiledata m_profile;
  CProfileList m_profileList;
  PageNameLists m_names;
  std::string m_dataFolder;
  std::array<uint8_t, kKbStatusBytes> m_status{};

  CControlUI* m_keyLight = nullptr;
  CControlUI* m_textTest = nullptr;
  std::array<CControlUI*, kKbKeyIndices> m_keyButtons{};
  std::array<CControlUI*, kKbKeyIndices> m_lightButtons{};

  std::atomic<uint16_t> m_lastSyncCode{0};
  std::atomic<bool> m_resyncRequested{false};
  std::atomic<bool> m_refreshRequested{false};
  std::atomic<int> m_heartbeats{0};
  std::array<CHidDevice, 2> m_syncDevices;
  std::array<int, 2> m_syncKinds{};
  // Threads last: they end before anything they use goes.
  CWorkerThread m_lightThread;
  std::array<CWorkerThread, 2> m_syncThreads;
};

}  // namespace talmi
