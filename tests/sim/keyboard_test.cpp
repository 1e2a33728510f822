// The keyboard firmware as the host meets it: frame checks, replies, and
// what its memory holds after the host's writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "sim/report_descriptors.h"
#include "sim/sim_keyboard.h"
#include "tests/sim/sim_test_util.h"
#include "transport/device_records.h"

namespace talmi {
namespace {

using namespace simtest;

// Plugs only the cable node, so every request reaches the firmware directly; tests that need the
// receiver plug it themselves.
class SimKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kb_ = MakeSimKeyboard();
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    conn_ = OpenRw(bus_, "sim:keyboard");
    ASSERT_NE(conn_, nullptr);
  }

  std::vector<uint8_t> Ask(const std::vector<uint8_t>& frame) { return Exchange(*conn_, frame); }

  // A chunked transfer as a host does it, 56 bytes per frame.
  void WriteChunked(uint8_t command, uint16_t offset, const std::vector<uint8_t>& bytes) {
    // Expects one OK status per chunk, a rounded-up division: 300 bytes give (300 + 55) / 56 = 6
    // chunks.
    ASSERT_EQ(simtest::WriteChunked(*conn_, command, offset, bytes),
              AllOk((bytes.size() + kSimFrameDataMax - 1) / kSimFrameDataMax));
  }

  std::vector<uint8_t> ReadChunked(uint8_t command, uint16_t offset, size_t length) {
    return simtest::ReadChunked(*conn_, command, offset, length);
  }

  CSimBus bus_;
  SimKeyboardSet kb_;
  std::unique_ptr<IHidConnection> conn_;
};

TEST(SimProtocol, ChecksumIsTheSumOfBytesThreeToSixtyThree) {
  const auto begin = SimBuildRequest(0x01, 0);
  ASSERT_EQ(begin.size(), 64u);
  // The head is the report ID, the checksum low byte then high byte, then the command; for begin
  // with no data the sum is just the command, 0x01.
  const std::vector<uint8_t> head = {0x04, 0x01, 0x00, 0x01};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), begin.begin()));
  EXPECT_TRUE(std::all_of(begin.begin() + 4, begin.end(), [](uint8_t b) { return b == 0; }));

  // 56 data bytes of 0xFF plus command, length and offset overflow a byte.
  std::vector<uint8_t> data(56, 0xFF);
  const auto big = SimBuildRequest(0x06, 0x0119, data);
  // The sum covers command, length, both offset bytes and the data: 6 + 56 + 25 + 1 + 14280 =
  // 14368 = 0x3820, so byte 1 is 0x20 and byte 2 is 0x38.
  const uint32_t sum = 0x06 + 56 + 0x19 + 0x01 + 56 * 0xFF;
  EXPECT_EQ(big[1], sum & 0xFF);
  EXPECT_EQ(big[2], (sum >> 8) & 0xFF);
  EXPECT_EQ(SimFrameOffsetOf(big), 0x0119);
}

TEST_F(SimKeyboardTest, RepliesEchoTheCommandAndOffsetWithAValidChecksum) {
  const auto reply = Ask(ReadRequest(0x05, 25, 26));
  ASSERT_EQ(reply.size(), 64u);
  EXPECT_EQ(reply[kSimFrameReportId], kSimVendorReportId);
  EXPECT_EQ(SimFrameCommandOf(reply), 0x05);
  EXPECT_EQ(SimFrameOffsetOf(reply), 25);
  EXPECT_EQ(SimFrameLengthOf(reply), 26);
  EXPECT_EQ(SimFrameStatusOf(reply), kSimStatusOk);
  EXPECT_EQ(reply[1] | (reply[2] << 8), SimFrameChecksum(reply));
}

// Each malformed frame gets a reply echoing its command with an error status and zero length, and
// settings stay unchanged; only the five bad-request cases raise BadFrames, the two unsupported
// ones do not.
TEST_F(SimKeyboardTest, MalformedRequestsAreRefusedAndChangeNothing) {
  const auto before = kb_.keyboard->Settings();
  auto badSum = Request(0x06, 0, {9, 9, 9});
  badSum[1] ^= 0x01;
  auto tooLong = Request(0x06, 0, {9});
  tooLong[kSimFrameLength] = 57;
  // Resealing after setting length 57 makes the checksum valid again, so only the length check can
  // refuse the frame.
  SimSealFrame(tooLong);
  struct Case {
    std::vector<uint8_t> frame;
    uint8_t status;
    const char* why;
  };
  // The bounds behind the cases: 510 + 3 runs past the settings memory, 160 + 20 past the 170-byte
  // attribute table read below, and 35 past the 34-byte info record.
  const Case cases[] = {
      {badSum, kSimStatusBadRequest, "checksum"},
      {tooLong, kSimStatusBadRequest, "length above 56"},
      {Request(0x06, 510, {1, 2, 3}), kSimStatusBadRequest, "write past the settings memory"},
      {ReadRequest(0x1B, 160, 20), kSimStatusBadRequest, "read past the attribute table"},
      {ReadRequest(0x03, 0, 35), kSimStatusBadRequest, "read past the info record"},
      {Request(0x17, 0, {1, 2}), kSimStatusUnsupported, "no shooting memory on a keyboard"},
      {Request(0x42, 0), kSimStatusUnsupported, "unknown command"},
  };
  for (const auto& c : cases) {
    const auto reply = Ask(c.frame);
    EXPECT_EQ(SimFrameCommandOf(reply), c.frame[kSimFrameCommand]) << c.why;
    EXPECT_EQ(SimFrameStatusOf(reply), c.status) << c.why;
    EXPECT_EQ(SimFrameLengthOf(reply), 0) << c.why;
  }
  EXPECT_EQ(kb_.keyboard->Settings(), before);
  EXPECT_EQ(kb_.keyboard->BadFrames(), 5u);
}

TEST_F(SimKeyboardTest, InfoRecordReportsSlotsAndMacroMemory) {
  const auto info = ReadChunked(0x03, 0, 34);
  ASSERT_EQ(info.size(), 34u);
  EXPECT_EQ(info, kb_.keyboard->Info());
  EXPECT_EQ(info[kSimInfoKeySlots], kSimKeyboardSlots);
  EXPECT_EQ(info[kSimInfoMacroUnits], kSimKeyboardMacroUnits);
  // Macro memory is sized at 128 bytes per unit the info record reports, so 2 units give 256
  // bytes.
  EXPECT_EQ(kb_.keyboard->MacroMemory().size(), info[kSimInfoMacroUnits] * 128u);

  // Changes through the firmware's setters show up in the next info read.
  kb_.keyboard->SetKeySlots(171);
  kb_.keyboard->SetMacroUnits(2);
  const auto changed = ReadChunked(0x03, 0, 34);
  EXPECT_EQ(changed[kSimInfoKeySlots], 171);
  EXPECT_EQ(changed[kSimInfoMacroUnits], 2);
  EXPECT_EQ(kb_.keyboard->MacroMemory().size(), 256u);
}

// Where each key's factory code sits in the table read with 0x07.
std::vector<int> SlotsOfKeys(const std::vector<uint8_t>& table, int slots) {
  std::vector<int> slotOf(126, -1);
  for (int key = 0; key < 126; ++key) {
    const SimKeyCode code = SimFactoryKeyCode(key);
    // Keys whose factory code is 20/00/00 have no real code and keep -1.
    if (code.kind == 0x20 && code.p1 == 0 && code.p2 == 0) continue;
    // The first slot holding all three code bytes wins.
    for (int s = 0; s < slots; ++s) {
      if (table[3 * s] == code.kind && table[3 * s + 1] == code.p1 && table[3 * s + 2] == code.p2) {
        slotOf[key] = s;
        break;
      }
    }
  }
  return slotOf;
}

TEST_F(SimKeyboardTest, FactoryKeyTableIsInScanOrderNotKeyOrder) {
  const auto table = ReadChunked(0x07, 0, 3 * kSimKeyboardSlots);
  const auto held = kb_.keyboard->DefaultKeyTable();
  EXPECT_EQ(table, std::vector<uint8_t>(held.begin(), held.begin() + 3 * kSimKeyboardSlots));
  const auto slotOf = SlotsOfKeys(table, kSimKeyboardSlots);
  int found = 0;
  int inPlace = 0;
  for (int key = 0; key < 126; ++key) {
    if (slotOf[key] < 0) continue;
    ++found;
    if (slotOf[key] == key) ++inPlace;
    // SimFactorySlotKey maps back from a slot to its key, so each found slot must return the key
    // it was found for.
    EXPECT_EQ(SimFactorySlotKey(slotOf[key]), key);
  }
  EXPECT_EQ(found, 122);  // every key with a real code has a slot
  // Fewer than 10 keys share their index with their slot, which shows the table follows scan order
  // rather than key order.
  EXPECT_LT(inPlace, 10);
  EXPECT_EQ(slotOf[21], 1);  // grave accent is read second, below Esc
  EXPECT_EQ(slotOf[110], kSimFnSlot);
  // Slots beyond the keys are empty, not 20/00/00 (which would attract
  // every key without a code).
  for (int s = found; s < kSimKeyboardSlots; ++s) {
    // Slots from index found onward must hold three zero bytes.
    EXPECT_EQ(table[3 * s] | table[3 * s + 1] | table[3 * s + 2], 0) << "slot " << s;
  }
}

// With fnInKeyTable false, key 110 matches no slot and the Fn slot is all zero, while key 0 still
// sits in slot 0.
TEST(SimKeyboardVariant, WithoutFnNoSlotCarriesItsCode) {
  CSimBus bus;
  auto kb = MakeSimKeyboard({.fnInKeyTable = false});
  ASSERT_TRUE(bus.Plug(kb.cable));
  auto conn = OpenRw(bus, "sim:keyboard");
  const auto table = ReadChunked(*conn, 0x07, 0, 3 * kSimKeyboardSlots);
  const auto slotOf = SlotsOfKeys(table, kSimKeyboardSlots);
  EXPECT_EQ(slotOf[110], -1);
  EXPECT_EQ(table[3 * kSimFnSlot] | table[3 * kSimFnSlot + 1] | table[3 * kSimFnSlot + 2], 0);
  EXPECT_EQ(slotOf[0], 0);
}

// A 0x09 upload replaces the active key table only; the factory table that 0x07 reads keeps its
// bytes.
TEST_F(SimKeyboardTest, KeyTableUploadLandsInTheActiveTableOnly) {
  std::vector<uint8_t> image(kSimKeyTableSize);
  std::iota(image.begin(), image.end(), 0);
  const auto factory = kb_.keyboard->DefaultKeyTable();
  WriteChunked(0x09, 0, image);
  EXPECT_EQ(kb_.keyboard->KeyTable(), image);
  EXPECT_EQ(kb_.keyboard->DefaultKeyTable(), factory);
  EXPECT_EQ(ReadChunked(0x07, 0, 30), std::vector<uint8_t>(factory.begin(), factory.begin() + 30));
}

// Blocks are 26 bytes but start every 25, so neighbours share one byte: profile 2 spans 50 to 75,
// sharing byte 50 with profile 1's index 25 and byte 75 with profile 3's index 0, hence 100 and
// 125 below.
TEST_F(SimKeyboardTest, SettingsBlocksAreAddressedAtProfileTimesTwentyFive) {
  // Profile 2's block starts at 50: its byte 0 is profile 1's last byte.
  std::vector<uint8_t> block(26);
  std::iota(block.begin(), block.end(), 100);
  // The write is bracketed by 0x01 and 0x02; afterwards no session is open and
  // WritesOutsideSession stays 0.
  ASSERT_EQ(SimFrameStatusOf(Ask(Request(0x01, 0))), kSimStatusOk);
  WriteChunked(0x06, 2 * 25, block);
  ASSERT_EQ(SimFrameStatusOf(Ask(Request(0x02, 0))), kSimStatusOk);

  EXPECT_EQ(kb_.keyboard->SettingsBlock(2), block);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(1)[25], 100);
  EXPECT_EQ(kb_.keyboard->SettingsBlock(3)[0], 125);
  EXPECT_EQ(ReadChunked(0x05, 50, 26), block);
  EXPECT_EQ(kb_.keyboard->ActiveProfile(), 0);
  EXPECT_EQ(kb_.keyboard->WritesOutsideSession(), 0u);
  EXPECT_FALSE(kb_.keyboard->SessionOpen());

  // Profile 0's byte 0 is the active-profile byte.
  WriteChunked(0x06, 0, std::vector<uint8_t>(26, 3));
  // This write had no 0x01 before it, so WritesOutsideSession rises to 1, and byte 0 set to 3
  // makes profile 3 active.
  EXPECT_EQ(kb_.keyboard->ActiveProfile(), 3);
  EXPECT_EQ(ReadChunked(0x05, 0, 1), std::vector<uint8_t>{3});
  EXPECT_EQ(kb_.keyboard->WritesOutsideSession(), 1u);
}

TEST_F(SimKeyboardTest, DefaultSettingsBlockIsAPlausibleProfile) {
  // Read with the host's record: the sim's own layout must agree with it.
  const auto block = kb_.keyboard->SettingsBlock(0);
  KeyboardSettingsBlock decoded;
  // Decode must return 1 for the default block to count as readable by the host's record.
  ASSERT_EQ(KeyboardSettingsBlock::Decode(block, decoded), 1);
  EXPECT_EQ(decoded.head.activeProfile, 0);
  EXPECT_LE(decoded.head.brightness, 4);
  EXPECT_LE(decoded.head.wireSpeed, LightingHead::kSpeedMax);
  EXPECT_LE(decoded.pollingRate, 3);
  EXPECT_NE(decoded.head.mode, LightingHead::kModeHostDriven);
  EXPECT_EQ(decoded.head.red, 0xFF);
}

TEST_F(SimKeyboardTest, MacroAttributeCustomStatusLightAndHostFlag) {
  std::vector<uint8_t> macro(300);
  std::iota(macro.begin(), macro.end(), 1);
  WriteChunked(0x15, 0, macro);
  const auto memory = kb_.keyboard->MacroMemory();
  EXPECT_TRUE(std::equal(macro.begin(), macro.end(), memory.begin()));
  // Byte 300, just past the 300 written, stays zero.
  EXPECT_EQ(memory[300], 0);

  const auto attributes = ReadChunked(0x1B, 0, 170);
  EXPECT_EQ(attributes, kb_.keyboard->KeyAttributes());
  EXPECT_EQ(attributes[0], 1);
  EXPECT_EQ(attributes[169], 0);

  std::vector<uint8_t> bitmap(21, 0);
  bitmap[1] = 0x02;  // slot 22
  WriteChunked(0x0B, 0, bitmap);
  EXPECT_EQ(kb_.keyboard->CustomSelection(), bitmap);

  const uint8_t status[] = {75, 2, 0, 0, 9, 0};
  kb_.keyboard->SetStatusRecord(status);
  EXPECT_EQ(ReadChunked(0x1A, 0, 6), std::vector<uint8_t>(std::begin(status), std::end(status)));

  EXPECT_FALSE(kb_.keyboard->HostLighting());
  // Command 0x1C switches the keyboard to host-driven lighting.
  EXPECT_EQ(SimFrameStatusOf(Ask(Request(0x1C, 0))), kSimStatusOk);
  EXPECT_TRUE(kb_.keyboard->HostLighting());

  std::vector<uint8_t> frame(kSimKeyboardSlots, 0x40);
  WriteChunked(0x12, 0, frame);
  frame.assign(kSimKeyboardSlots, 0x80);
  WriteChunked(0x12, 0, frame);
  // Each 0x12 transfer counts as one frame, and only the last frame's bytes are held.
  EXPECT_EQ(kb_.keyboard->LightFrameCount(), 2u);
  const auto light = kb_.keyboard->LightFrame();
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), light.begin()));
}

TEST_F(SimKeyboardTest, ConsumerReportsForChangesMadeOnTheKeyboard) {
  struct Case {
    const char* what;
    std::function<bool()> act;
    uint16_t usage;
  };
  auto& keyboard = *kb_.keyboard;
  // The usages are checked exactly as listed; each action must emit one 3-byte consumer report on
  // the open cable connection.
  const Case cases[] = {
      {"resync", [&] { return keyboard.SendConsumerUsage(0x0401); }, 0x0401},
      {"profile list", [&] { return keyboard.SendConsumerUsage(0x0402); }, 0x0402},
      {"heartbeat", [&] { return keyboard.SendConsumerUsage(0x0404); }, 0x0404},
      {"profile 2", [&] { return keyboard.SwitchProfile(2); }, 0x1002},
      {"profile 1 light 5", [&] { return keyboard.SwitchProfileAndLight(1, 5); }, 0x1151},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.act()) << c.what;
    const auto report = ReadOne(*conn_);
    ASSERT_EQ(report.size(), 3u) << c.what;
    EXPECT_EQ(report[0], kSimConsumerReportId) << c.what;
    EXPECT_EQ(report[1] | (report[2] << 8), c.usage) << c.what;
  }
  // The two profile switches leave profile 1 active, and light 5 is stored in profile 1's settings
  // block.
  EXPECT_EQ(keyboard.ActiveProfile(), 1);
  KeyboardSettingsBlock profile1;
  ASSERT_EQ(KeyboardSettingsBlock::Decode(keyboard.SettingsBlock(1), profile1), 1);
  EXPECT_EQ(profile1.onboardLight, 5);
}

// Consumer reports go over the cable while it is plugged, over the receiver once it is unplugged,
// and SendConsumerUsage returns false when the receiver's link is also down.
TEST_F(SimKeyboardTest, ConsumerReportsTakeTheReceiverWhenTheCableIsOut) {
  ASSERT_TRUE(bus_.Plug(kb_.receiver));
  auto radio = bus_.Open("sim:keyboard-receiver", true, false, false);
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0401));
  EXPECT_FALSE(ReadOne(*conn_).empty());
  EXPECT_TRUE(ReadOne(*radio, 0).empty());

  kb_.cable->Unplug();
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0402));
  const auto report = ReadOne(*radio);
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[1] | (report[2] << 8), 0x0402);

  kb_.receiver->SetLinkUp(false);
  EXPECT_FALSE(kb_.keyboard->SendConsumerUsage(0x0401));
}

// Byte 3 of the status record tells the path a request came by: 0 for the cable, 1 for the
// receiver.
TEST_F(SimKeyboardTest, StatusRecordTellsTheLinkTheRequestCame) {
  ASSERT_TRUE(bus_.Plug(kb_.receiver));
  auto radio = OpenRw(bus_, "sim:keyboard-receiver");
  EXPECT_EQ(DataOf(Ask(ReadRequest(0x1A, 0, 6)))[3], 0);
  EXPECT_EQ(DataOf(Exchange(*radio, ReadRequest(0x1A, 0, 6)))[3], 1);
}

}  // namespace
}  // namespace talmi
