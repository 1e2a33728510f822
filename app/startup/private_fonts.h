#pragma once
// The program's display fonts, from the Font folder beside the program,
// private to the process. A missing or unreadable file is skipped.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace talmi {

inline constexpr std::array<std::string_view, 4> kPrivateFontFiles{
    "Font\\Simplified_Chinese.ttf", "Font\\Zentaro-Regular.otf",
    "Font\\NotoSansThai-Regular.ttf", "Font\\NotoSansCJKtc-Regular.otf"};

class CPrivateFonts {
 public:
  CPrivateFonts() = default;
  ~CPrivateFonts() { Remove(); }
  CPrivateFonts(const CPrivateFonts&) = delete;
  CPrivateFonts& operator=(const CPrivateFonts&) = delete;

  // Loads the four files from programFolder; returns how many were added.
  // Needs the UI application (InitToolkit).
  int Load(const std::string& programFolder);
  // Removes them in the reverse order of loading.
  void Remove();

 private:
  std::vector<int> m_ids;  // -1 where adding failed
};

}  // namespace talmi
