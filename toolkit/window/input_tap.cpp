// The input tap: an application-wide event filter.
#include "toolkit/window/input_tap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace talmi {
namespace {

int TapButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return kTapButtonLeft;
    case Qt::RightButton: return kTapButtonRight;
    case Qt::MiddleButton: return kTapButtonMiddle;
    case Qt::BackButton: return kTapButtonBack;
    case Qt::ForwardButton: return kTapButtonForward;
    default: return 0;
  }
}

class TapFilter : public QObject {
 public:
  InputTap tap;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type t = e->type();
    const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
    const bool button = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease;
    if ((!key && !button) || !tap) return QObject::eventFilter(watched, e);
    // Seen once, at the native window, before it hands the event to a
    // widget (and from there, unhandled, to the widget's parents).
    if (!watched->isWindowType()) return false;
    NativeInput in;
    if (key) {
      const auto* k = static_cast<QKeyEvent*>(e);
      in.kind = NativeInput::Kind::kKey;
      in.press = t == QEvent::KeyPress;
      in.repeat = k->isAutoRepeat();
      in.nativeKeyCode = k->nativeScanCode();
    } else {
      const auto* m = static_cast<QMouseEvent*>(e);
      in.kind = NativeInput::Kind::kButton;
      in.press = t == QEvent::MouseButtonPress;
      in.button = TapButton(m->button());
      const QPointF p = m->globalPosition();
      in.globalX = int(p.x());
      in.globalY = int(p.y());
    }
    InputTap copy = tap;  // the tap may replace itself
    return copy(in);
  }
};

// Goes with the application object; a new one gets a new filter.
QPointer<TapFilter> g_filter;

}  // namespace

void SetInputTap(InputTap tap) {
  if (!qApp) return;
  if (!g_filter) {
    g_filter = new TapFilter;
    g_filter->setParent(qApp);
    qApp->installEventFilter(g_filter);
  }
  g_filter->tap = std::move(tap);
}

bool InputTapAvailable() { return qApp != nullptr; }

bool HasInputTap() { return g_filter && qApp && g_filter->tap; }

bool FeedInputTap(const NativeInput& input) {
  if (!HasInputTap()) return false;
  InputTap copy = g_filter->tap;
  return copy(input);
}

}  // namespace talmi
