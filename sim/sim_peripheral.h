#pragma once
// What every simulated peripheral answers the same way: the session
// brackets, its 34-byte info record, its settings memory with the factory
// lighting in every slot, its 6-byte status record (byte 3 tells which way
// the request came), and, when the device has them, its macro memory
// (0x15) and the frame the host streams to its lights (0x12). It also sends
// the consumer reports with which a device tells the host about changes
// made on the device itself. The keyboard, mouse, mouse pad and headset
// add their own regions and commands on top.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/sim_firmware.h"
#include "sim/sim_records.h"

namespace talmi {

struct SimPeripheralLayout {
  uint8_t deviceType = 0;  // info byte 0
  uint16_t firmware = 0;   // info bytes 1-2
  uint8_t profiles = 0;    // info byte 4
  uint8_t keySlots = 0;    // info byte 5
  uint8_t macroUnits = 0;  // info byte 6; 0 = no macro memory
  uint8_t lights = 0;      // info byte 7
  size_t settingsSize = 0;
  size_t slotStride = 0;   // settings bytes per profile slot
  size_t blockSize = 0;    // slots holding a whole block of this size get the factory lighting
  size_t lightSlots = SIZE_MAX;  // … at most this many of them
  size_t lightFrameSize = 0;  // bytes of the streamed frame (0x12); 0 = not streamed
  uint8_t status[kSimStatusSize] = {100, 0, 0, 0, 0, 0};
};

class CSimPeripheral : public CSimFirmware {
 public:
  static constexpr const char* kInfo = "info";
  static constexpr const char* kSettings = "settings";
  static constexpr const char* kStatus = "status";
  static constexpr const char* kMacro = "macro";
  static constexpr const char* kLight = "light";

  explicit CSimPeripheral(const SimPeripheralLayout& layout);

  [[nodiscard]] std::vector<uint8_t> Info() const { return Region(kInfo); }
  [[nodiscard]] std::vector<uint8_t> Settings() const { return Region(kSettings); }
  [[nodiscard]] std::vector<uint8_t> StatusRecord() const { return Region(kStatus); }
  // Settings byte 0: the device's active profile.
  [[nodiscard]] uint8_t ActiveProfile() const;
  [[nodiscard]] std::vector<uint8_t> MacroMemory() const { return Region(kMacro); }
  // The last streamed frame (3 bytes per light), as bytes and as colours.
  [[nodiscard]] std::vector<uint8_t> LightFrame() const { return Region(kLight); }
  [[nodiscard]] std::vector<SimRgb> LightFrameColours() const;
  // Streamed frames begun (0x12 frames at offset 0).
  [[nodiscard]] uint64_t LightFrameCount() const;

  // Test set-up.
  // The record's first bytes (at most six) replace the status.
  void SetStatusRecord(std::span<const uint8_t> record);
  // Battery percentage and power state (status bytes 0 and 1).
  void SetPower(uint8_t battery, uint8_t powerState);
  // Slot count reported in info byte 5.
  void SetKeySlots(uint8_t count);
  // Macro memory size in 128-byte units (info byte 6); resizes every region
  // sized by it (erased).
  void SetMacroUnits(uint8_t units);

  // Sends a consumer report (report ID 3, the usage little-endian) through
  // the cable when plugged, else through a linked receiver; false when no
  // path carries it.
  bool SendConsumerUsage(uint16_t usage);

 protected:
  // length bytes of the settings at slot x stride; empty for a slot outside.
  [[nodiscard]] std::vector<uint8_t> SettingsSlice(int slot, size_t stride, size_t length) const;
  // A region as large as the macro memory, resized with it.
  void AddMacroSizedRegion(const std::string& name);
  // Called with mutex_ held after info byte 5 changed.
  virtual void OnKeySlotsChangedLocked(uint8_t /*count*/) {}

 private:
  void HandleStream(const SimRequest& req, SimReply& reply);

  std::vector<std::string> macroSized_;
  uint64_t lightFrames_ = 0;
};

}  // namespace talmi
