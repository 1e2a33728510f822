#pragma once
// The device file: real IDs for the device kinds whose table rows ship as
// placeholders. The shipped copy is DefaultData/devices.json beside the
// program; the user's copy in the config folder adds to it and wins for
// the kinds it names.
//
//   { "devices": [ { "kind": 9, "name": "keyboard receiver",
//                    "vendorId": "0x320F", "productId": "0x5088" } ] }
#include <string>
#include <vector>

#include "app/discovery/device_table.h"

namespace talmi {

inline constexpr const char* kDeviceFileName = "devices.json";

// Reads one device file. 1 read (out holds its rows), 0 the file does not
// exist, negative when it is broken (error holds one line naming the file
// and the fault; out is left empty).
[[nodiscard]] int ReadDeviceFile(const std::string& path, std::vector<DeviceIds>& out,
                                 std::string& error);

// The shipped rows, then the user's. A broken file is reported with one
// line on stderr and left out, so the shipped rows stay in force.
std::vector<DeviceIds> LoadDeviceIds(const std::string& shippedPath, const std::string& userPath);

// The two usual locations.
std::string ShippedDeviceFilePath();
std::string UserDeviceFilePath();

}  // namespace talmi
