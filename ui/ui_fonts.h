#pragma once
// The UI fonts: one table of font ids and sizes, registered in the family
// of the language in force and shared by every window. The families are
// the names the skins know; the program maps them to the fonts it ships.
#include <string>

namespace talmi {

class CPaintManagerUI;

inline constexpr const char* kFontFamilySimplified = "汉仪菱心体简";
inline constexpr const char* kFontFamilyTraditional = "Noto Sans CJK TC Regular";
inline constexpr const char* kFontFamilyThai = "Noto Sans Thai";
inline constexpr const char* kFontFamilyLatin = "Verdana Unicode MS";

// Font id -1 is the default font.
struct UiFontRow {
  int id;
  int size;
  bool bold;
  bool underline;
};
inline constexpr int kDefaultFontId = -1;
inline constexpr UiFontRow kUiFontTable[] = {
    {kDefaultFontId, 14, false, false},
    {0, 15, false, false},
    {1, 14, false, true},
    {2, 18, false, false},
    {3, 30, false, false},
    {4, 16, false, false},
    {5, 20, false, false},
    {6, 22, false, false},
    {7, 14, false, false},
    {8, 12, false, false},
    {9, 11, false, false},
    {10, 10, false, false},
    {11, 28, false, false},
    {50, 18, true, false},
};

// Removes every font of the window and the shared ones, then registers the
// table above in family as shared fonts (every window uses them).
void SetUiFont(CPaintManagerUI& pm, const std::string& family);

}  // namespace talmi
