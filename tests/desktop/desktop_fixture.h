#pragma once
// The fixture of the desktop scenarios: a session per test, started at one
// of the two sizes the program picks and in one language, screenshots named
// after the scenario, the DPI and the language.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "tests/desktop/desktop_session.h"

namespace talmi::desktop {

struct Screen {
  int width, height;
  const char* locale;
  const char* language;  // for screenshot names
};

inline constexpr Screen kSmallEnglish{1366, 768, "en_US.UTF-8", "en"};
inline constexpr Screen kLargeGerman{1920, 1080, "de_DE.UTF-8", "de"};
inline constexpr Screen kSmallRussian{1366, 768, "ru_RU.UTF-8", "ru"};
inline constexpr Screen kLargeEnglish{1920, 1080, "en_US.UTF-8", "en"};
inline constexpr Screen kSmallGerman{1366, 768, "de_DE.UTF-8", "de"};

std::string ScreenName(const testing::TestParamInfo<Screen>& info);
inline void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height << " " << s.language; }

class DesktopTest : public testing::Test {
 protected:
  // Starts the session (skips where the machine has no Xvfb or openbox).
  void Begin(const Screen& screen, SessionOptions options = {});
  // A screenshot named <scenario>_<dpi>_<language>.
  Pixels Shot(const std::string& scenario);
  // Shows a function tab of the keyboard page ("macro_Op_tab" …).
  void ShowTab(const std::string& tab);
  // The keyboard's profile in use, as stored.
  Json::Value StoredKeyboardProfile();
  // Lays down one macro ("Seeded", three keys pressed and released).
  static void SeedMacro(const std::string& dataFolder);
  // Shows the macro tab and picks the seeded macro in its list.
  void SelectSeededMacro();
  // Clicks the first row of a list control (96-DPI rows of 30 in an inset of 4).
  void ClickFirstRow(const std::string& list);
  static std::string SeededMacroFile(const std::string& dataFolder);

  DesktopSession session;
  Screen screen{};
};

class DesktopSizesTest : public DesktopTest, public testing::WithParamInterface<Screen> {};

// Reads a JSON file; null when missing or broken.
Json::Value ReadJson(const std::string& path);

}  // namespace talmi::desktop
