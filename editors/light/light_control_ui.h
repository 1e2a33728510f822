#pragma once
// The lighting editor of a device page ("LightControl", built from
// "XML\CustomControlXML\LightControl.xml"): mode, custom group, ZZCC
// sub-mode, brightness, speed, direction, colour or multi-colour, and the
// audio-reactive settings. The main window routes the editor's
// notifications to NotifyPump; each user change goes to the page through
// ILightHost (editors/light/light_host.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/light/light_host.h"
#include "profiles/profile_records.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"
#include "ui/find_child.h"

namespace talmi {

class CColorPaletteUI;
class CComboUI;
class CEditUI;
class COptionUI;
class CSliderUI;

inline constexpr const char* kLightControlClass = "LightControl";
inline constexpr const char* kLightControlFactoryClass = "CLightControlUI";
inline constexpr const char* kLightControlXml = "XML\\CustomControlXML\\LightControl.xml";
inline constexpr const char* kLightControlInterface = "LightControl";

// Raised (as a return code and a debug line) when an audio control is
// missing from the skin.
inline constexpr const char* kSetAudioErrorText = " SetAudioLightInfo control is NULL";
inline constexpr const char* kGetAudioErrorText = "GetAudioLightInfo control is NULL";

inline constexpr int kAudioModeNoColour = 3;  // the audio mode that takes no colour
inline constexpr int kModeItemHeight = 30;

class CLightControlUI : public CVerticalLayoutUI, public CNotifyPump {
 public:
  CLightControlUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
  bool IsBuilt() const { return m_built; }

  // The page that hosts the editor (walks up the parents), or null.
  ILightHost* FindHost() const;
  // Takes device kind, mode list and slider maxima from the host. 1 done,
  // 0 no host.
  int InitFromHost();

  void SetDeviceKind(int kind);
  int GetDeviceKind() const { return m_kind; }
  // One combo row per entry (hidden entries keep their index).
  void FillModeList(const std::vector<LightModeEntry>& modes, int brightnessMax, int speedMax);

  void SetLightInfo(const LightInfo& info);
  LightInfo GetLightInfo() const;
  // 1 done, -1 an audio control is missing (kSetAudioErrorText).
  int SetAudioLightInfo(const AudioLightInfo& info);
  // takeColour: the shown colour becomes the background (type 0) or
  // foreground (type 1) colour. 1 done, -1 a control is missing
  // (kGetAudioErrorText); out then holds the remembered record.
  int GetAudioLightInfo(AudioLightInfo& out, bool takeColour = true) const;
  // The text of the last failure ("" when none).
  const std::string& LastError() const { return m_lastError; }

  void SetCustomGroup(int group);
  // Background colour of "color_option_" n as 0xAARRGGBB; 0 when missing.
  uint32_t GetPresetColour(int n) const;

  // The page's light colour settings: background colour, foreground
  // colour (0x00RRGGBB each) and which of them the colour controls edit
  // (0 background, 1 foreground).
  void SetColourSettings(int background, int foreground, int which);
  std::array<int, 3> GetColourSettings() const;

  // Applies the panel rule of the device kind for a mode index.
  void ApplyPanelRule(int mode);

 private:
  void RegisterHandlers();
  CControlUI* Child(const char* name) const;
  template <class T>
  T* ChildAs(const char* name, const char* iface) const {
    return FindChildAs<T>(this, name, iface);
  }

  // Notification handlers: each reads the record and hands it to the host.
  void ApplyLight(LightChange what);
  void ApplyAudio();
  void OnModeSelected();
  void OnSlider(TNotifyUI& msg);
  void OnColourEdit();
  void OnPalette();
  void OnPreset(TNotifyUI& msg);
  void OnCustomColour(bool on);
  void OnDpiColour(TNotifyUI& msg);
  void OnAudioEdit();
  void OnAudioPalette();
  void OnAudioPreset(TNotifyUI& msg);
  void OnAudioColourKind();
  void OnAudioMode();
  void OnMusicSettings();

  // The colour controls show one colour (0x00RRGGBB).
  void ShowColour(uint32_t rgb);
  uint32_t ColourFromEdits() const;
  void ShowAudioColour(uint32_t rgb);
  uint32_t AudioColourFromEdits() const;
  void ShowAudioEnabled(int audioMode);
  void ShowSliderValues();
  // The edits, palette and display of the audio colour.
  bool AudioControlsPresent() const;
  void Fail(const char* text) const;

  bool m_built = false;
  int m_kind = 0;
  LightInfo m_light{};
  AudioLightInfo m_audio{};
  mutable std::string m_lastError;
};

}  // namespace talmi
