// The audio-light style window run for the lighting editor: the main window
// owns the styles (its audio store) and tells the audio recorder the colour
// of the chosen style.
#include <array>
#include <cstdint>
#include <cstring>

#include "app/main_wnd/main_wnd.h"
#include "editors/light/music_wnd.h"
#include "platform/debug_output.h"
#include "platform/winmsg_send.h"

namespace talmi {
namespace {

// WM_COPYDATA to the recorder: the chosen style's colour.
constexpr uint64_t kCopyDataStyleColour = 10;
constexpr int kStyleColourSendMs = 1500;

struct RecorderColourBlock {
  int32_t red = 0;
  int32_t green = 0;  // never 0: the recorder takes a zero green for "no colour"
  int32_t blue = 0;
  int32_t reserved[7] = {};
};
static_assert(sizeof(RecorderColourBlock) == 40);

RecorderColourBlock ColourBlockOf(const AudioStyleRecord& r) {
  const size_t at = size_t(r.selected < kAudioStyleCount ? r.selected : 0) * 3;
  RecorderColourBlock b;
  b.red = r.colours[at];
  b.green = r.colours[at + 1] == 0 ? 1 : r.colours[at + 1];
  b.blue = r.colours[at + 2];
  return b;
}

}  // namespace

void CMainWnd::RegisterAudioStyles(bool on) {
  if (!on) {
    SetAudioStyleRunner(nullptr);
    return;
  }
  SetAudioStyleRunner([this](HWND owner, int dpi) { return RunAudioStyles(owner, dpi); });
}

int CMainWnd::RunAudioStyles(HWND owner, int dpi) {
  if (m_audioStylesOpen) return 0;  // one window at a time
  AudioStyleRecord record = m_audioStore.ReadAudioStyles();
  m_audioStylesOpen = true;
  const int shown = ShowMusicWindow(owner ? owner : m_hWnd, dpi, record);
  m_audioStylesOpen = false;
  if (shown != 1) return 0;
  if (m_recorderWindow != 0) {
    const RecorderColourBlock block = ColourBlockOf(record);
    std::array<uint8_t, sizeof(RecorderColourBlock)> bytes{};
    std::memcpy(bytes.data(), &block, sizeof block);
    winmsg::LRESULT result = 0;
    [[maybe_unused]] const int rc = winmsg::SendCopyData(m_recorderWindow, winmsg::WPARAM(m_busHandle),
                                                         kCopyDataStyleColour, bytes, kStyleColourSendMs, &result);
    DebugOutput("2222222222");
  }
  m_audioStore.WriteAudioStyles(record);
  if (m_audioStore.SaveAudioStore() != 1) DebugOutput("audio-light styles not saved");
  return 1;
}

}  // namespace talmi
