// The audio-light style window run for the lighting editor: the main window
// owns the styles (its audio store) and knows the audio recorder.
#include "app/main_wnd/main_wnd.h"
#include "editors/light/audio_style_flow.h"
#include "editors/light/music_wnd.h"

namespace talmi {

void CMainWnd::RegisterAudioStyles(bool on) {
  if (!on) {
    SetAudioStyleRunner(nullptr);
    return;
  }
  SetAudioStyleRunner([this](HWND owner, int dpi) { return RunAudioStyles(owner, dpi); });
}

int CMainWnd::RunAudioStyles(HWND owner, int dpi) {
  if (m_audioStylesOpen) return 0;  // one window at a time
  m_audioStylesOpen = true;
  const int rc = RunAudioStyleFlow({&m_audioStore, m_recorderWindow, m_busHandle}, owner ? owner : m_hWnd, dpi);
  m_audioStylesOpen = false;
  return rc;
}

}  // namespace talmi
