#pragma once
// The power indicator of a device page: battery level, charging state,
// wireless link and, for the wireless-charging mouse pad, the phone lying on
// it. Built from "XML\CustomControlXML\MpDevicePower.xml".
#include <cstdint>
#include <span>

#include "toolkit/controls/layouts.h"
#include "ui/device_kind.h"
#include "ui/low_battery_watch.h"

namespace talmi {

class CLabelUI;
class CProgressUI;

inline constexpr const char* kMpDevicePowerClass = "MpDevicePower";
inline constexpr const char* kMpDevicePowerXml = "XML\\CustomControlXML\\MpDevicePower.xml";

// Children of the indicator.
inline constexpr const char* kPowerValueName = "device_power_value";
inline constexpr const char* kPowerWirelessLogoName = "device_wuxian_logo";
inline constexpr const char* kPowerProgressName = "device_Power_progress";
inline constexpr const char* kPowerStatusName = "device_power_status";
inline constexpr const char* kPowerPhoneName = "device_phone_type";
inline constexpr const char* kPowerLayoutName = "device_power_Layout";

// A status block is at most this long; shorter ones read as zero-padded.
inline constexpr size_t kStatusBlockMax = 64;

// Status images.
inline constexpr const char* kImagePowered = "file='power/powered.png'";
inline constexpr const char* kImageCharging = "file='power/powering.png'";
inline constexpr const char* kImageWirelessCharging = "file='power/wuxian_powering.png'";
inline constexpr const char* kImageOnBattery = "file='power/power.png'";

class CMpDevicePowerUI : public CHorizontalLayoutUI {
 public:
  CMpDevicePowerUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
  bool Activate() override;

  // Also takes what the kind's indicator shows (its descriptor).
  void SetKind(int kind, int role);
  int GetKind() const { return m_kind; }
  int GetRole() const { return m_role; }
  void ShowPowerBlock(bool show);
  // Shows a status block of up to 64 bytes (see StatusRecord).
  void ShowStatus(const uint8_t* block, int length);
  void ShowStatus(std::span<const uint8_t> block);

  // Whether the level is shown in the warning colour.
  bool IsLowBatteryShown() const { return m_lowShown; }

 private:
  struct Children;
  bool FindChildren(Children& out) const;
  CControlUI* Child(const char* name) const;
  void ShowLowBattery(bool warn);

  int m_kind = 0;
  int m_role = 0;
  PowerIndicatorStyle m_style;  // from the kind's descriptor
  bool m_lowShown = false;
  CLowBatteryWatch m_lowBattery;
};

}  // namespace talmi
