// The keyboard page: binding and what it shows of its session.
#include "devices/keyboard/orvane_keyboard_device.h"

#include <cstring>
#include <memory>

#include "devices/page_tree.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/window_wnd.h"
#include "ui/device_key_button_ui.h"
#include "ui/select_panel_ui.h"

namespace talmi {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

COrvaneKeyboardDevice::COrvaneKeyboardDevice()
    : COrvaneUSBDevice(std::make_unique<CKeyboardSession>()),
      m_keyboard(static_cast<CKeyboardSession&>(Session())) {
  BindPageNotifications();
}

COrvaneKeyboardDevice::~COrvaneKeyboardDevice() = default;

CDuiString COrvaneKeyboardDevice::GetClass() const { return kOrvaneKeyboardDeviceClass; }

void* COrvaneKeyboardDevice::GetInterface(const char* name) {
  if (name && std::strcmp(name, kOrvaneKeyboardDeviceClass) == 0) return this;
  if (name && std::strcmp(name, kKeySetHostInterface) == 0) return static_cast<IKeySetHost*>(this);
  if (name && std::strcmp(name, kLightHostInterface) == 0) return static_cast<ILightHost*>(this);
  if (name && std::strcmp(name, kMacroHostInterface) == 0) return static_cast<IMacroHost*>(this);
  return COrvaneUSBDevice::GetInterface(name);
}

// --- binding ----------------------------------------------------------------

// The main window routes this page's control notifications to its pump;
// the page is not a second notifier of the window, so each is taken once.
void COrvaneKeyboardDevice::BindControls() {
  COrvaneUSBDevice::BindControls();
  InitPage();
}

void COrvaneKeyboardDevice::InitPage() {
  m_keyButtons.fill(nullptr);
  m_lightButtons.fill(nullptr);
  m_keyLight = FindInPage(kKeyLightContainerName);
  m_textTest = FindInPage(kTextTestName);
  if (m_keyboard.GetSharedName().empty()) return;
  if (m_keyLight) {
    VisitControls(m_keyLight, [](CControlUI* c) {
      // The frames around the keys let a press through to the selection
      // panel, so a drag that starts beside a key draws the rubber band.
      if (c->GetInterface(DUI_CTR_CONTAINER) && !c->GetInterface(kSelectPanelClass)) c->SetMouseEnabled(false);
    });
    VisitControls(m_keyLight, [this](CControlUI* c) {
      auto* button = static_cast<CDeviceKeyButtonUI*>(c->GetInterface(kDeviceKeyButtonClass));
      if (!button) return;
      const CDuiString owned = c->GetName();
      if (int n = NumberAfterPrefix(owned.view(), kKeyControlPrefix); n >= 0 && n < kKbKeyIndices) {
        m_keyButtons[size_t(n)] = c;
      } else if (n = NumberAfterPrefix(owned.view(), kLightControlPrefix); n >= 0 && n < kKbKeyIndices) {
        m_lightButtons[size_t(n)] = c;
        button->SetLightColor(kWhite);
        button->SetLightAlpha(255);
      }
    });
  }
  InitEditors();
}

void COrvaneKeyboardDevice::ShowProfile() {
  RelabelKeys();
  ShowRecordsInLightEditor();
  ShowSettingsControls();
}

void COrvaneKeyboardDevice::SetFunctionView(int view) {
  COrvaneUSBDevice::SetFunctionView(view);
  if (CControlUI* fn = m_keyButtons[kKbFnKey]) {
    fn->SetEnabled(!IsReceiverKind(uint16_t(m_keyboard.GetKind())));
  }
}

// --- the drawn keyboard ---------------------------------------------------------

void COrvaneKeyboardDevice::ShowFrameOnScreen() {
  // The drawn keyboard is white: only the alpha shows the brightness. Only
  // keys that changed are touched, and nothing while the window is hidden.
  const HWND main = GetMainWindow();
  const bool shown = !main || (IsWindowVisible(main) && !IsIconic(main));
  m_keyboard.SetScreenShown(shown);
  if (!shown) return;
  const bool holds = m_keyboard.GetHostLighting();
  const bool custom = m_keyboard.GetLightInfo().selectItem == kKbModeCustom;
  kb::PreviewChanges dirty;
  const KbPreviewFrame frame = m_keyboard.TakeFrameChanges(dirty);
  for (size_t i = 0; i < frame.size(); ++i) {
    auto* button = m_lightButtons[i]
                       ? static_cast<CDeviceKeyButtonUI*>(m_lightButtons[i]->GetInterface(kDeviceKeyButtonClass))
                       : nullptr;
    if (!button) continue;
    const bool lit = holds && button->IsVisible();
    int alpha = lit ? frame[i].brightness : 0;
    if (lit && custom && !frame[i].selected) alpha = 0;
    if (!dirty.test(i) && m_shownAlpha[i] == alpha && m_shownLit.test(i) == lit) continue;
    m_shownAlpha[i] = uint8_t(alpha);
    m_shownLit.set(i, lit);
    button->SetLightColor(lit ? kWhite : 0);
    button->SetLightAlpha(alpha);
  }
}

void COrvaneKeyboardDevice::PushLightFrame() {
  TakeSessionRequests();
  ShowFrameOnScreen();
}

}  // namespace talmi
