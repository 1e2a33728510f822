#pragma once
// The message a language switch sends to every open secondary window
// (the main window's 3089, with parameters 0).
#include "toolkit/core/win_types.h"

namespace talmi {

inline constexpr UINT kMsgSecondaryLanguage = 3089;

}  // namespace talmi
