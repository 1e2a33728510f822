// The main window's capture wiring.
#include "app/main_wnd/main_wnd_hook.h"

#include "app/main_wnd/hook_editors.h"
#include "app/main_wnd/main_wnd.h"
#include "app/main_wnd/own_window_source.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "platform/input_hook/evdev_source.h"
#include "platform/input_hook/xinput2_source.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/window_place.h"
#include "toolkit/window/window_wnd.h"

namespace talmi {
namespace {

// Builds the default capture sources in order: the evdev source is pushed unconditionally, and the
// XInput2 source only when its factory returns a non-null pointer. The constructor then appends
// the window's own source after whichever of these were built.
std::vector<std::unique_ptr<ICaptureSource>> RealSources() {
  std::vector<std::unique_ptr<ICaptureSource>> out;
  out.push_back(MakeEvdevCaptureSource());
  if (auto x = MakeXInput2CaptureSource()) out.push_back(std::move(x));
  return out;
}

// These four modes send a hook record to the macro editor; a record in any mode other than these
// or single-key makes OnHookMessage return 0.
bool IsMacroMode(int mode) {
  return mode == kHookModeMacro || mode == kHookModeMacroPrevious ||
         mode == kHookModeMacroLater || mode == kHookModeMacroSingle;
}

}  // namespace

// m_hook is declared before m_capture, so it is built first and m_capture can take a reference to
// it. A non-empty factory replaces the real sources, but the own-window source is added in both
// cases.
CMainWndHook::CMainWndHook(CMainWnd& wnd, const CaptureSourceFactory& sources)
    : m_wnd(wnd), m_hook(sources ? sources() : RealSources()), m_capture(m_hook, *this) {
  // The raw pointer is kept before ownership moves into the hook, so OwnWindowSource stays usable
  // as long as m_hook lives.
  auto own = std::make_unique<COwnWindowCaptureSource>();
  m_own = own.get();
  m_hook.AddSource(std::move(own));
  SetMacroCapture(&m_capture);
}

// The global macro capture is cleared only while it still points at this object's m_capture, so a
// capture registered later by someone else is left in place.
CMainWndHook::~CMainWndHook() {
  StopAll();
  if (GetMacroCapture() == &m_capture) SetMacroCapture(nullptr);
}

void CMainWndHook::StopAll() {
  m_hook.Stop();
  if (m_notifierOn) m_notifierOn->RemoveNotifier(this);
  m_notifierOn = nullptr;
}

void CMainWndHook::OnKeyCapture(WPARAM on) {
  DebugOutputF("key capture %s", on ? "on" : "off");
  if (on == 0) {
    m_hook.Stop();
    return;
  }
  // The key field's notifications come through the window's manager.
  CPaintManagerUI* pm = &m_wnd.GetPaintManager();
  // Registers with a paint manager only once. When the manager has changed, the old registration
  // is removed first so Notify never arrives from a stale manager.
  if (m_notifierOn != pm) {
    if (m_notifierOn) m_notifierOn->RemoveNotifier(this);
    pm->AddNotifier(this);
    m_notifierOn = pm;
  }
  // A start that does not return 1 is only logged; the notifier registration stays.
  if (m_hook.Start(0, kHookModeSingleKey, this, true, true) != 1)
    DebugOutput("key capture: no source for keys");
}

void CMainWndHook::Notify(TNotifyUI& msg) {
  if (msg.sType != "killfocus" || !msg.pSender) return;
  if (msg.pSender->GetName().CompareNoCase(kKeyCaptureEditName) != 0) return;
  // Only single-key mode is stopped here, so a macro capture in progress survives the key field
  // losing focus.
  if (m_hook.Mode() == kHookModeSingleKey) m_hook.Stop();
}

int CMainWndHook::OnHookMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HookEvent event;
  // A message whose record cannot be taken returns 0 before any page is looked up. The selected
  // page may be null and is handed to the editors as is.
  if (m_hook.TakeRecord(message, wParam, lParam, &event) != 1) return 0;
  CControlUI* page = m_wnd.SelectedPage();
  if (event.mode == kHookModeSingleKey) return GiveKeyToKeyEditor(page, event);
  if (IsMacroMode(event.mode)) return GiveToMacroEditor(page, event);
  return 0;
}

bool CMainWndHook::PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
  const HWND hwnd = m_wnd.GetHWND();
  // Without a window handle, which exists only between creation and destruction, nothing is posted
  // and false is returned.
  if (!hwnd) return false;
  return talmi::PostMessage(hwnd, message, WPARAM(wParam), LPARAM(lParam));
}

bool CMainWndHook::CursorPos(int32_t* x, int32_t* y) {
  POINT pt{};
  if (!GetCursorPos(&pt)) return false;
  *x = pt.x;
  *y = pt.y;
  return true;
}

}  // namespace talmi
