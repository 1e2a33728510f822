// The language in force: the font rule, the remembered choice, the first
// start by the user's locale, the English text behind missing keys and the
// switch by message 3089.
#include <fstream>

#include "app/language/font_rule.h"
#include "app/language/language_combo.h"
#include "app/language/language_list.h"
#include "platform/settings_store.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/combo.h"
#include "ui/ui_fonts.h"

namespace talmi::test {
namespace {

// Debug lines while alive.
class DebugLines {
 public:
  // Remembers whether debug output was on, turns it on and collects every line into lines.
  DebugLines() : m_wasOn(DebugOutputEnabled()) {
    SetDebugOutputEnabled(true);
    SetDebugOutputSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  // The sink is cleared before the old state comes back, so no line reaches this object after it
  // is gone.
  ~DebugLines() {
    SetDebugOutputSink({});
    SetDebugOutputEnabled(m_wasOn);
  }
  // Substring match against each collected line.
  bool Contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  bool m_wasOn;
};

// These are the ids stored in the settings, not indexes into the language list such as kGerman.
// RememberedId is compared against them.
constexpr uint32_t kGermanId = 1031;
constexpr uint32_t kChineseId = 2052;
// A window font no language switch registers: gone once the fonts were set.
constexpr int kMarkerFont = 77;

// One rule case: the language in force, the target index and the expected family.
struct RuleCase {
  int current;
  int index;
  const char* family;  // nullptr: the family stays
};

// Reading the table: from kNoLanguage every target gets its family. The Latin family is set only
// when leaving Thai, Chinese or Traditional, so Thai to Korean gives Latin, while English to
// Korean and German to Japanese keep the family.
TEST(LanguageFontRule, OwnFamiliesForChineseAndThaiTheLatinOneOnlyWhenItChanges) {
  const RuleCase cases[] = {
      {kNoLanguage, kChinese, kFontFamilySimplified}, {kNoLanguage, kEnglish, kFontFamilyLatin},
      {kNoLanguage, kTraditional, kFontFamilyTraditional}, {kNoLanguage, kThai, kFontFamilyThai},
      {kEnglish, kKorean, nullptr},                   {kThai, kKorean, kFontFamilyLatin},
      {kKorean, kTraditional, kFontFamilyTraditional}, {kChinese, kEnglish, kFontFamilyLatin},
      {kTraditional, kJapanese, kFontFamilyLatin},    {kGerman, kThai, kFontFamilyThai},
      {kThai, kChinese, kFontFamilySimplified},       {kGerman, kJapanese, nullptr},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.index));
    const char* family = FontFamilyForSwitch(c.current, c.index);
    // nullptr is printed as "(stays)" on both sides, so EXPECT_STREQ always compares two strings.
    EXPECT_STREQ(family ? family : "(stays)", c.family ? c.family : "(stays)");
  }
}

struct LocaleCase {
  const char* locale;
  int index;
};

TEST(LanguageLocale, TheLocaleNamesAnEntryByLanguageAndRegion) {
  const LanguageList list = ReadLanguageList(SourcePath("/DefaultData/Language.config"));
  // The indexes below depend on this 16-entry order; Portuguese is index 9.
  ASSERT_EQ(list.size(), 16u);
  // The region picks the Chinese script: TW and HK give Traditional, CN and SG give Simplified.
  // The codeset and an "@" modifier do not matter, and C, POSIX, empty or unknown locales give -1.
  const LocaleCase cases[] = {
      {"de_DE.UTF-8", kGerman}, {"de_AT.UTF-8", kGerman}, {"en_GB.UTF-8", kEnglish},
      {"en_US", kEnglish},      {"zh_CN.UTF-8", kChinese}, {"zh_TW.Big5", kTraditional},
      {"zh_HK.UTF-8", kTraditional}, {"zh_SG.UTF-8", kChinese}, {"pt_PT.UTF-8", 9},
      {"pt_BR@latin", 9},       {"th_TH.UTF-8", kThai},   {"ja_JP.eucJP", kJapanese},
      {"C", -1},                {"C.UTF-8", -1},          {"POSIX", -1},
      {"", -1},                 {"xx_YY.UTF-8", -1},      {"klingon", -1},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(LanguageIndexForLocale(list, c.locale), c.index);
  }
}

TEST(LanguageList, ABrokenOrMissingListReadsAsNoLanguages) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
    size_t entries;
  } cases[] = {
      {"missing", nullptr, 0},
      {"not JSON", "{ \"Language\": [", 0},
      {"no array", R"({"Language": 5})", 0},
      {"entries without an id are skipped",
       R"({"Language": [{"Language_name": "x"}, {"Language_ID": 7, "Language_file": "lan_x.xml"}, 3]})", 1},
  };
  // The file is removed before each case, so "missing" really has no file, and removed after it,
  // so no content is left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/talmi-language-list-test.config";
    std::filesystem::remove(path);
    if (c.text) std::ofstream(path) << c.text;
    // In the last case only the object with a Language_ID counts; the object without one and the
    // bare 3 are skipped.
    const LanguageList list = ReadLanguageList(path);
    EXPECT_EQ(list.size(), c.entries);
    std::filesystem::remove(path);
  }
}

class LanguageTest : public AppTest {
 protected:
  static uint32_t RememberedId() {
    uint32_t id = 0;
    // A failed read counts as nothing remembered.
    return ReadRememberedLanguageId(id) == kSettingOk ? id : 0;
  }
  CPaintManagerUI& Pm() { return wnd->GetPaintManager(); }
  // The family of font -1, which the rule's family is compared against.
  std::string Family() { return Pm().GetFontInfo(-1).sFontName.str(); }
  // A switch that sets the fonts drops this marker, so its absence is the sign that the fonts were
  // set.
  void MarkFonts() { Pm().AddFont(kMarkerFont, "Marker", 9, false, false, false); }
  bool FontsWereSet() { return !Pm().HasFont(kMarkerFont); }
};

TEST_F(LanguageTest, TheFontFamilyChangesOnlyWhenTheRuleSaysSo) {
  Open();
  const struct {
    int from;
    int to;
    bool set;
    const char* family;
  } cases[] = {
      {kEnglish, kKorean, false, kFontFamilyLatin},
      {kThai, kKorean, true, kFontFamilyLatin},
      {kKorean, kTraditional, true, kFontFamilyTraditional},
      {kTraditional, kChinese, true, kFontFamilySimplified},
      {kGerman, kJapanese, false, kFontFamilyLatin},
  };
  // Each case first applies from, then marks, then applies to. When set is false the family is
  // left from the from language; for example, English to Korean keeps Latin.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    wnd->ApplyLanguage(c.from);
    ASSERT_EQ(wnd->CurrentLanguage(), c.from);
    MarkFonts();
    wnd->ApplyLanguage(c.to);
    EXPECT_EQ(wnd->CurrentLanguage(), c.to);
    EXPECT_EQ(FontsWereSet(), c.set);
    EXPECT_EQ(Family(), c.family);
  }
}

TEST_F(LanguageTest, TheFontTableIsRegisteredInTheFamily) {
  Open();
  wnd->ApplyLanguage(kThai);
  // Every table row must end up in the Thai family with the row's own size, bold and underline.
  for (const UiFontRow& row : kUiFontTable) {
    SCOPED_TRACE(row.id);
    const TFontInfo f = Pm().GetFontInfo(row.id);
    EXPECT_EQ(f.sFontName.str(), kFontFamilyThai);
    EXPECT_EQ(f.iSize, row.size);
    EXPECT_EQ(f.bBold, row.bold);
    EXPECT_EQ(f.bUnderline, row.underline);
  }
}

// Applying the language already in force writes no id, sets no fonts and leaves the resource
// manager's language as it was.
TEST_F(LanguageTest, TheLanguageInForceChangesAndWritesNothing) {
  Open();
  wnd->ApplyLanguage(kGerman);
  ASSERT_EQ(RememberedId(), kGermanId);
  // Something else remembered meanwhile (another instance, the user):
  // choosing the language in force must not write over it.
  ASSERT_EQ(RememberLanguageId(kChineseId), kSettingOk);
  MarkFonts();
  // A sentinel language: it still being there afterwards shows the resource manager was not
  // touched.
  CResourceManager::GetInstance()->SetLanguage("marker");
  wnd->ApplyLanguage(kGerman);
  EXPECT_EQ(RememberedId(), kChineseId);
  EXPECT_FALSE(FontsWereSet());
  EXPECT_EQ(CResourceManager::GetInstance()->GetLanguage(), CDuiString("marker"));
}

// The settings file is deleted for each case, so nothing is remembered. LC_ALL beats LANG (Thai
// over German), an unknown or absent locale falls back to Chinese, and the chosen id is written
// (Thai is 1054).
TEST_F(LanguageTest, WithoutARememberedLanguageTheLocaleDecides) {
  const struct {
    const char* lcAll;
    const char* lang;
    int index;
    uint32_t id;
  } cases[] = {
      {nullptr, "de_DE.UTF-8", kGerman, kGermanId},
      {nullptr, "xx_YY.UTF-8", kChinese, kChineseId},
      {nullptr, nullptr, kChinese, kChineseId},
      {"th_TH.UTF-8", "de_DE.UTF-8", kThai, 1054},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-"));
    std::filesystem::remove(SettingsFilePath());
    ScopedEnv all("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
    // LC_MESSAGES is cleared in every case, so only LC_ALL and LANG decide.
    ScopedEnv messages("LC_MESSAGES", std::nullopt);
    ScopedEnv lang("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    Open();
    EXPECT_EQ(wnd->CurrentLanguage(), c.index);
    EXPECT_EQ(RememberedId(), c.id);
    // Closing makes the next Open a fresh start.
    Close();
  }
}

TEST_F(LanguageTest, TheRememberedLanguageSurvivesARestartWhateverTheLocale) {
  Open();
  // The list index goes in WPARAM.
  talmi::SendMessage(wnd->GetHWND(), kMsgLanguageChanged, kJapanese, 0);
  EXPECT_EQ(wnd->CurrentLanguage(), kJapanese);
  Close();
  // After the restart the German locale loses to the remembered Japanese, and the resource manager
  // gets "ja_JP".
  ScopedEnv all("LC_ALL", std::string("de_DE.UTF-8"));
  Open();
  EXPECT_EQ(wnd->CurrentLanguage(), kJapanese);
  EXPECT_EQ(CResourceManager::GetInstance()->GetLanguage(), CDuiString("ja_JP"));
}

TEST_F(LanguageTest, WithoutTheSettingsKeyNothingIsRemembered) {
  Open();
  Close();
  // A store without the product's key: the id is neither read nor written.
  std::ofstream(SettingsFilePath(), std::ios::trunc) << "{}";
  // Collecting starts only now, so only lines from the calls below are checked.
  DebugLines debug;
  // Without the key the save returns 0 and logs no success line; once EnsureProductKey has added
  // it, the save returns 1 and the saved index reads back as kGerman.
  EXPECT_EQ(SaveLanguageId(kGermanId), 0);
  EXPECT_FALSE(debug.Contains("写成功！"));
  EXPECT_EQ(GetSavedLanguageIndex(), 0);
  ASSERT_EQ(EnsureProductKey(), kSettingOk);
  EXPECT_EQ(SaveLanguageId(kGermanId), 1);
  EXPECT_TRUE(debug.Contains("写成功！"));
  EXPECT_EQ(GetSavedLanguageIndex(), kGerman);
}

TEST_F(LanguageTest, Message3089SwitchesTheTextsOfTheOpenWindow) {
  Open();
  // The same control is checked after each switch, so the texts change in place.
  CControlUI* title = Find(kNoDeviceTitleName);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), CDuiString("No device connected"));
  talmi::SendMessage(wnd->GetHWND(), kMsgLanguageChanged, kChinese, 0);
  EXPECT_EQ(title->GetText(), CDuiString("未连接设备"));
  talmi::SendMessage(wnd->GetHWND(), kMsgLanguageChanged, kEnglish, 0);
  EXPECT_EQ(title->GetText(), CDuiString("No device connected"));
}

TEST_F(LanguageTest, AKeyTheLanguageLacksShowsTheEnglishText) {
  Open();
  wnd->ApplyLanguage(kChinese);
  // A language file that knows only one key.
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(
      R"(<Language name="x"><Text id="min_tip_text">Kleiner</Text></Language>)"));
  CResourceManager* rm = CResourceManager::GetInstance();
  EXPECT_EQ(rm->GetText("min_tip_text"), CDuiString("Kleiner"));
  // Keys this language lacks fall back to the English master; a key found nowhere comes back as
  // the key itself.
  EXPECT_EQ(rm->GetText("no_device_title"), CDuiString("No device connected"));
  EXPECT_EQ(rm->GetText("message_text_22"),
            CDuiString("Restore the default settings? Your own settings will be lost."));
  EXPECT_EQ(rm->GetText("no_such_key_anywhere"), CDuiString("no_such_key_anywhere"));
}

// A window with the settings window's language combo.
class ComboWnd : public WindowImplBase {
 public:
  CDuiString GetWindowClassName() const override { return "ComboWnd"; }
  CDuiString GetSkinFile() override {
    return R"(<Window size="300,200"><VerticalLayout><Combo name="Language_combox_info" height="28"/></VerticalLayout></Window>)";
  }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT) ++itemSelects;
    WindowImplBase::Notify(msg);
  }
  int itemSelects = 0;
};

TEST_F(LanguageTest, TheComboListsEveryLanguageAndSelectsTheOneInForceQuietly) {
  Open();
  wnd->ApplyLanguage(kEnglish);
  ComboWnd w;
  ASSERT_NE(w.Create(nullptr, "combo", WS_POPUP, 0), nullptr);
  // Thai is selected while English is in force, so the selection is not just the current language.
  // The fill returns the row count.
  EXPECT_EQ(FillLanguageCombo(w.GetPaintManager(), kThai), 16);
  auto* combo = static_cast<CComboUI*>(w.FindControl(kLanguageComboName));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 16);
  EXPECT_EQ(combo->GetCurSel(), kThai);
  EXPECT_EQ(combo->GetItemAt(kEnglish)->GetText(), CDuiString("English"));
  EXPECT_EQ(combo->GetItemAt(kChinese)->GetText(), CDuiString("简体中文"));
  EXPECT_EQ(combo->GetItemAt(kThai)->GetText(), CDuiString("ไทย"));
  ProcessUiEvents();
  // After the events are processed no item-select was sent: filling selects quietly.
  EXPECT_EQ(w.itemSelects, 0);
  // Filled again (the window re-opened): still one row per language.
  EXPECT_EQ(FillLanguageCombo(w.GetPaintManager(), kEnglish), 16);
  EXPECT_EQ(combo->GetCount(), 16);
  // w lives on the stack, so its window is destroyed before w goes away.
  DestroyWindow(w.GetHWND());
}

}  // namespace
}  // namespace talmi::test
