// The device records against byte images written out by hand: each decodes
// its image to the named fields, encodes them back to the same bytes, and
// refuses a span one byte short without touching anything.
#include <gtest/gtest.h>

#include <vector>

#include "transport/device_records.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Image(size_t size, std::initializer_list<std::pair<size_t, uint8_t>> set) {
  Bytes b(size, 0);
  for (const auto& [at, v] : set) b.at(at) = v;
  return b;
}

// Decode, compare, encode into a zeroed buffer, compare; then the short
// spans.
template <class R>
void CheckRoundTrip(const Bytes& image, const R& want) {
  ASSERT_EQ(image.size(), R::kWireSize);
  R got;
  ASSERT_EQ(R::Decode(image, got), 1);
  EXPECT_EQ(got, want);
  Bytes out(R::kWireSize, 0);
  ASSERT_EQ(want.Encode(out), 1);
  EXPECT_EQ(out, image);

  R untouched;
  const Bytes shortIn(image.begin(), image.end() - 1);
  EXPECT_EQ(R::Decode(shortIn, untouched), 0);
  EXPECT_EQ(untouched, R{});
  Bytes shortOut(R::kWireSize - 1, 0x5A);
  EXPECT_EQ(want.Encode(shortOut), 0);
  EXPECT_EQ(shortOut, Bytes(R::kWireSize - 1, 0x5A));
}

TEST(DeviceRecords, DeviceInfo) {
  const Bytes image = Image(34, {{5, 128}, {6, 32}, {9, 0x25}, {10, 0x33}, {11, 50},
                                 {12, 0x40}, {13, 0x01}, {14, 0x64}, {15, 0x00}});
  DeviceInfoRecord want{.keySlots = 128, .macroUnits = 32, .sensorCode = 0x3325,
                        .dpiStep = 50, .dpiMaxPosition = 0x0140, .lowestDpi = 100};
  CheckRoundTrip(image, want);
  EXPECT_EQ(want.KeyTableBytes(), 384u);
  EXPECT_EQ(want.MacroMemoryBytes(), 4096u);
}

TEST(DeviceRecords, Status) {
  // battery 87 %, charging, byte 2 unused, receiver, notice 9, Samsung.
  const Bytes image = {87, 1, 0, 1, 9, 2};
  CheckRoundTrip(image, StatusRecord{.battery = 87, .powerState = StatusRecord::kPowerCharging,
                                     .link = StatusRecord::kLinkReceiver, .notice = 9,
                                     .phone = StatusRecord::kPhoneSamsung});
}

TEST(DeviceRecords, KeyboardSettingsBlock) {
  // profile 0, mode code 7, brightness 3, speed 1 (wire 3), direction 1,
  // multi-colour, colour 10/20/30, byte 16 set, onboard light 2, sub-mode
  // 5, W 1, 6-key 0, Win 1, polling option 2, custom group 4.
  const Bytes image = {0, 7, 3, 3, 1, 1, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0x99, 2, 5,
                       1, 0, 1, 2, 0, 0, 4};
  KeyboardSettingsBlock want;
  want.head = {.activeProfile = 0, .mode = 7, .brightness = 3, .wireSpeed = 3, .direction = 1,
               .multiColour = 1, .red = 10, .green = 20, .blue = 30};
  want.clearedOnRead = 0x99;
  want.onboardLight = 2;
  want.zzccLedMode = 5;
  want.wFlag = 1;
  want.winFlag = 1;
  want.pollingRate = 2;
  want.customGroup = 4;
  CheckRoundTrip(image, want);
  EXPECT_EQ(want.head.Speed(), 1);
  EXPECT_EQ(KeyboardSettingsBlock::ProfileOffset(3), 75);
}

TEST(DeviceRecords, PadAndHeadsetBlockKeepTheDeviceBytes) {
  const Bytes image = {1, 4, 2, 0, 0, 1, 0xFF, 0x80, 0x00, 11, 12, 13, 14, 15, 16, 17, 18,
                       19, 20, 21, 22};
  HeadsetSettingsBlock want;
  want.head = {.activeProfile = 1, .mode = 4, .brightness = 2, .wireSpeed = 0, .direction = 0,
               .multiColour = 1, .red = 0xFF, .green = 0x80, .blue = 0};
  want.deviceBytes = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  CheckRoundTrip(image, want);
  EXPECT_EQ(want.head.Speed(), 4);
  EXPECT_EQ(PadSettingsBlock::ReadOffset(2), 50);
  EXPECT_EQ(PadSettingsBlock::WriteOffset(2), 128);
}

TEST(DeviceRecords, DpiStage) {
  const Bytes image = {1, 0, 0x34, 0x12, 0x78, 0x56, 0xFF, 0x00, 0x80};
  const DpiStageRecord want{.active = 1, .xy = 0, .dpiX = 0x1234, .dpiY = 0x5678, .red = 0xFF,
                            .green = 0, .blue = 0x80};
  CheckRoundTrip(image, want);
  const auto fixed = want.Encode();
  EXPECT_EQ(Bytes(fixed.begin(), fixed.end()), image);
}

TEST(DeviceRecords, MouseSettingsBlock) {
  Bytes image(71, 0);
  const uint8_t head[] = {0, 9, 4, 2, 1, 0, 1, 2, 3};
  std::copy(std::begin(head), std::end(head), image.begin());
  image[11] = 3;  // polling rate index
  image[12] = 1;  // active stage
  const uint8_t stage1[] = {1, 1, 0x10, 0x00, 0x20, 0x00, 9, 8, 7};
  std::copy(std::begin(stage1), std::end(stage1), image.begin() + 14 + 9);
  image[59] = 1;
  image[60] = 0x80;  // 1920
  image[61] = 0x07;
  image[62] = 0x38;  // 1080
  image[63] = 0x04;
  image[64] = 6;
  image[65] = 7;
  image[66] = 0xAB;  // read only, kept
  image[70] = 0xCD;

  MouseSettingsBlock want;
  want.head = {.activeProfile = 0, .mode = 9, .brightness = 4, .wireSpeed = 2, .direction = 1,
               .multiColour = 0, .red = 1, .green = 2, .blue = 3};
  want.pollingRate = 3;
  want.activeStage = 1;
  want.stages[1] = {.active = 1, .xy = 1, .dpiX = 0x10, .dpiY = 0x20, .red = 9, .green = 8,
                    .blue = 7};
  want.hostFlag = 1;
  want.screenWidth = 1920;
  want.screenHeight = 1080;
  want.correctMinSq = 6;
  want.correctPixThresh = 7;
  want.readOnly = {0xAB, 0, 0, 0, 0xCD};
  CheckRoundTrip(image, want);
  EXPECT_EQ(MouseSettingsBlock::ProfileOffset(2), 256);
}

TEST(DeviceRecords, CustomSelectionBitmap) {
  // Slot 22 sets bit 1 of byte 1; slot 0 bit 0 of byte 0; slot 167 bit 7 of
  // byte 20.
  const Bytes image = Image(21, {{0, 0x01}, {1, 0x02}, {20, 0x80}});
  CustomSelectionBitmap want;
  EXPECT_EQ(want.Select(22), 1);
  EXPECT_EQ(want.Select(0), 1);
  EXPECT_EQ(want.Select(167), 1);
  CheckRoundTrip(image, want);
  EXPECT_TRUE(want.IsSelected(22));
  EXPECT_FALSE(want.IsSelected(1));
}

TEST(DeviceRecords, SlotsWithoutABitAreRefused) {
  // 1 << (168 / 21) does not fit a byte: such a slot must not be dropped
  // silently into bit 0 of some other key.
  CustomSelectionBitmap bitmap;
  for (unsigned slot : {168u, 169u, 255u}) {
    EXPECT_EQ(bitmap.Select(slot), 0) << slot;
    EXPECT_FALSE(bitmap.IsSelected(slot));
  }
  EXPECT_EQ(bitmap, CustomSelectionBitmap{});
}

TEST(DeviceRecords, MacroHeaders) {
  // One macro with two events: 30 bytes, one block.
  const Bytes image = {0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  CheckRoundTrip(image, MacroImageHeader{.magic = MacroImageHeader::kMagic, .totalLength = 30,
                                         .blockCount = 1});
  EXPECT_EQ(MacroImageHeader::OffsetEntry(0), 16u);
  EXPECT_EQ(MacroImageHeader::OffsetEntry(3), 22u);
  CheckRoundTrip(Bytes{0x02, 0x00, 0, 0}, MacroBlockHeader{.eventCount = 2});
}

TEST(DeviceRecords, EncodingLeavesUnnamedBytesAlone) {
  // A page that keeps the bytes it does not understand writes its fields
  // over what it read.
  Bytes block(KeyboardSettingsBlock::kWireSize, 0xEE);
  KeyboardSettingsBlock settings;
  settings.pollingRate = 1;
  ASSERT_EQ(settings.Encode(block), 1);
  EXPECT_EQ(block[9], 0xEE);
  EXPECT_EQ(block[23], 0xEE);
  EXPECT_EQ(block[22], 1);
}

TEST(DeviceRecords, SpeedOutsideTheRangeReadsAsSlowest) {
  EXPECT_EQ(LightingHead::SpeedFromWire(0), 4);
  EXPECT_EQ(LightingHead::SpeedFromWire(4), 0);
  EXPECT_EQ(LightingHead::SpeedFromWire(200), 0);
  EXPECT_EQ(LightingHead::SpeedToWire(9), 0);
}

}  // namespace
}  // namespace talmi::test
