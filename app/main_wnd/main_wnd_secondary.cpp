// The secondary windows the main window opens (about window, skin chooser)
// and the background the skin chooser broadcasts.
#include "app/main_wnd/main_wnd.h"
#include "platform/folders.h"
#include "ui/secondary/about_wnd.h"
#include "ui/secondary/skin_frame.h"
#include "ui/secondary/skin_store.h"

namespace talmi {
namespace {

constexpr DWORD kAboutStyle = WS_POPUP;  // shown by the modal loop, once centred
constexpr DWORD kAboutExStyle = WS_EX_TOOLWINDOW;
constexpr const char* kSkinAnchorName = "skinbtn";

}  // namespace

// m_aboutWnd is non-null only while the window is up, so a second call returns at once. ShowModal
// blocks until the window closes, so the window stays registered with KeepSecondaryWindow for
// exactly that span. A failed Create records nothing.
void CMainWnd::OpenAboutWindow() {
  if (m_aboutWnd) return;
  CAboutWnd about;
  if (!about.Create(m_hWnd, kAboutWndTitle, kAboutStyle, kAboutExStyle, 0, 0, kAboutCreateWidth,
                    kAboutCreateHeight))
    return;
  about.GetPaintManager().SetDPI(m_dpi);
  m_aboutWnd = about.GetHWND();
  KeepSecondaryWindow(m_aboutWnd, true);
  about.CenterWindow();
  about.ShowModal();
  KeepSecondaryWindow(m_aboutWnd, false);
  m_aboutWnd = nullptr;
}

void CMainWnd::OpenSkinChooser() {
  CControlUI* anchor = FindControl(kSkinAnchorName);
  if (!anchor) return;
  CSkinFrame::Open(m_hWnd, anchor->GetPos(), UserDataFolder(true), m_dpi);
}

// A colour background clears the image, and an image background sets the colour to 0, so only one
// of the two shows. The result is true even when "root" is missing.
bool CMainWnd::Receive(SkinChangedParam param) {
  CControlUI* root = FindControl("root");
  if (!root) return true;
  if (param.bColor) {
    root->SetBkColor(param.bkcolor);
    root->SetBkImage("");
  } else {
    root->SetBkColor(0);
    root->SetBkImage(param.bgimage);
  }
  return true;
}

void CMainWnd::ApplyStoredSkin() {
  // A stored skin goes through the same Receive path as a live broadcast; with none stored,
  // nothing changes.
  if (auto stored = ReadStoredSkin(UserDataFolder(false))) Receive(*stored);
}

}  // namespace talmi
