/*
 * Adds arcs, pie slices and tinted images on top of CRenderEngine, using the same painter context
 * and ARGB colours. Angles go to Qt in sixteenths of a degree. Tinting draws through
 * CRenderEngine::DrawImageString into an off-screen layer, recolours it there, then composites the
 * layer onto the target painter.
 */
#include "toolkit/draw/shapes.h"

#include <QImage>

#include <algorithm>

#include "toolkit/draw/qt_render_context.h"

namespace talmi {

namespace {

QColor ToQColor(DWORD c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c), ColorAlpha(c)); }
QRectF ToQRectF(const RECT& r) { return QRectF(r.left, r.top, RectWidth(r), RectHeight(r)); }
QPainter* P(HDC hDC) { return hDC ? hDC->painter() : nullptr; }
// Qt counts angles in sixteenths of a degree.
int Sixteenths(double deg) { return static_cast<int>(deg * 16.0); }

}  // namespace

void CShapeRender::DrawArc(HDC hDC, const RECT& rc, double startDeg, double spanDeg, int width, DWORD color) {
  QPainter* p = P(hDC);
  if (!p || width <= 0 || IsRectEmpty(rc) || ColorAlpha(color) == 0 || spanDeg == 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  QPen pen(ToQColor(color));
  pen.setWidth(width);
  pen.setCapStyle(Qt::RoundCap);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  const double half = width / 2.0;
  // The rectangle is inset by half the pen width so the round-capped stroke stays within rc.
  p->drawArc(ToQRectF(rc).adjusted(half, half, -half, -half), Sixteenths(startDeg), Sixteenths(spanDeg));
  p->restore();
}

void CShapeRender::DrawPie(HDC hDC, const RECT& rc, double startDeg, double spanDeg, DWORD color) {
  QPainter* p = P(hDC);
  if (!p || IsRectEmpty(rc) || ColorAlpha(color) == 0 || spanDeg == 0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(Qt::NoPen);
  p->setBrush(ToQColor(color));
  p->drawPie(ToQRectF(rc), Sixteenths(startDeg), Sixteenths(spanDeg));
  p->restore();
}

bool CShapeRender::DrawImageTinted(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                   const CDuiString& description, DWORD color, int alpha) {
  QPainter* p = P(hDC);
  if (!p || IsRectEmpty(rcItem) || description.IsEmpty()) return false;
  // Draw the image alone into a layer of the item's size, then recolour it.
  QImage layer(RectWidth(rcItem), RectHeight(rcItem), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  bool drawn = false;
  {
    // The layer painter lives only in this block, so it has finished with the image before the
    // layer is drawn below.
    QPainter lp(&layer);
    // The translation moves item coordinates onto the layer's origin; rcItem is also passed as the
    // paint rectangle so the whole image lands in the layer.
    lp.translate(-rcItem.left, -rcItem.top);
    CRenderContext ctx(&lp);
    drawn = CRenderEngine::DrawImageString(&ctx, pManager, rcItem, rcItem, description);
    lp.resetTransform();
    // SourceIn keeps each drawn pixel's coverage and replaces its colour; the colour is forced
    // opaque so opacity comes only from the image and from alpha.
    lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    lp.fillRect(layer.rect(), ToQColor(color | 0xFF000000));
  }
  if (!drawn) return false;
  p->save();
  p->setClipRect(ToQRectF(rcPaint), Qt::IntersectClip);
  // Alpha is clamped, so 300 draws at full opacity and -10 draws nothing.
  p->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
  p->drawImage(QPointF(rcItem.left, rcItem.top), layer);
  p->restore();
  return true;
}

}  // namespace talmi
