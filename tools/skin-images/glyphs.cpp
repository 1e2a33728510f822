/*
 * Draws the skin's icons as vector shapes in a 0..1 unit square, so one set of coordinates serves
 * any image size once the caller has scaled the painter. Three private helpers set the painter
 * state: Line builds a round-capped, round-joined pen, Outline strokes with it and no fill, and
 * Solid fills with no stroke. Each glyph switches between them as it goes, so how a shape looks
 * depends on the last helper called before it, and the pen and brush a glyph ends with stay set on
 * the painter. HardPad alone changes the composition mode, and sets it back to SourceOver before
 * returning.
 */
#include "glyphs.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QPen>

namespace skinimg {

namespace {

// Stroke width in unit-square terms (about 1.5 px on a 16 px glyph at 1x).
constexpr double kLine = 0.085;

// Round caps and joins soften the ends of short strokes and the corners of paths at small sizes. w
// is in unit-square terms and scales with the painter, so 0.06 on a 64 px image is about 3.8 px.
QPen Line(QColor c, double w = kLine) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// NoBrush matters: a brush left over from Solid would otherwise fill every rounded rect and
// ellipse drawn after this.
void Outline(QPainter& p, QColor c, double w = kLine) {
  p.setPen(Line(c, w));
  p.setBrush(Qt::NoBrush);
}

// Shapes drawn after this are filled with no edge stroke, so they come out at exactly their
// geometric size.
void Solid(QPainter& p, QColor c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

}  // namespace

void Keyboard(QPainter& p, QColor c) {
  Outline(p, c, 0.06);
  p.drawRoundedRect(QRectF(0.08, 0.26, 0.84, 0.48), 0.07, 0.07);
  Solid(p, c);
  // Two rows of seven keys, each 0.075 wide with 0.035 gaps, and the second row shifted right by
  // 0.04 to stagger it. The first row spans 0.17 to 0.17 + 6 * 0.11 + 0.075 = 0.905.
  const double key = 0.075, gap = 0.035;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 7; ++col)
      p.drawRoundedRect(QRectF(0.17 + col * (key + gap) + (row ? 0.04 : 0), 0.34 + row * (key + gap), key, key),
                        0.015, 0.015);
  // The bar sits below both rows: the second row ends at 0.45 + 0.075 = 0.525, and the bar starts
  // at 0.56.
  p.drawRoundedRect(QRectF(0.3, 0.56, 0.4, 0.07), 0.02, 0.02);
}

void Mouse(QPainter& p, QColor c) {
  Outline(p, c, 0.06);
  p.drawRoundedRect(QRectF(0.3, 0.14, 0.4, 0.72), 0.2, 0.2);
  // The cross line at 0.42 and the vertical line from the top down to it split off the two
  // buttons. The solid pill drawn after them is the wheel.
  p.drawLine(QPointF(0.3, 0.42), QPointF(0.7, 0.42));
  p.drawLine(QPointF(0.5, 0.14), QPointF(0.5, 0.42));
  Solid(p, c);
  p.drawRoundedRect(QRectF(0.465, 0.22, 0.07, 0.12), 0.035, 0.035);
}

void SoftPad(QPainter& p, QColor c) {
  Outline(p, c, 0.06);
  p.drawRoundedRect(QRectF(0.1, 0.24, 0.8, 0.52), 0.1, 0.1);
  // Qt dash lengths are multiples of the pen width, so 1.5 and 1.8 here mean dashes of 0.0525 and
  // gaps of 0.063 in unit terms.
  QPen dash = Line(c, 0.035);
  dash.setDashPattern({1.5, 1.8});
  p.setPen(dash);
  p.drawRoundedRect(QRectF(0.17, 0.31, 0.66, 0.38), 0.06, 0.06);
}

void HardPad(QPainter& p, QColor c) {
  Solid(p, c);
  p.drawRoundedRect(QRectF(0.1, 0.24, 0.8, 0.52), 0.08, 0.08);
  // The charging spot, cut out of the plate.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  // Under CompositionMode_Clear only the stroke's coverage counts, not its colour: every pixel the
  // pen touches becomes transparent, so the ring and the line show as gaps in the filled plate.
  Outline(p, Qt::black, 0.05);
  p.drawEllipse(QPointF(0.7, 0.5), 0.1, 0.1);
  p.drawLine(QPointF(0.18, 0.66), QPointF(0.45, 0.66));
  // This must be restored, or every later drawing on this painter would keep erasing instead of
  // painting.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Headset(QPainter& p, QColor c) {
  Outline(p, c, 0.07);
  // drawArc takes angles in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
  // ellipse. Its ends fall at the ellipse centre height, 0.14 + 0.32 = 0.46, where the ear cups
  // start.
  p.drawArc(QRectF(0.2, 0.14, 0.6, 0.64), 0 * 16, 180 * 16);
  Solid(p, c);
  p.drawRoundedRect(QRectF(0.14, 0.46, 0.16, 0.32), 0.06, 0.06);
  p.drawRoundedRect(QRectF(0.7, 0.46, 0.16, 0.32), 0.06, 0.06);
}

void Hub(QPainter& p, QColor c) {
  Outline(p, c, 0.06);
  p.drawRoundedRect(QRectF(0.34, 0.36, 0.32, 0.28), 0.05, 0.05);
  p.drawLine(QPointF(0.5, 0.36), QPointF(0.5, 0.16));
  p.drawLine(QPointF(0.34, 0.5), QPointF(0.14, 0.5));
  p.drawLine(QPointF(0.66, 0.5), QPointF(0.86, 0.5));
  p.drawLine(QPointF(0.5, 0.64), QPointF(0.5, 0.84));
  Solid(p, c);
  // Each dot sits 0.02 beyond the point where its cable line stops, so the round cap merges into
  // the dot.
  for (QPointF end : {QPointF(0.5, 0.14), QPointF(0.12, 0.5), QPointF(0.88, 0.5), QPointF(0.5, 0.86)})
    p.drawEllipse(end, 0.05, 0.05);
}

void Unknown(QPainter& p, QColor c) {
  Outline(p, c, 0.06);
  p.drawRoundedRect(QRectF(0.28, 0.28, 0.44, 0.44), 0.06, 0.06);
  // Three pins per side at 0.38, 0.50 and 0.62, each running 0.12 out from the body's edge.
  for (int i = 0; i < 3; ++i) {
    const double at = 0.38 + i * 0.12;
    p.drawLine(QPointF(at, 0.28), QPointF(at, 0.16));
    p.drawLine(QPointF(at, 0.72), QPointF(at, 0.84));
    p.drawLine(QPointF(0.28, at), QPointF(0.16, at));
    p.drawLine(QPointF(0.72, at), QPointF(0.84, at));
  }
  Solid(p, c);
  p.drawEllipse(QPointF(0.5, 0.5), 0.06, 0.06);
}

void LinkedRings(QPainter& p, QColor c) {
  // The rings have centres 0.28 apart and radius 0.22, less than the 0.44 they would need to clear
  // each other, so they overlap in the middle. The thick 0.13 pen keeps them readable at 16 px.
  Outline(p, c, 0.13);
  p.drawEllipse(QPointF(0.36, 0.5), 0.22, 0.22);
  p.drawEllipse(QPointF(0.64, 0.5), 0.22, 0.22);
}

void SyncHalo(QPainter& p, QColor c) {
  // The gradient holds the colour at 28% alpha out to 60% of the radius, then fades linearly to
  // fully transparent at the edge of the unit circle. Only the hue of c is used; its own alpha is
  // replaced.
  QRadialGradient glow(QPointF(0.5, 0.5), 0.5);
  QColor inner = c, outer = c;
  inner.setAlphaF(0.28);
  outer.setAlphaF(0.0);
  glow.setColorAt(0.0, inner);
  glow.setColorAt(0.6, inner);
  glow.setColorAt(1.0, outer);
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QRectF(0, 0, 1, 1));
}

void Plug(QPainter& p, QColor c) {
  Outline(p, c, 0.1);
  p.drawLine(QPointF(0.38, 0.1), QPointF(0.38, 0.3));
  p.drawLine(QPointF(0.62, 0.1), QPointF(0.62, 0.3));
  p.drawLine(QPointF(0.5, 0.72), QPointF(0.5, 0.92));
  Solid(p, c);
  // The body is flat on top, and its lower half curves into a U through two quadratic curves that
  // meet at (0.5, 0.74). The prongs end where the body starts at 0.3, and the cable leaves from
  // 0.72, just inside the bottom.
  QPainterPath body;
  body.moveTo(0.22, 0.3);
  body.lineTo(0.78, 0.3);
  body.lineTo(0.78, 0.48);
  body.quadTo(0.78, 0.74, 0.5, 0.74);
  body.quadTo(0.22, 0.74, 0.22, 0.48);
  body.closeSubpath();
  p.drawPath(body);
}

void Bolt(QPainter& p, QColor c) {
  Solid(p, c);
  QPainterPath bolt;
  // Six points, closed and filled without a pen, make the zigzag, which spans almost the full
  // height from 0.04 to 0.96.
  bolt.moveTo(0.58, 0.04);
  bolt.lineTo(0.2, 0.56);
  bolt.lineTo(0.47, 0.56);
  bolt.lineTo(0.4, 0.96);
  bolt.lineTo(0.8, 0.42);
  bolt.lineTo(0.53, 0.42);
  bolt.closeSubpath();
  p.drawPath(bolt);
}

void WirelessBolt(QPainter& p, QColor c) {
  // The bolt is squeezed to 62% width and 88% height and moved down 0.12, so it spans x
  // 0.124..0.496 and y 0.155..0.965. That leaves the right side free for the arcs, which sweep 110
  // degrees from -55. save/restore keeps the transform off the arcs.
  p.save();
  p.translate(0.0, 0.12);
  p.scale(0.62, 0.88);
  Bolt(p, c);
  p.restore();
  Outline(p, c, 0.08);
  p.drawArc(QRectF(0.42, 0.3, 0.36, 0.4), -55 * 16, 110 * 16);
  p.drawArc(QRectF(0.36, 0.14, 0.6, 0.72), -55 * 16, 110 * 16);
}

void Battery(QPainter& p, QColor c) {
  Outline(p, c, 0.08);
  p.drawRoundedRect(QRectF(0.08, 0.3, 0.76, 0.4), 0.08, 0.08);
  Solid(p, c);
  p.drawRoundedRect(QRectF(0.86, 0.42, 0.08, 0.16), 0.03, 0.03);
  // The solid bar covers 0.18..0.58 of the body's 0.08..0.84 span. The nub to the right of the
  // body is filled separately.
  p.drawRect(QRectF(0.18, 0.4, 0.4, 0.2));
}

void Wireless(QPainter& p, QColor c) {
  Outline(p, c, 0.09);
  // All three arcs share the centre (0.5, 0.6) and run from 45 to 135 degrees, the top quarter.
  // The dot sits below them at 0.78.
  p.drawArc(QRectF(0.32, 0.42, 0.36, 0.36), 45 * 16, 90 * 16);
  p.drawArc(QRectF(0.18, 0.28, 0.64, 0.64), 45 * 16, 90 * 16);
  p.drawArc(QRectF(0.04, 0.14, 0.92, 0.92), 45 * 16, 90 * 16);
  Solid(p, c);
  p.drawEllipse(QPointF(0.5, 0.78), 0.07, 0.07);
}

void PhoneGlyph(QPainter& p, QColor c, Phone kind) {
  QPen pen = Line(c, 0.08);
  // Only the no-phone kind gets a dashed body. Each dash and each gap is 1.2 pen widths, about
  // 0.096.
  if (kind == Phone::None) pen.setDashPattern({1.2, 1.2});
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.28, 0.06, 0.44, 0.88), 0.1, 0.1);
  Solid(p, c);
  switch (kind) {
    case Phone::Iphone:  // the notch
      p.drawRoundedRect(QRectF(0.4, 0.1, 0.2, 0.07), 0.03, 0.03);
      break;
    case Phone::Samsung:  // the punch hole
      p.drawEllipse(QPointF(0.5, 0.17), 0.04, 0.04);
      break;
    case Phone::Other:  // a home button
      p.drawEllipse(QPointF(0.5, 0.82), 0.05, 0.05);
      break;
    case Phone::None:
      // Outline is needed again because Solid was set above. Line builds a fresh pen, so the slash
      // is drawn solid across the dashed body.
      Outline(p, c, 0.08);
      p.drawLine(QPointF(0.16, 0.9), QPointF(0.84, 0.1));
      break;
  }
}

}  // namespace skinimg
