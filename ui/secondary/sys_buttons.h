#pragma once
// The title-bar buttons every secondary window answers alike: "minbtn",
// "maxbtn" and "restorebtn" send the window's system command.
#include "toolkit/window/window_wnd.h"

namespace talmi {

// Sends the command of the button named name (compared without regard to
// case) to the window; false when name is none of them.
bool SendSysButtonCommand(CWindowWnd& wnd, const CDuiString& name);

}  // namespace talmi
