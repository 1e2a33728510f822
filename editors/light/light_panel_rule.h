#pragma once
// Applies a device kind's lighting-panel rule: a "before" row first, then
// the row of the mode (rows keyed by a set of mode indices), else the row
// every other mode gets. The rule sets are data of the kinds
// (ui/light_panel_rows.h), found through the kind's descriptor.
#include <array>
#include <cstdint>

#include "ui/light_panel_rows.h"

namespace talmi {

class CContainerUI;
class CControlUI;

// Skin names of the groups, by PanelGroup.
extern const std::array<const char*, kPanelGroupCount> kPanelGroupNames;

// The rule set of a device kind, or null when none is known.
const PanelRuleSet* FindPanelRuleSet(int deviceKind);
// The row of a mode inside a set (its "otherwise" row when none names it).
const PanelRuleRow& FindPanelRuleRow(const PanelRuleSet& set, int mode);

// Applies the rule of the kind and mode to the editor's controls; a missing
// control is skipped. A kind without a rule set gets only its disabling
// fallback (every group disabled). Disabling a group disables what is in it.
void ApplyPanelRule(CContainerUI* editor, int deviceKind, int mode);

// Enables or disables a control and everything inside it.
void SetEnabledDeep(CControlUI* control, bool on);

}  // namespace talmi
