/*
 * Implements the push button and the option control on top of the label. The button keeps hot,
 * pushed and captured bits in m_uButtonState, which DoEvent updates from mouse and key events, and
 * Activate turns into a "click" notification sent through the paint manager. The paint methods
 * choose an image or colour from those bits and fall back to a default face drawn in palette
 * colours when the skin gives none. COptionUI adds a selected state, clears the other members of
 * its group by walking the control tree, can switch a bound tab layout, and draws a default tab
 * bar, check box or radio circle with its text placed after it.
 */
#include "toolkit/controls/button.h"

#include <cstring>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"

namespace talmi {

// Text is single-line and centred in both directions by default; skin attributes handled by the
// label can change this later.
CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

CDuiString CButtonUI::GetClass() const { return "ButtonUI"; }

// Interface lookup by name: a null or unmatched name falls through to the label's lookup.
void* CButtonUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_BUTTON) == 0) return this;
  return CLabelUI::GetInterface(name);
}

// The button is a tab stop only while it is keyboard-enabled.
UINT CButtonUI::GetControlFlags() const { return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0; }

// When the base Activate refuses, no click is sent and false is returned; COptionUI::Activate
// relies on that false to skip its selection change.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

// Dropping every state bit on disable keeps a button that is disabled mid-press or while hovered
// from staying hot, pushed or captured.
void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  if (!enabled) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, every event whose type lies strictly between UIEVENT_FIRST and
  // UIEVENT_SETFOCUS goes to the parent unchanged and never reaches the label.
  if (!IsMouseEnabled() && event.Type > UIEVENT_FIRST && event.Type < UIEVENT_SETFOCUS) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press counts only inside the item and only while enabled; the captured bit lets later
      // moves and the release be tracked even outside the item.
      if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      // The double-click notification does not depend on the press test above; both cases return
      // without label handling.
      if (event.Type == UIEVENT_DBLCLICK && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      return;
    case UIEVENT_MOUSEMOVE:
      // While captured, the pushed bit follows the pointer, so dragging out shows the button
      // raised and dragging back shows it pressed.
      if (m_uButtonState & UISTATE_CAPTURED) {
        if (PtInRect(m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      // Both bits are cleared before Activate, so click handlers see an unpressed button. Only a
      // release inside fires the click, and a release without a captured press does nothing.
      if (m_uButtonState & UISTATE_CAPTURED) {
        bool inside = PtInRect(m_rcItem, event.ptMouse);
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (inside) Activate();
      }
      return;
    // Hover is shown only when enabled; break rather than return lets the label see the event too.
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    // Leaving always clears hover, even on a disabled button.
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      break;
    case UIEVENT_KEYDOWN:
      // Space and Return activate and are consumed; every other key goes on to the label.
      if (event.chKey == ' ' || event.chKey == '\r') {
        Activate();
        return;
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

// These setters repaint; the focused and hot-fore images are assigned directly in SetAttribute
// without a repaint.
void CButtonUI::SetNormalImage(const CDuiString& s) {
  m_sNormalImage = s;
  Invalidate();
}
void CButtonUI::SetHotImage(const CDuiString& s) {
  m_sHotImage = s;
  Invalidate();
}
void CButtonUI::SetPushedImage(const CDuiString& s) {
  m_sPushedImage = s;
  Invalidate();
}
void CButtonUI::SetDisabledImage(const CDuiString& s) {
  m_sDisabledImage = s;
  Invalidate();
}

// Unknown names go to the label. A colour value that ParseColor rejects leaves the field as it
// was.
void CButtonUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  DWORD c = 0;
  if (n == "normalimage") SetNormalImage(value);
  else if (n == "hotimage") SetHotImage(value);
  else if (n == "pushedimage") SetPushedImage(value);
  else if (n == "focusedimage") m_sFocusedImage = value;
  else if (n == "disabledimage") SetDisabledImage(value);
  else if (n == "hotforeimage") m_sHotForeImage = value;
  else if (n == "hotbkcolor") { if (ParseColor(v, c)) m_dwHotBkColor = c; }
  else if (n == "pushedbkcolor") { if (ParseColor(v, c)) m_dwPushedBkColor = c; }
  else if (n == "hottextcolor") { if (ParseColor(v, c)) m_dwHotTextColor = c; }
  else if (n == "pushedtextcolor") { if (ParseColor(v, c)) m_dwPushedTextColor = c; }
  else if (n == "focusedtextcolor") { if (ParseColor(v, c)) m_dwFocusedTextColor = c; }
  else if (n == "primary") m_bPrimary = ParseBool(v);
  else CLabelUI::SetAttribute(name, value);
}

// The focus ring is drawn only for a focused, enabled, borderless button with the default face
// that is not an option; every other case gets the label's border.
void CButtonUI::PaintBorder(HDC hDC) {
  const bool ring = IsFocused() && IsEnabled() && m_nBorderSize == 0 && UsesDefaultFace() &&
                    !const_cast<CButtonUI*>(this)->GetInterface(DUI_CTR_OPTION);
  if (!ring) {
    CLabelUI::PaintBorder(hDC);
    return;
  }
  // Corner radius comes from the skin's border round when set, otherwise from the scaled button
  // radius; the ring is at least one pixel wide.
  const int radius = m_cxyBorderRound.cx ? GetBorderRound().cx : Scale(kButtonRadius);
  // A primary button is already filled with the accent, so its ring uses the text colour instead.
  CRenderEngine::DrawBorder(hDC, m_rcItem, Scale(1) > 1 ? Scale(1) : 1, m_bPrimary ? kColorText : kColorAccent,
                            radius);
}

// The default face applies only when there is no normal image, no background image and no
// background colour set.
bool CButtonUI::UsesDefaultFace() const {
  return m_sNormalImage.IsEmpty() && m_sBkImage.IsEmpty() && !m_bBkColorSet;
}

// Precedence: pushed colour, hot colour, the skin's own background, then the default face. A
// colour of zero counts as unset here, so it cannot serve as a pushed or hot colour.
void CButtonUI::PaintBkColor(HDC hDC) {
  const int radius = m_cxyBorderRound.cx ? GetBorderRound().cx : Scale(kButtonRadius);
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwPushedBkColor, radius);
    return;
  }
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwHotBkColor, radius);
    return;
  }
  if (!UsesDefaultFace()) {
    CControlUI::PaintBkColor(hDC);
    return;
  }
  // Default face: primary buttons use the accent and others the raised colour. Pressed switches to
  // the pressed accent or the border colour, hover to the accent or the border colour, and a
  // disabled button always uses the surface colour.
  DWORD face = m_bPrimary ? kColorAccent : kColorRaised;
  if (m_uButtonState & UISTATE_PUSHED) face = m_bPrimary ? kColorAccentPressed : kColorBorder;
  else if (m_uButtonState & UISTATE_HOT) face = m_bPrimary ? kColorAccent : kColorBorder;
  if (!IsEnabled()) face = kColorSurface;
  CRenderEngine::DrawColor(hDC, m_rcItem, face, radius);
}

// The first image that DrawImage reports as drawn wins, in the order disabled, pushed, hot,
// focused. Otherwise the normal image is drawn, with the hot-fore image laid over it while
// hovered.
void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled() && DrawImage(hDC, m_sDisabledImage)) return;
  if ((m_uButtonState & UISTATE_PUSHED) && DrawImage(hDC, m_sPushedImage)) return;
  if ((m_uButtonState & UISTATE_HOT) && DrawImage(hDC, m_sHotImage)) return;
  if (IsFocused() && DrawImage(hDC, m_sFocusedImage)) return;
  DrawImage(hDC, m_sNormalImage);
  if ((m_uButtonState & UISTATE_HOT)) DrawImage(hDC, m_sHotForeImage);
}

// State colours apply only while enabled and when nonzero, in the order pushed, hot, focused;
// otherwise the label's colour is used.
DWORD CButtonUI::CurrentTextColor() const {
  if (IsEnabled()) {
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
    if (IsFocused() && m_dwFocusedTextColor) return m_dwFocusedTextColor;
  }
  return CLabelUI::CurrentTextColor();
}

COptionUI::~COptionUI() = default;

CDuiString COptionUI::GetClass() const { return "OptionUI"; }

void* COptionUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_OPTION) == 0) return this;
  return CButtonUI::GetInterface(name);
}

// Joining a group while selected clears the flag first so Selected does not return early;
// re-selecting then clears the new group's other selected members without sending a notification.
void COptionUI::SetGroup(const CDuiString& group) {
  m_sGroupName = group;
  if (m_bSelected && !group.IsEmpty()) {
    m_bSelected = false;
    Selected(true, false);
  }
}

namespace {

// Passed through FindControl's void* data to ClearGroupMember.
struct GroupSearch {
  const CDuiString* group;
  COptionUI* self;
};

// Clears the other selected options of a group; never stops the walk.
CControlUI* ClearGroupMember(CControlUI* c, void* data) {
  // Every control in the tree is visited; non-options yield a null interface and are skipped.
  auto* s = static_cast<GroupSearch*>(data);
  auto* opt = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION));
  if (opt && opt != s->self && opt->IsSelected() && opt->GetGroup() == *s->group)
    opt->Selected(false, false);
  // Returning null never matches, so FindControl keeps walking the whole tree.
  return nullptr;
}

}  // namespace

// No change means no work and no notification. Group clearing needs a manager and a root, so an
// option not yet attached to a window leaves the others selected. Cleared members are deselected
// with triggerEvent false, so they send nothing.
void COptionUI::Selected(bool selected, bool triggerEvent) {
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (selected) m_uButtonState |= UISTATE_SELECTED;
  else m_uButtonState &= ~UISTATE_SELECTED;
  if (selected && m_pManager && !m_sGroupName.IsEmpty() && m_pManager->GetRoot()) {
    GroupSearch s{&m_sGroupName, this};
    m_pManager->GetRoot()->FindControl(ClearGroupMember, &s, UIFIND_ALL);
  }
  // The bound tab is switched only on selection, never on deselection.
  if (selected) SelectBoundTab();
  Invalidate();
  if (triggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

void COptionUI::SelectBoundTab() {
  // Nothing happens without an index of 0 or more, a layout name and a manager, or when the named
  // control is not a tab layout.
  if (m_iBindTabIndex < 0 || m_sBindTabLayoutName.IsEmpty() || !m_pManager) return;
  CControlUI* c = m_pManager->FindControl(m_sBindTabLayoutName);
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
  if (tab) tab->SelectItem(m_iBindTabIndex);
}

// A grouped option only selects, so clicking the selected radio keeps it selected; an ungrouped
// option toggles.
bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  if (!m_sGroupName.IsEmpty()) Selected(true);
  else Selected(!m_bSelected);
  return true;
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CButtonUI::SetManager(pManager, pParent, bInit);
}

void COptionUI::SetSelectedImage(const CDuiString& s) {
  m_sSelectedImage = s;
  Invalidate();
}

// "selected" sets the state without a notification. An unknown "look" value means Automatic, and
// "bindtabindex" is applied only when ParseInt succeeds. SetGroup's re-selection makes "selected"
// work whether it comes before or after "group".
void COptionUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  DWORD c = 0;
  int i = 0;
  if (n == "group") SetGroup(value);
  else if (n == "selected") Selected(ParseBool(v), false);
  else if (n == "selectedimage") SetSelectedImage(value);
  else if (n == "selectedhotimage") m_sSelectedHotImage = value;
  else if (n == "selectedforeimage") m_sSelectedForeImage = value;
  else if (n == "selectedtextcolor") { if (ParseColor(v, c)) m_dwSelectedTextColor = c; }
  else if (n == "selectedbkcolor") { if (ParseColor(v, c)) m_dwSelectedBkColor = c; }
  else if (n == "bindtabindex") { if (ParseInt(v, i)) BindTabIndex(i); }
  else if (n == "bindtablayoutname") BindTabLayoutName(value);
  else if (n == "look") {
    if (v == "tab") m_look = Look::Tab;
    else if (v == "check") m_look = Look::Check;
    else if (v == "radio") m_look = Look::Radio;
    else m_look = Look::Automatic;
  } else CButtonUI::SetAttribute(name, value);
}

// A nonzero selected colour wins. Skinned options use the button's background, while default-face
// options draw only a nonzero hot colour and otherwise leave the panel showing.
void COptionUI::PaintBkColor(HDC hDC) {
  if (m_bSelected && m_dwSelectedBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor, GetBorderRound().cx);
    return;
  }
  // Options have no raised face of their own: tabs and check marks sit on
  // the panel.
  if (!UsesDefaultFace()) CButtonUI::PaintBkColor(hDC);
  else if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor)
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwHotBkColor, GetBorderRound().cx);
}

// Automatic resolves to Tab inside a group and to Check otherwise; a tab shows only an accent bar
// along its bottom edge, and only when selected.
void COptionUI::PaintDefaultIndicator(HDC hDC) {
  Look look = m_look;
  if (look == Look::Automatic) look = m_sGroupName.IsEmpty() ? Look::Check : Look::Tab;
  if (look == Look::Tab) {
    if (!m_bSelected) return;
    const int bar = Scale(kTabBarHeight);
    RECT r{m_rcItem.left, m_rcItem.bottom - bar, m_rcItem.right, m_rcItem.bottom};
    CRenderEngine::DrawColor(hDC, r, kColorAccent);
    return;
  }
  // The box is centred vertically and starts at the left text padding. When that padding is at
  // least the box size, the box moves to the item's left edge instead; for example, with a
  // 16-pixel box and 20 pixels of padding it sits at the edge.
  const int box = Scale(kIndicatorSize);
  RECT pad = GetTextPadding();
  int top = m_rcItem.top + (RectHeight(m_rcItem) - box) / 2;
  RECT r{m_rcItem.left + pad.left, top, m_rcItem.left + pad.left + box, top + box};
  if (pad.left >= box) r = RECT{m_rcItem.left, top, m_rcItem.left + box, top + box};
  if (look == Look::Radio) {
    // Radio: a raised circle outlined in the accent when selected and in the border colour when
    // not. The selected dot is inset by a quarter of the box, so a 16-pixel box gets an 8-pixel
    // dot.
    CRenderEngine::DrawEllipse(hDC, r, kColorRaised, Scale(1), m_bSelected ? kColorAccent : kColorBorder);
    if (m_bSelected) {
      int inset = box / 4;
      RECT dot{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
      CRenderEngine::DrawEllipse(hDC, dot, kColorAccent);
    }
    return;
  }
  // Check: a rounded square filled with the accent when selected, or raised with a border when
  // not.
  CRenderEngine::DrawColor(hDC, r, m_bSelected ? kColorAccent : kColorRaised, Scale(3));
  if (!m_bSelected) {
    CRenderEngine::DrawBorder(hDC, r, Scale(1), kColorBorder, Scale(3));
    return;
  }
  // The check mark.
  const int w = RectWidth(r), h = RectHeight(r);
  // The two strokes go through points at sixteenths of the box: for a 16×16 box at (0,0) they are
  // (4,8), (7,11) and (12,5).
  const POINT p0{r.left + w * 4 / 16, r.top + h * 8 / 16};
  const POINT p1{r.left + w * 7 / 16, r.top + h * 11 / 16};
  const POINT p2{r.left + w * 12 / 16, r.top + h * 5 / 16};
  CRenderEngine::DrawLine(hDC, RECT{p0.x, p0.y, p1.x, p1.y}, Scale(2), kColorText);
  CRenderEngine::DrawLine(hDC, RECT{p1.x, p1.y, p2.x, p2.y}, Scale(2), kColorText);
}

void COptionUI::PaintText(HDC hDC) {
  // Same look resolution as PaintDefaultIndicator. Only non-tab options with the default face and
  // no selected image draw text beside an indicator; all others use the button's text painting.
  const Look look = m_look == Look::Automatic ? (m_sGroupName.IsEmpty() ? Look::Check : Look::Tab) : m_look;
  const bool indicator = look != Look::Tab && UsesDefaultFace() && m_sSelectedImage.IsEmpty();
  if (!indicator) {
    CButtonUI::PaintText(hDC);
    return;
  }
  const CDuiString text = GetText();
  if (text.IsEmpty()) return;
  // Same place as PaintDefaultIndicator's box, then a gap.
  const int box = Scale(kIndicatorSize);
  const RECT pad = GetTextPadding();
  // Mirrors the box position in PaintDefaultIndicator; the text starts a scaled 6 pixels after the
  // box and is skipped when no width is left.
  const int boxLeft = pad.left >= box ? m_rcItem.left : m_rcItem.left + pad.left;
  RECT r{boxLeft + box + Scale(6), m_rcItem.top + pad.top, m_rcItem.right - pad.right, m_rcItem.bottom - pad.bottom};
  if (r.right <= r.left) return;
  // Horizontal centring and right alignment are removed so the text sits just after the indicator,
  // with an ellipsis when it does not fit.
  const UINT style = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_END_ELLIPSIS;
  CRenderEngine::DrawText(hDC, m_pManager, r, text, CurrentTextColor(), m_iFont, style);
}

// When selected, the selected-hot image is tried first if hovered, then the selected image. The
// selected-fore image is always laid over, and drawing either of the first two ends the method.
void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    bool drawn = false;
    if ((m_uButtonState & UISTATE_HOT) && DrawImage(hDC, m_sSelectedHotImage)) drawn = true;
    else if (DrawImage(hDC, m_sSelectedImage)) drawn = true;
    DrawImage(hDC, m_sSelectedForeImage);
    if (drawn) return;
  }
  // Default-face options with no selected image draw the built-in indicator instead of any state
  // image.
  if (UsesDefaultFace() && m_sSelectedImage.IsEmpty()) {
    PaintDefaultIndicator(hDC);
    return;
  }
  // Skinned options use the button's state images only when not selected.
  if (!m_bSelected) CButtonUI::PaintStatusImage(hDC);
}

// The selected text colour applies only while enabled and when nonzero; otherwise the button's
// order of pushed, hot and focused colours decides.
DWORD COptionUI::CurrentTextColor() const {
  if (m_bSelected && IsEnabled()) {
    if (m_dwSelectedTextColor) return m_dwSelectedTextColor;
  }
  return CButtonUI::CurrentTextColor();
}

}  // namespace talmi
