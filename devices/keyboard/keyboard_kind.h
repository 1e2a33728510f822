#pragma once
// The keyboard kind: its descriptor's rows that live in their own files.
#include "ui/device_kind.h"

namespace talmi {

// The lighting editor's panel rule of the keyboard (keyboard_light_rules.cpp).
extern const PanelRuleSet kKeyboardLightRules;

}  // namespace talmi
