#pragma once
// Icon stem and name key of each page kind, shared by the strip entry (its
// images and tooltip) and the power indicator (the device named in its
// low-battery notice).
namespace talmi {

struct DeviceIconEntry {
  int kind;
  int role;  // kAnyRole: every role
  const char* stem;     // null: leave the entry as it is
  const char* nameKey;  // language key of the device's name
};
inline constexpr int kAnyRole = -1;
inline constexpr const char* kDeviceIconFolder = "common/device_ico/";

// The first row that matches applies.
inline constexpr DeviceIconEntry kDeviceIcons[] = {
    {1, kAnyRole, "kb_device", "kb_device_name_text"},
    {2, kAnyRole, "ms_device", "ms_device_name_text"},
    {3, 1, "soft_mp_device", "soft_mp_device_name_text"},
    {3, 0, "hard_mp_device", "hard_mp_device_name_text"},
    {3, kAnyRole, nullptr, nullptr},
    {4, kAnyRole, "hd_device", "hd_device_name_text"},
    {7, kAnyRole, "hd_device", "hd_device_name_text"},
    {5, kAnyRole, "hub_device", "hub_device_name_text"},
};
inline constexpr DeviceIconEntry kUnknownDeviceIcon{0, kAnyRole, "unknow_device", "unknow_device_name_text"};

constexpr const DeviceIconEntry& DeviceIconFor(int kind, int role) {
  for (const DeviceIconEntry& e : kDeviceIcons)
    if (e.kind == kind && (e.role == kAnyRole || e.role == role)) return e;
  return kUnknownDeviceIcon;
}

}  // namespace talmi
