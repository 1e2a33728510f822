#pragma once
// Drives a window that the code under test opens itself (a modal message
// box, the about window, the skin chooser): found by its class name, its
// controls clicked with real mouse events, even from inside its modal loop.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <string>

#include "toolkit/core/control.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/window_core.h"
#include "toolkit/window/window_wnd.h"

namespace talmi::test {

struct OpenWindow {
  HWND hwnd = nullptr;
  QWidget* host = nullptr;
  CPaintManagerUI* pm = nullptr;
  explicit operator bool() const { return hwnd && host && pm; }
  CControlUI* Find(const char* name) const { return pm ? pm->FindControl(name) : nullptr; }
};

inline OpenWindow FindOpenWindow(const char* className) {
  OpenWindow w;
  w.hwnd = FindWindow(className, "");
  if (std::shared_ptr<WindowCore> core = FindCore(w.hwnd)) {
    w.host = core->host;
    w.pm = core->pm;
  }
  return w;
}

inline void SendMouse(QWidget* host, QEvent::Type type, QPointF p, Qt::MouseButtons held) {
  QMouseEvent e(type, p, host->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(host, &e);
}

// A left click in the middle of the control, as the user makes it. False
// when the control is missing or hidden.
inline bool ClickControlAt(const OpenWindow& w, CControlUI* c) {
  if (!w || !c || !c->IsVisible()) return false;
  // What the user sees: the layout after the last change (a tab page or a
  // button just shown).
  w.pm->DoLayout(true);
  const RECT& r = c->GetPos();
  const QPointF p((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  SendMouse(w.host, QEvent::MouseMove, p, Qt::NoButton);
  SendMouse(w.host, QEvent::MouseButtonPress, p, Qt::LeftButton);
  SendMouse(w.host, QEvent::MouseButtonRelease, p, Qt::NoButton);
  return true;
}
inline bool ClickControl(const OpenWindow& w, const char* name) { return ClickControlAt(w, w.Find(name)); }

// Runs act once a window of the class exists and has been laid out (from
// any loop, modal ones included); gives up after boundMs.
inline void WhenWindowOpens(const char* className, std::function<void(const OpenWindow&)> act,
                            int boundMs = 8000) {
  auto* timer = new QTimer();
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [=]() {
    *waited += 5;
    OpenWindow w = FindOpenWindow(className);
    const bool laidOut = w && w.pm->GetRoot() && !IsRectEmpty(w.pm->GetRoot()->GetPos());
    if (!laidOut && *waited < boundMs) return;
    timer->stop();
    timer->deleteLater();
    if (laidOut) act(w);
  });
  timer->start(5);
}

}  // namespace talmi::test
