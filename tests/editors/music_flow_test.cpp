// A confirmed style window: the audio store written with the window's
// styles, the recorder's colour block, nothing changed when it is closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "editors/light/audio_style_flow.h"
#include "editors/light/music_wnd.h"
#include "profiles/json_file.h"
#include "tests/support/test_paths.h"

namespace talmi::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own user folder named by process id under the test temp dir, emptied before
// and removed after, so a store left by another run cannot change what LoadAudioStore reads.
class MusicFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = fs::path(testing::TempDir()) / ("audio_store_" + std::to_string(::getpid()));
    fs::remove_all(user);
    fs::create_directories(user);
    store.SetFolders(user.string(), TestSourceDir() + "/DefaultData");
    store.LoadAudioStore();
  }
  void TearDown() override {
    // The hook is cleared so a lambda that captured a finished test's locals is never called by a
    // later test.
    SetMusicWindowHook(nullptr);
    fs::remove_all(user);
  }
  fs::path user;
  CAudioStore store;
};

TEST_F(MusicFlowTest, AConfirmedWindowWritesItsStylesToTheStore) {
  const AudioStyleRecord before = store.ReadAudioStyles();
  AudioStyleRecord chosen = before;
  chosen.selected = 3;
  chosen.names[3] = "Ice";
  // colours hold three bytes per style, so indexes 9 to 11 are the red, green and blue of style
  // index 3.
  chosen.colours[9] = 10, chosen.colours[10] = 20, chosen.colours[11] = 30;
  // The hook takes the window's place: it checks the record the flow opened it with, replaces it,
  // and returns 1 to confirm.
  SetMusicWindowHook([&](AudioStyleRecord& r) {
    EXPECT_EQ(r, before);  // opened with the stored styles
    r = chosen;
    return 1;
  });
  EXPECT_EQ(RunAudioStyleFlow({&store, 0, 0}, nullptr, 96), 1);
  // A second store loaded from the same folders shows the styles reached the file, not only the
  // first store's memory.
  CAudioStore again;
  again.SetFolders(user.string(), TestSourceDir() + "/DefaultData");
  again.LoadAudioStore();
  EXPECT_EQ(again.ReadAudioStyles(), chosen);
}

TEST_F(MusicFlowTest, AClosedWindowChangesNothing) {
  // The write time is taken before the flow runs; the same time afterwards means the file was not
  // rewritten at all.
  const auto written = fs::last_write_time(user / kAudioStoreName);
  const AudioStyleRecord before = store.ReadAudioStyles();
  SetMusicWindowHook([](AudioStyleRecord& r) {
    r.names[0] = "changed";
    return 0;
  });
  // The hook edits the record but returns 0, and neither the store in memory nor its file takes
  // the edit.
  EXPECT_EQ(RunAudioStyleFlow({&store, 0, 0}, nullptr, 96), 0);
  EXPECT_EQ(store.ReadAudioStyles(), before);
  EXPECT_EQ(fs::last_write_time(user / kAudioStoreName), written);
  // Without a store the flow also returns 0.
  EXPECT_EQ(RunAudioStyleFlow({nullptr, 0, 0}, nullptr, 96), 0);
}

TEST(RecorderColourBlock, CarriesTheChosenStylesColourWithGreenNeverZero) {
  const struct {
    uint8_t selected;
    std::array<uint8_t, 3> colour;  // of the style at the chosen index (or 0 when out of range)
    int32_t red, green, blue;
  } cases[] = {
      {0, {1, 2, 3}, 1, 2, 3},
      {2, {255, 0, 7}, 255, 1, 7},
      {3, {0, 0, 0}, 0, 1, 0},
      {9, {4, 5, 6}, 4, 5, 6},  // out of range: style 1
  };
  // Green 0 is sent as 1 (255,0,7 gives 255,1,7), while red and blue pass through even when 0.
  for (const auto& c : cases) {
    AudioStyleRecord r;
    r.selected = c.selected;
    // Offset of the chosen style's first colour byte; a selected value of kAudioStyleCount or more
    // falls back to style index 0, so 9 writes at offset 0.
    const size_t at = size_t(c.selected < kAudioStyleCount ? c.selected : 0) * 3;
    r.colours[at] = c.colour[0], r.colours[at + 1] = c.colour[1], r.colours[at + 2] = c.colour[2];
    // The block is read as ten 32-bit ints: red, green, blue, then seven that must be 0.
    const auto bytes = ColourBlockBytes(r);
    int32_t ints[10];
    std::memcpy(ints, bytes.data(), sizeof ints);
    EXPECT_EQ(ints[0], c.red) << int(c.selected);
    EXPECT_EQ(ints[1], c.green) << int(c.selected);
    EXPECT_EQ(ints[2], c.blue) << int(c.selected);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(ints[i], 0);
  }
}

}  // namespace
}  // namespace talmi::test
