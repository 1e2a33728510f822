/*
 * Keeps a scope → key → value map in memory and mirrors it into one text file. Load replaces the
 * map with what the file holds; Set and Erase change only memory; Save rewrites the whole file
 * from the map, so a change survives a restart only once Save succeeds.
 */
#include "sdk/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace talmi::osconf {
namespace {

constexpr size_t kMaxFileBytes = 256 * 1024;

bool Clean(const std::string& s) { return s.find_first_of("\t\r\n") == std::string::npos; }

// Creates each directory along path with mode 0700, one prefix at a time: for "/a/b" it makes
// "/a", then "/a/b". A directory that already exists is not an error.
bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos != std::string::npos;) {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// XDG_STATE_HOME counts only when it is absolute. Otherwise HOME is used, and if that is not
// absolute either the result is empty.
std::string CStateFile::DefaultPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    base = std::string(home) + "/.local/state";
  }
  return base + "/talmi-kt380/osConfLib.state";
}

void CStateFile::Load() {
  values_.clear();
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  // Reading one byte past the limit tells an oversized file apart from one of exactly 256 KiB,
  // which is still accepted.
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (static_cast<size_t>(in.gcount()) > kMaxFileBytes) return;
  text.resize(static_cast<size_t>(in.gcount()));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    // A line needs two tabs with a non-empty scope and key. The value is everything after the
    // second tab and may be empty, and a later line for the same scope and key wins.
    if (b == std::string::npos || a == 0 || b == a + 1) continue;
    values_[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
}

bool CStateFile::Save() const {
  if (path_.empty()) return false;
  const size_t slash = path_.find_last_of('/');
  if (slash == std::string::npos || !MakeFolders(path_.substr(0, slash))) return false;
  std::string text;
  for (const auto& [scope, keys] : values_) {
    for (const auto& [key, value] : keys) text += scope + "\t" + key + "\t" + value + "\n";
  }
  // Writing a sibling temporary file, syncing it and renaming it over the old one means the file
  // on disk is always either the old contents or the new contents whole.
  const std::string temp = path_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close runs even after a failed write, so the descriptor is always released.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

const std::string* CStateFile::Get(const std::string& scope, const std::string& key) const {
  auto s = values_.find(scope);
  if (s == values_.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

bool CStateFile::Set(const std::string& scope, const std::string& key, const std::string& value) {
  if (scope.empty() || key.empty() || !Clean(scope) || !Clean(key) || !Clean(value)) return false;
  values_[scope][key] = value;
  return true;
}

void CStateFile::Erase(const std::string& scope, const std::string& key) {
  auto s = values_.find(scope);
  if (s == values_.end()) return;
  s->second.erase(key);
  if (s->second.empty()) values_.erase(s);
}

}  // namespace talmi::osconf
