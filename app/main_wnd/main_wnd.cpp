#include "app/main_wnd/main_wnd.h"

#include <atomic>

#include "app/startup/control_classes.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "platform/power_events.h"
#include "platform/winmsg_window.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/menu.h"
#include "ui/device_option_ui.h"

namespace talmi {
namespace {

std::atomic<HWND> g_mainWindow{nullptr};

// Step 11: pop-up, visible, clip siblings and children, caption, system
// menu, minimise box; 800 x 572 until the first re-size. This platform adds
// the sizing frame and the maximise box: the window grows from its edges
// (never below the re-size rule's size, the skin's mininfo) and a double
// click on its caption maximises it.
constexpr DWORD kMainStyle = 0x96CA0000 | WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr int kCreateWidth = 800;
constexpr int kCreateHeight = 572;
constexpr const char* kTitleBarNames[] = {"closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn",
                                          "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"};

}  // namespace

HWND MainWindowHandle() { return g_mainWindow.load(); }

CMainWnd::CMainWnd(MainWndConfig config) : m_config(std::move(config)) {
  m_table = BuildDeviceTable(m_config.deviceIds);
  m_slots.rows = m_table.interfaces;
}

CMainWnd::~CMainWnd() {
  // A window destroyed without WM_DESTROY (never created) has no workers.
  StopWorkers();
  StopBusAndPower();
  if (g_mainWindow.load() == m_hWnd) g_mainWindow.store(nullptr);
}

HWND CMainWnd::CreateMain() {
  HWND h = Create(nullptr, kMainWndTitle, kMainStyle, 0, 0, 0, kCreateWidth, kCreateHeight);
  if (h) CenterWindow();
  return h;
}

void CMainWnd::InitWindow() {
  DebugOutput("InitWindow");
  CResourceManager::GetInstance()->SetTextQueryInterface(this);
  InitLanguage();
  SkinChangedBroadcast().AddReceiver(this);
  ApplyStoredSkin();
  for (const char* name : kTitleBarNames)
    if (!FindControl(name)) DebugOutputF("title bar control %s missing", name);
  g_mainWindow.store(m_hWnd);
  SetIcon(kAppIconResource);
  CreateTray();
}

CControlUI* CMainWnd::CreateControl(const CDuiString& className) {
  return CreateCallbackControl(className.view(), &m_pm);
}

bool CMainWnd::ResponseDefaultKeyEvent(WPARAM) {
  // Escape must not end the program: the main window only closes on "exit".
  return false;
}

void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_TIMER) {
    DebugOutput(msg.sType.view());
    DebugOutput(msg.pSender ? msg.pSender->GetName().view() : std::string_view{});
  }
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
    InitDevices();
  } else if (msg.sType == DUI_MSGTYPE_WINDOWSIZE) {
    if (m_displayChanged && msg.pSender && msg.pSender->GetName() == "root") Resize();
  } else if (MacroNotify(msg)) {
    // a double-clicked action row: its menu is open
  } else {
    Route(msg);
  }
  // The default handling also forwards to the sub-page "mainpage".
  WindowImplBase::Notify(msg);
}

std::vector<COrvaneUSBDevice*> CMainWnd::Pages(std::string_view kindName) const {
  std::lock_guard lk(m_pagesLock);
  std::vector<COrvaneUSBDevice*> out;
  for (const PageEntry& e : m_pages)
    if (e.kind && e.kind->view.kindName == kindName) out.push_back(e.page);
  return out;
}

std::vector<COrvaneUSBDevice*> CMainWnd::AllPages() const {
  std::lock_guard lk(m_pagesLock);
  std::vector<COrvaneUSBDevice*> out;
  for (const PageEntry& e : m_pages) out.push_back(e.page);
  return out;
}

std::vector<COrvaneUSBDevice*> CMainWnd::PagesWith(bool KindCapabilities::*cap) const {
  std::lock_guard lk(m_pagesLock);
  std::vector<COrvaneUSBDevice*> out;
  for (const PageEntry& e : m_pages)
    if (e.kind && e.kind->caps.*cap) out.push_back(e.page);
  return out;
}

uint64_t CMainWnd::Enumerations() const { return m_scanner ? m_scanner->Enumerations() : 0; }

bool CMainWnd::WorkersRunning() const {
  for (const auto& w : m_workers)
    if (w && w->Running()) return true;
  return false;
}

}  // namespace talmi
