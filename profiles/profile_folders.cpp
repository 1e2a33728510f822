/*
 * Builds the folder and file paths of the profile store: the user folder, one data folder per
 * kind, the read-only default folder, and profile and light library files inside them. Each folder
 * path is returned with a trailing "/", so names are appended directly. Kind names and ids must
 * pass IsSafeFileIdentifier, and a refused one yields an empty path. Asking for the user or a kind
 * folder also sweeps its stale temporary files, on every call.
 */
#include "profiles/profile_folders.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "profiles/json_file.h"

namespace talmi {

namespace {

// Opening a data folder clears what interrupted writes left in it.
void SweepOnOpen(const std::string& folder) { (void)SweepStaleTempFiles(folder); }

}  // namespace

std::string UserFolderPath() {
  // The argument asks for the folder to be created. An empty result means there is no usable
  // folder, and it is passed on as empty.
  std::string folder = UserDataFolder(true);
  if (folder.empty()) return std::string();
  SweepOnOpen(folder);
  return folder + "/";
}

std::string DataFolderPath(std::string_view kindName) {
  if (!IsSafeFileIdentifier(kindName)) return std::string();
  std::string user = UserFolderPath();
  if (user.empty()) return std::string();
  std::string folder = user + std::string(kindName);
  // The kind folder is made before it is swept, so the sweep always has a folder to look in.
  MakeFolders(folder);
  SweepOnOpen(folder);
  return folder + "/";
}

std::string DefaultFolderPath() { return ProgramFolder() + "/DefaultData/"; }

std::string DefaultProfilePath(std::string_view kindName) {
  if (!IsSafeFileIdentifier(kindName)) return std::string();
  return DefaultFolderPath() + std::string(kindName) + kProfileExtension;
}

std::string ProfileFilePath(const std::string& folder, std::string_view id) {
  if (folder.empty() || !IsSafeFileIdentifier(id)) return std::string();
  std::string path = NormalizePathSeparators(folder);
  if (path.back() != '/') path += '/';
  return path + std::string(id) + kProfileExtension;
}

std::string LightLibraryPath(std::string_view kindName) {
  std::string folder = DataFolderPath(kindName);
  if (folder.empty()) return std::string();
  return folder + kLightLibraryName + kLightLibraryExtension;
}

// Example: "x/y/p.Json" gives "x/y/", and "p.Json", which has no "/", gives "".
std::string FolderOfPath(const std::string& path) {
  std::string normal = NormalizePathSeparators(path);
  size_t slash = normal.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return normal.substr(0, slash + 1);
}

}  // namespace talmi
