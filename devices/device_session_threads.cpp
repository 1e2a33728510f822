// The session's worker threads, built once for every kind: the light thread
// runs the kind's RunLightPass, a listener thread per secondary interface
// hands each report's first usage to the kind's OnDeviceReport.
#include "devices/device_session.h"
#include "platform/debug_output.h"

namespace talmi {

namespace {

constexpr const char* kReportSeenLine = "接收到自动添加设备的同步信息要求  TEST";
constexpr const char* kResyncLine = "接收到自动添加设备的同步信息要求";
constexpr uint32_t kReportBytes = 64;
constexpr int kReadRetryMs = 20;

// The first usage a report sets: a button list entry or a value's usage.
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

void CDeviceSession::StartLightThread() {
  StopLightThread();
  [[maybe_unused]] const int started = m_lightThread.Start(this, [this](const WorkerParam& param) {
    // The loop's own 1 ms wait is part of the sleep until the next step.
    const uint32_t sleepMs = RunLightPass();
    if (sleepMs > 1) [[maybe_unused]] const int woke = param.Sleep(int(sleepMs - 1));
  });
}

void CDeviceSession::StopLightThread() { m_lightThread.Stop(); }

void CDeviceSession::ListenerPass(size_t slot, const WorkerParam& param) {
  CHidDevice& device = slot ? m_listener.Receiver() : m_listener.Cable();
  uint8_t report[kReportBytes] = {};
  uint32_t n = 0;
  if (!device.Read(report, sizeof report, &n, kHidInfinite) || n == 0) {
    [[maybe_unused]] const int woke = param.Sleep(kReadRetryMs);
    return;
  }
  if (!device.DecodeInputReport(report, n)) return;
  DebugOutput(kReportSeenLine);
  OnDeviceReport(FirstUsage(device), m_listenerKinds[slot]);
}

void CDeviceSession::OnDeviceReport(uint16_t code, int) {
  if (code == kReportResync) NoteResyncReport(code);
}

void CDeviceSession::NoteResyncReport(uint16_t code) {
  DebugOutput(kResyncLine);
  m_lastReport.store(code);
  RequestResync();
}

}  // namespace talmi
