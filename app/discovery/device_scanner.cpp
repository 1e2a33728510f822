/*
 * Matches enumerated HID paths to free slots of the shared SlotList and runs the scan thread that
 * keeps that list current. MatchSlot first checks the path's numbers, then opens the device
 * read-only and binds the first free slot whose IDs and usages fit, marking it connected with the
 * path. Run enumerates only while some slot is free and a change was seen, the full-pass interval
 * passed, or no pass has finished yet. Every pass also re-tests the attached slots and clears
 * those whose node is gone. Arrivals and removals reach the ScanSink only after the slot lock has
 * been released.
 */
#include "app/discovery/device_scanner.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "app/discovery/hid_open.h"
#include "platform/debug_output.h"
#include "platform/worker_thread.h"

namespace talmi {
namespace {

constexpr const char* kScanExitLine = "抓取设备线程设定退出";

bool SamePathNumbers(const DeviceIdentity& s, const DevicePathIds& ids) {
  return s.vendorId == ids.vendorId && s.productId == ids.productId &&
         s.interfaceNumber == ids.interfaceNumber && s.collectionNumber == ids.collectionNumber;
}

bool SameDescribed(const DeviceIdentity& s, const DevicePathIds& ids, uint16_t usagePage,
                   uint16_t usage) {
  return SamePathNumbers(s, ids) && s.usagePage == usagePage && s.usage == usage;
}

// A slot is free only when it is neither marked connected nor holding a path; MatchSlot sets both
// and RemovalPass clears both.
bool Free(const DeviceIdentity& s) { return s.connected == 0 && s.path.empty(); }

// The node part of a per-collection path ("/dev/hidraw3?vid_…" -> "/dev/hidraw3").
std::string NodeOf(const std::string& path) { return path.substr(0, path.find('?')); }

// A hidraw node that exists but that this user may not open.
bool LacksPermission(const std::string& path) {
  const std::string node = NodeOf(path);
  if (node.rfind("/dev/", 0) != 0) return false;
  // Only EACCES counts as a permission fault; a missing node or any other error reports false.
  return ::access(node.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
}

}  // namespace

DeviceIdentity SlotList::Get(int index) const {
  std::lock_guard lk(lock);
  // An out-of-range index yields a default-constructed identity rather than failing.
  if (index < 0 || size_t(index) >= rows.size()) return {};
  return rows[size_t(index)];
}

bool SlotList::Valid(int index) const {
  std::lock_guard lk(lock);
  return index >= 0 && size_t(index) < rows.size();
}

int MatchSlot(const std::string& path, SlotList& list, CHidDevice& probe) {
  DevicePathIds ids = ParseDevicePath(path);
  // A real device always carries a vendor ID: placeholder rows never match.
  if (ids.vendorId == 0) return kScanNoSlot;
  {
    std::lock_guard lk(list.lock);
    bool fits = false;
    // This cheap test runs under the lock before any open, so a path with no free candidate slot
    // is never opened.
    for (const DeviceIdentity& s : list.rows) fits = fits || (SamePathNumbers(s, ids) && Free(s));
    if (!fits) return kScanNoSlot;
  }
  // The lock is released here so the UI thread can read the list while the device is being opened.
  if (OpenForProbe(probe, path) != 1) {
    probe.Close();
    return LacksPermission(path) ? kScanNoPermission : kScanOpenFailed;
  }
  // The IDs the device reports replace those parsed from the path for the final match.
  ids.vendorId = probe.Attributes().vendorId;
  ids.productId = probe.Attributes().productId;
  const uint16_t usagePage = probe.Caps().usagePage;
  const uint16_t usage = probe.Caps().usage;
  probe.Close();
  if (ids.vendorId == 0) return kScanRejected;

  std::lock_guard lk(list.lock);
  for (size_t i = 0; i < list.rows.size(); ++i) {
    DeviceIdentity& s = list.rows[i];
    // Free is checked again after re-taking the lock, and only a free slot is bound.
    if (!SameDescribed(s, ids, usagePage, usage) || !Free(s)) continue;
    s.connected = 1;
    s.path = path;
    return int(i);
  }
  return kScanRejected;
}

CDeviceScanner::CDeviceScanner(SlotList& list, ScanSink sink, int simChangeFd,
                               const char* devFolder)
    : list_(list), sink_(std::move(sink)), watch_(devFolder, simChangeFd) {}

bool CDeviceScanner::AnySlotFree() const {
  std::lock_guard lk(list_.lock);
  for (const DeviceIdentity& s : list_.rows)
    if (Free(s)) return true;
  return false;
}

bool CDeviceScanner::EnumeratePass() {
  if (enumerator_.Enumerate() != 1) return false;
  enumerations_.fetch_add(1);
  bool denied = false;
  while (const char* p = enumerator_.NextPath()) {
    const std::string path(p);
    const int slot = MatchSlot(path, list_, probe_);
    // The flag is the OR over this pass only and is stored after the pass, so it clears once no
    // node is refused.
    denied = denied || slot == kScanNoPermission;
    // Synchronous: the page is attached before the next path is examined.
    if (slot >= 0 && sink_.arrived) sink_.arrived(slot);
  }
  enumerator_.FreePathList();
  permissionDenied_.store(denied);
  // exchange makes the callback fire on the first completed pass only.
  if (!firstPassDone_.exchange(true) && sink_.firstPassDone) sink_.firstPassDone();
  return true;
}

void CDeviceScanner::RemovalPass() {
  // Indexes and paths are copied under the lock, and each node is tested without holding it.
  std::vector<std::pair<int, std::string>> attached;
  {
    std::lock_guard lk(list_.lock);
    for (size_t i = 0; i < list_.rows.size(); ++i)
      if (!list_.rows[i].path.empty()) attached.emplace_back(int(i), list_.rows[i].path);
  }
  for (const auto& [index, path] : attached) {
    if (OpenForPresence(probe_, path) == 1) {
      probe_.Close();
      continue;
    }
    probe_.Close();
    {
      std::lock_guard lk(list_.lock);
      DeviceIdentity& s = list_.rows[size_t(index)];
      // The slot is left alone if its path changed while the lock was not held.
      if (s.path != path) continue;
      s.connected = 0;
      s.path.clear();
    }
    // Called outside the lock, so a handler that reads the list through Get does not wait on this
    // thread.
    if (sink_.removed) sink_.removed(index);
  }
}

void CDeviceScanner::Run(const WorkerParam& param) {
  using Clock = std::chrono::steady_clock;
  // A default time point lies far in the past, so the first check finds a full pass due.
  Clock::time_point lastFull{};
  RunWorkerLoop(param, kScanExitLine, [&] {
    if (ended_) {
      // Enumeration failed once: no further scanning, only wait for the stop.
      [[maybe_unused]] const int r = param.Sleep(kFullPassMs);
      return;
    }
    const bool due = Clock::now() - lastFull >= std::chrono::milliseconds(kFullPassMs);
    if (AnySlotFree() && (watch_.TakeChanged() || due || !firstPassDone_.load())) {
      if (!EnumeratePass()) {
        DebugOutput("枚举设备失败");
        ended_ = true;
        return;
      }
      lastFull = Clock::now();
    }
    RemovalPass();
    // The wait also ends on a node change or a stop, so a new device is seen before the 100 ms
    // pass time runs out.
    watch_.Wait(kScanPassMs, param.stopEvent->Fd(), param.AbortFd());
  });
}

}  // namespace talmi
