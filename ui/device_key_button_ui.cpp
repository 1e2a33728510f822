#include "ui/device_key_button_ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/draw/palette.h"
#include "toolkit/draw/shapes.h"

namespace talmi {

namespace {

// Key cap metrics at 96 DPI: the cap sits inside the glow ring.
constexpr int kCapRadius = 6;
constexpr int kGlowRing = 3;
constexpr int kDotSize = 6;
constexpr int kDotInset = 4;
// How much of the light shows through the cap face (of 255).
constexpr int kFaceGlow = 70;
// Smaller shared fonts a long cap name falls back to (12, 11, 10 pixels).
constexpr int kFallbackFonts[] = {8, 9, 10};

DWORD WithAlpha(DWORD rgb, int alpha) {
  return (static_cast<DWORD>(std::clamp(alpha, 0, 255)) << 24) | (rgb & 0x00FFFFFF);
}

}  // namespace

CDuiString CDeviceKeyButtonUI::GetClass() const { return "DeviceKeyButtonUI"; }

void* CDeviceKeyButtonUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kDeviceKeyButtonClass) == 0) return this;
  return CButtonUI::GetInterface(name);
}

void CDeviceKeyButtonUI::SetLightColor(DWORD rgb) {
  if (m_lightColor == (rgb & 0x00FFFFFF)) return;
  m_lightColor = rgb & 0x00FFFFFF;
  Invalidate();
}

void CDeviceKeyButtonUI::SetLightAlpha(int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  if (m_lightAlpha == alpha) return;
  m_lightAlpha = alpha;
  Invalidate();
}

void CDeviceKeyButtonUI::SetKeyDefault(bool isDefault) {
  if (m_keyDefault == isDefault) return;
  m_keyDefault = isDefault;
  Invalidate();
}

void CDeviceKeyButtonUI::SetSelected(bool selected) {
  if (m_selected == selected) return;
  m_selected = selected;
  Invalidate();
}

void CDeviceKeyButtonUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name);
  if (n == "lightimage") m_lightImage = value;
  else if (n == "keysetimage") m_keySetImage = value;
  else if (n == "keyunsetimage") m_keyUnsetImage = value;
  else if (n == "gmnametextcolor") {
    DWORD c = 0;
    if (ParseColor(value, c)) m_nameTextColor = c;
  } else {
    CButtonUI::SetAttribute(name, value);
    return;
  }
  Invalidate();
}

DWORD CDeviceKeyButtonUI::CurrentTextColor() const {
  if (IsEnabled() && m_nameTextColor) return m_nameTextColor;
  return CButtonUI::CurrentTextColor();
}

void CDeviceKeyButtonUI::PaintGlow(HDC hDC) {
  if (m_lightAlpha == 0) return;
  if (!m_lightImage.IsEmpty() &&
      CShapeRender::DrawImageTinted(hDC, m_pManager, m_rcItem, m_rcPaint, m_lightImage, m_lightColor, m_lightAlpha))
    return;
  CRenderEngine::DrawColor(hDC, m_rcItem, WithAlpha(m_lightColor, m_lightAlpha), Scale(kCapRadius + kGlowRing / 2));
}

void CDeviceKeyButtonUI::PaintBkColor(HDC hDC) {
  const bool lookImage = !(m_keyDefault ? m_keyUnsetImage : m_keySetImage).IsEmpty();
  if (lookImage || !UsesDefaultFace()) {
    CButtonUI::PaintBkColor(hDC);
    // Over the skin's colour: an opaque key colour must not hide the light.
    PaintGlow(hDC);
    return;
  }
  PaintGlow(hDC);
  // The cap: raised face inside the glow ring, the light showing through it.
  RECT cap = m_rcItem;
  const int ring = Scale(kGlowRing);
  cap.left += ring;
  cap.top += ring;
  cap.right -= ring;
  cap.bottom -= ring;
  const bool hot = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
  CRenderEngine::DrawColor(hDC, cap, hot ? kColorBorder : kColorRaised, Scale(kCapRadius));
  if (m_lightAlpha > 0)
    CRenderEngine::DrawColor(hDC, cap, WithAlpha(m_lightColor, m_lightAlpha * kFaceGlow / 255), Scale(kCapRadius));
}

void CDeviceKeyButtonUI::PaintText(HDC hDC) {
  const CDuiString text = GetText();
  if (text.IsEmpty() || !m_pManager) return CButtonUI::PaintText(hDC);
  const RECT pad = GetTextPadding();
  const UINT one = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  const LONG padded = (m_rcItem.right - pad.right) - (m_rcItem.left + pad.left);
  if (CRenderEngine::MeasureText(m_pManager, text, m_iFont, 0, one).cx <= padded)
    return CButtonUI::PaintText(hDC);
  // A long name may use the whole cap, up to a pixel from its edge.
  const int ring = Scale(1);
  const RECT r{m_rcItem.left + ring, m_rcItem.top + ring, m_rcItem.right - ring, m_rcItem.bottom - ring};
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  std::string lines = text.str();
  if (const size_t space = lines.find(' '); space != std::string::npos) lines[space] = '\n';
  const CDuiString split(lines.c_str());
  const UINT two = DT_CENTER | DT_VCENTER;
  for (int font : {m_iFont, kFallbackFonts[0], kFallbackFonts[1], kFallbackFonts[2]}) {
    const SIZE size = CRenderEngine::MeasureText(m_pManager, split, font, 0, two);
    // Line spacing of some scripts' fonts (Thai) is generous: two lines may
    // use the whole key height, and a little of their leading beyond it.
    if (size.cx > width || size.cy > height + 3 * Scale(kGlowRing)) continue;
    const RECT tall{r.left, m_rcItem.top, r.right, m_rcItem.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, tall, split, CurrentTextColor(), font, two);
    return;
  }
  CRenderEngine::DrawText(hDC, m_pManager, r, text, CurrentTextColor(), kFallbackFonts[2], one | DT_END_ELLIPSIS);
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
  const CDuiString& look = m_keyDefault ? m_keyUnsetImage : m_keySetImage;
  if (!look.IsEmpty() && DrawImage(hDC, look)) return;
  CButtonUI::PaintStatusImage(hDC);
}

void CDeviceKeyButtonUI::PaintBorder(HDC hDC) {
  CButtonUI::PaintBorder(hDC);
  if (!m_keyDefault) {
    const int d = Scale(kDotSize), in = Scale(kDotInset);
    const RECT dot{m_rcItem.right - in - d, m_rcItem.top + in, m_rcItem.right - in, m_rcItem.top + in + d};
    CRenderEngine::DrawEllipse(hDC, dot, kColorAccent);
  }
  if (m_selected) CRenderEngine::DrawBorder(hDC, m_rcItem, Scale(2), kColorAccent, Scale(kCapRadius + 1));
}

}  // namespace talmi
