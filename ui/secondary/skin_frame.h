#pragma once
// CSkinFrame ("skin.xml"): the pop-up under the title bar's skin button that
// changes the main window's background to a picture or a colour. It
// broadcasts each choice (SkinChangedParam) and keeps picture choices in
// "main.ini"; it closes when it loses the focus and then deletes itself.
#include <functional>
#include <string>

#include "toolkit/window/window_impl_base.h"

namespace talmi {

inline constexpr const char* kSkinFrameClass = "UISkinFrame";
inline constexpr const char* kSkinFrameSkin = "skin.xml";
inline constexpr const char* kSkinFrameTitle = "skinframe";
inline constexpr UINT kSkinFrameIcon = 128;

// The custom picture dialog: the chosen file, "" when cancelled. Tests
// replace it; an empty function restores the desktop's dialog.
using SkinPictureDialog = std::function<std::string()>;
void SetSkinPictureDialog(SkinPictureDialog dialog);

class CSkinFrame : public WindowImplBase {
 public:
  // A chooser with its top-right corner at the anchor's bottom-right
  // corner (anchor: a control of mainWnd). userFolder holds "main.ini".
  // Null when the window could not be built.
  static CSkinFrame* Open(HWND mainWnd, const RECT& anchor, std::string userFolder, int dpi);

  CDuiString GetWindowClassName() const override { return kSkinFrameClass; }
  CDuiString GetSkinFile() override { return kSkinFrameSkin; }
  void Notify(TNotifyUI& msg) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  explicit CSkinFrame(std::string userFolder) : m_userFolder(std::move(userFolder)) {}
  void PlaceUnder(HWND mainWnd, const RECT& anchor);
  void OnClick(CControlUI* sender);
  void ShowPage(int page);
  void ChoosePicture(const std::string& image, bool remember);
  void ChooseColour(DWORD colour);
  void ChooseCustomPicture();
  std::string m_userFolder;
};

}  // namespace talmi
