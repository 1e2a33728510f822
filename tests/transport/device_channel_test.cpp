// CDeviceChannel against the simulated keyboard, through the real CHidDevice:
// what reached the device, frame by frame, and what its memory holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <thread>

#include "channel_fixture.h"
#include "sim/report_descriptors.h"
#include "transport/device_records.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Deterministic bytes seed + 7 * i, truncated to 8 bits, so neighbouring bytes differ and a
// misplaced chunk shows up. Pattern(3, 1) is 1, 8, 15.
Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// Copy of n bytes starting at index at. Callers keep at + n within b.
Bytes Slice(const Bytes& b, size_t at, size_t n) {
  return Bytes(b.begin() + long(at), b.begin() + long(at + n));
}

// ---------------------------------------------------------------------------
// The frame itself.

TEST(FrameTest, BeginSessionFrameIsTheDocumentedBytes) {
  uint8_t f[frame::kSize];
  // A BeginSession frame with no data: report ID 0x04, then checksum bytes 0x01 0x00, then command
  // 0x01 with everything else zero. The checksum of 1 is the command byte alone.
  BuildFrame(f, Command::BeginSession, 0, {});
  Bytes want(frame::kSize, 0);
  want[0] = 0x04;
  want[1] = 0x01;
  want[2] = 0x00;
  want[3] = 0x01;
  EXPECT_EQ(Bytes(f, f + frame::kSize), want);
}

TEST(FrameTest, ChecksumCoversCommandThroughLastByte) {
  // 56 data bytes of 0xFF at offset 0x1234: 0x06 + 56 + 0x34 + 0x12 + 56 * 255.
  Bytes data(56, 0xFF);
  uint8_t f[frame::kSize];
  BuildFrame(f, Command::WriteSettings, 0x1234, data);
  // Worked: 6 + 56 + 52 + 18 + 14280 = 14412 = 0x384C, so f[1] is 0x4C and f[2] is 0x38.
  const unsigned sum = 0x06 + 56 + 0x34 + 0x12 + 56 * 255;
  EXPECT_EQ(f[1], sum & 0xFF);
  EXPECT_EQ(f[2], sum >> 8);
  EXPECT_EQ(f[5], 0x34);
  EXPECT_EQ(f[6], 0x12);
  // Byte 7 stays zero, and the data starts at byte 8.
  EXPECT_EQ(f[7], 0);
  // The report ID and the checksum bytes themselves are not summed.
  f[0] = 0x99;
  EXPECT_EQ(FrameChecksum(f), sum);
}

TEST(FrameTest, DataBeyondOneFrameIsNotTaken) {
  Bytes data = Pattern(80, 1);
  uint8_t f[frame::kSize];
  BuildFrame(f, Command::WriteMacroData, 0, data);
  // 80 bytes are offered and 56 are taken: 8 header bytes plus at most 56 data bytes fill the
  // 64-byte frame.
  EXPECT_EQ(f[frame::kOffLength], 56);
  EXPECT_EQ(Bytes(f + 8, f + 64), Slice(data, 0, 56));
}

// ---------------------------------------------------------------------------
// Link control.

TEST(LinkControlTest, ModesChunkSizesAndTableLength) {
  CDeviceChannel ch;
  EXPECT_EQ(ch.ChunkSize(), 24);  // before any link mode: cable mode, 24-byte chunks
  EXPECT_FALSE(ch.ReceiverMode());
  EXPECT_EQ(ch.TableLength(), 512);
  // Any value but the receiver's, even one no caller names, is the cable.
  for (int mode : {0, 1, 3, -1}) {
    ch.SetLinkMode(static_cast<LinkMode>(mode));
    EXPECT_FALSE(ch.ReceiverMode()) << mode;
    // Once a link mode has been set, cable mode uses 56-byte chunks, unlike the 24 of the
    // never-set default.
    EXPECT_EQ(ch.ChunkSize(), 56) << mode;
  }
  ch.SetLinkMode(LinkMode::Receiver);
  EXPECT_TRUE(ch.ReceiverMode());
  EXPECT_EQ(ch.ChunkSize(), 24);

  // Lengths up to 512 are accepted. 513 and 70000 are refused with kResultNothing and leave the
  // previous 384 in place.
  EXPECT_EQ(ch.SetTableLength(384), kResultOk);
  EXPECT_EQ(ch.TableLength(), 384);
  EXPECT_EQ(ch.SetTableLength(513), kResultNothing);
  EXPECT_EQ(ch.TableLength(), 384);
  EXPECT_EQ(ch.SetTableLength(70000), kResultNothing);
  EXPECT_EQ(ch.TableLength(), 384);
  EXPECT_EQ(ch.SetTableLength(512), kResultOk);
  EXPECT_EQ(ch.TableLength(), 512);
}

// ---------------------------------------------------------------------------
// Chunking per link mode: frame lengths and offsets the device received.

struct ChunkCase {
  // One scenario: a name for the test suffix, the command whose frames are counted, which link to
  // attach, the call that runs the transfer, and the frame lengths expected from offset start.
  const char* name;
  Command command;
  bool receiver;
  std::function<ChannelResult(CDeviceChannel&)> run;
  std::vector<int> lengths;
  int start;
};

// Parameterised over ChunkCase, on top of the fixture's bus and channel.
class ChunkingTest : public ChannelFixture, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkingTest, FramesAndOffsets) {
  const ChunkCase& c = GetParam();
  if (c.receiver) {
    AttachReceiver();
  } else {
    AttachCable();
  }
  ASSERT_EQ(c.run(channel_), kResultOk);
  // Frames are counted on the node of the link in use.
  const CSimNode& node = c.receiver ? static_cast<CSimNode&>(*kb_.receiver) : *kb_.cable;
  EXPECT_EQ(ChunksOf(node, c.command), Expected(c.lengths, c.start));
  // The keyboard firmware counted no bad frame during the transfer.
  EXPECT_EQ(kb_.keyboard->BadFrames(), 0u);
}

// Shared destination for the reads in the cases. It is larger than any read here, and its contents
// are not checked.
Bytes g_sink(1024);

// Worked chunking: the 34-byte info goes as one frame on the cable and as 24 + 10 on the receiver.
// A 512-byte table goes as nine 56s + 8 or twenty-one 24s + 8, and the 170 attribute bytes as 3 ×
// 56 + 2. A bitmap at index 5 lands at offset 15, three bytes per index.
INSTANTIATE_TEST_SUITE_P(
    Links, ChunkingTest,
    ::testing::Values(
        ChunkCase{"InfoCable", Command::ReadDeviceInfo, false,
                  [](CDeviceChannel& ch) { return ch.ReadDeviceInfo(g_sink); }, {34}, 0},
        ChunkCase{"InfoReceiver", Command::ReadDeviceInfo, true,
                  [](CDeviceChannel& ch) { return ch.ReadDeviceInfo(g_sink); }, {24, 10}, 0},
        ChunkCase{"SettingsCable", Command::ReadSettings, false,
                  [](CDeviceChannel& ch) { return ch.ReadSettings({g_sink.data(), 26}, 75); },
                  {26}, 75},
        ChunkCase{"SettingsReceiver", Command::ReadSettings, true,
                  [](CDeviceChannel& ch) { return ch.ReadSettings({g_sink.data(), 26}, 75); },
                  {24, 2}, 75},
        ChunkCase{"KeyTableCable", Command::WriteKeyTable, false,
                  [](CDeviceChannel& ch) { return ch.WriteKeyTable(Pattern(512, 3), 0); },
                  {56, 56, 56, 56, 56, 56, 56, 56, 56, 8}, 0},
        ChunkCase{"KeyTableReceiver", Command::WriteKeyTable, true,
                  [](CDeviceChannel& ch) { return ch.WriteKeyTable(Pattern(512, 3), 0); },
                  {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
                   24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 8}, 0},
        ChunkCase{"AttributesCable", Command::ReadKeyAttributes, false,
                  [](CDeviceChannel& ch) { return ch.ReadKeyAttributes(g_sink); },
                  {56, 56, 56, 2}, 0},
        ChunkCase{"AttributesReceiver", Command::ReadKeyAttributes, true,
                  [](CDeviceChannel& ch) { return ch.ReadKeyAttributes(g_sink); },
                  {24, 24, 24, 24, 24, 24, 24, 2}, 0},
        ChunkCase{"ReadKeyTableShortTable", Command::ReadKeyTable, false,
                  [](CDeviceChannel& ch) {
                    // 3 * 128 = 384 bytes, which needs six 56-byte frames and one of 48. If the
                    // length is refused, kResultBadBank is returned as a marker so the case fails.
                    if (ch.SetTableLength(3 * 128) != kResultOk) return kResultBadBank;
                    return ch.ReadKeyTable(g_sink);
                  },
                  {56, 56, 56, 56, 56, 56, 48}, 0},
        ChunkCase{"MacroReceiver", Command::WriteMacroData, true,
                  [](CDeviceChannel& ch) { return ch.WriteMacroData(Pattern(50, 9)); },
                  {24, 24, 2}, 0},
        ChunkCase{"StatusBlockReceiver", Command::ReadStatusBlock, true,
                  [](CDeviceChannel& ch) { return ch.ReadStatusBlock({g_sink.data(), 6}, 0); },
                  {6}, 0},
        ChunkCase{"BitmapAtIndex", Command::WriteKeyBitmap, false,
                  [](CDeviceChannel& ch) { return ch.WriteKeyBitmap(Pattern(21, 0), 5); },
                  {21}, 15},
        ChunkCase{"StreamCable", Command::StreamLightFrame, false,
                  [](CDeviceChannel& ch) { return ch.StreamLightFrame(Pattern(510, 1)); },
                  {56, 56, 56, 56, 56, 56, 56, 56, 56, 6}, 0}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

// A page that never sets the link mode (mouse pad, headset) transfers through
// the cable object in 24-byte chunks.
TEST_F(ChannelFixture, LinkModeNeverSetUsesCableWith24ByteChunks) {
  {
    // Opens the cable and sets the open flag but never calls SetLinkMode, unlike AttachCable.
    std::lock_guard<std::mutex> io(channel_.IoLock());
    ASSERT_TRUE(channel_.Cable().Open(cablePath_, kHidOpenReadWrite));
    channel_.SetOpen(true);
  }
  Bytes block(26);
  ASSERT_EQ(channel_.ReadSettings(block, 0), kResultOk);
  // 26 bytes go as 24 + 2 on the cable node, and the receiver sees nothing.
  EXPECT_EQ(ChunksOf(*kb_.cable, Command::ReadSettings), Expected({24, 2}));
  EXPECT_EQ(kb_.receiver->ReceivedCount(), 0u);
}

// ---------------------------------------------------------------------------
// Memory: what the channel reads is what the device holds, what it writes
// lands there.

TEST_F(ChannelFixture, ReadsMatchDeviceMemoryOnBothLinks) {
  // The second pass attaches the receiver and repeats every read over that link.
  for (bool receiver : {false, true}) {
    SCOPED_TRACE(receiver ? "receiver" : "cable");
    if (receiver) {
      AttachReceiver();
    } else {
      AttachCable();
    }
    Bytes info(kDeviceInfoLength, 0xEE);
    ASSERT_EQ(channel_.ReadDeviceInfo(info), kResultOk);
    EXPECT_EQ(info, kb_.keyboard->Info());

    Bytes block(KeyboardSettingsBlock::kWireSize, 0xEE);
    ASSERT_EQ(channel_.ReadSettings(block, KeyboardSettingsBlock::ProfileOffset(2)), kResultOk);
    EXPECT_EQ(block, kb_.keyboard->SettingsBlock(2));

    DeviceInfoRecord record;
    // Decode returns 1 on success. The table length comes from the device's own info record, so
    // the read asks for exactly what the device holds.
    ASSERT_EQ(DeviceInfoRecord::Decode(info, record), 1);
    ASSERT_EQ(channel_.SetTableLength(unsigned(record.KeyTableBytes())), kResultOk);
    Bytes table(channel_.TableLength(), 0xEE);
    ASSERT_EQ(channel_.ReadKeyTable(table), kResultOk);
    EXPECT_EQ(table, Slice(kb_.keyboard->DefaultKeyTable(), 0, table.size()));

    // Attributes are a third of the table length, rounded down: 512 / 3 = 170.
    Bytes attributes(channel_.TableLength() / 3, 0xEE);
    ASSERT_EQ(channel_.ReadKeyAttributes(attributes), kResultOk);
    EXPECT_EQ(attributes, Slice(kb_.keyboard->KeyAttributes(), 0, attributes.size()));
  }
}

TEST_F(ChannelFixture, WritesLandInDeviceMemory) {
  AttachReceiver();
  // The writes are made inside a session. WritesOutsideSession being 0 afterwards shows each write
  // fell between BeginSession and EndSession.
  ASSERT_EQ(channel_.BeginSession(), kResultOk);
  EXPECT_TRUE(kb_.keyboard->SessionOpen());

  const Bytes block = Pattern(26, 0x40);
  // Offset 3 * 25 is settings block 3, as the later check against SettingsBlock(3) shows.
  ASSERT_EQ(channel_.WriteSettings(block, 3 * 25), kResultOk);
  const Bytes table = Pattern(512, 0x11);
  ASSERT_EQ(channel_.WriteKeyTable(table, 0), kResultOk);
  const Bytes macro = Pattern(300, 0x22);
  ASSERT_EQ(channel_.WriteMacroData(macro), kResultOk);
  const Bytes bitmap = Pattern(21, 0x33);
  uint8_t status = 0xEE;
  // The bitmap write hands back the device's status byte, which is 0 on success.
  ASSERT_EQ(channel_.WriteKeyBitmap(bitmap, 0, &status), kResultOk);
  EXPECT_EQ(status, 0);

  ASSERT_EQ(channel_.EndSession(), kResultOk);
  EXPECT_FALSE(kb_.keyboard->SessionOpen());
  EXPECT_EQ(kb_.keyboard->WritesOutsideSession(), 0u);

  EXPECT_EQ(kb_.keyboard->SettingsBlock(3), block);
  EXPECT_EQ(kb_.keyboard->KeyTable(), table);
  EXPECT_EQ(Slice(kb_.keyboard->MacroMemory(), 0, macro.size()), macro);
  EXPECT_EQ(kb_.keyboard->CustomSelection(), bitmap);
}

TEST_F(ChannelFixture, StreamedFrameAndHostLightingReachTheKeyboard) {
  DebugCapture capture;
  // Debug output is on, so the empty capture below shows that the stream path itself writes
  // nothing.
  SetDebugOutputEnabled(true);
  AttachCable();
  const Bytes frame510 = Pattern(510, 5);
  ASSERT_EQ(channel_.StreamLightFrame(frame510), kResultOk);
  EXPECT_EQ(Slice(kb_.keyboard->LightFrame(), 0, 510), frame510);
  EXPECT_EQ(kb_.keyboard->LightFrameCount(), 1u);
  // The stream path writes no hex dumps.
  EXPECT_TRUE(capture.Lines().empty());

  EXPECT_FALSE(kb_.keyboard->HostLighting());
  ASSERT_EQ(channel_.HostLightingOn(), kResultOk);
  EXPECT_TRUE(kb_.keyboard->HostLighting());
}

TEST_F(ChannelFixture, StreamOnTheReceiverSendsNothing) {
  AttachReceiver();
  // On the receiver the stream returns Ok, yet neither node receives a frame.
  EXPECT_EQ(channel_.StreamLightFrame(Pattern(510, 5)), kResultOk);
  EXPECT_EQ(kb_.receiver->ReceivedCount(), 0u);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
}

// ---------------------------------------------------------------------------
// Shooting data: 56-byte frames on both links. The keyboard firmware does not
// take 0x17, so this one carries shooting memory as the mouse does.

class CShootingKeyboard : public CSimKeyboard {
 public:
  // Name of the region that holds shooting memory, used both to add it and to read it back.
  static constexpr const char* kShoot = "shoot";
  // Gives the firmware a 1024-byte region and maps the shoot write command onto it.
  CShootingKeyboard() {
    AddRegion(kShoot, 1024);
    MapWrite(SimCommand::WriteShoot, kShoot);
  }
};

class ShootTest : public ChannelFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Replaces the fixture's keyboard with the shooting firmware. Both nodes are built over that one
  // firmware object with the same interface descriptor, attached to it, then plugged and
  // registered in the order ChannelFixture::SetUp uses.
  void SetUp() override {
    firmware_ = std::make_shared<CShootingKeyboard>();
    const std::vector<uint8_t> descriptor(std::begin(kSimKeyboardInterface1Descriptor),
                                          std::end(kSimKeyboardInterface1Descriptor));
    // A single vendor output report of 64 bytes, the frame size.
    const std::vector<SimOutputReport> outputs = {{kSimVendorReportId, 64}};
    kb_.keyboard = firmware_;
    kb_.cable = std::make_shared<CSimDeviceNode>(
        SimNodeIdentity{"keyboard", 0x320F, 0x5055, 0x0100, 1, descriptor}, outputs, firmware_);
    kb_.receiver = std::make_shared<CSimReceiverNode>(
        SimNodeIdentity{"keyboard-receiver", 0x320F, 0x5088, 0x0100, 1, descriptor}, outputs,
        firmware_);
    firmware_->AttachNode(kb_.cable);
    firmware_->AttachNode(kb_.receiver);
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    ASSERT_TRUE(bus_.Plug(kb_.receiver));
    RegisterSimBus(bus_);
    cablePath_ = FindPath("keyboard", "&col04");
    receiverPath_ = FindPath("keyboard-receiver", "&col04");
  }
  std::shared_ptr<CShootingKeyboard> firmware_;
};

TEST_P(ShootTest, FiftySixByteFramesOnBothLinks) {
  const bool receiver = GetParam();
  if (receiver) {
    AttachReceiver();
  } else {
    AttachCable();
  }
  const Bytes image = Pattern(130, 0x55);
  ASSERT_EQ(channel_.WriteShootData(image), kResultOk);
  const CSimNode& node = receiver ? static_cast<CSimNode&>(*kb_.receiver) : *kb_.cable;
  // 130 bytes go as 56 + 56 + 18 on both links, whereas other commands use 24-byte chunks on the
  // receiver.
  EXPECT_EQ(ChunksOf(node, Command::WriteShootData), Expected({56, 56, 18}));
  EXPECT_EQ(Slice(firmware_->Region(CShootingKeyboard::kShoot), 0, image.size()), image);
}

INSTANTIATE_TEST_SUITE_P(Links, ShootTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Receiver" : "Cable");
                         });

// ---------------------------------------------------------------------------
// Status faults end the transfer at the faulty chunk.

struct StatusCase {
  // status is the byte the device answers with, chunk is the 1-based chunk that receives it, and
  // want is the expected result.
  uint8_t status;
  int chunk;
  ChannelResult want;
};

// Parameterised over StatusCase, on top of the fixture's bus and channel.
class StatusFaultTest : public ChannelFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusFaultTest, WriteStopsAtTheFaultyChunk) {
  const auto& c = GetParam();
  AttachReceiver();
  const Bytes before = kb_.keyboard->SettingsBlock(1);
  // The receiver answers the chosen chunk of WriteSettings with the fault status.
  kb_.receiver->FailStatus(CommandByte(Command::WriteSettings), c.chunk, c.status);
  const Bytes block = Pattern(26, 0x70);
  // Block 1 sits at offset 25. On the receiver its 26 bytes go as chunks of 24 and 2.
  EXPECT_EQ(channel_.WriteSettings(block, 25), c.want);
  // Nothing is sent after the refused chunk.
  EXPECT_EQ(ChunksOf(*kb_.receiver, Command::WriteSettings).size(), size_t(c.chunk));
  const Bytes after = kb_.keyboard->SettingsBlock(1);
  // A fault on chunk 2 leaves the first 24 bytes written and the last 2 unchanged. A fault on
  // chunk 1 leaves the whole block untouched.
  if (c.chunk == 2) {
    EXPECT_EQ(Slice(after, 0, 24), Slice(block, 0, 24));
    EXPECT_EQ(Slice(after, 24, 2), Slice(before, 24, 2));
  } else {
    EXPECT_EQ(after, before);
  }
}

TEST_P(StatusFaultTest, ReadKeepsTheChunksBeforeTheFault) {
  const auto& c = GetParam();
  AttachCable();
  kb_.cable->FailStatus(CommandByte(Command::ReadKeyAttributes), c.chunk, c.status);
  Bytes dest(170, 0xEE);
  EXPECT_EQ(channel_.ReadKeyAttributes(dest), c.want);
  EXPECT_EQ(ChunksOf(*kb_.cable, Command::ReadKeyAttributes).size(), size_t(c.chunk));
  // The chunks before the faulty one, 56 bytes each on the cable, are copied into dest, and the
  // rest keeps its 0xEE fill. For chunk 2 that is 56 good bytes and 114 untouched.
  const size_t good = size_t(c.chunk - 1) * 56;
  EXPECT_EQ(Slice(dest, 0, good), Slice(kb_.keyboard->KeyAttributes(), 0, good));
  EXPECT_EQ(Slice(dest, good, 170 - good), Bytes(170 - good, 0xEE));
}

INSTANTIATE_TEST_SUITE_P(Faults, StatusFaultTest,
                         ::testing::Values(StatusCase{0xFE, 2, kResultStatusRejected},
                                           StatusCase{0xFF, 2, kResultStatusError},
                                           StatusCase{0xFE, 1, kResultStatusRejected}));

TEST_F(ChannelFixture, StreamStatusEndsTheFrameAndAPulledCableFailsTheWrite) {
  AttachCable();
  // The second stream chunk is refused, so two frames were sent and the result is the refusal.
  kb_.cable->FailStatus(CommandByte(Command::StreamLightFrame), 2, 0xFE);
  EXPECT_EQ(channel_.StreamLightFrame(Pattern(510, 1)), kResultStatusRejected);
  EXPECT_EQ(ChunksOf(*kb_.cable, Command::StreamLightFrame), Expected({56, 56}));
  // Once the cable is pulled, the first write fails, giving NotWritten rather than Nothing.
  bus_.Unplug("keyboard");
  EXPECT_EQ(channel_.StreamLightFrame(Pattern(510, 1)), kResultNotWritten);
}

TEST_F(ChannelFixture, EndSessionPausesBeforeItsFrame) {
  AttachCable();
  ASSERT_EQ(channel_.BeginSession(), kResultOk);
  ASSERT_EQ(channel_.EndSession(), kResultOk);
  const auto frames = kb_.cable->ReceivedFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].bytes[frame::kOffCommand], CommandByte(Command::EndSession));
  // The pause is measured from the timestamps of the two frames the node received.
  EXPECT_GE(frames[1].at - frames[0].at, std::chrono::milliseconds(kEndSessionDelayMs));
}

TEST_F(ChannelFixture, KeyBitmapHandsBackTheStatusByte) {
  AttachCable();
  kb_.cable->FailStatus(CommandByte(Command::WriteKeyBitmap), 1, 0xFE);
  uint8_t status = 0;
  // The refusal reaches the caller both as the result and through the status pointer.
  EXPECT_EQ(channel_.WriteKeyBitmap(Pattern(21, 1), 0, &status), kResultStatusRejected);
  EXPECT_EQ(status, 0xFE);
}

// ---------------------------------------------------------------------------
// Refusals that must not touch the device.

TEST_F(ChannelFixture, RefusedRequestsDoNoIo) {
  AttachCable();
  Bytes big(600);
  uint8_t status = 0;
  // Bank 1 is refused with BadBank. Every other refusal below is kResultNothing.
  EXPECT_EQ(channel_.WriteKeyTable(big, 1), kResultBadBank);
  EXPECT_EQ(channel_.WriteKeyTable({big.data(), 100}, 0), kResultNothing);  // shorter than the table
  // Each buffer is one byte off: 511 for a 512 table, 169 for 170 attributes, 33 for 34 info
  // bytes. 57 is more than one frame's 56 data bytes.
  EXPECT_EQ(channel_.ReadKeyTable({big.data(), 511}), kResultNothing);
  EXPECT_EQ(channel_.ReadKeyAttributes({big.data(), 169}), kResultNothing);
  EXPECT_EQ(channel_.ReadDeviceInfo({big.data(), 33}), kResultNothing);
  EXPECT_EQ(channel_.WriteKeyBitmap({big.data(), 57}, 0, &status), kResultNothing);
  EXPECT_EQ(channel_.ReadStatusBlock({big.data(), 57}, 0), kResultNothing);
  // The 16-bit offset would wrap.
  EXPECT_EQ(channel_.WriteSettings({big.data(), 100}, 0xFFC0), kResultNothing);
  EXPECT_EQ(channel_.ReadSettings({big.data(), 0x41}, 0xFFC0), kResultNothing);
  // Bitmap index 0x5556 times 3 is 0x10002, which does not fit in 16 bits.
  EXPECT_EQ(channel_.WriteKeyBitmap({big.data(), 3}, 0x5556), kResultNothing);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
}

TEST_F(ChannelFixture, ClosedChannelReturnsZeroWithoutIo) {
  // The HID object is open but the owner has not set the open flag.
  {
    std::lock_guard<std::mutex> io(channel_.IoLock());
    ASSERT_TRUE(channel_.Cable().Open(cablePath_, kHidOpenReadWrite));
  }
  Bytes buf(512);
  // Every public transfer, the raw Transact included, must return Nothing and send nothing while
  // the open flag is clear.
  const std::vector<std::function<ChannelResult()>> ops = {
      [&] { return channel_.BeginSession(); },
      [&] { return channel_.EndSession(); },
      [&] { return channel_.ReadDeviceInfo(buf); },
      [&] { return channel_.ReadSettings({buf.data(), 26}, 0); },
      [&] { return channel_.WriteSettings({buf.data(), 26}, 0); },
      [&] { return channel_.ReadKeyTable(buf); },
      [&] { return channel_.WriteKeyTable(buf, 0); },
      [&] { return channel_.WriteKeyBitmap({buf.data(), 21}, 0); },
      [&] { return channel_.StreamLightFrame({buf.data(), 510}); },
      [&] { return channel_.WriteMacroData({buf.data(), 100}); },
      [&] { return channel_.WriteShootData({buf.data(), 100}); },
      [&] { return channel_.ReadStatusBlock({buf.data(), 6}, 0); },
      [&] { return channel_.ReadKeyAttributes(buf); },
      [&] { return channel_.HostLightingOn(); },
      [&] { return channel_.Transact(buf, buf); },
  };
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(ops[i](), kResultNothing) << "op " << i;
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
  // A refused call leaves no transfer marked as running.
  EXPECT_FALSE(channel_.Busy());
}

// ---------------------------------------------------------------------------
// The link query.

TEST_F(ChannelFixture, LinkQueryOnTheCableDoesNoIo) {
  EXPECT_EQ(channel_.QueryReceiverLink(), 1);  // not even open
  AttachCable();
  EXPECT_EQ(channel_.QueryReceiverLink(), 1);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
  EXPECT_EQ(kb_.receiver->ReceivedCount(), 0u);
}

TEST_F(ChannelFixture, LinkQueryOnTheReceiverFollowsTheRadio) {
  AttachReceiver();
  EXPECT_EQ(channel_.QueryReceiverLink(), 1);
  kb_.receiver->SetLinkUp(false);
  EXPECT_EQ(channel_.QueryReceiverLink(), 0);
  kb_.receiver->SetLinkUp(true);
  EXPECT_EQ(channel_.QueryReceiverLink(), 1);
  // Each of the three queries sent one zero-length frame to the receiver.
  EXPECT_EQ(ChunksOf(*kb_.receiver, Command::QueryReceiverLink), Expected({0, 0, 0}));
}

// ---------------------------------------------------------------------------
// The receiver's "unreachable" answer.

TEST_F(ChannelFixture, UnreachableKeyboardGivesMinus101AtOnce) {
  AttachReceiver();
  kb_.receiver->SetLinkUp(false);
  Bytes info(kDeviceInfoLength, 0xEE);
  EXPECT_EQ(channel_.ReadDeviceInfo(info), kResultUnreachable);
  // One frame went out and the receiver answered unreachable. The keyboard never saw the command,
  // and info keeps its fill.
  EXPECT_EQ(ChunksOf(*kb_.receiver, Command::ReadDeviceInfo).size(), 1u);
  EXPECT_EQ(info, Bytes(kDeviceInfoLength, 0xEE));
  EXPECT_EQ(kb_.keyboard->CommandCount(CommandByte(Command::ReadDeviceInfo)), 0u);

  // One dropped answer over the air, then the keyboard is back.
  kb_.receiver->SetLinkUp(true);
  // Only the next answer is unreachable, so the caller's repeat succeeds and lands in block 0.
  kb_.receiver->FailUnreachable(1);
  EXPECT_EQ(channel_.WriteSettings(Pattern(26, 1), 0), kResultUnreachable);
  EXPECT_EQ(channel_.WriteSettings(Pattern(26, 1), 0), kResultOk);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(0), Pattern(26, 1));
}

// ---------------------------------------------------------------------------
// Echo handling.

TEST_F(ChannelFixture, StaleReplyBeforeTheEchoIsSkipped) {
  AttachCable();
  // One stale reply is queued ahead of the real one. The channel reads past it to the reply that
  // echoes its command.
  kb_.cable->InjectStaleReply(1);
  Bytes info(kDeviceInfoLength);
  ASSERT_EQ(channel_.ReadDeviceInfo(info), kResultOk);
  EXPECT_EQ(info, kb_.keyboard->Info());
  // The next transaction is not confused by leftovers.
  Bytes block(26);
  ASSERT_EQ(channel_.ReadSettings(block, 0), kResultOk);
  EXPECT_EQ(block, kb_.keyboard->SettingsBlock(0));
}

TEST_F(ChannelFixture, NoEchoInTwoReadsHandsBackTheLastReply) {
  AttachCable();
  // Both reads see a wrong echo: the last reply stands, status passes.
  kb_.cable->InjectStaleReply(1);
  // A stale reply, then a wrong echo: neither of the two reply reads matches, and Transact still
  // returns Ok with the second reply.
  kb_.cable->FailWrongEcho(1);
  Bytes reply(frame::kSize);
  Bytes request(frame::kSize);
  BuildFrame(request.data(), Command::BeginSession, 0, {});
  EXPECT_EQ(channel_.Transact(request, reply), kResultOk);
  EXPECT_NE(reply[frame::kOffCommand], CommandByte(Command::BeginSession));
}

// 0xAA means "unreachable" only from the receiver.
TEST_F(ChannelFixture, EchoByteAaOnTheCableIsNotUnreachable) {
  AttachCable();
  kb_.cable->InjectStaleReply(1);
  // The wrong echo byte here is kReceiverUnreachable. On the cable it is passed back as an
  // ordinary reply.
  kb_.cable->FailWrongEcho(1, kReceiverUnreachable);
  Bytes request(frame::kSize), reply(frame::kSize);
  BuildFrame(request.data(), Command::HostLightingOn, 0, {});
  EXPECT_EQ(channel_.Transact(request, reply), kResultOk);
  EXPECT_EQ(reply[frame::kOffCommand], kReceiverUnreachable);
}

// ---------------------------------------------------------------------------
// A device that stops answering or goes away.

// Tests that wait out a time-out shorten it: the behaviour is the same.
constexpr ChannelTimeouts kShortTimeouts{.cableMs = 100, .receiverMs = 100};

TEST_F(ChannelFixture, UnplugMidTransferEndsWithinTheTimeOutBound) {
  channel_.SetTimeouts(kShortTimeouts);
  AttachCable();
  // The node disconnects after its third frame, so the third request is written but never
  // answered.
  kb_.cable->FailUnplugAfterFrames(3);
  const auto start = std::chrono::steady_clock::now();
  const ChannelResult result = channel_.WriteKeyTable(Pattern(512, 1), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, kResultNothing);  // the third request went out, its reply never came
  EXPECT_EQ(ChunksOf(*kb_.cable, Command::WriteKeyTable).size(), 3u);
  // One write and two reply reads at most.
  EXPECT_LT(elapsed, std::chrono::milliseconds(kCableTimeoutMs));
  // Later requests cannot be written.
  EXPECT_EQ(channel_.BeginSession(), kResultNotWritten);
  // The failure leaves no transfer marked busy.
  EXPECT_FALSE(channel_.Busy());
}

TEST_F(ChannelFixture, SilentDeviceCostsTheReadTimeOutThenRecovers) {
  channel_.SetTimeouts(kShortTimeouts);
  AttachCable();
  // Only one request goes unanswered, and the next BeginSession is answered normally.
  kb_.cable->FailNoReply(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(channel_.BeginSession(), kResultNothing);
  // Two reply reads of the channel's own time-out, not the device default.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kCableTimeoutMs));
  // The shortened time-outs are still set after the failure.
  EXPECT_EQ(channel_.Timeouts().cableMs, kShortTimeouts.cableMs);
  EXPECT_EQ(channel_.BeginSession(), kResultOk);
  // The cable received both BeginSession frames: the unanswered one and the repeat.
  EXPECT_EQ(ChunksOf(*kb_.cable, Command::BeginSession).size(), 2u);
}

// ---------------------------------------------------------------------------
// Debug dumps.

TEST_F(ChannelFixture, HexDumpsOfRequestAndReply) {
  DebugCapture capture;
  AttachCable();
  ASSERT_EQ(channel_.BeginSession(), kResultOk);
  EXPECT_TRUE(capture.Lines().empty());  // off by default

  SetDebugOutputEnabled(true);
  ASSERT_EQ(channel_.BeginSession(), kResultOk);
  const auto lines = capture.Lines();
  // Six lines per transaction: a label line, two lines of 32 bytes for the 64-byte request,
  // another label line, and two lines for the reply.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "命令");
  // Request bytes: report ID 04, checksum 01 00, command 01, then zeros. The two halves of each
  // line use different spacing.
  EXPECT_EQ(lines[1],
            "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  "
            "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
  EXPECT_EQ(lines[2],
            "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  "
            "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
  EXPECT_EQ(lines[3], "返回");
  // The reply echoes the command.
  EXPECT_EQ(lines[4].substr(9, 2), "01");
  EXPECT_EQ(lines[4].size(), lines[1].size());
  EXPECT_EQ(lines[5].size(), lines[2].size());
}

// ---------------------------------------------------------------------------
// Threads: streamed frames give way to configuration transfers.

TEST_F(ChannelFixture, StreamDropsChunksWhileAReadRunsAndTheReadIsUndisturbed) {
  DebugCapture capture;
  SetDebugOutputEnabled(true);
  AttachCable();
  // Slow replies keep the read's transactions long enough to meet the stream.
  kb_.cable->SetReplyDelay(5);

  std::atomic<bool> reading{true};
  std::atomic<bool> streaming{false};
  std::atomic<int> streamFailures{0};
  // Streams frames back to back until the reads are done. streaming marks that at least one stream
  // call has returned.
  std::thread streamer([&] {
    const Bytes lights = Pattern(510, 9);
    while (reading.load()) {
      if (channel_.StreamLightFrame(lights) != kResultOk) streamFailures++;
      streaming = true;
    }
  });
  while (!streaming.load()) std::this_thread::yield();
  // Read until the stream has met a read (a generous bound on the rounds).
  int rounds = 0;
  bool undisturbed = true;
  // Reads the 512-byte settings until the capture holds the line checked below, for at most 50
  // rounds.
  for (; rounds < 50 && capture.Count("放弃灯光数据") == 0; ++rounds) {
    Bytes settings(512, 0xEE);
    const ChannelResult result = channel_.ReadSettings(settings, 0);
    // Every read must succeed and match the whole settings memory, however the stream interleaves
    // with it.
    undisturbed = undisturbed && result == kResultOk && settings == kb_.keyboard->Settings();
  }
  reading = false;
  streamer.join();

  EXPECT_TRUE(undisturbed);
  // Dropped chunks are not failures: every stream call still returns Ok.
  EXPECT_EQ(streamFailures.load(), 0);
  EXPECT_GT(capture.Count("放弃灯光数据"), 0u);
  const auto reads = ChunksOf(*kb_.cable, Command::ReadSettings);
  ASSERT_GT(rounds, 0);
  // Each 512-byte read is exactly ten cable frames, 9 × 56 + 8, so no read chunk was lost or
  // repeated.
  ASSERT_EQ(reads.size(), size_t(rounds) * 10);
  EXPECT_EQ(std::vector<Chunk>(reads.begin(), reads.begin() + 10),
            Expected({56, 56, 56, 56, 56, 56, 56, 56, 56, 8}));
}

TEST_F(ChannelFixture, ConcurrentTransfersKeepTheirPairsWhole) {
  AttachCable();
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      // Each round writes block 4 with a different pattern. The last one, Pattern(26, 39), must be
      // what remains.
      if (channel_.WriteSettings(Pattern(26, uint8_t(i)), 4 * 25) != kResultOk) failures++;
    }
  });
  std::thread streamer([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (channel_.StreamLightFrame(Pattern(510, uint8_t(i))) != kResultOk) failures++;
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    Bytes info(kDeviceInfoLength);
    // Reads on the main thread race the writer and the streamer. A mismatched request and reply
    // pair would show as a failure or as wrong info.
    if (channel_.ReadDeviceInfo(info) != kResultOk || info != kb_.keyboard->Info()) failures++;
  }
  writer.join();
  streamer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(4), Pattern(26, uint8_t(kRounds - 1)));
  // Interleaving left no malformed frame at the firmware.
  EXPECT_EQ(kb_.keyboard->BadFrames(), 0u);
}

}  // namespace
}  // namespace talmi::test
