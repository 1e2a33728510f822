// The INI reader and writer: whatever the file holds, a value written reads
// back (on one line), and the other sections' values stay as they were.
#include <strings.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "profiles/ini_file.h"

using namespace talmi;

namespace {

bool Plain(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (unsigned char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

bool PlainValue(std::string_view s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file, then (after a NUL each) a section, a key and a value.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view nul("\0", 1);
  std::string_view file = fuzz::TakePart(rest, nul);
  const std::string section(fuzz::TakePart(rest, nul));
  const std::string key(fuzz::TakePart(rest, nul));
  const std::string value(rest);
  const std::string path = fuzz::ScratchFolder() + "/main.ini";
  fuzz::WriteRaw(path, file);

  (void)ReadIniValue(path, section, key, "fallback");
  const std::string otherBefore = ReadIniValue(path, "SKINIMAGE", "IMAGE", "-");
  if (WriteIniValue(path, section, key, value) != 1) return 0;
  if (Plain(section) && Plain(key) && PlainValue(value)) {
    fuzz::Check(ReadIniValue(path, section, key, "fallback") == value);
    if (strcasecmp(section.c_str(), "SKINIMAGE") != 0) {
      fuzz::Check(ReadIniValue(path, "SKINIMAGE", "IMAGE", "-") == otherBefore);
    }
  }
  return 0;
}
