// Screenshots at 96 and 144 DPI: the keyboard page in English, Simplified
// Chinese and Thai, a confirmation, the about window and the skin chooser.
#include "devices/keyboard/orvane_keyboard_device.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/window_driver.h"
#include "toolkit/window/menu.h"
#include "ui/message_box.h"
#include "ui/secondary/about_wnd.h"
#include "ui/secondary/msg_wnd.h"
#include "ui/secondary/skin_frame.h"

namespace talmi::test {
namespace {

struct ShotLanguage {
  int index;
  const char* code;
};
// List indexes with the codes used in file names. The second test uses only the first two.
constexpr ShotLanguage kShotLanguages[] = {{1, "en"}, {0, "cn"}, {15, "th"}};
constexpr int kShotDpis[] = {96, 144};

class LanguageScreenshots : public AppTest {
 protected:
  // Posts a quit and lets the message loop consume it, so a pending quit cannot end the modal
  // loops below at once.
  void ClearPendingQuit() {
    PostQuitMessage(0);
    CPaintManagerUI::MessageLoop();
  }
  static void SaveOpen(const OpenWindow& w, const std::string& name) {
    // Lays out before saving, so the picture shows current positions.
    w.pm->DoLayout(true);
    EXPECT_TRUE(w.pm->SaveToPng(ScreenshotDir() + "/" + name)) << name;
  }
};

TEST_F(LanguageScreenshots, KeyboardPageInThreeScripts) {
  // Plugged once; each DPI round opens and closes the window with the same keyboard.
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  for (int dpi : kShotDpis) {
    OpenAtDpi(dpi);
    ASSERT_TRUE(WaitFor([&] { return EntryShown(Kinds::kKeyboard); }));
    EntryOf(Kinds::kKeyboard)->Select(true);
    ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
    // Started: the keyboard's tables were read, so the caps carry their names.
    auto* page = static_cast<COrvaneKeyboardDevice*>(
        Page(Kinds::kKeyboard)->GetInterface(kOrvaneKeyboardDeviceClass));
    ASSERT_NE(page, nullptr);
    // Waits until the tables were read and the light thread runs, so the caps show their names.
    ASSERT_TRUE(WaitFor([&] { return page->Keyboard().GetKeySlotMap()[0] == 0 && page->Session().LightThreadRunning(); }));
    (void)page->Session().SetHostLighting(true);  // the keyboard may still be on its way
    for (const ShotLanguage& l : kShotLanguages) {
      SCOPED_TRACE(std::string(l.code) + " " + std::to_string(dpi));
      // Switches the language by message, as the settings window does.
      talmi::SendMessage(wnd->GetHWND(), kMsgLanguageChanged, WPARAM(l.index), 0);
      ASSERT_EQ(wnd->CurrentLanguage(), l.index);
      Settle(60);
      const std::string name = std::string("keyboard_") + l.code + "_" + std::to_string(dpi) + ".png";
      EXPECT_TRUE(wnd->SaveAsPng(ScreenshotDir() + "/" + name)) << name;
    }
    Close();
    // Back to 96 so that the next round's Open starts from a known DPI.
    CPaintManagerUI::SetAllDPI(96);
  }
}

TEST_F(LanguageScreenshots, ConfirmationAboutAndSkinChooser) {
  for (int dpi : kShotDpis) {
    for (const ShotLanguage& l : {kShotLanguages[0], kShotLanguages[1]}) {
      SCOPED_TRACE(std::string(l.code) + " " + std::to_string(dpi));
      OpenAtDpi(dpi);
      wnd->ApplyLanguage(l.index);
      const std::string suffix = std::string("_") + l.code + "_" + std::to_string(dpi) + ".png";
      // Each callback saves its shot and then closes the window, which is what lets the modal call
      // return. shot proves the callback ran.
      ClearPendingQuit();
      bool shot = false;
      WhenWindowOpens(kMsgWndClass, [&](const OpenWindow& w) {
        SaveOpen(w, "msgbox_confirm" + suffix);
        shot = true;
        ClickControl(w, kMsgCancelName);
      });
      // A confirm/cancel box with the reset question, at the window's DPI.
      ShowMessageBox(wnd->GetHWND(), "", "message_text_22", wnd->WindowDpi(), true, kMsgButtonsConfirmCancel);
      EXPECT_TRUE(shot);
      shot = false;
      WhenWindowOpens(kAboutWndClass, [&](const OpenWindow& w) {
        SaveOpen(w, "about" + suffix);
        shot = true;
        ClickControl(w, "closebtn");
      });
      MenuCmd cmd{"about_menu", ""};
      // cmd is passed by address; SendMessage handles it before returning, while cmd still exists.
      talmi::SendMessage(wnd->GetHWND(), WM_MENUCLICK, WPARAM(&cmd), 0);
      EXPECT_TRUE(shot);
      Notify(DUI_MSGTYPE_CLICK, Find("skinbtn"));
      OpenWindow chooser;
      // The chooser is ready to save once its root has a non-empty position.
      ASSERT_TRUE(WaitFor([&] {
        chooser = FindOpenWindow(kSkinFrameClass);
        return bool(chooser) && !IsRectEmpty(chooser.pm->GetRoot()->GetPos());
      }));
      SaveOpen(chooser, "skin_chooser" + suffix);
      // The colour page, saved as a second shot of the same window.
      ClickControl(chooser, "skin_color");
      SaveOpen(chooser, "skin_chooser_colours" + suffix);
      DestroyWindow(chooser.hwnd);
      Close();
      CPaintManagerUI::SetAllDPI(96);
    }
  }
}

}  // namespace
}  // namespace talmi::test
