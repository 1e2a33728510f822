// The lighting editor's answers to the notifications routed to it.
#include <cstring>
#include <string>
#include <string_view>

#include "editors/light/colour_window.h"
#include "editors/light/light_control_ui.h"
#include "editors/light/light_names.h"
#include "editors/light/music_wnd.h"
#include "platform/case_fold.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/core/paint_manager.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// The number after a prefix of the sender's name (without regard to case),
// or -1 when the name does not start with it or no number follows.
int NumberAfter(const CControlUI* sender, const char* prefix) {
  // A null sender gives -1, so callers that test n < 0 also cover a missing sender. Both the name
  // and the prefix are case-folded, so "Color_Option_3" matches "color_option_" and gives 3.
  if (!sender) return -1;
  const std::string name = FoldCase(sender->GetName().view());
  const std::string folded = FoldCase(prefix);
  // The name must be strictly longer than the prefix, so a bare prefix with no digits after it
  // gives -1.
  if (name.size() <= folded.size() || name.compare(0, folded.size(), folded) != 0) return -1;
  int n = 0;
  for (size_t i = folded.size(); i < name.size(); ++i) {
    // Any non-digit after the prefix gives -1, as in "color_option_3a". A value above 100000 stops
    // the parse before the next multiply, so the largest result is 1000009 and n * 10 stays within
    // int.
    if (name[i] < '0' || name[i] > '9' || n > 100000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// A null control, or one that does not answer the option interface, counts as not selected.
bool IsSelected(const CControlUI* c) {
  auto* box = c ? static_cast<COptionUI*>(const_cast<CControlUI*>(c)->GetInterface(DUI_CTR_OPTION)) : nullptr;
  return box && box->IsSelected();
}

// With no paint manager, the colour windows open with no owner window and at 96 DPI. These helpers
// are only ever called with this, so c is never null here.
HWND OwnerOf(const CControlUI* c) { return c->GetManager() ? c->GetManager()->GetPaintWindow() : nullptr; }
int DpiOf(const CControlUI* c) { return c->GetManager() ? c->GetManager()->GetDPI() : 96; }

}  // namespace

// Each OnNotify binds one message type to one skin name. A VALUECHANGED or KILLFOCUS from another
// control with the same type but a different name does not reach these handlers.
void CLightControlUI::RegisterHandlers() {
  OnNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI&) { OnModeSelected(); }, kModeCombo);
  OnNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI&) { ApplyLight(LightChange::kCustomGroup); }, kCustomCombo);
  OnNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI&) { ApplyLight(LightChange::kZzccMode); }, kZzccCombo);
  OnNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI&) { OnAudioMode(); }, kAudioModeCombo);
  // Only VALUECHANGED writes the record through OnSlider. MOVEVALUECHANGED just refreshes the
  // number labels while the thumb moves.
  for (const char* s : {kBrightnessSlider, kSpeedSlider}) {
    OnNotify(DUI_MSGTYPE_VALUECHANGED, [this](TNotifyUI& m) { OnSlider(m); }, s);
    OnNotify(DUI_MSGTYPE_MOVEVALUECHANGED, [this](TNotifyUI&) { ShowSliderValues(); }, s);
  }
  // The colour edits are applied when they lose focus, not on each keystroke.
  for (const char* e : {kEditR, kEditG, kEditB}) OnNotify(DUI_MSGTYPE_KILLFOCUS, [this](TNotifyUI&) { OnColourEdit(); }, e);
  for (const char* e : {kAudioEditR, kAudioEditG, kAudioEditB})
    OnNotify(DUI_MSGTYPE_KILLFOCUS, [this](TNotifyUI&) { OnAudioEdit(); }, e);
  OnNotify(DUI_MSGTYPE_COLORCHANGED, [this](TNotifyUI&) { OnPalette(); }, kPalette);
  OnNotify(DUI_MSGTYPE_COLORCHANGED, [this](TNotifyUI&) { OnAudioPalette(); }, kAudioPalette);
  // A direction box counts when it becomes the selected one (its partner
  // reports being cleared as well).
  for (const char* b : {kFirstDirectionBox, kSecondDirectionBox})
    OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI& m) {
      if (IsSelected(m.pSender)) ApplyLight(LightChange::kDirection);
    }, b);
  OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI&) { ApplyLight(LightChange::kMultiColour); }, kSevenColourBox);
  OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI&) { ApplyAudio(); }, kAudioSevenColourBox);
  for (const char* b : {kAudioBkBox, kAudioFgBox})
    OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI& m) {
      if (IsSelected(m.pSender)) OnAudioColourKind();
    }, b);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnCustomColour(true); }, kCustomOnColourButton);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnCustomColour(false); }, kCustomOffColourButton);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnMusicSettings(); }, kMusicSettingsButton);
  // This handler has no name, so it gets every click in the window. Each of the three calls
  // returns unless the sender's name starts with its own prefix. No prefix starts another once
  // case-folded, so at most one of them acts.
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI& m) {
    OnPreset(m);
    OnAudioPreset(m);
    OnDpiColour(m);
  });
}

// m_light is refreshed from the controls even when no host is found. The host's result is
// discarded.
void CLightControlUI::ApplyLight(LightChange what) {
  m_light = GetLightInfo();
  if (ILightHost* host = FindHost()) (void)host->ApplyLightInfo(m_light, what);
}

// If an audio control is missing, GetAudioLightInfo returns -1 and records the error. Neither
// m_audio nor the host is then touched.
void CLightControlUI::ApplyAudio() {
  AudioLightInfo info;
  if (GetAudioLightInfo(info, true) != 1) return;
  m_audio = info;
  if (ILightHost* host = FindHost()) (void)host->ApplyAudioLightInfo(info);
}

// A combo with no selection (-1) does nothing. The panels switch to the new mode before the record
// is read and sent.
void CLightControlUI::OnModeSelected() {
  auto* combo = ChildAs<CComboUI>(kModeCombo, DUI_CTR_COMBO);
  if (!combo || combo->GetCurSel() < 0) return;
  ApplyPanelRule(combo->GetCurSel());
  ApplyLight(LightChange::kMode);
}

void CLightControlUI::OnSlider(TNotifyUI& msg) {
  ShowSliderValues();
  // Any sender other than the brightness slider, null included, is taken as the speed slider.
  const bool brightness = msg.pSender && msg.pSender->GetName().CompareNoCase(kBrightnessSlider) == 0;
  ApplyLight(brightness ? LightChange::kBrightness : LightChange::kSpeed);
}

void CLightControlUI::OnColourEdit() {
  // Through ComponentOf, typing 300 in R rewrites the edit as 255, and the palette and display
  // follow.
  ShowColour(ColourFromEdits());  // the edits show what was understood
  ApplyLight(LightChange::kColour);
}

void CLightControlUI::OnPalette() {
  auto* p = ChildAs<CColorPaletteUI>(kPalette, DUI_CTR_COLORPALETTE);
  if (!p) return;
  // The palette's alpha byte is masked off because ShowColour takes 0x00RRGGBB and adds its own
  // opaque alpha.
  ShowColour(p->GetSelectColor() & 0x00FFFFFFu);
  ApplyLight(LightChange::kColour);
}

void CLightControlUI::OnPreset(TNotifyUI& msg) {
  const int n = NumberAfter(msg.pSender, kPresetPrefix);
  // A preset name that no child of this editor carries is ignored. GetPresetColour then rebuilds
  // the name from n to read that button's background.
  if (n < 0 || !Child(msg.pSender->GetName().c_str())) return;
  ShowColour(GetPresetColour(n) & 0x00FFFFFFu);
  ApplyLight(LightChange::kColour);
}

void CLightControlUI::OnCustomColour(bool on) {
  if (!on) {
    ShowColour(0);  // black: the keys painted with it stay dark
    ApplyLight(LightChange::kColour);
    return;
  }
  // The window opens on the colour now in the edits. Any return other than 1 leaves the edits and
  // the record unchanged.
  ColourChoice choice{ColourFromEdits(), false};
  if (OpenColourWindow(OwnerOf(this), DpiOf(this), choice) != 1) return;
  ShowColour(choice.rgb);
  ApplyLight(LightChange::kColour);
}

void CLightControlUI::OnDpiColour(TNotifyUI& msg) {
  const int stage = NumberAfter(msg.pSender, kDpiColourPrefix);
  // The parsed stage goes to the host as it is. A page without DPI stages uses the ILightHost
  // defaults, so the window opens on black and the chosen colour is dropped.
  ILightHost* host = stage >= 0 ? FindHost() : nullptr;
  if (!host) return;
  ColourChoice choice{host->GetDpiStageColour(stage) & 0x00FFFFFFu, false};
  if (OpenColourWindow(OwnerOf(this), DpiOf(this), choice) != 1) return;
  (void)host->SetDpiStageColour(stage, choice.rgb);
}

void CLightControlUI::OnAudioEdit() {
  ShowAudioColour(AudioColourFromEdits());
  ApplyAudio();
}

void CLightControlUI::OnAudioPalette() {
  auto* p = ChildAs<CColorPaletteUI>(kAudioPalette, DUI_CTR_COLORPALETTE);
  if (!p) return;
  // As with the lighting palette, the alpha byte is masked before the swatch and edits are
  // updated.
  ShowAudioColour(p->GetSelectColor() & 0x00FFFFFFu);
  ApplyAudio();
}

void CLightControlUI::OnAudioPreset(TNotifyUI& msg) {
  const int n = NumberAfter(msg.pSender, kAudioPresetPrefix);
  if (n < 0 || !Child(msg.pSender->GetName().c_str())) return;
  // The swatch becomes the colour of the group the boxes choose.
  ShowAudioColour(msg.pSender->GetBkColor() & 0x00FFFFFFu);
  ApplyAudio();
}

void CLightControlUI::OnAudioColourKind() {
  // Show the colour of the group now chosen, then store the choice.
  const bool foreground = IsSelected(Child(kAudioFgBox));
  // Showing the stored colour of the newly chosen group must come before ApplyAudio. ApplyAudio
  // copies the displayed colour into the chosen group, so without this step the other group's
  // colour would be written over it.
  m_audio.colorTypeFlags = foreground ? 1 : 0;
  ShowAudioColour(foreground ? (uint32_t(m_audio.fgRed) << 16 | uint32_t(m_audio.fgGreen) << 8 | m_audio.fgBlue)
                             : (uint32_t(m_audio.bkRed) << 16 | uint32_t(m_audio.bkGreen) << 8 | m_audio.bkBlue));
  ApplyAudio();
}

void CLightControlUI::OnAudioMode() {
  auto* combo = ChildAs<CComboUI>(kAudioModeCombo, DUI_CTR_COMBO);
  if (!combo || combo->GetCurSel() < 0) return;
  // A mode equal to kAudioModeNoColour disables the audio colour layouts before the record is
  // sent.
  ShowAudioEnabled(combo->GetCurSel());
  ApplyAudio();
}

// The window's result is ignored. Nothing here reads back or applies settings afterwards.
void CLightControlUI::OnMusicSettings() { (void)RunAudioStyleWindow(OwnerOf(this), DpiOf(this)); }

}  // namespace talmi
