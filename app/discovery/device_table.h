#pragma once
// The main window's working copy of the supported-device tables: the slot
// list (one slot per interface row) and the page-kind keys, with the
// placeholder rows' IDs filled in from the device file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "transport/supported_devices.h"
#include "ui/device_kind.h"

namespace talmi {

// Real IDs for one device kind whose rows ship as placeholders.
struct DeviceIds {
  uint16_t kind = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// The key by which a page kind is found for a slot (vendor, product, kind, role).
struct KindKey {
  int32_t vendorId = 0;
  int32_t productId = 0;
  int32_t kind = 0;
  int32_t role = 0;
};

struct DeviceTable {
  // kSupportedInterfaces order, then the rows of registered kinds the
  // table does not carry.
  std::vector<DeviceIdentity> interfaces;
  std::vector<KindKey> kindKeys;  // the registered kinds' view rows, in order
};

// The constant table and the registered kinds' views, with the placeholder
// rows (vendor ID 0) of each kind in ids given that kind's IDs; later
// entries of a kind win. Rows with real IDs in the code keep them.
DeviceTable BuildDeviceTable(const std::vector<DeviceIds>& ids);

// First row of the kind keys equal to the four values, or -1.
int FindKindKey(const DeviceTable& table, int32_t vendorId, int32_t productId, int32_t kind,
                int32_t role);
// First slot with these vendor ID, product ID, kind and role, or -1.
int FindSlotRow(const DeviceTable& table, uint16_t vendorId, uint16_t productId, uint16_t kind,
                uint16_t role);

// The udev rule that lets the logged-in user open every known device's
// hidraw nodes: one line per distinct (vendor, product), in table order.
std::string BuildUdevRule(const DeviceTable& table);

}  // namespace talmi
