/*
 * Turns the per-key preview into what the keyboard is sent. The stream frame is 512 bytes of
 * brightness-scaled colour placed at each key's light slot. The selection bitmap marks the slots
 * of the selected keys. Both skip keys whose slot is kKbNoSlot.
 */
#include "devices/keyboard/keyboard_frame.h"

namespace talmi {

namespace {

// Divides by 256, so even full brightness lowers a value slightly: component 200 at brightness 255
// gives 200 * 255 / 256 = 199.
uint8_t Scaled(uint8_t component, uint8_t brightness) {
  return static_cast<uint8_t>(unsigned{component} * brightness / 256u);
}

}  // namespace

std::array<uint8_t, kKbStreamBufferBytes> BuildStreamFrame(const KbPreviewFrame& frame,
                                                           const KeySlotMap& lightSlots) {
  std::array<uint8_t, kKbStreamBufferBytes> out{};
  for (size_t key = 0; key < frame.size(); ++key) {
    const uint8_t slot = lightSlots[key];
    if (slot == kKbNoSlot) continue;
    const KbPreviewEntry& e = frame[key];
    const uint8_t parts[kKbStreamSpread] = {Scaled(e.red, e.brightness),
                                            Scaled(e.green, e.brightness),
                                            Scaled(e.blue, e.brightness)};
    for (size_t i = 0; i < kKbStreamSpread; ++i) {
      // A slot is one byte and 255 means no slot, so the highest position written is 254 + 2 =
      // 256. The bound check keeps every write inside the 512 bytes.
      const size_t at = size_t{slot} + i;
      if (at < out.size()) out[at] = parts[i];
    }
  }
  return out;
}

CustomSelectionBitmap BuildSelectionBitmap(const KbPreviewFrame& frame,
                                           const KeySlotMap& lightSlots) {
  CustomSelectionBitmap bitmap;
  for (size_t key = 0; key < frame.size(); ++key) {
    const uint8_t slot = lightSlots[key];
    // A key reaches the bitmap only when it has a slot and its preview entry is marked selected.
    if (slot == kKbNoSlot || !frame[key].selected) continue;
    [[maybe_unused]] const int had = bitmap.Select(slot);
  }
  return bitmap;
}

}  // namespace talmi
