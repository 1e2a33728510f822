/*
 * Finds out which optional filters the machine can run by looking for their library files. For the
 * pitch shifter it walks the LADSPA folders and, for each readable file of the given name, loads
 * it with dlopen and asks its ladspa_descriptor function for descriptors until one carries the
 * wanted label; the first such path wins. For the echo canceller it only checks that the WebRTC
 * SPA library is readable under SPA_PLUGIN_DIR or the compiled-in folder.
 */
#include "sdk/plugin_probe.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#ifndef TALMI_SPA_PLUGIN_DIR
// Compiled-in fallback for the SPA plugin folder, used when SPA_PLUGIN_DIR is unset or not
// absolute; a build can define its own.
#define TALMI_SPA_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/spa-0.2"
#endif

namespace talmi::osconf {
namespace {

// The first members of a LADSPA descriptor, the part the label check reads.
struct LadspaDescriptorHead {
  unsigned long uniqueId;
  const char* label;
};
using LadspaDescriptorFn = const LadspaDescriptorHead* (*)(unsigned long index);
// Upper bound on descriptor indexes probed per library, so a function that never returns null
// still ends the scan.
constexpr unsigned long kMaxDescriptors = 256;

// $LADSPA_PATH when set (it replaces the usual folders, as for every LADSPA
// host), else the usual folders.
std::vector<std::string> LadspaFolders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("LADSPA_PATH"); env != nullptr) {
    std::stringstream parts(env);
    std::string part;
    while (std::getline(parts, part, ':')) {
      // Empty entries (from "::" or a trailing colon) and relative paths are dropped, so a set but
      // useless variable yields no folders at all.
      if (!part.empty() && part[0] == '/') out.push_back(part);
    }
    return out;
  }
  for (const char* f : {"/usr/lib/ladspa", "/usr/local/lib/ladspa",
                        "/usr/lib/x86_64-linux-gnu/ladspa", "/usr/lib64/ladspa"}) {
    out.emplace_back(f);
  }
  return out;
}

bool HoldsLabel(const std::string& path, const char* label) {
  // RTLD_NOW resolves every symbol at load, so a library with missing dependencies fails here;
  // RTLD_LOCAL keeps its symbols out of the global namespace.
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  bool found = false;
  if (auto fn = reinterpret_cast<LadspaDescriptorFn>(::dlsym(lib, "ladspa_descriptor"))) {
    for (unsigned long i = 0; i < kMaxDescriptors && !found; ++i) {
      const LadspaDescriptorHead* d = fn(i);
      // A null descriptor ends the library's list.
      if (d == nullptr) break;
      found = d->label != nullptr && std::strcmp(d->label, label) == 0;
    }
  }
  ::dlclose(lib);
  return found;
}

}  // namespace

std::string FindLadspaPlugin(const std::string& file, const char* label) {
  for (const std::string& folder : LadspaFolders()) {
    const std::string path = folder + "/" + file;
    // access skips missing or unreadable files without a dlopen; folder order decides which copy
    // wins.
    if (::access(path.c_str(), R_OK) == 0 && HoldsLabel(path, label)) return path;
  }
  return std::string();
}

bool EchoCancellerAvailable() {
  const char* env = std::getenv("SPA_PLUGIN_DIR");
  const std::string dir = env != nullptr && env[0] == '/' ? env : TALMI_SPA_PLUGIN_DIR;
  return ::access((dir + "/aec/libspa-aec-webrtc.so").c_str(), R_OK) == 0;
}

}  // namespace talmi::osconf
