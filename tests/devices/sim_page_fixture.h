#pragma once
// A test page wired to the simulated keyboard (cable and receiver nodes on
// a private bus), with the page's clock driven by the test.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_bus.h"
#include "sim/sim_keyboard.h"
#include "tests/devices/fake_clock.h"
#include "tests/devices/page_fixture.h"
#include "transport/hid_device.h"
#include "transport/protocol.h"

namespace talmi::test {

// The enumerated path of one collection of a simulated node.
inline std::string SimPath(std::string_view node, std::string_view collection) {
  CHidDevice enumerator;
  if (!enumerator.Enumerate()) return {};
  const std::string prefix = "sim:" + std::string(node) + "?";
  while (const char* p = enumerator.NextPath()) {
    std::string path(p);
    if (path.rfind(prefix, 0) == 0 && path.find(collection) != std::string::npos) return path;
  }
  return {};
}

// Data length and offset of every frame of one command a node received.
struct SeenFrame {
  int length;
  int offset;
  bool operator==(const SeenFrame&) const = default;
};
inline std::vector<SeenFrame> FramesOf(const CSimNode& node, Command command) {
  std::vector<SeenFrame> out;
  for (const auto& f : node.ReceivedFrames()) {
    if (f.bytes.size() < frame::kSize || f.bytes[frame::kOffCommand] != CommandByte(command)) continue;
    out.push_back({f.bytes[frame::kOffLength], f.bytes[frame::kOffOffsetLow] | f.bytes[frame::kOffOffsetHigh] << 8});
  }
  return out;
}

class SimPageTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    kb_ = MakeSimKeyboard();
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    ASSERT_TRUE(bus_.Plug(kb_.receiver));
    RegisterSimBus(bus_);
    cablePath_ = SimPath("keyboard", "&col04");
    receiverPath_ = SimPath("keyboard-receiver", "&col04");
    ASSERT_FALSE(cablePath_.empty());
    ASSERT_FALSE(receiverPath_.empty());
  }
  void TearDown() override {
    page_.reset();
    UnregisterSimBus();
    DevicesTest::TearDown();
  }

  COrvaneUSBDevice* MakePage(TestSetup s = {}) {
    s.clock = &clock_;
    page_ = BuildPage(s);
    return page_.get();
  }

  CSimBus bus_;
  SimKeyboardSet kb_;
  std::string cablePath_;
  std::string receiverPath_;
  FakeClock clock_;
  std::unique_ptr<COrvaneUSBDevice> page_;
};

}  // namespace talmi::test
