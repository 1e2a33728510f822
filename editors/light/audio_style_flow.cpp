/*
 * Reads the stored audio-light styles and shows them in the music window. Only when the window is
 * confirmed, it sends the selected style's colour to the recorder as a 40-byte copy-data block,
 * then writes and saves the styles.
 */
#include "editors/light/audio_style_flow.h"

#include <cstring>

#include "editors/light/music_wnd.h"
#include "platform/debug_output.h"
#include "platform/winmsg_send.h"

namespace talmi {

RecorderColourBlock ColourBlockOf(const AudioStyleRecord& r) {
  // An out-of-range selection falls back to style 0; each style takes three bytes, so selected 2
  // reads bytes 6 to 8.
  const size_t at = size_t(r.selected < kAudioStyleCount ? r.selected : 0) * 3;
  RecorderColourBlock b;
  b.red = r.colours[at];
  // A stored 0,0,0 goes out as 0,1,0.
  b.green = r.colours[at + 1] == 0 ? 1 : r.colours[at + 1];
  b.blue = r.colours[at + 2];
  return b;
}

std::array<uint8_t, sizeof(RecorderColourBlock)> ColourBlockBytes(const AudioStyleRecord& record) {
  const RecorderColourBlock block = ColourBlockOf(record);
  std::array<uint8_t, sizeof(RecorderColourBlock)> bytes{};
  std::memcpy(bytes.data(), &block, sizeof block);
  return bytes;
}

int RunAudioStyleFlow(const AudioStyleTargets& t, HWND owner, int dpi) {
  if (!t.store) return 0;
  AudioStyleRecord record = t.store->ReadAudioStyles();
  if (ShowMusicWindow(owner, dpi, record) != 1) return 0;
  // With no recorder known, the styles are still stored and saved.
  if (t.recorder != 0) {
    const auto bytes = ColourBlockBytes(record);
    winmsg::LRESULT result = 0;
    [[maybe_unused]] const int rc = winmsg::SendCopyData(t.recorder, winmsg::WPARAM(t.sender), kCopyDataStyleColour,
                                                         bytes, kStyleColourSendMs, &result);
    DebugOutput("2222222222");
  }
  t.store->WriteAudioStyles(record);
  if (t.store->SaveAudioStore() != 1) DebugOutput("audio-light styles not saved");
  return 1;
}

}  // namespace talmi
