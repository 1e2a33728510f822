#include "app/startup/font_families.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/ui_fonts.h"

namespace talmi {
namespace {

constexpr std::string_view kShippedSimplified = "Noto Sans CJK SC";
constexpr std::string_view kShippedTraditional = "Noto Sans CJK TC";
constexpr std::string_view kShippedThai = "Noto Sans Thai";
constexpr std::string_view kShippedLatin = "Noto Sans";

// Latin text inside Chinese or Thai, and Chinese or Japanese names inside
// Latin text, still find a shipped face.
constexpr FontFamilyMap kFontFamilyMaps[] = {
    {kFontFamilySimplified, {kShippedSimplified, kShippedLatin}},
    {kFontFamilyTraditional, {kShippedTraditional, kShippedLatin}},
    {kFontFamilyThai, {kShippedThai, kShippedLatin}},
    {kFontFamilyLatin, {kShippedLatin, kShippedSimplified}},
};

QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

void RegisterFontFamilies() {
  for (const FontFamilyMap& m : kFontFamilyMaps) {
    QStringList shipped;
    for (std::string_view f : m.shipped) shipped << ToQString(f);
    QFont::insertSubstitutions(ToQString(m.uiFamily), shipped);
  }
}

}  // namespace talmi
