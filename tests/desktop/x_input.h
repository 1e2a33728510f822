#pragma once
// The X server as a user meets it: pointer and keys through XTest, the
// screen's pixels, and the window manager's list of windows. Xlib stays
// inside x_input.cpp (its macros clash with Qt's headers).
#include <cstdint>
#include <string>
#include <vector>

namespace talmi::desktop {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // row by row
};

struct TopWindow {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
};

class XInput {
 public:
  XInput() = default;
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False when the display cannot be opened or has no XTest.
  bool Open(const std::string& display);
  bool IsOpen() const { return display_ != nullptr; }
  // Before the server goes: Xlib ends the process when its server vanishes.
  void Close();

  void MoveTo(int x, int y);
  void Press(int button = 1);
  void Release(int button = 1);
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  // Press at from, travel there in steps, release at to.
  void Drag(int fromX, int fromY, int toX, int toY, int steps = 12);
  // Wheel notches at the point; positive scrolls down.
  void Wheel(int x, int y, int notches);
  // A key by its keysym name ("Tab", "Escape", "Return", "a"), with Shift
  // or Control held.
  void Key(const std::string& keysym, bool shift = false, bool control = false);
  // The whole screen.
  Pixels Grab();
  // The managed top-level windows (the window manager's client list).
  std::vector<TopWindow> Windows();
  // A window manager has announced itself on the root window.
  bool WindowManagerReady();

 private:
  void Pause(int ms = 40);
  void* display_ = nullptr;  // Display*
};

}  // namespace talmi::desktop
