// The entry points the program resolves by name. One library object per
// process; every call is safe from any thread.
#include "sdk/conf_lib.h"
#include "platform/audio/os_conf_lib.h"

#define OSCONF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

talmi::osconf::CConfLib& Library() {
  static talmi::osconf::CConfLib library;
  return library;
}

}  // namespace

OSCONF_EXPORT int ConfLibInit(void) { return Library().Init(); }
OSCONF_EXPORT int ConfLibUnInit(void) { return Library().UnInit(); }
OSCONF_EXPORT int CreateDeviceList(void) { return Library().CreateDeviceList(); }
OSCONF_EXPORT int GetDeviceCount(int flow, unsigned* count) {
  return Library().GetDeviceCount(flow, count);
}
OSCONF_EXPORT int GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) {
  return Library().GetDeviceById(flow, index, endpoint);
}
OSCONF_EXPORT int PropertyControl(OsConfEndpoint endpoint, const wchar_t* name, void** value,
                                  void** second, int direction) {
  return Library().PropertyControl(endpoint, name, value, second, direction);
}
OSCONF_EXPORT int RegisterCallbackFunction(OsConfCallback callback, void* user) {
  return Library().RegisterCallback(callback, user);
}
// No ASIO and no test sound on this platform.
OSCONF_EXPORT int ShowAsioPanel(void) { return OSCONF_E_UNSUPPORTED; }
OSCONF_EXPORT int PlayTestSound(OsConfEndpoint /*endpoint*/) { return OSCONF_E_UNSUPPORTED; }
OSCONF_EXPORT int StopTestSound(void) { return OSCONF_E_UNSUPPORTED; }
OSCONF_EXPORT int CloseTestSound(void) { return OSCONF_E_UNSUPPORTED; }
