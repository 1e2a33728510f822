#include "editors/light/light_panel_rule.h"

#include <utility>

#include "editors/light/light_host.h"
#include "editors/light/light_names.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/container.h"
#include "ui/find_child.h"

namespace talmi {

const std::array<const char*, kPanelGroupCount> kPanelGroupNames{
    "lighteffect_layout", "light_color_layout", "colorpallet_layout", "deng_color_layout",
    "deng_7color_check",  "deng_light_layout",  "deng_speed_layout",  "deng_fx_layout",
    "lightcustom_layout", "light_combo_ZZCCmodeSelectLayout", "light_combo_AudiomodeSelectLayout",
    "deng_same_mode"};

namespace {

constexpr const char* kColourTabName = "light_color_tablayout";

using G = PanelGroup;
constexpr PanelAct E = PanelAct::kEnable;
constexpr PanelAct D = PanelAct::kDisable;
constexpr PanelAct kShown = PanelAct::kShow;
constexpr PanelAct kHidden = PanelAct::kHide;
constexpr PanelAct kKeep = PanelAct::kKeep;

// The six columns every row of a rule names.
struct Columns {
  PanelAct sevenColour, colour, palette, brightness, speed, direction;
};

using Extra = std::pair<PanelGroup, PanelAct>;

constexpr PanelRuleRow Row(uint64_t modes, Columns c, std::initializer_list<Extra> extra = {},
                           const DirectionLabels* labels = nullptr, int tab = kKeepTab) {
  PanelRuleRow r;
  r.modes = modes;
  r.acts[size_t(G::kSevenColour)] = c.sevenColour;
  r.acts[size_t(G::kColour)] = c.colour;
  r.acts[size_t(G::kPalette)] = c.palette;
  r.acts[size_t(G::kBrightness)] = c.brightness;
  r.acts[size_t(G::kSpeed)] = c.speed;
  r.acts[size_t(G::kDirection)] = c.direction;
  for (const Extra& e : extra) r.acts[size_t(e.first)] = e.second;
  r.labels = labels;
  r.tabPage = tab;
  return r;
}

constexpr PanelRuleRow Before(std::initializer_list<Extra> acts, const DirectionLabels* labels, int tab) {
  PanelRuleRow r;
  for (const Extra& e : acts) r.acts[size_t(e.first)] = e.second;
  r.labels = labels;
  r.tabPage = tab;
  return r;
}

// The keyboard (kind 1).
constexpr PanelRuleRow kKeyboardBefore =
    Before({{G::kEffect, E},
            {G::kCustom, kHidden},
            {G::kSameMode, kHidden},
            {G::kDirection, PanelAct::kEnableHide},
            {G::kSpeed, kShown},
            {G::kZzcc, kHidden},
            {G::kColourArea, E},
            {G::kAudioMode, kHidden}},
           &kLabelsRightLeft, 0);

constexpr PanelRuleRow kKeyboardRows[] = {
    Row(Modes({1, 2, 4}), {E, E, E, E, E, kShown}),
    Row(Modes({3}), {D, D, D, E, E, PanelAct::kShowEnable}, {{G::kColourArea, D}}, &kLabelsOutsideIn),
    Row(Modes({5, 7}), {D, E, E, E, PanelAct::kDisableHide, D}),
    Row(Modes({6, 23}), {E, E, E, E, E, D}),
    Row(Modes({8, 9, 10, 14, 15, 16, 17, 18, 20, 22}), {E, E, E, E, E, D}),
    Row(Modes({11, 12, 42}), {D, D, D, E, E, D}, {{G::kColourArea, D}}),
    Row(Modes({13}), {E, E, E, E, E, D}),
    Row(Modes({19}), {E, E, E, E, E, kShown}, {}, &kLabelsDownUp),
    Row(Modes({21}), {D, E, E, E, PanelAct::kDisableHide, D}, {{G::kCustom, kShown}}),
    Row(Modes({24}), {E, E, E, E, E, kHidden}, {}, &kLabelsDownUp),
    Row(Modes({26, 27}), {D, D, D, E, E, D}),
    Row(Modes({28}), {D, D, D, D, D, D}),
    Row(Modes({29}), {E, E, E, E, PanelAct::kDisableHide, kKeep}, {{G::kAudioMode, kShown}}, nullptr, 1),
    Row(Modes({30}), {D, D, D, E, D, D}, {{G::kColourArea, D}}),
    Row(Modes({40}), {D, D, D, E, E, D}, {{G::kColourArea, D}}),
    Row(Modes({41, 43}), {E, E, E, E, E, kKeep}),
    Row(Modes({45}), {D, D, D, E, PanelAct::kEnableHide, D}, {{G::kZzcc, kShown}, {G::kColourArea, D}}),
};

constexpr PanelRuleRow kEverythingOff = Row(0, {D, D, D, D, D, D});

constexpr uint64_t KindBit(int kind) { return kind >= 0 && kind < 64 ? uint64_t{1} << kind : 0; }

constexpr PanelRuleSet kRuleSets[] = {
    {KindBit(kLightKindKeyboard), kKeyboardBefore, kKeyboardRows, kEverythingOff},
};

constexpr PanelRuleSet kNoRuleSet{0, PanelRuleRow{}, {}, kEverythingOff};

void Act(CControlUI* c, PanelAct act) {
  if (!c) return;
  switch (act) {
    case PanelAct::kKeep: return;
    case PanelAct::kEnable: SetEnabledDeep(c, true); return;
    case PanelAct::kDisable: SetEnabledDeep(c, false); return;
    case PanelAct::kShow: c->SetVisible(true); return;
    case PanelAct::kHide: c->SetVisible(false); return;
    case PanelAct::kShowEnable:
      c->SetVisible(true);
      SetEnabledDeep(c, true);
      return;
    case PanelAct::kEnableHide:
      c->SetVisible(false);
      SetEnabledDeep(c, true);
      return;
    case PanelAct::kDisableHide:
      c->SetVisible(false);
      SetEnabledDeep(c, false);
      return;
  }
}

void ApplyRow(CContainerUI* editor, const PanelRuleRow& row) {
  for (size_t g = 0; g < kPanelGroupCount; ++g) Act(FindChildByName(editor, kPanelGroupNames[g]), row.acts[g]);
  if (row.labels) {
    if (CControlUI* c = FindChildByName(editor, kFirstDirectionBox)) c->SetText(row.labels->first);
    if (CControlUI* c = FindChildByName(editor, kSecondDirectionBox)) c->SetText(row.labels->second);
  }
  if (row.tabPage != kKeepTab)
    if (auto* tab = FindChildAs<CTabLayoutUI>(editor, kColourTabName, DUI_CTR_TABLAYOUT))
      tab->SelectItem(row.tabPage);
}

}  // namespace

void SetEnabledDeep(CControlUI* c, bool on) {
  if (!c) return;
  c->SetEnabled(on);
  auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER));
  if (!box) return;
  for (int i = 0; i < box->GetChildCount(); ++i) SetEnabledDeep(box->GetChildAt(i), on);
}

const PanelRuleSet* FindPanelRuleSet(int deviceKind) {
  for (const PanelRuleSet& set : kRuleSets)
    if (set.kinds & KindBit(deviceKind)) return &set;
  return nullptr;
}

const PanelRuleRow& FindPanelRuleRow(const PanelRuleSet& set, int mode) {
  if (mode < 0 || mode >= 64) return set.otherwise;
  for (const PanelRuleRow& row : set.rows)
    if (row.modes & (uint64_t{1} << mode)) return row;
  return set.otherwise;
}

void ApplyPanelRule(CContainerUI* editor, int deviceKind, int mode) {
  if (!editor) return;
  const PanelRuleSet* set = FindPanelRuleSet(deviceKind);
  if (!set) set = &kNoRuleSet;
  ApplyRow(editor, set->before);
  ApplyRow(editor, FindPanelRuleRow(*set, mode));
}

}  // namespace talmi
