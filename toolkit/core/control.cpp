/*
 * Implements the base control: its attributes, size limits, painting steps and event handling,
 * tied to an optional paint manager and parent. Sizes, padding, borders and offsets are stored
 * unscaled and turned into pixels on read through Scale, which uses the manager's ScaleValue and
 * the zoom of every container above. Setters that change layout call NeedParentUpdate, and those
 * that change only looks call Invalidate. Paint clips against the control and calls DoPaint, which
 * draws the layers in a fixed order. DoEvent handles focus, timers, menus and hover and passes
 * other events to the parent.
 */
#include "toolkit/core/control.h"

#include <algorithm>

#include <cstring>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"

namespace talmi {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  if (m_pManager) m_pManager->ReapObjects(this);
}

CDuiString CControlUI::GetClass() const { return "ControlUI"; }

void* CControlUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_CONTROL) == 0) return this;
  return nullptr;
}

void CControlUI::SetName(const CDuiString& name) {
  m_sName = name;
  if (m_pManager) m_pManager->NameChanged();
}

CDuiString CControlUI::GetVirtualWnd() const {
  // An unset virtual window name is taken from the nearest ancestor that has one, and is empty
  // when none has.
  if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
  return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // Moving to a different manager reaps the control from the old one first; reattaching to the
  // same manager does not reap it.
  if (m_pManager && m_pManager != pManager) m_pManager->ReapObjects(this);
  m_pManager = pManager;
  m_pParent = pParent;
  if (m_pManager) m_pManager->NameChanged();
  // Init runs only when there is a parent, and at most once, because Init checks m_bInited.
  if (bInit && m_pParent) Init();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, void* data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  // A control with the mouse turned off is skipped by hit tests even when the point is inside it.
  if ((flags & UIFIND_HITTEST) && (!m_bMouseEnabled || !PtInRect(m_rcItem, *static_cast<POINT*>(data))))
    return nullptr;
  return proc(this, data);
}

CDuiString CControlUI::GetText() const { return CResourceManager::Translate(m_sText, m_bResourceText); }

void CControlUI::SetText(const CDuiString& text) {
  // Equal text returns early, so no repaint is queued.
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetResourceText(bool on) {
  if (m_bResourceText == on) return;
  m_bResourceText = on;
  Invalidate();
}

CDuiString CControlUI::GetToolTip() const { return CResourceManager::Translate(m_sToolTip, m_bResourceText); }

void CControlUI::SetToolTip(const CDuiString& text) { m_sToolTip = text; }

void CControlUI::SetBkColor(DWORD color) {
  // The flag is set even when the colour is unchanged, so setting the same colour still marks it
  // as chosen.
  m_bBkColorSet = true;
  if (m_dwBackColor == color) return;
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkImage(const CDuiString& image) {
  if (m_sBkImage == image) return;
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetForeImage(const CDuiString& image) {
  m_sForeImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
  m_dwBorderColor = color;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD color) {
  m_dwFocusBorderColor = color;
  Invalidate();
}

int CControlUI::GetBorderSize() const { return Scale(m_nBorderSize); }

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size < 0 ? 0 : size;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
  return SIZE{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
}

void CControlUI::SetBorderRound(SIZE round) {
  m_cxyBorderRound = round;
  Invalidate();
}

bool CControlUI::DrawImage(HDC hDC, const CDuiString& description) {
  if (description.IsEmpty()) return false;
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, description);
}

int CControlUI::GetZoom() const {
  // A container's zoom is its content's: its own size is its parent's to give.
  int zoom = 1000;
  // Ancestor factors multiply in thousandths: parents at 500 and 800 give 1000*500/1000 = 500,
  // then 500*800/1000 = 400.
  for (const CControlUI* c = m_pParent; c; c = c->m_pParent)
    if (c->m_iZoom != 1000) zoom = zoom * c->m_iZoom / 1000;
  return zoom;
}

int CControlUI::Scale(int v) const {
  if (!m_pManager) return v;
  const int zoom = GetZoom();
  const int px = m_pManager->ScaleValue(v);
  // Without a manager, values stay unscaled. At 1000 the multiply is skipped, so the result is
  // exactly the manager's value.
  return zoom == 1000 ? px : px * zoom / 1000;
}

RECT CControlUI::Scale(RECT rc) const {
  if (!m_pManager) return rc;
  return RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // A reversed rectangle collapses to zero size.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // With invalidation, the old area is repainted if the rectangle moved, and the new area is
  // repainted after the assignment, so both get refreshed.
  if (bNeedInvalidate && !(rc == m_rcItem)) Invalidate();
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (bNeedInvalidate) Invalidate();
}

RECT CControlUI::GetPadding() const { return Scale(m_rcPadding); }

void CControlUI::SetPadding(RECT rc) {
  m_rcPadding = rc;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return Scale(m_cxyFixed.cx); }

void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return Scale(m_cxyFixed.cy); }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return Scale(m_cxyMin.cx); }
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
// A max of 9999 or more is returned as 9999 with no DPI or zoom scaling.
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx >= 9999 ? 9999 : Scale(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return Scale(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy >= 9999 ? 9999 : Scale(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetFloat(bool on) {
  m_bFloat = on;
  NeedParentUpdate();
}

RECT CControlUI::GetFloatPos() const { return Scale(m_rcFloat); }

void CControlUI::SetFloatPos(RECT rc) {
  m_rcFloat = rc;
  // A float position also sets the fixed size: pos 10,10,110,40 gives a fixed size of 100x30. A
  // zero-sized pos leaves the child stretching in CContainerUI::SetFloatPos.
  m_cxyFixed = SIZE{rc.right - rc.left, rc.bottom - rc.top};
  NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return SIZE{GetFixedWidth(), GetFixedHeight()}; }

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  bool wasFocused = m_bFocused;
  m_bVisible = visible;
  // Hiding the focused control clears the manager's focus.
  if (!visible && wasFocused && m_pManager) m_pManager->SetFocus(nullptr);
  NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::Invalidate() {
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // A layout change marks the parent, which places this control; a control without a parent marks
  // itself.
  if (m_pParent) m_pParent->NeedUpdate();
  else NeedUpdate();
}

void CControlUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  RECT rc{};
  SIZE sz{};
  DWORD color = 0;
  int i = 0;
  // A value that fails to parse leaves the current setting unchanged.
  if (n == "name") SetName(value);
  else if (n == "text") SetText(value);
  else if (n == "tooltip") SetToolTip(value);
  else if (n == "userdata") SetUserData(value);
  else if (n == "tag") { if (ParseInt(v, i)) SetTag(static_cast<UINT_PTR>(i)); }
  else if (n == "resourcetext") SetResourceText(ParseBool(v));
  else if (n == "virtualwnd") SetVirtualWnd(value);
  else if (n == "visible") SetVisible(ParseBool(v));
  else if (n == "enabled") SetEnabled(ParseBool(v));
  else if (n == "mouse") SetMouseEnabled(ParseBool(v));
  else if (n == "keyboard") SetKeyboardEnabled(ParseBool(v));
  else if (n == "menu") SetContextMenuUsed(ParseBool(v));
  else if (n == "float") SetFloat(ParseBool(v));
  else if (n == "pos") { if (ParseRect(v, rc)) SetFloatPos(rc); }
  else if (n == "padding") { if (ParseRect(v, rc)) SetPadding(rc); }
  else if (n == "width") { if (ParseInt(v, i)) SetFixedWidth(i); }
  else if (n == "height") { if (ParseInt(v, i)) SetFixedHeight(i); }
  else if (n == "minwidth") { if (ParseInt(v, i)) SetMinWidth(i); }
  else if (n == "minheight") { if (ParseInt(v, i)) SetMinHeight(i); }
  else if (n == "maxwidth") { if (ParseInt(v, i)) SetMaxWidth(i); }
  else if (n == "maxheight") { if (ParseInt(v, i)) SetMaxHeight(i); }
  else if (n == "bkcolor") { if (ParseColor(v, color)) SetBkColor(color); }
  else if (n == "forecolor") { if (ParseColor(v, color)) { m_dwForeColor = color; Invalidate(); } }
  else if (n == "bordercolor") { if (ParseColor(v, color)) SetBorderColor(color); }
  else if (n == "focusbordercolor") { if (ParseColor(v, color)) SetFocusBorderColor(color); }
  else if (n == "bordersize") { if (ParseInt(v, i)) SetBorderSize(i); }
  else if (n == "borderround") { if (ParseSize(v, sz)) SetBorderRound(sz); }
  else if (n == "bkimage") SetBkImage(value);
  else if (n == "foreimage") SetForeImage(value);
  // Anything else belongs to another kind of control or to a newer skin.
}

void CControlUI::ApplyAttributeList(const CDuiString& list) {
  ForEachAttribute(list.view(), [this](std::string_view name, std::string_view value) {
    // The views are copied into std::string because SetAttribute takes NUL-terminated strings and
    // the views are not terminated.
    SetAttribute(std::string(name).c_str(), std::string(value).c_str());
  });
}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(TEventUI& event) {
  // Focus, timer and hover events stop here. Every other event bubbles to the parent, including a
  // context menu on a control with menus turned off.
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER);
      return;
    case UIEVENT_MOUSELEAVE:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE);
      return;
    default:
      break;
  }
  if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::Init() {
  // Repeated Init calls run DoInit only once.
  if (m_bInited) return;
  m_bInited = true;
  DoInit();
}

bool CControlUI::RunNotifyHooks(TNotifyUI& msg) {
  bool handled = false;
  // Copy: a hook may add hooks.
  std::vector<NotifyHook> hooks = m_notifyHooks;
  // Every hook runs even after one has handled the message, and any true makes the result true;
  // empty hooks are skipped.
  for (auto& h : hooks)
    if (h && h(msg)) handled = true;
  return handled;
}

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (pStopControl == this) return false;
  // Stores the part to repaint in m_rcPaint. A control outside the dirty area returns true so
  // painting continues.
  if (!IntersectRect(m_rcPaint, rcPaint, m_rcItem)) return true;
  return DoPaint(hDC, rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT&, CControlUI*) {
  // The border is painted last, so it lies over images and text.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
  // A colour with zero alpha counts as unset and draws nothing.
  if (ColorAlpha(m_dwBackColor) == 0) return;
  CRenderEngine::DrawColor(hDC, m_rcItem, m_dwBackColor, GetBorderRound().cx);
}

void CControlUI::PaintBkImage(HDC hDC) { DrawImage(hDC, m_sBkImage); }

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC hDC) {
  if (ColorAlpha(m_dwForeColor) == 0) return;
  CRenderEngine::DrawColor(hDC, m_rcItem, m_dwForeColor, GetBorderRound().cx);
}

void CControlUI::PaintForeImage(HDC hDC) { DrawImage(hDC, m_sForeImage); }

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  int size = GetBorderSize();
  if (size <= 0) return;
  // The focus border colour replaces the normal one only while the control is focused and only if
  // that colour has alpha.
  DWORD color = (m_bFocused && ColorAlpha(m_dwFocusBorderColor)) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (ColorAlpha(color) == 0) return;
  CRenderEngine::DrawBorder(hDC, m_rcItem, size, color, GetBorderRound().cx);
}

bool IsShownInTree(const CControlUI* c) {
  // A control counts as shown only when it and every ancestor are visible.
  for (; c; c = c->GetParent())
    if (!c->IsVisible()) return false;
  return true;
}

bool IsEnabledInTree(const CControlUI* c) {
  for (; c; c = c->GetParent())
    if (!c->IsEnabled()) return false;
  return true;
}

RECT ShownPart(const CControlUI* c) {
  RECT r = c->GetPos();
  // The rectangle is clipped by each ancestor in turn: a control spanning 0..200 inside a parent
  // at 50..150 shows 50..150, and a control fully outside collapses to zero width.
  for (const CControlUI* p = c->GetParent(); p; p = p->GetParent()) {
    const RECT& pr = p->GetPos();
    r = RECT{std::max(r.left, pr.left), std::max(r.top, pr.top), std::min(r.right, pr.right),
             std::min(r.bottom, pr.bottom)};
  }
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace talmi
