/*
 * Classifies endpoints from node property maps, with device properties as a fallback. It decides
 * whether a node is an audio sink or source, reads its USB vendor and product ids and bus, and
 * maps these to an endpoint type constant.
 */
#include "sdk/endpoint_rules.h"

#include "sdk/filter_args.h"

namespace talmi::osconf {
namespace {

// The returned pointer points into the map, so it stays valid only while the map is not changed.
const std::string* Find(const Props& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? nullptr : &it->second;
}

// The node's own value wins over the device's, and a null device just means no fallback.
const std::string* FindEither(const Props& node, const Props* device, const char* key) {
  if (const std::string* v = Find(node, key)) return v;
  return device != nullptr ? Find(*device, key) : nullptr;
}

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Accepts 1 to 4 hex digits after "0x", or exactly 4 bare digits; for example "0x1b" gives 27 but
// "1b" is rejected. On failure, out is left untouched.
bool ParseUsbId(const std::string& text, uint16_t& out) {
  const bool prefixed = StartsWith(text, "0x") || StartsWith(text, "0X");
  const std::string digits = prefixed ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 4 || (!prefixed && digits.size() != 4)) return false;
  unsigned v = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = static_cast<uint16_t>(v);
  return true;
}

UsbIdentity IdentityOf(const Props& node, const Props* device) {
  UsbIdentity id;
  const std::string* vendor = FindEither(node, device, "device.vendor.id");
  const std::string* product = FindEither(node, device, "device.product.id");
  // A missing or unparsable id leaves that field at the value UsbIdentity was constructed with.
  if (vendor != nullptr) ParseUsbId(*vendor, id.vendor);
  if (product != nullptr) ParseUsbId(*product, id.product);
  const std::string* bus = FindEither(node, device, "device.bus");
  const std::string* alsaBus = FindEither(node, device, "api.alsa.card.bus");
  id.usb = (bus != nullptr && *bus == "usb") || (alsaBus != nullptr && *alsaBus == "usb");
  return id;
}

bool EndpointFlow(const Props& node, Flow& flow) {
  // Nodes tagged with kOwnNodeKey as "true" are never treated as endpoints.
  if (const std::string* own = Find(node, kOwnNodeKey); own != nullptr && *own == "true") {
    return false;
  }
  const std::string* cls = Find(node, "media.class");
  if (cls == nullptr) return false;
  // This is a prefix match, so any media class that begins with Audio/Sink counts as output.
  if (StartsWith(*cls, "Audio/Sink")) {
    flow = Flow::kOutput;
    return true;
  }
  if (StartsWith(*cls, "Audio/Source")) {
    flow = Flow::kInput;
    return true;
  }
  return false;
}

uint32_t EndpointType(Flow flow, const UsbIdentity& id) {
  // The checks run in order: an exact headset match, then the same vendor, then USB or any nonzero
  // vendor id.
  const bool headset = id.vendor == kHeadsetVendorId && id.product == kHeadsetProductId;
  if (flow == Flow::kInput) return headset ? kTypeHeadsetInput : kTypeOtherInput;
  if (headset) return kTypeHeadsetOutput;
  if (id.vendor == kHeadsetVendorId) return kTypeVendorOutput;
  return id.usb || id.vendor != 0 ? kTypeUsbOutput : kTypeOtherOutput;
}

}  // namespace talmi::osconf
