#include "devices/kb_preview/kb_layout.h"

#include <cstdio>

namespace talmi::kb {

namespace {
constexpr int kQuarter = kKeyPitch / 4;
static_assert(kKeyPitch % 4 == 0, "quarters of a key must be whole pixels");

// Key cap and glow colours: the cap's face lets the light below show through.
constexpr const char* kCapColour = "#C8272B34";
constexpr const char* kCapHotColour = "#E0343946";
constexpr const char* kGlowColour = "#00000000";
}  // namespace

PixelRect KeyGlowRect(const KeyPlace& k) {
  const int left = kBoardMargin + k.x * kQuarter, top = kBoardMargin + k.y * kQuarter;
  return {left, top, left + k.w * kQuarter, top + k.h * kQuarter};
}

PixelRect KeyCapRect(const KeyPlace& k) {
  const int half = kKeyGap / 2;
  const int left = kBoardMargin + k.x * kQuarter, top = kBoardMargin + k.y * kQuarter;
  return {left + half, top + half, left + k.w * kQuarter - half, top + k.h * kQuarter - half};
}

int BoardPixelWidth() { return 2 * kBoardMargin + static_cast<int>(kBoardWidthUnits * kKeyPitch); }
int BoardPixelHeight() { return 2 * kBoardMargin + static_cast<int>(kBoardHeightUnits * kKeyPitch); }

std::string KeyBlockXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  xml += "<!-- Generated from devices/kb_preview/kb_layout.h by the layout test\n"
         "     (TALMI_WRITE_KEY_BLOCK=1 test_devices). Do not edit by hand. -->\n";
  char line[320];
  std::snprintf(line, sizeof line, "<Container name=\"keyboard_key_block\" width=\"%d\" height=\"%d\">\n",
                BoardPixelWidth(), BoardPixelHeight());
  xml += line;
  for (const KeyPlace& k : kKeyPlaces) {
    const PixelRect g = KeyGlowRect(k), c = KeyCapRect(k);
    std::snprintf(line, sizeof line,
                  "  <DeviceKeyButton name=\"light_%d\" float=\"true\" pos=\"%d,%d,%d,%d\" mouse=\"false\" "
                  "keyboard=\"false\" borderround=\"8,8\" bkcolor=\"%s\"/>\n",
                  k.key, g.left, g.top, g.right, g.bottom, kGlowColour);
    xml += line;
    std::snprintf(line, sizeof line,
                  "  <DeviceKeyButton name=\"key_%d\" float=\"true\" pos=\"%d,%d,%d,%d\" font=\"8\" "
                  "borderround=\"6,6\" bkcolor=\"%s\" hotbkcolor=\"%s\"/>\n",
                  k.key, c.left, c.top, c.right, c.bottom, kCapColour, kCapHotColour);
    xml += line;
  }
  xml += "</Container>\n";
  return xml;
}

}  // namespace talmi::kb
