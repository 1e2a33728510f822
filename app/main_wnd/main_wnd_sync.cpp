// Same lighting on all devices: "deng_same_mode" takes the selected page's
// lighting into the common mode, and the synchronised lighting thread
// (worker entry 8) writes each step into every page that takes part.
#include <chrono>

#include "app/main_wnd/main_wnd.h"
#include "devices/orvane_usb_device.h"

namespace talmi {
namespace {

int CommonModeOf(int pageKind, int code) {
  for (int m = 0; m < kCommonModes; ++m)
    if (kSameModeCodes[size_t(m)][size_t(pageKind)] == code) return m;
  return -1;
}

uint32_t Word0(uint8_t mode, const SyncLightParams& p) {
  return uint32_t(mode) | uint32_t(p.level) << 8 | uint32_t(p.speed) << 16 |
         uint32_t(p.direction) << 24;
}

uint32_t Word1(const SyncLightParams& p) {
  return uint32_t(p.colourful) | uint32_t(p.red) << 8 | uint32_t(p.green) << 16 |
         uint32_t(p.blue) << 24;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void CMainWnd::SameModeOnAllPages() {
  COrvaneUSBDevice* selected = SelectedPage();
  if (!selected) return;
  const DeviceKindInfo* info = FindDeviceKind(uint16_t(selected->GetKind()));
  if (!info) return;
  const LightParams lp = selected->GetLightParams();
  const int common = CommonModeOf(static_cast<int>(info->page), lp.mode);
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
  for (PageKind k : {PageKind::Keyboard, PageKind::Mouse, PageKind::MousePad, PageKind::Headset}) {
    const uint8_t code = uint8_t(kSameModeCodes[size_t(common)][size_t(k)]);
    for (COrvaneUSBDevice* page : Pages(k)) {
      if (!page->IsPrimaryChannelOpen()) continue;
      page->SetSyncFlag(1);
      page->SetLightSettings(Word0(code, p), Word1(p), uint32_t(lp.extraA), uint32_t(lp.extraB));
    }
  }
}

void CMainWnd::SyncLightingPass(const WorkerParam& param) {
  std::vector<COrvaneUSBDevice*> taking;
  {
    std::lock_guard lk(m_pagesLock);
    for (const auto& list : m_pages)
      for (COrvaneUSBDevice* page : list)
        if (page->GetSyncFlag() && page->IsPrimaryChannelOpen()) taking.push_back(page);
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
  for (COrvaneUSBDevice* page : taking)
    for (int i = 0; i < page->GetLightCount(); ++i)
      page->SetLightEntry(i, colour, page->GetLightEntry(i).second);
  // The step is due again after the speed's tick threshold.
  [[maybe_unused]] const int r = param.Sleep(int(interval));
}

}  // namespace talmi
