// The native window of a toolkit window: Qt's events become window messages.
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"
#include "toolkit/draw/qt_render_context.h"
#include "toolkit/window/layout_report.h"
#include "toolkit/window/system_drag.h"
#include "toolkit/window/tooltip_watch.h"
#include "toolkit/window/window_core.h"

namespace talmi {
namespace {

// Pairs a Qt key code with the virtual-key code that WM_KEYDOWN and WM_KEYUP carry.
struct KeyMap {
  int qt;
  WPARAM vk;
};

// Holds the keys that are not letters, digits or function keys. Tab and Backtab share one code,
// and KeyFlags tells them apart by Shift.
constexpr KeyMap kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},  {Qt::Key_Backtab, 0x09},  {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},  {Qt::Key_Up, 0x26},     {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
};

// Letters and digits pass through unchanged because their Qt codes are already the values sent. F1
// to F24 count up from 0x70, so F5 gives 0x74. Other keys use their kKeys entry, and 0 means no
// WM_KEYDOWN or WM_KEYUP is sent for the key.
WPARAM VirtualKey(const QKeyEvent* e) {
  const int k = e->key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return static_cast<WPARAM>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<WPARAM>(0x70 + (k - Qt::Key_F1));
  for (const KeyMap& m : kKeys)
    if (m.qt == k) return m.vk;
  return 0;
}

// MK_ flags of the buttons held.
WPARAM ButtonState(Qt::MouseButtons b, Qt::KeyboardModifiers mods) {
  // Buttons come from the mouse state and Shift and Control from the modifiers, so one word
  // carries both for presses, moves and the wheel.
  WPARAM w = 0;
  if (b & Qt::LeftButton) w |= 0x0001;
  if (b & Qt::RightButton) w |= 0x0002;
  if (mods & Qt::ShiftModifier) w |= 0x0004;
  if (mods & Qt::ControlModifier) w |= 0x0008;
  if (b & Qt::MiddleButton) w |= 0x0010;
  return w;
}

// Backtab counts as Shift held even when the modifier is not reported, so handlers see Shift+Tab
// as Tab with Shift.
LPARAM KeyFlags(const QKeyEvent* e) {
  const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
  return shift ? kKeyShiftHeld : 0;
}

// Fractional positions are truncated and packed with x in the low word and y in the high word.
LPARAM Point(const QPointF& p) { return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y())); }

// Relies on the sizing hit codes forming one range from HTLEFT to HTBOTTOMRIGHT; caption and
// client fall outside it.
bool IsEdge(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

Qt::Edges EdgesOf(LRESULT hit) {
  switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

Qt::CursorShape CursorFor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM: return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// The window dragged by one edge (or corner) without the window manager's
// help, kept within its minimum and maximum size.
QRect Resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize min, QSize max) {
  QRect r = start;
  // The upper bound is raised to the minimum when the maximum is smaller, so std::clamp always
  // gets lo <= hi and the minimum wins.
  auto clampW = [&](int w) { return std::clamp(w, min.width(), std::max(min.width(), max.width())); };
  auto clampH = [&](int h) { return std::clamp(h, min.height(), std::max(min.height(), max.height())); };
  // Left and top drags keep the opposite side fixed. With start width 300, minimum 200 and delta.x
  // 150, the width clamps to 200 and the left becomes start.right() + 1 - 200.
  if (edges & Qt::LeftEdge) r.setLeft(start.right() + 1 - clampW(start.width() - delta.x()));
  if (edges & Qt::RightEdge) r.setWidth(clampW(start.width() + delta.x()));
  if (edges & Qt::TopEdge) r.setTop(start.bottom() + 1 - clampH(start.height() - delta.y()));
  if (edges & Qt::BottomEdge) r.setHeight(clampH(start.height() + delta.y()));
  return r;
}

}  // namespace

// The tooltip watch looks up the paint manager on each use and gets null once the core is gone or
// being destroyed.
CHostWidget::CHostWidget(std::weak_ptr<WindowCore> core) : m_core(std::move(core)) {
  m_tips = new CToolTipWatch(this, [weak = m_core]() -> CPaintManagerUI* {
    std::shared_ptr<WindowCore> c = weak.lock();
    return c && !c->destroying ? c->pm : nullptr;
  });
}

CHostWidget::~CHostWidget() { m_tips->Hide(); }

bool CHostWidget::IsPopup() const {
  std::shared_ptr<WindowCore> core = m_core.lock();
  return core && core->popup;
}

// A pop-up has no frame, so every point in it counts as client. Otherwise the window's
// WM_NCHITTEST answer decides, and 0 (no answer, or no core) also counts as client.
LRESULT CHostWidget::HitTest(QPointF local) {
  if (IsPopup()) return HTCLIENT;
  const LRESULT hit = Send(WM_NCHITTEST, 0, Point(local));
  return hit == 0 ? HTCLIENT : hit;
}

// Only a cursor this widget set is cleared, so moving off an edge brings back the inherited
// cursor.
void CHostWidget::ShowFrameCursor(LRESULT hit) {
  if (IsEdge(hit)) setCursor(CursorFor(hit));
  else if (testAttribute(Qt::WA_SetCursor)) unsetCursor();
}

// Returns true when the press belongs to the frame, and then mousePressEvent sends no
// WM_LBUTTONDOWN. The drag state is reset on every press, and a maximised window is neither moved
// nor sized.
bool CHostWidget::BeginFrameDrag(QMouseEvent* e) {
  m_drag = FrameDrag{};
  if (e->button() != Qt::LeftButton || isMaximized()) return false;
  const LRESULT hit = HitTest(e->position());
  if (hit != HTCAPTION && !IsEdge(hit)) return false;
  m_drag.hit = hit;
  m_drag.pressGlobal = e->globalPosition().toPoint();
  m_drag.startGeometry = geometry();
  // The second press of a double click on the caption maximises (see
  // mouseDoubleClickEvent); it starts no move.
  const bool second = hit == HTCAPTION && m_lastCaptionPress.isValid() &&
                      m_lastCaptionPress.elapsed() < QApplication::doubleClickInterval() &&
                      (m_drag.pressGlobal - m_lastCaptionPoint).manhattanLength() < QApplication::startDragDistance();
  m_lastCaptionPress.start();
  m_lastCaptionPoint = m_drag.pressGlobal;
  m_drag.hold = second;
  // Sizing starts at once; a move once the pointer has travelled, so that
  // a click (or double click) on the caption stays one.
  if (IsEdge(hit)) {
    m_drag.started = true;
    // The system resize starts from the press point. When it is refused, m_drag.system stays false
    // and FollowFrameDrag resizes through Resized.
    m_drag.system = StartSystemDrag(windowHandle(), m_drag.pressGlobal, EdgesOf(hit));
  }
  return true;
}

// Returns true while a frame drag owns the moves, so no WM_MOUSEMOVE is sent. A move without the
// left button held drops the drag and is delivered normally.
bool CHostWidget::FollowFrameDrag(QMouseEvent* e) {
  if (!m_drag.hit) return false;
  if (!(e->buttons() & Qt::LeftButton)) {
    m_drag = FrameDrag{};  // the window manager kept the release
    return false;
  }
  // After the second caption press of a double click, moves are swallowed without moving the
  // window until the release.
  if (m_drag.hold) return true;
  const QPoint delta = e->globalPosition().toPoint() - m_drag.pressGlobal;
  if (!m_drag.started) {
    if (delta.manhattanLength() < QApplication::startDragDistance()) return true;
    m_drag.started = true;
    m_drag.system = StartSystemDrag(windowHandle(), m_drag.pressGlobal, {});
  }
  // Once the window manager runs the drag it moves the window itself, so moves here are only
  // swallowed.
  if (m_drag.system) return true;
  // No window manager to ask (or one that refuses): follow the pointer.
  if (m_drag.hit == HTCAPTION) move(m_drag.startGeometry.topLeft() + delta);
  else setGeometry(Resized(m_drag.startGeometry, EdgesOf(m_drag.hit), delta, minimumSize(), maximumSize()));
  return true;
}

// Messages to a missing or dying core return 0. m_depth counts the deliveries in progress, nested
// ones included.
LRESULT CHostWidget::Send(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowCore> core = m_core.lock();
  if (!core || core->destroying) return 0;
  ++m_depth;
  LRESULT r = Deliver(core, uMsg, wParam, lParam);
  --m_depth;
  return r;
}

void CHostWidget::paintEvent(QPaintEvent* e) {
  NoteWindowPainted();
  QPainter painter(this);
  std::shared_ptr<WindowCore> core = m_core.lock();
  QRect r = e->rect();
  // The window colour goes down first, so a window without a paint manager is still painted.
  painter.fillRect(r, QColor(ColorRed(kColorWindow), ColorGreen(kColorWindow), ColorBlue(kColorWindow)));
  if (!core || !core->pm) return;
  ++m_depth;
  CRenderContext ctx(&painter);
  // QRect's right() is inclusive, so the exclusive RECT right is left + width.
  core->pm->Render(&ctx, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  --m_depth;
}

void CHostWidget::resizeEvent(QResizeEvent*) {
  WPARAM kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Send(WM_SIZE, kind, MAKELPARAM(width(), height()));
}

void CHostWidget::moveEvent(QMoveEvent*) { Send(WM_MOVE, 0, MAKELPARAM(x(), y())); }

void CHostWidget::closeEvent(QCloseEvent* e) {
  // The window decides: the close command goes through its handler.
  e->ignore();
  Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CHostWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange) {
    const bool active = isActiveWindow();
    Send(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    std::shared_ptr<WindowCore> core = m_core.lock();
    // The close is posted with IDCANCEL, so it runs from the queue after this event rather than
    // inside it.
    if (!active && core && core->closeOnDeactivate && !core->destroying) PostMessage(core->hwnd, WM_CLOSE, IDCANCEL, 0);
  }
  QWidget::changeEvent(e);
}

void CHostWidget::enterEvent(QEnterEvent* e) { Send(WM_MOUSEHOVER, 0, Point(e->position())); }

void CHostWidget::leaveEvent(QEvent*) {
  m_tips->Hide();
  // During a frame drag the sizing cursor is kept while the pointer leaves.
  if (!m_drag.hit && testAttribute(Qt::WA_SetCursor)) unsetCursor();
  Send(WM_MOUSELEAVE, 0, 0);
}

void CHostWidget::mousePressEvent(QMouseEvent* e) {
  m_tips->Hide();
  if (BeginFrameDrag(e)) return;
  // An open pop-up gets every press, also those outside it.
  const bool outside = IsPopup() && !rect().contains(e->position().toPoint());
  const WPARAM w = ButtonState(e->buttons(), e->modifiers());
  if (e->button() == Qt::LeftButton) Send(WM_LBUTTONDOWN, w, Point(e->position()));
  else if (e->button() == Qt::RightButton) Send(WM_RBUTTONDOWN, w, Point(e->position()));
  std::shared_ptr<WindowCore> core = m_core.lock();
  if (outside && core && !core->destroying && core->closeOnDeactivate) PostMessage(core->hwnd, WM_CLOSE, IDCANCEL, 0);
}

void CHostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (m_drag.hit && e->button() == Qt::LeftButton) {
    m_drag = FrameDrag{};
    return;
  }
  const WPARAM w = ButtonState(e->buttons(), e->modifiers());
  if (e->button() == Qt::LeftButton) Send(WM_LBUTTONUP, w, Point(e->position()));
  else if (e->button() == Qt::RightButton) Send(WM_RBUTTONUP, w, Point(e->position()));
}

void CHostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // m_drag.hit is HTCAPTION when the second press began a held caption drag; otherwise the point
  // is tested again.
  if (m_drag.hit == HTCAPTION || (!m_drag.hit && HitTest(e->position()) == HTCAPTION)) {
    // What the title bar of a window does: maximise or restore, where the
    // window may be maximised at all.
    m_drag = FrameDrag{};
    std::shared_ptr<WindowCore> core = m_core.lock();
    if (core && (core->style & WS_MAXIMIZEBOX)) Send(WM_SYSCOMMAND, isMaximized() ? SC_RESTORE : SC_MAXIMIZE, 0);
    return;
  }
  if (m_drag.hit) return;
  Send(WM_LBUTTONDBLCLK, ButtonState(e->buttons(), e->modifiers()), Point(e->position()));
}

void CHostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (FollowFrameDrag(e)) return;
  // Frame cursors and tooltips follow only a pointer that moves with no button held.
  if (!e->buttons()) ShowFrameCursor(HitTest(e->position()));
  Send(WM_MOUSEMOVE, ButtonState(e->buttons(), e->modifiers()), Point(e->position()));
  if (!e->buttons()) m_tips->Moved();
}

void CHostWidget::wheelEvent(QWheelEvent* e) {
  // Only vertical turns are sent, in Qt's eighths of a degree (120 per usual notch), in the high
  // word of wParam with the button state in the low word.
  const int delta = e->angleDelta().y();
  Send(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(ButtonState(e->buttons(), e->modifiers())), delta),
       Point(e->position()));
}

void CHostWidget::keyPressEvent(QKeyEvent* e) {
  m_tips->Hide();
  // A key with a code sends WM_KEYDOWN, then each printable character of its text sends a WM_CHAR.
  // Control characters such as Return's go by key code alone, and keys with text but no code send
  // only WM_CHAR.
  if (WPARAM vk = VirtualKey(e)) Send(WM_KEYDOWN, vk, KeyFlags(e));
  const QString text = e->text();
  for (QChar c : text)
    if (c.isPrint()) Send(WM_CHAR, c.unicode(), 0);
}

// Returning false stops Qt from consuming Tab and Backtab, so both arrive at keyPressEvent.
bool CHostWidget::focusNextPrevChild(bool) {
  // Tab moves the toolkit's focus, not Qt's (see keyPressEvent).
  return false;
}

void CHostWidget::keyReleaseEvent(QKeyEvent* e) {
  if (WPARAM vk = VirtualKey(e)) Send(WM_KEYUP, vk, KeyFlags(e));
}

}  // namespace talmi
