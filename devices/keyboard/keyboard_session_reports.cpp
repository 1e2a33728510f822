// The keyboard's notifications (listener threads) and the re-sync they ask
// the UI thread for. Changes made on the keyboard itself come in as
// consumer usages.
#include "devices/keyboard/keyboard_session.h"

namespace talmi {

namespace {

constexpr unsigned kProfileNibble = 0x0F;

}  // namespace

void CKeyboardSession::OnDeviceReport(uint16_t code, int) {
  if (code == kReportResync || code == kKbReportProfileList) {
    NoteResyncReport(code);
    return;
  }
  if (code == kKbReportHeartbeat) {
    m_heartbeats.fetch_add(1);
    return;
  }
  if (code <= kKbReportProfileList || !PrimaryChannel().IsOpen()) return;
  const uint8_t high = uint8_t(code >> 8);
  if (high != kKbReportProfileHigh && high != kKbReportProfileLightHigh) return;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_block.head.activeProfile = uint8_t(code & kProfileNibble);
    if (high == kKbReportProfileLightHigh) m_block.onboardLight = uint8_t((code >> 4) & kProfileNibble);
  }
  RequestRefresh();
}

void CKeyboardSession::ResyncFromDevice() {
  if (LastReportCode() == kKbReportProfileList) {
    // The list and the file as the keyboard's tool left them.
    if (!View() || !View()->ReloadProfileList()) SetCurrentProfileId("");
    [[maybe_unused]] const PageResult loaded = LoadProfile();
  }
  [[maybe_unused]] const PageResult read = ReadSettingsBlock();
  RefreshFromProfile();
}

}  // namespace talmi
