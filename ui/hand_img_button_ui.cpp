/*
 * Two skin buttons that draw an extra picture over their normal status images. The plain button
 * stores image-description attributes and joins them into one description. It also handles its own
 * mouse events for a delete glyph in the top-right corner: a press inside the glyph is kept from
 * the base button, and a release inside it sends "click_handdelete". The select button draws its
 * whole picture in a centred square and reads a cursor name from the skin.
 */
#include "ui/hand_img_button_ui.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"

namespace talmi {

namespace {

// Image-description keys a hand button takes as attributes of its own.
constexpr std::string_view kImageKeys[] = {"file", "res",  "restype", "dest",   "source", "corner",
                                           "mask", "fade", "hole",    "xtiled", "ytiled", "hsl"};

// Exact, case-sensitive match against kImageKeys.
bool IsImageKey(std::string_view n) {
  return std::find(std::begin(kImageKeys), std::end(kImageKeys), n) != std::end(kImageKeys);
}

// Names accepted by the select button's "cursor" attribute, compared without regard to case.
constexpr struct {
  const char* name;
  HandCursor cursor;
} kCursors[] = {
    {"arrow", HandCursor::Arrow},       {"ibeam", HandCursor::IBeam},       {"wait", HandCursor::Wait},
    {"cross", HandCursor::Cross},       {"uparrow", HandCursor::UpArrow},   {"size", HandCursor::Size},
    {"icon", HandCursor::Icon},         {"sizenwse", HandCursor::SizeNWSE}, {"sizenesw", HandCursor::SizeNESW},
    {"sizewe", HandCursor::SizeWE},     {"sizens", HandCursor::SizeNS},     {"sizeall", HandCursor::SizeAll},
    {"no", HandCursor::No},             {"hand", HandCursor::Hand},
};

// 96-DPI metrics of the delete glyph.
constexpr int kDeleteSize = 16;
constexpr int kDeleteInset = 2;

}  // namespace

// ---- CHandImgButtonUI ----

CDuiString CHandImgButtonUI::GetClass() const { return "HandImgButtonUI"; }

void* CHandImgButtonUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kHandImgButtonClass) == 0) return this;
  return CButtonUI::GetInterface(name);
}

// The four handled kinds of attribute repaint the button; any other name goes to the base button
// without a repaint here.
void CHandImgButtonUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name);
  if (n == "handimage") m_handImage = value;
  else if (n == "deletenormalimage") m_deleteNormal = value;
  else if (n == "deletehotimage") m_deleteHot = value;
  else if (IsImageKey(n)) m_imageKeys[std::string(n)] = value;
  else {
    CButtonUI::SetAttribute(name, value);
    return;
  }
  Invalidate();
}

// handimage takes precedence over a "file" attribute, and "file" and "res" are never appended. The
// other keys follow in the map's key order, so handimage "a.png" with fade "128" and dest
// "0,0,8,8" gives "file='a.png' dest='0,0,8,8' fade='128'".
CDuiString CHandImgButtonUI::GetHandImageDescription() const {
  std::string file = m_handImage.str();
  auto it = m_imageKeys.find("file");
  if (file.empty() && it != m_imageKeys.end()) file = it->second;
  if (file.empty()) return {};
  std::string d = "file='" + file + "'";
  for (const auto& [key, value] : m_imageKeys)
    if (key != "file" && key != "res") d += " " + key + "='" + value + "'";
  return d;
}

RECT CHandImgButtonUI::DeleteRect() const {
  // At unchanged scale, an item with right 200 and top 10 gets the rectangle {182,12,198,28}.
  const int s = Scale(kDeleteSize), in = Scale(kDeleteInset);
  return RECT{m_rcItem.right - in - s, m_rcItem.top + in, m_rcItem.right - in, m_rcItem.top + in + s};
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      // Returning keeps the press from the base button, so an ordinary click cannot start on the
      // glyph.
      if (IsEnabled() && PtInRect(DeleteRect(), event.ptMouse)) {
        m_deletePressed = true;
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (m_deletePressed) {
        m_deletePressed = false;
        // The notice goes out only if the release is still inside the glyph; the release is
        // consumed either way.
        if (PtInRect(DeleteRect(), event.ptMouse) && m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK_HANDDELETE);
        return;
      }
      break;
    case UIEVENT_MOUSEMOVE: {
      const bool hot = PtInRect(DeleteRect(), event.ptMouse);
      // Repaints only when the hot state flips, not on every move.
      if (hot != m_deleteHot_) {
        m_deleteHot_ = hot;
        Invalidate();
      }
      // Moves during a glyph press are kept from the base button.
      if (m_deletePressed) return;
      break;
    }
    case UIEVENT_MOUSELEAVE:
      // Cleared without a repaint; the base button's leave handling still runs.
      m_deleteHot_ = false;
      break;
    default:
      break;
  }
  CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::PaintStatusImage(HDC hDC) {
  CButtonUI::PaintStatusImage(hDC);
  const CDuiString hand = GetHandImageDescription();
  // Drawn after the base images, with the glyph after it, so both sit on top.
  if (!hand.IsEmpty()) DrawImage(hDC, hand);
  // The glyph shows while the pointer is over the button.
  if (m_uButtonState & UISTATE_HOT) PaintDeleteGlyph(hDC);
}

void CHandImgButtonUI::PaintDeleteGlyph(HDC hDC) {
  const RECT r = DeleteRect();
  // The hot image is used only when the glyph is hot and the image is given. An image that fails
  // to draw falls through to the drawn glyph.
  const CDuiString& image = m_deleteHot_ && !m_deleteHot.IsEmpty() ? m_deleteHot : m_deleteNormal;
  if (!image.IsEmpty() &&
      CRenderEngine::DrawImageString(hDC, m_pManager, r, m_rcPaint, image))
    return;
  // Fallback glyph: a circle coloured by the hot state, with two crossing lines inset 5 and at
  // least 1 pixel wide after scaling.
  CRenderEngine::DrawEllipse(hDC, r, m_deleteHot_ ? kColorDanger : kColorBorder);
  const int in = Scale(5), w = std::max(1, Scale(2));
  CRenderEngine::DrawLine(hDC, RECT{r.left + in, r.top + in, r.right - in, r.bottom - in}, w, kColorText);
  CRenderEngine::DrawLine(hDC, RECT{r.right - in, r.top + in, r.left + in, r.bottom - in}, w, kColorText);
}

// ---- CHandImgSelectButtonUI ----

CDuiString CHandImgSelectButtonUI::GetClass() const { return "HandImgSelectButtonUI"; }

void* CHandImgSelectButtonUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kHandImgSelectButtonClass) == 0) return this;
  return COptionUI::GetInterface(name);
}

void CHandImgSelectButtonUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name);
  if (n == "handimage") {
    m_handImage = value;
    Invalidate();
  } else if (n == "cursor") {
    for (const auto& c : kCursors)
      if (CDuiString(value).CompareNoCase(c.name) == 0) m_cursor = c.cursor;
  } else {
    COptionUI::SetAttribute(name, value);
  }
}

CDuiString CHandImgSelectButtonUI::GetHandImageDescription() const {
  if (m_handImage.IsEmpty()) return {};
  // The source covers the picture's full size as the render engine reports it.
  const SIZE sz = CRenderEngine::GetImageSize(m_pManager, m_handImage);
  CDuiString d;
  d.Format("file='%s' ", m_handImage.c_str());
  CDuiString source;
  source.Format("source='%d,%d,%d,%d'", 0, 0, static_cast<int>(sz.cx), static_cast<int>(sz.cy));
  return d + source;
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC) {
  COptionUI::PaintStatusImage(hDC);
  const CDuiString hand = GetHandImageDescription();
  if (hand.IsEmpty()) return;
  // A centred square two thirds of the button's height.
  const int side = std::min(RectWidth(m_rcItem), RectHeight(m_rcItem)) * 2 / 3;
  const RECT r{m_rcItem.left + (RectWidth(m_rcItem) - side) / 2, m_rcItem.top + (RectHeight(m_rcItem) - side) / 2,
               m_rcItem.left + (RectWidth(m_rcItem) - side) / 2 + side,
               m_rcItem.top + (RectHeight(m_rcItem) - side) / 2 + side};
  CRenderEngine::DrawImageString(hDC, m_pManager, r, m_rcPaint, hand);
}

}  // namespace talmi
