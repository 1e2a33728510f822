// The macro editor's part of the main window: a double-clicked action row
// opens the action menu, and the menu's commands go to the editor of the
// selected page.
#include "app/main_wnd/main_wnd.h"
#include "devices/orvane_usb_device.h"
#include "editors/macro/macro_control.h"
#include "platform/debug_output.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {

CMacroControlUI* CMainWnd::SelectedMacroEditor() {
  COrvaneUSBDevice* page = SelectedPage();
  if (!page) return nullptr;
  CControlUI* found = m_pm.FindSubControlByClass(page, kMacroControlClass);
  return found ? static_cast<CMacroControlUI*>(found->GetInterface(kMacroControlClass)) : nullptr;
}

bool CMainWnd::MacroNotify(TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_ITEMACTIVATE || !msg.pSender) return false;
  if (msg.pSender->GetName() != kMacroActionRowName) return false;
  CMacroControlUI* editor = SelectedMacroEditor();
  if (!editor || !editor->OpenActionMenu(m_hWnd)) DebugOutput("macro action menu not opened");
  return true;
}

bool CMainWnd::MacroMenuCommand(const std::string& name) {
  CMacroControlUI* editor = SelectedMacroEditor();
  return editor && editor->OnMenuCommand(name);
}

}  // namespace talmi
