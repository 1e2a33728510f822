/*
 * Maps the three title-bar button names to their WM_SYSCOMMAND codes; the first entry whose name
 * matches without regard to case sends its command.
 */
#include "ui/secondary/sys_buttons.h"

namespace talmi {
namespace {

struct SysButton {
  const char* name;
  WPARAM command;
};
constexpr SysButton kSysButtons[] = {
    {"minbtn", SC_MINIMIZE},
    {"maxbtn", SC_MAXIMIZE},
    {"restorebtn", SC_RESTORE},
};

}  // namespace

bool SendSysButtonCommand(CWindowWnd& wnd, const CDuiString& name) {
  for (const SysButton& b : kSysButtons)
    if (name.CompareNoCase(b.name) == 0) {
      wnd.SendMessage(WM_SYSCOMMAND, b.command, 0);
      return true;
    }
  return false;
}

}  // namespace talmi
