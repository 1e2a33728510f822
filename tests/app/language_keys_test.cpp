// Every text key the program shows (skins, menus, shipped data, code) has a
// text in every shipped language file, and the files agree with the English
// master in their keys and their format directives.
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/language/language_list.h"
#include "app/language/text_fallback.h"
#include "profiles/json_file.h"
#include "tests/app/app_fixture.h"

namespace talmi::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so line endings reach the regexes untranslated.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// rfind with position 0 only matches at the start of the name: "lan_en.xml" counts as a language
// file, "plan_x.xml" does not.
bool IsLanguageFile(const fs::path& p) { return p.filename().string().rfind("lan_", 0) == 0; }

// "%[key]" anywhere in a text.
void KeyForms(const std::string& text, std::set<std::string>& keys) {
  // Captures the key between "%[" and "]", which may hold no ']' and no whitespace. For example,
  // "Press %[ok_text] now" yields "ok_text", and "%[a b]" yields nothing.
  static const std::regex form(R"(%\[([^\]\s]+)\])");
  for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) keys.insert((*it)[1]);
}

// Skins and menus: key forms in any attribute, and the text or tooltip of
// an element marked resourcetext="true".
void SkinKeys(std::set<std::string>& keys, std::map<std::string, std::string>& where) {
  // Language files are skipped so that their own ids are not counted as keys in use.
  for (const auto& e : fs::recursive_directory_iterator(SourcePath("/skin"))) {
    if (e.path().extension() != ".xml" || IsLanguageFile(e.path())) continue;
    pugi::xml_document doc;
    // A fatal assertion here returns only from this helper, so the calling test goes on with the
    // keys found so far.
    ASSERT_TRUE(doc.load_file(e.path().c_str())) << e.path();
    for (pugi::xpath_node n : doc.select_nodes("//*")) {
      const pugi::xml_node el = n.node();
      std::set<std::string> found;
      for (pugi::xml_attribute a : el.attributes()) KeyForms(a.value(), found);
      // A whole text or tooltip value is taken as a key, unless it is empty or starts with '%'.
      // Values starting with '%' are key forms, and the attribute scan above already caught them.
      if (el.attribute("resourcetext").as_bool())
        for (const char* attr : {"text", "tooltip"})
          if (const char* v = el.attribute(attr).value(); *v && v[0] != '%') found.insert(v);
      // emplace keeps the first file seen for a key. It is only used in the failure message.
      for (const std::string& k : found) {
        keys.insert(k);
        where.emplace(k, e.path().filename().string());
      }
    }
  }
}

// Shipped data that names keys: the lighting modes that are offered, the
// lighting areas, the languages.
void DataKeys(std::set<std::string>& keys, std::map<std::string, std::string>& where) {
  // Each of the two tables holds views, and each view holds modes. A mode without "visible" counts
  // as shown, so only modes marked invisible need no text.
  const Json::Value light = ReadJsonFile(SourcePath("/DefaultData/default_light.json"));
  for (const char* table : {"DefaultLightName", "AreaLightName"})
    for (const Json::Value& view : light[table])
      for (const Json::Value& mode : view)
        if (mode.get("visible", true).asBool()) {
          keys.insert(mode["LightName"].asString());
          where.emplace(mode["LightName"].asString(), "default_light.json");
        }
  // Each language's own display key must be a key in use.
  for (const LanguageEntry& e : ReadLanguageList(SourcePath("/DefaultData/Language.config"))) {
    keys.insert(e.textKey);
    where.emplace(e.textKey, "Language.config");
  }
}

// Code: literals shaped like the program's keys, and key forms.
void CodeKeys(std::set<std::string>& keys, std::map<std::string, std::string>& where) {
  // Group 1 is the key right after an opening quote, tried in the order of the alternatives. For
  // example, "message_text_22" matches the first alternative, and "min_tip_text" matches the last
  // one through its final "_text".
  static const std::regex literal(
      R"re("((?:message_text_\d+)|(?:keyboard_key_\w+)|(?:mouse_key_\w+)|(?:light_mode_\w+)|(?:language_text_\w+)|(?:[a-z0-9][A-Za-z0-9_.]*_(?:text|tip)))")re");
  // Only these four source layers are scanned, and under them only .cpp and .h files.
  for (const char* layer : {"/app", "/devices", "/editors", "/ui"}) {
    for (const auto& e : fs::recursive_directory_iterator(SourcePath(layer))) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadAll(e.path());
      std::set<std::string> found;
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) found.insert((*it)[1]);
      // Code may also build "%[key]" forms, so those count too.
      KeyForms(text, found);
      for (const std::string& k : found) {
        keys.insert(k);
        where.emplace(k, e.path().filename().string());
      }
    }
  }
}

// Ids in file order, with duplicates.
std::vector<std::string> FileIds(const std::string& path) {
  // Returns an empty list if the file does not load. Only direct "Text" children of the root are
  // read, and a missing id reads as "".
  std::vector<std::string> ids;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return ids;
  for (pugi::xml_node n : doc.document_element().children("Text")) ids.emplace_back(n.attribute("id").value());
  return ids;
}

// "%d", "%s", "%%", "{name}" … in order: a translation must keep them.
std::string Directives(const std::string& text) {
  // Flags, width and precision are part of a directive. For example, "Saved %d of %s" gives
  // "%d%s", while a translation "%s: %d" gives "%s%d", so reordering fails the comparison.
  static const std::regex directive(R"(%[-+#0]*\d*(?:\.\d+)?[dsuxXfc%]|\{\w+\})");
  std::string out;
  for (std::sregex_iterator it(text.begin(), text.end(), directive), end; it != end; ++it) out += it->str();
  return out;
}

class LanguageKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(SourcePath("/skin/").c_str());
    ASSERT_TRUE(ReadLanguageTexts(SourcePath("/skin/lan_en.xml"), english));
    list = ReadLanguageList(SourcePath("/DefaultData/Language.config"));
    // An empty list would let the per-language test pass without checking anything.
    ASSERT_FALSE(list.empty());
  }
  std::map<std::string, std::string> english;
  LanguageList list;
};

TEST_F(LanguageKeys, EveryKeyInUseHasAnEnglishText) {
  std::set<std::string> keys;
  std::map<std::string, std::string> where;
  SkinKeys(keys, where);
  DataKeys(keys, where);
  CodeKeys(keys, where);
  // Guards the scan itself: a wrong path or a broken regex would find few keys and fail here
  // instead of passing quietly.
  EXPECT_GT(keys.size(), 100u);
  // where[k] always exists, because every insert into keys is paired with an emplace into where.
  for (const std::string& k : keys) EXPECT_TRUE(english.count(k)) << "\"" << k << "\" (" << where[k] << ")";
}

TEST_F(LanguageKeys, EveryShippedLanguageHasEveryKeyOnce) {
  for (const LanguageEntry& entry : list) {
    SCOPED_TRACE(entry.file);
    std::map<std::string, std::string> texts;
    ASSERT_TRUE(ReadLanguageTexts(SourcePath("/skin/") + entry.file, texts));
    // Every English key must be present, non-empty and carry the same directive sequence.
    for (const auto& [key, text] : english) {
      auto it = texts.find(key);
      if (it == texts.end()) {
        ADD_FAILURE() << entry.file << " lacks \"" << key << "\"";
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << key;
      EXPECT_EQ(Directives(it->second), Directives(text)) << key;
    }
    // The reverse check: a key that only this language has fails.
    for (const auto& [key, text] : texts) EXPECT_TRUE(english.count(key)) << "\"" << key << "\" only here";
    std::set<std::string> once;
    // Duplicates are checked on the raw ids, because the map filled by ReadLanguageTexts would
    // collapse them.
    for (const std::string& id : FileIds(SourcePath("/skin/") + entry.file))
      EXPECT_TRUE(once.insert(id).second) << "\"" << id << "\" twice";
  }
}

// The same duplicate check for the English master, which the fixture reads into a map.
TEST_F(LanguageKeys, TheEnglishMasterHoldsEachKeyOnce) {
  std::set<std::string> once;
  for (const std::string& id : FileIds(SourcePath("/skin/lan_en.xml")))
    EXPECT_TRUE(once.insert(id).second) << "\"" << id << "\" twice";
}

}  // namespace
}  // namespace talmi::test
