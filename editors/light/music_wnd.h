#pragma once
// The audio-light style window ("music.xml", class "MusicWnd"): four named
// styles, each with its red, green and blue, one selected by its tab.
// The main window owns the styles (profiles/audio_store.h) and runs the
// window through the runner it registers.
#include <functional>

#include "profiles/audio_store.h"
#include "toolkit/window/window_impl_base.h"

namespace talmi {

class CSliderUI;

inline constexpr const char* kMusicWindowClass = "MusicWnd";
inline constexpr const char* kMusicWindowSkin = "music.xml";

// The name a style gets back when its name is emptied, by style.
inline constexpr const char* kDefaultStyleNames[kAudioStyleCount] = {"第一组", "第二组", "第三组", "第四组"};

class MusicWnd : public WindowImplBase {
 public:
  explicit MusicWnd(const AudioStyleRecord& record);

  CDuiString GetWindowClassName() const override { return kMusicWindowClass; }
  CDuiString GetSkinFile() override { return kMusicWindowSkin; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;

  // The record as the window shows it; the result of the last close (1
  // confirmed, 0 not, -1 still open).
  AudioStyleRecord Record() const;
  int Result() const { return m_result; }
  // The window's DPI, applied when it is created (96 when refused).
  void SetDpi(int dpi) { m_dpi = dpi; }

 protected:
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  CSliderUI* Slider(int i) const;  // red, green, blue
  void SelectStyle(int style);
  void ShowStyle();
  void ReadSliders();
  void RestoreEmptyName(int style);

  AudioStyleRecord m_record;
  int m_result = -1;
  int m_dpi = 96;
};

// The main window registers how it runs the style window (its store, the
// recorder); the light editor's "music_setting_btn" calls it. Returns what
// the runner returns (1 confirmed), 0 without a runner.
using AudioStyleRunner = std::function<int(HWND owner, int dpi)>;
void SetAudioStyleRunner(AudioStyleRunner runner);
int RunAudioStyleWindow(HWND owner, int dpi);

// Shows the window modally with the record; 1 confirmed (record updated),
// 0 closed.
int ShowMusicWindow(HWND owner, int dpi, AudioStyleRecord& record);

// Tests answer the window without a modal loop: while a hook is set it is
// called instead of the window.
using MusicWindowHook = std::function<int(AudioStyleRecord&)>;
void SetMusicWindowHook(MusicWindowHook hook);

}  // namespace talmi
