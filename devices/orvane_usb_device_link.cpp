// Opening, closing and switching the page's channels. Always under the
// channel's I/O lock, so a page thread's transfer never sees a half-switched
// link.
#include "devices/orvane_usb_device.h"

namespace talmi {

namespace {

// A kind with no descriptor counts as a cable kind.
bool IsReceiverKind(int kind) {
  const DeviceKindInfo* info = FindDeviceKind(static_cast<uint16_t>(kind));
  return info && info->receiver;
}

// Keyboards and mice choose their link mode; the mouse pad and the headset
// keep the channel's initial mode.
bool SetsLinkMode(int kind) {
  const DeviceKindInfo* info = FindDeviceKind(static_cast<uint16_t>(kind));
  return info && (info->page == PageKind::Keyboard || info->page == PageKind::Mouse);
}

// A nonzero return from Open counts as success; the handle is opened for reading and writing.
bool OpenForIo(CHidDevice& device, const std::string& path) {
  return device.Open(path, kHidOpenReadWrite) != 0;
}

}  // namespace

// An already open channel returns 1 without opening the path again. The kind picks the receiver or
// the cable handle. When the open fails it returns 0 and the open flag stays false.
int COrvaneUSBDevice::AttachPrimary(const std::string& path, int kind) {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  if (m_primary.IsOpen()) return 1;
  const bool receiver = IsReceiverKind(kind);
  CHidDevice& device = receiver ? m_primary.Receiver() : m_primary.Cable();
  if (!OpenForIo(device, path)) return 0;
  // Only keyboard and mouse kinds set the link mode here.
  if (SetsLinkMode(kind)) m_primary.SetLinkMode(receiver ? kLinkModeReceiver : kLinkModeCable);
  m_primary.SetOpen(true);
  return 1;
}

// The open flag is cleared before either handle closes. Both handles are closed whichever one was
// in use.
void COrvaneUSBDevice::DetachPrimary() {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  m_primary.SetOpen(false);
  m_primary.Cable().Close();
  m_primary.Receiver().Close();
}

// The open flag is cleared first, so a failed open returns 0 and leaves the channel reported
// closed. Only the target handle is closed and reopened; the other handle is left as it is.
int COrvaneUSBDevice::SwitchPrimaryLink(const std::string& path, bool toReceiver) {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  m_primary.SetOpen(false);
  CHidDevice& device = toReceiver ? m_primary.Receiver() : m_primary.Cable();
  device.Close();
  if (!OpenForIo(device, path)) return 0;
  // Unlike AttachPrimary, a switch sets the link mode for every kind.
  m_primary.SetLinkMode(toReceiver ? kLinkModeReceiver : kLinkModeCable);
  m_primary.SetOpen(true);
  return 1;
}

// The listener opens read-only and reopens the chosen handle even when it is already open. It does
// not check whether the channel is open first.
int COrvaneUSBDevice::AttachListener(const std::string& path, bool receiver) {
  std::lock_guard<std::mutex> io(m_listener.IoLock());
  CHidDevice& device = receiver ? m_listener.Receiver() : m_listener.Cable();
  device.Close();
  if (!device.Open(path, kHidOpenRead)) return 0;
  m_listener.SetLinkMode(receiver ? kLinkModeReceiver : kLinkModeCable);
  m_listener.SetOpen(true);
  return 1;
}

void COrvaneUSBDevice::DetachListener() {
  std::lock_guard<std::mutex> io(m_listener.IoLock());
  m_listener.SetOpen(false);
  m_listener.Cable().Close();
  m_listener.Receiver().Close();
}

bool COrvaneUSBDevice::IsPrimaryChannelOpen() const {
  return m_primary.IsOpen();
}

// Reports the link mode last set by AttachPrimary, SwitchPrimaryLink or the channel's initial
// mode.
bool COrvaneUSBDevice::IsOnReceiver() const {
  return m_primary.ReceiverMode();
}

}  // namespace talmi
