#pragma once
// Which PipeWire nodes are endpoints, and the type each gets. The program
// picks its output endpoint by type (1, then 12, 7, 4) and its input by
// type 2, so the headset's own nodes carry those.
#include <cstdint>
#include <map>
#include <string>

namespace talmi::osconf {

inline constexpr uint16_t kHeadsetVendorId = 0x0C76;
inline constexpr uint16_t kHeadsetProductId = 0x1630;

enum class Flow { kOutput = 0, kInput = 1 };

// Endpoint types.
inline constexpr uint32_t kTypeHeadsetOutput = 1;    // the headset's own sink
inline constexpr uint32_t kTypeVendorOutput = 12;    // a sink of another device of the vendor
inline constexpr uint32_t kTypeUsbOutput = 7;        // any other USB sink
inline constexpr uint32_t kTypeOtherOutput = 4;      // every other sink
inline constexpr uint32_t kTypeHeadsetInput = 2;     // the headset's microphone
inline constexpr uint32_t kTypeOtherInput = 3;       // every other source

// The USB identity of a node: its own properties, else those of its device.
struct UsbIdentity {
  uint16_t vendor = 0;
  uint16_t product = 0;
  bool usb = false;  // on the USB bus, whatever the IDs
};

using Props = std::map<std::string, std::string>;

// "0x0c76" or four hex digits ("0C76") → the number; false for anything else.
bool ParseUsbId(const std::string& text, uint16_t& out);
// From "device.vendor.id", "device.product.id" and "device.bus" (or an ALSA
// card on USB) of node, falling back to device for each one missing.
UsbIdentity IdentityOf(const Props& node, const Props* device);

// The node's flow from its media class ("Audio/Sink…" or "Audio/Source…");
// false for anything that is no endpoint (streams, video, our own filters).
bool EndpointFlow(const Props& node, Flow& flow);

uint32_t EndpointType(Flow flow, const UsbIdentity& id);

}  // namespace talmi::osconf
