// The audio modes: the recorder's levels drawn on the board. Each step takes
// the levels handed over since the last one; without new levels the frame
// stays as it is.
#include <algorithm>
#include <cstdlib>

#include "devices/kb_preview/kb_step_helpers.h"

namespace talmi::kb {

namespace {

constexpr size_t kBands = 6;
constexpr uint8_t kBackgroundShare = 4;  // the background glows at a quarter of the level
constexpr uint8_t kShowThreshold = 9;    // at or below this a key shows the background
constexpr uint32_t kCrossStart = 71;     // accumulated loudness that starts a cross
constexpr uint32_t kLoudnessPerStep = 10;
constexpr uint8_t kCrossKey = 51;
constexpr uint8_t kPeakFall = 1;
constexpr uint8_t kWheelSpacing = 10;
constexpr size_t kBoardColumns = 19;

// Loudness 0-600 of one raw level (0 loud, 2000 silent). The level comes
// from another program: it is bounded to its span before any arithmetic.
int32_t Loudness(int32_t level) {
  const int32_t bounded = std::clamp<int32_t>(level, 0, kAudioLevelSpan);
  return kAudioLoudness - bounded * kAudioLoudness / kAudioLevelSpan;
}

struct Loud {
  std::array<int32_t, kAudioLevels> level{};
  int32_t mean = 0;
};
Loud Measure(std::span<const int32_t> levels) {
  Loud l;
  const size_t n = std::min(levels.size(), kAudioLevels);
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += l.level[i] = Loudness(levels[i]);
  l.mean = n ? static_cast<int32_t>(sum / static_cast<int64_t>(n)) : 0;
  return l;
}

// Rows a column of this loudness fills, counted from the bottom (1-6).
int ColumnHeight(int32_t loud) {
  return std::min<int>(static_cast<int>(kMatrixRows), (loud + 100) * static_cast<int>(kMatrixRows) / kAudioLoudness);
}

int32_t LevelOfColumn(const Loud& l, size_t column) { return l.level[column * kAudioLevels / kBoardColumns]; }

int32_t BandLoudness(const Loud& l, size_t band) {
  const size_t from = band * kAudioLevels / kBands, to = (band + 1) * kAudioLevels / kBands;
  int32_t sum = 0;
  for (size_t i = from; i < to; ++i) sum += l.level[i];
  return to > from ? sum / static_cast<int32_t>(to - from) : 0;
}

// 0: bars standing on the bottom row, one per column.
void DrawColumns(PreviewState& s, const Loud& l) {
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int h = ColumnHeight(LevelOfColumn(l, p.column));
    s.keyBrightness[k] = static_cast<int>(p.row) >= static_cast<int>(kMatrixRows) - h ? 255 : 0;
  });
}

// 1: six bands, one per row (bass at the bottom), each row lit from the
// centre outwards as far as its band is loud.
void DrawBands(PreviewState& s, const Loud& l) {
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int32_t loud = BandLoudness(l, kMatrixRows - 1 - p.row);
    const int reach = loud * 10 / kAudioLoudness;  // 0-10 columns each side
    const int dist = std::abs(2 * static_cast<int>(p.column) - 19) / 2;
    s.keyBrightness[k] = dist < reach ? 255 : 0;
  });
}

// 2: the loudness adds up; at 71 a cross starts at key 51 and spreads.
void DrawCross(PreviewState& s, const Loud& l) {
  FadeKeys(s);
  s.audioSum += static_cast<uint32_t>(l.mean) * kLoudnessPerStep / kAudioLoudness;
  if (s.audioSum >= kCrossStart) {
    s.audioSum = 0;
    s.second = 1;
  }
  if (s.second == 0) return;
  const MatrixPlace c = kEffectPlaces[kCrossKey];
  const int reach = s.second - 1;
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int dc = std::abs(p.column - c.column), dr = std::abs(p.row - c.row);
    if ((p.row == c.row && dc == reach) || (p.column == c.column && dr == reach)) s.keyBrightness[k] = 255;
  });
  s.second = static_cast<uint8_t>(s.second > kBoardColumns ? 0 : s.second + 1);
}

// 3: a level meter filling the board from the left, rainbow-coloured, its
// peak column falling back slowly.
void DrawMeter(PreviewState& s, const Loud& l) {
  const int lit = l.mean * static_cast<int>(kBoardColumns) / kAudioLoudness;
  if (lit >= s.stageStep) s.stageStep = static_cast<uint8_t>(lit);
  else if (s.stageStep > 0) s.stageStep = static_cast<uint8_t>(s.stageStep - kPeakFall);
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int col = p.column;
    s.keyColour[k] = static_cast<uint8_t>(col * kWheelSpacing);
    s.keyBrightness[k] = col < lit ? 255 : (col == s.stageStep ? 160 : 0);
  });
}

// 4: bars growing from the middle rows up and down at once.
void DrawMirrored(PreviewState& s, const Loud& l) {
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int half = ColumnHeight(LevelOfColumn(l, p.column)) / 2;  // 0-3 rows each way
    const int fromMiddle = p.row < 3 ? 2 - p.row : p.row - 3;
    s.keyBrightness[k] = fromMiddle < half ? 255 : 0;
  });
}

// 5: rings around the centre, as many as the music is loud.
void DrawPulse(PreviewState& s, const Loud& l) {
  const unsigned rings = static_cast<unsigned>(l.mean) * (kRings + 1) / (kAudioLoudness + 1);
  ForEachPlacedKey([&](size_t k, MatrixPlace) {
    const unsigned r = kRingOfKey[k];
    s.keyBrightness[k] = r < rings ? static_cast<uint8_t>(255 - r * 12) : 0;
  });
}

// 6: bars hanging from the top row, each with a peak key that sinks back
// one row per step.
void DrawHanging(PreviewState& s, const Loud& l) {
  std::array<uint8_t, kMatrixColumns>& peaks = s.bitmaps[0];
  for (size_t c = 0; c < kBoardColumns; ++c) {
    const uint8_t h = static_cast<uint8_t>(ColumnHeight(LevelOfColumn(l, c)));
    peaks[c] = h >= peaks[c] ? h : static_cast<uint8_t>(peaks[c] - kPeakFall);
  }
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int h = ColumnHeight(LevelOfColumn(l, p.column));
    const int peakRow = peaks[p.column];  // the row just under the bar's peak
    if (p.row < h) s.keyBrightness[k] = 255;
    else if (p.row == peakRow && peakRow < static_cast<int>(kMatrixRows)) s.keyBrightness[k] = 120;
    else s.keyBrightness[k] = 0;
  });
}

void Show(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  const AudioLook& a = in.audio;
  const bool ownColours = a.mode == 3;
  const bool backgroundDark = a.background == LightColour{};
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    const uint8_t v = s.keyBrightness[k];
    if (v <= kShowThreshold && !ownColours) {
      Paint(f, k, a.background, backgroundDark ? 0 : static_cast<uint8_t>(level / kBackgroundShare));
      continue;
    }
    LightColour c = a.foreground;
    if (ownColours) c = ColourWheel(s.keyColour[k]);
    else if (a.foregroundFromWheel) c = ColourWheel(s.colourIndex + kWheelSpacing * kEffectPlaces[k].column);
    Paint(f, k, c, Scale(level, v));
  }
}

}  // namespace

void StepAudio(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  // Mode 2 keeps spreading its cross between two level hand-overs.
  if (in.audioLevels.empty() && in.audio.mode != 2) return;
  const Loud l = Measure(in.audioLevels);
  switch (in.audio.mode) {
    case 0: DrawColumns(s, l); break;
    case 1: DrawBands(s, l); break;
    case 2: DrawCross(s, l); break;
    case 3: DrawMeter(s, l); break;
    case 4: DrawMirrored(s, l); break;
    case 5: DrawPulse(s, l); break;
    default: DrawHanging(s, l); break;
  }
  s.colourIndex = static_cast<uint8_t>(s.colourIndex + 1);
  Show(s, in, f);
  MirrorExtras(f);
}

}  // namespace talmi::kb
