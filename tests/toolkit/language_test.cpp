/*
 * Tests the resource manager's translation of control texts: how a label resolves text written as
 * %[key] or flagged as resource text, how a text query interface answers keys the loaded language
 * file lacks, that a failed load keeps the current table, and that ReloadText updates a live
 * window's texts and layout. rm is the shared singleton, so each test loads lang_en.xml first and
 * does not rely on the language another test left behind.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/test_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/resource_manager.h"

namespace talmi::test {
namespace {

class Query : public IQueryControlText {
 public:
  // Only "only_in_code" gets an answer; for any other key the reply is empty and, as the later
  // test shows, the key itself is returned.
  CDuiString QueryControlText(const CDuiString& id, const CDuiString&) override {
    return id == "only_in_code" ? CDuiString("from the window") : CDuiString();
  }
};

class LanguageTest : public ToolkitTest {
 protected:
  CResourceManager* rm = CResourceManager::GetInstance();
};

TEST_F(LanguageTest, KeysTranslateBySkinFormOrByTheResourceTextFlag) {
  ASSERT_TRUE(rm->LoadLanguage("lang_en.xml"));
  CLabelUI label;
  struct Case {
    const char* text;
    bool flag;
    const char* shown;
  };
  // %[key] is translated without the flag, a bare key only with it; unknown keys show the key
  // name, and malformed forms stay as written.
  const Case cases[] = {
      {"%[title_text]", false, "TALMI KT-380 Device"},
      {"title_text", true, "TALMI KT-380 Device"},
      {"title_text", false, "title_text"},  // plain text stays as written
      {"%[no_such_key]", false, "no_such_key"},
      {"no_such_key", true, "no_such_key"},
      {"%[]", false, "%[]"},
      {"%[title_text", false, "%[title_text"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label.SetResourceText(c.flag);
    label.SetText(c.text);
    EXPECT_EQ(label.GetText(), CDuiString(c.shown));
    // GetRawText always returns the text as set, untranslated.
    EXPECT_EQ(label.GetRawText(), CDuiString(c.text));
  }
  EXPECT_EQ(CResourceManager::MakeKeyForm("k"), CDuiString("%[k]"));
}

TEST_F(LanguageTest, TheQueryInterfaceAnswersKeysTheFileLacks) {
  ASSERT_TRUE(rm->LoadLanguage("lang_en.xml"));
  Query q;
  rm->SetTextQueryInterface(&q);
  EXPECT_EQ(rm->GetText("only_in_code"), CDuiString("from the window"));
  EXPECT_EQ(rm->GetText("title_text"), CDuiString("TALMI KT-380 Device"));  // the file comes first
  EXPECT_EQ(rm->GetText("unknown"), CDuiString("unknown"));
  // Clearing the interface means the key fallback is used again, and the singleton no longer
  // points at the local q after the test.
  rm->SetTextQueryInterface(nullptr);
  EXPECT_EQ(rm->GetText("only_in_code"), CDuiString("only_in_code"));
}

TEST_F(LanguageTest, ABadLanguageFileKeepsTheCurrentTexts) {
  ASSERT_TRUE(rm->LoadLanguage("lang_en.xml"));
  DebugCapture debug;
  // A broken file, a missing file, a non-language resource and an empty name must all fail, and
  // each must leave the English text in place.
  for (const char* bad : {"lang_broken.xml", "no_such_language.xml", "res.xml", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(rm->LoadLanguage(bad));
    EXPECT_EQ(rm->GetText("title_text"), CDuiString("TALMI KT-380 Device"));
  }
  EXPECT_FALSE(debug.lines.empty());
}

TEST_F(LanguageTest, SwitchingWithReloadTextShowsTheNewTextsLive) {
  rm->SetLanguage("English");
  ASSERT_TRUE(rm->LoadLanguage("lang_en.xml"));
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
  CPaintManagerUI& pm = wnd.GetPaintManager();
  auto* text = static_cast<CLabelUI*>(wnd.FindControl("MessageText"));
  ASSERT_NE(text, nullptr);
  // With auto width the label's width follows its text, so the longer translation can be compared
  // below.
  text->SetAutoCalcWidth(true);
  pm.DoLayout();
  ASSERT_EQ(text->GetText(), CDuiString("Restore the default settings?"));
  const int widthEn = text->GetWidth();

  rm->SetLanguage("Deutsch");
  ASSERT_TRUE(rm->LoadLanguage("lang_de.xml"));
  rm->ReloadText();
  EXPECT_EQ(rm->GetLanguage(), CDuiString("Deutsch"));
  // ReloadText marks the window for a new layout before any DoLayout call.
  EXPECT_TRUE(pm.IsUpdateNeeded());  // every window lays out and repaints
  EXPECT_EQ(text->GetText(), CDuiString("Standardeinstellungen wiederherstellen?"));
  pm.DoLayout();
  EXPECT_GT(text->GetWidth(), widthEn);  // the longer translation got room
  DestroyWindow(wnd.GetHWND());
}

}  // namespace
}  // namespace talmi::test
