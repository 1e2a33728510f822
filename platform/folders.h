#pragma once
// Where things live on this platform. Every function returns a folder path
// without a trailing "/".
#include <string>

namespace talmi {

inline constexpr const char* kProductName = "TALMI KT-380 Device";

// $XDG_DATA_HOME, else ~/.local/share (the local application data folder).
std::string LocalAppDataFolder();
// $TMPDIR, else /tmp.
std::string TempFolder();
// The folder that holds skin/, DefaultData/, Font/, SDK/: $TALMI_PROGRAM_DIR
// when set, else ProgramFolderFor(the executable's folder).
std::string ProgramFolder();
// The folder of the running executable; empty when it cannot be found.
std::string ExecutableFolder();
// Beside the executable when skin/ is there; else the folder named by the
// file "program-dir" beside it (a build writes the checkout's path there,
// so a program started from its build folder finds the checkout's data);
// else <prefix>/share/talmi-kt380 for an executable in <prefix>/bin.
std::string ProgramFolderFor(const std::string& exeDir);
inline constexpr const char* kProgramDirFileName = "program-dir";
// ProgramFolder() + "/skin".
std::string ResourceRoot();
// LocalAppDataFolder() + "/TALMI KT-380 Device"; created when create is set.
std::string UserDataFolder(bool create);
// $XDG_CONFIG_HOME (else ~/.config) + "/TALMI KT-380 Device"; created when create is set.
std::string UserConfigFolder(bool create);
// $XDG_RUNTIME_DIR, else ~/.cache/talmi-kt380-runtime (created 0700, checked
// to be a real folder of ours closed to others; empty when it is not).
std::string RuntimeFolder();

// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0755);

}  // namespace talmi
