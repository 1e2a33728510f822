#pragma once
// CMainWnd: the program's one main window. It builds the skin "XML_MAIN",
// finds the supported devices (scan thread), creates one page per page kind
// with its strip entry and power indicator, attaches and detaches devices,
// handles the window messages, timers, tray icon and menus, and routes
// every control notification to the page or editor it belongs to.
//
// The implementation is split by concern:
//   main_wnd.cpp           construction, skin, create-control callback
//   main_wnd_lifecycle.cpp initialisation (windowinit) and shut-down
//   main_wnd_devices.cpp   arrival, removal, attach, link switch, pages
//   main_wnd_strip.cpp     strip entries, selection, activation handler
//   main_wnd_messages.cpp  window messages, timers, re-size
//   main_wnd_tray.cpp      tray icon, menus, close-to-tray
//   main_wnd_routing.cpp   the switchboard's actions
//   main_wnd_sync.cpp      synchronised lighting over every page
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/discovery/device_scanner.h"
#include "app/discovery/device_table.h"
#include "app/language/text_fallback.h"
#include "app/main_wnd/audio_feed.h"
#include "app/main_wnd/main_wnd_hook.h"
#include "app/main_wnd/settings_host.h"
#include "app/main_wnd/sync_lighting.h"
#include "app/routing/route_tables.h"
#include "app/routing/switchboard.h"
#include "profiles/audio_store.h"
#include "platform/worker_thread.h"
#include "toolkit/core/container.h"
#include "toolkit/window/tray_icon.h"
#include "toolkit/window/window_impl_base.h"
#include "ui/device_kind.h"
#include "ui/secondary/skin_change.h"

namespace talmi {

class COrvaneUSBDevice;
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CMenuWnd;
class CMacroControlUI;
class CPowerEvents;
class CTabLayoutUI;
namespace winmsg {
class CBusWindow;
class IMessageSink;
}

inline constexpr const char* kMainWndClass = "MainWnd";
inline constexpr const char* kMainWndTitle = "TALMI KT-380 Device";
inline constexpr const char* kMainSkin = "XML_MAIN";
inline constexpr UINT kAppIconResource = 107;

// Skin names the main window uses.
inline constexpr const char* kStripName = "device_select_layout";
inline constexpr const char* kPageSwitchName = "device_switch";
inline constexpr const char* kPowerSwitchName = "device_power_switch";
inline constexpr const char* kNoDeviceName = "No_device_Link";
inline constexpr const char* kNoDeviceTextName = "no_device_text";
inline constexpr const char* kNoDeviceTitleName = "no_device_title";
inline constexpr const char* kLightStatusName = "control_light_status";
inline constexpr const char* kPowerIndicatorXml = "XML\\CustomControlXML\\MpDevicePower.xml";
inline constexpr const char* kTrayMenuXml = "menu.xml";
// The hint when a supported device is attached but may not be opened.
inline constexpr const char* kNoPermissionTitle = "A device is attached but cannot be opened";
inline constexpr const char* kNoPermissionText =
    "A supported device is attached but this user may not open it; install the device rule "
    "with: talmi-kt380 --udev-rule | sudo tee /etc/udev/rules.d/70-talmi-kt380.rules && sudo "
    "udevadm control --reload && sudo udevadm trigger";

// Window timers of the main window.
inline constexpr UINT kTimerFirstSize = 1011;
inline constexpr UINT kTimerKeepAlive = 1031;
inline constexpr UINT kTimerTrayMenu = 1032;
inline constexpr UINT kTimerApplyProfile = 1055;
inline constexpr UINT kTimerRestoreLighting = 1066;
inline constexpr UINT kTimerTestMove = 1002;
// This platform's own: the screenshot after the first pass, the exit
// option and the tray tooltip refresh.
inline constexpr UINT kTimerScreenshot = 1040;
inline constexpr UINT kTimerExitAfter = 1041;
inline constexpr UINT kTimerTrayTip = 1042;

inline constexpr int kWorkerEntries = 20;
inline constexpr int kScanWorker = 0;
inline constexpr int kSyncWorker = 8;
inline constexpr int kReceiverLinkAttempts = 26;
inline constexpr int kReceiverLinkRetryMs = 50;

// The re-size rule: a work area wider than 1500 and taller than 960 pixels
// gets DPI 144, else 96; only the usual DPI steps are accepted.
int ChooseWindowDpi(const RECT& workArea);
bool IsAcceptedDpi(int dpi);
inline constexpr int kBaseWidth = 1000;
inline constexpr int kBaseHeight = 640;

struct MainWndConfig {
  std::vector<DeviceIds> deviceIds;  // from the device file (and --simulate)
  bool startHidden = false;          // --hidden
  std::string screenshotPath;        // --screenshot
  int exitAfterMs = -1;              // --exit-after
  int simChangeFd = -1;              // the simulated bus's change signal
  std::string devFolder = "/dev";
  bool powerEvents = true;           // listen to logind
  std::string powerBusAddress;       // empty: the system bus
  bool messageBus = true;            // take part in the message bus
  // Tests: behave as if the desktop had a notification area.
  bool assumeTrayHost = false;
  // Tests: the work area the re-size rule looks at (default: the monitor's).
  std::function<RECT(HWND)> workArea;
  // Tests: the input capture's sources before the own window (default:
  // evdev, then XInput2).
  CaptureSourceFactory captureSources;
};

// What the switchboard did with the last notification (tests and debug).
enum class RouteOutcome : uint8_t {
  kNotRouted,
  kHandled,
  kNoPage,      // the action needs a page and none is selected
  kWrongKind,   // the selected page is of another kind
  kNoEditor,    // the page has no such editor (not built yet)
};

class CMainWnd : public WindowImplBase, public SkinChangedReceiver {
 public:
  explicit CMainWnd(MainWndConfig config = {});
  ~CMainWnd() override;

  CDuiString GetWindowClassName() const override { return kMainWndClass; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  CDuiString GetSkinFile() override { return kMainSkin; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  CControlUI* CreateControl(const CDuiString& className) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Creates the window as the start-up does (hidden after initialisation).
  HWND CreateMain();

  // Discovery (UI thread).
  void OnDeviceArrived(int slot);
  void OnDeviceRemoved(int slot);
  void ShowStripEntry(int index, bool visible, bool select);
  void HideEntryReselect(int index);
  void RunActivation();
  // Index of the first visible entry (-1) and the number of visible entries.
  std::pair<int, int> CountShownEntries() const;

  // State, for the tests and the benchmark.
  COrvaneUSBDevice* SelectedPage() const;
  // The pages of a kind (by its kind name), and every page in creation order.
  std::vector<COrvaneUSBDevice*> Pages(std::string_view kindName) const;
  std::vector<COrvaneUSBDevice*> AllPages() const;
  std::vector<CDeviceOptionUI*> Entries() const;
  CDeviceOptionUI* EntryAt(int index) const;
  DeviceIdentity Slot(int index) const { return m_slots.Get(index); }
  bool FirstPassDone() const { return m_firstPassShown; }
  uint64_t Enumerations() const;
  bool LightingControl() const { return m_lightingControl; }
  bool HookMessagesEnabled() const { return m_hookMessagesEnabled; }
  int WindowDpi() const { return m_dpi; }
  bool HasTrayHost() const { return m_trayHost; }
  RouteOutcome LastRoute() const { return m_lastRoute; }
  const SyncLightParams& SyncParams() const { return m_syncParams; }
  CMenuWnd* TrayMenu() const { return m_trayMenu; }
  int ArrivalCount() const { return m_arrivals; }
  std::string TrayTooltip() const;
  bool WorkersRunning() const;
  // Keyboard and mouse capture (main_wnd_hook.cpp).
  CMainWndHook& InputHook() { return m_inputHook; }

  // Language (main_wnd_language.cpp): the index in force (-1 before the
  // first switch), the switch itself, and the English text of a key the
  // language file lacks.
  void ApplyLanguage(int index);
  int CurrentLanguage() const { return m_language; }
  CDuiString QueryControlText(const CDuiString& id, const CDuiString& type) override;
  // Secondary windows that a language switch must reach (at most three).
  void KeepSecondaryWindow(HWND hwnd, bool open);

  // Secondary windows (main_wnd_secondary.cpp): one about window at a time
  // (modal), a new skin chooser per click on "skinbtn".
  void OpenAboutWindow();
  void OpenSkinChooser();
  HWND AboutWindow() const { return m_aboutWnd; }
  // The settings window (main_wnd_settings.cpp): one at a time, beside the
  // main window or centred on the screen; its update rows come from the
  // strip's devices and the program's version.
  void OpenSettingsWindow(bool beside);
  HWND SettingsWindow() const { return m_setWnd; }
  std::vector<UpdateModel> UpdateRows() const;
  void KeepSettingsWindow(HWND hwnd, bool open);
  // The close button and a tray click close it (the main window goes).
  void CloseSettingsWindow();
  // The skin chooser's broadcast: the background of "root".
  bool Receive(SkinChangedParam param) override;

  // Re-size (timer 1011, display change, tray restore): the DPI for the
  // work area and the window at 1000 x 640 times DPI/96, centred; a larger
  // size the user gave it stays while the DPI stays and it fits.
  void Resize();
  // Hides to the tray (closebtn); where there is no tray, ends the program.
  void HideToTray();

 private:
  // main_wnd_lifecycle.cpp
  void InitDevices();
  void StartWorkers();
  void StopWorkers();
  void TellRecorderToQuit();
  void StartBusAndPower();
  void StopBusAndPower();
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  bool ResponseDefaultKeyEvent(WPARAM wParam) override;

  // main_wnd_devices.cpp
  int CreatePage(int slot);
  void Attach(int slot);
  void LinkSwitch(COrvaneUSBDevice* page, int cableSlot, int receiverSlot);
  DeviceIdentity PageIdentityFor(const DeviceIdentity& slot) const;
  COrvaneUSBDevice* FindPage(const DeviceKindDescriptor* kind, const DeviceIdentity& identity) const;
  // The pages whose kind has a capability (the first such page for a feed).
  std::vector<COrvaneUSBDevice*> PagesWith(bool KindCapabilities::*cap) const;
  bool PartnerInUse(const DeviceIdentity& slot, int index) const;
  void WaitForReceiverLink(COrvaneUSBDevice* page);

  // main_wnd_strip.cpp
  CContainerUI* Strip() const;
  CTabLayoutUI* Tab(const char* name) const;
  int EntryIndex(CDeviceOptionUI* entry) const;
  void UpdateNoDeviceHint();
  void OnDeviceSelected(CControlUI* sender);
  void SelectNeighbour(int step);
  // After the first scan pass: the device shown last, else the first one.
  void SelectStartPage();
  void SetWindowHiddenOnPages(bool hidden);
  void BringToFront();
  void UpdateTrayTooltip();

  // main_wnd_messages.cpp
  bool HandleRegisteredMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool HandlePrivateMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnTimer(UINT_PTR id);
  void OnPowerBroadcast(WPARAM event);
  void OnLightControlRequest(WPARAM wParam, LPARAM lParam);
  void AnswerDeviceInfo();
  void OnCopyData(const COPYDATASTRUCT* cds);
  void OnReceiverLinkState(int entry, int up);
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  bool KeepsUserSize(int dpi, const RECT& area) const;
  void OnGameMessage(WPARAM wParam, LPARAM lParam);
  void SetLightingControl(bool on, bool broadcast);
  void ApplyHostLighting(bool on);

  // main_wnd_tray.cpp
  void CreateTray();
  void OnTrayCallback(LPARAM lParam);
  void ToggleFromTray();
  void OpenTrayMenu();
  void OnMenuCommand(const std::string& name);
  // The macro editor's action menu and its commands (main_wnd_macro.cpp).
  CMacroControlUI* SelectedMacroEditor();
  bool MacroNotify(TNotifyUI& msg);
  bool MacroMenuCommand(const std::string& name);

  // The audio-light style window for the lighting editor (main_wnd_audio_styles.cpp).
  void RegisterAudioStyles(bool on);
  int RunAudioStyles(HWND owner, int dpi);

  // main_wnd_routing.cpp
  void Route(TNotifyUI& msg);
  RouteOutcome Dispatch(const RouteRow& row, int number, TNotifyUI& msg);
  RouteOutcome ToKind(TNotifyUI& msg);
  RouteOutcome ToEditor(const RouteRow& row, TNotifyUI& msg);
  RouteOutcome ToEditorClass(COrvaneUSBDevice* page, std::string_view cls, TNotifyUI& msg);
  void ToggleLightControl();
  void RestoreDefaults();
  void ClearFirstColourGroup();
  void OpenControlPanel(int which);
  void SetFunctionView(int view);
  void ShowDpiValue(const RouteHit& hit, TNotifyUI& msg);

  // main_wnd_profile.cpp
  void ApplyPickedProfile();
  void OnProfileWasReset();

  // main_wnd_language.cpp
  void InitLanguage();
  void OnLanguageMessage(WPARAM index);

  // main_wnd_secondary.cpp
  void ApplyStoredSkin();

  // main_wnd_sync.cpp
  void SameModeOnAllPages();
  void SyncLightingPass(const WorkerParam& param);

  MainWndConfig m_config;
  DeviceTable m_table;
  SlotList m_slots;
  std::unique_ptr<CDeviceScanner> m_scanner;
  std::array<std::unique_ptr<CWorkerThread>, kWorkerEntries> m_workers;

  // Non-owning: the control tree owns pages, entries and indicators.
  struct PageEntry {
    const DeviceKindDescriptor* kind;
    COrvaneUSBDevice* page;
  };
  std::vector<PageEntry> m_pages;
  std::vector<CMpDevicePowerUI*> m_powers;
  mutable std::mutex m_pagesLock;  // the page lists, read by the sync thread

  struct SelectedEntry {
    int index = -1;
    int kind = 0;
    int role = 0;
  } m_selected;
  bool m_selectingEntry = false;  // the strip selects an entry itself

  bool m_lightingControl = true;
  std::atomic<bool> m_hookMessagesEnabled{true};
  bool m_windowActive = false;
  int m_dpi = 96;
  bool m_sized = false;  // the re-size rule has sized the window once
  bool m_displayChanged = false;
  bool m_firstPassShown = false;
  bool m_trayHost = false;
  int m_arrivals = 0;
  RouteOutcome m_lastRoute = RouteOutcome::kNotRouted;

  CTrayIcon m_tray;
  CMenuWnd* m_trayMenu = nullptr;
  std::unique_ptr<winmsg::IMessageSink> m_busSink;
  std::unique_ptr<winmsg::IMessageSink> m_powerSink;
  std::unique_ptr<winmsg::CBusWindow> m_bus;
  std::unique_ptr<CPowerEvents> m_power;
  uint64_t m_busHandle = 0;
  uint64_t m_recorderWindow = 0;
  bool m_audioStylesOpen = false;

  CAudioSpectrumFeed m_spectrum;
  CAudioStore m_audioStore;
  SIZE m_screen{};
  std::mutex m_syncLock;
  SyncLightParams m_syncParams;
  SyncLightState m_syncState;

  CTextFallback m_textFallback;
  int m_language = -1;
  std::array<HWND, 3> m_secondaryWnds{};
  HWND m_aboutWnd = nullptr;
  CSettingsHost m_setHost{*this};
  HWND m_setWnd = nullptr;

  // Last: the capture ends before anything it reports to goes.
  CMainWndHook m_inputHook{*this, m_config.captureSources};
};

// The process-wide main window handle (set once it has initialised).
HWND MainWindowHandle();

}  // namespace talmi
