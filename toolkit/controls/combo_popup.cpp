/*
 * Shows a combo's drop-down as a Qt child widget of the window host, placed at the combo's drop
 * box. The widget holds no row data of its own: it paints and hit-tests the combo's rows at the
 * window coordinates LayoutDropRows gave them. It forwards choices and scrolling back to the
 * combo. An event filter on the host closes the drop-down on presses outside the combo,
 * deactivation, resizing or hiding. ComboPopup holds the widget through a QPointer, so the free
 * functions see null once Qt has deleted it.
 */
#include "toolkit/controls/combo_popup.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "toolkit/controls/combo.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"
#include "toolkit/draw/qt_render_context.h"
#include "toolkit/window/window_core.h"

namespace talmi {
namespace {

// Converts the toolkit's packed ARGB into a QColor, keeping alpha.
QColor ToQColor(DWORD c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c), ColorAlpha(c)); }

class DropWidget : public QWidget {
 public:
  DropWidget(QWidget* host, CComboUI* combo, const RECT& box) : QWidget(host), m_combo(combo), m_box(box) {
    // With no focus policy, clicks leave keyboard focus with the combo's window, so the combo gets
    // no kill-focus and keyboard navigation keeps working.
    setFocusPolicy(Qt::NoFocus);
    // Mouse tracking delivers moves without a pressed button, which the row and bar hover
    // highlighting needs.
    setMouseTracking(true);
    setGeometry(box.left, box.top, RectWidth(box), RectHeight(box));
    // The host filter is removed in CloseComboPopup before the widget is deleted.
    host->installEventFilter(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kColorSurface));
    // Translating by the box origin lets rows paint at their window positions.
    p.translate(-m_box.left, -m_box.top);
    CRenderContext ctx(&p);
    for (int i = 0; i < m_combo->GetCount(); ++i) {
      CControlUI* row = m_combo->GetItemAt(i);
      if (!row->IsVisible()) continue;
      RECT r = row->GetPos();
      // Rows scrolled wholly out of the box are skipped.
      if (r.bottom <= m_box.top || r.top >= m_box.bottom) continue;
      // The hover highlight is not drawn on the selected row.
      if (i == m_hot && i != m_combo->GetCurSel()) CRenderEngine::DrawColor(&ctx, r, kColorRaised);
      row->Paint(&ctx, m_box);
    }
    const RECT bar = m_combo->GetDropScrollBarRect();
    if (!IsRectEmpty(bar))
      PaintScrollBar(&ctx, bar, m_combo->GetDropThumbRect(), m_barHot, m_thumbDrag, RectWidth(bar) / 2);
    p.setPen(ToQColor(kColorBorder));
    // The border rectangle is one pixel smaller in each direction so its right and bottom edges
    // fall inside the widget.
    p.drawRect(QRect(m_box.left, m_box.top, RectWidth(m_box) - 1, RectHeight(m_box) - 1));
  }

  // The press is the drop-down's own: a row is chosen on release, the bar
  // pages or drags. Taking it keeps the window's outside-press rule away.
  void mousePressEvent(QMouseEvent* e) override {
    // The press is accepted even for other buttons, so it never reaches the host.
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const POINT pt = BoxPoint(e->position().toPoint());
    const RECT bar = m_combo->GetDropScrollBarRect();
    // Presses on rows do nothing yet; rows are chosen on release.
    if (IsRectEmpty(bar) || !PtInRect(bar, pt)) return;
    m_onBar = true;
    const RECT thumb = m_combo->GetDropThumbRect();
    if (PtInRect(thumb, pt)) {
      m_thumbDrag = true;
      m_dragStartY = pt.y;
      m_dragStartScroll = m_combo->GetDropScroll();
      update();
      return;
    }
    // A page is the box height less one row, and at least 1 pixel.
    const int page = std::max(1, RectHeight(m_box) - Step());
    // Clicking the track above the thumb pages up, and below it pages down; SetDropScroll clamps
    // the result.
    m_combo->SetDropScroll(m_combo->GetDropScroll() + (pt.y < thumb.top ? -page : page));
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const POINT pt = BoxPoint(e->position().toPoint());
    if (m_thumbDrag) {
      // The new scroll comes from the scroll at the press plus the total drag distance, not from
      // incremental moves.
      m_combo->SetDropScroll(ScrollAfterThumbDrag(m_combo->GetDropScrollBarRect(), m_combo->GetDropThumbRect(),
                                                  m_dragStartScroll, pt.y - m_dragStartY,
                                                  m_combo->GetDropScrollRange()));
      return;
    }
    const RECT bar = m_combo->GetDropScrollBarRect();
    const bool barHot = !IsRectEmpty(bar) && PtInRect(bar, pt);
    // Over the bar, no row is highlighted.
    const int hot = barHot ? -1 : RowAt(e->position().toPoint());
    if (hot != m_hot || barHot != m_barHot) {
      m_hot = hot;
      m_barHot = barHot;
      update();
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const bool onBar = m_onBar;
    // Drag state is cleared before anything else, so every left release ends a drag.
    m_onBar = m_thumbDrag = false;
    if (onBar) {
      update();
      return;
    }
    // A release on the bar or outside any enabled row chooses nothing.
    const int row = RowAt(e->position().toPoint());
    if (row < 0) return;
    // Choosing closes the drop-down; the notification may delete the combo.
    CComboUI* combo = m_combo;
    // Closing comes first, so the item-select handler sees a closed combo. The widget survives its
    // own handler because CloseComboPopup only schedules deletion, and no member is used after
    // SelectItem.
    combo->CloseDropDown();
    combo->SelectItem(row, false, true);
  }

  void leaveEvent(QEvent*) override {
    if (m_hot < 0 && !m_barHot) return;
    m_hot = -1;
    m_barHot = false;
    update();
  }

  void wheelEvent(QWheelEvent* e) override {
    e->accept();
    // One notch is 120 units of angleDelta; smaller partial deltas truncate to 0 and are ignored.
    const int steps = e->angleDelta().y() / 120;
    if (steps) m_combo->ScrollDropDown(-steps);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    // Only the host's events are inspected here.
    if (obj != parent()) return QWidget::eventFilter(obj, e);
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        // A press anywhere else in the window closes the drop-down; a press
        // on the combo itself is the combo's to handle (it toggles).
        const QPoint pt = static_cast<QMouseEvent*>(e)->position().toPoint();
        // Presses on the combo are left to its own handler, which toggles the drop-down; closing
        // here as well would make it reopen at once.
        if (!PtInRect(m_combo->GetPos(), POINT{pt.x(), pt.y()})) m_combo->CloseDropDown();
        break;
      }
      // Another window took the focus, or the window changed its size.
      case QEvent::WindowDeactivate:
      case QEvent::Resize:
      case QEvent::Hide:
        // Each of these events can leave the box misplaced or orphaned, so the drop-down closes.
        m_combo->CloseDropDown();
        break;
      default:
        break;
    }
    // The filter never consumes the event, so the host still processes the press.
    return QWidget::eventFilter(obj, e);
  }

 private:
  POINT BoxPoint(QPoint local) const { return POINT{local.x() + m_box.left, local.y() + m_box.top}; }

  // One row's height: a page keeps one row of the last one in view.
  int Step() const {
    // This is the height of the first visible row; with no visible rows it is 0, and the page
    // becomes the full box height.
    for (int i = 0; i < m_combo->GetCount(); ++i)
      if (m_combo->GetItemAt(i)->IsVisible()) return RectHeight(m_combo->GetItemAt(i)->GetPos());
    return 0;
  }

  int RowAt(QPoint local) const {
    const POINT pt = BoxPoint(local);
    const RECT bar = m_combo->GetDropScrollBarRect();
    // Points over the bar never count as a row.
    if (!IsRectEmpty(bar) && PtInRect(bar, pt)) return -1;
    for (int i = 0; i < m_combo->GetCount(); ++i) {
      CControlUI* row = m_combo->GetItemAt(i);
      // The box check excludes rows that are scrolled out but still positioned beyond the box
      // edge.
      if (row->IsVisible() && row->IsEnabled() && PtInRect(row->GetPos(), pt) && PtInRect(m_box, pt)) return i;
    }
    return -1;
  }

  CComboUI* m_combo;
  RECT m_box;
  int m_hot = -1;
  bool m_barHot = false;
  bool m_onBar = false;
  bool m_thumbDrag = false;
  int m_dragStartY = 0;
  int m_dragStartScroll = 0;
};

}  // namespace

struct ComboPopup {
  // Becomes null automatically when Qt deletes the widget, for example with its host.
  QPointer<DropWidget> widget;
};

ComboPopup* OpenComboPopup(CComboUI* combo, const RECT& box) {
  CPaintManagerUI* pm = combo ? combo->GetManager() : nullptr;
  // Returns null for a null combo or one without a paint manager, as with no window host or a
  // window being destroyed.
  if (!pm) return nullptr;
  std::shared_ptr<WindowCore> core = FindCore(pm->GetPaintWindow());
  if (!core || !core->host || core->destroying) return nullptr;
  auto* popup = new ComboPopup;
  popup->widget = new DropWidget(core->host, combo, box);
  popup->widget->show();
  // Raising puts the drop-down above sibling widgets in the host.
  popup->widget->raise();
  return popup;
}

void CloseComboPopup(ComboPopup* popup) {
  if (!popup) return;
  if (DropWidget* w = popup->widget) {
    // The filter is removed first, so host events during the delayed deletion no longer reach the
    // widget.
    if (QWidget* host = w->parentWidget()) host->removeEventFilter(w);
    w->hide();
    // Deletion is deferred because this can run inside the widget's own mouse handler through
    // CloseDropDown.
    w->deleteLater();
  }
  delete popup;
}

void RepaintComboPopup(ComboPopup* popup) {
  if (popup && popup->widget) popup->widget->update();
}

bool IsComboPopupShown(const ComboPopup* popup) { return popup && popup->widget && popup->widget->isVisible(); }

}  // namespace talmi
