/*
 * Implements the container that owns a vector of child controls: it adds, moves and removes them,
 * passes them its paint manager, lays them out, hit-tests them and paints them. SetPos first
 * shrinks its own rectangle through FitToShape, which records m_iZoom, and then places each
 * visible child. Children read that zoom through their parent chain when they scale, so the fit
 * has to come before they are measured. Removal reaps the child through the manager and deletes it
 * only while auto-destroy is on. Painting clips to the container and stops at pStopControl.
 */
#include "toolkit/core/container.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {

CContainerUI::~CContainerUI() {
  // Children go first, while this container and its manager still exist.
  std::vector<CControlUI*> items;
  // Swapping first leaves m_items empty before any child is deleted.
  items.swap(m_items);
  if (m_bAutoDestroy)
    for (CControlUI* c : items) delete c;
}

CDuiString CContainerUI::GetClass() const { return "ContainerUI"; }

void* CContainerUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_CONTAINER) == 0) return static_cast<CContainerUI*>(this);
  if (name && std::strcmp(name, DUI_CTR_ICONTAINER) == 0) return static_cast<IContainerUI*>(this);
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return GetChildAt(index); }

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  // The index is checked against the count while the control is still in the list, so the last
  // slot can be reached: moving A in A,B,C to 2 erases it (B,C) and inserts at 2, giving B,C,A.
  if (it == m_items.end() || index < 0 || index >= GetChildCount()) return false;
  const auto from = it - m_items.begin();
  m_items.erase(m_items.begin() + from);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Add(CControlUI* control) { return CContainerUI::AddAt(control, GetChildCount()); }

// Child indexes here; subclasses that count items differently translate.
bool CContainerUI::AddAt(CControlUI* control, int index) {
  // An index equal to the count appends. Adding the container to itself, or adding a control
  // already present, is refused.
  if (!control || control == this || index < 0 || index > GetChildCount()) return false;
  if (std::find(m_items.begin(), m_items.end(), control) != m_items.end()) return false;
  // With a manager the child is attached and initialised; without one only its parent is set and
  // Init is not run.
  if (m_pManager) control->SetManager(m_pManager, this, true);
  else control->SetManager(nullptr, this, false);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  if (it == m_items.end()) return false;
  return CContainerUI::RemoveAt(static_cast<int>(it - m_items.begin()), doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetChildAt(index);
  if (!control) return false;
  m_items.erase(m_items.begin() + index);
  // Reaping comes before the delete, while the pointer is still valid.
  if (m_pManager) m_pManager->ReapObjects(control);
  // doNotDestroy matters only while auto-destroy is on; with it off the caller keeps ownership in
  // every case.
  if (m_bAutoDestroy && !doNotDestroy) delete control;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  // Swapping first means m_items is already empty while the children are reaped and deleted.
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_pManager) m_pManager->ReapObjects(c);
    if (m_bAutoDestroy) delete c;
  }
  NeedUpdate();
}

RECT CContainerUI::GetInset() const { return Scale(m_rcInset); }

void CContainerUI::SetInset(RECT rc) {
  m_rcInset = rc;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return Scale(m_iChildPadding); }

void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding < 0 ? 0 : padding;
  NeedUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  for (CControlUI* c : m_items) c->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, void* data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  // For hit tests data points to a POINT; a point outside this container also skips all its
  // children.
  if ((flags & UIFIND_HITTEST) && !PtInRect(m_rcItem, *static_cast<POINT*>(data))) return nullptr;
  if (flags & UIFIND_ME_FIRST) {
    if (CControlUI* c = CControlUI::FindControl(proc, data, flags)) return c;
  }
  // With mouse children off, a hit test skips the children and can only find the container itself.
  if (!(flags & UIFIND_HITTEST) || m_bMouseChildEnabled) {
    // Hit tests see the topmost child first: the last painted.
    if (flags & UIFIND_HITTEST) {
      for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (CControlUI* c = (*it)->FindControl(proc, data, flags)) return c;
    } else {
      for (CControlUI* item : m_items)
        if (CControlUI* c = item->FindControl(proc, data, flags)) return c;
    }
  }
  // Without UIFIND_ME_FIRST the container is tried after its children, so a child under the point
  // wins.
  if (!(flags & UIFIND_ME_FIRST)) return CControlUI::FindControl(proc, data, flags);
  return nullptr;
}

RECT CContainerUI::GetContentRect() const {
  RECT rc = m_rcItem;
  RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  // An inset larger than the item collapses the content to zero width or height instead of letting
  // it go negative.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

int CContainerUI::Clamp(int v, int lo, int hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

void CContainerUI::SetFloatPos(int childIndex) {
  CControlUI* c = GetChildAt(childIndex);
  if (!c || !c->IsVisible() || !c->IsFloat()) return;
  RECT pos = c->GetFloatPos();
  RECT rc{m_rcItem.left + pos.left, m_rcItem.top + pos.top, 0, 0};
  int w = c->GetFixedWidth();
  int h = c->GetFixedHeight();
  // Without a fixed size, a float child stretches from its offset to the container's right or
  // bottom edge, and min and max apply after that.
  if (w <= 0) w = RectWidth(m_rcItem) - pos.left;
  if (h <= 0) h = RectHeight(m_rcItem) - pos.top;
  rc.right = rc.left + Clamp(w, c->GetMinWidth(), c->GetMaxWidth());
  rc.bottom = rc.top + Clamp(h, c->GetMinHeight(), c->GetMaxHeight());
  c->SetPos(rc, false);
}

void CContainerUI::SetFitSize(SIZE size) {
  // A size with either side zero or negative turns the fit off, and the zoom returns to 1000,
  // which GetZoom treats as no change.
  m_szFit = size.cx > 0 && size.cy > 0 ? size : SIZE{};
  if (m_szFit.cx == 0) m_iZoom = 1000;
  NeedUpdate();
}

RECT CContainerUI::FitToShape(RECT rc) {
  if (m_szFit.cx <= 0 || m_szFit.cy <= 0) return rc;
  // The shape in pixels at the zoom of the containers above this one.
  const int w = Scale(m_szFit.cx), h = Scale(m_szFit.cy);
  if (w <= 0 || h <= 0) return rc;
  // Zoom is in thousandths and only shrinks. Shape 200x100 in a 100x100 rectangle gives min(500,
  // 1000) = 500, so the shape becomes 100x50, centred 25 pixels down. A rectangle larger than the
  // shape stays at 1000, and the floor of 1 keeps the zoom above zero.
  const int zoom = std::clamp(std::min(RectWidth(rc) * 1000 / w, RectHeight(rc) * 1000 / h), 1, 1000);
  const int fw = w * zoom / 1000, fh = h * zoom / 1000;
  const int left = rc.left + (RectWidth(rc) - fw) / 2, top = rc.top + (RectHeight(rc) - fh) / 2;
  m_iZoom = zoom;
  return RECT{left, top, left + fw, top + fh};
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(FitToShape(rc), bNeedInvalidate);
  RECT content = GetContentRect();
  for (int i = 0; i < GetChildCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT pad = c->GetPadding();
    // Each child starts at the content's top-left and fills it minus its padding, unless a fixed
    // width or height overrides that, so non-float children overlap. Min and max are applied last:
    // content 300 wide, no fixed width and max 200 give 200.
    RECT r{content.left + pad.left, content.top + pad.top, content.right - pad.right,
           content.bottom - pad.bottom};
    int w = c->GetFixedWidth();
    int h = c->GetFixedHeight();
    if (w > 0) r.right = r.left + w;
    if (h > 0) r.bottom = r.top + h;
    r.right = r.left + Clamp(RectWidth(r), c->GetMinWidth(), c->GetMaxWidth());
    r.bottom = r.top + Clamp(RectHeight(r), c->GetMinHeight(), c->GetMaxHeight());
    c->SetPos(r, false);
  }
}

void CContainerUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  RECT rc{};
  int i = 0;
  SIZE sz{};
  // A value that fails to parse is ignored, and the previous setting stays.
  if (n == "inset") { if (ParseRect(v, rc)) SetInset(rc); }
  else if (n == "fitsize") { if (ParseSize(v, sz)) SetFitSize(sz); }
  else if (n == "childpadding") { if (ParseInt(v, i)) SetChildPadding(i); }
  else if (n == "mousechild") SetMouseChildEnabled(ParseBool(v));
  else if (n == "autodestroy") SetAutoDestroy(ParseBool(v));
  else CControlUI::SetAttribute(name, value);
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  if (m_items.empty()) return true;
  RECT clip{};
  // When none of the container lies in the dirty area, the children are not painted, but true lets
  // painting go on elsewhere.
  if (!IntersectRect(clip, rcPaint, m_rcItem)) return true;
  CRenderEngine::PushClip(hDC, clip);
  bool go = true;
  for (CControlUI* c : m_items) {
    // Reaching pStopControl returns false, which also makes every caller above stop, so nothing
    // painted after it is drawn.
    if (c == pStopControl) {
      go = false;
      break;
    }
    if (!c->IsVisible()) continue;
    if (!c->Paint(hDC, clip, pStopControl)) {
      go = false;
      break;
    }
  }
  // The clip is popped on every way out of the loop, the early stops included.
  CRenderEngine::PopClip(hDC);
  return go;
}

void CContainerUI::SetVisible(bool visible) { CControlUI::SetVisible(visible); }

void CContainerUI::SetEnabled(bool enabled) { CControlUI::SetEnabled(enabled); }

}  // namespace talmi
