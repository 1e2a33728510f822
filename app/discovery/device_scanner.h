#pragma once
// The device scan thread's work (worker entry 0 of the main window): find
// supported interfaces among the HID paths, mark their slots and report
// arrivals and removals to the main window with synchronous messages.
// Enumerates only when the node set may have changed (or every
// kFullPassMs), tests the attached slots for removal every pass.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/discovery/hid_change_watch.h"
#include "transport/hid_device.h"
#include "transport/supported_devices.h"

namespace talmi {

struct WorkerParam;

inline constexpr int kScanPassMs = 100;
inline constexpr int kFullPassMs = 2000;

// The slot list with the lock that guards it: the scan thread writes it,
// the UI thread reads it (also outside the synchronous calls).
struct SlotList {
  mutable std::mutex lock;
  std::vector<DeviceIdentity> rows;

  DeviceIdentity Get(int index) const;
  bool Valid(int index) const;
};

// How the scanner reaches the main window.
struct ScanSink {
  std::function<void(int slot)> arrived;   // WM_DEVICE_ARRIVED, synchronous
  std::function<void(int slot)> removed;   // WM_DEVICE_REMOVED, synchronous
  std::function<void()> firstPassDone;     // UWM_ACTIVATE_INSTANCE, posted
};

// Result of matching one path against the slots.
inline constexpr int kScanNoSlot = -1;
inline constexpr int kScanOpenFailed = -2;
inline constexpr int kScanNoPermission = -3;
inline constexpr int kScanRejected = -4;

// Matches one enumerated path against the slot list (the constant table
// with the device file's IDs): the path's numbers must fit a free slot,
// then the device, opened read-only, must fit one by its IDs and usages.
// Marks the slot and returns its index, or one of the kScan… codes.
int MatchSlot(const std::string& path, SlotList& list, CHidDevice& probe);

class CDeviceScanner {
 public:
  CDeviceScanner(SlotList& list, ScanSink sink, int simChangeFd, const char* devFolder = "/dev");

  // The thread body (runs the standard worker loop until stopped).
  void Run(const WorkerParam& param);

  // A supported device was seen whose node this user may not open.
  bool PermissionDenied() const { return permissionDenied_.load(); }
  // Passes that enumerated (for tests and the idle benchmark).
  uint64_t Enumerations() const { return enumerations_.load(); }
  bool FirstPassDone() const { return firstPassDone_.load(); }

 private:
  // false when enumeration failed (the thread then ends).
  bool EnumeratePass();
  void RemovalPass();
  bool AnySlotFree() const;

  SlotList& list_;
  ScanSink sink_;
  CHidChangeWatch watch_;
  CHidDevice enumerator_;
  CHidDevice probe_;
  std::atomic<bool> permissionDenied_{false};
  std::atomic<uint64_t> enumerations_{0};
  std::atomic<bool> firstPassDone_{false};
  bool ended_ = false;
};

}  // namespace talmi
