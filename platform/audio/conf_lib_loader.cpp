/*
 * Implements IConfLib by loading the audio library with dlopen and binding its entry points with
 * dlsym. Load binds every expected name; if any name is missing, it closes the library again and
 * resets the entry table. Every call forwards to the bound function when a library is loaded, and
 * otherwise answers kConfLibSkipped. PropertyControl widens the ASCII property name into the wide
 * string the library takes.
 */
#include "platform/audio/conf_lib_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/debug_output.h"
#include "platform/folders.h"

namespace talmi {
namespace {

// stat follows symbolic links, so a link to a regular file counts as a file.
bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Fn>
bool Bind(void* handle, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(::dlsym(handle, name));
  // Only the first missing name is recorded, so the error names the first absent entry point.
  if (out == nullptr && error.empty()) error = std::string("no entry point ") + name;
  return out != nullptr;
}

}  // namespace

// The program folder's SDK copy comes first. The executable folder's copy is added only when that
// folder is known and the path differs.
std::vector<std::string> ConfLibCandidates() {
  const std::string file = std::string("/SDK/") + OSCONF_LIBRARY_FILE;
  std::vector<std::string> out{ProgramFolder() + file};
  const std::string exe = ExecutableFolder();
  if (!exe.empty() && exe + file != out.front()) out.push_back(exe + file);
  return out;
}

CConfLibLoader::~CConfLibLoader() = default;

// Only the first existing file is tried; if that load fails, later candidates are not attempted.
CConfLibLoader::LoadResult CConfLibLoader::LoadFirst(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    if (IsFile(p)) return Load(p);
  }
  error_ = "no audio library in SDK/";
  return kNoFile;
}

CConfLibLoader::LoadResult CConfLibLoader::Load(const std::string& path) {
  // Once a library is loaded, further calls keep it, and path_ keeps the earlier path whatever is
  // passed.
  if (handle_ != nullptr) return kLoaded;
  error_.clear();
  // path_ is recorded before the checks, so it names the file even when the load fails.
  path_ = path;
  if (!IsFile(path)) {
    error_ = "no file " + path;
    return kNoFile;
  }
  // Its own dependencies are the system's; a full path keeps the search to it.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    error_ = why != nullptr ? why : "dlopen failed";
    DebugOutput("audio library not loaded: " + error_);
    return kUnloadable;
  }
  // On failure the handle and every bound entry are cleared, so no pointer into the closed library
  // remains.
  if (!Resolve()) {
    DebugOutput("audio library not used: " + error_);
    ::dlclose(handle_);
    handle_ = nullptr;
    fn_ = Entries{};
    return kUnloadable;
  }
  return kLoaded;
}

bool CConfLibLoader::Resolve() {
  bool ok = Bind(handle_, "ConfLibInit", fn_.init, error_);
  // Bind comes before "&& ok" so every name is still tried after a failure; reversing the operands
  // would skip the remaining binds.
  ok = Bind(handle_, "CreateDeviceList", fn_.createDeviceList, error_) && ok;
  ok = Bind(handle_, "GetDeviceCount", fn_.getDeviceCount, error_) && ok;
  ok = Bind(handle_, "GetDeviceById", fn_.getDeviceById, error_) && ok;
  ok = Bind(handle_, "PropertyControl", fn_.propertyControl, error_) && ok;
  // Resolved only: the program never calls them, but a library without them
  // is not the one it expects.
  ok = Bind(handle_, "RegisterCallbackFunction", fn_.registerCallback, error_) && ok;
  ok = Bind(handle_, "ConfLibUnInit", fn_.uninit, error_) && ok;
  ok = Bind(handle_, "ShowAsioPanel", fn_.showAsioPanel, error_) && ok;
  ok = Bind(handle_, "PlayTestSound", fn_.playTestSound, error_) && ok;
  ok = Bind(handle_, "StopTestSound", fn_.stopTestSound, error_) && ok;
  ok = Bind(handle_, "CloseTestSound", fn_.closeTestSound, error_) && ok;
  return ok;
}

// Each entry forwards only while a library is loaded; otherwise it answers kConfLibSkipped.
int CConfLibLoader::ConfLibInit() { return Loaded() ? fn_.init() : kConfLibSkipped; }

int CConfLibLoader::ConfLibUnInit() { return Loaded() ? fn_.uninit() : kConfLibSkipped; }

int CConfLibLoader::CreateDeviceList() {
  return Loaded() ? fn_.createDeviceList() : kConfLibSkipped;
}

int CConfLibLoader::GetDeviceCount(int flow, unsigned* count) {
  return Loaded() ? fn_.getDeviceCount(flow, count) : kConfLibSkipped;
}

int CConfLibLoader::GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) {
  return Loaded() ? fn_.getDeviceById(flow, index, endpoint) : kConfLibSkipped;
}

int CConfLibLoader::PropertyControl(const OsConfEndpoint& endpoint, const char* name,
                                    void** value, void** second, int direction) {
  if (!Loaded()) return kConfLibSkipped;
  std::wstring wide;
  // Each byte widens directly to a wchar_t, so "Mute" becomes L"Mute". A null name passes an empty
  // wide string.
  for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  }
  return fn_.propertyControl(endpoint, wide.c_str(), value, second, direction);
}

}  // namespace talmi
