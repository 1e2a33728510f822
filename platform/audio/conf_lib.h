#pragma once
// The audio configuration library as the program calls it: the entry points
// it resolves by name. CConfLibLoader is the real one (dlopen from SDK/);
// tests may stand in their own.
#include <string>

#include "platform/audio/os_conf_lib.h"

namespace talmi {

// What every call answers while no library is loaded: the call was skipped.
inline constexpr int kConfLibSkipped = -100;

class IConfLib {
 public:
  virtual ~IConfLib() = default;
  virtual bool Loaded() const = 0;
  virtual int ConfLibInit() = 0;
  virtual int CreateDeviceList() = 0;
  virtual int GetDeviceCount(int flow, unsigned* count) = 0;
  virtual int GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) = 0;
  // name is ASCII; value and second as the library's PropertyControl takes them.
  virtual int PropertyControl(const OsConfEndpoint& endpoint, const char* name, void** value,
                              void** second, int direction) = 0;
};

}  // namespace talmi
