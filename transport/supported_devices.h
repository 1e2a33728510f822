#pragma once
// The fixed set of devices the program serves: which HID interfaces are
// recognised and as what, which belong together, and how an enumerated path
// is matched against them. What each kind's page is built from belongs to
// the kind's descriptor (ui/device_kind.h, registered by devices/).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talmi {

class CHidDevice;

// 1 and 9 share the keyboard page, 2 and 6 the mouse page.
enum class DeviceKind : uint16_t {
  None = 0,
  KeyboardCable = 1,
  MouseCable = 2,
  MousePad = 3,
  MouseReceiver = 6,
  Headset = 7,
  KeyboardReceiver = 9,
};

constexpr uint16_t KindCode(DeviceKind k) { return static_cast<uint16_t>(k); }

inline constexpr uint16_t kRolePrimary = 0;
inline constexpr uint16_t kRoleSecondary = 0xFF;

inline constexpr uint16_t kUsagePageVendor = 0xFF1C;
inline constexpr uint16_t kUsageVendor = 0x92;
inline constexpr uint16_t kUsagePageConsumer = 0x000C;
inline constexpr uint16_t kUsageConsumerControl = 0x01;

struct DeviceKindInfo {
  DeviceKind kind;
  DeviceKind partner;  // None when the kind has no second link
  bool receiver;       // reached through a 2.4 GHz receiver
  std::string_view label;  // for people reading a device listing
};

inline constexpr std::array<DeviceKindInfo, 6> kDeviceKinds{{
    {.kind = DeviceKind::KeyboardCable, .partner = DeviceKind::KeyboardReceiver, .receiver = false,
     .label = "keyboard"},
    {.kind = DeviceKind::KeyboardReceiver, .partner = DeviceKind::KeyboardCable, .receiver = true,
     .label = "keyboard receiver"},
    {.kind = DeviceKind::MouseCable, .partner = DeviceKind::MouseReceiver, .receiver = false,
     .label = "mouse"},
    {.kind = DeviceKind::MouseReceiver, .partner = DeviceKind::MouseCable, .receiver = true,
     .label = "mouse receiver"},
    {.kind = DeviceKind::MousePad, .partner = DeviceKind::None, .receiver = false, .label = "mouse pad"},
    {.kind = DeviceKind::Headset, .partner = DeviceKind::None, .receiver = false, .label = "headset"},
}};

// nullptr for an unknown code.
const DeviceKindInfo* FindDeviceKind(uint16_t kindCode);
// A code whose interfaces are reached through a 2.4 GHz receiver (an
// unknown code is a cable kind).
bool IsReceiverKind(uint16_t kindCode);

// The eleven 16-bit fields of an interface row, a main-window slot and a
// page's identity; the table rows have no path.
struct InterfaceIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t kind = 0;
  uint16_t role = 0;
  uint16_t connected = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t hasPartner = 0;
  uint16_t partnerIndex = 0;
};

struct DeviceIdentity : InterfaceIdentity {
  std::string path;

  DeviceIdentity() = default;
  explicit DeviceIdentity(const InterfaceIdentity& row) : InterfaceIdentity(row) {}
  // Attached: marked connected and carrying a path.
  bool IsAttached() const { return connected != 0 || !path.empty(); }
};

// Fields 1-6, 8 and 9 equal; connected, the partner fields and the path are
// not compared.
bool SameInterface(const InterfaceIdentity& a, const InterfaceIdentity& b);

// Each product's USB IDs, declared once. The real IDs of the receiver
// keyboard, the mice and the mouse pad are not known: their rows carry 0,
// placeholders that no attached device matches.
struct ProductIds {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};
inline constexpr ProductIds kKeyboardIds{.vendorId = 0x320F, .productId = 0x5055};
inline constexpr ProductIds kHeadsetIds{.vendorId = 0x0C76, .productId = 0x1630};
inline constexpr ProductIds kPlaceholderIds{};
inline constexpr ProductIds kKeyboardReceiverIds = kPlaceholderIds;
inline constexpr ProductIds kMouseIds = kPlaceholderIds;
inline constexpr ProductIds kMouseReceiverIds = kPlaceholderIds;
inline constexpr ProductIds kMousePadIds = kPlaceholderIds;

// Keyboards, mice and pads expose interface 1 with the command channel on
// collection 4 and consumer control on collection 3; the headset exposes
// interface 3 without collections.
inline constexpr uint16_t kDeviceInterface = 1;
inline constexpr uint16_t kVendorCollection = 4;
inline constexpr uint16_t kConsumerCollection = 3;
inline constexpr uint16_t kHeadsetInterface = 3;

// Row indices of kSupportedInterfaces.
enum InterfaceRow : uint16_t {
  kRowKeyboardVendor = 0,
  kRowKeyboardConsumer,
  kRowKeyboardReceiverVendor,
  kRowKeyboardReceiverConsumer,
  kRowMouseVendor,
  kRowMouseConsumer,
  kRowMouseReceiverVendor,
  kRowMouseReceiverConsumer,
  kRowMousePadVendor,
  kRowMousePadConsumer,
  kRowHeadset,
  kInterfaceRowCount,
};

inline constexpr int kNoPartner = -1;

// The command channel collection of a keyboard, mouse or pad.
constexpr InterfaceIdentity VendorRow(ProductIds ids, DeviceKind kind, int partner) {
  return {.vendorId = ids.vendorId,
          .productId = ids.productId,
          .interfaceNumber = kDeviceInterface,
          .collectionNumber = kVendorCollection,
          .kind = KindCode(kind),
          .role = kRolePrimary,
          .usagePage = kUsagePageVendor,
          .usage = kUsageVendor,
          .hasPartner = uint16_t(partner != kNoPartner),
          .partnerIndex = uint16_t(partner != kNoPartner ? partner : 0)};
}

// The consumer-control collection of the same device.
constexpr InterfaceIdentity ConsumerRow(ProductIds ids, DeviceKind kind, int partner) {
  InterfaceIdentity row = VendorRow(ids, kind, partner);
  row.collectionNumber = kConsumerCollection;
  row.role = kRoleSecondary;
  row.usagePage = kUsagePageConsumer;
  row.usage = kUsageConsumerControl;
  return row;
}

inline constexpr std::array<InterfaceIdentity, kInterfaceRowCount> kSupportedInterfaces{{
    VendorRow(kKeyboardIds, DeviceKind::KeyboardCable, kRowKeyboardReceiverVendor),
    ConsumerRow(kKeyboardIds, DeviceKind::KeyboardCable, kRowKeyboardReceiverConsumer),
    VendorRow(kKeyboardReceiverIds, DeviceKind::KeyboardReceiver, kRowKeyboardVendor),
    ConsumerRow(kKeyboardReceiverIds, DeviceKind::KeyboardReceiver, kRowKeyboardConsumer),
    VendorRow(kMouseIds, DeviceKind::MouseCable, kRowMouseReceiverVendor),
    ConsumerRow(kMouseIds, DeviceKind::MouseCable, kRowMouseReceiverConsumer),
    VendorRow(kMouseReceiverIds, DeviceKind::MouseReceiver, kRowMouseVendor),
    ConsumerRow(kMouseReceiverIds, DeviceKind::MouseReceiver, kRowMouseConsumer),
    VendorRow(kMousePadIds, DeviceKind::MousePad, kNoPartner),
    ConsumerRow(kMousePadIds, DeviceKind::MousePad, kNoPartner),
    {.vendorId = kHeadsetIds.vendorId,
     .productId = kHeadsetIds.productId,
     .interfaceNumber = kHeadsetInterface,
     .collectionNumber = 0,
     .kind = KindCode(DeviceKind::Headset),
     .role = kRolePrimary,
     .usagePage = kUsagePageConsumer,
     .usage = kUsageConsumerControl},
}};

// Partner rows point at each other, on the same interface and collection
// with the same role, and join the kinds the kind table pairs.
constexpr bool PartnersPointAtEachOther(std::span<const InterfaceIdentity> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const InterfaceIdentity& row = rows[i];
    if (row.hasPartner == 0) continue;
    if (row.partnerIndex >= rows.size()) return false;
    const InterfaceIdentity& other = rows[row.partnerIndex];
    if (other.hasPartner == 0 || other.partnerIndex != i) return false;
    if (other.interfaceNumber != row.interfaceNumber ||
        other.collectionNumber != row.collectionNumber || other.role != row.role) {
      return false;
    }
    bool paired = false;
    for (const DeviceKindInfo& k : kDeviceKinds) {
      paired = paired || (KindCode(k.kind) == row.kind && KindCode(k.partner) == other.kind);
    }
    if (!paired) return false;
  }
  return true;
}
static_assert(PartnersPointAtEachOther(kSupportedInterfaces));

struct UpdateModel {
  int32_t type;  // 0: the program itself
  int32_t flag;
  int32_t version;
  std::string_view brand;
  std::string_view model;
  std::string_view deviceCode;
  std::string_view deviceCode2;
  std::string_view versionText;
};

inline constexpr std::array<UpdateModel, 4> kUpdateModels{{
    {1, 1, 0, "KELMA", "QX52R10B", "MS", "MS", ""},
    {1, 1, 0, "KELMA", "QX52R10B", "KB", "KB", ""},
    {2, 1, 0, "KELMA", "QX52R10B_1", "R37", "R37", ""},
    {0, 1, 0, "KELMA", "ALL", "KB", "AP", "V1.0.0.0"},
}};

// The rows handed to the settings window: the device rows take, by position,
// the HID version number of the device at the same strip position (0 when
// its channel is not open or the strip is shorter), the program row takes
// the installed version; rows still at version 0 are left out.
std::vector<UpdateModel> BuildUpdateList(std::span<const uint16_t> stripVersions,
                                         int32_t programVersion);

// The numbers a device path carries; 0 for a missing marker.
struct DevicePathIds {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  bool operator==(const DevicePathIds&) const = default;
};

// "vid_", "pid_", "&mi_", "&col": first occurrence regardless of case, then
// a plain hexadecimal scan truncated to 16 bits.
DevicePathIds ParseDevicePath(std::string_view path);

// Row look-ups; -1 when no row matches.
int FindPathRow(const DevicePathIds& ids);
int FindInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role);

// The main window's working copy of the interface table: one slot per row.
std::vector<DeviceIdentity> MakeSlotList();

// Outcome of matching one enumerated path against the tables and the slots.
inline constexpr int kMatchSkipped = -1;     // first test failed: not opened
inline constexpr int kMatchOpenFailed = -2;  // could not be opened or described
inline constexpr int kMatchRejected = -3;    // opened, its IDs or usages fit no free slot

// Matches one path: the first test on the path's numbers and the free slots,
// then a read-only open through probe for the IDs from the attributes and
// the usage page and usage from the caps, then the second test. On success
// the slot is marked connected with the path stored and its index returned;
// the probe is closed again in every case.
[[nodiscard]] int MatchDevicePath(const std::string& path, std::span<DeviceIdentity> slots,
                                  CHidDevice& probe);
[[nodiscard]] int MatchDevicePath(const std::string& path, std::span<DeviceIdentity> slots);

// Why a path got no slot (outcome is what MatchDevicePath returned), in
// words for a device listing; empty for a matched path. A device whose
// product has only placeholder rows is told so rather than reported as a
// fault.
std::string ExplainUnmatched(const std::string& path, int outcome,
                             std::span<const DeviceIdentity> slots);

}  // namespace talmi
