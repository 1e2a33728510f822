#pragma once
// What the lighting editor needs from the device page that hosts it. The
// editor finds its host by walking up GetParent() and asking each ancestor
// GetInterface(kLightHostInterface); the page returns an ILightHost*.
//
// The page also drives the editor directly (editors/light/light_control_ui.h):
// InitFromHost() once when the page is set up, SetLightInfo /
// SetAudioLightInfo / SetCustomGroup on every profile load or device read.
#include <cstdint>
#include <string>
#include <vector>

#include "profiles/profile_records.h"
#include "ui/page_result.h"

namespace talmi {

inline constexpr const char* kLightHostInterface = "LightHost";

// One entry of the page's mode list, in combo order. A hidden entry keeps
// its index so the mode index stays aligned with the page's code list.
struct LightModeEntry {
  std::string name;  // language text key
  bool visible = true;
  int code = 0;      // the device's code for the mode
};

// Which control of the editor changed the record.
enum class LightChange : uint8_t {
  kMode,
  kCustomGroup,  // the page also loads the group and sends its selection
  kZzccMode,
  kBrightness,
  kSpeed,
  kDirection,
  kColour,       // edits, palette, presets, custom "on"/"off" colour
  kMultiColour,
};

class ILightHost {
 public:
  virtual ~ILightHost() = default;

  // The DeviceKind code of the page: its descriptor names the panel rule.
  virtual int LightDeviceKind() const = 0;
  // The page's mode list, hidden entries included.
  virtual std::vector<LightModeEntry> LightModes() const = 0;
  virtual int LightBrightnessMax() const = 0;  // 4 on the keyboard
  virtual int LightSpeedMax() const = 0;       // 4 on the keyboard

  // The editor's record after a user change: the page stores it (and its
  // profile record), saves the profile, re-applies it to the page state and
  // writes the device.
  virtual PageResult ApplyLightInfo(const LightInfo& info, LightChange what) = 0;
  // The same for the audio-light record (mode, colours, flags); the page
  // saves the profile and refreshes from it.
  virtual PageResult ApplyAudioLightInfo(const AudioLightInfo& info) = 0;

  // Mouse pages: the colour of DPI stage n, edited through the colour
  // window. Pages without DPI stages keep the defaults (nothing, black).
  virtual int SetDpiStageColour(int /*stage*/, uint32_t /*rgb*/) { return 0; }
  virtual uint32_t GetDpiStageColour(int /*stage*/) const { return 0; }
};

}  // namespace talmi
