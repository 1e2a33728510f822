/*
 * Replaces files so that a reader sees either the old or the new content, reads whole files up to
 * a size limit, and checks identifiers that become file names. WriteFileAtomically writes into a
 * temporary file named from the target plus kTempInfix and kTempPattern, flushes it, renames it
 * over the target and then flushes the folder. IsTempFileName recognises exactly that naming, and
 * SweepStaleTempFiles uses it to remove temporaries that an interrupted write left behind. The
 * temporary naming is the only state these functions share.
 */
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace talmi {
namespace {

// Upper bound checked by IsSafeFileIdentifier.
constexpr size_t kMaxIdentifierBytes = 128;
// mkostemp replaces these six characters.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::string_view kTempPattern = "XXXXXX";

bool IsTempChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A write may take only part of the buffer, so the loop resumes after the bytes already written.
// EINTR is retried, and a zero return counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// "a/b/c" gives "a/b", "/x" gives "/", and a bare "x" gives "." so that SyncFolder always has a
// folder to open.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  // For "settings.json" the template is "settings.json.tmp-XXXXXX". mkostemp rewrites it in place
  // to the real name, which rename and unlink then use. Keeping it in the target's folder keeps
  // the rename within one file system.
  std::string tmpl = path + std::string(kTempInfix) + std::string(kTempPattern);
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The content is flushed before the rename, so the final name never points at data that is not
  // yet on disk.
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  // Keep the permissions an existing file had; new files get 0644.
  struct stat st {};
  // mkostemp creates the file with mode 0600. Without this step a replaced file would lose its
  // permissions and a new one would be readable only by its owner.
  mode_t mode = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
  // Deferred write errors can surface at close, so a failing close also abandons the replacement.
  if (::close(fd) != 0) ok = false;
  // On any failure the temporary file is unlinked, and the target is left untouched.
  if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0) {
    SyncFolder(FolderOf(path));
    return true;
  }
  ::unlink(tmpl.c_str());
  return false;
}

bool IsTempFileName(std::string_view name) {
  const size_t suffix = kTempInfix.size() + kTempPattern.size();
  // At least one character must come before the suffix, so ".tmp-abc123" on its own (11
  // characters) is refused.
  if (name.size() <= suffix) return false;
  const std::string_view tail = name.substr(name.size() - suffix);
  if (tail.substr(0, kTempInfix.size()) != kTempInfix) return false;
  for (char c : tail.substr(kTempInfix.size())) {
    if (!IsTempChar(c)) return false;
  }
  return true;
}

int SweepStaleTempFiles(const std::string& folder, int minAgeSeconds) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return -1;
  // The open folder's descriptor makes fstatat and unlinkat act on names inside it, not on the
  // process's current folder.
  const int dirFd = ::dirfd(dir);
  const time_t now = ::time(nullptr);
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (!IsTempFileName(e->d_name)) continue;
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW a symbolic link is examined itself, so S_ISREG fails and the link
    // is skipped, never followed.
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // With minAgeSeconds 60, a file changed 30 seconds ago stays. A modification time in the
    // future gives a negative age and also stays.
    if (now - st.st_mtime < minAgeSeconds) continue;
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

// out is cleared on entry and again on any failure, so a caller never sees partial content.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    // The limit is checked before appending: a file of exactly maxBytes is accepted, and one more
    // byte fails the whole read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) { ok = false; break; }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

// ".." is refused anywhere, even in "a..b". Bytes 0x80 and above pass because c is unsigned, and
// NUL is caught by c < 0x20.
bool IsSafeFileIdentifier(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdentifierBytes) return false;
  if (id == "." || id.find("..") != std::string_view::npos) return false;
  for (unsigned char c : id) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace talmi
