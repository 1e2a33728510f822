/*
 * Simulates the illuminated pad. The base class builds its info, 256-byte settings, status and
 * light-frame regions. The constructor writes the pad's own bytes into the four factory blocks at
 * stride 25. The light button steps the active profile's mode code through the pad's mode list and
 * then asks the host to read the settings again.
 */
#include "sim/sim_pad.h"

#include <algorithm>

#include "sim/report_descriptors.h"

namespace talmi {

namespace {

constexpr uint8_t kDeviceTypePad = 0x03;
// The pad's own bytes of every factory block: its light count, edge and
// logo zones on, the logo's light, a phone charging coil.
constexpr uint8_t kOwnBytes[kSimPadBlockSize - kSimPadBlockOwnBytes] = {
    0x00, kSimPadLights, 0x01, 0x01, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
// Mode codes the pad plays: 0-4, 6-8 (5 is reserved).
constexpr uint8_t kModes[] = {0, 1, 2, 3, 4, 6, 7, 8};

// Turns the stride enum into its byte count, 25 or 64.
constexpr size_t Stride(SimPadStride s) { return static_cast<size_t>(s); }

}  // namespace

CSimPad::CSimPad()
    : CSimPeripheral({.deviceType = kDeviceTypePad,
                      .firmware = kSimPadVersion,
                      .profiles = kSimPadProfiles,
                      .lights = kSimPadLights,
                      .settingsSize = kSimPadSettingsSize,
                      .slotStride = Stride(SimPadStride::Read),
                      .blockSize = kSimPadBlockSize,
                      .lightSlots = kSimPadProfiles,
                      .lightFrameSize = size_t{kSimPadLights} * 3}) {
  std::lock_guard lk(mutex_);
  auto& settings = RegionLocked(kSettings);
  for (size_t p = 0; p < kSimPadProfiles; ++p) {
    // The pad's bytes run from profile x 25 + 9 to + 20; profile 3 uses bytes 84-95.
    const size_t at = p * Stride(SimPadStride::Read) + kSimPadBlockOwnBytes;
    std::copy(std::begin(kOwnBytes), std::end(kOwnBytes),
              settings.begin() + static_cast<ptrdiff_t>(at));
  }
  // This is also byte 0 of profile 0's block.
  settings[0] = 0;  // active profile
}

std::vector<uint8_t> CSimPad::SettingsBlock(int profile, SimPadStride stride) const {
  return SettingsSlice(profile, Stride(stride), kSimPadBlockSize);
}

bool CSimPad::PressLightButton() {
  {
    std::lock_guard lk(mutex_);
    auto& settings = RegionLocked(kSettings);
    // Unlike the mouse, an out-of-range profile byte plays the last profile: a byte of 7 gives
    // profile 3.
    const size_t profile = std::min<size_t>(settings[0], kSimPadProfiles - 1);
    uint8_t& mode = settings[profile * Stride(SimPadStride::Read) + kSimBlockMode];
    const auto* it = std::find(std::begin(kModes), std::end(kModes), mode);
    // Advances to the next listed mode, so 4 goes to 6. The last mode, 8, wraps to 0, and so does
    // a code missing from the list, such as 5.
    mode = (it == std::end(kModes) || it + 1 == std::end(kModes)) ? kModes[0] : *(it + 1);
  }
  // The report is sent after the lock is released.
  return RequestResync();
}

SimPadSet MakeSimPad(const SimPadOptions& options) {
  SimPadSet set;
  set.pad = std::make_shared<CSimPad>();
  set.node = MakeSimCableNode({options.name, options.vendorId, options.productId, kSimPadVersion,
                               kSimPadInterface,
                               std::vector<uint8_t>(std::begin(kSimPadInterface1Descriptor),
                                                    std::end(kSimPadInterface1Descriptor))},
                              set.pad);
  return set;
}

}  // namespace talmi
