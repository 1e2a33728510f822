#pragma once
// COrvaneKeyboardDevice: the page of one keyboard. It shows its session
// (CKeyboardSession) on the drawn keyboard (key labels and tooltips, the
// preview's brightness on the light buttons), binds the settings controls
// and hosts the editors (profile selector, lighting, key assignment and
// macro editors), forwarding every change to the session.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/keyboard/keyboard_session.h"
#include "devices/orvane_usb_device.h"
#include "editors/key_set/key_set_host.h"
#include "editors/light/light_host.h"
#include "editors/macro/macro_host.h"

namespace talmi {

inline constexpr const char* kOrvaneKeyboardDeviceClass = "OrvaneKeyboardDevice";
inline constexpr const char* kKeyLightContainerName = "keyboard_device_key_light";
inline constexpr const char* kTextTestName = "text_test";

class COrvaneKeyboardDevice : public COrvaneUSBDevice,
                              public IKeySetHost,
                              public ILightHost,
                              public IMacroHost {
 public:
  COrvaneKeyboardDevice();
  ~COrvaneKeyboardDevice() override;

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  CKeyboardSession& Keyboard() { return m_keyboard; }
  const CKeyboardSession& Keyboard() const { return m_keyboard; }

  // The page's operations the keyboard overrides.
  void BindControls() override;
  // Draws the preview and takes what the threads asked for; the light
  // thread streams.
  void PushLightFrame() override;
  // The timer's push only draws, which can wait while hidden.
  unsigned HiddenFrameIntervalMs() const override { return 100; }
  void SetFunctionView(int view) override;
  void SelectKey(int index) override;
  void RebuildTexts() override { ShowProfile(); }

  CControlUI* KeyButton(int key) const { return key >= 0 && key < kKbKeyIndices ? m_keyButtons[size_t(key)] : nullptr; }
  CControlUI* LightButton(int key) const { return key >= 0 && key < kKbKeyIndices ? m_lightButtons[size_t(key)] : nullptr; }

  // The editors' host interfaces (orvane_keyboard_device_hosts.cpp).
  int KeySetDeviceKind() const override { return m_keyboard.ProfileDeviceKind(); }
  int SelectedKeyIndex() const override { return GetSelectedKey(); }
  std::vector<KeyAssignment> KeyAssignments() const override { return m_keyboard.GetKeyAssignments(); }
  std::vector<std::string> MacroNames() const override { return m_keyboard.NameLists().macroNames; }
  PageResult StoreKeyAssignment(const KeyAssignment& assignment) override;
  KeyUploadResult UploadKeyAssignments() override;
  int LightDeviceKind() const override { return m_keyboard.ProfileDeviceKind(); }
  std::vector<LightModeEntry> LightModes() const override;
  int LightBrightnessMax() const override { return kKbLevelMax; }
  int LightSpeedMax() const override { return kKbLevelMax; }
  PageResult ApplyLightInfo(const LightInfo& info, LightChange what) override;
  PageResult ApplyAudioLightInfo(const AudioLightInfo& info) override;
  std::string MacroFolder() override { return m_keyboard.DataFolder(); }
  std::string MacroKindName() override { return m_keyboard.GetKindName(); }
  void OnMacroNamesChanged(const std::vector<std::string>& names) override;
  void OnMacroSaved(size_t index) override;
  bool MacroInUse(uint8_t index) override { return m_keyboard.MacroInUse(index); }
  PageResult OnMacroDeleted(uint8_t index) override;

 protected:
  // ISessionView.
  void ShowProfile() override;
  void ShowKeys() override { RelabelKeys(); }
  bool ReloadProfileList() override { return InitProfileSelector() == 1; }

 private:
  void InitPage();
  void InitEditors();
  void ShowRecordsInLightEditor();
  // Settings controls.
  void HandleSettingsSelect(TNotifyUI& msg);
  void HandleRepeatRate(TNotifyUI& msg);
  void HandleClick(TNotifyUI& msg);
  void HandleSelectionEnd(TNotifyUI& msg);
  void BindPageNotifications();
  void ShowSettingsControls();
  void ShowRepeatDelayLabel();
  void StoreSettings(const KbSystemSettings& s, bool write);
  // Labels and tooltips of the key buttons.
  void RelabelKeys();
  std::string Translate(const std::string& key);
  void ShowFrameOnScreen();

  CKeyboardSession& m_keyboard;
  CControlUI* m_keyLight = nullptr;
  CControlUI* m_textTest = nullptr;
  std::array<CControlUI*, kKbKeyIndices> m_keyButtons{};
  std::array<CControlUI*, kKbKeyIndices> m_lightButtons{};
  // What the light buttons show now (UI thread only).
  std::array<uint8_t, kb::kPreviewKeys> m_shownAlpha{};
  kb::PreviewChanges m_shownLit;
};

}  // namespace talmi
