// Initialisation on "windowinit" (I1-I9) and the shut-down of the workers.
#include <string>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/power_events.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_send.h"
#include "platform/winmsg_window.h"
#include "sim/sim_bus.h"

namespace talmi {
namespace {

constexpr const char* kSyncExitLine = "同步灯光线程设定退出";
constexpr const char* kRecorderClassSuffix = "AudioRecord";
constexpr const char* kRecorderTitleSuffix = "AUDIORECORD";
// These commands are sent to the recorder one after another. Each send waits up to
// kRecorderSendMs, and every result is ignored.
constexpr WPARAM kRecorderQuitCommands[] = {2, 4, 5};
constexpr int kRecorderSendMs = 1000;

// The main window's stop lines (the page threads have their own).
constexpr WorkerStopLines kMainStopLines = {
    "所有对象处于激发状态\n",
    "所有对象处于激发状态，但其中有未释放的Mutex 对象\n",
    "所有对象处于非激发状态，超时\n",
    "错误\n",
};

// Bus arrivals go to the UI thread: data blocks synchronously (their bytes
// live only for the call), everything else posted.
class CBusSink : public winmsg::IMessageSink {
 public:
  explicit CBusSink(HWND target) : m_target(target) {}
  // A null copy block yields 0. Power broadcasts are also sent rather than posted, so the window's
  // return value goes back to the bus. Every other message is posted and reports 1 only if the
  // post succeeded.
  winmsg::LRESULT Deliver(uint32_t message, winmsg::WPARAM wParam, winmsg::LPARAM lParam,
                          const winmsg::CopyData* copyData) override {
    if (message == winmsg::WM_COPYDATA) {
      if (!copyData) return 0;
      COPYDATASTRUCT cds;
      cds.dwData = UINT_PTR(copyData->dwData);
      cds.cbData = DWORD(copyData->size);
      cds.lpData = copyData->data;
      return talmi::SendMessage(m_target, WM_COPYDATA, wParam, LPARAM(&cds));
    }
    if (message == winmsg::WM_POWERBROADCAST)
      return talmi::SendMessage(m_target, WM_POWERBROADCAST, wParam, lParam);
    return talmi::PostMessage(m_target, message, wParam, lParam) ? 1 : 0;
  }

 private:
  HWND m_target;
};


}  // namespace

// The order matters. The slot rows are copied under the slot lock before pages are made from them
// and before the scan worker starts reading them. The window is hidden before the workers start,
// so the first-pass activation is what shows it.
void CMainWnd::InitDevices() {
  // I1
  AllowFilteredMessages();
  StartBusAndPower();
  winmsg::BroadcastMessage(Messages().lightControlState, 1, 1);
  // I2: the language was chosen when the window was built (InitWindow).
  // I3
  {
    std::lock_guard lk(m_slots.lock);
    m_slots.rows = m_table.interfaces;
  }
  // I4: the pages of the kinds made up-front (mouse and keyboard).
  for (size_t row = 0; row < m_table.kindKeys.size() && row < DeviceKinds().size(); ++row) {
    if (!DeviceKinds()[row]->caps.createdAtStart) continue;
    const KindKey& key = m_table.kindKeys[row];
    const int slot = FindSlotRow(m_table, uint16_t(key.vendorId), uint16_t(key.productId),
                                 uint16_t(key.kind), kRolePrimary);
    if (slot >= 0) CreatePage(slot);
  }
  // I5
  const RECT screen = GetWorkArea();
  // For example, a work area from (0,0) to (1920,1040) is stored as 1920 by 1040.
  m_screen = SIZE{screen.right - screen.left, screen.bottom - screen.top};
  // I6: shown by the activation handler after the first scan pass.
  ShowWindow(false, false);
  // I7
  StartWorkers();
  // I8
  SetTimer(m_hWnd, kTimerFirstSize, 100);
  // A negative exitAfterMs arms no exit timer; 0 or more fires kTimerExitAfter after that many
  // milliseconds.
  if (m_config.exitAfterMs >= 0) SetTimer(m_hWnd, kTimerExitAfter, UINT(m_config.exitAfterMs));
  // I9
  m_audioStore.SetFolders(UserDataFolder(true) + "/", ProgramFolder() + "/DefaultData/");
  m_audioStore.LoadAudioStore();
  RegisterAudioStyles(true);
}

// The bus and the power events each start at most once, guarded by their null pointers, and only
// when configured. If Create or StartThread fails, the bus is dropped, so m_bus stays null and
// m_busHandle keeps its earlier value. The sinks are kept either way.
void CMainWnd::StartBusAndPower() {
  if (m_config.messageBus && !m_bus) {
    m_busSink = std::make_unique<CBusSink>(m_hWnd);
    m_bus = std::make_unique<winmsg::CBusWindow>();
    if (m_bus->Create(kMainWndClass, kMainWndTitle, m_busSink.get()) != winmsg::kBusOk ||
        m_bus->StartThread() != 1) {
      DebugOutput("message bus not available");
      m_bus.reset();
    } else {
      m_busHandle = m_bus->Handle();
    }
  }
  if (m_config.powerEvents && !m_power) {
    m_powerSink = std::make_unique<CBusSink>(m_hWnd);
    m_power = std::make_unique<CPowerEvents>();
    if (m_power->Start(m_powerSink.get(), m_config.powerBusAddress) != 1) m_power.reset();
  }
}

// Power events stop first. The bus thread stops before its window is destroyed. The sinks are not
// released here.
void CMainWnd::StopBusAndPower() {
  if (m_power) m_power->Stop();
  m_power.reset();
  if (m_bus) {
    m_bus->StopThread();
    m_bus->Destroy();
  }
  m_bus.reset();
}

// Workers are created only for empty entries. Arrival and removal are sent synchronously, so the
// UI thread has finished with a slot before the scanner continues. The first-pass notice is
// posted, so it is handled after the pending arrivals.
void CMainWnd::StartWorkers() {
  for (auto& w : m_workers)
    if (!w) w = std::make_unique<CWorkerThread>();
  ScanSink sink;
  const HWND self = m_hWnd;
  sink.arrived = [self](int slot) { talmi::SendMessage(self, kMsgDeviceArrived, WPARAM(slot), 0); };
  sink.removed = [self](int slot) { talmi::SendMessage(self, kMsgDeviceRemoved, WPARAM(slot), 0); };
  sink.firstPassDone = [self] { talmi::PostMessage(self, Messages().activateInstance, 0, 0); };
  m_scanner = std::make_unique<CDeviceScanner>(m_slots, std::move(sink), m_config.simChangeFd,
                                               m_config.devFolder.c_str());
  CDeviceScanner* scanner = m_scanner.get();
  // The scanner is captured by raw pointer, so m_scanner must outlive the scan worker; StopWorkers
  // does not reset it.
  if (m_workers[kScanWorker]->Start(this, [scanner](const WorkerParam& p) { scanner->Run(p); }) != 1)
    DebugOutput("scan thread not started");
  if (m_workers[kSyncWorker]->Start(this, [this](const WorkerParam& p) {
        RunWorkerLoop(p, kSyncExitLine, [&] { SyncLightingPass(p); });
      }) != 1)
    DebugOutput("sync lighting thread not started");
}

// Runs in two passes. Every running worker's stop event is set first so they all wind down
// together. Then each is waited on, with its index appended to the failure line: worker 1 timing
// out logs the failed text followed by "1". Finally every entry is reset.
void CMainWnd::StopWorkers() {
  for (auto& w : m_workers)
    if (w && w->Running()) w->StopEvent().Set();
  for (int i = 0; i < kWorkerEntries; ++i) {
    auto& w = m_workers[size_t(i)];
    if (!w || !w->Running()) continue;
    const std::string failed = std::string(kMainStopLines.failed) + std::to_string(i);
    WorkerStopLines lines = kMainStopLines;
    lines.failed = failed;
    w->Stop(kDefaultWorkerStopMs, lines);
  }
  for (auto& w : m_workers) w.reset();
}

// The recorder is found by a class and a title, each built from the main title plus a suffix. When
// found, it is remembered in m_recorderWindow.
void CMainWnd::TellRecorderToQuit() {
  const std::string cls = std::string(kMainWndTitle) + kRecorderClassSuffix;
  const std::string title = std::string(kMainWndTitle) + kRecorderTitleSuffix;
  const winmsg::WindowHandle recorder = winmsg::FindWindow(cls.c_str(), title.c_str());
  if (recorder == 0) return;
  m_recorderWindow = recorder;
  for (WPARAM command : kRecorderQuitCommands) {
    winmsg::LRESULT result = 0;
    [[maybe_unused]] const int rc = winmsg::SendMessageTimeout(
        recorder, Messages().audioRecorderCmd, command, 0, kRecorderSendMs, &result);
  }
}

// The input hook is stopped and the audio style runner unregistered before the workers stop. The
// bus is stopped only after the workers. The quit message is posted last.
LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
  // 17: the tray icon goes; 18: the workers stop; 19: the recorder is told.
  m_tray.DeleteTrayIcon();
  DebugOutput("退出测试");
  ShowWindow(false, false);
  m_inputHook.StopAll();
  RegisterAudioStyles(false);
  StopWorkers();
  StopBusAndPower();
  TellRecorderToQuit();
  PostQuitMessage(0);
  bHandled = true;
  return 0;
}

}  // namespace talmi
