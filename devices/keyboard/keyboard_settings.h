#pragma once
// The keyboard's settings block as the page fills it from the profile and
// takes it back after a read. The block's layout is the transport's record;
// this is only the mapping to and from the page's lighting and system
// settings.
#include <cstdint>
#include <span>

#include "profiles/profile_records.h"
#include "transport/device_records.h"

namespace talmi {

// The streamed modes run on the host; the keyboard is told so with 0xFE.
inline constexpr int kKbModeAudio = 29;
inline constexpr int kKbModeExternal = 30;
inline constexpr int kKbModeCustom = 21;

// The system settings as the profile keeps them, unpacked.
struct KbSystemSettings {
  uint16_t repeat = 0;
  uint16_t repeatDelay = 0;
  uint16_t key6Flag = 0;
  uint16_t pollingRate = 0;
  uint16_t wFlag = 0;
  uint16_t winFlag = 0;

  friend constexpr bool operator==(const KbSystemSettings&, const KbSystemSettings&) = default;
};
KbSystemSettings UnpackSystemSettings(const SystemWords& w);
SystemWords PackSystemSettings(const KbSystemSettings& s);

// The device code of a mode index: the mode list's value, or the index
// itself when the list does not reach it.
int ModeCodeOf(std::span<const int32_t> modeCodes, int index);

// The block for the profile's settings; byte 0 is value. A brightness or a
// polling rate beyond the keyboard's range goes as the highest it takes, a
// flag as 1. False (nothing built) for a mode index beyond a known mode
// list: no code exists for it. Without a mode list the index is the code.
[[nodiscard]] bool BuildSettingsBlock(const LightInfo& light, const KbSystemSettings& system,
                                      std::span<const int32_t> modeCodes, uint8_t value,
                                      KeyboardSettingsBlock& out);

// Takes a block read from the keyboard into the page's records: the mode
// code becomes the mode-list index (a code not listed stays as it is); a
// host-driven mode byte keeps the selected mode and is written back into
// the block. Polling rate, repeat rate and delay are left alone.
void TakeSettingsBlock(KeyboardSettingsBlock& block, std::span<const int32_t> modeCodes,
                       LightInfo& light, KbSystemSettings& system);

}  // namespace talmi
