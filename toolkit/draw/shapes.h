#pragma once
// Drawing beyond the basic primitives, for the program's own widgets: arcs
// (circular progress), pie slices (charts) and an image tinted with a colour
// (the glow of a key light).
#include "toolkit/draw/render.h"

namespace talmi {

class CShapeRender {
 public:
  // Arc of the ellipse in rc, angles in degrees (0 = three o'clock,
  // counter-clockwise positive), stroked with round caps.
  static void DrawArc(HDC hDC, const RECT& rc, double startDeg, double spanDeg, int width, DWORD color);
  // Filled slice of the ellipse in rc.
  static void DrawPie(HDC hDC, const RECT& rc, double startDeg, double spanDeg, DWORD color);
  // The image description drawn in rcItem with every pixel's colour
  // replaced by color and its alpha scaled by alpha (0-255); false when the
  // image cannot be loaded.
  static bool DrawImageTinted(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              const CDuiString& description, DWORD color, int alpha);
};

}  // namespace talmi
