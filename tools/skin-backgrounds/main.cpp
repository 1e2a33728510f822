// Writes the background pictures of the main window (common/background.png
// and the chooser's set in common/skin/) and a thumbnail of each. They are
// dark and quiet, so the light text of the skin stays readable on them;
// the colour lives in soft glows at the edges, away from the controls.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Drawn at 1.5 times the 96-DPI window size, so they stay sharp at 144 DPI.
constexpr int kWidth = 1500;
constexpr int kHeight = 960;
constexpr int kThumbWidth = 192;  // twice the chooser's 96 x 60 buttons
constexpr int kThumbHeight = 120;

const QColor kWindow(0x16, 0x18, 0x1D);

struct Glow {
  double x, y, radius;  // in parts of the width/height
  QColor colour;
};

struct Background {
  const char* file;  // relative to the skin folder
  QColor top, bottom;
  Glow glows[2];
  bool weave;
};

const Background kBackgrounds[] = {
    {"common/background.png", kWindow, QColor(0x12, 0x14, 0x18), {}, false},
    {"common/skin/graphite.png", QColor(0x1C, 0x1F, 0x25), QColor(0x10, 0x12, 0x16),
     {{0.9, 0.0, 0.8, QColor(0x9A, 0xA3, 0xB2, 26)}, {}}, false},
    {"common/skin/midnight.png", QColor(0x10, 0x16, 0x26), QColor(0x0B, 0x0E, 0x16),
     {{1.0, 1.0, 0.9, QColor(0x2F, 0x9B, 0xFF, 60)}, {0.0, 0.0, 0.6, QColor(0x2F, 0x5B, 0xFF, 30)}}, false},
    {"common/skin/aurora.png", QColor(0x0F, 0x1A, 0x1C), QColor(0x0B, 0x10, 0x12),
     {{0.15, 1.0, 0.9, QColor(0x30, 0xA4, 0x6C, 64)}, {0.85, 0.0, 0.7, QColor(0x2F, 0xD0, 0xC8, 36)}}, false},
    {"common/skin/ember.png", QColor(0x1C, 0x15, 0x14), QColor(0x10, 0x0C, 0x0C),
     {{1.0, 1.0, 0.9, QColor(0xF5, 0x6A, 0x24, 62)}, {0.0, 1.0, 0.5, QColor(0xE5, 0x48, 0x4D, 30)}}, false},
    {"common/skin/violet.png", QColor(0x19, 0x13, 0x24), QColor(0x0E, 0x0B, 0x15),
     {{0.5, 1.1, 0.9, QColor(0x8E, 0x5B, 0xFF, 58)}, {1.0, 0.0, 0.5, QColor(0xE0, 0x5B, 0xD0, 26)}}, false},
    {"common/skin/carbon.png", QColor(0x18, 0x1A, 0x1F), QColor(0x12, 0x13, 0x17), {{}, {}}, true},
};

void DrawWeave(QPainter& p, int w, int h) {
  // A fine diagonal weave, barely lighter than the ground.
  constexpr int kCell = 12;
  for (int y = 0; y < h; y += kCell)
    for (int x = 0; x < w; x += kCell) {
      const bool odd = ((x + y) / kCell) % 2;
      QLinearGradient g(x, y, x + kCell, y + kCell);
      g.setColorAt(0, QColor(255, 255, 255, odd ? 10 : 3));
      g.setColorAt(1, QColor(0, 0, 0, odd ? 12 : 4));
      p.fillRect(x, y, kCell, kCell, g);
    }
}

QImage Draw(const Background& b) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient ground(0, 0, 0, kHeight);
  ground.setColorAt(0, b.top);
  ground.setColorAt(1, b.bottom);
  p.fillRect(img.rect(), ground);
  for (const Glow& g : b.glows) {
    if (g.colour.alpha() == 0) continue;
    const double r = g.radius * kWidth;
    QRadialGradient glow(g.x * kWidth, g.y * kHeight, r);
    glow.setColorAt(0, g.colour);
    QColor clear = g.colour;
    clear.setAlpha(0);
    glow.setColorAt(1, clear);
    p.fillRect(img.rect(), glow);
  }
  if (b.weave) DrawWeave(p, kWidth, kHeight);
  return img;
}

bool Save(const QImage& img, const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!img.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talmi-skin-backgrounds <skin folder>\n");
    return 2;
  }
  const QString skin = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  for (const Background& b : kBackgrounds) {
    const QImage img = Draw(b);
    const QString path = skin + "/" + b.file;
    ok = Save(img, path) && ok;
    QString thumb = path;
    thumb.replace(".png", "_thumb.png");
    ok = Save(img.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), thumb) && ok;
  }
  return ok ? 0 : 1;
}
