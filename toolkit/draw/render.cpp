/*
 * Draws everything the controls paint through a Qt painter reached from the render context, with a
 * null painter turning every call into a no-op. Image descriptions are parsed into TDrawInfo,
 * their files are resolved through the resource manager and resource path, and decoded images are
 * kept in one process-wide, mutex-guarded cache keyed by path and colour mask. DrawImageInfo turns
 * a description into a destination inside the item, then stretches, tiles or nine-slices the
 * source into it. Text drawing and measuring share MakeFont and QtAlign, so a measured size
 * matches what DrawText lays out. PushClip and PopClip must be paired on the same context.
 */
#include "toolkit/draw/render.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainterPath>
#include <map>
#include <mutex>
#include <string>

#include "platform/debug_output.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/qt_render_context.h"
#include "toolkit/core/resource_manager.h"

namespace talmi {
namespace {

// Images larger than this are refused: a crafted skin must not exhaust memory.
constexpr int kMaxImageSide = 8192;

QColor ToQColor(DWORD c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c), ColorAlpha(c)); }

// QRect is built from width and height rather than from two corners, which avoids Qt's inclusive
// right and bottom edges; RECT right and bottom are exclusive.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, RectWidth(r), RectHeight(r)); }

QPainter* P(HDC hDC) { return hDC ? hDC->painter() : nullptr; }

struct ImageCache {
  std::mutex lock;
  // Failed loads are stored as null images too, so a missing file is not retried until
  // FlushImageCache.
  std::map<std::string, QImage> images;  // key: path + "|" + mask
  // Paths already reported as unloadable, so each failure is logged once rather than on every
  // repaint.
  std::map<std::string, bool> reported;
};

ImageCache& Cache() {
  // A function-local static is built on first use and shared by every caller, so all access below
  // holds the lock.
  static ImageCache cache;
  return cache;
}

std::string ResolveImagePath(const CDuiString& name) {
  CDuiString mapped = CResourceManager::GetInstance()->GetImagePath(name);
  // An empty lookup result means the resource manager has no mapping, and the name is used as a
  // file name directly.
  const CDuiString& file = mapped.IsEmpty() ? name : mapped;
  return JoinPath(CPaintManagerUI::GetResourcePath().view(), file.view());
}

// Null image when it cannot be loaded (reported once per file).
QImage LoadImage(const CDuiString& name, DWORD mask) {
  if (name.IsEmpty()) return {};
  const std::string path = ResolveImagePath(name);
  // The mask is part of the key because keyed pixels are baked into the cached image; an unmasked
  // request uses "|0".
  const std::string key = path + "|" + std::to_string(mask);
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.images.find(key);
  if (it != cache.images.end()) return it->second;
  QImage img;
  QImageReader reader(QString::fromStdString(path));
  const QSize declared = reader.size();
  const bool sane = declared.isValid() && declared.width() <= kMaxImageSide && declared.height() <= kMaxImageSide;
  // Any failure (unreadable size, too large, decode error) leaves a null image, which callers
  // treat as "cannot load".
  if (!sane || !reader.read(&img) || img.isNull()) {
    if (!cache.reported[path]) DebugOutputF("CRenderEngine: cannot load image \"%s\"", path.c_str());
    cache.reported[path] = true;
    img = QImage();
  } else {
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A mask counts only when its alpha byte is set; Parse always sets it, so mask='#FF00FF'
    // clears every pure magenta pixel.
    if (ColorAlpha(mask)) {
      // Comparison happens on non-premultiplied pixels, because premultiplication would change the
      // RGB of translucent pixels and they would no longer match the key.
      QImage keyed = img.convertToFormat(QImage::Format_ARGB32);
      const QRgb keyRgb = qRgb(ColorRed(mask), ColorGreen(mask), ColorBlue(mask));
      for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
          if ((line[x] & 0x00FFFFFF) == (keyRgb & 0x00FFFFFF)) line[x] = 0;
      }
      img = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
  }
  cache.images[key] = img;
  return img;
}

QFont MakeFont(CPaintManagerUI* pm, int fontId) {
  TFontInfo info = pm ? pm->GetFontInfo(fontId) : TFontInfo{};
  QFont f;
  if (!info.sFontName.IsEmpty()) f.setFamily(QString::fromUtf8(info.sFontName.GetData()));
  int px = pm ? pm->ScaleValue(info.iSize) : info.iSize;
  // Qt only accepts a positive pixel size, so a zero or negative scaled size becomes 1.
  f.setPixelSize(px > 0 ? px : 1);
  f.setBold(info.bBold);
  f.setUnderline(info.bUnderline);
  f.setItalic(info.bItalic);
  return f;
}

int QtAlign(UINT style) {
  int flags = 0;
  // When several horizontal flags are set, centre wins over right, and likewise vertical centre
  // wins over bottom.
  if (style & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (style & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (style & DT_VCENTER) flags |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  // Word wrap takes precedence, so single-line is applied only when wrapping is not requested.
  if (style & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  else if (style & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  return flags;
}

// Draws src of img into dst, tiled or stretched.
void Blit(QPainter* p, const QRect& dst, const QImage& img, const QRect& src, bool tileX, bool tileY) {
  if (dst.isEmpty() || src.isEmpty()) return;
  if (!tileX && !tileY) {
    p->drawImage(dst, img, src);
    return;
  }
  // The source is copied once so every tile draws the same cut without re-addressing the whole
  // image.
  const QImage part = img.copy(src);
  // A tiled axis steps by the source size and keeps it; an untiled axis covers the destination in
  // one step, which stretches it.
  const int stepX = tileX ? src.width() : dst.width();
  const int stepY = tileY ? src.height() : dst.height();
  p->save();
  // The clip cuts the last partial tile: for a destination 100 wide and a source 30 wide, tiles
  // start at 0, 30, 60 and 90, and the last one shows only 10 pixels.
  p->setClipRect(dst, Qt::IntersectClip);
  for (int y = dst.top(); y < dst.top() + dst.height(); y += stepY)
    for (int x = dst.left(); x < dst.left() + dst.width(); x += stepX)
      p->drawImage(QRect(x, y, stepX, stepY), part);
  p->restore();
}

}  // namespace

void TDrawInfo::Parse(const CDuiString& description) {
  *this = TDrawInfo{};
  sDrawString = description;
  const std::string& s = description.str();
  // Without both an equals sign and a quote the text is taken as a bare file name, so "btn.png"
  // needs no key='value' syntax.
  if (s.find('=') == std::string::npos || s.find('\'') == std::string::npos) {
    sImageName = description;
    return;
  }
  ForEachAttribute(s, [this](std::string_view name, std::string_view value) {
    RECT rc{};
    DWORD c = 0;
    int i = 0;
    if (name == "file" || name == "res") sImageName = std::string(value);
    else if (name == "restype") sResType = std::string(value);
    else if (name == "dest") { if (ParseRect(value, rc)) { rcDest = rc; bHasDest = true; } }
    else if (name == "source") { if (ParseRect(value, rc)) { rcSource = rc; bHasSource = true; } }
    else if (name == "corner") { if (ParseRect(value, rc)) rcCorner = rc; }
    else if (name == "mask") { if (ParseColor(value, c)) dwMask = c | 0xFF000000u; }
    else if (name == "fade") { if (ParseInt(value, i)) uFade = static_cast<BYTE>(i < 0 ? 0 : i > 255 ? 255 : i); }
    else if (name == "hole") bHole = ParseBool(value);
    else if (name == "xtiled") bTiledX = ParseBool(value);
    else if (name == "ytiled") bTiledY = ParseBool(value);
  });
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color, int radius) {
  QPainter* p = P(hDC);
  // Fully transparent colours draw nothing at all.
  if (!p || IsRectEmpty(rc) || ColorAlpha(color) == 0) return;
  if (radius <= 0) {
    p->fillRect(ToQRect(rc), ToQColor(color));
    return;
  }
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(Qt::NoPen);
  p->setBrush(ToQColor(color));
  p->drawRoundedRect(QRectF(ToQRect(rc)), radius, radius);
  p->restore();
}

void CRenderEngine::DrawBorder(HDC hDC, const RECT& rc, int size, DWORD color, int radius) {
  QPainter* p = P(hDC);
  if (!p || size <= 0 || IsRectEmpty(rc) || ColorAlpha(color) == 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, radius > 0);
  QPen pen(ToQColor(color));
  pen.setWidth(size);
  pen.setJoinStyle(Qt::MiterJoin);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  const double half = size / 2.0;
  // A pen is centred on its path, so the rectangle is inset by half the width to keep the stroke
  // inside rc: rc 0,0,100,40 with size 2 strokes the rectangle 1,1,98,38, which covers 0 to 100.
  QRectF r(rc.left + half, rc.top + half, RectWidth(rc) - size, RectHeight(rc) - size);
  if (radius > 0) p->drawRoundedRect(r, radius, radius);
  else p->drawRect(r);
  p->restore();
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int size, DWORD color) {
  QPainter* p = P(hDC);
  // Here rc holds two endpoints rather than a box, so an empty rectangle is still a valid line.
  if (!p || size <= 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  QPen pen(ToQColor(color));
  pen.setWidth(size);
  pen.setCapStyle(Qt::RoundCap);
  p->setPen(pen);
  p->drawLine(rc.left, rc.top, rc.right, rc.bottom);
  p->restore();
}

void CRenderEngine::DrawEllipse(HDC hDC, const RECT& rc, DWORD fill, int borderSize, DWORD border) {
  QPainter* p = P(hDC);
  if (!p || IsRectEmpty(rc)) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  if (borderSize > 0 && ColorAlpha(border)) {
    QPen pen(ToQColor(border));
    pen.setWidth(borderSize);
    p->setPen(pen);
  } else {
    p->setPen(Qt::NoPen);
  }
  p->setBrush(ColorAlpha(fill) ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
  // The same half-width inset keeps the ellipse's border inside rc.
  const double half = borderSize > 0 ? borderSize / 2.0 : 0;
  p->drawEllipse(QRectF(rc.left + half, rc.top + half, RectWidth(rc) - 2 * half, RectHeight(rc) - 2 * half));
  p->restore();
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const CDuiString& text,
                             DWORD color, int fontId, UINT style) {
  QPainter* p = P(hDC);
  if (!p || text.IsEmpty() || IsRectEmpty(rc)) return;
  p->save();
  QFont font = MakeFont(pManager, fontId);
  p->setFont(font);
  // A colour of 0 selects the default text colour, the same value as kColorText.
  p->setPen(ToQColor(color ? color : 0xFFE6E8EE));
  QString s = QString::fromUtf8(text.GetData());
  QRect r = ToQRect(rc);
  // Eliding only applies to unwrapped text; wrapped text keeps its full content.
  if ((style & DT_END_ELLIPSIS) && !(style & DT_WORDBREAK))
    s = QFontMetrics(font).elidedText(s, Qt::ElideRight, r.width());
  p->drawText(r, QtAlign(style), s);
  p->restore();
}

SIZE CRenderEngine::MeasureText(CPaintManagerUI* pManager, const CDuiString& text, int fontId, int width,
                                UINT style) {
  if (text.IsEmpty()) return SIZE{};
  QFontMetrics fm(MakeFont(pManager, fontId));
  // A width of zero or less is measured as unconstrained (9999). Only the width and height of the
  // result are used, and the vertical alignment flags are removed so the box is laid out from its
  // top.
  QRect r = fm.boundingRect(QRect(0, 0, width > 0 ? width : 9999, 9999), QtAlign(style) & ~Qt::AlignVCenter & ~Qt::AlignBottom,
                            QString::fromUtf8(text.GetData()));
  return SIZE{r.width(), r.height()};
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    const CDuiString& description) {
  if (description.IsEmpty()) return false;
  TDrawInfo info;
  info.Parse(description);
  return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info);
}

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo& info) {
  QPainter* p = P(hDC);
  if (!p) return false;
  QImage img = LoadImage(info.sImageName, info.dwMask);
  // Returning false here is the only way callers learn an image is missing; nothing is drawn.
  if (img.isNull()) return false;
  auto scale = [pManager](int v) { return pManager ? pManager->ScaleValue(v) : v; };
  RECT dest = rcItem;
  if (info.bHasDest) {
    // Dest offsets are in 96-DPI units relative to rcItem and go through the manager's ScaleValue.
    // Without a manager, rcItem 10,10,110,50 with dest='0,0,200,20' gives 10,10,210,30, and the
    // next lines clamp the right edge to 110.
    dest = RECT{rcItem.left + scale(info.rcDest.left), rcItem.top + scale(info.rcDest.top),
                rcItem.left + scale(info.rcDest.right), rcItem.top + scale(info.rcDest.bottom)};
    if (dest.right > rcItem.right) dest.right = rcItem.right;
    if (dest.bottom > rcItem.bottom) dest.bottom = rcItem.bottom;
  }
  RECT clip{};
  // An image that lies outside the area being painted still counts as drawn, so this returns true.
  if (!IntersectRect(clip, dest, rcPaint)) return true;
  QRect src = info.bHasSource ? ToQRect(info.rcSource) : img.rect();
  // A source rectangle that reaches beyond the image is cut to it; if nothing is left, the call
  // fails.
  src = src.intersected(img.rect());
  if (src.isEmpty()) return false;

  p->save();
  p->setClipRect(ToQRect(clip), Qt::IntersectClip);
  // Fade multiplies the painter's current opacity, so it composes with outer fades; uFade 128
  // gives about half of it.
  p->setOpacity(p->opacity() * info.uFade / 255.0);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  const RECT& c = info.rcCorner;
  // Any non-zero corner switches to nine-slice drawing.
  const bool sliced = c.left || c.top || c.right || c.bottom;
  const QRect d = ToQRect(dest);
  if (!sliced) {
    Blit(p, d, img, src, info.bTiledX, info.bTiledY);
  } else {
    // Nine slices: corners keep their (scaled) size, edges and centre stretch.
    const int sl = c.left, st = c.top, sr = c.right, sb = c.bottom;
    const int dl = scale(sl), dt = scale(st), dr = scale(sr), db = scale(sb);
    // Slice edges: with a source 30 wide, corners of 5 and a destination 100 wide at scale 1, sx
    // is 0,5,25,30 and dx is 0,5,95,100, so the corners keep 5 pixels and the middle stretches
    // from 20 to 90.
    const int sx[4] = {src.left(), src.left() + sl, src.left() + src.width() - sr, src.left() + src.width()};
    const int sy[4] = {src.top(), src.top() + st, src.top() + src.height() - sb, src.top() + src.height()};
    const int dx[4] = {d.left(), d.left() + dl, d.left() + d.width() - dr, d.left() + d.width()};
    const int dy[4] = {d.top(), d.top() + dt, d.top() + d.height() - db, d.top() + d.height()};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1 && info.bHole) continue;
        QRect s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
        QRect t(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
        bool centre = row == 1 && col == 1;
        // Only the centre slice honours tiling; edges always stretch.
        Blit(p, t, img, s, centre && info.bTiledX, centre && info.bTiledY);
      }
  }
  p->restore();
  return true;
}

void CRenderEngine::DrawHsbSquare(HDC hDC, const RECT& rc, int hue) {
  QPainter* p = P(hDC);
  if (!p || IsRectEmpty(rc)) return;
  const QRect r = ToQRect(rc);
  QLinearGradient sat(r.topLeft(), r.topRight());
  sat.setColorAt(0, Qt::white);
  // The hue is normalised into 0..359, so -30 becomes 330.
  sat.setColorAt(1, QColor::fromHsv(((hue % 360) + 360) % 360, 255, 255));
  p->fillRect(r, sat);
  // The second pass overlays transparent-to-black from top to bottom, so brightness falls toward
  // the bottom on top of the saturation ramp.
  QLinearGradient bright(r.topLeft(), r.bottomLeft());
  bright.setColorAt(0, QColor(0, 0, 0, 0));
  bright.setColorAt(1, QColor(0, 0, 0, 255));
  p->fillRect(r, bright);
}

void CRenderEngine::DrawHueBar(HDC hDC, const RECT& rc) {
  QPainter* p = P(hDC);
  if (!p || IsRectEmpty(rc)) return;
  const QRect r = ToQRect(rc);
  QLinearGradient g(r.topLeft(), r.topRight());
  // Seven stops at 60° steps; the last wraps to hue 0, so the bar ends on the same red it starts
  // with.
  for (int i = 0; i <= 6; ++i) g.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
  p->fillRect(r, g);
}

void CRenderEngine::PushClip(HDC hDC, const RECT& rc) {
  QPainter* p = P(hDC);
  if (!p) return;
  // The save here is undone by the restore in PopClip. Clips intersect, so nested pushes only
  // narrow, and with a null painter both calls do nothing, which keeps them paired.
  p->save();
  p->setClipRect(ToQRect(rc), Qt::IntersectClip);
}

void CRenderEngine::PopClip(HDC hDC) {
  if (QPainter* p = P(hDC)) p->restore();
}

SIZE CRenderEngine::GetImageSize(CPaintManagerUI*, const CDuiString& file) {
  // Mask 0 shares the cache entry that unmasked drawing uses, so measuring also warms the cache.
  QImage img = LoadImage(file, 0);
  return SIZE{img.width(), img.height()};
}

void CRenderEngine::FlushImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.images.clear();
  // Clearing the reported set lets failures be logged again after a reload.
  cache.reported.clear();
}

}  // namespace talmi
