/*
 * Wraps a TestWnd built from a skin string so a test can open it, find controls by name, send Qt
 * mouse, wheel and key events to the QWidget that hosts it, and read back the notifications the
 * window recorded. Open must succeed before any input method runs: they all send to host, which
 * Open takes from the window core and which stays null until then. Points are in host coordinates
 * throughout. Key and Type go to a visible QLineEdit child when one exists, so typing reaches an
 * open edit's native field.
 */
#pragma once
// Drives a toolkit window with real Qt input events, as the user would.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <string>

#include "tests/toolkit/test_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/window/window_core.h"

namespace talmi::test {

class InputWindow {
 public:
  explicit InputWindow(std::string skin) : wnd(std::move(skin)) {}
  // The native window is destroyed only if it still exists, since a test may already have
  // destroyed it; pending UI events are then processed so the work queued by the teardown runs
  // now.
  ~InputWindow() {
    if (wnd.GetHWND() && IsWindow(wnd.GetHWND())) DestroyWindow(wnd.GetHWND());
    ProcessUiEvents();
  }
  // Creates, shows and waits for the first layout.
  bool Open() {
    if (!wnd.Create(nullptr, "input", UI_WNDSTYLE_DIALOG, 0)) return false;
    wnd.ShowWindow(true, true);
    // Open fails unless exactly one WINDOWINIT notification arrives within WaitFor.
    if (!WaitFor([&] { return wnd.Count(DUI_MSGTYPE_WINDOWINIT) == 1; })) return false;
    std::shared_ptr<WindowCore> core = FindCore(wnd.GetHWND());
    host = core ? core->host : nullptr;
    return host != nullptr;
  }
  template <class T = CControlUI>
  T* Find(const char* name) {
    return static_cast<T*>(wnd.GetPaintManager().FindControl(name));
  }
  static POINT Center(CControlUI* c) {
    const RECT& r = c->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // p is in host coordinates; with an explicit target such as a drop-down popup it is mapped from
  // host into that widget's coordinates, and the global position always comes from the widget that
  // receives the event.
  void Mouse(QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons held, QWidget* to = nullptr) {
    QWidget* target = to ? to : host;
    const QPointF local = to ? QPointF(to->mapFrom(host, QPoint(p.x, p.y))) : QPointF(p.x, p.y);
    QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  void Press(POINT p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, p, b, b); }
  void Release(POINT p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
  void Move(POINT p, Qt::MouseButtons held = Qt::NoButton) {
    Mouse(QEvent::MouseMove, p, Qt::NoButton, held);
  }
  void Click(POINT p, Qt::MouseButton b = Qt::LeftButton) {
    Move(p);
    Press(p, b);
    Release(p, b);
  }
  // The sequence press, release, double-click, release follows Qt's order, in which the
  // double-click event takes the place of the second press.
  void DoubleClick(POINT p) {
    Click(p);
    Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(p);
  }
  void Wheel(POINT p, int delta) {
    QWheelEvent e(QPointF(p.x, p.y), host->mapToGlobal(QPointF(p.x, p.y)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &e);
  }
  // The native field of the focused edit, while one is shown.
  QLineEdit* Field() const {
    for (QLineEdit* e : host->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // A key press and release where the keystrokes go: the native field of
  // an edit while one is open, else the window.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = Field();
    if (!target) target = host;
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
  }
  // Lowercase letters map to Qt key codes (for example 'c' gives Qt::Key_A + 2, Key_C); any other
  // character passes its own code, which for digits equals Qt::Key_0 through Key_9.
  void Type(const std::string& s) {
    for (char c : s) Key(c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c, Qt::NoModifier, QString(QChar(c)));
  }
  // Notifications of one type from one sender, in order.
  std::vector<SeenNotify> Seen(const std::string& type, const std::string& sender = "") const {
    std::vector<SeenNotify> out;
    for (const auto& s : wnd.seen)
      if (s.type == type && (sender.empty() || s.sender == sender)) out.push_back(s);
    return out;
  }

  TestWnd wnd;
  QWidget* host = nullptr;
};

}  // namespace talmi::test
