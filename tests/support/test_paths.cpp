/*
 * Resolves the source and build tree folders for a test program once per process. If both
 * environment variables are set they are used as given. Otherwise the code walks up from the
 * running executable's folder to the first one holding the key=value file, and reads both paths
 * from it. Paths() caches the result in a function-local static, so the lookup and the file read
 * happen only on the first call. Any failure prints a reason to stderr and aborts the program.
 */
#include "tests/support/test_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Written by the configure step (tests/support/CMakeLists.txt).
constexpr const char* kPathsFile = "talmi_test_paths.txt";

struct TreePaths {
  std::string source;
  std::string binary;
};

// Aborting rather than returning keeps every caller free of error handling, and a missing path is
// never silently replaced by an empty string.
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "test paths: %s\n", why.c_str());
  std::abort();
}

// The nearest folder at or above the program's own that holds the file.
fs::path FindPathsFile() {
  std::error_code ec;
  // This relies on the Linux /proc filesystem; it gives the executable's real path even when the
  // program was started through a relative path or a symlink.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) Fail("cannot read /proc/self/exe: " + ec.message());
  for (fs::path dir = self.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / kPathsFile;
    // An error from exists() is treated like "not here", and the walk goes on upwards.
    if (fs::exists(candidate, ec)) return candidate;
    // The parent of the root is the root itself, so without this break the loop would never end.
    if (dir == dir.root_path()) break;
  }
  Fail(std::string("no ") + kPathsFile + " above " + self.string() +
       " (run the program from its build tree, or set TALMI_TEST_SOURCE_DIR and TALMI_TEST_BINARY_DIR)");
}

// Lines of the form key=value; unknown keys are ignored.
TreePaths ReadPathsFile(const fs::path& file) {
  TreePaths paths;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // A line without '=' is skipped; the value keeps everything after the first '=', so a path may
    // itself contain '='.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "source") paths.source = line.substr(eq + 1);
    if (key == "binary") paths.binary = line.substr(eq + 1);
  }
  // A key that appears twice keeps its last value; a missing or empty source or binary aborts.
  if (paths.source.empty() || paths.binary.empty()) Fail("incomplete " + file.string());
  return paths;
}

const TreePaths& Paths() {
  static const TreePaths paths = [] {
    const char* source = std::getenv("TALMI_TEST_SOURCE_DIR");
    const char* binary = std::getenv("TALMI_TEST_BINARY_DIR");
    // Both variables must be set: one alone is ignored, and the file is read instead.
    if (source != nullptr && binary != nullptr) return TreePaths{source, binary};
    return ReadPathsFile(FindPathsFile());
  }();
  return paths;
}

}  // namespace

const std::string& TestSourceDir() { return Paths().source; }
const std::string& TestBinaryDir() { return Paths().binary; }
