/*
 * Edits the audio-light styles in a modal window. A working copy of the record lives in m_record;
 * the selected style's red, green and blue are shown on three sliders with their numbers, and each
 * style's colour is painted on its swatch. Tab changes, focus on a style's name edit and slider
 * moves all lead into SelectStyle or ReadSliders, and both end in ShowStyle. Names stay in their
 * edits until OK copies them into m_record through Record(), and ShowMusicWindow hands that back
 * after the modal loop. A registered hook replaces the window entirely.
 */
#include "editors/light/music_wnd.h"

#include <string>
#include <utility>

#include "platform/debug_output.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"

namespace talmi {

namespace {

// Index 0, 1, 2 is red, green, blue, the same order as the three bytes of a style in colours.
constexpr const char* kSliderNames[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
constexpr const char* kSliderValueNames[3] = {"audio_r_value", "audio_g_value", "audio_b_value"};
constexpr const char* kSwatchPrefix = "audio_style_colour";
constexpr const char* kNamePrefix = "audio_edit_name";
constexpr const char* kTabPrefix = "audio_select_tab";
constexpr const char* kOkName = "okbtn";
constexpr const char* kCloseName = "closebtn";
constexpr const char* kDpiError = "SET_WND DPI SET ERROR";

// Style s (0-3) as the control suffix 1-4.
std::string Name(const char* prefix, int style) { return prefix + std::to_string(style + 1); }

// The style a control of the prefix belongs to, or -1.
int StyleOf(const CControlUI* c, const char* prefix) {
  if (!c) return -1;
  // Compared without case against the prefix plus 1, 2, …, so "audio_select_tab1" gives style 0
  // and any other name gives -1.
  for (int s = 0; s < kAudioStyleCount; ++s)
    if (c->GetName().CompareNoCase(Name(prefix, s)) == 0) return s;
  return -1;
}

// Function-local statics, created on first use and kept for the process.
MusicWindowHook& Hook() {
  static MusicWindowHook hook;
  return hook;
}

AudioStyleRunner& Runner() {
  static AudioStyleRunner runner;
  return runner;
}

}  // namespace

MusicWnd::MusicWnd(const AudioStyleRecord& record) : m_record(record) {
  // selected is unsigned, so only the upper bound needs checking; a saved index out of range falls
  // back to style 0.
  if (m_record.selected >= kAudioStyleCount) m_record.selected = 0;
}

void MusicWnd::InitWindow() {
  // The DPI is set only when it differs from 96; a refused DPI is logged and the window keeps its
  // default.
  if (m_dpi != 96 && !m_pm.SetDPI(m_dpi)) DebugOutput(kDpiError);
  for (int s = 0; s < kAudioStyleCount; ++s) {
    if (CControlUI* e = FindControl(Name(kNamePrefix, s))) e->SetText(m_record.names[size_t(s)]);
    // A name the record left empty gets the style's default name at once.
    RestoreEmptyName(s);
  }
  SelectStyle(m_record.selected);
}

void MusicWnd::SelectStyle(int style) {
  // Out-of-range styles are ignored, so m_record.selected always stays a valid index for
  // ShowStyle.
  if (style < 0 || style >= kAudioStyleCount) return;
  m_record.selected = uint8_t(style);
  if (CControlUI* c = FindControl(Name(kTabPrefix, style)))
    if (auto* tab = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION))) tab->Selected(true, false);
  ShowStyle();
}

CSliderUI* MusicWnd::Slider(int i) const {
  CControlUI* c = m_pm.FindControl(kSliderNames[i]);
  return c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr;
}

void MusicWnd::ShowStyle() {
  // Each style owns three consecutive bytes: style 2 reads colours[6], [7] and [8] for red, green
  // and blue.
  const size_t at = size_t(m_record.selected) * 3;
  for (int i = 0; i < 3; ++i) {
    if (CSliderUI* s = Slider(i)) s->SetValue(m_record.colours[at + size_t(i)]);
    if (CControlUI* v = FindControl(kSliderValueNames[i])) {
      CDuiString t;
      t.Format("%d", int(m_record.colours[at + size_t(i)]));
      v->SetText(t);
    }
  }
  for (int s = 0; s < kAudioStyleCount; ++s)
    if (CControlUI* sw = FindControl(Name(kSwatchPrefix, s))) {
      const size_t c = size_t(s) * 3;
      // Packs an opaque ARGB colour: red 0x12, green 0x34, blue 0x56 give 0xFF123456.
      sw->SetBkColor(0xFF000000u | uint32_t(m_record.colours[c]) << 16 | uint32_t(m_record.colours[c + 1]) << 8 |
                     m_record.colours[c + 2]);
    }
}

void MusicWnd::ReadSliders() {
  const size_t at = size_t(m_record.selected) * 3;
  for (int i = 0; i < 3; ++i)
    if (CSliderUI* s = Slider(i)) m_record.colours[at + size_t(i)] = uint8_t(s->GetValue());
  ShowStyle();
}

void MusicWnd::RestoreEmptyName(int style) {
  CControlUI* e = FindControl(Name(kNamePrefix, style));
  if (e && e->GetText().IsEmpty()) e->SetText(kDefaultStyleNames[style]);
}

AudioStyleRecord MusicWnd::Record() const {
  // Colours and the selection are already kept in the copy; only the names come from the live
  // edits.
  AudioStyleRecord r = m_record;
  if (!m_hWnd || !IsWindow(m_hWnd)) return r;  // closed: what OK took
  for (int s = 0; s < kAudioStyleCount; ++s)
    if (CControlUI* e = m_pm.FindControl(Name(kNamePrefix, s))) r.names[size_t(s)] = e->GetText().str();
  return r;
}

void MusicWnd::Notify(TNotifyUI& msg) {
  CControlUI* c = msg.pSender;
  if (c && msg.sType == DUI_MSGTYPE_CLICK && c->GetName() == kOkName) {
    // The names are stored before closing because Record() called after the window is gone returns
    // only m_record.
    m_record = Record();
    Close(IDOK);
    return;
  }
  if (c && msg.sType == DUI_MSGTYPE_CLICK && c->GetName() == kCloseName) {
    Close(0);
    return;
  }
  if (c && msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    const int s = StyleOf(c, kTabPrefix);
    auto* tab = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION));
    // Acts only when the sending tab is now the selected one.
    if (s >= 0 && tab && tab->IsSelected()) SelectStyle(s);
  }
  if (c && msg.sType == DUI_MSGTYPE_SETFOCUS) {
    // Editing a name chooses its style.
    if (const int s = StyleOf(c, kNamePrefix); s >= 0) SelectStyle(s);
  }
  if (c && msg.sType == DUI_MSGTYPE_KILLFOCUS) {
    // Leaving a name edit empty gives the style back its default name.
    if (const int s = StyleOf(c, kNamePrefix); s >= 0) RestoreEmptyName(s);
  }
  if (c && (msg.sType == DUI_MSGTYPE_VALUECHANGED || msg.sType == DUI_MSGTYPE_MOVEVALUECHANGED)) {
    // Any of the three sliders triggers a full read of the selected style.
    for (const char* n : kSliderNames)
      if (c->GetName() == n) ReadSliders();
  }
  WindowImplBase::Notify(msg);
}

LRESULT MusicWnd::OnClose(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  // The close code arrives in wParam; only IDOK counts as confirmed, and bHandled false lets the
  // base class carry on closing.
  m_result = wParam == IDOK ? 1 : 0;
  bHandled = false;
  return 0;
}

void SetAudioStyleRunner(AudioStyleRunner runner) { Runner() = std::move(runner); }

int RunAudioStyleWindow(HWND owner, int dpi) { return Runner() ? Runner()(owner, dpi) : 0; }

void SetMusicWindowHook(MusicWindowHook hook) { Hook() = std::move(hook); }

int ShowMusicWindow(HWND owner, int dpi, AudioStyleRecord& record) {
  // While a hook is set no window is created and the hook's answer is returned directly.
  if (Hook()) return Hook()(record);
  MusicWnd wnd(record);
  wnd.SetDpi(dpi);
  // A failed create returns 0 and leaves the caller's record untouched.
  if (!wnd.Create(owner, "", UI_WNDSTYLE_DIALOG, 0)) return 0;
  wnd.CenterWindow();
  if (wnd.ShowModal() != IDOK) return 0;
  // The window is closed here, so Record() returns the copy OK stored.
  record = wnd.Record();
  return 1;
}

}  // namespace talmi
