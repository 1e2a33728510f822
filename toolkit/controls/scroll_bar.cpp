/*
 * Places a vertical scroll thumb and paints it; ScrollThumbRect sets the thumb from the scroll
 * position, and ScrollAfterThumbDrag maps a drag back over the same travel, bar height minus thumb
 * height.
 */
#include "toolkit/controls/scroll_bar.h"

#include <algorithm>

#include "toolkit/draw/palette.h"
#include "toolkit/draw/render.h"

namespace talmi {

RECT ScrollThumbRect(const RECT& bar, int viewLength, int total, int pos, int minThumb, int inset) {
  if (IsRectEmpty(bar) || total <= 0) return RECT{};
  const int barH = RectHeight(bar);
  // Bar 200, view 100, total 400 gives 200*100/400 = 50, then held between minThumb and the bar
  // height.
  const int thumbH = std::min(barH, std::max(minThumb, static_cast<int>(1LL * barH * viewLength / total)));
  const int range = std::max(1, total - viewLength);
  const int y = bar.top + static_cast<int>(1LL * (barH - thumbH) * std::clamp(pos, 0, range) / range);
  return RECT{bar.left + inset, y, bar.right - inset, y + thumbH};
}

int ScrollAfterThumbDrag(const RECT& bar, const RECT& thumb, int startPos, int dy, int range) {
  const int travel = std::max(1, RectHeight(bar) - RectHeight(thumb));
  // dy is scaled by range over travel; 1LL keeps the product from overflowing int.
  return std::clamp(startPos + static_cast<int>(1LL * dy * range / travel), 0, std::max(0, range));
}

void PaintScrollBar(HDC hDC, const RECT& bar, const RECT& thumb, bool hot, bool dragging, int radius) {
  CRenderEngine::DrawColor(hDC, bar, kColorSurface, radius);
  const DWORD face = dragging ? kColorTextSecondary : hot ? kColorTextDisabled : kColorBorder;
  CRenderEngine::DrawColor(hDC, thumb, face, radius);
}

}  // namespace talmi
