/*
 * Decides which groups of the editor are shown or enabled for a device kind and a mode index. The
 * kind's descriptor supplies a PanelRuleSet. Its before row is applied first, then the first row
 * whose 64-bit mode mask holds the mode, or otherwise. Each row holds one action per name in
 * kPanelGroupNames, optional labels for the two direction boxes, and a page for the colour tab. An
 * unknown kind uses kNoRuleSet: a default before row, no rows, and kPanelEverythingOff for every
 * mode.
 */
#include "editors/light/light_panel_rule.h"

#include "editors/light/light_names.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/container.h"
#include "ui/device_kind.h"
#include "ui/find_child.h"

namespace talmi {

// The order here is the index into each row's acts, so a row's action g applies to the g-th name.
const std::array<const char*, kPanelGroupCount> kPanelGroupNames{
    "lighteffect_layout", "light_color_layout", "colorpallet_layout", "deng_color_layout",
    "deng_7color_check",  "deng_light_layout",  "deng_speed_layout",  "deng_fx_layout",
    "lightcustom_layout", "light_combo_ZZCCmodeSelectLayout", "light_combo_AudiomodeSelectLayout",
    "deng_same_mode"};

namespace {

constexpr const char* kColourTabName = "light_color_tablayout";

constexpr PanelRuleSet kNoRuleSet{PanelRuleRow{}, {}, kPanelEverythingOff};

// A group missing from the skin is skipped. kEnableHide hides the group but leaves its children
// enabled.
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
  // Without labels, the direction boxes keep whatever text they last had.
  if (row.labels) {
    if (CControlUI* c = FindChildByName(editor, kFirstDirectionBox)) c->SetText(row.labels->first);
    if (CControlUI* c = FindChildByName(editor, kSecondDirectionBox)) c->SetText(row.labels->second);
  }
  // kKeepTab leaves the colour tab on its current page.
  if (row.tabPage != kKeepTab)
    if (auto* tab = FindChildAs<CTabLayoutUI>(editor, kColourTabName, DUI_CTR_TABLAYOUT))
      tab->SelectItem(row.tabPage);
}

}  // namespace

// This recurses through containers so that every nested control matches. A control that is not a
// container stops the descent.
void SetEnabledDeep(CControlUI* c, bool on) {
  if (!c) return;
  c->SetEnabled(on);
  auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER));
  if (!box) return;
  for (int i = 0; i < box->GetChildCount(); ++i) SetEnabledDeep(box->GetChildAt(i), on);
}

const PanelRuleSet* FindPanelRuleSet(int deviceKind) {
  const DeviceKindDescriptor* kind = FindKindByCode(deviceKind);
  return kind ? kind->lightRules : nullptr;
}

const PanelRuleRow& FindPanelRuleRow(const PanelRuleSet& set, int mode) {
  // A mode outside 0 to 63 cannot be a bit of the mask. Mode 5 tests bit 0x20, and the first row
  // that has it wins.
  if (mode < 0 || mode >= 64) return set.otherwise;
  for (const PanelRuleRow& row : set.rows)
    if (row.modes & (uint64_t{1} << mode)) return row;
  return set.otherwise;
}

void ApplyPanelRule(CContainerUI* editor, int deviceKind, int mode) {
  if (!editor) return;
  const PanelRuleSet* set = FindPanelRuleSet(deviceKind);
  if (!set) set = &kNoRuleSet;
  // The before row runs first, so a kKeep in the mode row leaves that group as the before row set
  // it.
  ApplyRow(editor, set->before);
  ApplyRow(editor, FindPanelRuleRow(*set, mode));
}

}  // namespace talmi
