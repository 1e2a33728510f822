#pragma once
// The glyphs of the skin images, drawn in a 0..1 unit square onto a painter
// that the caller has scaled to the image size.
#include <QColor>
#include <QPainter>

namespace skinimg {

// Device kinds of the strip.
void Keyboard(QPainter& p, QColor c);
void Mouse(QPainter& p, QColor c);
void SoftPad(QPainter& p, QColor c);
void HardPad(QPainter& p, QColor c);
void Headset(QPainter& p, QColor c);
void Hub(QPainter& p, QColor c);
void Unknown(QPainter& p, QColor c);

// Linked rings: the synchronised-lighting mark (whole square).
void LinkedRings(QPainter& p, QColor c);
// A soft glow behind a device glyph that takes part in synchronised
// lighting (the linked-rings mark beside the icon says the rest).
void SyncHalo(QPainter& p, QColor c);

// Power states.
void Plug(QPainter& p, QColor c);
void Bolt(QPainter& p, QColor c);
void WirelessBolt(QPainter& p, QColor c);
void Battery(QPainter& p, QColor c);
void Wireless(QPainter& p, QColor c);

// Phones on the mouse pad.
enum class Phone { Iphone, Samsung, Other, None };
void PhoneGlyph(QPainter& p, QColor c, Phone kind);

}  // namespace skinimg
