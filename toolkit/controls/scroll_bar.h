#pragma once
// The vertical scroll bar that lists and drop-downs draw beside their rows:
// its metrics, the thumb's place and size, and its face.
#include "toolkit/draw/render.h"
#include "toolkit/core/win_types.h"

namespace talmi {

inline constexpr int kScrollBarWidth = 8;  // 96-DPI
inline constexpr int kMinScrollThumb = 24;

// The thumb inside bar for a view of viewLength pixels over total pixels of
// content scrolled by pos (0..total-viewLength); inset pixels off each side.
RECT ScrollThumbRect(const RECT& bar, int viewLength, int total, int pos, int minThumb, int inset);
// The scroll position after the thumb was dragged by dy pixels from where
// it was at startPos; range is the largest position.
int ScrollAfterThumbDrag(const RECT& bar, const RECT& thumb, int startPos, int dy, int range);
// Track and thumb; the thumb is lighter while hot and lighter still while dragged.
void PaintScrollBar(HDC hDC, const RECT& bar, const RECT& thumb, bool hot, bool dragging, int radius);

}  // namespace talmi
