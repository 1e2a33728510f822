#pragma once
// Shared by the fuzz targets: a private scratch folder for targets that read
// files, and a check that stops the run when an invariant breaks.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace talmi::fuzz {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A fresh folder in memory when /dev/shm is there (files are rewritten on
// every input), removed at exit. The path outlives static destruction: the
// exit handler runs after it.
inline const std::string& ScratchFolder() {
  static const std::string* root = [] {
    char tmpl[] = "/dev/shm/talmi-fuzz-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::snprintf(tmpl, sizeof tmpl, "/tmp/talmi-fuzz-XXXXXX");
    char* made = mkdtemp(tmpl);
    if (made == nullptr) abort();
    auto* path = new std::string(made);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return path;
  }();
  return *root;
}

inline void WriteRaw(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Splits an input into parts at a separator byte sequence, at most n parts.
inline std::string_view TakePart(std::string_view& rest, std::string_view separator) {
  size_t at = rest.find(separator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
  return part;
}

}  // namespace talmi::fuzz
