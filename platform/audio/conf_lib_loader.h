#pragma once
// Loads the audio library with dlopen and resolves its eleven entry points.
// A missing file, a file the loader refuses or a library that lacks any entry
// point leaves it unloaded: every call is then skipped (kConfLibSkipped).
// The library is never unloaded while the loader lives; its PipeWire
// threads stay with the process, as the page keeps it for the whole run.
#include <string>
#include <vector>

#include "platform/audio/conf_lib.h"

namespace talmi {

// Where the program looks for the library, in order: the program folder's
// SDK/, then the SDK/ beside the executable (a build folder).
std::vector<std::string> ConfLibCandidates();

class CConfLibLoader final : public IConfLib {
 public:
  enum LoadResult { kLoaded = 1, kNoFile = 0, kUnloadable = -1 };

  CConfLibLoader() = default;
  ~CConfLibLoader() override;
  CConfLibLoader(const CConfLibLoader&) = delete;
  CConfLibLoader& operator=(const CConfLibLoader&) = delete;

  // The first candidate that exists; kNoFile when none does.
  LoadResult LoadFirst(const std::vector<std::string>& paths);
  LoadResult Load(const std::string& path);
  // Why the last load failed (dlerror's text or the missing entry point).
  const std::string& LoadError() const { return error_; }
  const std::string& Path() const { return path_; }

  bool Loaded() const override { return handle_ != nullptr; }
  int ConfLibInit() override;
  int ConfLibUnInit();
  int CreateDeviceList() override;
  int GetDeviceCount(int flow, unsigned* count) override;
  int GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) override;
  int PropertyControl(const OsConfEndpoint& endpoint, const char* name, void** value,
                      void** second, int direction) override;

 private:
  struct Entries {
    ConfLibInitFn init = nullptr;
    CreateDeviceListFn createDeviceList = nullptr;
    GetDeviceCountFn getDeviceCount = nullptr;
    GetDeviceByIdFn getDeviceById = nullptr;
    PropertyControlFn propertyControl = nullptr;
    RegisterCallbackFunctionFn registerCallback = nullptr;
    ConfLibUnInitFn uninit = nullptr;
    ShowAsioPanelFn showAsioPanel = nullptr;
    PlayTestSoundFn playTestSound = nullptr;
    StopTestSoundFn stopTestSound = nullptr;
    CloseTestSoundFn closeTestSound = nullptr;
  };
  bool Resolve();

  void* handle_ = nullptr;
  Entries fn_;
  std::string path_;
  std::string error_;
};

}  // namespace talmi
