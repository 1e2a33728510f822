#include "ui/circle_progress_ui.h"

#include <algorithm>
#include <cstring>

#include "toolkit/draw/palette.h"
#include "toolkit/draw/shapes.h"

namespace talmi {

namespace {
constexpr int kRingWidth = 6;  // 96 DPI
constexpr double kTopDeg = 90.0;
constexpr double kFullTurn = 360.0;
}  // namespace

CDuiString CCircleProgressUI::GetClass() const { return "CircleProgressUI"; }

void* CCircleProgressUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kCircleProgressClass) == 0) return this;
  return CProgressUI::GetInterface(name);
}

double CCircleProgressUI::Fraction() const {
  if (m_nMax <= m_nMin) return 0.0;
  return std::clamp(static_cast<double>(m_nValue - m_nMin) / (m_nMax - m_nMin), 0.0, 1.0);
}

RECT CCircleProgressUI::Ring() const {
  // The largest centred square.
  const int side = std::min(RectWidth(m_rcItem), RectHeight(m_rcItem));
  const int left = m_rcItem.left + (RectWidth(m_rcItem) - side) / 2;
  const int top = m_rcItem.top + (RectHeight(m_rcItem) - side) / 2;
  return RECT{left, top, left + side, top + side};
}

void CCircleProgressUI::PaintBkColor(HDC hDC) {
  const DWORD track = m_bBkColorSet ? m_dwBackColor : kColorRaised;
  CShapeRender::DrawArc(hDC, Ring(), 0, kFullTurn, Scale(kRingWidth), track);
}

void CCircleProgressUI::PaintForeColor(HDC hDC) {
  const double span = Fraction() * kFullTurn;
  if (span <= 0) return;
  const DWORD fore = m_dwForeColor ? m_dwForeColor : kColorAccent;
  // Clockwise from twelve o'clock: negative span in the arc's convention.
  CShapeRender::DrawArc(hDC, Ring(), kTopDeg, -span, Scale(kRingWidth), fore);
}

// Bar images make no sense on a ring: only the skin's background image (if
// any, drawn by the base) and the arcs are drawn.
void CCircleProgressUI::PaintStatusImage(HDC) {}
void CCircleProgressUI::PaintForeImage(HDC) {}

}  // namespace talmi
