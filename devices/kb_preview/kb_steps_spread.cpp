// The spreading patterns and the staged show: fronts kept as column bitmaps
// (bit r = row r; bit 6 is the row just below the board) that move a key
// per step; a key a front passes lights up and then fades.
#include <algorithm>

#include "devices/kb_preview/kb_step_helpers.h"

namespace talmi::kb {

namespace {

constexpr uint8_t kVisibleRows = 0x3F;
constexpr uint8_t kBoardRows = 0x7F;     // rows 0-5 and the one below
constexpr uint8_t kBelowBoard = 6;
constexpr size_t kBoardColumns = 19;     // columns 0-18 carry keys
constexpr uint8_t kShimmerStep = 7;      // wheel steps per step of modes 9 and 16
constexpr uint8_t kFountainColumn = 9;
constexpr uint8_t kCrossKey = 51;

// Bitmap movements.
ColumnBitmap ShiftColumns(const ColumnBitmap& b, int dc) {
  ColumnBitmap out{};
  for (size_t c = 0; c < kBoardColumns; ++c) {
    const int from = static_cast<int>(c) - dc;
    if (from >= 0 && from < static_cast<int>(kBoardColumns)) out[c] = b[static_cast<size_t>(from)];
  }
  return out;
}
ColumnBitmap ShiftRows(const ColumnBitmap& b, int dr) {
  ColumnBitmap out{};
  for (size_t c = 0; c < kBoardColumns; ++c)
    out[c] = static_cast<uint8_t>((dr < 0 ? b[c] >> -dr : b[c] << dr) & kBoardRows);
  return out;
}
ColumnBitmap Move(const ColumnBitmap& b, int dc, int dr) { return ShiftRows(ShiftColumns(b, dc), dr); }
ColumnBitmap Or(const ColumnBitmap& a, const ColumnBitmap& b) {
  ColumnBitmap out{};
  for (size_t c = 0; c < kMatrixColumns; ++c) out[c] = a[c] | b[c];
  return out;
}
ColumnBitmap Without(const ColumnBitmap& a, const ColumnBitmap& b) {
  ColumnBitmap out{};
  for (size_t c = 0; c < kMatrixColumns; ++c) out[c] = static_cast<uint8_t>(a[c] & ~b[c]);
  return out;
}
// The four (or eight) neighbours of every set bit.
ColumnBitmap Grow(const ColumnBitmap& b, bool diagonals) {
  ColumnBitmap out = Or(Or(Move(b, 1, 0), Move(b, -1, 0)), Or(Move(b, 0, 1), Move(b, 0, -1)));
  if (diagonals) out = Or(Or(out, Or(Move(b, 1, 1), Move(b, -1, 1))), Or(Move(b, 1, -1), Move(b, -1, -1)));
  for (uint8_t& v : out) v &= kVisibleRows;
  return out;
}

// A random key of the board, as a one-bit bitmap.
ColumnBitmap RandomKeyBit(PreviewState& s) {
  const uint8_t k = kSerpentineOrder[RandomBelow(s, kPlacedKeys)];
  ColumnBitmap b{};
  b[kEffectPlaces[k].column] = RowBit(kEffectPlaces[k].row);
  return b;
}

// Lights every key under the bitmap at full with the colour index.
void Light(PreviewState& s, const ColumnBitmap& b, uint8_t colour) {
  ForEachLitKey(b, [&](size_t k) {
    s.keyBrightness[k] = 255;
    s.keyColour[k] = colour;
  });
}

void Shimmer(PreviewState& s) {
  for (uint8_t& c : s.keyColour) c = static_cast<uint8_t>(c + kShimmerStep);
}

uint8_t RandomHue(PreviewState& s) { return static_cast<uint8_t>(RandomBelow(s, kWheelColours)); }

}  // namespace

void SeedFountain(PreviewState& s) {
  for (ColumnBitmap& b : s.bitmaps) b[kFountainColumn] = RowBit(kBelowBoard);
}

void SeedCornerSweep(PreviewState& s) {
  s.bitmaps[0][1] = RowBit(0);
  s.bitmaps[1][1] = RowBit(0);
}

// 14: a fan of sparks rising from under the space bar, a new one from a
// random place once the last has left the board.
void StepFountain(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  const int sway = (s.t % 2 == 0) ? -1 : 1;
  s.bitmaps[0] = Move(s.bitmaps[0], 0, -1);
  s.bitmaps[1] = Move(s.bitmaps[1], -1, -1);
  s.bitmaps[2] = Move(s.bitmaps[2], 1, -1);
  s.bitmaps[3] = Move(s.bitmaps[3], 2 * sway, -1);
  ++s.t;
  for (const ColumnBitmap& b : s.bitmaps) Light(s, b, s.colourIndex);
  if (std::all_of(s.bitmaps.begin(), s.bitmaps.end(), [](const ColumnBitmap& b) { return BitmapEmpty(b); })) {
    s.bitmaps = {};
    const size_t column = RandomBelow(s, kBoardColumns);
    for (ColumnBitmap& b : s.bitmaps) b[column] = RowBit(kBelowBoard);
    s.colourIndex = RandomHue(s);
  }
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 22: a diagonal front sweeping from one corner to the other and back.
void StepCornerSweep(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  Light(s, s.bitmaps[0], static_cast<uint8_t>(s.t * 6));
  const int d = s.stage == 0 ? 1 : -1;
  ColumnBitmap next = Or(Move(s.bitmaps[0], d, 0), Move(s.bitmaps[0], 0, d));
  for (uint8_t& v : next) v &= kVisibleRows;
  next = Without(next, s.bitmaps[1]);
  s.bitmaps[1] = Or(s.bitmaps[1], next);
  s.bitmaps[0] = next;
  ++s.t;
  if (BitmapEmpty(s.bitmaps[0])) {
    s.bitmaps = {};
    s.stage = static_cast<uint8_t>(s.stage == 0 ? 1 : 0);
    const size_t column = s.stage == 0 ? 1 : kBoardColumns - 1;
    const uint8_t bit = RowBit(s.stage == 0 ? 0 : kMatrixRows - 1);
    s.bitmaps[0][column] = bit;
    s.bitmaps[1][column] = bit;
  }
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 41: drops falling down the columns, new ones starting at random.
void StepRain(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  ColumnBitmap& drops = s.bitmaps[0];
  drops = Move(drops, 0, 1);
  for (uint8_t& v : drops) v &= kVisibleRows;
  const unsigned fresh = 1 + RandomBelow(s, 2);
  for (unsigned i = 0; i < fresh; ++i) drops[RandomBelow(s, kBoardColumns)] |= RowBit(0);
  ForEachLitKey(drops, [&](size_t k) {
    if (s.keyBrightness[k] < 200) s.keyColour[k] = RandomHue(s);
    s.keyBrightness[k] = 255;
  });
  ShowKeys(s, in, f, in.multiColour);
}

// 42: a cross whose four arms shoot out from a random key.
void StepCrossBurst(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  constexpr int kArms[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (size_t a = 0; a < 4; ++a) {
    s.bitmaps[a] = Move(s.bitmaps[a], kArms[a][0], kArms[a][1]);
    for (uint8_t& v : s.bitmaps[a]) v &= kVisibleRows;
    Light(s, s.bitmaps[a], s.colourIndex);
  }
  if (std::all_of(s.bitmaps.begin(), s.bitmaps.end(), [](const ColumnBitmap& b) { return BitmapEmpty(b); })) {
    const ColumnBitmap centre = RandomKeyBit(s);
    s.colourIndex = RandomHue(s);
    for (ColumnBitmap& b : s.bitmaps) b = centre;
    Light(s, centre, s.colourIndex);
  }
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 43: a bar sweeping across the board and back, leaving a fading trail.
void StepScanner(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  ColumnBitmap& bar = s.bitmaps[0];
  if (BitmapEmpty(bar)) {
    bar = {};
    bar[s.stage == 0 ? 0 : kBoardColumns - 1] = kVisibleRows;
  } else {
    bar = Move(bar, s.stage == 0 ? 1 : -1, 0);
    if (BitmapEmpty(bar)) {
      s.stage = static_cast<uint8_t>(s.stage == 0 ? 1 : 0);
      bar[s.stage == 0 ? 0 : kBoardColumns - 1] = kVisibleRows;
    }
  }
  ForEachLitKey(bar, [&](size_t k) {
    s.keyBrightness[k] = 255;
    s.keyColour[k] = static_cast<uint8_t>(kEffectPlaces[k].column * 10);
  });
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 44: rings spreading from a random key across the board.
void StepRipples(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  if (BitmapEmpty(s.bitmaps[0])) {
    s.bitmaps[0] = RandomKeyBit(s);
    s.bitmaps[1] = s.bitmaps[0];
    s.colourIndex = RandomHue(s);
  } else {
    const ColumnBitmap next = Without(Grow(s.bitmaps[0], false), s.bitmaps[1]);
    s.bitmaps[1] = Or(s.bitmaps[1], next);
    s.bitmaps[0] = next;
  }
  Light(s, s.bitmaps[0], s.colourIndex);
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 9: square bursts from random keys, a second one starting while the first
// still spreads; every lit key's colour keeps walking the wheel.
void StepColourBursts(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  Shimmer(s);
  for (size_t burst = 0; burst < 2; ++burst) {
    ColumnBitmap& front = s.bitmaps[2 * burst];
    ColumnBitmap& seen = s.bitmaps[2 * burst + 1];
    if (BitmapEmpty(front)) {
      // The second burst waits for the first to be on its way.
      if (burst == 1 && s.second < 3) continue;
      front = RandomKeyBit(s);
      seen = front;
      if (burst == 0) s.second = 0;
      Light(s, front, RandomHue(s));
      continue;
    }
    const ColumnBitmap next = Without(Grow(front, true), seen);
    seen = Or(seen, next);
    front = next;
    Light(s, front, static_cast<uint8_t>(s.t * kShimmerStep + burst * 96));
  }
  ++s.second;
  ++s.t;
  ShowKeys(s, in, f, true);
  MirrorExtras(f);
}

// 16: streaks running along the rows, left to right and right to left,
// their colours walking the wheel.
void StepMeteors(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  Shimmer(s);
  s.bitmaps[0] = ShiftColumns(s.bitmaps[0], 1);
  s.bitmaps[1] = ShiftColumns(s.bitmaps[1], -1);
  if (RandomBelow(s, 3) == 0) s.bitmaps[0][0] |= RowBit(RandomBelow(s, kMatrixRows));
  if (RandomBelow(s, 3) == 0) s.bitmaps[1][kBoardColumns - 1] |= RowBit(RandomBelow(s, kMatrixRows));
  Light(s, s.bitmaps[0], RandomHue(s));
  Light(s, s.bitmaps[1], RandomHue(s));
  ShowKeys(s, in, f, true);
  MirrorExtras(f);
}

// 13: the show. Stage 0 fills the board key by key along the serpentine,
// stage 1 takes the rings away from the outside in, stage 2 blinks, stage
// 3 shoots a cross out of the middle of the board; then again.
namespace {
constexpr uint8_t kSnakeSteps = 132;
constexpr uint8_t kRingSteps = 2 * kRings;
constexpr uint8_t kBlinkSteps = 24;
constexpr uint8_t kBlinkHalf = 4;
constexpr uint8_t kCrossSteps = 20;
constexpr uint8_t kStageLength[4] = {kSnakeSteps, kRingSteps, kBlinkSteps, kCrossSteps};
}  // namespace

void SeedShow(PreviewState& s) {
  s.stage = 0;
  s.second = kSnakeSteps;
}

void StepShow(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t done = static_cast<uint8_t>(kStageLength[s.stage] - s.second);
  switch (s.stage) {
    case 0:
      s.keyBrightness = {};
      for (size_t n = 0; n < kPlacedKeys && n <= done; ++n) s.keyBrightness[kSerpentineOrder[n]] = 255;
      break;
    case 1:
      ForEachPlacedKey([&](size_t k, MatrixPlace) {
        s.keyBrightness[k] = kRingOfKey[k] < (kRingSteps - done) / 2 ? 255 : 0;
      });
      break;
    case 2: {
      const bool on = (done / kBlinkHalf) % 2 == 1;
      ForEachPlacedKey([&](size_t k, MatrixPlace) { s.keyBrightness[k] = on ? 255 : 0; });
      break;
    }
    default: {
      FadeKeys(s);
      const MatrixPlace c = kEffectPlaces[kCrossKey];
      ForEachPlacedKey([&](size_t k, MatrixPlace p) {
        const int dc = std::abs(p.column - c.column), dr = std::abs(p.row - c.row);
        if ((p.row == c.row && dc == done) || (p.column == c.column && dr == done)) s.keyBrightness[k] = 255;
      });
      break;
    }
  }
  if (--s.second == 0) {
    s.stage = static_cast<uint8_t>((s.stage + 1) % 4);
    s.second = kStageLength[s.stage];
  }
  ShowKeys(s, in, f, false);
}

}  // namespace talmi::kb
