/*
 * Helpers for the desktop scenarios. Begin starts a session at a screen's size and locale. The
 * other helpers act on the running program only through its layout report, X clicks and the files
 * it keeps under the session's data folder. SeedMacro writes its files before the program starts,
 * and StoredKeyboardProfile reads back the profile the program saved.
 */
#include "tests/desktop/desktop_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace talmi::desktop {
namespace {

constexpr const char* kMacroGuid = "2024_01_02_03_04_05_006";

}  // namespace

// For example, kLargeGerman is 1920 wide and so is named 144dpi_de, while a 1366-wide screen gives
// 96dpi_.
std::string ScreenName(const testing::TestParamInfo<Screen>& info) {
  const int dpi = info.param.width > 1500 ? 144 : 96;
  return std::to_string(dpi) + "dpi_" + info.param.language;
}

Json::Value ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Json::Value();
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &root, &errors)) return Json::Value();
  return root;
}

// The screen's size and locale override whatever the caller put in options. A reported skip reason
// skips the test, and any other start failure fails it.
void DesktopTest::Begin(const Screen& s, SessionOptions options) {
  screen = s;
  options.width = s.width;
  options.height = s.height;
  options.locale = s.locale;
  if (!session.Start(options)) {
    if (!session.Skipped().empty()) GTEST_SKIP() << session.Skipped();
    FAIL() << session.Error();
  }
}

Pixels DesktopTest::Shot(const std::string& scenario) {
  return session.Screenshot(scenario + "_" + std::to_string(session.ExpectedDpi()) + "_" + screen.language);
}

void DesktopTest::ShowTab(const std::string& tab) {
  ASSERT_TRUE(session.ClickControl(tab)) << tab;
  ASSERT_TRUE(session.WaitFor([&](const Report& r) {
    const ReportWindow* w = r.Window("MainWnd");
    const Control* c = w ? w->Find(tab) : nullptr;
    return c && c->selected.value_or(false);
  })) << tab << " not selected";
  session.Settle();
}

void DesktopTest::ClickFirstRow(const std::string& list) {
  const std::optional<Control> c = session.WaitControl(list);
  ASSERT_TRUE(c) << list;
  // The click lands 40 px in and (4 + 15) px down, scaled: the inset plus half of a 30-px row.
  // That is 19 px at 96 DPI and 19*144/96 = 28 px at 144 DPI.
  session.X().Click(c->shown.left + 40, c->shown.top + (4 + 15) * session.ExpectedDpi() / 96);
  session.Settle();
}

void DesktopTest::SelectSeededMacro() {
  ShowTab("macro_Op_tab");
  ClickFirstRow("macro_name_list");
  // WaitControl only accepts an enabled, shown control, so the export button passing it is the
  // sign that a macro is selected.
  ASSERT_TRUE(session.WaitControl("macro_btn_export")) << "the seeded macro was not selected";
}

// ProfileList.ini is read as JSON, and its profileselect indexes profilelist. When the file or the
// entry is missing, the id comes out empty and a null value is returned.
Json::Value DesktopTest::StoredKeyboardProfile() {
  const std::string folder = session.DataFolder() + "/keyboard/";
  const Json::Value list = ReadJson(folder + "ProfileList.ini");
  const int selected = list["profileselect"].asInt();
  const std::string id = list["profilelist"][selected]["profileUUID"].asString();
  return id.empty() ? Json::Value() : ReadJson(folder + id + ".Json");
}

std::string DesktopTest::SeededMacroFile(const std::string& dataFolder) {
  return dataFolder + "/keyboard/" + kMacroGuid + ".mac";
}

void DesktopTest::SeedMacro(const std::string& dataFolder) {
  std::filesystem::create_directories(dataFolder + "/keyboard");
  std::ofstream(dataFolder + "/keyboard/macro.config")
      << "{\n   \"MacroInfo\" : [ { \"Guid\" : \"" << kMacroGuid << "\", \"MacroName\" : \"Seeded\" } ]\n}\n";
  std::ostringstream events;
  events << "{\n   \"Events\" : [\n";
  const int buttons[] = {4, 5, 6};
  for (int i = 0; i < 3; ++i) {
    // Six events are written: a down and then an up for each of buttons 4, 5 and 6. The last one
    // gets no trailing comma, so the array stays valid JSON.
    events << "      { \"Action\" : \"down\", \"Button\" : " << buttons[i] << ", \"Delay\" : \"20\", \"Type\" : 10 },\n";
    events << "      { \"Action\" : \"up\", \"Button\" : " << buttons[i] << ", \"Delay\" : \"30\", \"Type\" : 10 }"
           << (i < 2 ? ",\n" : "\n");
  }
  events << "   ]\n}\n";
  std::ofstream(SeededMacroFile(dataFolder)) << events.str();
}

}  // namespace talmi::desktop
