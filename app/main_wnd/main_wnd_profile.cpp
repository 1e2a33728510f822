// The profile selector's requests: applying a picked profile to the
// selected page and re-sending a profile the user reset.
#include "app/main_wnd/main_wnd.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"

namespace talmi {

void CMainWnd::ApplyPickedProfile() {
  if (COrvaneUSBDevice* page = SelectedPage()) [[maybe_unused]] const PageResult r = page->ApplyPickedProfile();
}

void CMainWnd::OnProfileWasReset() {
  if (COrvaneUSBDevice* page = SelectedPage()) [[maybe_unused]] const PageResult r = page->SendWholeProfile();
  if (m_audioStore.ResetAudioStore() != 1) DebugOutput("audio-light styles not reset");
}

}  // namespace talmi
