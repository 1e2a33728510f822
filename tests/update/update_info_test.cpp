// The request of one row, the reading of the server's answer, the stored
// date of the last check and where the server is.
#include <filesystem>
#include <fstream>

#include "platform/settings_store.h"
#include "profiles/json_file.h"
#include "tests/platform/temp_env.h"
#include "update/check/update_info.h"
#include "update/check/update_server.h"
#include "update/check/update_time.h"

namespace talmi::test {
namespace {

// Copies a table row and overrides only its installed version, as the fixture's RowOf does.
UpdateModel Row(size_t table, int32_t version) {
  UpdateModel r = kUpdateModels[table];
  r.version = version;
  return r;
}
constexpr size_t kMouseRow = 0, kReceiverRow = 2, kProgramRow = 3;

// A body as sent: the text and its closing zero byte.
std::string Z(const char* text) { return std::string(text) + '\0'; }

// Device versions go out in lowercase hex and program versions in decimal; version 0 yields the
// key "NULL". The key keeps the model's raw characters, but the body percent-encodes them, with
// "é" sent as its UTF-8 bytes %C3%A9.
TEST(UpdateRequestTest, AppKeysAndBodies) {
  UpdateModel odd = Row(kMouseRow, 0x0102);
  odd.model = "A&B C/é";
  const struct {
    const char* name;
    UpdateModel row;
    std::string key;
    std::string body;
  } cases[] = {
      {"mouse", Row(kMouseRow, 0x0102), "KELMA_1_QX52R10B_MS_1",
       Z("app_key=KELMA_1_QX52R10B_MS_1&version=102")},
      {"receiver row, hexadecimal", Row(kReceiverRow, 0xBEEF), "KELMA_2_QX52R10B_1_R37_1",
       Z("app_key=KELMA_2_QX52R10B_1_R37_1&version=beef")},
      {"program, decimal", Row(kProgramRow, 10000), "KELMA_0_ALL_KB_1",
       Z("app_key=KELMA_0_ALL_KB_1&version=10000")},
      {"no version", Row(kMouseRow, 0), "NULL", Z("app_key=NULL&version=0")},
      {"encoded", odd, "KELMA_1_A&B C/é_MS_1",
       Z("app_key=KELMA_1_A%26B%20C%2F%C3%A9_MS_1&version=102")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildAppKey(c.row), c.key);
    EXPECT_EQ(BuildUpdateBody(c.row), c.body);
  }
}

// "api/updates" is appended below the base, adding a slash only when the base lacks one; an empty
// base gives an empty address.
TEST(UpdateRequestTest, TheAddressBelowTheBase) {
  EXPECT_EQ(UpdateRequestUrl("https://updates.example/"), "https://updates.example/api/updates");
  EXPECT_EQ(UpdateRequestUrl("https://updates.example"), "https://updates.example/api/updates");
  EXPECT_EQ(UpdateRequestUrl("http://127.0.0.1:8080/v2/"), "http://127.0.0.1:8080/v2/api/updates");
  EXPECT_EQ(UpdateRequestUrl(""), "");
}

// Status 1 and 7 are the values the check test names newer and current. Devices compare hex
// numbers, so "102" equals the installed 0x102 and is current. The program compares decimal
// numbers, so offered 6 beats installed 5. Unreadable answers give "V" alone as the offered
// version, and the placeholder name stays.
TEST(UpdateAnswerTest, RowsReadTheirAnswers) {
  const struct {
    const char* name;
    UpdateModel row;
    std::string answer;
    int32_t status;
    std::string installed, offered, entryName;
    int32_t deviceId;
  } cases[] = {
      {"device V0102 offered 0103", Row(kMouseRow, 0x0102),
       R"({"version":"0103","name":"QX52 mouse","version_name":"1.3","path":"/f/m.bin","device_id":7})", 1,
       "V0102", "V0103", "QX52 mouse", 7},
      {"device offered the same", Row(kMouseRow, 0x0102), R"({"version":"102"})", 7, "V0102", "V102", "MS", 0},
      {"device offered an older one", Row(kMouseRow, 0x0102), R"({"version":"0101"})", 7, "V0102", "V0101", "MS",
       0},
      {"program 5 offered 5", Row(kProgramRow, 5), R"({"version":"5","version_name":"V5"})", 7, "V1.0.0.0", "V5",
       "AP", 0},
      {"program 5 offered 6", Row(kProgramRow, 5), R"({"version":"6","version_name":"V1.0.0.6"})", 1, "V1.0.0.0",
       "V1.0.0.6", "AP", 0},
      {"no JSON", Row(kMouseRow, 0x0102), "<html>oops</html>", 7, "V0102", "V", "MS", 0},
      {"version as a number", Row(kMouseRow, 0x0102), R"({"version":259})", 7, "V0102", "V", "MS", 0},
      {"not an object", Row(kMouseRow, 0x0102), R"(["version","0103"])", 7, "V0102", "V", "MS", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UpdateInfo info = ReadUpdateAnswer(c.row, c.answer);
    EXPECT_EQ(info.status, c.status);
    EXPECT_EQ(info.installedVersion, c.installed);
    EXPECT_EQ(info.newVersion, c.offered);
    EXPECT_EQ(info.name, c.entryName);
    EXPECT_EQ(info.deviceId, c.deviceId);
  }
  // The full answer also fills the version name and download path from "version_name" and "path".
  const UpdateInfo full = ReadUpdateAnswer(Row(kMouseRow, 0x0102), cases[0].answer);
  EXPECT_EQ(full.versionName, "1.3");
  EXPECT_EQ(full.downloadPath, "/f/m.bin");
}

// A placeholder carries the row's name, the installed version as V plus four hex digits (5 gives
// "V0005"), and current status.
TEST(UpdateAnswerTest, PlaceholdersNameTheRow) {
  EXPECT_EQ(PlaceholderInfo(Row(kProgramRow, 5)).name, "AP");
  EXPECT_EQ(PlaceholderInfo(Row(kReceiverRow, 5)).name, "R37");
  EXPECT_EQ(PlaceholderInfo(Row(kReceiverRow, 5)).installedVersion, "V0005");
  EXPECT_EQ(PlaceholderInfo(Row(kReceiverRow, 5)).status, kUpdateStatusCurrent);
}

// Parsing accepts a 0x prefix in base 16 and leading spaces, stops at the first invalid character
// ("12abc" gives 12), gives 0 when no digit is read, and clamps overflow to 0xFFFFFFFF.
TEST(UpdateAnswerTest, VersionNumbers) {
  const struct {
    std::string text;
    int base;
    uint32_t value;
  } cases[] = {
      {"0103", 16, 0x103}, {"0x1A", 16, 0x1A}, {"ffffffffff", 16, 0xFFFFFFFFu}, {"", 16, 0},
      {"zz", 16, 0},       {"12abc", 10, 12},  {" 7", 10, 7},                   {"99999999999", 10, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVersionNumber(c.text, c.base), c.value) << c.text;
  // Dotted program versions become major*10000 + minor*100 + patch, so "1.2.3" gives 10203 and
  // missing parts count as 0. More than three parts, a part above 99, an empty part or a non-digit
  // gives 0.
  const struct {
    const char* text;
    int32_t number;
  } program[] = {{"1.0.0", 10000}, {"1.2", 10200}, {"2", 20000}, {"1.2.3", 10203}, {"1.2.3.4", 0},
                 {"1.100.0", 0},   {"", 0},        {"a.b", 0},   {"1..2", 0}};
  for (const auto& p : program) EXPECT_EQ(ProgramVersionNumber(p.text), p.number) << p.text;
  // The running program's own version string must parse to a positive number.
  EXPECT_GT(ProgramVersionNumber(InstalledVersion()), 0);
}

class UpdateStoreTest : public TempUserFolders {};

// The stored date is not zero-padded: tm_mon 4 with tm_mday 7 formats as "2024-5-7".
TEST_F(UpdateStoreTest, TheDateOfTheLastCheck) {
  std::tm day{};
  day.tm_year = 2024 - 1900;
  day.tm_mon = 4;
  day.tm_mday = 7;
  EXPECT_EQ(FormatUpdateDate(day), "2024-5-7");

  const std::string folder = Root() + "/data/TALMI KT-380 Device";
  // The folder has no date file yet.
  EXPECT_EQ(ReadUpdateDate(folder), "");
  // The first opening stores today's date.
  EXPECT_EQ(OpenUpdateDate(folder), TodayUpdateDate());
  const Json::Value doc = ReadJsonFile(folder + "/updatetime.config");
  EXPECT_EQ(doc["updatelasttime"]["value"].asString(), TodayUpdateDate());
  // A stored date stays; other members of the file survive a write.
  Json::Value other = doc;
  other["kept"] = 5;
  other["updatelasttime"]["value"] = "2020-1-2";
  ASSERT_EQ(WriteJsonFile(folder + "/updatetime.config", other), 1);
  EXPECT_EQ(OpenUpdateDate(folder), "2020-1-2");
  ASSERT_EQ(WriteUpdateDate(folder, "2021-3-4"), 1);
  const Json::Value after = ReadJsonFile(folder + "/updatetime.config");
  EXPECT_EQ(after["updatelasttime"]["value"].asString(), "2021-3-4");
  EXPECT_EQ(after["kept"].asInt(), 5);
  // A broken file reads as no date and is replaced whole.
  std::ofstream(folder + "/updatetime.config") << "{ broken";
  EXPECT_EQ(ReadUpdateDate(folder), "");
  EXPECT_EQ(OpenUpdateDate(folder), TodayUpdateDate());
}

// The environment variable wins over the stored setting, an empty variable disables the check even
// with a setting present, and a non-web scheme is rejected.
TEST_F(UpdateStoreTest, TheServerAddressFromTheEnvironmentOrTheSettings) {
  ScopedEnv none(kUpdateUrlEnv, std::nullopt);
  EXPECT_EQ(UpdateServerBase(), "") << "nothing set: no server";
  // The product key must exist before it can be opened and written.
  ASSERT_EQ(EnsureProductKey(), kSettingOk);
  CSettingsKey key;
  ASSERT_EQ(key.Open(ProductKeyPath()), kSettingOk);
  ASSERT_EQ(key.SetString(kUpdateServerValueName, "https://updates.example/"), kSettingOk);
  EXPECT_EQ(UpdateServerBase(), "https://updates.example/");
  {
    ScopedEnv env(kUpdateUrlEnv, std::string("http://127.0.0.1:9/"));
    EXPECT_EQ(UpdateServerBase(), "http://127.0.0.1:9/") << "the environment first";
  }
  {
    ScopedEnv empty(kUpdateUrlEnv, std::string(""));
    EXPECT_EQ(UpdateServerBase(), "") << "an empty variable switches the check off";
  }
  ASSERT_EQ(key.SetString(kUpdateServerValueName, "file:///etc/passwd"), kSettingOk);
  EXPECT_EQ(UpdateServerBase(), "") << "only web addresses";
}

}  // namespace
}  // namespace talmi::test
