// Same lighting on all devices: "deng_same_mode" takes the selected page's
// lighting into the common mode, and the synchronised lighting thread
// (worker entry 8) writes each step into every page that takes part.
#include <chrono>

#include "app/main_wnd/main_wnd.h"
#include "devices/orvane_usb_device.h"

namespace talmi {
namespace {

// Returns the index of the common mode whose code for this kind equals code, or -1 when the kind
// has no common mode for it.
int CommonModeOf(const DeviceKindDescriptor& kind, int code) {
  for (size_t m = 0; m < kCommonModes; ++m)
    if (kind.sameModes[m] == code) return int(m);
  return -1;
}

// Packs one byte each, lowest first. Example: mode 2, level 3, speed 1 and direction 0 give
// 0x00010302.
uint32_t Word0(uint8_t mode, const SyncLightParams& p) {
  return uint32_t(mode) | uint32_t(p.level) << 8 | uint32_t(p.speed) << 16 |
         uint32_t(p.direction) << 24;
}

// Packs one byte each in the same order: colourful in the low byte, then red, green and blue.
uint32_t Word1(const SyncLightParams& p) {
  return uint32_t(p.colourful) | uint32_t(p.red) << 8 | uint32_t(p.green) << 16 |
         uint32_t(p.blue) << 24;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// The selected page's mode is mapped to a common mode index, and each other page translates that
// index back to its own code. Params and step state are reset under m_syncLock. Only pages with an
// open channel and a code for that mode get the sync flag and the settings.
void CMainWnd::SameModeOnAllPages() {
  COrvaneUSBDevice* selected = SelectedPage();
  if (!selected || !selected->Kind()) return;
  const LightParams lp = selected->Session().GetLightParams();
  const int common = CommonModeOf(*selected->Kind(), lp.mode);
  if (common < 0) return;
  SyncLightParams p;
  p.mode = uint8_t(common);
  p.level = lp.brightness;
  p.speed = lp.speed;
  p.direction = lp.direction;
  p.colourful = lp.colourful;
  p.red = lp.red;
  p.green = lp.green;
  p.blue = lp.blue;
  {
    std::lock_guard lk(m_syncLock);
    m_syncParams = p;
    m_syncState = {};
  }
  for (COrvaneUSBDevice* page : AllPages()) {
    const int code = page->Kind() ? page->Kind()->sameModes[size_t(common)] : -1;
    if (code < 0 || !page->IsPrimaryChannelOpen()) continue;
    CDeviceSession& session = page->Session();
    session.SetSyncFlag(1);
    session.SetLightSettings(Word0(uint8_t(code), p), Word1(p), uint32_t(lp.extraA), uint32_t(lp.extraB));
  }
}

// Pages are collected under m_pagesLock, and the step is computed under m_syncLock; the two locks
// are never held together. Each light keeps the second half of its current entry and gets only the
// new colour. With no page taking part, the pass just sleeps for the idle time.
void CMainWnd::SyncLightingPass(const WorkerParam& param) {
  std::vector<COrvaneUSBDevice*> taking;
  {
    std::lock_guard lk(m_pagesLock);
    for (const PageEntry& e : m_pages)
      if (e.page->Session().GetSyncFlag() && e.page->IsPrimaryChannelOpen()) taking.push_back(e.page);
  }
  if (taking.empty()) {
    [[maybe_unused]] const int r = param.Sleep(int(kSyncIdleSleepMs));
    return;
  }
  uint32_t colour = 0;
  uint32_t interval = 0;
  {
    std::lock_guard lk(m_syncLock);
    colour = SyncLightStep(m_syncParams, m_syncState, NowMs());
    interval = SyncStepIntervalMs(m_syncParams.speed);
  }
  for (COrvaneUSBDevice* page : taking) {
    CDeviceSession& session = page->Session();
    for (int i = 0; i < session.GetLightCount(); ++i)
      session.SetLightEntry(i, colour, session.GetLightEntry(i).second);
  }
  // The step is due again after the speed's tick threshold.
  [[maybe_unused]] const int r = param.Sleep(int(interval));
}

}  // namespace talmi
