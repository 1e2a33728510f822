/*
 * Implements the skin chooser pop-up. Open builds it on the UI thread, puts its top-right corner
 * under the anchor, makes it close when it loses activation, and shows it. Each click is routed by
 * control name either to a page switch or to a choice, and every choice is broadcast to
 * skin-change receivers and stored under the user folder. The custom-picture path hides and closes
 * the chooser before showing its file dialog, then checks that the chosen file has a usable image
 * size. The frame is heap-allocated and deletes itself in its final-message handler, so the
 * pointer from Open is good only until the window closes.
 */
#include "ui/secondary/skin_frame.h"

#include <mutex>
#include <utility>

#include "platform/debug_output.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/control.h"
#include "toolkit/draw/render.h"
#include "toolkit/window/file_dialog.h"
#include "toolkit/window/window_place.h"
#include "ui/secondary/skin_change.h"
#include "ui/secondary/skin_store.h"

namespace talmi {
namespace {

constexpr DWORD kSkinFrameStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Not WS_EX_NOACTIVATE: the chooser must take the focus to notice losing it.
constexpr DWORD kSkinFrameExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
constexpr const char* kTabName = "skin_tab";
constexpr int kPicturePage = 0;
constexpr int kColourPage = 1;

// The dialog function is only read or replaced under this lock; ChooseCustomPicture calls a copy
// without holding it.
std::mutex g_dialogLock;
SkinPictureDialog& Dialog() {
  static SkinPictureDialog dialog;
  return dialog;
}

std::string DesktopPictureDialog() {
  FileDialogRequest r;
  r.filterName = "(*.png)";
  r.patterns = "*.png;";
  r.defaultSuffix = "png";
  return ShowFileDialog(r);
}

}  // namespace

void SetSkinPictureDialog(SkinPictureDialog dialog) {
  std::lock_guard<std::mutex> g(g_dialogLock);
  Dialog() = std::move(dialog);
}

CSkinFrame* CSkinFrame::Open(HWND mainWnd, const RECT& anchor, std::string userFolder, int dpi) {
  if (!IsUiThread()) return nullptr;
  auto* frame = new CSkinFrame(std::move(userFolder));
  // Created hidden, so it can be moved and given its DPI before it is seen.
  if (!frame->Create(mainWnd, kSkinFrameTitle, kSkinFrameStyle & ~WS_VISIBLE, kSkinFrameExStyle)) {
    // A refused window was destroyed, and its final message deleted it.
    return nullptr;
  }
  frame->SetIcon(kSkinFrameIcon);
  frame->m_pm.SetDPI(dpi);
  frame->PlaceUnder(mainWnd, anchor);
  // A pop-up under its button on every desktop; a press elsewhere closes it.
  SetPopupWindow(frame->GetHWND());
  SetCloseOnDeactivate(frame->GetHWND(), true);
  frame->ShowWindow(true, true);
  return frame;
}

void CSkinFrame::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

void CSkinFrame::PlaceUnder(HWND mainWnd, const RECT& anchor) {
  POINT corner{anchor.right, anchor.bottom};
  if (!ClientToScreen(mainWnd, &corner)) return;
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // The right edges line up: an anchor corner at screen (900, 60) and a frame 300 wide put the
  // frame at (600, 60).
  MoveWindow(m_hWnd, corner.x - w, corner.y, w, h, false);
}

void CSkinFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    OnClick(msg.pSender);
    return;
  }
  WindowImplBase::Notify(msg);
}

void CSkinFrame::OnClick(CControlUI* sender) {
  const CDuiString name = sender->GetName();
  // The picture button's user data holds the image path, and the colour button's own background
  // colour is the choice.
  if (name.CompareNoCase("skin_image_btn") == 0) ChoosePicture(sender->GetUserData().str(), true);
  else if (name.CompareNoCase("skin_color_btn") == 0) ChooseColour(sender->GetBkColor());
  else if (name.CompareNoCase("skin_image") == 0) ShowPage(kPicturePage);
  else if (name.CompareNoCase("skin_color") == 0) ShowPage(kColourPage);
  else if (name.CompareNoCase("skin_reset") == 0) {
    // Reset broadcasts the default picture, not a colour.
    SkinChangedBroadcast().Broadcast(SkinChangedParam{false, 0, kDefaultBackgroundImage});
    StoreSkinReset(m_userFolder);
  } else if (name.CompareNoCase("skin_Custom") == 0) {
    ChooseCustomPicture();
  }
}

void CSkinFrame::ShowPage(int page) {
  CControlUI* c = m_pm.FindControl(kTabName);
  // Nothing happens if the skin has no tab layout named skin_tab.
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
  if (tab) tab->SelectItem(page);
}

void CSkinFrame::ChoosePicture(const std::string& image, bool remember) {
  // An empty path is ignored: nothing is broadcast and nothing is stored.
  if (image.empty()) return;
  SkinChangedBroadcast().Broadcast(SkinChangedParam{false, 0, image});
  if (remember) StoreSkinPicture(m_userFolder, image);
}

void CSkinFrame::ChooseColour(DWORD colour) {
  SkinChangedBroadcast().Broadcast(SkinChangedParam{true, colour, {}});
  StoreSkinColour(m_userFolder, colour);
}

void CSkinFrame::ChooseCustomPicture() {
  SkinPictureDialog dialog;
  {
    std::lock_guard<std::mutex> g(g_dialogLock);
    dialog = Dialog();
  }
  // The pop-up would keep the pointer from the dialog: it goes first.
  SetCloseOnDeactivate(m_hWnd, false);
  ShowWindow(false, false);
  const std::string file = dialog ? dialog() : DesktopPictureDialog();
  Close(IDCANCEL);
  // A cancelled dialog leaves the background unchanged; the chooser is closed either way.
  if (file.empty()) return;
  // A file that is no picture would leave the window without a background.
  const SIZE size = CRenderEngine::GetImageSize(&m_pm, file);
  if (size.cx <= 0 || size.cy <= 0) {
    DebugOutput("skin picture not usable: " + file);
    return;
  }
  ChoosePicture(file, true);
}

}  // namespace talmi
