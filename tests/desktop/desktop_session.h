#pragma once
// One run of the real program on a private X server: Xvfb on a display it
// picks itself, openbox as the window manager (unless a test wants none),
// and talmi-kt380 --simulate=keyboard,headset with its own home, data,
// settings and runtime folders in a temporary folder, in a language of the
// test's choosing. The program keeps a layout report that the test reads
// to find what it clicks; input goes through XTest.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/desktop_process.h"
#include "tests/desktop/layout_report_reader.h"
#include "tests/desktop/x_input.h"

namespace talmi::desktop {

struct SessionOptions {
  int width = 1366;  // 1366 x 768 picks DPI 96, 1920 x 1080 DPI 144
  int height = 768;
  bool windowManager = true;
  std::string locale = "en_US.UTF-8";
  // Called with the user's data folder (".../TALMI KT-380 Device") before
  // the program starts, to lay down files a scenario needs.
  std::function<void(const std::string&)> seed;
  std::vector<std::string> extraArgs;
};

class DesktopSession {
 public:
  DesktopSession();
  ~DesktopSession();

  // Starts everything and waits until the main window is shown at the size
  // the re-size rule gives it. A message in Skipped() means the machine
  // lacks Xvfb, openbox or XTest (the test is skipped, not failed).
  bool Start(const SessionOptions& options);
  const std::string& Skipped() const { return skipped_; }
  const std::string& Error() const { return error_; }

  XInput& X() { return x_; }
  Process& Program() { return program_; }
  // Starts the program again in the same folders (after it ended).
  bool Restart();

  // The newest report; waits until pred holds (up to ms).
  Report Latest();
  bool WaitFor(const std::function<bool(const Report&)>& pred, int ms = 8000, Report* out = nullptr);
  // The main window in the newest report (empty when not shown).
  ReportWindow Main();
  // Waits for a shown, enabled control of the main window and clicks its middle.
  bool ClickControl(const std::string& name, const std::string& windowClass = "MainWnd");
  // Waits for the control; its report entry.
  std::optional<Control> WaitControl(const std::string& name, const std::string& windowClass = "MainWnd",
                                     int ms = 8000);
  // Lets the program settle: a report written after now.
  void Settle(int ms = 400);

  // The whole screen, saved as build/screenshots/desktop/<name>.png.
  Pixels Screenshot(const std::string& name);

  std::string DataFolder() const;    // ".../TALMI KT-380 Device"
  std::string ConfigFolder() const;  // settings.json's folder
  std::string Home() const { return root_ + "/home"; }
  int ExpectedDpi() const;

 private:
  bool StartServer();
  bool StartProgram();
  std::vector<std::string> ProgramEnvironment() const;

  SessionOptions options_;
  std::string root_;
  std::string display_;
  std::string skipped_, error_;
  Process server_, wm_, program_;
  XInput x_;
};

// The folder of the test program, the program under test and the
// screenshot folder, found beside this executable in the build tree.
std::string ProgramUnderTest();
std::string ScreenshotFolder();

// Pixel helpers on a grab.
uint32_t PixelAt(const Pixels& p, int x, int y);
// How many pixels of the rectangle are within tolerance of colour (RGB).
int CountColour(const Pixels& p, const Rect& r, uint32_t rgb, int tolerance = 24);
// Saves the rectangle of a grab as a PNG (screenshot.cpp, through Qt).
bool SavePng(const Pixels& p, const std::string& path);

}  // namespace talmi::desktop
