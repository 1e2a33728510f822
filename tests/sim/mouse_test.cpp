// The mouse firmware as the host meets it, on the cable and through its
// receiver: the frames the host sends and what the mouse's memory holds
// afterwards, and the reports the mouse sends on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "sim/report_descriptors.h"
#include "sim/sim_mouse.h"
#include "tests/sim/sim_test_util.h"
#include "transport/device_records.h"

namespace talmi {
namespace {

using namespace simtest;
using Bytes = std::vector<uint8_t>;

class SimMouseTest : public ::testing::Test {
 protected:
  void SetUp() override { Make({}); }

  void Make(const SimMouseOptions& options) {
    cable_.reset();
    radio_.reset();
    bus_.UnplugAll();
    m_ = MakeSimMouse(options);
    ASSERT_TRUE(bus_.Plug(m_.cable));
    ASSERT_TRUE(bus_.Plug(m_.receiver));
    cable_ = OpenRw(bus_, "sim:" + options.cableName);
    radio_ = OpenRw(bus_, "sim:" + options.receiverName);
    ASSERT_NE(cable_, nullptr);
    ASSERT_NE(radio_, nullptr);
  }

  CSimMouse& Mouse() { return *m_.mouse; }

  CSimBus bus_;
  SimMouseSet m_;
  std::unique_ptr<IHidConnection> cable_;
  std::unique_ptr<IHidConnection> radio_;
};

// The 66 bytes a host writes for a profile: mode code 5, brightness 3,
// speed 3 (wire 1), direction 1, one colour 11 22 33, polling index 7,
// active stage 2, three stages (the second with separate X and Y), host
// flag 1, a 1920 x 1080 screen, correction 2 / 4.
const Bytes kWrittenBlock = {
    0x00, 0x05, 0x03, 0x01, 0x01, 0x00, 0x11, 0x22, 0x33, 0x00, 0x00, 0x07, 0x02, 0x00,
    0x01, 0x00, 0x07, 0x00, 0x07, 0x00, 0xFF, 0x00, 0x00,  // stage 0: 400 DPI, red
    0x01, 0x01, 0x0F, 0x00, 0x1E, 0x00, 0x00, 0xFF, 0x00,  // stage 1: X 15, Y 30, green
    0x01, 0x00, 0x31, 0x00, 0x31, 0x00, 0x00, 0x00, 0xFF,  // stage 2: position 49, blue
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // stage 3: none
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // stage 4: none
    0x01, 0x80, 0x07, 0x38, 0x04, 0x02, 0x04};
// Bytes 66-70: the firmware's own, never written by the host.
const Bytes kFirmwareBytes = {0x02, 0x00, 0x04, 0x01, 0x00};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SimMouseBlock, WrittenBlockIsTheSizeTheHostWrites) {
  ASSERT_EQ(kWrittenBlock.size(), MouseSettingsBlock::kWriteLength);
  ASSERT_EQ(kWrittenBlock.size() + kFirmwareBytes.size(), MouseSettingsBlock::kWireSize);
}

TEST_F(SimMouseTest, InfoRecordCarriesSlotsMemoryAndTheSensorScale) {
  struct Field {
    size_t offset;
    size_t width;
    uint32_t value;
    const char* what;
  };
  struct Case {
    SimMouseSensor sensor;
    std::vector<Field> fields;
  };
  const Case cases[] = {
      {kSimSensor3389,
       {{5, 1, 13, "key slots"},
        {6, 1, 32, "macro memory, 128-byte units"},
        {7, 1, 15, "lights"},
        {9, 2, 0x3389, "sensor"},
        {11, 1, 50, "DPI step"},
        {12, 2, 319, "highest position"},
        {14, 2, 50, "lowest DPI"}}},
      {kSimSensor3325,
       {{9, 2, 0x3325, "sensor"},
        {11, 1, 100, "DPI step"},
        {12, 2, 73, "highest position"},
        {14, 2, 200, "lowest DPI"}}},
  };
  for (const Case& c : cases) {
    Make({.sensor = c.sensor});
    // One frame of 34 on the cable, 24 + 10 through the receiver.
    const Bytes byCable = ReadChunked(*cable_, kReadInfo, 0, 34, kCableFrameData);
    const Bytes byRadio = ReadChunked(*radio_, kReadInfo, 0, 34, kRadioFrameData);
    ASSERT_EQ(byCable.size(), 34u);
    EXPECT_EQ(byRadio, byCable);
    for (const Field& f : c.fields) {
      const uint32_t got = f.width == 1 ? byCable[f.offset]
                                        : uint32_t(byCable[f.offset] | byCable[f.offset + 1] << 8);
      EXPECT_EQ(got, f.value) << f.what;
    }
    DeviceInfoRecord host;
    ASSERT_EQ(DeviceInfoRecord::Decode(byCable, host), 1);
    EXPECT_EQ(host.sensorCode, c.sensor.code);
    EXPECT_EQ(host.MacroMemoryBytes(), Mouse().ShootMemory().size());
  }
}

TEST(SimMouseScale, DpiOfSliderPositions) {
  struct Case {
    SimMouseSensor sensor;
    uint16_t position;
    uint32_t dpi;
  };
  const Case cases[] = {
      {kSimSensor3325, 0, 200},   {kSimSensor3325, 48, 5000}, {kSimSensor3325, 49, 5200},
      {kSimSensor3325, 73, 10000}, {kSimSensor3389, 0, 50},   {kSimSensor3389, 7, 400},
      {kSimSensor3389, 49, 2500}, {kSimSensor3389, 319, 16000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimMouseDpiAt(c.sensor, c.position), c.dpi)
        << std::hex << c.sensor.code << std::dec << " position " << c.position;
  }
}

TEST_F(SimMouseTest, FactoryBlockHoldsFiveStagesInEveryProfile) {
  struct Case {
    SimMouseSensor sensor;
    std::array<uint16_t, 5> positions;  // 400, 800, 1600, 3200, 6400 DPI
  };
  const Case cases[] = {{kSimSensor3389, {7, 15, 31, 63, 127}},
                        {kSimSensor3325, {2, 6, 14, 30, 55}}};
  for (const Case& c : cases) {
    Make({.sensor = c.sensor});
    for (int p = 0; p < kSimMouseProfiles; ++p) {
      const Bytes block = ReadChunked(*cable_, kReadSettings, uint16_t(p * 128), 71, kCableFrameData);
      MouseSettingsBlock host;
      ASSERT_EQ(MouseSettingsBlock::Decode(block, host), 1);
      EXPECT_EQ(host.activeStage, 1) << "profile " << p;
      EXPECT_EQ(host.pollingRate, 3);
      EXPECT_EQ(host.hostFlag, 1);
      for (size_t s = 0; s < 5; ++s) {
        EXPECT_EQ(host.stages[s].active, 1);
        EXPECT_EQ(host.stages[s].dpiX, c.positions[s]) << "stage " << s;
        EXPECT_EQ(host.stages[s].dpiY, c.positions[s]);
      }
      EXPECT_EQ(Bytes(block.begin() + 66, block.end()), kFirmwareBytes);
    }
    EXPECT_EQ(Mouse().ActiveProfile(), 0);
    EXPECT_EQ(Mouse().ActiveDpiX(), 800u);
  }
}

TEST_F(SimMouseTest, ConfigurationBlockLandsInItsProfilesArea) {
  struct Case {
    const char* link;
    IHidConnection* conn;
    int profile;
    size_t chunk;
    size_t frames;
  };
  const Case cases[] = {{"cable", cable_.get(), 0, kCableFrameData, 2},
                        {"receiver", radio_.get(), 3, kRadioFrameData, 3}};
  for (const Case& c : cases) {
    const uint16_t at = uint16_t(c.profile * 128);
    const Bytes before = Mouse().Settings();
    ASSERT_EQ(SimFrameStatusOf(Exchange(*c.conn, Request(kBegin, 0))), kSimStatusOk);
    EXPECT_EQ(WriteChunked(*c.conn, kWriteSettings, at, kWrittenBlock, c.chunk), AllOk(c.frames))
        << c.link;
    ASSERT_EQ(SimFrameStatusOf(Exchange(*c.conn, Request(kEnd, 0))), kSimStatusOk);

    // The area: the 66 bytes as written, the firmware's bytes, the rest as before.
    Bytes expected(before.begin() + at, before.begin() + at + 128);
    std::copy(kWrittenBlock.begin(), kWrittenBlock.end(), expected.begin());
    EXPECT_EQ(Mouse().ProfileArea(c.profile), expected) << c.link;
    EXPECT_EQ(Bytes(expected.begin() + 66, expected.begin() + 71), kFirmwareBytes);
    // Only that area changed.
    const Bytes after = Mouse().Settings();
    for (size_t i = 0; i < after.size(); ++i) {
      if (i >= at && i < at + 128u) continue;
      ASSERT_EQ(after[i], before[i]) << c.link << " byte " << i;
    }
    // Read back as the host reads it: 71 bytes at profile x 128.
    EXPECT_EQ(ReadChunked(*c.conn, kReadSettings, at, 71, c.chunk),
              Concat(kWrittenBlock, kFirmwareBytes))
        << c.link;
  }
  EXPECT_EQ(Mouse().WritesOutsideSession(), 0u);

  // What the mouse makes of profile 3's block.
  const SimMouseStage stage1 = Mouse().Stage(3, 1);
  EXPECT_TRUE(stage1.separateXY);
  EXPECT_EQ(stage1.x, 15);
  EXPECT_EQ(stage1.y, 30);
  EXPECT_EQ(stage1.colour, (SimRgb{0x00, 0xFF, 0x00}));
  EXPECT_FALSE(Mouse().Stage(3, 3).enabled);
  EXPECT_EQ(Mouse().Stage(3, 4), SimMouseStage{});
}

TEST_F(SimMouseTest, ActiveProfileIsByteZeroOfProfileZerosArea) {
  // Profile 0's block carries the active profile in byte 0: writing it
  // with 0 makes profile 0 active; the mouse runs the active profile's stage.
  ASSERT_TRUE(Mouse().PatchRegion(CSimPeripheral::kSettings, 0, Bytes{5}));
  EXPECT_EQ(ReadChunked(*cable_, kReadSettings, 0, 1), Bytes{5});
  ASSERT_TRUE(Mouse().PatchRegion(CSimPeripheral::kSettings, 5 * 128 + 12, Bytes{4}));
  EXPECT_EQ(Mouse().ActiveStage(), 4);
  EXPECT_EQ(Mouse().ActiveDpiX(), 6400u);

  EXPECT_EQ(WriteChunked(*cable_, kWriteSettings, 0, kWrittenBlock), AllOk(2));
  EXPECT_EQ(Mouse().ActiveProfile(), 0);
  EXPECT_EQ(Mouse().ActiveStage(), 2);
  EXPECT_EQ(Mouse().ActiveDpiX(), 2500u);  // position 49 on the 3389
  EXPECT_EQ(Mouse().WritesOutsideSession(), 2u);  // both frames, unbracketed
}

const Bytes kFactoryKeys = {0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10,
                            0x08, 0x00, 0x10, 0x10, 0x00, 0x13, 0x03, 0x00, 0x13, 0x01,
                            0x00, 0x13, 0x02, 0x00, 0x14, 0x78, 0x02, 0x16, 0x90, 0x01,
                            0xA0, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(SimMouseTest, KeyTableIsReadAndWrittenAtItsOwnLength) {
  // 13 slots x 3: one frame on the cable, 24 + 15 through the receiver.
  EXPECT_EQ(ReadChunked(*cable_, kReadKeys, 0, 39, kCableFrameData), kFactoryKeys);
  EXPECT_EQ(ReadChunked(*radio_, kReadKeys, 0, 39, kRadioFrameData), kFactoryKeys);
  // Slot order is the firmware's: back (10 08) before forward (10 10).
  EXPECT_EQ(Mouse().KeySlot(3), (SimKeyCode{0x10, 0x08, 0x00}));
  EXPECT_EQ(SimMouseFactorySlotCode(4), (SimKeyCode{0x10, 0x10, 0x00}));

  // A host that kept the 512-byte default length reads past the table.
  EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, ReadRequest(kReadKeys, 0, 56))),
            kSimStatusBadRequest);
  EXPECT_EQ(WriteChunked(*cable_, kWriteKeys, 0, Bytes(512, 0x20)), Bytes{kSimStatusBadRequest});
  EXPECT_EQ(Mouse().KeyTable(), kFactoryKeys);

  // The host's upload replaces what the mouse plays and reads back.
  Bytes upload = kFactoryKeys;
  upload[9] = 0x70;  // slot 3 (back) plays device macro 0
  upload[10] = 0x00;
  EXPECT_EQ(WriteChunked(*radio_, kWriteKeys, 0, upload, kRadioFrameData), AllOk(2));
  EXPECT_EQ(Mouse().KeyTable(), upload);
  EXPECT_EQ(ReadChunked(*cable_, kReadKeys, 0, 39), upload);
}

TEST_F(SimMouseTest, KeySlotsCanBeReassignedOrCountedDifferently) {
  Mouse().SetKeySlot(4, {0x20, 0x00, 0x04});  // forward types "A"
  EXPECT_EQ(ReadChunked(*cable_, kReadKeys, 12, 3), (Bytes{0x20, 0x00, 0x04}));

  Mouse().SetKeySlots(10);  // no GM key and no spare slots
  EXPECT_EQ(ReadChunked(*cable_, kReadInfo, 5, 1), Bytes{10});
  EXPECT_EQ(Mouse().KeyTable().size(), 30u);
  EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, ReadRequest(kReadKeys, 0, 33))),
            kSimStatusBadRequest);

  // More slots than a 512-byte table holds: the count the host must refuse.
  Mouse().SetKeySlots(171);
  EXPECT_EQ(ReadChunked(*cable_, kReadInfo, 5, 1), Bytes{171});
  EXPECT_GT(171u * 3, 512u);
}

// The macro memory image of one macro with two events: key A down and up
// with 120 ms after each.
const Bytes kOneMacroImage = {0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x02, 0x00,
                              0x00, 0x00, 0x78, 0x00, 0x8A, 0x04, 0x78, 0x00, 0x0A, 0x04};

TEST_F(SimMouseTest, MacroMemoryHoldsTheImageAndReadsItsMacros) {
  EXPECT_FALSE(Mouse().MacroImage().valid);  // erased
  EXPECT_EQ(WriteChunked(*radio_, kWriteMacro, 0, kOneMacroImage, kRadioFrameData), AllOk(2));
  const Bytes memory = Mouse().MacroMemory();
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 30), kOneMacroImage);
  const SimMemoryImage image = Mouse().MacroImage();
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_EQ(image.totalLength, 30);
  ASSERT_EQ(image.blocks.size(), 1u);
  EXPECT_EQ(image.blocks[0],
            (std::vector<SimMacroEvent>{{.delay = 120, .type = 10, .down = true, .button = 4},
                                        {.delay = 120, .type = 10, .down = false, .button = 4}}));
}

// Four complete shooting patterns as the mouse page packs them: 30
// bullets of six events per gun (left down/up, x and y correction, x and y
// back to 0), gun g's x correction g + 12 to the left, y 30 down, delay 95.
Bytes FourGunImage() {
  Bytes image = {0xAA, 0x55, 0x68, 0x0B, 0x04, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0x18, 0x00, 0xEC, 0x02, 0xC0, 0x05, 0x94, 0x08};
  for (uint8_t gun = 0; gun < 4; ++gun) {
    const Bytes head = {0xB4, 0x00, 0x00, 0x00};
    image.insert(image.end(), head.begin(), head.end());
    for (int bullet = 0; bullet < 30; ++bullet) {
      const Bytes events = {0x0A, 0x00, 0x81, 0x01, 0x00, 0x00, 0x01, 0x01,
                            0x05, 0x00, 0x84, uint8_t(12 + gun), 0x5F, 0x00, 0x05, 0x1E,
                            0x00, 0x00, 0x84, 0x00, 0x00, 0x00, 0x05, 0x00};
      image.insert(image.end(), events.begin(), events.end());
    }
  }
  return image;
}

TEST_F(SimMouseTest, ShootingMemoryTakesFiftySixBytesAFrameOnBothLinks) {
  const Bytes image = FourGunImage();
  ASSERT_EQ(image.size(), 2920u);
  // 52 frames of 56 and one of 8; the receiver carries them whole.
  EXPECT_EQ(WriteChunked(*radio_, kWriteShoot, 0, image, kCableFrameData), AllOk(53));
  const Bytes memory = Mouse().ShootMemory();
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 2920), image);
  const SimMemoryImage shot = Mouse().ShootImage();
  ASSERT_TRUE(shot.valid) << shot.problem;
  ASSERT_EQ(shot.blocks.size(), 4u);
  for (uint8_t gun = 0; gun < 4; ++gun) {
    ASSERT_EQ(shot.blocks[gun].size(), 180u);
    // Event 2 of each bullet: 05 00 84 (0C + gun).
    EXPECT_EQ(shot.blocks[gun][6 * 29 + 2],
              (SimMacroEvent{.delay = 5, .type = 4, .down = true, .button = uint8_t(12 + gun)}));
    EXPECT_EQ(shot.blocks[gun][6 * 29 + 3],
              (SimMacroEvent{.delay = 95, .type = 5, .down = false, .button = 30}));
  }
  EXPECT_EQ(Mouse().MacroImage().valid, false) << "a separate memory";
}

TEST_F(SimMouseTest, ShootingMemoryIsAsLargeAsTheMacroMemory) {
  const Bytes image = FourGunImage();
  // 4096 bytes: nothing may reach past it.
  EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, Request(kWriteShoot, 4088, Bytes(9, 1)))),
            kSimStatusBadRequest);
  Mouse().SetMacroUnits(8);  // 1024 bytes of each
  EXPECT_EQ(Mouse().ShootMemory().size(), 1024u);
  EXPECT_EQ(Mouse().MacroMemory().size(), 1024u);
  Bytes statuses = AllOk(18);
  statuses.push_back(kSimStatusBadRequest);  // the frame at 1008 runs past 1024
  EXPECT_EQ(WriteChunked(*cable_, kWriteShoot, 0, image), statuses);
  EXPECT_FALSE(Mouse().ShootImage().valid);
}

TEST_F(SimMouseTest, StatusRecordAndStreamedFrame) {
  // On battery at 85 %; byte 3 tells the link the request came by.
  EXPECT_EQ(ReadChunked(*cable_, kReadStatus, 0, 6), (Bytes{85, 2, 0, 0, 0, 0}));
  EXPECT_EQ(ReadChunked(*radio_, kReadStatus, 0, 6), (Bytes{85, 2, 0, 1, 0, 0}));
  Mouse().SetPower(15, kSimPowerCharging);
  EXPECT_EQ(ReadChunked(*radio_, kReadStatus, 0, 6), (Bytes{15, 1, 0, 1, 0, 0}));

  // 15 lights x 3 bytes: one frame on the cable.
  Bytes frame(45);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 5);
  EXPECT_EQ(WriteChunked(*cable_, kStream, 0, frame), AllOk(1));
  EXPECT_EQ(Mouse().LightFrame(), frame);
  EXPECT_EQ(Mouse().LightFrameCount(), 1u);
  const auto colours = Mouse().LightFrameColours();
  ASSERT_EQ(colours.size(), 15u);
  EXPECT_EQ(colours[14], (SimRgb{210, 215, 220}));
  // A frame for more lights than the mouse has is refused whole.
  EXPECT_EQ(WriteChunked(*cable_, kStream, 0, Bytes(48, 7)), Bytes{kSimStatusBadRequest});
  EXPECT_EQ(Mouse().LightFrame(), frame);
}

TEST_F(SimMouseTest, ReportsForChangesMadeOnTheMouse) {
  struct Case {
    const char* what;
    std::function<bool()> act;
    uint16_t usage;
  };
  CSimMouse& mouse = Mouse();
  const Case cases[] = {
      {"resync", [&] { return mouse.RequestResync(); }, 0x0401},
      {"click", [&] { return mouse.Click(); }, 0x0403},
      {"profile 5", [&] { return mouse.SwitchProfile(5); }, 0x1005},
      {"stage 2", [&] { return mouse.SwitchStage(2); }, 0x1125},
      {"DPI loop from 2", [&] { return mouse.CycleDpi(); }, 0x1135},
      {"heartbeat", [&] { return mouse.SendConsumerUsage(0x0404); }, 0x0404},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.act()) << c.what;
    EXPECT_EQ(ConsumerUsageOf(ReadOne(*cable_)), c.usage) << c.what;
  }
  EXPECT_EQ(mouse.ActiveProfile(), 5);
  EXPECT_EQ(mouse.ProfileArea(5)[12], 3);
  EXPECT_EQ(mouse.ProfileArea(0)[12], 1) << "other profiles keep their stage";
  EXPECT_EQ(mouse.ActiveDpiX(), 3200u);
}

TEST_F(SimMouseTest, DpiLoopSkipsDisabledStagesAndWraps) {
  // Stages 0 and 3 enabled only, stage 3 active.
  for (int s = 0; s < 5; ++s) {
    ASSERT_TRUE(Mouse().PatchRegion(CSimPeripheral::kSettings, 14 + 9 * size_t(s),
                                    Bytes{uint8_t(s == 0 || s == 3)}));
  }
  ASSERT_TRUE(Mouse().SwitchStage(3));
  ASSERT_TRUE(Mouse().CycleDpi());
  EXPECT_EQ(Mouse().ActiveStage(), 0);
  ASSERT_TRUE(Mouse().CycleDpi());
  EXPECT_EQ(Mouse().ActiveStage(), 3);
  for (int expected : {0x1130, 0x1100, 0x1130}) {
    EXPECT_EQ(ConsumerUsageOf(ReadOne(*cable_)), expected);
  }
  // Only one stage left enabled: the button does nothing.
  ASSERT_TRUE(Mouse().PatchRegion(CSimPeripheral::kSettings, 14, Bytes{0}));
  EXPECT_FALSE(Mouse().CycleDpi());
  EXPECT_EQ(Mouse().ActiveStage(), 3);
  EXPECT_TRUE(ReadOne(*cable_, 0).empty());
}

TEST_F(SimMouseTest, ReportsTakeTheReceiverWithoutTheCableAndNoneWhileOutOfReach) {
  ASSERT_TRUE(Mouse().Click());
  EXPECT_EQ(ConsumerUsageOf(ReadOne(*cable_)), 0x0403);
  EXPECT_TRUE(ReadOne(*radio_, 0).empty());

  m_.cable->Unplug();
  ASSERT_TRUE(Mouse().SwitchProfile(2));
  EXPECT_EQ(ConsumerUsageOf(ReadOne(*radio_)), 0x1002);

  m_.receiver->SetLinkUp(false);
  EXPECT_FALSE(Mouse().RequestResync());
  EXPECT_TRUE(ReadOne(*radio_, 0).empty());
}

TEST_F(SimMouseTest, LinkQueryIsTheReceiversAndNotTheMouses) {
  const auto up = Exchange(*radio_, Request(kLinkQuery, 0));
  EXPECT_EQ(SimFrameCommandOf(up), kLinkQuery);
  EXPECT_EQ(up[8], kSimLinkUp);
  EXPECT_EQ(Mouse().CommandCount(kLinkQuery), 0u);

  // Out of reach: the receiver answers every frame itself, nothing arrives.
  m_.receiver->SetLinkUp(false);
  const Bytes before = Mouse().Settings();
  EXPECT_EQ(Exchange(*radio_, Request(kLinkQuery, 0))[8], kSimLinkDown);
  for (const auto& frame : {Request(kBegin, 0), Request(kWriteSettings, 0, kWrittenBlock),
                            Request(kWriteShoot, 0, Bytes(56, 1))}) {
    EXPECT_EQ(SimFrameCommandOf(Exchange(*radio_, frame)), kSimUnreachableCommand);
  }
  EXPECT_EQ(m_.receiver->FramesWhileUnreachable(), 3u);
  EXPECT_EQ(Mouse().Settings(), before);
  EXPECT_EQ(Mouse().CommandCount(0x01), 0u);

  // The cable has no such command: a link query sent there reaches the
  // mouse, which refuses it, and is counted.
  EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, Request(kLinkQuery, 0))), kSimStatusUnsupported);
  EXPECT_EQ(Mouse().CommandCount(kLinkQuery), 1u);
}

TEST_F(SimMouseTest, FaultsAndPacingApplyToBothFaces) {
  // 0xFE in the second shooting frame: refused, not written; later frames pass.
  const Bytes image = FourGunImage();
  m_.receiver->FailStatus(kWriteShoot, 2, 0xFE);
  Bytes statuses = AllOk(1);
  statuses.push_back(0xFE);
  EXPECT_EQ(WriteChunked(*radio_, kWriteShoot, 0, image), statuses);
  EXPECT_EQ(Mouse().ShootMemory()[56], 0);
  EXPECT_EQ(Mouse().ShootMemory()[0], 0xAA);

  // The receiver's 24-byte limit holds for settings, not for shooting data.
  EXPECT_EQ(SimFrameStatusOf(Exchange(*radio_, Request(kWriteSettings, 0, Bytes(25, 0)))),
            kSimStatusBadRequest);

  m_.cable->FailNoReply(1);
  EXPECT_TRUE(Exchange(*cable_, Request(kBegin, 0), 50).empty());
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(kBegin, 0))), 0x01);

  bus_.SetPacing(true);
  m_.receiver->ClearReceived();
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(Exchange(*radio_, Request(kBegin, 0)).empty());
  const auto frames = m_.receiver->ReceivedFrames();
  ASSERT_EQ(frames.size(), 4u);
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].at - frames[i - 1].at, kSimUsbFrame);
  }
}

}  // namespace
}  // namespace talmi
