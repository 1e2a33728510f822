#pragma once
// What every simulated peripheral answers the same way: the session
// brackets, its 34-byte info record, its settings memory with the factory
// lighting in every slot, and its 6-byte status record. The keyboard and
// the headset add their own regions and commands on top.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/sim_firmware.h"

namespace talmi {

struct SimPeripheralLayout {
  uint8_t deviceType = 0;  // info byte 0
  uint16_t firmware = 0;   // info bytes 1-2
  uint8_t lights = 0;      // info byte 7
  size_t settingsSize = 0;
  size_t slotStride = 0;   // settings bytes per profile slot
  size_t blockSize = 0;    // slots holding a whole block of this size get the factory lighting
};

class CSimPeripheral : public CSimFirmware {
 public:
  static constexpr const char* kInfo = "info";
  static constexpr const char* kSettings = "settings";
  static constexpr const char* kStatus = "status";

  explicit CSimPeripheral(const SimPeripheralLayout& layout);

  [[nodiscard]] std::vector<uint8_t> Info() const { return Region(kInfo); }
  [[nodiscard]] std::vector<uint8_t> Settings() const { return Region(kSettings); }
  [[nodiscard]] std::vector<uint8_t> StatusRecord() const { return Region(kStatus); }
  // Test set-up: the record's first bytes (at most six) replace the status.
  void SetStatusRecord(std::span<const uint8_t> record);

 protected:
  // length bytes of the settings at slot x stride; empty for a slot outside.
  [[nodiscard]] std::vector<uint8_t> SettingsSlice(int slot, size_t stride, size_t length) const;
};

}  // namespace talmi
