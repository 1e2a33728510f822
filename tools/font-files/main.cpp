// Makes the program's Font folder from the system's open fonts: a face of a
// font collection (.ttc) becomes a font file of its own, a single font is
// copied. Each file is written beside its target and renamed into place, so
// builds running at the same time never see half a file.
//
//   talmi-font-files <Font folder> <stamp file> <rule>...
//   rule: <target name>=<source file>[#<family of the face>]
//
// A source that does not exist is skipped with a note (the program starts
// without that font); a source that exists but cannot be used fails.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/font-files/sfnt.h"

namespace {

using talmi::fonts::Bytes;

std::optional<Bytes> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteAtomically(const std::string& path, const Bytes& bytes) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool Unchanged(const std::string& path, const Bytes& bytes) {
  const std::optional<Bytes> old = ReadFile(path);
  return old && *old == bytes;
}

// 1 written or already current, 0 source missing, -1 failed.
int MakeOne(const std::string& folder, const std::string& rule) {
  const size_t eq = rule.find('=');
  if (eq == std::string::npos || eq == 0) {
    std::fprintf(stderr, "font-files: bad rule \"%s\"\n", rule.c_str());
    return -1;
  }
  const std::string target = folder + "/" + rule.substr(0, eq);
  std::string source = rule.substr(eq + 1);
  std::string family;
  if (const size_t hash = source.find('#'); hash != std::string::npos) {
    family = source.substr(hash + 1);
    source.resize(hash);
  }
  const std::optional<Bytes> in = ReadFile(source);
  if (!in) {
    std::printf("font-files: %s not found, %s skipped\n", source.c_str(), target.c_str());
    return 0;
  }
  Bytes out;
  if (family.empty()) {
    out = *in;
  } else if (!talmi::fonts::ExtractFace(*in, family, out)) {
    std::fprintf(stderr, "font-files: no face \"%s\" in %s\n", family.c_str(), source.c_str());
    return -1;
  }
  if (Unchanged(target, out)) return 1;
  if (!WriteAtomically(target, out)) {
    std::fprintf(stderr, "font-files: cannot write %s\n", target.c_str());
    return -1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: talmi-font-files <folder> <stamp> <target>=<source>[#family]...\n");
    return 2;
  }
  const std::string folder = argv[1];
  int failed = 0;
  for (int i = 3; i < argc; ++i)
    if (MakeOne(folder, argv[i]) < 0) failed = 1;
  if (failed) return 1;
  std::ofstream stamp(argv[2], std::ios::trunc);
  return stamp ? 0 : 1;
}
