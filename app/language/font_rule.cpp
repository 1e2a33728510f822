/*
 * Picks the font family for a language switch: the target's own family, Latin when leaving no
 * language or an own-family language, otherwise nullptr.
 */
#include "app/language/font_rule.h"

namespace talmi {
namespace {

const char* OwnFamily(int index) {
  for (const LanguageFont& f : kLanguageFonts)
    if (f.index == index) return f.family;
  return nullptr;
}

}  // namespace

const char* FontFamilyForSwitch(int current, int index) {
  if (const char* own = OwnFamily(index)) return own;
  // Example: from 0 (Simplified) to 5 gives the Latin family; from 5 to 7 gives nullptr because
  // Latin is already set.
  if (current == kNoLanguage || OwnFamily(current)) return kFontFamilyLatin;
  return nullptr;
}

}  // namespace talmi
