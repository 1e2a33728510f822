/*
 * Shows Qt tooltips for toolkit controls. Moved finds the tooltip owner of the hovered control;
 * when the owner changes it hides the current tip and restarts a single-shot timer. When the timer
 * fires, Show checks that the same owner is still hovered and the host is visible before showing
 * the text. The manager is fetched on each call because it may no longer exist.
 */
#include "toolkit/window/tooltip_watch.h"

#include <QCursor>
#include <QFont>
#include <QToolTip>
#include <QWidget>

#include "toolkit/core/control.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/layout_report.h"

namespace talmi {
namespace {

constexpr int kTipFontSize = 13;  // 96-DPI pixels

// The window's text face at its DPI (the colours are the application's
// tooltip style, see toolkit_app.cpp).
void StyleTips(CPaintManagerUI* pm) {
  QFont f;
  const TFontInfo info = pm->GetFontInfo(-1);
  // An empty font name leaves Qt's default family in place.
  if (!info.sFontName.IsEmpty()) f.setFamily(QString::fromUtf8(info.sFontName.GetData()));
  f.setPixelSize(pm->ScaleValue(kTipFontSize));
  // The tooltip font is set for the whole application, so it is set again before every show to
  // match the window that shows the tip.
  QToolTip::setFont(f);
}

}  // namespace

// Walks up through the parents; returns null when no control in the chain has a tooltip.
CControlUI* ToolTipOwner(CControlUI* control) {
  for (CControlUI* c = control; c; c = c->GetParent())
    if (!c->GetToolTip().IsEmpty()) return c;
  return nullptr;
}

CToolTipWatch::CToolTipWatch(QWidget* host, std::function<CPaintManagerUI*()> manager)
    : QObject(host), m_host(host), m_manager(std::move(manager)) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Show(); });
}

CControlUI* CToolTipWatch::HoverControl() const {
  CPaintManagerUI* pm = m_manager();
  return pm ? ToolTipOwner(pm->GetHoverControl()) : nullptr;
}

void CToolTipWatch::Moved() {
  CControlUI* now = HoverControl();
  // Moving between children that share a parent's tooltip keeps the same owner, so the tip and the
  // timer carry on.
  if (now == m_control) return;
  m_control = now;
  QToolTip::hideText();
  if (now) m_timer.start();
  else m_timer.stop();
}

void CToolTipWatch::Hide() {
  m_timer.stop();
  QToolTip::hideText();
}

void CToolTipWatch::Show() {
  CPaintManagerUI* pm = m_manager();
  CControlUI* c = HoverControl();
  // The hovered control or the host's visibility may have changed during the delay, so m_control
  // is compared before anything is used.
  if (!pm || !c || c != m_control || !m_host->isVisible()) return;
  const RECT r = c->GetPos();
  StyleTips(pm);
  // The rectangle is the control's in host coordinates; Qt hides the tip once the pointer leaves
  // it.
  QToolTip::showText(QCursor::pos(), QString::fromUtf8(c->GetToolTip().GetData()), m_host,
                     QRect(r.left, r.top, RectWidth(r), RectHeight(r)));
  NoteWindowPainted();
}

QString CToolTipWatch::ShownText() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }

}  // namespace talmi
