#pragma once
// The values last set, kept across restarts as a driver keeps its settings:
// $XDG_STATE_HOME/talmi-kt380/osConfLib.state (default ~/.local/state).
// One value a line: "<scope>\t<key>\t<value>", scope being an endpoint's node
// name or "library". Written whole and atomically after every change.
#include <map>
#include <string>

namespace talmi::osconf {

inline constexpr const char* kLibraryScope = "library";

class CStateFile {
 public:
  // The default location; an empty path keeps everything in memory only.
  static std::string DefaultPath();

  explicit CStateFile(std::string path) : path_(std::move(path)) {}

  // Reads the file; a missing or broken one reads as empty (lines that do
  // not parse are skipped, a file beyond 256 KiB is ignored).
  void Load();
  // false when the file could not be written (the values stay in memory).
  bool Save() const;

  const std::string* Get(const std::string& scope, const std::string& key) const;
  // Scopes and keys with a tab or a line end are refused (false).
  bool Set(const std::string& scope, const std::string& key, const std::string& value);
  void Erase(const std::string& scope, const std::string& key);

  using Scope = std::map<std::string, std::string>;
  const std::map<std::string, Scope>& All() const { return values_; }

 private:
  std::string path_;
  std::map<std::string, Scope> values_;
};

}  // namespace talmi::osconf
