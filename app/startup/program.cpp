#include "app/startup/program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/discovery/device_file.h"
#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "app/startup/control_classes.h"
#include "app/startup/font_families.h"
#include "app/startup/private_fonts.h"
#include "app/startup/simulated_devices.h"
#include "platform/debug_output.h"
#include "platform/desktop_portal.h"
#include "platform/folders.h"
#include "platform/hid_backend.h"
#include "platform/named_mutex.h"
#include "platform/winmsg_send.h"
#include "sim/sim_bus.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/layout_report.h"
#include "toolkit/window/toolkit_app.h"

namespace talmi {
namespace {

constexpr const char* kMutexName = "TALMI KT-380 Device";

// Ends the UI application on every way out of the start-up, after the
// fonts (declared later, so released first) have been removed through it.
struct ToolkitScope {
  ~ToolkitScope() { ShutdownToolkit(); }
};
constexpr const char* kResourceIndex = "res.xml";
constexpr const char* kQtThemeVariable = "QT_QPA_PLATFORMTHEME";
constexpr const char* kPortalTheme = "xdgdesktopportal";

// The desktop's own file dialogs come through its portal, which Qt reaches
// with its portal theme; a theme the user chose stays. Before the UI
// application exists: Qt reads the variable once.
void PreferDesktopDialogs() {
  if (std::getenv(kQtThemeVariable)) return;
  if (DesktopPortalAvailable()) setenv(kQtThemeVariable, kPortalTheme, 1);
}

// Steps 6-7: the skin folder and its resource index.
bool PrepareSkin() {
  CPaintManagerUI::SetResourceType(UILIB_FILE);
  CPaintManagerUI::SetResourcePath(ResourceRoot() + "/");
  if (CResourceManager::GetInstance()->LoadResource(kResourceIndex)) return true;
  std::fprintf(stderr, "skin not found: %s/%s\n", ResourceRoot().c_str(), kResourceIndex);
  return false;
}

}  // namespace

std::vector<DeviceIds> ProgramDeviceIds(const AppOptions& options) {
  std::vector<DeviceIds> ids = LoadDeviceIds(ShippedDeviceFilePath(), UserDeviceFilePath());
  if (!options.simulate.empty()) {
    const auto extra = SimulatedDevices::ExtraIds();
    ids.insert(ids.end(), extra.begin(), extra.end());
  }
  return ids;
}

int RunProgram(const AppOptions& options, int& argc, char** argv) {
  if (options.debug) SetDebugOutputEnabled(true);
  PreferDesktopDialogs();
  // The UI application comes first here: fonts are added through it.
  if (!InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: the window cannot be shown\n");
    return kExitFailure;
  }
  ToolkitScope toolkit;
  if (!options.layoutReport.empty()) EnableLayoutReport(options.layoutReport);
  // 1. Fonts.
  CPrivateFonts fonts;
  fonts.Load(ProgramFolder());
  RegisterFontFamilies();
  // 2-3: COM and OLE have no counterpart here.
  // 4. The activation message.
  if (RegisterActivateMessage() == 0) return 0;
  // 5. One instance: a second start raises the first and ends.
  CNamedMutex mutex;
  if (mutex.Create(kMutexName) == 0) {
    winmsg::BroadcastMessage(Messages().activateInstance, 0, 1);
    return 0;
  }
  // 6-7. The skin.
  if (!PrepareSkin()) return kExitFailure;
  // 8. Control classes.
  RegisterControlClasses();
  // 9. Registered messages.
  RegisterAppMessages();
  RegisterHookAndGameMessages();

  SimulatedDevices sim;
  MainWndConfig config;
  config.deviceIds = ProgramDeviceIds(options);
  config.startHidden = options.hidden;
  config.screenshotPath = options.screenshot;
  config.exitAfterMs = options.exitAfterMs;
  if (!options.simulate.empty()) {
    SetHidrawEnumerationEnabled(false);
    RegisterSimBus(DefaultSimBus());
    sim.Plug(DefaultSimBus(), options.simulate);
    config.simChangeFd = DefaultSimBus().ChangeFd();
  }
  {
    // 10-12. The main window, centred; hidden after its initialisation.
    auto wnd = std::make_unique<CMainWnd>(std::move(config));
    if (!wnd->CreateMain()) {
      std::fprintf(stderr, "the main window could not be built from the skin\n");
      return kExitFailure;
    }
    // 16. The loop, until the window is destroyed (17-19).
    CPaintManagerUI::MessageLoop();
  }
  // 20. Tear-down in reverse order.
  if (!options.simulate.empty()) {
    DefaultSimBus().UnplugAll();
    UnregisterSimBus();
  }
  CResourceManager::GetInstance()->Release();
  mutex.Close();
  fonts.Remove();
  return 0;
}

}  // namespace talmi
