/*
 * Keeps a process-wide, ordered list of device-kind descriptors and answers lookups on it by code,
 * name, page class, kind-view key and icon. Registration order is the row order used by KindRow,
 * FindKindViewRow and the report. Lookups scan the list in order and return the first match.
 * BuildDeviceKindReport turns the same list into a fixed 1024-byte little-endian block.
 */
#include "ui/device_kind.h"

#include <algorithm>
#include <vector>

#include "platform/case_fold.h"
#include "ui/device_icons.h"

namespace talmi {
namespace {

// Written at start-up (and by tests between their cases), read afterwards.
std::vector<const DeviceKindDescriptor*>& Registry() {
  // A function-local static, so the list exists on first use whichever function reaches it first.
  static std::vector<const DeviceKindDescriptor*> kinds;
  return kinds;
}

// The fixed head of the device-kind report, one byte per integer.
constexpr std::array<int32_t, 4> kKindReportHead{2, 4, 0, 2};

// Writes the low byte first; for example 0x01020304 becomes 04 03 02 01, and -1 becomes FF FF FF
// FF.
void PutLe32(uint8_t* at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  at[0] = uint8_t(u);
  at[1] = uint8_t(u >> 8);
  at[2] = uint8_t(u >> 16);
  at[3] = uint8_t(u >> 24);
}

const DeviceIconEntry* MatchIcon(std::span<const DeviceIconEntry> rows, int kind, int role) {
  for (const DeviceIconEntry& e : rows)
    if (e.kind == kind && (e.role == kAnyRole || e.role == role)) return &e;
  return nullptr;
}

}  // namespace

void RegisterDeviceKind(const DeviceKindDescriptor& kind) {
  auto& kinds = Registry();
  // Entries are compared by address, so two separate descriptors with equal contents are both
  // kept.
  if (std::find(kinds.begin(), kinds.end(), &kind) == kinds.end()) kinds.push_back(&kind);
}

void UnregisterDeviceKind(const DeviceKindDescriptor& kind) {
  auto& kinds = Registry();
  kinds.erase(std::remove(kinds.begin(), kinds.end(), &kind), kinds.end());
}

std::span<const DeviceKindDescriptor* const> DeviceKinds() { return Registry(); }

const DeviceKindDescriptor* FindKindByCode(int code) {
  // Codes are 16-bit and unsigned, so a negative code never matches. A code listed by two kinds
  // resolves to the one registered first.
  for (const DeviceKindDescriptor* k : Registry())
    for (uint16_t c : k->codes)
      if (c == code) return k;
  return nullptr;
}

const DeviceKindDescriptor* FindKindByName(std::string_view kindName) {
  for (const DeviceKindDescriptor* k : Registry())
    if (k->view.kindName == kindName) return k;
  return nullptr;
}

const DeviceKindDescriptor* FindKindByPageClass(std::string_view className) {
  const std::string name = FoldCase(className);
  if (name.empty()) return nullptr;
  for (const DeviceKindDescriptor* k : Registry()) {
    const std::string full = FoldCase(k->pageClass);
    if (full.empty()) continue;
    // Both sides are case-folded. The name matches either the whole class name or the name with
    // its first character dropped, so "OrvaneKeyboardDevice" finds "COrvaneKeyboardDevice".
    if (name == full || name == std::string_view(full).substr(1)) return k;
  }
  return nullptr;
}

int KindRow(const DeviceKindDescriptor* kind) {
  const auto& kinds = Registry();
  const auto it = std::find(kinds.begin(), kinds.end(), kind);
  return it == kinds.end() ? -1 : int(it - kinds.begin());
}

int FindKindViewRow(int32_t vendorId, int32_t productId, int32_t kind, int32_t role) {
  const auto& kinds = Registry();
  for (size_t i = 0; i < kinds.size(); ++i) {
    const DeviceKindView& v = kinds[i]->view;
    if (v.vendorId == vendorId && v.productId == productId && v.kind == kind && v.role == role)
      return int(i);
  }
  return -1;
}

// The search order is the kind's own icon rows, then the rows of codes that have no page, then the
// unknown device. Each of these returns the first row whose role is kAnyRole or equal to the given
// role.
const DeviceIconEntry& DeviceIconFor(int kind, int role) {
  if (const DeviceKindDescriptor* k = FindKindByCode(kind))
    if (const DeviceIconEntry* e = MatchIcon(k->icons, kind, role)) return *e;
  if (const DeviceIconEntry* e = MatchIcon(kIconsWithoutPage, kind, role)) return *e;
  return kUnknownDeviceIcon;
}

std::array<uint8_t, kDeviceKindReportSize> BuildDeviceKindReport() {
  // Value-initialised, so every slot after the last kind reads zero.
  std::array<uint8_t, kDeviceKindReportSize> out{};
  size_t at = 0;
  auto put = [&](int32_t v) {
    // Writing stops silently once the block is full. The header takes 5 slots and each kind takes
    // 3, so 83 kinds fit in the 256 slots. With 84 kinds, the last kind's kind field is dropped
    // while the count still reads 84.
    if (at + 4 > out.size()) return;
    PutLe32(out.data() + at, v);
    at += 4;
  };
  for (int32_t v : kKindReportHead) put(v);
  put(static_cast<int32_t>(Registry().size()));
  for (const DeviceKindDescriptor* k : Registry()) {
    put(k->view.vendorId);
    put(k->view.productId);
    put(k->view.kind);
  }
  return out;
}

}  // namespace talmi
