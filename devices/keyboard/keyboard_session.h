#pragma once
// CKeyboardSession: one keyboard without a window. Beyond the session base
// it reads the keyboard's tables and settings block when the device
// attaches, writes key assignments, macros, the settings block and
// custom-lighting selections back, keeps the keyboard's part of the profile
// in step with the device, runs the lighting preview (light thread;
// streamed to the keyboard in the host-driven modes) and takes the
// keyboard's notifications (listener threads).
//
// Threads: the UI thread (settings, editors, resync), the light thread
// (preview steps, frame, streaming) and up to two listener threads (they
// hand work to the UI thread, except the profile-byte change, which they
// make themselves under the state lock).
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "devices/device_session.h"
#include "devices/kb_preview/kb_effect_player.h"
#include "devices/kb_preview/kb_preview.h"
#include "devices/keyboard/keyboard_frame.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/keyboard_settings.h"
#include "editors/key_set/key_set_host.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/name_lists.h"
#include "profiles/profile_list.h"

namespace talmi {

// Notification codes the keyboard sends.
inline constexpr uint16_t kKbReportProfileList = 0x402;
inline constexpr uint16_t kKbReportHeartbeat = 0x404;
inline constexpr uint8_t kKbReportProfileHigh = 0x10;
inline constexpr uint8_t kKbReportProfileLightHigh = 0x11;

inline constexpr int kKbRepeatDelayStepMs = 250;
inline constexpr int kKbLevelMax = 4;  // brightness and speed
inline constexpr int kKbPollingRates = 4;

class CKeyboardSession : public CDeviceSession {
 public:
  CKeyboardSession();
  ~CKeyboardSession() override;

  // Operations of the base the keyboard overrides.
  void RefreshFromProfile() override;
  void PushLightFrame() override;
  void StartDevice() override;
  void ResyncFromDevice() override;
  void PollPowerStatus() override;
  int IsReceiverLinkUp() override;
  PageResult LoadProfile() override;
  void ApplyProfile() override;
  void PurgeMissingMacros() override;
  PageResult ReloadProfile() override;
  std::vector<MacroRow> GetMacroList() override;
  PageResult WriteKeyAssignments(int profile, const std::vector<KeyAssignment>& list) override;
  PageResult RewriteKeyAssignments() override;
  PageResult WriteMacros(const std::vector<MacroRow>& list) override;
  PageResult WriteDeviceSettings(int profile, int value, int a, int b, int c) override;
  void LoadLightLibrary() override;
  void LoadProfileFile() override;
  std::string GetProfileName() override;
  PageResult FlushProfile() override;
  void FeedAudioLevels(const int* values, int count) override;
  uint32_t RunLightPass() override;

  // The keyboard's own operations.
  // Done, not attached, or out of range (the key table would exceed 512 bytes).
  PageResult ReadDeviceTables();
  // Done (or kept as it was when the channel is closed: not attached).
  PageResult ReadSettingsBlock();
  // Library indices of the macros keys 0-125 use, distinct, in key order.
  std::vector<uint8_t> GetMacroIndices();
  PageResult WriteMacroIndices(std::span<const uint8_t> macros);
  // The macros in use, then (unless they do not fit) the key table; the
  // profile is saved.
  KeyUploadResult UploadKeyAssignments();
  void SetLightInfo(const LightInfo& info);
  LightInfo GetLightInfo() const;
  void SetAudioLightInfo(const AudioLightInfo& info);
  AudioLightInfo GetAudioLightInfo() const;
  void SetSystemSettings(const KbSystemSettings& s);
  KbSystemSettings GetSystemSettings() const;
  // Keeps the settings in the profile, saves it and (write) sends the block.
  PageResult StoreSystemSettings(const KbSystemSettings& s, bool write);
  void SetKeyAssignment(int index, const AssignmentCode& code);
  std::vector<KeyAssignment> GetKeyAssignments() const;
  // Stores one key's assignment in the profile and saves it.
  PageResult StoreKeyAssignment(const KeyAssignment& assignment);
  // A user change of the lighting record: stored, saved, written.
  PageResult ApplyLightInfo(const LightInfo& info, bool customGroupChanged);
  PageResult ApplyAudioLightInfo(const AudioLightInfo& info);
  PageResult SetCustomKeyColour(int light);
  PageResult SendCustomSelection();
  void LoadCustomGroup(int group);
  PageResult ReadStatus();
  bool IsWirelessOnline();
  void FeedExternalColour(const uint32_t values[6]);
  // Macros: whether the current keys use one, and the remapping of every
  // profile of the kind after one left the library.
  bool MacroInUse(uint8_t index);
  PageResult OnMacroDeleted(uint8_t index);
  void SetMacroNames(const std::vector<std::string>& names);

  // State for the page, the editors and tests.
  const KeySlotMap& GetKeySlotMap() const { return m_keySlots; }
  const KeySlotMap& GetLightSlotMap() const { return m_lightSlots; }
  KeyboardSettingsBlock GetSettingsBlock() const;
  KbPreviewFrame GetPreviewFrame() const;
  // The frame and the keys that changed since the screen last took it.
  KbPreviewFrame TakeFrameChanges(kb::PreviewChanges& changed);
  // The custom mode's colours of the active group (selected flag in byte 4).
  KbPreviewFrame GetCustomColours() const;
  void SetPreviewEntry(int key, const KbPreviewEntry& e);
  CKeyboardProfiledata& Profile() { return m_profile; }
  const PageNameLists& NameLists() const { return m_names; }
  std::array<uint8_t, StatusRecord::kWireSize> LastStatus() const;
  int HeartbeatCount() const { return m_heartbeats.load(); }
  // Whether anyone sees the drawn keyboard (the page tells it).
  void SetScreenShown(bool shown) { m_screenShown.store(shown); }
  bool HasPendingRepaint() const;

 protected:
  void OnDeviceReport(uint16_t code, int kind) override;

 private:
  std::vector<bool> KeysWithSlot() const;
  std::vector<KeyAssignment> KeyListOrFactory();
  void ResetPreview();
  kb::PreviewInput PreviewInputNow(uint64_t nowMs);
  void ApplyOverlays();
  // True when the mode streams (the frame was sent or dropped).
  bool StreamFrame(const KbPreviewFrame& frame);
  PageResult StoreCustomGroup();
  void TakeLightLists();

  // Device tables (written by ReadDeviceTables on the UI thread).
  KeySlotMap m_keySlots{};
  KeySlotMap m_lightSlots{};
  std::array<uint8_t, kKbKeyTableBytes> m_defaultKeyTable{};
  std::array<uint8_t, kKbKeyTableBytes> m_lightTable{};
  int m_slotCount = 0;

  // Session state, under m_stateLock where threads meet.
  mutable std::mutex m_stateLock;
  KeyboardSettingsBlock m_block;
  LightInfo m_light;
  AudioLightInfo m_audio;
  KbSystemSettings m_system;
  std::vector<KeyAssignment> m_keys;
  std::vector<int32_t> m_modeCodes;  // the light thread's copy of the mode codes
  std::array<uint8_t, StatusRecord::kWireSize> m_status{};
  std::atomic<bool> m_readingSettings{false};
  std::atomic<bool> m_screenShown{true};

  // Preview: frame, engine state, the effect list, the overlays and the
  // fed audio and colour, under m_frameLock (the preview lock).
  mutable std::mutex m_frameLock;
  KbPreviewFrame m_frame{};
  KbPreviewFrame m_custom{};
  kb::PreviewState m_preview;
  kb::CEffectListPlayer m_player;
  std::vector<LightListRecord> m_overlays;
  std::vector<int32_t> m_audioLevels;
  LightColour m_externalColour{};
  kb::PreviewChanges m_dirty;  // keys to show again on screen
  uint64_t m_lastTickMs = 0;
  uint64_t m_lastListMs = 0;
  uint32_t m_ticks = 0;
  uint32_t m_seed = 1;

  CKeyboardProfiledata m_profile;
  CProfileList m_profileList;
  PageNameLists m_names;
  std::atomic<int> m_heartbeats{0};
};

}  // namespace talmi
