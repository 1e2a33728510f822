/*
 * Builds an isolated desktop for one scenario under a temporary root. Start lays out the folders,
 * StartServer brings up Xvfb (and openbox when asked), and StartProgram launches the program with
 * every XDG folder under that root. The program writes a layout report, which WaitFor and the
 * helpers built on it poll. Clicks go through the X connection. The destructor stops the program,
 * the window manager, the X connection and the server in that order before removing the root.
 */
#include "tests/desktop/desktop_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace talmi::desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kProduct = "TALMI KT-380 Device";
constexpr int kStartMs = 20000;

std::string ExeFolder() {
  char buf[4096];
  // readlink does not NUL-terminate, so the string is built from the n bytes it returned. On
  // failure the current folder is used.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return fs::path(std::string(buf, size_t(n))).parent_path().string();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

template <class F>
bool Poll(int ms, F&& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // done is tried before the deadline check, so a condition that is already true succeeds even
    // with ms of 0.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(50);
  }
}

// The display number Xvfb writes to the pipe once it listens.
std::string ReadDisplayNumber(int fd, int ms) {
  std::string number;
  Poll(ms, [&] {
    char c = 0;
    // The pipe is non-blocking, so read stops when no byte is waiting. Digits gathered so far are
    // kept across polls until the newline arrives; on timeout whatever was read is returned, which
    // is empty if nothing came.
    while (::read(fd, &c, 1) == 1) {
      if (c == '\n') return true;
      number += c;
    }
    return false;
  });
  return number;
}

}  // namespace

std::string ProgramUnderTest() { return ExeFolder() + "/../../app/talmi-kt380"; }

std::string ScreenshotFolder() { return ExeFolder() + "/../../screenshots/desktop"; }

DesktopSession::DesktopSession() {
  std::string tmpl = (fs::temp_directory_path() / "talmi-desktop-XXXXXX").string();
  // mkdtemp fills in the X's in place. If it fails, root_ stays empty and Start reports that there
  // is no temporary folder.
  if (::mkdtemp(tmpl.data())) root_ = tmpl;
}

DesktopSession::~DesktopSession() {
  program_.Stop();
  wm_.Stop();
  x_.Close();
  server_.Stop();
  // TALMI_DESKTOP_KEEP=1 keeps the folders (logs, report, data) to look at.
  std::error_code ec;
  if (!root_.empty() && !std::getenv("TALMI_DESKTOP_KEEP")) fs::remove_all(root_, ec);
}

int DesktopSession::ExpectedDpi() const {
  // The re-size rule: a work area wider than 1500 and taller than 960 gets 144.
  return options_.width > 1500 && options_.height > 960 ? 144 : 96;
}

std::string DesktopSession::DataFolder() const { return root_ + "/data/" + kProduct; }

std::string DesktopSession::ConfigFolder() const { return root_ + "/config/" + kProduct; }

bool DesktopSession::StartServer() {
  if (!fs::exists(kXvfb)) {
    skipped_ = "no Xvfb here";
    return false;
  }
  if (options_.windowManager && !fs::exists(kOpenbox)) {
    skipped_ = "no openbox here";
    return false;
  }
  int pipeFds[2];
  // Xvfb's -displayfd 1 writes the display it chose to stdout, which Start points at the write
  // end. The parent then closes its own copy of that end.
  if (::pipe2(pipeFds, O_NONBLOCK) != 0) return false;
  // Xvfb picks a free display itself: parallel runs never meet.
  const std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
  const bool started = server_.Start({kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen},
                                     {"PATH=/usr/bin:/bin"}, root_ + "/xvfb.log", pipeFds[1]);
  ::close(pipeFds[1]);
  const std::string number = started ? ReadDisplayNumber(pipeFds[0], 10000) : "";
  ::close(pipeFds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  if (!x_.Open(display_)) {
    skipped_ = "no XTest on the virtual display";
    return false;
  }
  if (!options_.windowManager) return true;
  if (!wm_.Start({kOpenbox, "--sm-disable"},
                 {"DISPLAY=" + display_, "HOME=" + Home(), "PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + root_ + "/wm"},
                 root_ + "/openbox.log") ||
      !Poll(10000, [&] { return x_.WindowManagerReady(); })) {
    error_ = "openbox did not start";
    return false;
  }
  return true;
}

std::vector<std::string> DesktopSession::ProgramEnvironment() const {
  return {"DISPLAY=" + display_,
          "HOME=" + Home(),
          "XDG_DATA_HOME=" + root_ + "/data",
          "XDG_CONFIG_HOME=" + root_ + "/config",
          "XDG_CACHE_HOME=" + root_ + "/cache",
          "XDG_RUNTIME_DIR=" + root_ + "/run",
          "TMPDIR=" + root_ + "/tmp",
          "LANG=" + options_.locale,
          "PATH=/usr/bin:/bin",
          "QT_QPA_PLATFORM=xcb"};
}

bool DesktopSession::StartProgram() {
  const std::string report = root_ + "/layout.json";
  // The old report is removed first, so a report left by an earlier run, as after Restart, cannot
  // satisfy the wait below.
  fs::remove(report);
  std::vector<std::string> argv{ProgramUnderTest(), "--simulate=keyboard,headset", "--layout-report=" + report};
  argv.insert(argv.end(), options_.extraArgs.begin(), options_.extraArgs.end());
  if (!program_.Start(argv, ProgramEnvironment(), root_ + "/program.log")) {
    error_ = "the program did not start";
    return false;
  }
  // Shown, at the size the re-size rule gives it at the expected DPI, with
  // the keyboard's tables read (its caps carry names, its mode is known).
  const int dpi = ExpectedDpi();
  const bool shown = WaitFor(
      [&](const Report& r) {
        const ReportWindow* w = r.Window("MainWnd");
        // At 144 DPI the window must measure 1000*144/96 = 1500 by 640*144/96 = 960. With no key_1
        // cap there is nothing more to wait for.
        if (!w || w->dpi != dpi || w->rect.Width() != 1000 * dpi / 96 || w->rect.Height() != 640 * dpi / 96)
          return false;
        const Control* cap = w->Find("key_1");
        const Control* mode = w->Find("light_combo_modeSelect");
        return !cap || (!cap->text.empty() && mode && mode->cursel >= 0);
      },
      kStartMs);
  if (!shown) error_ = "the main window did not show at its size (see " + root_ + "/program.log)";
  return shown;
}

bool DesktopSession::Start(const SessionOptions& options) {
  options_ = options;
  if (root_.empty()) {
    error_ = "no temporary folder";
    return false;
  }
  for (const char* sub : {"/home", "/data", "/config", "/cache", "/tmp", "/wm"}) fs::create_directories(root_ + sub);
  fs::create_directories(root_ + "/run");
  ::chmod((root_ + "/run").c_str(), 0700);
  fs::create_directories(DataFolder());
  // The seed callback runs before the program starts, so the program finds the seeded files at
  // startup.
  if (options_.seed) options_.seed(DataFolder());
  fs::create_directories(ScreenshotFolder());
  return StartServer() && StartProgram();
}

bool DesktopSession::Restart() {
  program_.Stop();
  return StartProgram();
}

Report DesktopSession::Latest() {
  Report r;
  ReadReport(root_ + "/layout.json", r);
  return r;
}

bool DesktopSession::WaitFor(const std::function<bool(const Report&)>& pred, int ms, Report* out) {
  Report last;
  const bool ok = Poll(ms, [&] {
    Report r;
    if (!ReadReport(root_ + "/layout.json", r)) return false;
    // last keeps the most recent report that could be read, even one that failed pred, so out
    // receives it on a timeout too.
    last = std::move(r);
    return pred(last);
  });
  if (out) *out = std::move(last);
  return ok;
}

void DesktopSession::Settle(int ms) {
  const int before = Latest().sequence;
  Sleep(ms);
  // Waits for the report's sequence to pass the one seen before the sleep. The result is ignored,
  // so a program that writes no new report only costs 3000 ms.
  WaitFor([&](const Report& r) { return r.sequence > before; }, 3000);
}

ReportWindow DesktopSession::Main() {
  Report r = Latest();
  const ReportWindow* w = r.Window("MainWnd");
  return w ? *w : ReportWindow{};
}

std::optional<Control> DesktopSession::WaitControl(const std::string& name, const std::string& windowClass, int ms) {
  std::optional<Control> found;
  WaitFor(
      [&](const Report& r) {
        const ReportWindow* w = r.Window(windowClass);
        const Control* c = w ? w->Find(name) : nullptr;
        // Only an enabled control with a non-empty shown rectangle counts, so a control that
        // exists but is hidden or disabled makes this wait time out.
        if (!c || !c->enabled || c->shown.Empty()) return false;
        found = *c;
        return true;
      },
      ms);
  return found;
}

bool DesktopSession::ClickControl(const std::string& name, const std::string& windowClass) {
  const std::optional<Control> c = WaitControl(name, windowClass);
  if (!c) return false;
  x_.Click(c->shown.CenterX(), c->shown.CenterY());
  return true;
}

Pixels DesktopSession::Screenshot(const std::string& name) {
  Pixels p = x_.Grab();
  SavePng(p, ScreenshotFolder() + "/" + name + ".png");
  return p;
}

uint32_t PixelAt(const Pixels& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  // Points outside the image read as 0, and the alpha byte is masked off. The row-major index is
  // computed in size_t.
  return p.argb[size_t(y) * size_t(p.width) + size_t(x)] & 0xFFFFFFu;
}

int CountColour(const Pixels& p, const Rect& r, uint32_t rgb, int tolerance) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t c = PixelAt(p, x, y);
      // Each channel must lie within tolerance on its own. For example, against 0x102030 with
      // tolerance 2, 0x12212E counts (differences 2, 1, -2). Points outside the image read as 0
      // and count as black.
      const int dr = int((c >> 16) & 0xFF) - int((rgb >> 16) & 0xFF);
      const int dg = int((c >> 8) & 0xFF) - int((rgb >> 8) & 0xFF);
      const int db = int(c & 0xFF) - int(rgb & 0xFF);
      if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance) ++n;
    }
  return n;
}

}  // namespace talmi::desktop
