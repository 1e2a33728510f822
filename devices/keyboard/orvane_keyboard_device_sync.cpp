// The keyboard's notification interfaces: one reading thread per interface
// (cable, receiver). Changes made on the keyboard itself come in as consumer
// usages; the page re-reads the keyboard on the UI thread (timer 1002).
#include "devices/keyboard/orvane_keyboard_device.h"
#include "platform/debug_output.h"
#include "toolkit/window/window_wnd.h"
#include "ui/device_option_ui.h"

namespace talmi {

namespace {

constexpr const char* kSyncSeenLine = "接收到自动添加设备的同步信息要求  TEST";
constexpr const char* kSyncResyncLine = "接收到自动添加设备的同步信息要求";
constexpr const char* kSyncExitLine = "MS 设备同步线程设定退出";
constexpr uint32_t kSyncReportBytes = 64;
constexpr int kSyncRetryMs = 20;
constexpr unsigned kProfileNibble = 0x0F;

int SyncSlot(int kind) { return kind == kKbSyncReceiver ? 1 : 0; }

// The first usage the report sets: a button list entry or a value's usage.
uint16_t FirstUsage(const CHidDevice& device) {
  for (const HidDataItem& item : device.DataItems(HidReportType::Input)) {
    if (!item.isSet) continue;
    if (item.isButton) {
      if (!item.usages.empty() && item.usages[0] != 0) return item.usages[0];
      continue;
    }
    if (item.value != 0) return static_cast<uint16_t>(item.value);
    return item.usage;
  }
  return 0;
}

}  // namespace

int COrvaneKeyboardDevice::OpenSyncInterface(const std::string& path, int kind) {
  const int slot = SyncSlot(kind);
  CHidDevice& device = m_syncDevices[size_t(slot)];
  device.Close();
  m_syncThreads[size_t(slot)].Stop(kListenerThreadStopMs);
  if (!device.Open(path, kHidOpenRead)) return 0;
  m_syncKinds[size_t(slot)] = kind;
  m_syncThreads[size_t(slot)].SetForceEndHook([&device] { device.Close(); });
  const int started = m_syncThreads[size_t(slot)].Start(
      this, [this, slot](const WorkerParam& p) { SyncThreadBody(slot, p); });
  return started == 1 ? 1 : 0;
}

void COrvaneKeyboardDevice::CloseSyncInterfaces() {
  for (size_t i = 0; i < m_syncThreads.size(); ++i) {
    // Closing first makes a waiting read return, so the thread ends at once.
    m_syncDevices[i].Close();
    m_syncThreads[i].Stop(kListenerThreadStopMs);
  }
}

void COrvaneKeyboardDevice::SyncThreadBody(int which, const WorkerParam& param) {
  CHidDevice& device = m_syncDevices[size_t(which)];
  uint8_t report[kSyncReportBytes] = {};
  while (!param.StopRequested()) {
    uint32_t n = 0;
    if (!device.Read(report, sizeof report, &n, kHidInfinite) || n == 0) {
      if (param.Sleep(kSyncRetryMs) != kWaitTimeout) break;
      continue;
    }
    if (!device.DecodeInputReport(report, n)) continue;
    DebugOutput(kSyncSeenLine);
    HandleSyncCode(FirstUsage(device));
  }
  DebugOutput(kSyncExitLine);
}

void COrvaneKeyboardDevice::HandleSyncCode(uint16_t code) {
  if (code == kKbSyncResync || code == kKbSyncProfileList) {
    DebugOutput(kSyncResyncLine);
    m_lastSyncCode.store(code);
    m_resyncRequested.store(true);
    return;
  }
  if (code == kKbSyncHeartbeat) {
    m_heartbeats.fetch_add(1);
    return;
  }
  if (code <= kKbSyncProfileList || !PrimaryChannel().IsOpen()) return;
  const uint8_t high = uint8_t(code >> 8);
  if (high != kKbSyncProfileHigh && high != kKbSyncProfileLightHigh) return;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_block.head.activeProfile = uint8_t(code & kProfileNibble);
    if (high == kKbSyncProfileLightHigh) m_block.onboardLight = uint8_t((code >> 4) & kProfileNibble);
  }
  m_refreshRequested.store(true);
}

bool COrvaneKeyboardDevice::TakeResyncRequest() { return m_resyncRequested.exchange(false); }

void COrvaneKeyboardDevice::ArmRequestedWork() {
  // UI thread: what the sync threads asked for.
  if (m_refreshRequested.exchange(false)) RefreshFromProfile();
  if (!m_resyncRequested.load()) return;
  CDeviceOptionUI* entry = GetOptionEntry();
  if (!entry) return;
  m_resyncRequested.store(false);
  entry->ArmTimer(kKbResyncTimer, kKbResyncDelayMs);
}

void COrvaneKeyboardDevice::ResyncFromDevice() {
  if (m_lastSyncCode.load() == kKbSyncProfileList) {
    // The list and the file as the keyboard's tool left them.
    if (InitProfileSelector() != 1) SetCurrentProfileId("");
    LoadProfile();
  }
  ReadSettingsBlock();
  RefreshFromProfile();
}

}  // namespace talmi
