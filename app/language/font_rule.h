#pragma once
// Which UI font family a language switch needs: Simplified and Traditional
// Chinese and Thai have a family of their own, every other language shares
// the Latin one.
#include "ui/ui_fonts.h"

namespace talmi {

inline constexpr int kNoLanguage = -1;

struct LanguageFont {
  int index;
  const char* family;
};
// Language indexes with a family of their own.
inline constexpr LanguageFont kLanguageFonts[] = {
    {0, kFontFamilySimplified},
    {2, kFontFamilyTraditional},
    {15, kFontFamilyThai},
};

// The family a switch from language current to index needs, or nullptr when
// the family stays (the Latin family is set only when coming from no
// language or from one with a family of its own).
const char* FontFamilyForSwitch(int current, int index);

}  // namespace talmi
