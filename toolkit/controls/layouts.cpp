/*
 * Lays out box containers along one axis. LayoutBox estimates each visible, non-float child, fixes
 * those with a positive length clamped to their min and max, shrinks sized children toward their
 * minimum when room runs short, shares what is left among the stretching ones, and finally places
 * each child in order with its padding and the box's child padding. Axis lets the one routine
 * serve both directions. Vertical and horizontal layouts run it from SetPos after placing
 * themselves. The tab layout keeps its selected index in step with adds and removals, and makes
 * only the selected page visible when selecting.
 */
#include "toolkit/controls/layouts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/core/attr_parse.h"

namespace talmi {
namespace {

// The upper bound is applied first, so when lo exceeds hi the result is lo: ClampTo(50, 80, 60)
// gives 80.
int ClampTo(int v, int lo, int hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// One axis of a box layout: main = the stacking axis.
struct Axis {
  bool vertical;
  int Main(SIZE s) const { return vertical ? s.cy : s.cx; }
  int Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
  int MinMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
  int MaxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int MinCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
  int MaxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
  int PadBefore(const RECT& p) const { return vertical ? p.top : p.left; }
  int PadAfter(const RECT& p) const { return vertical ? p.bottom : p.right; }
  int CrossBefore(const RECT& p) const { return vertical ? p.left : p.top; }
  int CrossAfter(const RECT& p) const { return vertical ? p.right : p.bottom; }
  int Length(const RECT& r) const { return vertical ? RectHeight(r) : RectWidth(r); }
  int CrossLength(const RECT& r) const { return vertical ? RectWidth(r) : RectHeight(r); }
  int Start(const RECT& r) const { return vertical ? r.top : r.left; }
  int CrossStart(const RECT& r) const { return vertical ? r.left : r.top; }
  RECT Make(int mainPos, int mainLen, int crossPos, int crossLen) const {
    if (vertical) return RECT{crossPos, mainPos, crossPos + crossLen, mainPos + mainLen};
    return RECT{mainPos, crossPos, mainPos + mainLen, crossPos + crossLen};
  }
};

// The stretching children's minimum, summed.
int StretchMinimum(CContainerUI* box, Axis ax, const std::vector<int>& stretching) {
  int sum = 0;
  for (int i : stretching) sum += ax.MinMain(box->GetChildAt(i));
  return sum;
}

// When the box is too short for its fixed children and the stretching
// children's minimum, the children that have a size and a smaller minimum
// of their own give way, in proportion to what each can give. Returns the
// length taken from them.
int GiveWay(CContainerUI* box, Axis ax, std::vector<int>& length, const std::vector<int>& stretching, int used,
            int room) {
  // Room 100, used 120, no stretching minimum: deficit 20. Children of 60 (min 40, can 20) and 60
  // (min 50, can 10) give spare 30; cuts are min(20, 20, 14) = 14 and min(10, 6, 7) = 6, 20 in
  // all.
  int deficit = used + StretchMinimum(box, ax, stretching) - room;
  if (deficit <= 0) return 0;
  int spare = 0;
  for (size_t i = 0; i < length.size(); ++i) {
    CControlUI* c = box->GetChildAt(static_cast<int>(i));
    // Stretching children (-1), hidden ones (0) and children with a zero minimum never give way.
    if (length[i] > 0 && ax.MinMain(c) > 0 && ax.MinMain(c) < length[i]) spare += length[i] - ax.MinMain(c);
  }
  if (spare <= 0) return 0;
  // When the spare is smaller than the deficit, only the spare is taken and the children still
  // overflow the room.
  deficit = std::min(deficit, spare);
  int taken = 0;
  for (size_t i = 0; i < length.size() && taken < deficit; ++i) {
    CControlUI* c = box->GetChildAt(static_cast<int>(i));
    if (length[i] <= 0 || ax.MinMain(c) <= 0 || ax.MinMain(c) >= length[i]) continue;
    const int can = length[i] - ax.MinMain(c);
    // Rounded up, so the whole deficit is met.
    const int cut = std::min({can, deficit - taken, (deficit * can + spare - 1) / spare});
    length[i] -= cut;
    taken += cut;
  }
  return taken;
}

void LayoutBox(CContainerUI* box, const RECT& content, Axis ax) {
  const int count = box->GetChildCount();
  const int childPadding = box->GetChildPadding();
  SIZE available{RectWidth(content), RectHeight(content)};
  // Main-axis length per child; -1 = stretching, decided below.
  std::vector<int> length(static_cast<size_t>(count), 0);
  std::vector<int> stretching;
  int used = 0;
  int visibleCount = 0;
  for (int i = 0; i < count; ++i) {
    CControlUI* c = box->GetChildAt(i);
    if (!c->IsVisible() || c->IsFloat()) continue;
    ++visibleCount;
    RECT pad = c->GetPadding();
    used += ax.PadBefore(pad) + ax.PadAfter(pad);
    int len = ax.Main(c->EstimateSize(available));
    // A non-positive estimate marks the child as stretching with -1, so its length is decided
    // later.
    if (len <= 0) {
      length[static_cast<size_t>(i)] = -1;
      stretching.push_back(i);
    } else {
      length[static_cast<size_t>(i)] = ClampTo(len, ax.MinMain(c), ax.MaxMain(c));
      used += length[static_cast<size_t>(i)];
    }
  }
  // Child padding goes only between visible, non-float children.
  if (visibleCount > 1) used += (visibleCount - 1) * childPadding;
  used -= GiveWay(box, ax, length, stretching, used, ax.Length(content));
  // Stretching children share what is left; one held by its min or max
  // takes that and the others share the rest.
  int left = ax.Length(content) - used;
  bool settled = false;
  // Each pass computes an even share; the first stretching child whose minimum is above or maximum
  // below it is fixed at that bound and removed, and the share is worked out again. Left 300 over
  // three with one max 50: that one gets 50, the other two 125 each.
  while (!settled && !stretching.empty()) {
    settled = true;
    const int share = left / static_cast<int>(stretching.size());
    for (auto it = stretching.begin(); it != stretching.end(); ++it) {
      CControlUI* c = box->GetChildAt(*it);
      int bound = share < ax.MinMain(c) ? ax.MinMain(c) : share > ax.MaxMain(c) ? ax.MaxMain(c) : -1;
      if (bound < 0) continue;
      length[static_cast<size_t>(*it)] = bound;
      left -= bound;
      // The loop breaks right after the erase, so the invalidated iterator is never used.
      stretching.erase(it);
      settled = false;
      break;
    }
  }
  if (!stretching.empty()) {
    const int n = static_cast<int>(stretching.size());
    // The remainder goes to the last child: left 101 over 3 gives 33, 33, 35. Negative room gives
    // every stretching child 0.
    const int share = left > 0 ? left / n : 0;
    for (int k = 0; k < n; ++k)
      length[static_cast<size_t>(stretching[static_cast<size_t>(k)])] =
          share + (k == n - 1 && left > 0 ? left - share * n : 0);
  }

  int pos = ax.Start(content);
  for (int i = 0; i < count; ++i) {
    CControlUI* c = box->GetChildAt(i);
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      // Float children are placed on their own and do not advance the running position.
      box->SetFloatPos(i);
      continue;
    }
    RECT pad = c->GetPadding();
    const int len = length[static_cast<size_t>(i)];
    int cross = ax.Cross(c->EstimateSize(available));
    int crossRoom = ax.CrossLength(content) - ax.CrossBefore(pad) - ax.CrossAfter(pad);
    // Without an estimate the child fills the cross room left after its padding, then is clamped
    // to its own limits.
    if (cross <= 0) cross = crossRoom;
    cross = ClampTo(cross, ax.MinCross(c), ax.MaxCross(c));
    pos += ax.PadBefore(pad);
    c->SetPos(ax.Make(pos, len, ax.CrossStart(content) + ax.CrossBefore(pad), cross), false);
    pos += len + ax.PadAfter(pad) + childPadding;
  }
}

}  // namespace

void LayoutChildrenVertically(CContainerUI* c, const RECT& content) { LayoutBox(c, content, Axis{true}); }

void LayoutChildrenHorizontally(CContainerUI* c, const RECT& content) {
  LayoutBox(c, content, Axis{false});
}

CDuiString CVerticalLayoutUI::GetClass() const { return "VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_VERTICALLAYOUT) == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(FitToShape(rc), bNeedInvalidate);
  LayoutChildrenVertically(this, GetContentRect());
}

CDuiString CHorizontalLayoutUI::GetClass() const { return "HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_HORIZONTALLAYOUT) == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(FitToShape(rc), bNeedInvalidate);
  LayoutChildrenHorizontally(this, GetContentRect());
}

CDuiString CTabLayoutUI::GetClass() const { return "TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_TABLAYOUT) == 0) return this;
  return CContainerUI::GetInterface(name);
}

// Appending goes through AddAt so the selection bookkeeping applies.
bool CTabLayoutUI::Add(CControlUI* control) { return CTabLayoutUI::AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // The first child added becomes selected and visible; later ones start hidden. Inserting at or
  // before the selection shifts it: selected 2, insert at 1, selected 3.
  if (m_iCurSel < 0) {
    m_iCurSel = index;
    control->SetVisible(true);
  } else {
    if (index <= m_iCurSel) ++m_iCurSel;
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  if (index < 0) return false;
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  if (GetCount() == 0) {
    m_iCurSel = -1;
  } else if (index == m_iCurSel) {
    // Reset before selecting, so SelectItem's early return cannot skip the visibility pass; the
    // child now at the removed index, or the last one, is shown.
    m_iCurSel = -1;
    SelectItem(index < GetCount() ? index : GetCount() - 1);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  // The selection is cleared first, so no stale index outlives the children.
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Selecting the shown page again changes nothing and does not relayout.
  if (index == m_iCurSel && GetItemAt(index)->IsVisible()) return true;
  m_iCurSel = index;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  // The page's minimum may differ: the parent lays out again.
  NeedParentUpdate();
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

// A tab layout is as small as the page it shows allows.
int CTabLayoutUI::PageMinimum(bool vertical) const {
  const Axis ax{vertical};
  // The base class minimum is read directly, avoiding this class's overrides.
  const int own = vertical ? CControlUI::GetMinHeight() : CControlUI::GetMinWidth();
  CControlUI* page = GetItemAt(m_iCurSel);
  if (!page || !page->IsVisible()) return own;
  const RECT inset = GetInset(), pad = page->GetPadding();
  // The page needs the larger of its minimum and fixed size; with min 120, inset 8 and 8 and no
  // page padding the tab needs at least 136.
  const int need = std::max(ax.MinMain(page), ax.Main(SIZE{page->GetFixedWidth(), page->GetFixedHeight()}));
  if (need <= 0) return own;
  return std::max(own, need + ax.PadBefore(inset) + ax.PadAfter(inset) + ax.PadBefore(pad) + ax.PadAfter(pad));
}

int CTabLayoutUI::GetMinHeight() const { return PageMinimum(true); }

int CTabLayoutUI::GetMinWidth() const { return PageMinimum(false); }

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Only the selected page is visible; the container places it in the inset.
  CContainerUI::SetPos(rc, bNeedInvalidate);
}

void CTabLayoutUI::SetAttribute(const char* name, const char* value) {
  int i = 0;
  if (std::strcmp(name, "selectedid") == 0) {
    // The value is a page index; one out of range is refused by SelectItem.
    if (ParseInt(value, i)) SelectItem(i);
    return;
  }
  CContainerUI::SetAttribute(name, value);
}

}  // namespace talmi
