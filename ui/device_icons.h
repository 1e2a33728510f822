#pragma once
// Icons of the strip entries: a kind's rows come with its descriptor
// (ui/device_kind.h); these are the rows of codes no page kind serves and
// the unknown device.
#include "ui/device_kind.h"

namespace talmi {

inline constexpr const char* kDeviceIconFolder = "common/device_ico/";

inline constexpr DeviceIconEntry kIconsWithoutPage[] = {
    {4, kAnyRole, "hd_device", "hd_device_name_text"},
    {5, kAnyRole, "hub_device", "hub_device_name_text"},
};
inline constexpr DeviceIconEntry kUnknownDeviceIcon{0, kAnyRole, "unknow_device", "unknow_device_name_text"};

}  // namespace talmi
