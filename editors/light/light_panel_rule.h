#pragma once
// Which groups of the lighting editor are shown and enabled for a mode. A
// device kind's rule set is data: a "before" list applied first, rows keyed
// by a set of mode indices, and the row every other mode gets. Adding a
// kind's rule set is adding a table to kRuleSets.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace talmi {

class CContainerUI;
class CControlUI;

// What a rule does to one control.
enum class PanelAct : uint8_t {
  kKeep,
  kEnable,
  kDisable,
  kShow,
  kHide,
  kShowEnable,
  kEnableHide,
  kDisableHide,
};

// The controls a row speaks about, in the order a row is applied.
enum class PanelGroup : uint8_t {
  kEffect,       // "lighteffect_layout"
  kColourArea,   // "light_color_layout"
  kPalette,      // "colorpallet_layout"
  kColour,       // "deng_color_layout"
  kSevenColour,  // "deng_7color_check"
  kBrightness,   // "deng_light_layout"
  kSpeed,        // "deng_speed_layout"
  kDirection,    // "deng_fx_layout"
  kCustom,       // "lightcustom_layout"
  kZzcc,         // "light_combo_ZZCCmodeSelectLayout"
  kAudioMode,    // "light_combo_AudiomodeSelectLayout"
  kSameMode,     // "deng_same_mode"
  kCount,
};
inline constexpr size_t kPanelGroupCount = size_t(PanelGroup::kCount);

// Skin names of the groups, by PanelGroup.
extern const std::array<const char*, kPanelGroupCount> kPanelGroupNames;

// Labels of the two direction boxes (language keys).
struct DirectionLabels {
  const char* first;   // "deng_FXL_check"
  const char* second;  // "deng_FXR_check"
};
inline constexpr DirectionLabels kLabelsRightLeft{"light_set_right_to_left_text", "light_set_left_to_right_text"};
inline constexpr DirectionLabels kLabelsOutsideIn{"light_set_outside_to_inside_text",
                                                  "light_set_inside_to_outside_text"};
inline constexpr DirectionLabels kLabelsDownUp{"light_set_down_to_up_text", "light_set_up_to_down_text"};

// Mode indices as bits of a 64-bit set.
constexpr uint64_t Modes(std::initializer_list<int> modes) {
  uint64_t bits = 0;
  for (int m : modes) bits |= uint64_t{1} << m;
  return bits;
}

inline constexpr int kKeepTab = -1;

struct PanelRuleRow {
  uint64_t modes = 0;
  std::array<PanelAct, kPanelGroupCount> acts{};  // kKeep by default
  const DirectionLabels* labels = nullptr;        // null: keep
  int tabPage = kKeepTab;                         // "light_color_tablayout"
};

struct PanelRuleSet {
  uint64_t kinds = 0;  // device kinds as bits
  PanelRuleRow before;
  std::span<const PanelRuleRow> rows;
  PanelRuleRow otherwise;
};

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
