/*
 * Implements a drop-down combo whose rows are list items held as container children. The combo is
 * their IListOwnerUI, and it keeps m_iCurSel and each row's index correct across inserts and
 * removals. The drop box rectangle m_rcDrop and the pixel scroll m_iDropScroll set where
 * LayoutDropRows places the visible rows, in window coordinates. A separate popup widget, opened
 * and closed through OpenDropDown and CloseDropDown, paints those rows and handles clicks. The
 * closed combo paints only the selected row's text and a chevron, and keys or the wheel change the
 * selection without opening it.
 */
#include "toolkit/controls/combo.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/controls/combo_popup.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"

namespace talmi {

// The closed combo shows one vertically centred line of the selected row's text.
CComboUI::CComboUI() { m_info.uTextStyle = DT_VCENTER | DT_SINGLELINE; }

CComboUI::~CComboUI() {
  // The popup is released with the combo; CloseComboPopup accepts null.
  CloseComboPopup(m_pPopup);
  m_pPopup = nullptr;
}

CDuiString CComboUI::GetClass() const { return "ComboUI"; }

void* CComboUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_COMBO) == 0) return this;
  // The cast picks the IListOwnerUI base so the returned pointer is usable as that interface.
  if (name && std::strcmp(name, DUI_CTR_ILISTOWNER) == 0) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CComboUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_TABSTOP : 0; }

bool CComboUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CComboUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // Only children that expose the list-item interface get the combo as owner; other controls are
  // held but never become selectable.
  if (auto* item = static_cast<IListItemUI*>(control->GetInterface(DUI_CTR_LISTITEM))) item->SetOwner(this);
  // Inserting at or before the selection shifts it; for example, selection 2 with an insert at 1
  // becomes 3. No selection (-1) is never shifted.
  if (m_iCurSel >= index) ++m_iCurSel;
  // Every row's stored index must match its position, so all rows are renumbered after any insert.
  Renumber();
  return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  // Removing the selected row clears the selection without an item-select notification.
  if (index == m_iCurSel) m_iCurSel = -1;
  else if (index < m_iCurSel) --m_iCurSel;
  Renumber();
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  // The selection is cleared before the children go, so no stale index survives the removal.
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

void CComboUI::Renumber() {
  // This assumes every child is non-null; only list items get an index.
  for (int i = 0; i < GetCount(); ++i)
    if (auto* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(DUI_CTR_LISTITEM))) item->SetIndex(i);
}

CDuiString CComboUI::GetText() const {
  // With no selection, GetItemAt yields no control and the combo's own text is shown.
  if (CControlUI* c = GetItemAt(m_iCurSel)) return c->GetText();
  return CContainerUI::GetText();
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // Re-selecting the current row succeeds without a notification.
  if (index == m_iCurSel) return true;
  CControlUI* target = index >= 0 ? GetItemAt(index) : nullptr;
  auto* item = target ? static_cast<IListItemUI*>(target->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
  // Index -1 clears the selection; an index past the end or on a hidden, disabled or non-list row
  // fails and leaves the selection unchanged.
  if (index >= 0 && (!item || !target->IsVisible() || !target->IsEnabled())) return false;
  const int old = m_iCurSel;
  // The previous row is deselected before the new one is selected, so at most one row is marked.
  if (CControlUI* prev = GetItemAt(old))
    if (auto* p = static_cast<IListItemUI*>(prev->GetInterface(DUI_CTR_LISTITEM))) p->Select(false);
  m_iCurSel = index;
  if (item) item->Select(true);
  if (takeFocus) SetFocus();
  Invalidate();
  // The notification carries the new index as wParam and the old one as lParam.
  if (triggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index), old);
  return true;
}

int CComboUI::GetVisibleCount() const {
  int n = 0;
  for (CControlUI* c : m_items)
    if (c->IsVisible()) ++n;
  return n;
}

void CComboUI::SetItemVisible(int index, bool visible) {
  CControlUI* c = GetItemAt(index);
  if (!c) return;
  // Hiding the selected row also clears the selection, silently, since a hidden row cannot stay
  // selected.
  if (!visible && index == m_iCurSel) {
    if (auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM))) item->Select(false);
    m_iCurSel = -1;
  }
  c->SetVisible(visible);
  Invalidate();
}

RECT CComboUI::GetDropBoxRect() const {
  const int rowH = Scale(m_info.nItemHeight);
  const int rows = GetVisibleCount() > 0 ? GetVisibleCount() : 1;
  // The height is the content height (rows plus a 1-pixel border top and bottom), capped at
  // dropboxsize's height. With rowH 24 and a cap of 150, 3 rows give 74 pixels and 10 rows give
  // 150.
  int h = std::min(Scale(m_szDropBox.cy), rows * rowH + Scale(2));
  // Even with no visible rows, the box is at least one row high.
  if (h < rowH) h = rowH;
  // A zero dropboxsize width means the box matches the combo's width.
  const int w = m_szDropBox.cx > 0 ? Scale(m_szDropBox.cx) : RectWidth(m_rcItem);
  const int clientH = m_pManager ? m_pManager->GetClientSize().cy : 0;
  // The box opens below unless it would overflow the client area and also fits above. An unknown
  // client size always opens below.
  const bool below = clientH <= 0 || m_rcItem.bottom + h <= clientH || m_rcItem.top - h < 0;
  if (below) return RECT{m_rcItem.left, m_rcItem.bottom, m_rcItem.left + w, m_rcItem.bottom + h};
  return RECT{m_rcItem.left, m_rcItem.top - h, m_rcItem.left + w, m_rcItem.top};
}

// The 2 pixels are the 1-pixel inner border at top and bottom, matching LayoutDropRows.
int CComboUI::DropContentHeight() const { return GetVisibleCount() * Scale(m_info.nItemHeight) + Scale(2); }

// With 10 rows of 24 pixels in a 150-pixel box, the range is 242 minus 150, or 92.
int CComboUI::GetDropScrollRange() const { return std::max(0, DropContentHeight() - RectHeight(m_rcDrop)); }

RECT CComboUI::GetDropScrollBarRect() const {
  // With no scroll range, there is no bar, and the empty rectangle tells the popup and the layout
  // to use the full width.
  if (GetDropScrollRange() <= 0) return RECT{};
  const int inner = Scale(1);
  // The bar sits inside the 1-pixel border along the right edge.
  return RECT{m_rcDrop.right - inner - Scale(kScrollBarWidth), m_rcDrop.top + inner, m_rcDrop.right - inner,
              m_rcDrop.bottom - inner};
}

RECT CComboUI::GetDropThumbRect() const {
  const RECT bar = GetDropScrollBarRect();
  return ScrollThumbRect(bar, RectHeight(m_rcDrop), DropContentHeight(), m_iDropScroll, Scale(kMinScrollThumb),
                         Scale(1));
}

void CComboUI::SetDropScroll(int pixels) {
  // Every scroll request is clamped to 0..range here, so callers can pass any value.
  const int y = std::clamp(pixels, 0, GetDropScrollRange());
  if (y == m_iDropScroll) return;
  m_iDropScroll = y;
  // Rows are repositioned before repainting because the popup paints each row at its stored
  // position.
  LayoutDropRows();
  RepaintComboPopup(m_pPopup);
}

void CComboUI::LayoutDropRows() {
  const int rowH = Scale(m_info.nItemHeight);
  const int inner = Scale(1);
  // Rows leave room for the scroll bar when there is one.
  const RECT bar = GetDropScrollBarRect();
  // Rows stop at the bar's left edge when a bar is shown.
  const int right = IsRectEmpty(bar) ? m_rcDrop.right - inner : bar.left;
  // Scrolling moves every row up by m_iDropScroll. Rows above or below the box still get
  // positions, and the popup skips them when painting and hit testing.
  int y = m_rcDrop.top + inner - m_iDropScroll;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    // Rows use window coordinates; the popup translates its painter to match.
    c->SetPos(RECT{m_rcDrop.left + inner, y, right, y + rowH}, false);
    y += rowH;
  }
}

void CComboUI::OpenDropDown() {
  // Opening an already open or disabled combo does nothing.
  if (m_bDropped || !IsEnabled()) return;
  m_bDropped = true;
  m_rcDrop = GetDropBoxRect();
  // Each opening starts at the top, then scrolls just enough to show the selection.
  m_iDropScroll = 0;
  LayoutDropRows();
  // This runs after m_bDropped is set and the rows are laid out, because EnsureDropVisible works
  // only while dropped and reads row positions.
  EnsureDropVisible(m_iCurSel);
  // The popup can be null when the window cannot host it; the combo still counts as dropped and
  // CloseDropDown stays valid.
  m_pPopup = OpenComboPopup(this, m_rcDrop);
  Invalidate();
}

void CComboUI::CloseDropDown() {
  if (!m_bDropped) return;
  // The state is cleared before CloseComboPopup runs, so a nested call from the popup's own event
  // handling returns early.
  m_bDropped = false;
  ComboPopup* p = m_pPopup;
  // The member is detached before closing, so nothing reaches the popup while it is being torn
  // down.
  m_pPopup = nullptr;
  CloseComboPopup(p);
  Invalidate();
}

void CComboUI::ScrollDropDown(int rows) {
  if (!m_bDropped) return;
  SetDropScroll(m_iDropScroll + rows * Scale(m_info.nItemHeight));
}

void CComboUI::EnsureDropVisible(int index) {
  CControlUI* c = GetItemAt(index);
  // This does nothing while closed, for an invalid index, or for a hidden row.
  if (!m_bDropped || !c || !c->IsVisible()) return;
  const RECT r = c->GetPos();
  const int inner = Scale(1);
  // The scroll changes by exactly the overhang past the inner border, so the row ends flush with
  // the top or bottom edge.
  if (r.top < m_rcDrop.top + inner) m_iDropScroll -= m_rcDrop.top + inner - r.top;
  else if (r.bottom > m_rcDrop.bottom - inner) m_iDropScroll += r.bottom - (m_rcDrop.bottom - inner);
  else return;
  LayoutDropRows();
}

int CComboUI::NextSelectable(int from, int step) const {
  // Starting from -1 with step 1 finds the first selectable row; starting from GetCount() with
  // step -1 finds the last.
  for (int i = from + step; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = GetItemAt(i);
    if (c->IsVisible() && c->IsEnabled()) return i;
  }
  return -1;
}

bool CComboUI::Activate() {
  // The toggle happens only when the base class accepts the activation.
  if (!CContainerUI::Activate()) return false;
  if (m_bDropped) CloseDropDown();
  else OpenDropDown();
  return true;
}

void CComboUI::DoEvent(TEventUI& event) {
  // These are the Windows virtual-key codes for the named keys.
  constexpr WPARAM kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22,
                   kEnd = 0x23, kHome = 0x24, kUp = 0x26, kDown = 0x28, kF4 = 0x73;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      // A press toggles the drop-down; the popup's filter deliberately leaves presses on the combo
      // to this handler.
      if (IsEnabled()) Activate();
      return;
    case UIEVENT_KILLFOCUS:
      // Losing focus closes the drop-down, then the base class handles the event too.
      CloseDropDown();
      break;
    case UIEVENT_SCROLLWHEEL:
      if (IsEnabled()) {
        // A negative wheel delta (rolling toward the user) moves to the next selectable row, a
        // positive one to the previous.
        const int next = NextSelectable(m_iCurSel, static_cast<short>(HIWORD(event.wParam)) < 0 ? 1 : -1);
        if (next >= 0) SelectItem(next, false, true);
      }
      return;
    case UIEVENT_KEYDOWN: {
      // Keys pass to the base class when the combo is disabled.
      if (!IsEnabled()) break;
      const WPARAM k = event.chKey;
      int target = -1;
      // Up and Down step from the current row; Home and PageUp go to the first selectable row, End
      // and PageDown to the last.
      if (k == kUp) target = NextSelectable(m_iCurSel, -1);
      else if (k == kDown) target = NextSelectable(m_iCurSel, 1);
      else if (k == kHome || k == kPageUp) target = NextSelectable(-1, 1);
      else if (k == kEnd || k == kPageDown) target = NextSelectable(GetCount(), -1);
      else if (k == kReturn || k == kEscape) {
        // While closed, these keys fall through to the base class so the dialog can act on them.
        if (!m_bDropped) break;  // Return/Escape of the dialog
        CloseDropDown();
        return;
      } else if (k == kSpace || k == kF4) {
        Activate();
        return;
      } else break;
      // The selection notifies immediately and the open list scrolls to follow it.
      if (target >= 0 && target != m_iCurSel) {
        SelectItem(target, false, true);
        EnsureDropVisible(target);
        RepaintComboPopup(m_pPopup);
      }
      return;
    }
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Rows are laid out by the drop-down, not inside the closed combo.
  CControlUI::SetPos(rc, bNeedInvalidate);
  // While open, the drop box is left where it is so it keeps matching the popup; it follows the
  // combo only when closed.
  if (!m_bDropped) {
    m_rcDrop = GetDropBoxRect();
    m_iDropScroll = 0;
  }
  // Rows are always laid out in drop-box coordinates, never inside the combo's own rectangle.
  LayoutDropRows();
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC proc, void* data, UINT flags) {
  // Hit tests stop at the combo; other searches still walk its rows.
  if (flags & UIFIND_HITTEST) return CControlUI::FindControl(proc, data, flags);
  return CContainerUI::FindControl(proc, data, flags);
}

void CComboUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  int i = 0;
  SIZE sz{};
  RECT rc{};
  DWORD c = 0;
  // List attributes such as item height and font are consumed by m_info first.
  if (m_info.SetAttribute(name, value)) return;
  // A zero or negative width or height in dropboxsize keeps its meaning for GetDropBoxRect: no
  // width means the combo's width.
  if (n == "dropboxsize") { if (ParseSize(v, sz)) m_szDropBox = sz; }
  else if (n == "font") { if (ParseInt(v, i)) m_iFont = i; }
  else if (n == "textcolor") { if (ParseColor(v, c)) m_dwTextColor = c; }
  else if (n == "textpadding") { if (ParseRect(v, rc)) m_rcTextPadding = rc; }
  else if (n == "normalimage") m_sNormalImage = value;
  else if (n == "selectedid") { if (ParseInt(v, i)) SelectItem(i, false, false); }
  else CContainerUI::SetAttribute(name, value);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // The base control paint is used so the container does not paint its rows inside the closed
  // combo.
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintBkColor(HDC hDC) {
  // A custom back colour or image replaces the themed fill.
  if (ColorAlpha(m_dwBackColor) || !m_sBkImage.IsEmpty() || !m_sNormalImage.IsEmpty()) {
    CContainerUI::PaintBkColor(hDC);
    DrawImage(hDC, m_sNormalImage);
    return;
  }
  // The themed fill has rounded corners.
  CRenderEngine::DrawColor(hDC, m_rcItem, kColorRaised, Scale(kInputRadius));
}

void CComboUI::PaintBorder(HDC hDC) {
  if (m_nBorderSize > 0) {
    CContainerUI::PaintBorder(hDC);
    return;
  }
  // The accent border shows while the combo has focus or its drop-down is open.
  CRenderEngine::DrawBorder(hDC, m_rcItem, Scale(1), IsFocused() || m_bDropped ? kColorAccent : kColorBorder,
                            Scale(kInputRadius));
}

void CComboUI::PaintText(HDC hDC) {
  RECT pad = Scale(m_rcTextPadding);
  RECT r{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right, m_rcItem.bottom - pad.bottom};
  // Text colour falls back from the attribute to the manager's default and then to the theme.
  DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : kColorText);
  if (!IsEnabled()) color = kColorTextDisabled;
  // The combo's own font wins; -1 means the list info's font.
  CRenderEngine::DrawText(hDC, m_pManager, r, GetText(), color, m_iFont >= 0 ? m_iFont : m_info.nFont,
                          m_info.uTextStyle);
  // The drop-down arrow: a small chevron at the right.
  const int s = Scale(4);
  const int cx = m_rcItem.right - Scale(12);
  const int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
  // The chevron is s one-pixel lines, each 2 pixels narrower than the last. With s=4 the widths
  // are 8, 6, 4 and 2, forming a downward triangle.
  for (int i = 0; i < s; ++i) {
    RECT line{cx - s + i, cy - s / 2 + i, cx + s - i, cy - s / 2 + i + 1};
    CRenderEngine::DrawColor(hDC, line, kColorTextSecondary);
  }
}

}  // namespace talmi
