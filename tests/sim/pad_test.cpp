// The mouse pad firmware: its block at the stride the host reads it and at
// the stride it writes it, the streamed frame, and its reports.
#include <gtest/gtest.h>

#include "sim/sim_pad.h"
#include "tests/sim/sim_test_util.h"
#include "transport/device_records.h"

namespace talmi {
namespace {

using namespace simtest;
using Bytes = std::vector<uint8_t>;

// The pad's channel never leaves its initial mode: 24-byte chunks.
constexpr size_t kChunk = kRadioFrameData;

// A factory block as read: mode 1, brightness 4, wire speed 2, multi-colour,
// white, then the pad's own twelve bytes, then the first five bytes of the
// next profile's record (26 bytes read).
const Bytes kOwnBytes = {0x00, 0x0F, 0x01, 0x01, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kFactoryHead = {0x01, 0x04, 0x02, 0x00, 0x01, 0xFF, 0xFF, 0xFF};

// A block the host writes: mode code 6, brightness 2, wire speed 3,
// direction 1, one colour 10 20 30, and the pad's bytes as it read them.
Bytes WrittenBlock() {
  Bytes block = {0x00, 0x06, 0x02, 0x03, 0x01, 0x00, 0x10, 0x20, 0x30};
  block.insert(block.end(), kOwnBytes.begin(), kOwnBytes.end());
  return block;
}

class SimPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ = MakeSimPad();
    ASSERT_TRUE(bus_.Plug(set_.node));
    conn_ = OpenRw(bus_, "sim:pad");
    ASSERT_NE(conn_, nullptr);
  }
  CSimPad& Pad() { return *set_.pad; }

  CSimBus bus_;
  SimPadSet set_;
  std::unique_ptr<IHidConnection> conn_;
};

TEST_F(SimPadTest, InfoRecordNamesAPadWithFifteenLights) {
  const Bytes info = ReadChunked(*conn_, kReadInfo, 0, 34, kChunk);  // 24 + 10
  ASSERT_EQ(info.size(), 34u);
  EXPECT_EQ(info[0], 0x03);  // device type
  EXPECT_EQ(info[4], 4);     // profiles
  EXPECT_EQ(info[7], 15);    // lights
  EXPECT_EQ(info[5], 0);     // no keys
  EXPECT_EQ(info[6], 0);     // no macro memory
}

TEST_F(SimPadTest, FactoryBlocksAreReadAtProfileTimesTwentyFive) {
  EXPECT_EQ(ReadChunked(*conn_, kReadSettings, 0, 1), Bytes{0});
  for (uint16_t p = 0; p < kSimPadProfiles; ++p) {
    // 26 bytes: two frames of 24 and 2.
    const Bytes read = ReadChunked(*conn_, kReadSettings, uint16_t(p * 25), 26, kChunk);
    ASSERT_EQ(read.size(), 26u);
    EXPECT_EQ(Bytes(read.begin() + 1, read.begin() + 9), kFactoryHead) << "profile " << p;
    EXPECT_EQ(Bytes(read.begin() + 9, read.begin() + 21), kOwnBytes) << "profile " << p;
    PadSettingsBlock host;
    ASSERT_EQ(PadSettingsBlock::Decode(read, host), 1);
    EXPECT_EQ(host.head.Speed(), 2);
  }
}

TEST_F(SimPadTest, WritesLandWhereTheyAreWrittenAtEitherStride) {
  const Bytes block = WrittenBlock();
  struct Case {
    int profile;
    uint16_t offset;
    SimPadStride stride;
  };
  const Case cases[] = {{0, 0, SimPadStride::Write}, {1, 64, SimPadStride::Write}};
  for (const Case& c : cases) {
    const Bytes before = Pad().Settings();
    ASSERT_EQ(SimFrameStatusOf(Exchange(*conn_, Request(kBegin, 0))), kSimStatusOk);
    EXPECT_EQ(WriteChunked(*conn_, kWriteSettings, c.offset, block, kChunk), AllOk(1));
    ASSERT_EQ(SimFrameStatusOf(Exchange(*conn_, Request(kEnd, 0))), kSimStatusOk);
    EXPECT_EQ(Pad().SettingsBlock(c.profile, c.stride), block) << "offset " << c.offset;
    const Bytes after = Pad().Settings();
    for (size_t i = 0; i < after.size(); ++i) {
      if (i < c.offset || i >= c.offset + block.size()) {
        ASSERT_EQ(after[i], before[i]) << "offset " << c.offset << " byte " << i;
      }
    }
    EXPECT_EQ(ReadChunked(*conn_, kReadSettings, c.offset, 21, kChunk), block);
  }
  // Profile 0 is the same place at both strides.
  EXPECT_EQ(Pad().SettingsBlock(0, SimPadStride::Read), block);
  // Profile 1 written at 64 is not what a read at 25 finds: it overlaps the
  // read places of profiles 2 and 3.
  EXPECT_NE(Pad().SettingsBlock(1, SimPadStride::Read), block);
  EXPECT_EQ(Pad().SettingsBlock(3, SimPadStride::Read)[0], block[11]);
  EXPECT_EQ(Pad().WritesOutsideSession(), 0u);

  // A write of profile 2 at the read stride (50-70) lands there and
  // overwrites the start of what profile 1 holds at the write stride.
  Bytes other = block;
  other[1] = 0x03;
  EXPECT_EQ(WriteChunked(*conn_, kWriteSettings, 50, other, kChunk), AllOk(1));
  EXPECT_EQ(Pad().SettingsBlock(2, SimPadStride::Read), other);
  const Bytes profile1 = Pad().SettingsBlock(1, SimPadStride::Write);
  EXPECT_EQ(Bytes(profile1.begin(), profile1.begin() + 7), Bytes(other.begin() + 14, other.end()));
  EXPECT_EQ(Bytes(profile1.begin() + 7, profile1.end()), Bytes(block.begin() + 7, block.end()));
}

TEST_F(SimPadTest, StreamedFrameInTwentyFourByteChunks) {
  Bytes frame(45);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(255 - i);
  EXPECT_EQ(WriteChunked(*conn_, kStream, 0, frame, kChunk), AllOk(2));  // 24 + 21
  EXPECT_EQ(Pad().LightFrame(), frame);
  EXPECT_EQ(Pad().LightFrameCount(), 1u);
  const auto colours = Pad().LightFrameColours();
  ASSERT_EQ(colours.size(), 15u);
  EXPECT_EQ(colours[0], (SimRgb{255, 254, 253}));
  EXPECT_EQ(colours[8], (SimRgb{231, 230, 229}));
}

TEST_F(SimPadTest, ReportsOnTheNotificationInterface) {
  ASSERT_TRUE(Pad().RequestResync());
  EXPECT_EQ(ConsumerUsageOf(ReadOne(*conn_)), 0x0401);
  ASSERT_TRUE(Pad().Heartbeat());
  EXPECT_EQ(ConsumerUsageOf(ReadOne(*conn_)), 0x0404);

  // The light button walks the pad's modes (no 5) and asks for a resync.
  const uint8_t expected[] = {2, 3, 4, 6, 7, 8, 0, 1};
  for (uint8_t mode : expected) {
    ASSERT_TRUE(Pad().PressLightButton());
    EXPECT_EQ(ConsumerUsageOf(ReadOne(*conn_)), 0x0401);
    EXPECT_EQ(Pad().SettingsBlock(0, SimPadStride::Read)[1], mode);
  }
  // On the active profile's block.
  ASSERT_TRUE(Pad().PatchRegion(CSimPeripheral::kSettings, 0, Bytes{2}));
  ASSERT_TRUE(Pad().PressLightButton());
  EXPECT_EQ(Pad().SettingsBlock(2, SimPadStride::Read)[1], 2);
  EXPECT_EQ(Pad().SettingsBlock(0, SimPadStride::Read)[1], 1);

  set_.node->Unplug();
  EXPECT_FALSE(Pad().RequestResync());
}

TEST_F(SimPadTest, AFaultyChunkLeavesTheBlockAsItWas) {
  set_.node->FailStatus(kWriteSettings, 1, 0xFF);
  const Bytes before = Pad().SettingsBlock(0, SimPadStride::Write);
  EXPECT_EQ(WriteChunked(*conn_, kWriteSettings, 0, WrittenBlock(), kChunk),
            Bytes{kSimStatusBadRequest});
  EXPECT_EQ(Pad().SettingsBlock(0, SimPadStride::Write), before);
}

}  // namespace
}  // namespace talmi
