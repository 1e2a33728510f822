/*
 * Turns a press on this container followed by a pointer move into a rubber-band rectangle. DoEvent
 * keeps the press in m_bPressed with start and current points, and sets m_bDragging once the move
 * passes a scaled threshold. From then on it reports the band to OnRubberBand on every move and
 * once more on release. GetRubberBand derives the band from those points, and ChildrenInBand and
 * DoPaint read it, so both see nothing unless a drag is under way.
 */
#include "toolkit/controls/rubber_band.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/draw/palette.h"

namespace talmi {

namespace {
constexpr const char* kInterface = "RubberBandLayout";
constexpr DWORD kBandFill = 0x332F9BFF;  // accent at 20%
// Smaller moves are a click, not a drag.
constexpr int kDragThreshold = 3;
}  // namespace

CDuiString CRubberBandLayoutUI::GetClass() const { return "RubberBandLayoutUI"; }

void* CRubberBandLayoutUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kInterface) == 0) return this;
  return CContainerUI::GetInterface(name);
}

RECT CRubberBandLayoutUI::GetRubberBand() const {
  if (!m_bDragging) return RECT{};
  // min and max make the band valid whichever way the drag went: start (50,40) and now (10,90)
  // give (10,40,50,90).
  RECT band{std::min(m_ptStart.x, m_ptNow.x), std::min(m_ptStart.y, m_ptNow.y), std::max(m_ptStart.x, m_ptNow.x),
            std::max(m_ptStart.y, m_ptNow.y)};
  RECT out{};
  IntersectRect(out, band, m_rcItem);
  return out;
}

std::vector<CControlUI*> CRubberBandLayoutUI::ChildrenInBand() const {
  std::vector<CControlUI*> out;
  const RECT band = GetRubberBand();
  if (IsRectEmpty(band)) return out;
  RECT meet{};
  for (CControlUI* c : m_items)
    if (c->IsVisible() && IntersectRect(meet, band, c->GetPos())) out.push_back(c);
  return out;
}

void CRubberBandLayoutUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      // Only a press whose sender is the container itself starts tracking; a press sent by a child
      // falls through to the base handler.
      if (IsEnabled() && event.pSender == this) {
        m_ptStart = m_ptNow = event.ptMouse;
        m_bDragging = false;
        m_bPressed = true;
        return;
      }
      break;
    case UIEVENT_MOUSEMOVE:
      if (m_bPressed) {
        m_ptNow = event.ptMouse;
        // Below the scaled threshold on both axes the press stays a click: with a scaled threshold
        // of 3, a move of 2 pixels right and 1 down reports nothing.
        if (!m_bDragging && std::abs(m_ptNow.x - m_ptStart.x) < Scale(kDragThreshold) &&
            std::abs(m_ptNow.y - m_ptStart.y) < Scale(kDragThreshold))
          return;
        m_bDragging = true;
        Invalidate();
        OnRubberBand(GetRubberBand(), false);
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (m_bPressed) {
        m_bPressed = false;
        m_ptNow = event.ptMouse;
        if (m_bDragging) {
          // The band is read before m_bDragging is cleared, because GetRubberBand returns an empty
          // rectangle once dragging is off.
          const RECT band = GetRubberBand();
          m_bDragging = false;
          Invalidate();
          OnRubberBand(band, true);
        }
        // A release after a mere click only ends the press; OnRubberBand is not called.
        return;
      }
      break;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

bool CRubberBandLayoutUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // The band is drawn after the children so it lies over them; if the base paint was stopped,
  // nothing more is drawn.
  if (!CContainerUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  const RECT band = GetRubberBand();
  if (!IsRectEmpty(band)) {
    CRenderEngine::DrawColor(hDC, band, kBandFill);
    CRenderEngine::DrawBorder(hDC, band, 1, kColorAccent);
  }
  return true;
}

}  // namespace talmi
