// The skin attribute parsers: every value is either understood or refused,
// never misread; an attribute list is walked to its first malformed pair.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "toolkit/core/attr_parse.h"

using namespace talmi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DWORD colour = 0;
  int number = 0;
  RECT rc{};
  SIZE sz{};
  (void)ParseColor(text, colour);
  if (ParseInt(text, number)) {
    // What was read as a number prints back as that number.
    int again = 0;
    fuzz::Check(ParseInt(std::to_string(number), again) && again == number);
  }
  (void)ParseBool(text);
  (void)ParseRect(text, rc);
  (void)ParseSize(text, sz);
  int seen = 0;
  const int pairs = ForEachAttribute(text, [&](std::string_view name, std::string_view value) {
    fuzz::Check(!name.empty());
    fuzz::Check(name.data() >= text.data() && value.data() + value.size() <= text.data() + text.size());
    ++seen;
  });
  fuzz::Check(pairs == seen);
  const std::string normal = NormalizePath(text);
  fuzz::Check(normal.find('\\') == std::string::npos && normal.size() == text.size());
  (void)JoinPath(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
  (void)IsAbsolutePath(text);
  return 0;
}
