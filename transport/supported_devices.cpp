/*
 * Decides which supported-interface slot a HID device path fills, and explains paths that fill
 * none. Vendor, product, interface and collection are read from case-insensitive hex markers in
 * the path; MatchDevicePath checks them against the kSupportedInterfaces rows and free slots
 * before opening anything, then opens the path read-only with a probe and requires the device's
 * own IDs, usage page and usage to fit a row and a free slot. ExplainUnmatched turns a negative
 * outcome back into a sentence.
 */
#include "transport/supported_devices.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "transport/hid_device.h"

namespace talmi {
namespace {

constexpr std::string_view kMarkerVendor = "vid_";
constexpr std::string_view kMarkerProduct = "pid_";
constexpr std::string_view kMarkerInterface = "&mi_";
constexpr std::string_view kMarkerCollection = "&col";

// Folds only ASCII A-Z, so matching does not depend on the C locale.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Returns the first case-insensitive match position, or npos when the marker is absent or longer
// than the text.
size_t FindNoCase(std::string_view text, std::string_view marker) {
  if (marker.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + marker.size() <= text.size(); ++i) {
    bool equal = true;
    for (size_t j = 0; j < marker.size() && equal; ++j) {
      equal = LowerAscii(text[i + j]) == LowerAscii(marker[j]);
    }
    if (equal) return i;
  }
  return std::string_view::npos;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex digits after the marker, kept modulo 2^16 so long runs cannot overflow.
uint16_t HexAfter(std::string_view path, std::string_view marker) {
  size_t at = FindNoCase(path, marker);
  if (at == std::string_view::npos) return 0;
  uint32_t value = 0;
  for (size_t i = at + marker.size(); i < path.size(); ++i) {
    int d = HexDigit(path[i]);
    if (d < 0) break;
    // "vid_320F" gives 0x320f; a run such as 1234567 keeps its low 16 bits, 0x4567; a missing
    // marker or no digits gives 0.
    value = ((value << 4) | uint32_t(d)) & 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

// Compares only the four IDs a path carries; usage page and usage are left to SameDescribed.
bool SamePathIds(const InterfaceIdentity& row, const DevicePathIds& ids) {
  return row.vendorId == ids.vendorId && row.productId == ids.productId &&
         row.collectionNumber == ids.collectionNumber &&
         row.interfaceNumber == ids.interfaceNumber;
}

// The six values of the second test.
bool SameDescribed(const InterfaceIdentity& row, const DevicePathIds& ids, uint16_t usagePage,
                   uint16_t usage) {
  return SamePathIds(row, ids) && row.usagePage == usagePage && row.usage == usage;
}

int FirstFreeSlot(std::span<const DeviceIdentity> slots, const DevicePathIds& ids) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].IsAttached() && SamePathIds(slots[i], ids)) return static_cast<int>(i);
  }
  return -1;
}

int FirstFreeDescribedSlot(std::span<const DeviceIdentity> slots, const DevicePathIds& ids,
                           uint16_t usagePage, uint16_t usage) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].IsAttached() && SameDescribed(slots[i], ids, usagePage, usage)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int FirstDescribedRow(const DevicePathIds& ids, uint16_t usagePage, uint16_t usage) {
  for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
    if (SameDescribed(kSupportedInterfaces[i], ids, usagePage, usage)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Linear search of kDeviceKinds; an unknown code gives nullptr, which IsReceiverKind treats as not
// a receiver.
const DeviceKindInfo* FindDeviceKind(uint16_t kindCode) {
  for (const auto& k : kDeviceKinds) {
    if (KindCode(k.kind) == kindCode) return &k;
  }
  return nullptr;
}

bool IsReceiverKind(uint16_t kindCode) {
  const DeviceKindInfo* info = FindDeviceKind(kindCode);
  return info && info->receiver;
}

bool SameInterface(const InterfaceIdentity& a, const InterfaceIdentity& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId &&
         a.interfaceNumber == b.interfaceNumber && a.collectionNumber == b.collectionNumber &&
         a.kind == b.kind && a.role == b.role && a.usagePage == b.usagePage &&
         a.usage == b.usage;
}

std::vector<UpdateModel> BuildUpdateList(std::span<const uint16_t> stripVersions,
                                         int32_t programVersion) {
  std::vector<UpdateModel> out;
  for (size_t i = 0; i < kUpdateModels.size(); ++i) {
    UpdateModel row = kUpdateModels[i];
    // Type 0 rows take the program's version; others take the strip version at the row's own
    // index, or 0 past its end. Rows of types 0, 1, 1 with stripVersions {5, 7} give the program
    // version, 7 and 0, so the third row is dropped.
    if (row.type == 0) {
      row.version = programVersion;
    } else {
      row.version = i < stripVersions.size() ? stripVersions[i] : 0;
    }
    if (row.version != 0) out.push_back(row);
  }
  return out;
}

// Each field is found by its own marker, so order in the path is free; a path without "&col" gets
// collection 0.
DevicePathIds ParseDevicePath(std::string_view path) {
  DevicePathIds ids;
  ids.vendorId = HexAfter(path, kMarkerVendor);
  ids.productId = HexAfter(path, kMarkerProduct);
  ids.interfaceNumber = HexAfter(path, kMarkerInterface);
  ids.collectionNumber = HexAfter(path, kMarkerCollection);
  return ids;
}

int FindPathRow(const DevicePathIds& ids) {
  for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
    if (SamePathIds(kSupportedInterfaces[i], ids)) return static_cast<int>(i);
  }
  return -1;
}

// Matches on IDs, kind and role only; interface and collection numbers and usages are not
// compared.
int FindInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role) {
  for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
    const auto& r = kSupportedInterfaces[i];
    if (r.vendorId == vendorId && r.productId == productId && r.kind == kind && r.role == role) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// One slot per table row, in table order, so a slot's index is its row's index.
std::vector<DeviceIdentity> MakeSlotList() {
  std::vector<DeviceIdentity> slots;
  slots.reserve(kSupportedInterfaces.size());
  for (const auto& row : kSupportedInterfaces) slots.emplace_back(row);
  return slots;
}

int MatchDevicePath(const std::string& path, std::span<DeviceIdentity> slots, CHidDevice& probe) {
  DevicePathIds ids = ParseDevicePath(path);
  // A real device always carries a vendor ID; this keeps the placeholder
  // rows out even for a path that lacks the marker.
  if (ids.vendorId == 0) return kMatchSkipped;
  // Test on the path alone: some row and some free slot must share its four IDs before the device
  // is opened.
  if (FindPathRow(ids) < 0 || FirstFreeSlot(slots, ids) < 0) return kMatchSkipped;

  // A probe that cannot be opened or described is closed again and reported apart from a
  // rejection.
  if (!probe.Open(path, kHidOpenRead)) {
    probe.Close();
    return kMatchOpenFailed;
  }
  // From here the IDs come from the device; interface and collection numbers stay as parsed from
  // the path.
  ids.vendorId = probe.Attributes().vendorId;
  ids.productId = probe.Attributes().productId;
  const uint16_t usagePage = probe.Caps().usagePage;
  const uint16_t usage = probe.Caps().usage;
  // Closed before the slot search, so the probe holds nothing open whatever the outcome.
  probe.Close();

  if (ids.vendorId == 0) return kMatchRejected;
  const int row = FirstDescribedRow(ids, usagePage, usage);
  if (row < 0) return kMatchRejected;
  // Row and slot are both searched on all six values; a free slot that passed the path test may
  // still fail here on usage page or usage.
  const int slot = FirstFreeDescribedSlot(slots, ids, usagePage, usage);
  if (slot < 0) return kMatchRejected;
  // Only a full match writes to the slot: connected set and the path recorded.
  slots[size_t(slot)].connected = 1;
  slots[size_t(slot)].path = path;
  return slot;
}

int MatchDevicePath(const std::string& path, std::span<DeviceIdentity> slots) {
  CHidDevice probe;
  return MatchDevicePath(path, slots, probe);
}

namespace {

bool IsPlaceholderRow(const InterfaceIdentity& row) {
  return row.vendorId == kPlaceholderIds.vendorId && row.productId == kPlaceholderIds.productId;
}

// "keyboard receiver, mouse, mouse receiver and mouse pad": the kinds whose
// primary rows are placeholders, in table order.
std::string PlaceholderKinds() {
  std::vector<std::string_view> labels;
  for (const InterfaceIdentity& row : kSupportedInterfaces) {
    if (!IsPlaceholderRow(row) || row.role != kRolePrimary) continue;
    const DeviceKindInfo* info = FindDeviceKind(row.kind);
    if (info != nullptr) labels.push_back(info->label);
  }
  std::string text;
  for (size_t i = 0; i < labels.size(); ++i) {
    // "A, B, C" become "A, B and C"; one label stands alone; none gives an empty string.
    if (i > 0) text += i + 1 == labels.size() ? " and " : ", ";
    text += labels[i];
  }
  return text;
}

std::string Hex4(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}

// Checks the skip reasons in MatchDevicePath's order and returns the first that holds; "skipped"
// when none does.
std::string ExplainSkipped(const DevicePathIds& ids, std::span<const DeviceIdentity> slots) {
  if (ids.vendorId == 0) return "the path carries no vendor ID";
  // The slots carry the IDs a device file gave the placeholder rows.
  bool product = false;
  bool pathRow = FindPathRow(ids) >= 0;
  for (const InterfaceIdentity& row : kSupportedInterfaces) {
    // product: some row or slot has this vendor and product; pathRow: some row or slot has all
    // four path IDs.
    product = product || (row.vendorId == ids.vendorId && row.productId == ids.productId);
  }
  for (const DeviceIdentity& slot : slots) {
    product = product || (slot.vendorId == ids.vendorId && slot.productId == ids.productId);
    pathRow = pathRow || SamePathIds(slot, ids);
  }
  if (!product) {
    std::string why = "IDs " + Hex4(ids.vendorId) + ":" + Hex4(ids.productId) + " are in no row";
    const std::string placeholders = PlaceholderKinds();
    if (!placeholders.empty()) {
      why += "; the " + placeholders + " rows carry placeholder IDs 0000:0000 until the " +
             "products' IDs are known";
    }
    return why;
  }
  if (!pathRow) {
    return "interface " + std::to_string(ids.interfaceNumber) + " collection " +
           std::to_string(ids.collectionNumber) + " is not one the program uses";
  }
  if (FirstFreeSlot(slots, ids) < 0) return "its slot is already attached";
  return "skipped";
}

}  // namespace

std::string ExplainUnmatched(const std::string& path, int outcome,
                             std::span<const DeviceIdentity> slots) {
  // A non-negative outcome is a slot index, with nothing to explain.
  if (outcome >= 0) return {};
  if (outcome == kMatchOpenFailed) return "could not be opened or described";
  if (outcome == kMatchRejected) return "opened, but its IDs or usages fit no free slot";
  // Any other negative outcome is a skip, so the path is parsed again to find which test it
  // failed.
  return ExplainSkipped(ParseDevicePath(path), slots);
}

}  // namespace talmi
