/*
 * Builds a lighting editor from its skin and keeps two records, m_light and m_audio, that mirror
 * its controls. The Set methods copy a record in and show it on the combos, sliders, option boxes
 * and colour edits. The Get methods start from the stored record and overwrite only the fields a
 * control can supply, so a missing control or an unselected combo keeps the stored value. Colours
 * pass between controls as 0x00RRGGBB, with an opaque alpha added only for palettes and displays.
 * The host page is found through the parent chain, and the panel rule for the device kind and mode
 * decides which groups show.
 */
#include "editors/light/light_control_ui.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "editors/light/light_names.h"
#include "editors/light/light_panel_rule.h"
#include "platform/debug_output.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/dialog_builder.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// This alpha is ORed into colours sent to palettes and displays. The decimal edits only ever see
// the R, G and B bytes.
constexpr DWORD kOpaque = 0xFF000000u;

// For example, Rgb(0x12, 0x34, 0x56) is 0x123456. Red, Green and Blue truncate to a byte, so any
// alpha above bit 23 is ignored.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
uint8_t Red(uint32_t rgb) { return uint8_t(rgb >> 16); }
uint8_t Green(uint32_t rgb) { return uint8_t(rgb >> 8); }
uint8_t Blue(uint32_t rgb) { return uint8_t(rgb); }

// A colour component typed by the user: not a number reads as 0, and a
// number beyond a byte is held at 255 rather than wrapping round.
uint8_t ComponentOf(const CControlUI* edit) {
  if (!edit) return 0;
  const std::string text = edit->GetText().str();
  int value = 0;
  const char* end = text.data() + text.size();
  // An empty text or trailing text such as "12 " reads as 0. So does a number too large for an
  // int, which gives an error. "-5" parses and clamps to 0, and "999" clamps to 255.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return 0;
  return uint8_t(std::clamp(value, 0, 255));
}

// Shows a record's item; an item the combo cannot show (hidden, beyond the
// list) leaves the combo without a selection, so reading the record back
// keeps the stored value instead of the item shown before.
void ShowItem(CComboUI* combo, int index) {
  if (!combo) return;
  if (!combo->SelectItem(index, false, false)) combo->SelectItem(-1, false, false);
}

CDuiString Decimal(int v) {
  CDuiString s;
  s.Format("%d", v);
  return s;
}

}  // namespace

CLightControlUI::CLightControlUI() {
  CDialogBuilder builder;
  // The builder creates the skin's controls under this one. If that fails it is only logged: every
  // Child lookup then returns null and the handlers do nothing.
  m_built = builder.Create(kLightControlXml, "", nullptr, nullptr, this) != nullptr;
  if (!m_built) DebugOutputF("LightControl: skin %s not built", kLightControlXml);
  // The handlers are registered even when the skin was not built.
  RegisterHandlers();
}

CDuiString CLightControlUI::GetClass() const { return kLightControlClass; }

void* CLightControlUI::GetInterface(const char* name) {
  // Answering its own interface name with this lets parents and FindChildAs reach the editor by
  // interface. Other names go to the vertical layout.
  if (name && std::strcmp(name, kLightControlInterface) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

ILightHost* CLightControlUI::FindHost() const {
  // The search starts at the parent, so the editor is never its own host. The first ancestor that
  // answers kLightHostInterface wins.
  for (CControlUI* c = GetParent(); c; c = c->GetParent())
    if (void* host = c->GetInterface(kLightHostInterface)) return static_cast<ILightHost*>(host);
  return nullptr;
}

int CLightControlUI::InitFromHost() {
  ILightHost* host = FindHost();
  if (!host) return 0;
  // The kind is set first, so SetDeviceKind applies the panel rule for the stored mode before the
  // mode list is refilled.
  SetDeviceKind(host->LightDeviceKind());
  FillModeList(host->LightModes(), host->LightBrightnessMax(), host->LightSpeedMax());
  return 1;
}

CControlUI* CLightControlUI::Child(const char* name) const { return FindChildByName(this, name); }

void CLightControlUI::SetDeviceKind(int kind) {
  m_kind = kind;
  ApplyPanelRule(m_light.selectItem);
}

void CLightControlUI::FillModeList(const std::vector<LightModeEntry>& modes, int brightnessMax, int speedMax) {
  if (auto* combo = ChildAs<CComboUI>(kModeCombo, DUI_CTR_COMBO)) {
    combo->RemoveAll();
    for (const LightModeEntry& m : modes) {
      auto* item = new CListLabelElementUI;
      item->SetResourceText(true);
      item->SetText(m.name);
      item->SetUserData(m.name);
      item->SetFixedHeight(kModeItemHeight);
      combo->Add(item);
      // Visibility is set after Add, and a hidden row keeps its index, so selectItem stays aligned
      // with the host's mode and code list.
      item->SetVisible(m.visible);
    }
  }
  if (auto* s = ChildAs<CSliderUI>(kBrightnessSlider, DUI_CTR_SLIDER)) s->SetMaxValue(brightnessMax);
  if (auto* s = ChildAs<CSliderUI>(kSpeedSlider, DUI_CTR_SLIDER)) s->SetMaxValue(speedMax);
  // The labels are refreshed because the sliders' maxima may have changed their values.
  ShowSliderValues();
}

void CLightControlUI::SetLightInfo(const LightInfo& info) {
  m_light = info;
  ShowItem(ChildAs<CComboUI>(kModeCombo, DUI_CTR_COMBO), info.selectItem);
  if (auto* s = ChildAs<CSliderUI>(kBrightnessSlider, DUI_CTR_SLIDER)) s->SetValue(info.light);
  if (auto* s = ChildAs<CSliderUI>(kSpeedSlider, DUI_CTR_SLIDER)) s->SetValue(info.speed);
  ShowSliderValues();
  ShowColour(Rgb(info.red, info.green, info.blue));
  if (auto* box = ChildAs<COptionUI>(kSevenColourBox, DUI_CTR_OPTION)) box->Selected(info.multiColor != 0, false);
  ShowItem(ChildAs<CComboUI>(kZzccCombo, DUI_CTR_COMBO), info.zzccLedMode);
  // The group shows with the record; the page's SetCustomGroup may follow.
  ShowItem(ChildAs<CComboUI>(kCustomCombo, DUI_CTR_COMBO), info.customGroup);
  auto* first = ChildAs<COptionUI>(kFirstDirectionBox, DUI_CTR_OPTION);
  auto* second = ChildAs<COptionUI>(kSecondDirectionBox, DUI_CTR_OPTION);
  // fx == 1 checks the first direction box and any other value checks the second, so exactly one
  // box is shown checked.
  if (first) first->Selected(info.fx == 1, false);
  if (second) second->Selected(info.fx != 1, false);
  ApplyPanelRule(info.selectItem);
}

LightInfo CLightControlUI::GetLightInfo() const {
  // Starting from m_light keeps fields that no control edits, such as a mode the combo could not
  // show.
  LightInfo info = m_light;
  auto comboIndex = [this](const char* name, uint8_t keep) {
    auto* combo = ChildAs<CComboUI>(name, DUI_CTR_COMBO);
    return combo && combo->GetCurSel() >= 0 ? uint8_t(combo->GetCurSel()) : keep;
  };
  info.selectItem = comboIndex(kModeCombo, info.selectItem);
  info.customGroup = comboIndex(kCustomCombo, info.customGroup);
  info.zzccLedMode = comboIndex(kZzccCombo, info.zzccLedMode);
  if (auto* s = ChildAs<CSliderUI>(kBrightnessSlider, DUI_CTR_SLIDER)) info.light = uint8_t(s->GetValue());
  if (auto* s = ChildAs<CSliderUI>(kSpeedSlider, DUI_CTR_SLIDER)) info.speed = uint8_t(s->GetValue());
  // fx is read only from the first box. A stored fx of 2 therefore comes back as 0 whenever that
  // box exists.
  if (auto* box = ChildAs<COptionUI>(kFirstDirectionBox, DUI_CTR_OPTION)) info.fx = box->IsSelected() ? 1 : 0;
  if (auto* box = ChildAs<COptionUI>(kSevenColourBox, DUI_CTR_OPTION)) info.multiColor = box->IsSelected() ? 1 : 0;
  // The colour comes from the edits, not the palette. ShowColour keeps the two in step, and the
  // edits hold the clamped value.
  const uint32_t rgb = ColourFromEdits();
  info.red = Red(rgb);
  info.green = Green(rgb);
  info.blue = Blue(rgb);
  return info;
}

bool CLightControlUI::AudioControlsPresent() const {
  // The display is part of this check, so GetAudioLightInfo can use it without a null test once
  // the check passes.
  for (const char* name : {kAudioEditR, kAudioEditG, kAudioEditB, kAudioPalette, kAudioDisplay})
    if (!Child(name)) return false;
  return true;
}

void CLightControlUI::Fail(const char* text) const {
  // m_lastError is mutable so that the const getters can record their failures.
  m_lastError = text;
  DebugOutput(text);
}

int CLightControlUI::SetAudioLightInfo(const AudioLightInfo& info) {
  m_audio = info;
  auto* combo = ChildAs<CComboUI>(kAudioModeCombo, DUI_CTR_COMBO);
  auto* fg = ChildAs<COptionUI>(kAudioFgBox, DUI_CTR_OPTION);
  auto* bk = ChildAs<COptionUI>(kAudioBkBox, DUI_CTR_OPTION);
  auto* seven = ChildAs<COptionUI>(kAudioSevenColourBox, DUI_CTR_OPTION);
  // m_audio is already replaced at this point, so even after -1 later reads start from info.
  if (!combo || !fg || !bk || !seven || !AudioControlsPresent()) {
    Fail(kSetAudioErrorText);
    return -1;
  }
  ShowItem(combo, info.audioMode);
  // Only colorTypeFlags 1 means foreground; 0 or any other value shows the background group.
  const bool foreground = info.colorTypeFlags == 1;
  fg->Selected(foreground, false);
  bk->Selected(!foreground, false);
  // Shown in both cases: reading it back must not turn a stored flag off.
  seven->Selected(info.sevenColorFlags != 0, false);
  // Only the chosen group's colour is shown. The other group stays in m_audio until
  // OnAudioColourKind shows it.
  ShowAudioColour(foreground ? Rgb(info.fgRed, info.fgGreen, info.fgBlue)
                             : Rgb(info.bkRed, info.bkGreen, info.bkBlue));
  ShowAudioEnabled(info.audioMode);
  m_lastError.clear();
  return 1;
}

int CLightControlUI::GetAudioLightInfo(AudioLightInfo& out, bool takeColour) const {
  // Copying m_audio first means out holds the remembered record when the function returns -1.
  out = m_audio;
  auto* combo = ChildAs<CComboUI>(kAudioModeCombo, DUI_CTR_COMBO);
  auto* bk = ChildAs<COptionUI>(kAudioBkBox, DUI_CTR_OPTION);
  auto* seven = ChildAs<COptionUI>(kAudioSevenColourBox, DUI_CTR_OPTION);
  CControlUI* display = Child(kAudioDisplay);
  if (!combo || !bk || !seven || !Child(kAudioFgBox) || !AudioControlsPresent()) {
    Fail(kGetAudioErrorText);
    return -1;
  }
  if (combo->GetCurSel() >= 0) out.audioMode = uint8_t(combo->GetCurSel());
  out.sevenColorFlags = seven->IsSelected() ? 1 : 0;
  // This comes from the background box alone. A selected foreground box, or neither box, gives 1.
  out.colorTypeFlags = bk->IsSelected() ? 0 : 1;
  if (takeColour) {
    // With the background box selected, a display colour of 0xFF203040 gives bkRed 0x20, bkGreen
    // 0x30 and bkBlue 0x40. The foreground colour is left as stored.
    const uint32_t rgb = display->GetBkColor() & 0x00FFFFFFu;
    if (out.colorTypeFlags == 0) {
      out.bkRed = Red(rgb), out.bkGreen = Green(rgb), out.bkBlue = Blue(rgb);
    } else {
      out.fgRed = Red(rgb), out.fgGreen = Green(rgb), out.fgBlue = Blue(rgb);
    }
  }
  m_lastError.clear();
  return 1;
}

void CLightControlUI::SetCustomGroup(int group) {
  // The group is stored even when the combo cannot show it, so GetLightInfo still returns it.
  m_light.customGroup = uint8_t(group);
  ShowItem(ChildAs<CComboUI>(kCustomCombo, DUI_CTR_COMBO), group);
}

uint32_t CLightControlUI::GetPresetColour(int n) const {
  // For n = 3 the name is "color_option_3". The result keeps the button's alpha byte, so callers
  // mask it.
  const std::string name = std::string(kPresetPrefix) + std::to_string(n);
  const CControlUI* c = Child(name.c_str());
  return c ? c->GetBkColor() : 0;
}

void CLightControlUI::SetColourSettings(int background, int foreground, int which) {
  // Starting from m_audio keeps the mode and seven-colour flag. A background of 0x00FF8000 gives
  // bkRed 255, bkGreen 128 and bkBlue 0.
  AudioLightInfo a = m_audio;
  a.bkRed = Red(uint32_t(background)), a.bkGreen = Green(uint32_t(background)), a.bkBlue = Blue(uint32_t(background));
  a.fgRed = Red(uint32_t(foreground)), a.fgGreen = Green(uint32_t(foreground)), a.fgBlue = Blue(uint32_t(foreground));
  // Only which == 1 selects foreground; any other value selects background.
  a.colorTypeFlags = which == 1 ? 1 : 0;
  (void)SetAudioLightInfo(a);  // a missing control is reported there
}

std::array<int, 3> CLightControlUI::GetColourSettings() const {
  AudioLightInfo a;
  (void)GetAudioLightInfo(a, true);
  return {int(Rgb(a.bkRed, a.bkGreen, a.bkBlue)), int(Rgb(a.fgRed, a.fgGreen, a.fgBlue)), int(a.colorTypeFlags)};
}

// The qualified name reaches the free function in light_panel_rule, not this member.
void CLightControlUI::ApplyPanelRule(int mode) { talmi::ApplyPanelRule(this, m_kind, mode); }

void CLightControlUI::ShowColour(uint32_t rgb) {
  if (CControlUI* e = Child(kEditR)) e->SetText(Decimal(Red(rgb)));
  if (CControlUI* e = Child(kEditG)) e->SetText(Decimal(Green(rgb)));
  if (CControlUI* e = Child(kEditB)) e->SetText(Decimal(Blue(rgb)));
  if (auto* p = ChildAs<CColorPaletteUI>(kPalette, DUI_CTR_COLORPALETTE)) p->SetSelectColor(kOpaque | rgb);
  if (CControlUI* d = Child(kDisplay)) d->SetBkColor(kOpaque | rgb);
}

uint32_t CLightControlUI::ColourFromEdits() const {
  return Rgb(ComponentOf(Child(kEditR)), ComponentOf(Child(kEditG)), ComponentOf(Child(kEditB)));
}

void CLightControlUI::ShowAudioColour(uint32_t rgb) {
  if (CControlUI* e = Child(kAudioEditR)) e->SetText(Decimal(Red(rgb)));
  if (CControlUI* e = Child(kAudioEditG)) e->SetText(Decimal(Green(rgb)));
  if (CControlUI* e = Child(kAudioEditB)) e->SetText(Decimal(Blue(rgb)));
  if (auto* p = ChildAs<CColorPaletteUI>(kAudioPalette, DUI_CTR_COLORPALETTE)) p->SetSelectColor(kOpaque | rgb);
  if (CControlUI* d = Child(kAudioDisplay)) d->SetBkColor(kOpaque | rgb);
}

uint32_t CLightControlUI::AudioColourFromEdits() const {
  return Rgb(ComponentOf(Child(kAudioEditR)), ComponentOf(Child(kAudioEditG)), ComponentOf(Child(kAudioEditB)));
}

void CLightControlUI::ShowAudioEnabled(int audioMode) {
  // Only kAudioModeNoColour disables the layouts, and SetEnabledDeep carries the change down to
  // every child.
  const bool on = audioMode != kAudioModeNoColour;
  for (const char* name : {kAudioColourLayout, kAudioPaletteLayout}) SetEnabledDeep(Child(name), on);
}

void CLightControlUI::ShowSliderValues() {
  // Each label is updated only when both its slider and its label exist.
  if (auto* s = ChildAs<CSliderUI>(kBrightnessSlider, DUI_CTR_SLIDER))
    if (CControlUI* l = Child(kBrightnessValue)) l->SetText(Decimal(s->GetValue()));
  if (auto* s = ChildAs<CSliderUI>(kSpeedSlider, DUI_CTR_SLIDER))
    if (CControlUI* l = Child(kSpeedValue)) l->SetText(Decimal(s->GetValue()));
}

}  // namespace talmi
