/*
 * Pins the exact text that StyledLayoutText produces. Object keys come out sorted, with a
 * three-space indent. An array of scalars and empty containers stays on one line while it fits,
 * and breaks one element per line when it grows too long or holds a non-empty container. The same
 * code is checked against a full profile, edge cases of the line break, UTF-8 and escape handling,
 * and the JSON library's own styled writer.
 */
#include "profiles/json_styled.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "profile_test_support.h"

namespace talmi {
namespace {

// The layout of a profile as other copies of this program write it.
TEST(StyledLayout, ProfileLayoutToTheLetter) {
  // Holds non-ASCII text, arrays nested in arrays, empty arrays, and a line of mixed scalars with
  // escapes.
  const Json::Value doc = test::Parse(R"({
    "profilename": "Jeu été", "profileUUID": "2019_03_07_14_05_09_042",
    "Device": [{"LightInfo": {"Red": 255, "Fx": 0}, "KeyList": [],
                "CustomLightMode": {"LightColorInfo": [[{"Red": 1}], []]},
                "StageDPIs": [1, -2, true, null, "a\"b\\c\n", 1.5, {}, []]}]})");
  const std::string expected =
      "{\n"
      "   \"Device\" : [\n"
      "      {\n"
      "         \"CustomLightMode\" : {\n"
      "            \"LightColorInfo\" : [\n"
      "               [\n"
      "                  {\n"
      "                     \"Red\" : 1\n"
      "                  }\n"
      "               ],\n"
      "               []\n"
      "            ]\n"
      "         },\n"
      "         \"KeyList\" : [],\n"
      "         \"LightInfo\" : {\n"
      "            \"Fx\" : 0,\n"
      "            \"Red\" : 255\n"
      "         },\n"
      "         \"StageDPIs\" : [ 1, -2, true, null, \"a\\\"b\\\\c\\n\", 1.5, {}, [] ]\n"
      "      }\n"
      "   ],\n"
      "   \"profileUUID\" : \"2019_03_07_14_05_09_042\",\n"
      "   \"profilename\" : \"Jeu été\"\n"
      "}\n";
  EXPECT_EQ(StyledLayoutText(doc), expected);
}

struct LayoutCase {
  const char* name;
  const char* json;
  const char* text;
};

TEST(StyledLayout, ArraysBreakAtTheMarginAndAtNestedContainers) {
  // Twenty-three zeros print as a 71-character line, while twenty-five make a 77-character line,
  // which breaks.
  const LayoutCase cases[] = {
      {"scalar document", "7", "7\n"},
      {"null document", "null", "null\n"},
      {"empty object", "{}", "{}\n"},
      {"empty array", "[]", "[]\n"},
      {"short array", "[1, 2, 3]", "[ 1, 2, 3 ]\n"},
      {"25 elements break", "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
       "[\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n"
       "   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n   0,\n"
       "   0\n]\n"},
      {"23 elements fit", "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
       "[ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 ]\n"},
      {"long text breaks", R"(["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"])",
       "[\n   \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\",\n   \"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\"\n]\n"},
      {"array in array", "[[1], 2]", "[\n   [ 1 ],\n   2\n]\n"},
      {"object in array", R"([{"v": 1}, {"v": 2}])",
       "[\n   {\n      \"v\" : 1\n   },\n   {\n      \"v\" : 2\n   }\n]\n"},
      {"member array of objects", R"({"a": [{"value": 0}]})",
       "{\n   \"a\" : [\n      {\n         \"value\" : 0\n      }\n   ]\n}\n"},
      {"text ending in a space", R"({"a": "x ", "b": {"c": 1}})",
       "{\n   \"a\" : \"x \",\n   \"b\" : {\n      \"c\" : 1\n   }\n}\n"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(StyledLayoutText(test::Parse(c.json)), c.text) << c.name;
  }
}

TEST(StyledLayout, KeepsUtf8AndEscapesOnlyWhatJsonNeeds) {
  Json::Value v(Json::objectValue);
  v["n"] = "低音 Ñandú 🎮";
  v["c"] = std::string("a\x01\tb\0c", 6);
  v["s"] = "/path/x";
  EXPECT_EQ(StyledLayoutText(v),
            "{\n   \"c\" : \"a\\u0001\\tb\\u0000c\",\n   \"n\" : \"低音 Ñandú 🎮\",\n"
            "   \"s\" : \"/path/x\"\n}\n");
  // Parsing the text must give back an equal value, so the escapes lose nothing.
  EXPECT_EQ(test::Parse(StyledLayoutText(v)), v);
}

// Texts of ASCII documents match the JSON library's own styled writer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST(StyledLayout, MatchesTheLibrarysStyledWriter) {
  // The documents cover empty containers, the smallest int32, doubles, every short escape, arrays
  // of objects, and a single long string in an array.
  const char* docs[] = {
      R"({"Device": [{"LightInfo": {"SelectItem": 6, "MultiColor": 1}, "KeyList": [
          {"Assignment": 2097193, "DefaultAssignment": 2097193}]}], "profilename": "p"})",
      R"({"a": [], "b": {}, "c": [[], {}], "d": [1, [2, [3]]], "e": -2147483648})",
      R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "2019_05_07_14_03_22_123"}]})",
      R"([1.25, 1e300, 0.1, 4294967295, -1, false, null, "q\"\\\/\b\f\n\r\t"])",
      R"({"EQHzValueInfo": [[{"value": 1}, {"value": 2}], [], [3, 4, 5]]})",
      R"({"x": ["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"]})",
  };
  // StyledWriter is deprecated in the library, which is why the warning is switched off around
  // this test.
  Json::StyledWriter library;
  for (const char* d : docs) {
    const Json::Value v = test::Parse(d);
    ASSERT_FALSE(v.isNull()) << d;
    EXPECT_EQ(StyledLayoutText(v), library.write(v)) << d;
  }
}
#pragma GCC diagnostic pop

}  // namespace
}  // namespace talmi
