/*
 * Implements a colour picker control whose state lives twice, as an ARGB colour and as hue,
 * saturation and brightness, kept in step by HsbToArgb and ArgbToHsb. PickAt maps a point in the
 * saturation/brightness square or in the hue bar to new HSB values, rebuilds the colour from them,
 * and notifies only when the colour changes. DoEvent records which area a press landed on, and
 * PickDrag keeps later moves clamped to that area. Both paint methods use the same rectangles and
 * the same linear mappings as PickAt, so the markers sit where a click would land.
 */
#include "toolkit/controls/color_palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"

namespace talmi {

CColorPaletteUI::CColorPaletteUI() = default;

CDuiString CColorPaletteUI::GetClass() const { return "ColorPaletteUI"; }

void* CColorPaletteUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, DUI_CTR_COLORPALETTE) == 0) return this;
  return CControlUI::GetInterface(name);
}

DWORD CColorPaletteUI::HsbToArgb(int hue, int sat, int bright) {
  // Double modulo wraps any hue, negative ones included, into 0..359; for example -30 becomes 330,
  // which takes the default branch below.
  hue = ((hue % 360) + 360) % 360;
  const double s = std::clamp(sat, 0, 100) / 100.0;
  const double v = std::clamp(bright, 0, 100) / 100.0;
  const double c = v * s;
  // Standard HSV-to-RGB step: c is the chroma and x the second component. Hue 120 at full
  // saturation and brightness gives c=1, x=0 and m=0, so sector 2 yields FF00FF00.
  const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  // Each 60-degree sector of the hue circle picks which two channels carry c and x; sector 5 is
  // the default branch.
  switch (hue / 60) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  // Adding m lifts every channel to the brightness floor before scaling to 0..255 with rounding.
  auto to8 = [m](double f) { return static_cast<BYTE>(std::lround((f + m) * 255.0)); };
  return MakeArgb(0xFF, to8(r), to8(g), to8(b));
}

void CColorPaletteUI::ArgbToHsb(DWORD color, int& hue, int& sat, int& bright) {
  const double r = ColorRed(color) / 255.0, g = ColorGreen(color) / 255.0, b = ColorBlue(color) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double d = mx - mn;
  double h = 0;
  // A grey (max equals min) has no defined hue, so it keeps hue 0; saturation then comes out 0.
  if (d > 0) {
    // When blue exceeds green, fmod returns a negative value; the fix-up below adds 360.
    if (mx == r) h = 60 * std::fmod((g - b) / d, 6);
    else if (mx == g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
  }
  if (h < 0) h += 360;
  // Rounding can give 360 (for example 359.6), which the modulo folds back to 0.
  hue = static_cast<int>(std::lround(h)) % 360;
  sat = mx > 0 ? static_cast<int>(std::lround(d / mx * 100)) : 0;
  bright = static_cast<int>(std::lround(mx * 100));
}

void CColorPaletteUI::SetSelectColor(DWORD color) {
  // Alpha is forced opaque so GetSelectColor always reports FF in the top byte.
  color |= 0xFF000000u;
  m_dwSelectColor = color;
  // Deriving HSB here keeps the markers and later picks consistent with a colour set from code or
  // from the selectcolor attribute.
  ArgbToHsb(color, m_iHue, m_iSat, m_iBright);
  Invalidate();
}

RECT CColorPaletteUI::GetPaletteRect() const {
  RECT r = m_rcItem;
  // The square is capped at palletheight and must also leave room for the bar plus an 8-pixel gap.
  // A 100-pixel-high control with a 14-pixel bar gets a square only 78 pixels high.
  r.bottom = std::min<LONG>(r.top + Scale(m_iPalletHeight), m_rcItem.bottom - Scale(m_iBarHeight) - Scale(8));
  // A control shorter than bar plus gap gets a zero-height square rather than an inverted one.
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT CColorPaletteUI::GetHueBarRect() const {
  RECT r = m_rcItem;
  r.top = r.bottom - Scale(m_iBarHeight);
  return r;
}

bool CColorPaletteUI::PickAt(POINT pt) {
  RECT pal = GetPaletteRect();
  RECT bar = GetHueBarRect();
  const DWORD before = m_dwSelectColor;
  // Widths and heights above 1 keep the divisions by size minus 1 from dividing by zero.
  if (PtInRect(pal, pt) && RectWidth(pal) > 1 && RectHeight(pal) > 1) {
    // The left column maps to 0 and the column at width minus 1 maps to 100.
    m_iSat = static_cast<int>((pt.x - pal.left) * 100 / (RectWidth(pal) - 1));
    // Brightness is inverted, so the top row is 100 and the bottom row 0.
    m_iBright = 100 - static_cast<int>((pt.y - pal.top) * 100 / (RectHeight(pal) - 1));
  } else if (PtInRect(bar, pt) && RectWidth(bar) > 1) {
    // Hue spans 0..359 across the bar, so the last column is 359, not 360.
    m_iHue = static_cast<int>((pt.x - bar.left) * 359 / (RectWidth(bar) - 1));
  } else {
    return false;
  }
  // Clamping guards against points outside the expected range, such as from a direct PickAt call.
  m_iSat = std::clamp(m_iSat, 0, 100);
  m_iBright = std::clamp(m_iBright, 0, 100);
  m_dwSelectColor = HsbToArgb(m_iHue, m_iSat, m_iBright);
  Invalidate();
  // Comparing with the colour captured before the pick suppresses notifications for clicks that
  // leave the colour unchanged, such as hue changes on a grey.
  if (m_dwSelectColor != before && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED);
  return true;
}

// A drag that leaves its area keeps following the mouse along the edge.
bool CColorPaletteUI::PickDrag(POINT pt) {
  // Area::None gives an empty rectangle, which the next check rejects.
  RECT r = m_captureArea == Area::Field ? GetPaletteRect() : m_captureArea == Area::HueBar ? GetHueBarRect() : RECT{};
  if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return false;
  // Clamping to the last pixel inside keeps the point within PickAt's area test, so dragging past
  // an edge pins the value at that edge's 0 or 100.
  pt.x = std::clamp<LONG>(pt.x, r.left, r.right - 1);
  pt.y = std::clamp<LONG>(pt.y, r.top, r.bottom - 1);
  return PickAt(pt);
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      // The area is decided from the press point before picking, so a drag stays with the square
      // or the bar it started on.
      m_captureArea = PtInRect(GetPaletteRect(), event.ptMouse) ? Area::Field
                      : PtInRect(GetHueBarRect(), event.ptMouse) ? Area::HueBar
                                                                 : Area::None;
      // A press on neither area captures nothing, so later moves do nothing.
      m_bCaptured = PickAt(event.ptMouse);
      if (!m_bCaptured) m_captureArea = Area::None;
      return;
    case UIEVENT_MOUSEMOVE:
      // Moves only pick while a press is captured; plain hovering changes nothing.
      if (m_bCaptured) PickDrag(event.ptMouse);
      return;
    case UIEVENT_BUTTONUP:
      // The release point counts as a final pick before capture ends.
      if (m_bCaptured) PickDrag(event.ptMouse);
      m_bCaptured = false;
      m_captureArea = Area::None;
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  int i = 0;
  DWORD c = 0;
  // Negative or unparsable sizes are ignored and keep the current value.
  if (n == "palletheight") { if (ParseInt(v, i) && i >= 0) m_iPalletHeight = i; }
  else if (n == "barheight") { if (ParseInt(v, i) && i >= 0) m_iBarHeight = i; }
  else if (n == "thumbimage") m_sThumbImage = value;
  else if (n == "selectcolor") { if (ParseColor(v, c)) SetSelectColor(c); }
  else CControlUI::SetAttribute(name, value);
}

void CColorPaletteUI::PaintBkColor(HDC hDC) {
  CControlUI::PaintBkColor(hDC);
  // The square is drawn for the current hue only, so a hue pick requires this repaint.
  CRenderEngine::DrawHsbSquare(hDC, GetPaletteRect(), m_iHue);
  CRenderEngine::DrawHueBar(hDC, GetHueBarRect());
}

void CColorPaletteUI::PaintStatusImage(HDC hDC) {
  RECT pal = GetPaletteRect();
  RECT bar = GetHueBarRect();
  const int r = Scale(5);
  // This is the inverse of PickAt's mapping, so the thumb lands on the pixel that produced the
  // current saturation and brightness.
  int x = pal.left + m_iSat * (RectWidth(pal) - 1) / 100;
  int y = pal.top + (100 - m_iBright) * (RectHeight(pal) - 1) / 100;
  // The thumb is a square of twice the scaled radius, centred on the point; it also bounds the
  // image or ellipse.
  RECT mark{x - r, y - r, x + r, y + r};
  if (!m_sThumbImage.IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, mark, m_rcPaint, m_sThumbImage);
  else CRenderEngine::DrawEllipse(hDC, mark, 0, Scale(2), kColorText);
  int hx = bar.left + m_iHue * (RectWidth(bar) - 1) / 359;
  // The hue marker is a 4-pixel-wide strip that overhangs the bar by 2 pixels above and below.
  RECT hueMark{hx - Scale(2), bar.top - Scale(2), hx + Scale(2), bar.bottom + Scale(2)};
  CRenderEngine::DrawColor(hDC, hueMark, kColorText, Scale(1));
}

}  // namespace talmi
