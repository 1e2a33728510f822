#pragma once
// The on-screen keyboard: where every key of the board is drawn. A full-size
// board (function row, main block, navigation block, numpad) with this
// model's extra keys: the ISO keys beside Enter and left Shift, the key
// between / and right Shift, and the GM and M1-M5 column on the left.
// Positions in quarters of a key unit; the skin block is generated from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace talmi::kb {

struct KeyPlace {
  uint8_t key;
  uint8_t x, y;  // quarters of a key unit from the board's top left
  uint8_t w, h;
};

namespace detail {
constexpr uint8_t Q(double units) { return static_cast<uint8_t>(units * 4 + 0.5); }
inline constexpr double kMain = 1.5;   // the main block starts after the macro column
inline constexpr double kNav = kMain + 15.25;
inline constexpr double kPad = kMain + 18.5;
inline constexpr double kRowY[6] = {0, 1.25, 2.25, 3.25, 4.25, 5.25};
constexpr KeyPlace K(uint8_t key, double x, int row, double w = 1, double h = 1) {
  return {key, Q(x), Q(kRowY[row]), Q(w), Q(h)};
}
}  // namespace detail

inline constexpr size_t kBoardKeys = 113;
inline constexpr double kBoardWidthUnits = detail::kPad + 4;
inline constexpr double kBoardHeightUnits = 6.25;

inline constexpr std::array<KeyPlace, kBoardKeys> kKeyPlaces = [] {
  using namespace detail;
  std::array<KeyPlace, kBoardKeys> p{};
  size_t n = 0;
  auto add = [&](KeyPlace k) { p[n++] = k; };
  // The macro column.
  add(K(16, 0, 0));
  for (int i = 0; i < 5; ++i) add(K(static_cast<uint8_t>(120 + i), 0, 1 + i));
  // Function row: Esc, F1-F12 in groups of four, Print Screen, Scroll Lock, Pause.
  add(K(0, kMain, 0));
  for (int i = 0; i < 12; ++i) add(K(static_cast<uint8_t>(1 + i), kMain + 2 + i + (i / 4) * 0.5, 0));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(13 + i), kNav + i, 0));
  // Number row.
  for (int i = 0; i < 13; ++i) add(K(static_cast<uint8_t>(21 + i), kMain + i, 1));
  add(K(34, kMain + 13, 1, 2));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(35 + i), kNav + i, 1));
  for (int i = 0; i < 4; ++i) add(K(static_cast<uint8_t>(38 + i), kPad + i, 1));
  // Tab row.
  add(K(42, kMain, 2, 1.5));
  for (int i = 0; i < 12; ++i) add(K(static_cast<uint8_t>(43 + i), kMain + 1.5 + i, 2));
  add(K(55, kMain + 13.5, 2, 1.5));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(56 + i), kNav + i, 2));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(59 + i), kPad + i, 2));
  add(K(119, kPad + 3, 2, 1, 2));
  // Caps row, with the ISO key before Enter.
  add(K(63, kMain, 3, 1.75));
  for (int i = 0; i < 11; ++i) add(K(static_cast<uint8_t>(64 + i), kMain + 1.75 + i, 3));
  add(K(62, kMain + 12.75, 3));
  add(K(75, kMain + 13.75, 3, 1.25));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(76 + i), kPad + i, 3));
  // Shift row, with the ISO key after left Shift and the key before right Shift.
  add(K(84, kMain, 4, 1.25));
  add(K(102, kMain + 1.25, 4));
  for (int i = 0; i < 10; ++i) add(K(static_cast<uint8_t>(85 + i), kMain + 2.25 + i, 4));
  add(K(100, kMain + 12.25, 4));
  add(K(95, kMain + 13.25, 4, 1.75));
  add(K(96, kNav + 1, 4));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(97 + i), kPad + i, 4));
  add(K(118, kPad + 3, 4, 1, 2));
  // Bottom row.
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(105 + i), kMain + 1.25 * i, 5, 1.25));
  add(K(108, kMain + 3.75, 5, 6.25));
  for (int i = 0; i < 4; ++i) add(K(static_cast<uint8_t>(109 + i), kMain + 10 + 1.25 * i, 5, 1.25));
  for (int i = 0; i < 3; ++i) add(K(static_cast<uint8_t>(113 + i), kNav + i, 5));
  add(K(116, kPad, 5, 2));
  add(K(117, kPad + 2, 5));
  return p;
}();

// The drawn size at 96 DPI: a key unit's pitch, the gap between caps, and
// the margin round the board.
inline constexpr int kKeyPitch = 36;
inline constexpr int kKeyGap = 4;
inline constexpr int kBoardMargin = 4;

struct PixelRect {
  int left, top, right, bottom;
};
// The key cap, and the glow under it (the cap's whole cell, gap included).
PixelRect KeyCapRect(const KeyPlace& k);
PixelRect KeyGlowRect(const KeyPlace& k);
int BoardPixelWidth();
int BoardPixelHeight();

// The skin block the page's "keyboard_device_key_light" includes: one light
// and one key button per board key, the light first so that it glows under
// the cap.
std::string KeyBlockXml();

}  // namespace talmi::kb
