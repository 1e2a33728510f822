// The Font folder made at build time: its four files load, and the family
// names the language rule uses reach the shipped families.
#include <QFont>
#include <QFontInfo>

#include <filesystem>

#include "app/startup/font_families.h"
#include "app/startup/private_fonts.h"
#include "profiles/json_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_paths.h"
#include "ui/ui_fonts.h"

namespace talmi::test {
namespace {

TEST(LanguageFonts, TheRuleFamiliesAreServedByTheShippedFonts) {
  for (std::string_view file : kPrivateFontFiles) {
    const std::string path = SourcePath("/") + NormalizePathSeparators(file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made (font package missing)";
  }
  CPrivateFonts fonts;
  ASSERT_EQ(fonts.Load(TestSourceDir()), 4);
  RegisterFontFamilies();
  const struct {
    const char* family;
    const char* shipped;
  } cases[] = {
      {kFontFamilySimplified, "Noto Sans CJK SC"},
      {kFontFamilyTraditional, "Noto Sans CJK TC"},
      {kFontFamilyThai, "Noto Sans Thai"},
      {kFontFamilyLatin, "Noto Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.family))).family().toStdString(), c.shipped);
  }
  fonts.Remove();
}

}  // namespace
}  // namespace talmi::test
