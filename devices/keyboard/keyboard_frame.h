#pragma once
// What the keyboard page sends of its lighting: the streamed frame of the
// host-driven modes and the custom-mode selection bitmap, both built from
// the per-key preview entries and the light slot map.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/kb_preview/kb_preview.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "transport/device_records.h"

namespace talmi {

// The per-key preview the light thread writes and the screen and the
// keyboard show.
using KbPreviewEntry = kb::PreviewEntry;
using KbPreviewFrame = kb::PreviewFrame;
static_assert(kb::kPreviewKeys == size_t{kKbKeyIndices});

inline constexpr size_t kKbStreamBufferBytes = 512;
// Each key's value goes to its slot and the two positions after it.
inline constexpr size_t kKbStreamSpread = 3;

// The streamed frame: one byte per slot position, the key's components
// scaled by its brightness (red, green, blue at slot, slot + 1, slot + 2),
// later keys overwriting earlier ones where they meet.
std::array<uint8_t, kKbStreamBufferBytes> BuildStreamFrame(const KbPreviewFrame& frame,
                                                           const KeySlotMap& lightSlots);

// The 21-byte selection bitmap of the selected keys' slots.
CustomSelectionBitmap BuildSelectionBitmap(const KbPreviewFrame& frame,
                                           const KeySlotMap& lightSlots);

}  // namespace talmi
