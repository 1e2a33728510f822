// Injected faults and the receiver's radio link, seen from the host side.
#include <gtest/gtest.h>

#include <future>

#include "sim/sim_keyboard.h"
#include "tests/sim/sim_test_util.h"

namespace talmi {
namespace {

using namespace simtest;

// Plugs the keyboard's cable node and its receiver node onto one bus and opens a read-write
// connection to each, so a test can reach the same firmware by either path while faults are armed
// per node.
class SimFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kb_ = MakeSimKeyboard();
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    ASSERT_TRUE(bus_.Plug(kb_.receiver));
    cable_ = OpenRw(bus_, "sim:keyboard");
    radio_ = OpenRw(bus_, "sim:keyboard-receiver");
    ASSERT_NE(cable_, nullptr);
    ASSERT_NE(radio_, nullptr);
  }

  // A write counts only when all 64 bytes of the vendor frame went out; -1 from a gone device or
  // any short count reads as failure.
  bool Write(IHidConnection& conn, const std::vector<uint8_t>& frame) {
    return conn.WriteReport(frame.data(), frame.size(), kWaitMs, -1) == 64;
  }

  CSimBus bus_;
  SimKeyboardSet kb_;
  std::unique_ptr<IHidConnection> cable_;
  std::unique_ptr<IHidConnection> radio_;
};

TEST_F(SimFaultTest, NoReplySwallowsTheFrameThenAnswersAgain) {
  // A count of 1 swallows just the next frame: the settings write gets no reply and is not
  // applied, then the following request is answered normally.
  kb_.cable->FailNoReply(1);
  ASSERT_TRUE(Write(*cable_, Request(0x06, 0, {7})));
  EXPECT_TRUE(ReadOne(*cable_, 50).empty());
  EXPECT_NE(kb_.keyboard->Settings()[0], 7);  // not acted on
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x01);

  // With no count the fault has no end until ClearFaults.
  kb_.cable->FailNoReply();  // every frame
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Write(*cable_, Request(0x01, 0)));
    EXPECT_TRUE(ReadOne(*cable_, 0).empty());
  }
  kb_.cable->ClearFaults();
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x01);
  // Swallowed frames are still counted as received: 1 + 1 + 3 + 1 = 6.
  EXPECT_EQ(kb_.cable->ReceivedCount(), 6u);
}

TEST_F(SimFaultTest, LateReplyArrivesAfterItsDelayAndStaysQueued) {
  kb_.cable->SetReplyDelay(250);
  ASSERT_TRUE(Write(*cable_, ReadRequest(0x05, 0, 1)));
  // A timeout of 0 polls without waiting; the 250 ms reply is still pending, and ReadOne's default
  // wait collects it.
  EXPECT_TRUE(ReadOne(*cable_, 0).empty());  // not yet
  const auto late = ReadOne(*cable_);
  EXPECT_EQ(SimFrameCommandOf(late), 0x05);

  // A reply the host gave up on is still the next report it reads: stale.
  kb_.cable->SetReplyDelay(80);
  ASSERT_TRUE(Write(*cable_, ReadRequest(0x03, 0, 34)));
  // The zero-wait read gives up on the 80 ms reply, but the reply is not dropped.
  EXPECT_TRUE(ReadOne(*cable_, 0).empty());
  kb_.cable->SetReplyDelay(0);
  ASSERT_TRUE(Write(*cable_, Request(0x01, 0)));
  // The host reading for its 0x01 gets the stale 0x03 first, so replies must be matched by their
  // command echo, not by order.
  EXPECT_EQ(SimFrameCommandOf(ReadOne(*cable_)), 0x03);
  EXPECT_EQ(SimFrameCommandOf(ReadOne(*cable_)), 0x01);
}

TEST_F(SimFaultTest, WrongEchoOnceOrAlways) {
  kb_.cable->FailWrongEcho(1);
  const auto wrong = Exchange(*cable_, ReadRequest(0x03, 0, 34));
  EXPECT_EQ(SimFrameCommandOf(wrong), kSimWrongEcho);
  // The mislabelled reply still has a checksum matching its own bytes, so only the echoed command
  // exposes it.
  EXPECT_EQ(wrong[1] | (wrong[2] << 8), SimFrameChecksum(wrong));
  EXPECT_EQ(DataOf(wrong), kb_.keyboard->Info());  // processed, only mislabelled
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x01);

  // A count of -1 keeps the fault on every frame; the second argument picks the command echoed,
  // here 0x55.
  kb_.cable->FailWrongEcho(-1, 0x55);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x55);
  }
}

TEST_F(SimFaultTest, StaleReplyPrecedesTheRealOne) {
  kb_.cable->InjectStaleReply();
  ASSERT_TRUE(Write(*cable_, ReadRequest(0x05, 0, 1)));
  // The injected stale reply comes out before the real answer and then the queue is empty.
  EXPECT_EQ(SimFrameCommandOf(ReadOne(*cable_)), kSimWrongEcho);
  EXPECT_EQ(SimFrameCommandOf(ReadOne(*cable_)), 0x05);
  EXPECT_TRUE(ReadOne(*cable_, 0).empty());
}

TEST_F(SimFaultTest, StatusFaultHitsTheNthChunkOfOneCommandOnly) {
  struct Case {
    uint8_t status;
    int chunk;
  };
  for (const Case c : {Case{0xFE, 2}, Case{0xFF, 1}, Case{0xFE, 3}}) {
    kb_.cable->ClearFaults();
    const auto before = kb_.keyboard->Settings();
    // Arms a status on the Nth frame of command 0x06 only; frames of other commands do not advance
    // that count.
    kb_.cable->FailStatus(0x06, c.chunk, c.status);
    // A frame of another command does not count as a chunk.
    EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, Request(0x01, 0))), kSimStatusOk);
    for (int chunk = 1; chunk <= 3; ++chunk) {
      // Chunk n writes the value n at offset 100 + 10n (110, 120, 130), so the refused chunk's
      // byte keeps its earlier value while the others become 1, 2 or 3.
      const auto offset = static_cast<uint16_t>(100 + 10 * chunk);
      const auto reply = Exchange(*cable_, Request(0x06, offset, {static_cast<uint8_t>(chunk)}));
      EXPECT_EQ(SimFrameCommandOf(reply), 0x06);
      const bool hit = chunk == c.chunk;
      EXPECT_EQ(SimFrameStatusOf(reply), hit ? c.status : kSimStatusOk) << "chunk " << chunk;
      EXPECT_EQ(kb_.keyboard->Settings()[offset], hit ? before[offset] : chunk)
          << "a refused chunk is not written";
    }
    // The fault fires once.
    EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, Request(0x06, 100, {1}))), kSimStatusOk);
  }
}

TEST_F(SimFaultTest, UnplugAfterTheNthFrameFailsTheWaitingRead) {
  kb_.cable->FailUnplugAfterFrames(2);
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x01);

  // Frame 2 goes out, then the cable is pulled before the answer.
  auto reading = std::async(std::launch::async, [&] {
    uint8_t buf[64];
    return cable_->ReadReport(buf, sizeof buf, -1, -1);
  });
  ASSERT_TRUE(Write(*cable_, Request(0x06, 0, std::vector<uint8_t>(56, 1))));
  ASSERT_EQ(reading.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  EXPECT_EQ(reading.get(), -1);

  const auto next = Request(0x06, 56, {1});
  // After the unplug the open connection's writes fail with -1 and the bus no longer describes the
  // node; ReceivedCount stays 2, so the third frame never arrived.
  EXPECT_EQ(cable_->WriteReport(next.data(), next.size(), kWaitMs, -1), -1);
  EXPECT_FALSE(kb_.cable->IsPresent());
  HidNodeInfo info;
  EXPECT_FALSE(bus_.Describe("sim:keyboard", info));
  EXPECT_EQ(kb_.cable->ReceivedCount(), 2u);
}

TEST_F(SimFaultTest, ReceiverAnswersLinkQueryAndForwardsWhileLinked) {
  const auto query = Exchange(*radio_, Request(0xAA, 0));
  EXPECT_EQ(SimFrameCommandOf(query), 0xAA);
  EXPECT_EQ(SimFrameStatusOf(query), kSimStatusOk);
  // Byte 8 of the reply holds the link state.
  EXPECT_EQ(query[8], kSimLinkUp);
  EXPECT_EQ(kb_.keyboard->CommandCount(0xAA), 0u);  // the receiver answered

  const auto block = Exchange(*radio_, ReadRequest(0x05, 24, 2));
  EXPECT_EQ(SimFrameCommandOf(block), 0x05);
  const auto settings = kb_.keyboard->Settings();
  // A forwarded read of 2 bytes at offset 24 returns exactly settings[24] and settings[25].
  EXPECT_EQ(DataOf(block), std::vector<uint8_t>(settings.begin() + 24, settings.begin() + 26));
}

// With the link down, every request gets the unreachable command in reply, nothing reaches the
// firmware, and only the 0xAA query answers normally, reporting link down.
TEST_F(SimFaultTest, ReceiverWithoutItsKeyboardAnswersEverythingWithAA) {
  kb_.receiver->SetLinkUp(false);
  const auto before = kb_.keyboard->Settings();
  struct Case {
    std::vector<uint8_t> frame;
    const char* what;
  };
  const Case cases[] = {{Request(0x01, 0), "begin"},
                        {ReadRequest(0x03, 0, 24), "info"},
                        {Request(0x06, 0, {5, 5}), "settings write"}};
  for (const auto& c : cases) {
    const auto reply = Exchange(*radio_, c.frame);
    EXPECT_EQ(SimFrameCommandOf(reply), kSimUnreachableCommand) << c.what;
    EXPECT_NE(reply[8], kSimLinkUp) << c.what;
  }
  EXPECT_EQ(kb_.keyboard->Settings(), before);
  EXPECT_EQ(kb_.keyboard->CommandCount(0x01), 0u);
  const auto query = Exchange(*radio_, Request(0xAA, 0));
  EXPECT_EQ(SimFrameCommandOf(query), 0xAA);
  EXPECT_EQ(query[8], kSimLinkDown);

  // Linked again, and an unreachable moment as a one-off fault.
  kb_.receiver->SetLinkUp(true);
  // A count of 1 makes the receiver unreachable for one frame; the next request is forwarded.
  kb_.receiver->FailUnreachable(1);
  EXPECT_EQ(SimFrameCommandOf(Exchange(*radio_, Request(0x01, 0))), kSimUnreachableCommand);
  EXPECT_EQ(SimFrameCommandOf(Exchange(*radio_, Request(0x01, 0))), 0x01);
}

TEST_F(SimFaultTest, ReceiverCarriesAtMostTwentyFourBytesPerFrame) {
  const std::vector<uint8_t> chunk24(24, 0x11);
  const std::vector<uint8_t> chunk25(25, 0x22);
  EXPECT_EQ(SimFrameStatusOf(Exchange(*radio_, Request(0x06, 30, chunk24))), kSimStatusOk);
  // The 25-byte write is refused before forwarding, so settings[30] keeps the 0x11 from the
  // 24-byte write; the cable, with no such cap, accepts 25.
  EXPECT_EQ(SimFrameStatusOf(Exchange(*radio_, Request(0x06, 30, chunk25))),
            kSimStatusBadRequest);
  EXPECT_EQ(kb_.keyboard->Settings()[30], 0x11);
  EXPECT_EQ(SimFrameStatusOf(Exchange(*cable_, Request(0x06, 30, chunk25))), kSimStatusOk);

  // A limit of 0 lifts the cap, so the 34-byte info read also passes.
  kb_.receiver->SetChunkLimit(0);
  EXPECT_EQ(SimFrameStatusOf(Exchange(*radio_, Request(0x06, 30, chunk24))), kSimStatusOk);
  EXPECT_EQ(SimFrameStatusOf(Exchange(*radio_, ReadRequest(0x03, 0, 34))), kSimStatusOk);
}

// Faults armed on the receiver leave the cable path answering normally while the radio still
// swallows its frame.
TEST_F(SimFaultTest, FaultsBelongToOneNode) {
  kb_.receiver->FailNoReply();
  kb_.receiver->FailWrongEcho(-1);
  EXPECT_EQ(SimFrameCommandOf(Exchange(*cable_, Request(0x01, 0))), 0x01);
  ASSERT_TRUE(Write(*radio_, Request(0x01, 0)));
  EXPECT_TRUE(ReadOne(*radio_, 0).empty());
}

}  // namespace
}  // namespace talmi
