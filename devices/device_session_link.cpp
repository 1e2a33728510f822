// Opening, closing and switching the session's channels. Always under the
// channel's I/O lock, so a thread's transfer never sees a half-switched link.
#include "devices/device_session.h"

namespace talmi {

namespace {

bool OpenForIo(CHidDevice& device, const std::string& path) {
  return device.Open(path, kHidOpenReadWrite) != 0;
}

// Listener slot of a link: the cable object reads the cable's interface,
// the receiver object the receiver's.
size_t ListenerSlot(int kind) { return IsReceiverKind(uint16_t(kind)) ? 1 : 0; }

}  // namespace

bool CDeviceSession::AttachPrimary(const std::string& path, int kind) {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  if (m_primary.IsOpen()) return true;
  const bool receiver = IsReceiverKind(uint16_t(kind));
  CHidDevice& device = receiver ? m_primary.Receiver() : m_primary.Cable();
  if (!OpenForIo(device, path)) return false;
  if (Kind() && Kind()->caps.setsLinkMode)
    m_primary.SetLinkMode(receiver ? kLinkModeReceiver : kLinkModeCable);
  m_primary.SetOpen(true);
  return true;
}

void CDeviceSession::DetachPrimary() {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  m_primary.SetOpen(false);
  m_primary.Cable().Close();
  m_primary.Receiver().Close();
}

bool CDeviceSession::SwitchPrimaryLink(const std::string& path, bool toReceiver) {
  std::lock_guard<std::mutex> io(m_primary.IoLock());
  m_primary.SetOpen(false);
  CHidDevice& device = toReceiver ? m_primary.Receiver() : m_primary.Cable();
  device.Close();
  if (!OpenForIo(device, path)) return false;
  m_primary.SetLinkMode(toReceiver ? kLinkModeReceiver : kLinkModeCable);
  m_primary.SetOpen(true);
  return true;
}

bool CDeviceSession::OpenListener(const std::string& path, int kind) {
  const size_t slot = ListenerSlot(kind);
  CHidDevice& device = slot ? m_listener.Receiver() : m_listener.Cable();
  CloseListenerSlot(slot);
  {
    std::lock_guard<std::mutex> io(m_listener.IoLock());
    if (!device.Open(path, kHidOpenRead)) return false;
    m_listener.SetOpen(true);
  }
  m_listenerKinds[slot] = kind;
  CPageThread& thread = m_listenerThreads[slot];
  thread.SetForceEndHook([&device] { device.Close(); });
  return thread.Start(this, [this, slot](const WorkerParam& p) { ListenerPass(slot, p); }) == 1;
}

void CDeviceSession::CloseListener(int kind) { CloseListenerSlot(ListenerSlot(kind)); }

void CDeviceSession::CloseListenerSlot(size_t slot) {
  CHidDevice& device = slot ? m_listener.Receiver() : m_listener.Cable();
  // Closing first makes a waiting read return, so the thread ends at once.
  {
    std::lock_guard<std::mutex> io(m_listener.IoLock());
    device.Close();
    const bool other = slot ? m_listener.Cable().IsOpen() : m_listener.Receiver().IsOpen();
    m_listener.SetOpen(other);
  }
  m_listenerThreads[slot].Stop();
}

void CDeviceSession::CloseListeners() {
  for (size_t slot = 0; slot < m_listenerThreads.size(); ++slot) CloseListenerSlot(slot);
}

bool CDeviceSession::ListenerRunning(int kind) const {
  return m_listenerThreads[ListenerSlot(kind)].Running();
}

}  // namespace talmi
