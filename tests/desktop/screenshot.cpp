// Qt stays in this file: Xlib's macros clash with Qt's headers.
#include <QImage>

#include "tests/desktop/desktop_session.h"

namespace talmi::desktop {

bool SavePng(const Pixels& p, const std::string& path) {
  if (p.width <= 0 || p.height <= 0) return false;
  QImage image(p.width, p.height, QImage::Format_RGB32);
  for (int y = 0; y < p.height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < p.width; ++x) line[x] = p.argb[size_t(y) * size_t(p.width) + size_t(x)];
  }
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace talmi::desktop
