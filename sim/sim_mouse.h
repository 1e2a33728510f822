#pragma once
// The gaming mouse firmware, on its cable and through its 2.4 GHz receiver:
// what the host reads and writes over the vendor frames, kept in memory
// regions, plus the consumer reports the mouse sends on its own (profile or
// DPI stage changed with its buttons, a click for reactive lighting, "read
// my settings again").
//
// Memory map (region, command, size):
//   info      0x03 read            34 bytes: 4 profiles, 5 key slots,
//                                  6 macro memory in 128-byte units,
//                                  7 lights, 9-10 sensor code, 11 DPI step,
//                                  12-13 highest slider position,
//                                  14-15 lowest DPI
//   keytable  0x07 read/0x09 write key slots x 3 (one code per slot; the
//                                  table the mouse plays, factory codes
//                                  until the host writes it)
//   settings  0x05 read/0x06 write 8 profiles x 128; byte 0 the active
//                                  profile, then each profile's block in the
//                                  first 71 bytes of its area (below)
//   macro     0x15 write           macro units x 128
//   shoot     0x17 write           as large as the macro memory: the four
//                                  guns' recoil patterns in the macro
//                                  image layout
//   status    0x1A read            6: battery, power state, -, link, -, -
//   light     0x12 write           15 lights x 3 (the last streamed frame)
// The receiver answers 0xAA (link query) itself. 0x01/0x02 bracket a
// session.
//
// Block of profile p (area at p x 128):
//   0 active profile (profile 0's area only), 1 mode code, 2 brightness,
//   3 4 - speed, 4 direction, 5 multi-colour, 6-8 colour, 9-10 0,
//   11 polling rate, 12 active DPI stage, 13 0, 14-58 five 9-byte stages
//   (enabled, separate X/Y, u16 X position, u16 Y position, R, G, B),
//   59 host flag, 60-61 screen width, 62-63 screen height, 64 correction
//   min square, 65 correction pixel threshold, 66-70 the firmware's own
//   bytes (lift-off distance, debounce, …) the host reads but never writes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/sim_device_node.h"
#include "sim/sim_memory_image.h"
#include "sim/sim_peripheral.h"
#include "sim/sim_records.h"

namespace talmi {

// The real IDs of the mouse and its receiver are not known; these are the
// defaults, overridable in SimMouseOptions.
inline constexpr uint16_t kSimMouseVendorId = 0x320F;
inline constexpr uint16_t kSimMouseProductId = 0x5060;
inline constexpr uint16_t kSimMouseReceiverVendorId = 0x320F;
inline constexpr uint16_t kSimMouseReceiverProductId = 0x5061;
inline constexpr uint16_t kSimMouseVersion = 0x0112;
inline constexpr uint16_t kSimMouseInterface = 1;

inline constexpr uint8_t kSimMouseProfiles = 8;
inline constexpr size_t kSimMouseProfileStride = 128;
inline constexpr size_t kSimMouseBlockSize = 71;
inline constexpr size_t kSimMouseWrittenSize = 66;  // what the host writes of the block
inline constexpr uint8_t kSimMouseKeySlots = 13;
inline constexpr uint8_t kSimMouseMacroUnits = 32;  // 4096 bytes
inline constexpr uint8_t kSimMouseLights = 15;
inline constexpr size_t kSimMouseStages = 5;
inline constexpr size_t kSimMouseStageSize = 9;

// Block offsets (the firmware's own copy of the layout).
inline constexpr size_t kSimMouseBlockPolling = 11;
inline constexpr size_t kSimMouseBlockActiveStage = 12;
inline constexpr size_t kSimMouseBlockStages = 14;
inline constexpr size_t kSimMouseBlockHostFlag = 59;
inline constexpr size_t kSimMouseBlockScreenWidth = 60;
inline constexpr size_t kSimMouseBlockScreenHeight = 62;
inline constexpr size_t kSimMouseBlockCorrectMinSq = 64;
inline constexpr size_t kSimMouseBlockCorrectPixThresh = 65;
inline constexpr size_t kSimMouseBlockFirmwareBytes = 66;

// Info record offsets beyond the common head.
inline constexpr size_t kSimInfoSensorCode = 9;   // u16
inline constexpr size_t kSimInfoDpiStep = 11;
inline constexpr size_t kSimInfoDpiMaxPosition = 12;  // u16
inline constexpr size_t kSimInfoLowestDpi = 14;   // u16

// Mouse-side consumer codes (beside resync, heartbeat and 0x10 | profile).
inline constexpr uint16_t kSimUsageClick = 0x0403;             // reactive lighting trigger
inline constexpr uint16_t kSimUsageProfileStageBase = 0x1100;  // | stage << 4 | profile

// The sensor and the DPI scale it reports. Slider position s runs at
// s x step + lowest DPI; the 0x3325 sensor goes in steps of 200 DPI above
// position 48.
struct SimMouseSensor {
  uint16_t code = 0;
  uint8_t dpiStep = 0;
  uint16_t maxPosition = 0;
  uint16_t lowestDpi = 0;
};
inline constexpr SimMouseSensor kSimSensor3389{
    .code = 0x3389, .dpiStep = 50, .maxPosition = 319, .lowestDpi = 50};  // 50-16000
inline constexpr SimMouseSensor kSimSensor3325{
    .code = 0x3325, .dpiStep = 100, .maxPosition = 73, .lowestDpi = 200};  // 200-10000
inline constexpr uint16_t kSimSensorTwoSegment = 0x3325;
inline constexpr uint16_t kSimTwoSegmentKnee = 48;
inline constexpr uint16_t kSimTwoSegmentStep = 200;

// DPI the sensor runs at for a slider position.
[[nodiscard]] uint32_t SimMouseDpiAt(const SimMouseSensor& sensor, uint16_t position);

// The eleven buttons' factory codes, in the order the firmware lists its
// slots (not the host's button order): left, right, middle, back, forward,
// DPI loop, DPI +, DPI -, fire key, M8 key, GM; slots 11 and 12 are spare.
[[nodiscard]] SimKeyCode SimMouseFactorySlotCode(int slot);

struct SimMouseStage {
  bool enabled = false;
  bool separateXY = false;
  uint16_t x = 0;  // slider positions
  uint16_t y = 0;
  SimRgb colour;
  bool operator==(const SimMouseStage&) const = default;
};

struct SimMouseOptions {
  std::string cableName = "mouse";
  std::string receiverName = "mouse-receiver";
  uint16_t vendorId = kSimMouseVendorId;
  uint16_t productId = kSimMouseProductId;
  uint16_t receiverVendorId = kSimMouseReceiverVendorId;
  uint16_t receiverProductId = kSimMouseReceiverProductId;
  SimMouseSensor sensor = kSimSensor3389;
};

class CSimMouse : public CSimPeripheral {
 public:
  static constexpr const char* kKeyTable = "keytable";
  static constexpr const char* kShoot = "shoot";

  explicit CSimMouse(const SimMouseSensor& sensor = kSimSensor3389);

  [[nodiscard]] const SimMouseSensor& Sensor() const { return sensor_; }
  // Key slots x 3 bytes.
  [[nodiscard]] std::vector<uint8_t> KeyTable() const { return Region(kKeyTable); }
  [[nodiscard]] SimKeyCode KeySlot(int slot) const;
  // The 128-byte area of a profile and the 71-byte block at its start.
  [[nodiscard]] std::vector<uint8_t> ProfileArea(int profile) const;
  [[nodiscard]] std::vector<uint8_t> SettingsBlock(int profile) const;
  [[nodiscard]] SimMouseStage Stage(int profile, int stage) const;
  // The active profile's active stage, and the DPI the mouse runs at.
  [[nodiscard]] uint8_t ActiveStage() const;
  [[nodiscard]] uint32_t ActiveDpiX() const;
  [[nodiscard]] uint32_t ActiveDpiY() const;
  [[nodiscard]] std::vector<uint8_t> ShootMemory() const { return Region(kShoot); }
  // Both memories as the firmware reads them.
  [[nodiscard]] SimMemoryImage MacroImage() const { return SimDecodeMemoryImage(MacroMemory()); }
  [[nodiscard]] SimMemoryImage ShootImage() const { return SimDecodeMemoryImage(ShootMemory()); }

  // Test set-up.
  // A slot holding another code than the factory's (reassigned on the device).
  void SetKeySlot(int slot, SimKeyCode code);

  // What a user does on the mouse itself; each sends its consumer report
  // (false when no path carries it).
  // The profile button: the active profile byte changes, 0x10 | p is sent.
  bool SwitchProfile(uint8_t profile);
  // A stage chosen on the mouse: the active profile's stage byte changes,
  // 0x11 | stage << 4 | profile is sent.
  bool SwitchStage(uint8_t stage);
  // The DPI loop button: the next enabled stage (wrapping), reported as
  // SwitchStage does; false when no other stage is enabled.
  bool CycleDpi();
  // A click the host shows with reactive lighting (0x0403).
  bool Click() { return SendConsumerUsage(kSimUsageClick); }
  // "Read my settings again" (0x0401).
  bool RequestResync() { return SendConsumerUsage(kSimUsageResync); }

 protected:
  void OnKeySlotsChangedLocked(uint8_t count) override;

 private:
  // Area offset of the active profile; a number beyond the profiles plays 0.
  [[nodiscard]] size_t ActiveAreaLocked();
  [[nodiscard]] int PlayedProfile() const;

  const SimMouseSensor sensor_;
};

// The mouse with its two USB faces: the cable interface and the 2.4 GHz
// receiver (a separate node with its own IDs). Neither is plugged yet.
struct SimMouseSet {
  std::shared_ptr<CSimMouse> mouse;
  std::shared_ptr<CSimDeviceNode> cable;
  std::shared_ptr<CSimReceiverNode> receiver;
};
[[nodiscard]] SimMouseSet MakeSimMouse(const SimMouseOptions& options = {});

}  // namespace talmi
