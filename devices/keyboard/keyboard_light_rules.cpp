// The lighting editor's panel rule of the keyboard: which groups each of
// its modes shows and enables.
#include "devices/keyboard/keyboard_kind.h"

namespace talmi {
namespace {

using G = PanelGroup;
// Short aliases keep each mode row's six-action list on one line: E enables a group and D disables
// it.
constexpr PanelAct E = PanelAct::kEnable;
constexpr PanelAct D = PanelAct::kDisable;
constexpr PanelAct kShown = PanelAct::kShow;
constexpr PanelAct kHidden = PanelAct::kHide;
constexpr PanelAct kKeep = PanelAct::kKeep;

// The before row enables the effect and colour area groups. It hides the custom, same-mode, zzcc
// and audio groups. It shows speed, and it sets direction to enable-and-hide. It carries the
// right/left labels.
constexpr PanelRuleRow kKeyboardBefore =
    PanelBefore({{G::kEffect, E},
                 {G::kCustom, kHidden},
                 {G::kSameMode, kHidden},
                 {G::kDirection, PanelAct::kEnableHide},
                 {G::kSpeed, kShown},
                 {G::kZzcc, kHidden},
                 {G::kColourArea, E},
                 {G::kAudioMode, kHidden}},
                &kLabelsRightLeft, 0);

// Each row names its modes, gives six actions, then optional group overrides, a label set and a
// trailing number; only mode 29 passes 1 there. Modes 3, 11, 12, 30, 40, 42 and 45 also disable
// the colour area group. Modes 19 and 24 switch to the down/up labels, and mode 3 to outside-in.
constexpr PanelRuleRow kKeyboardRows[] = {
    PanelRow(Modes({1, 2, 4}), {E, E, E, E, E, kShown}),
    PanelRow(Modes({3}), {D, D, D, E, E, PanelAct::kShowEnable}, {{G::kColourArea, D}}, &kLabelsOutsideIn),
    PanelRow(Modes({5, 7}), {D, E, E, E, PanelAct::kDisableHide, D}),
    PanelRow(Modes({6, 23}), {E, E, E, E, E, D}),
    PanelRow(Modes({8, 9, 10, 14, 15, 16, 17, 18, 20, 22}), {E, E, E, E, E, D}),
    PanelRow(Modes({11, 12, 42}), {D, D, D, E, E, D}, {{G::kColourArea, D}}),
    PanelRow(Modes({13}), {E, E, E, E, E, D}),
    PanelRow(Modes({19}), {E, E, E, E, E, kShown}, {}, &kLabelsDownUp),
    PanelRow(Modes({21}), {D, E, E, E, PanelAct::kDisableHide, D}, {{G::kCustom, kShown}}),
    PanelRow(Modes({24}), {E, E, E, E, E, kHidden}, {}, &kLabelsDownUp),
    PanelRow(Modes({26, 27}), {D, D, D, E, E, D}),
    PanelRow(Modes({28}), {D, D, D, D, D, D}),
    PanelRow(Modes({29}), {E, E, E, E, PanelAct::kDisableHide, kKeep}, {{G::kAudioMode, kShown}}, nullptr, 1),
    PanelRow(Modes({30}), {D, D, D, E, D, D}, {{G::kColourArea, D}}),
    PanelRow(Modes({40}), {D, D, D, E, E, D}, {{G::kColourArea, D}}),
    PanelRow(Modes({41, 43}), {E, E, E, E, E, kKeep}),
    PanelRow(Modes({45}), {D, D, D, E, PanelAct::kEnableHide, D}, {{G::kZzcc, kShown}, {G::kColourArea, D}}),
};

}  // namespace

// Modes such as 25 and 44 appear in no row of kKeyboardRows, so they have no row of their own in
// this set.
const PanelRuleSet kKeyboardLightRules{kKeyboardBefore, kKeyboardRows, kPanelEverythingOff};

}  // namespace talmi
