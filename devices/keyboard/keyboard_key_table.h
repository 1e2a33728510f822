#pragma once
// The keyboard's key indices and factory codes, and the maps from key index
// to device slot that the page builds from the key table it reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profiles/key_assignment.h"
#include "transport/device_records.h"

namespace talmi {

inline constexpr int kKbKeyIndices = 170;   // 0-169
inline constexpr int kKbRealKeys = 126;     // 0-125 are keys, the rest have none
inline constexpr uint8_t kKbNoSlot = 255;
inline constexpr int kKbFnKey = 110;
// FN is wired to this slot even when the key table leaves it out.
inline constexpr uint8_t kKbFnFallbackSlot = 113;
inline constexpr size_t kKbKeyTableBytes = 512;

// Factory code of every key index.
extern const std::array<AssignmentCode, kKbKeyIndices> kDefaultKeyCodeTable;

using KeySlotMap = std::array<uint8_t, kKbKeyIndices>;

// Key index -> first slot whose three bytes equal the key's factory code
// (kKbNoSlot when none); FN without a slot gets kKbFnFallbackSlot. Slots
// beyond the table's bytes are not looked at.
KeySlotMap BuildKeySlotMap(std::span<const uint8_t> table, int slots);

// The profile's key list for a fresh profile: every key with its factory code.
KeyAssignment FactoryAssignment(int keyIndex);

}  // namespace talmi
