// The modes whose frames are our own design: each is the same for the same
// seed, lights the board, and differs from the others. Their frames are
// drawn on the board as PNG strips under screenshots/devices.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/kb_preview/kb_layout.h"
#include "devices/kb_preview/kb_preview.h"
#include "tests/support/test_paths.h"

namespace talmi::kb {
namespace {

struct PatternCase {
  const char* name;
  uint8_t mode;
  uint8_t audioMode;  // for mode 29
  bool multi;
  bool random;        // the seed shows in the frames
  int coverage = 90;  // share of the board's keys (%) that light up over the run
};

const PatternCase kPatterns[] = {
    {"bursts_9", 9, 0, false, true},
    {"show_13", 13, 0, false, false},
    {"fountain_14", 14, 0, true, true},
    {"twinkle_15", 15, 0, true, true},
    {"meteors_16", 16, 0, false, true},
    {"sparks_17", 17, 0, false, true},
    {"ripple_ages_18", 18, 0, true, false},
    {"rainbow_20", 20, 0, false, true},
    {"corner_sweep_22", 22, 0, true, false},
    {"rain_41", 41, 0, true, true},
    {"cross_burst_42", 42, 0, true, true, 80},  // each cross lights its own row and column
    {"scanner_43", 43, 0, true, false},
    {"ripples_44", 44, 0, true, true},
    {"audio_columns_29_0", 29, 0, false, false},
    {"audio_bands_29_1", 29, 1, false, false},
    {"audio_cross_29_2", 29, 2, false, false, 15},  // the row and column of one key
    {"audio_meter_29_3", 29, 3, false, false},
    {"audio_mirrored_29_4", 29, 4, false, false},
    {"audio_pulse_29_5", 29, 5, false, false},
    {"audio_hanging_29_6", 29, 6, false, false},
};

constexpr int kSteps = 120;
constexpr int kStripFrames = 8;
constexpr int kStripEvery = 6;

// A made-up song: 25 levels (0 loud, 2000 silent) moving with the step.
std::vector<int32_t> Song(int step) {
  std::vector<int32_t> levels(kAudioLevels);
  for (size_t i = 0; i < levels.size(); ++i) {
    const int spread = (step % 8 < 2) ? 300 : 1500;  // loud on the beat
    levels[i] = static_cast<int32_t>((i * 37 + static_cast<size_t>(step) * 53) % static_cast<size_t>(spread));
  }
  return levels;
}

std::vector<PreviewFrame> Play(const PatternCase& c, uint32_t seed, int steps = kSteps) {
  PreviewState s;
  PreviewFrame f{};
  PreviewInput in;
  in.mode = c.mode;
  in.multiColour = c.multi;
  in.colour = {255, 140, 40};
  in.audio.mode = c.audioMode;
  in.audio.foreground = {60, 200, 255};
  in.audio.background = {40, 0, 90};
  in.seed = seed;
  std::vector<PreviewFrame> frames;
  for (int i = 0; i < steps; ++i) {
    const std::vector<int32_t> levels = Song(i);
    in.audioLevels = levels;
    StepPreview(s, in, f);
    frames.push_back(f);
  }
  return frames;
}

std::vector<uint8_t> Brightness(const std::vector<PreviewFrame>& frames) {
  std::vector<uint8_t> b;
  for (const PreviewFrame& f : frames)
    for (const KeyPlace& p : kKeyPlaces) b.push_back(f[p.key].brightness);
  return b;
}

class Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, SameSeedSameFrames) {
  EXPECT_EQ(Play(GetParam(), 7), Play(GetParam(), 7));
}

TEST_P(Patterns, SeedShowsWhereTheModeIsRandom) {
  const bool differ = Play(GetParam(), 7) != Play(GetParam(), 1234567);
  EXPECT_EQ(differ, GetParam().random);
}

// Over the run the board's keys light up at some point, and most frames
// after the start are a pattern rather than one brightness all over.
TEST_P(Patterns, LightsTheWholeBoardOverTime) {
  const std::vector<PreviewFrame> frames = Play(GetParam(), 7);
  int lit = 0;
  for (const KeyPlace& p : kKeyPlaces) {
    int peak = 0;
    for (const PreviewFrame& f : frames) peak = std::max<int>(peak, f[p.key].brightness);
    lit += peak > 100;
  }
  EXPECT_GE(lit * 100, GetParam().coverage * static_cast<int>(kKeyPlaces.size())) << lit << " keys lit";
  int uniform = 0;
  for (size_t i = 10; i < frames.size(); ++i) {
    bool same = true;
    for (const KeyPlace& p : kKeyPlaces) same = same && frames[i][p.key].brightness == frames[i][0].brightness;
    uniform += same;
  }
  EXPECT_LT(uniform, static_cast<int>(frames.size()) / 3) << "mostly a pattern, not the whole board at once";
}

INSTANTIATE_TEST_SUITE_P(Modes, Patterns, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Patterns, EveryModeLooksDifferent) {
  std::vector<std::vector<uint8_t>> looks;
  for (const PatternCase& c : kPatterns) looks.push_back(Brightness(Play(c, 7)));
  for (size_t a = 0; a < looks.size(); ++a)
    for (size_t b = a + 1; b < looks.size(); ++b)
      EXPECT_NE(looks[a], looks[b]) << kPatterns[a].name << " and " << kPatterns[b].name;
}

// The strip: frames side by side down the image, each the board with the
// key's colour glowing at its brightness (white, as the page shows it, in
// the left column; the frame's colour in the right).
void DrawBoard(QPainter& p, const PreviewFrame& f, QPointF at, double scale, bool white) {
  p.save();
  p.translate(at);
  p.scale(scale, scale);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1F, 0x22, 0x29));
  p.drawRoundedRect(QRectF(0, 0, BoardPixelWidth(), BoardPixelHeight()), 8, 8);
  for (const KeyPlace& k : kKeyPlaces) {
    const PixelRect g = KeyGlowRect(k), c = KeyCapRect(k);
    const PreviewEntry& e = f[k.key];
    QColor glow = white ? QColor(255, 255, 255) : QColor(e.red, e.green, e.blue);
    glow.setAlpha(e.brightness);
    p.setBrush(glow);
    p.drawRect(QRectF(g.left, g.top, g.right - g.left, g.bottom - g.top));
    p.setBrush(QColor(0x27, 0x2B, 0x34, 0xC8));
    p.drawRect(QRectF(c.left, c.top, c.right - c.left, c.bottom - c.top));
  }
  p.restore();
}

TEST(Patterns, StripsOfEveryModeAt96And144Dpi) {
  const std::filesystem::path dir = std::filesystem::path(TestBinaryDir()) / "screenshots" / "devices";
  std::filesystem::create_directories(dir);
  for (const PatternCase& c : kPatterns) {
    const std::vector<PreviewFrame> frames = Play(c, 7, kStripFrames * kStripEvery + 20);
    for (int dpi : {96, 144}) {
      const double scale = dpi / 96.0 * 0.5;
      const int pad = static_cast<int>(8 * scale * 2);
      const int bw = static_cast<int>(BoardPixelWidth() * scale), bh = static_cast<int>(BoardPixelHeight() * scale);
      QImage img(2 * bw + 3 * pad, kStripFrames * (bh + pad) + pad, QImage::Format_ARGB32);
      img.fill(QColor(0x16, 0x18, 0x1D));
      QPainter p(&img);
      for (int i = 0; i < kStripFrames; ++i) {
        const PreviewFrame& f = frames[static_cast<size_t>(20 + i * kStripEvery)];
        const double y = pad + i * (bh + pad);
        DrawBoard(p, f, QPointF(pad, y), scale, true);
        DrawBoard(p, f, QPointF(2 * pad + bw, y), scale, false);
      }
      p.end();
      const std::string path = (dir / ("kb_preview_" + std::string(c.name) + "_" + std::to_string(dpi) + ".png")).string();
      EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG", 90)) << path;  // light compression: quick to write
    }
  }
}

}  // namespace
}  // namespace talmi::kb
