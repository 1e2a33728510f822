#pragma once
// The rows of the lighting editor's panel rule, as plain data: which groups
// of the editor are shown and enabled for a mode. A device kind declares its
// rule set with its descriptor (ui/device_kind.h); the editor applies it
// (editors/light/light_panel_rule.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace talmi {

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
  PanelRuleRow before;
  std::span<const PanelRuleRow> rows;
  PanelRuleRow otherwise;
};


// The six columns every row of a rule names.
struct PanelColumns {
  PanelAct sevenColour, colour, palette, brightness, speed, direction;
};

struct PanelExtra {
  PanelGroup group;
  PanelAct act;
};

// A row for a set of modes: the six columns, further groups, the direction
// labels and the colour page.
constexpr PanelRuleRow PanelRow(uint64_t modes, PanelColumns c, std::initializer_list<PanelExtra> extra = {},
                                const DirectionLabels* labels = nullptr, int tab = kKeepTab) {
  PanelRuleRow r;
  r.modes = modes;
  r.acts[size_t(PanelGroup::kSevenColour)] = c.sevenColour;
  r.acts[size_t(PanelGroup::kColour)] = c.colour;
  r.acts[size_t(PanelGroup::kPalette)] = c.palette;
  r.acts[size_t(PanelGroup::kBrightness)] = c.brightness;
  r.acts[size_t(PanelGroup::kSpeed)] = c.speed;
  r.acts[size_t(PanelGroup::kDirection)] = c.direction;
  for (const PanelExtra& e : extra) r.acts[size_t(e.group)] = e.act;
  r.labels = labels;
  r.tabPage = tab;
  return r;
}

// The row applied before the mode's row.
constexpr PanelRuleRow PanelBefore(std::initializer_list<PanelExtra> acts, const DirectionLabels* labels,
                                   int tab) {
  PanelRuleRow r;
  for (const PanelExtra& e : acts) r.acts[size_t(e.group)] = e.act;
  r.labels = labels;
  r.tabPage = tab;
  return r;
}

// Every group disabled: the row of a mode no rule names, and the rule of a
// kind without one.
inline constexpr PanelRuleRow kPanelEverythingOff =
    PanelRow(0, {PanelAct::kDisable, PanelAct::kDisable, PanelAct::kDisable, PanelAct::kDisable,
                 PanelAct::kDisable, PanelAct::kDisable});

}  // namespace talmi
