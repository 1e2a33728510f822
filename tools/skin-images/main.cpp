// Writes the skin images into the given skin folder. Images are drawn at
// twice their 96-DPI size, so they stay sharp when the skin is drawn at 1x
// and at 1.5x.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <string>

#include "glyphs.h"

namespace {

using Glyph = std::function<void(QPainter&)>;

// Every image is rendered at this multiple of its listed size: Write multiplies, so kDeviceIcon 32
// becomes a 64 x 64 file.
constexpr int kOversample = 2;

// 96-DPI sizes of the images in the skin.
constexpr int kDeviceIcon = 32;
constexpr int kSmallGlyph = 16;
constexpr int kMarkDot = 8;

// These colours are chosen per state. kText is used for the phone glyphs, kSuccess for charging
// and powered, and kDisabled for the no-phone glyph and the unselected sync mark.
const QColor kNormal(0x9A, 0xA3, 0xB2);    // secondary text
const QColor kSelected(0x2F, 0x9B, 0xFF);  // accent
const QColor kText(0xE6, 0xE8, 0xEE);
const QColor kSuccess(0x30, 0xA4, 0x6C);
const QColor kDisabled(0x5C, 0x63, 0x70);

// Draws into a transparent premultiplied-ARGB image whose painter is scaled so that the unit
// square fills it. It then saves the image as PNG under folder/name, creating any missing folders
// first. If saving fails it prints the path and returns false; a failure to create a folder shows
// up only through that failed save.
bool Write(const QString& folder, const QString& name, int size, const Glyph& draw) {
  const int px = size * kOversample;
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The painter lives in its own scope so that painting has finished before the image is saved.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(px, px);
    draw(p);
  }
  const QString path = folder + "/" + name;
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!img.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
    return false;
  }
  return true;
}

// Pairs a file-name stem with the glyph function that draws it.
struct DeviceGlyph {
  const char* stem;
  void (*draw)(QPainter&, QColor);
};

// Seven device kinds, each written as four icons by WriteDeviceIcons.
constexpr DeviceGlyph kDevices[] = {
    {"kb_device", skinimg::Keyboard},       {"ms_device", skinimg::Mouse},  {"soft_mp_device", skinimg::SoftPad},
    {"hard_mp_device", skinimg::HardPad},   {"hd_device", skinimg::Headset}, {"hub_device", skinimg::Hub},
    {"unknow_device", skinimg::Unknown},
};

bool WriteDeviceIcons(const QString& skin) {
  const QString folder = skin + "/common/device_ico";
  bool ok = true;
  for (const DeviceGlyph& d : kDevices) {
    const QString stem = QString::fromUtf8(d.stem);
    // The glyph sits in the middle 80% of the icon.
    auto icon = [&](QColor c, bool sync) {
      return [=](QPainter& p) {
        if (sync) skinimg::SyncHalo(p, kSelected);
        p.save();
        p.translate(0.1, 0.1);
        p.scale(0.8, 0.8);
        d.draw(p, c);
        p.restore();
      };
    };
    // ok &= keeps going after a failure, so every image is still attempted while the failure is
    // remembered.
    ok &= Write(folder, stem + "_normal.png", kDeviceIcon, icon(kNormal, false));
    ok &= Write(folder, stem + "_selected.png", kDeviceIcon, icon(kSelected, false));
    ok &= Write(folder, stem + "_synchro_normal.png", kDeviceIcon, icon(kNormal, true));
    ok &= Write(folder, stem + "_synchro_selected.png", kDeviceIcon, icon(kSelected, true));
  }
  // The sync marks use the small size, so they come out at 32 x 32.
  ok &= Write(folder, "sync_mark_normal.png", kSmallGlyph, [](QPainter& p) { skinimg::LinkedRings(p, kDisabled); });
  ok &= Write(folder, "sync_mark_selected.png", kSmallGlyph, [](QPainter& p) { skinimg::LinkedRings(p, kSelected); });
  return ok;
}

bool WritePowerImages(const QString& skin) {
  const QString folder = skin + "/power";
  using skinimg::Phone;
  bool ok = true;
  // Same pattern as the device icons: all nine images are tried, and ok stays false once any of
  // them fails.
  ok &= Write(folder, "powered.png", kSmallGlyph, [](QPainter& p) { skinimg::Plug(p, kSuccess); });
  ok &= Write(folder, "powering.png", kSmallGlyph, [](QPainter& p) { skinimg::Bolt(p, kSuccess); });
  ok &= Write(folder, "wuxian_powering.png", kSmallGlyph, [](QPainter& p) { skinimg::WirelessBolt(p, kSuccess); });
  ok &= Write(folder, "power.png", kSmallGlyph, [](QPainter& p) { skinimg::Battery(p, kNormal); });
  ok &= Write(folder, "wuxian.png", kSmallGlyph, [](QPainter& p) { skinimg::Wireless(p, kNormal); });
  ok &= Write(folder, "Phone_type_iphone.png", kSmallGlyph,
              [](QPainter& p) { skinimg::PhoneGlyph(p, kText, Phone::Iphone); });
  ok &= Write(folder, "Phone_type_samsung.png", kSmallGlyph,
              [](QPainter& p) { skinimg::PhoneGlyph(p, kText, Phone::Samsung); });
  ok &= Write(folder, "Phone_type_other.png", kSmallGlyph,
              [](QPainter& p) { skinimg::PhoneGlyph(p, kText, Phone::Other); });
  ok &= Write(folder, "Phone_type_no_device.png", kSmallGlyph,
              [](QPainter& p) { skinimg::PhoneGlyph(p, kDisabled, Phone::None); });
  return ok;
}

// The title bar's mark of a newer version: an accent dot.
bool WriteMarks(const QString& skin) {
  // A filled circle that touches all four edges of the 16 x 16 file.
  return Write(skin + "/common", "update_dot.png", kMarkDot, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSelected);
    p.drawEllipse(QRectF(0.0, 0.0, 1.0, 1.0));
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
    return 2;
  }
  const QString skin = QString::fromLocal8Bit(argv[1]);
  // Here && stops at the first group that fails, so the later groups are not written at all.
  // Within a group, every image is still tried.
  const bool ok = WriteDeviceIcons(skin) && WritePowerImages(skin) && WriteMarks(skin);
  return ok ? 0 : 1;
}
