/*
 * Tests CHidDevice against backends registered by path prefix: listing one path per top-level
 * collection, opening a path to select one collection, building the description and zeroed report
 * buffers, and reading and writing through a simulated bus, including reads ended by Close or
 * unplug. Each fixture switches hidraw enumeration off and registers its backend or sim bus in
 * SetUp, then undoes both in TearDown. Paths take the form node?vid_xxxx&pid_xxxx&mi_xx&colxx, and
 * the col part is left off for a device with a single collection. A CHidDevice is used only while
 * its backend is registered.
 */
#include "transport/hid_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hostile_descriptors.h"
#include "sim/report_descriptors.h"
#include "sim/sim_bus.h"
#include "sim/sim_headset.h"
#include "sim/sim_keyboard.h"

namespace talmi {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Generous bound for calls that must return "at once": long enough never to
// fire on a loaded machine, short enough that a hang fails the test.
constexpr auto kReturnBound = 20s;

// Nodes with any name under "fake:"; each has the descriptor it was given.
class FakeBackend : public IHidBackend {
 public:
  // Enumerate returns these as they are, and Describe searches them by exact node name.
  std::vector<HidNodeInfo> nodes;
  // When this is set, Enumerate still copies the nodes but reports failure, so any list kept
  // afterwards would have come from the device.
  bool failEnumeration = false;

  bool Enumerate(std::vector<HidNodeInfo>& out) override {
    out = nodes;
    return !failEnumeration;
  }
  bool Describe(const std::string& node, HidNodeInfo& out) override {
    for (const HidNodeInfo& n : nodes) {
      if (n.node != node) continue;
      out = n;
      return true;
    }
    return false;
  }
  // The tests open only with kHidOpenDescribe, which then succeeds without a connection.
  std::unique_ptr<IHidConnection> Open(const std::string&, bool, bool, bool) override {
    return nullptr;  // these nodes are only described
  }
};

// The "fake:" prefix routes the node to the registered FakeBackend. The test of opening by path
// checks the fixed version 0x0102 through Attributes, and mi appears as mi_XX in the paths.
HidNodeInfo FakeNode(const std::string& name, const uint8_t* d, size_t n, uint16_t mi) {
  HidNodeInfo info;
  info.node = "fake:" + name;
  info.vendorId = 0x320F;
  info.productId = 0x5055;
  info.versionNumber = 0x0102;
  info.interfaceNumber = mi;
  info.reportDescriptor.assign(d, d + n);
  return info;
}

// Drains the cursor until nullptr, keeping paths that start with prefix; afterwards NextPath
// returns nullptr until the next Enumerate.
std::vector<std::string> PathsWithPrefix(CHidDevice& dev, const std::string& prefix) {
  std::vector<std::string> out;
  while (const char* p = dev.NextPath()) {
    if (std::string(p).rfind(prefix, 0) == 0) out.emplace_back(p);
  }
  return out;
}

class FakeBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHidrawEnumerationEnabled(false);
    RegisterHidBackend("fake:", &fake_);
  }
  // Unregistering here matters because fake_ is destroyed after TearDown, and the registry would
  // otherwise hold a dangling pointer to it.
  void TearDown() override {
    RegisterHidBackend("fake:", nullptr);
    SetHidrawEnumerationEnabled(true);
  }
  FakeBackend fake_;
};

// A device whose 4 KiB descriptor asks for gigabytes of description is
// listed, but refused at open, and costs nothing.
TEST_F(FakeBackendTest, HostileDescriptorIsRefusedAtOpen) {
  // This descriptor fits in 4 KiB but asks for over a gigabyte of usage lists.
  const Bytes hostile = test::ManyLargeArrayItems();
  fake_.nodes.push_back(FakeNode("hostile", hostile.data(), hostile.size(), 1));
  fake_.nodes.push_back(FakeNode("kb", kSimKeyboardInterface1Descriptor,
                                 sizeof kSimKeyboardInterface1Descriptor, 1));
  CHidDevice dev;
  // Listing succeeds even with the hostile node present.
  ASSERT_EQ(dev.Enumerate(), 1);
  const auto paths = PathsWithPrefix(dev, "fake:hostile");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(dev.Open(paths[0], kHidOpenDescribe), 0);
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_TRUE(dev.DataItems(HidReportType::Input).empty());
  // The same object still opens a good path after the refusal; col04 is the vendor collection, on
  // usage page 0xFF1C.
  ASSERT_EQ(dev.Open("fake:kb?vid_320f&pid_5055&mi_01&col04", kHidOpenDescribe), 1);
  EXPECT_EQ(dev.Caps().usagePage, 0xFF1C);
}

TEST_F(FakeBackendTest, OnePathPerCollectionAndTheListGrowsByDoubling) {
  // Three keyboards (4 collections each) and a headset (1): 13 paths.
  for (int i = 0; i < 3; ++i) {
    fake_.nodes.push_back(FakeNode("kb" + std::to_string(i), kSimKeyboardInterface1Descriptor,
                                   sizeof kSimKeyboardInterface1Descriptor, 1));
  }
  HidNodeInfo hs = FakeNode("hs", kSimHeadsetInterface3Descriptor,
                            sizeof kSimHeadsetInterface3Descriptor, 3);
  hs.vendorId = 0x0C76;
  hs.productId = 0x1630;
  fake_.nodes.push_back(hs);
  // A node whose descriptor cannot be parsed yields no path.
  const uint8_t broken[] = {0xA1, 0x01};
  // {0xA1, 0x01} opens a collection that never ends. It yields no path and does not stop the other
  // nodes from being listed.
  fake_.nodes.push_back(FakeNode("broken", broken, sizeof broken, 0));

  CHidDevice dev;
  ASSERT_EQ(dev.Enumerate(), 1);
  // Paths follow node order and then collections from col01 upward. IDs are lowercase four-digit
  // hex, and the single-collection headset has no col part.
  const std::vector<std::string> paths = PathsWithPrefix(dev, "fake:");
  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) {
    for (int c = 1; c <= 4; ++c) {
      want.push_back("fake:kb" + std::to_string(i) + "?vid_320f&pid_5055&mi_01&col0" +
                     std::to_string(c));
    }
  }
  want.push_back("fake:hs?vid_0c76&pid_1630&mi_03");
  EXPECT_EQ(paths, want);
  // The capacity starts at 4 and doubles: 13 paths go 4 → 8 → 16, so it is 16.
  size_t capacity = 4;
  while (capacity < dev.PathCount()) capacity *= 2;
  EXPECT_EQ(dev.PathCapacity(), capacity);
  EXPECT_EQ(dev.NextPath(), nullptr);

  // A second enumeration starts the cursor over.
  ASSERT_EQ(dev.Enumerate(), 1);
  EXPECT_EQ(PathsWithPrefix(dev, "fake:"), want);
  // After FreePathList there is no path and no count until the next Enumerate.
  dev.FreePathList();
  EXPECT_EQ(dev.PathCount(), 0u);
  EXPECT_EQ(dev.NextPath(), nullptr);
}

TEST_F(FakeBackendTest, FailedEnumerationKeepsNoList) {
  fake_.nodes.push_back(FakeNode("kb", kSimKeyboardInterface1Descriptor,
                                 sizeof kSimKeyboardInterface1Descriptor, 1));
  CHidDevice dev;
  ASSERT_EQ(dev.Enumerate(), 1);
  fake_.failEnumeration = true;
  // A failed second Enumerate discards the list built by the first, instead of leaving it in
  // place.
  EXPECT_EQ(dev.Enumerate(), 0);
  EXPECT_EQ(dev.PathCount(), 0u);
  EXPECT_EQ(dev.NextPath(), nullptr);
}

TEST(HidDevicePaths, NeverBuiltListHasNoPath) {
  CHidDevice dev;
  EXPECT_EQ(dev.NextPath(), nullptr);
}

// The limit counts the whole path, query included: 259 characters open, while 260 and 300 do not.
TEST_F(FakeBackendTest, PathsOf260CharactersAreRefused) {
  // The node name is padded so the whole path is 259 or 260 characters.
  const std::string suffix = "?vid_0c76&pid_1630&mi_03";
  for (size_t total : {size_t{259}, size_t{260}, size_t{300}}) {
    SCOPED_TRACE(total);
    // The suffix is 24 characters and "fake:" is 5, so a total of 259 needs a name of 230 'n's.
    const std::string name(total - suffix.size() - std::string("fake:").size(), 'n');
    HidNodeInfo n = FakeNode(name, kSimHeadsetInterface3Descriptor,
                             sizeof kSimHeadsetInterface3Descriptor, 3);
    n.vendorId = 0x0C76;
    n.productId = 0x1630;
    // The node list is replaced on each pass, so only this one node exists.
    fake_.nodes = {n};
    const std::string path = n.node + suffix;
    ASSERT_EQ(path.size(), total);
    CHidDevice dev;
    // Neither access: described only, no connection needed.
    EXPECT_EQ(dev.Open(path, kHidOpenDescribe), total < kHidMaxPathChars ? 1 : 0);
    EXPECT_EQ(dev.IsOpen(), total < kHidMaxPathChars);
  }
}

// Opening matches the query case-insensitively and requires the pid and mi to equal the node's
// own. The collection must exist and must be named when the node has more than one. Every failed
// open leaves the caps, interface number, collection number and attributes at zero.
TEST_F(FakeBackendTest, OpenSelectsTheCollectionNamedByThePath) {
  fake_.nodes.push_back(FakeNode("kb", kSimKeyboardInterface1Descriptor,
                                 sizeof kSimKeyboardInterface1Descriptor, 1));
  struct Case {
    const char* path;
    int result;
    uint16_t usagePage, usage, inLen, outLen, mi, col;
  };
  const Case cases[] = {
      {"fake:kb?vid_320f&pid_5055&mi_01&col04", 1, 0xFF1C, 0x92, 64, 64, 1, 4},
      {"fake:kb?vid_320f&pid_5055&mi_01&col03", 1, 0x000C, 0x01, 3, 0, 1, 3},
      {"fake:kb?VID_320F&PID_5055&MI_01&COL04", 1, 0xFF1C, 0x92, 64, 64, 1, 4},
      {"fake:kb?vid_320f&pid_5055&mi_01&col05", 0, 0, 0, 0, 0, 0, 0},    // no such collection
      {"fake:kb?vid_320f&pid_5055&mi_01", 0, 0, 0, 0, 0, 0, 0},          // which one?
      {"fake:kb?vid_320f&pid_5056&mi_01&col04", 0, 0, 0, 0, 0, 0, 0},    // another device
      {"fake:kb?vid_320f&pid_5055&mi_02&col04", 0, 0, 0, 0, 0, 0, 0},    // another interface
      {"fake:gone?vid_320f&pid_5055&mi_01&col04", 0, 0, 0, 0, 0, 0, 0},  // not present
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CHidDevice dev;
    EXPECT_EQ(dev.Open(c.path, kHidOpenDescribe), c.result);
    EXPECT_EQ(dev.Caps().usagePage, c.usagePage);
    EXPECT_EQ(dev.Caps().usage, c.usage);
    EXPECT_EQ(dev.Caps().inputReportByteLength, c.inLen);
    EXPECT_EQ(dev.Caps().outputReportByteLength, c.outLen);
    EXPECT_EQ(dev.InterfaceNumber(), c.mi);
    EXPECT_EQ(dev.CollectionNumber(), c.col);
    // The version comes from the node's description only when the open succeeds.
    EXPECT_EQ(dev.Attributes().versionNumber, c.result ? 0x0102 : 0);
  }
}

// col02 has two input button items on page 0x07, report ID 2, each with a 120-entry usage list. It
// has a 16-byte input report and no output report.
TEST_F(FakeBackendTest, DescriptionHoldsDataItemsAndZeroedBuffers) {
  fake_.nodes.push_back(FakeNode("kb", kSimKeyboardInterface1Descriptor,
                                 sizeof kSimKeyboardInterface1Descriptor, 1));
  CHidDevice dev;
  ASSERT_EQ(dev.Open("fake:kb?vid_320f&pid_5055&mi_01&col02", kHidOpenDescribe), 1);
  EXPECT_EQ(dev.Caps().numberInputButtonCaps, 2);
  EXPECT_EQ(dev.Caps().numberInputValueCaps, 0);
  const auto& items = dev.DataItems(HidReportType::Input);
  ASSERT_EQ(items.size(), 2u);
  for (const HidDataItem& item : items) {
    EXPECT_TRUE(item.isButton);
    EXPECT_EQ(item.status, kHidStatusSuccess);
    EXPECT_EQ(item.usagePage, 0x07);
    EXPECT_EQ(item.reportId, 2);
    EXPECT_EQ(item.maxUsageListLength, 120u);
    EXPECT_EQ(item.usages.size(), 120u);
  }
  // Buffers are zero-filled to the report length; a collection with no output report gets an empty
  // output buffer.
  EXPECT_EQ(dev.ReportBuffer(HidReportType::Input), Bytes(16, 0));
  EXPECT_TRUE(dev.ReportBuffer(HidReportType::Output).empty());

  // Reopening on the same object replaces the description: col04 has one value item each way and a
  // 64-byte output buffer.
  ASSERT_EQ(dev.Open("fake:kb?vid_320f&pid_5055&mi_01&col04", kHidOpenDescribe), 1);
  ASSERT_EQ(dev.DataItems(HidReportType::Input).size(), 1u);
  EXPECT_FALSE(dev.DataItems(HidReportType::Input)[0].isButton);
  EXPECT_EQ(dev.DataItems(HidReportType::Output).size(), 1u);
  EXPECT_EQ(dev.ReportBuffer(HidReportType::Output), Bytes(64, 0));

  // Close drops the description along with the connection.
  dev.Close();
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_TRUE(dev.DataItems(HidReportType::Input).empty());
  dev.Close();  // closing twice is harmless
}

// The real simulated devices on a private bus, reached through the registry.
class SimDeviceTest : public ::testing::Test {
 protected:
  // Both devices are plugged before the bus is registered, so every "sim:" path resolves from the
  // start.
  void SetUp() override {
    SetHidrawEnumerationEnabled(false);
    kb_ = MakeSimKeyboard();
    headset_ = std::make_shared<CSimHeadset>();
    headsetNode_ = MakeSimHeadsetNode(headset_);
    ASSERT_TRUE(bus_.Plug(kb_.cable));
    ASSERT_TRUE(bus_.Plug(headsetNode_));
    RegisterSimBus(bus_);
  }
  // The bus is unregistered before bus_ is destroyed with the fixture.
  void TearDown() override {
    UnregisterSimBus();
    SetHidrawEnumerationEnabled(true);
  }

  // col04 is the keyboard's vendor collection and col03 its consumer collection; the headset path
  // has no col part because it has one collection.
  static constexpr const char* kVendorPath = "sim:keyboard?vid_320f&pid_5055&mi_01&col04";
  static constexpr const char* kConsumerPath = "sim:keyboard?vid_320f&pid_5055&mi_01&col03";
  static constexpr const char* kHeadsetPath = "sim:headset?vid_0c76&pid_1630&mi_03";

  // Members are destroyed in reverse order, so bus_ outlives the devices plugged into it.
  CSimBus bus_;
  SimKeyboardSet kb_;
  std::shared_ptr<CSimHeadset> headset_;
  std::shared_ptr<CSimDeviceNode> headsetNode_;
};

// The headset is listed before the keyboard although the keyboard was plugged first.
TEST_F(SimDeviceTest, EnumerationNamesEveryCollection) {
  CHidDevice dev;
  ASSERT_EQ(dev.Enumerate(), 1);
  const std::vector<std::string> want = {
      "sim:headset?vid_0c76&pid_1630&mi_03",
      "sim:keyboard?vid_320f&pid_5055&mi_01&col01",
      "sim:keyboard?vid_320f&pid_5055&mi_01&col02",
      "sim:keyboard?vid_320f&pid_5055&mi_01&col03",
      "sim:keyboard?vid_320f&pid_5055&mi_01&col04",
  };
  EXPECT_EQ(PathsWithPrefix(dev, "sim:"), want);
}

// Two objects share the keyboard's interface; each Read delivers only reports whose ID belongs to
// its own collection.
TEST_F(SimDeviceTest, ReadsDeliverOnlyTheCollectionsReports) {
  CHidDevice consumer, vendor;
  ASSERT_EQ(consumer.Open(kConsumerPath, kHidOpenRead), 1);
  ASSERT_EQ(vendor.Open(kVendorPath, kHidOpenReadWrite), 1);

  Bytes frame(64, 0);
  frame[0] = kSimVendorReportId;
  frame[1] = 0x5A;
  kb_.cable->SendInput(frame);
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0401));

  uint8_t buf[64] = {};
  uint32_t n = 0;
  // The consumer reader skips the vendor report and gets its own.
  ASSERT_NE(consumer.Read(buf, sizeof buf, &n, 5000), 0);
  // Consumer usage 0x0401 arrives as report ID 3 followed by the usage in little-endian order:
  // 0x01, 0x04.
  EXPECT_EQ(Bytes(buf, buf + n), (Bytes{3, 0x01, 0x04}));
  // Decoding fills the collection's data item from the raw report, setting isSet and the usage
  // 0x0401.
  ASSERT_EQ(consumer.DecodeInputReport(buf, n), 1);
  const HidDataItem& item = consumer.DataItems(HidReportType::Input).at(0);
  EXPECT_TRUE(item.isSet);
  EXPECT_EQ(item.usages.at(0), 0x0401);

  ASSERT_NE(vendor.Read(buf, sizeof buf, &n, 5000), 0);
  EXPECT_EQ(Bytes(buf, buf + n), frame);
  // The consumer report is not the vendor reader's: it times out.
  EXPECT_EQ(vendor.Read(buf, sizeof buf, &n, 50), 0);
  EXPECT_EQ(n, 0u);
}

TEST_F(SimDeviceTest, TimeOutLeavesNothingForTheNextRead) {
  CHidDevice consumer;
  ASSERT_EQ(consumer.Open(kConsumerPath, kHidOpenRead), 1);
  uint8_t buf[8] = {};
  uint32_t n = 99;
  // The timeout sets n to 0 from 99. The next read then returns only the report sent after it, not
  // anything held over.
  EXPECT_EQ(consumer.Read(buf, sizeof buf, &n, 30), 0);
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0402));
  ASSERT_NE(consumer.Read(buf, sizeof buf, &n, 5000), 0);
  EXPECT_EQ(Bytes(buf, buf + n), (Bytes{3, 0x02, 0x04}));
  // A buffer too small for the report fails instead of cutting it.
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0404));
  // The report is 3 bytes, so a 2-byte buffer makes the read fail.
  EXPECT_EQ(consumer.Read(buf, 2, &n, 5000), 0);
}

TEST_F(SimDeviceTest, WriteReachesTheDevice) {
  CHidDevice vendor;
  ASSERT_EQ(vendor.Open(kVendorPath, kHidOpenReadWrite), 1);
  // The cable's received frames are cleared first, so only this write is counted.
  kb_.cable->ClearReceived();
  Bytes frame(64, 0xEE);
  frame[0] = kSimVendorReportId;
  uint32_t n = 0;
  // A successful write sets n to the full 64 bytes.
  ASSERT_NE(vendor.Write(frame.data(), 64, &n, 1000), 0);
  EXPECT_EQ(n, 64u);
  ASSERT_TRUE(kb_.cable->WaitForReceived(1, 5000));
  ASSERT_EQ(kb_.cable->ReceivedFrames().size(), 1u);
  EXPECT_EQ(kb_.cable->ReceivedFrames()[0].bytes, frame);

  // Read access only: nothing is written.
  CHidDevice reader;
  ASSERT_EQ(reader.Open(kVendorPath, kHidOpenRead), 1);
  // An object opened with read access only refuses to write, and the device's count stays at 1.
  EXPECT_EQ(reader.Write(frame.data(), 64, &n, 100), 0);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 1u);
}

// SetOutputReport accepts only a report ID that is an output report of the opened collection, at a
// length that fits it. The headset's consumer collection has a 64-byte output report.
TEST_F(SimDeviceTest, SetOutputReportSendsTheLightReport) {
  CHidDevice dev;
  ASSERT_EQ(dev.Open(kHeadsetPath, kHidOpenReadWrite), 1);
  EXPECT_EQ(dev.Caps().usagePage, 0x000C);
  EXPECT_EQ(dev.Caps().outputReportByteLength, 64);
  headsetNode_->ClearReceived();
  Bytes light(kSimHeadsetLightReportSize, 0);
  light[0] = kSimHeadsetLightReportId;
  light[1] = kSimHeadsetTargetA;
  ASSERT_EQ(dev.SetOutputReport(light.data(), static_cast<uint32_t>(light.size())), 1);
  ASSERT_TRUE(headsetNode_->WaitForReceived(1, 5000));
  EXPECT_EQ(headsetNode_->ReceivedFrames().at(0).bytes, light);

  // Not an output report of this collection, or too short for its own.
  Bytes unknown = light;
  unknown[0] = 0x09;
  EXPECT_EQ(dev.SetOutputReport(unknown.data(), static_cast<uint32_t>(unknown.size())), 0);
  Bytes shortVendor(17, 0);
  shortVendor[0] = kSimVendorReportId;
  // The vendor report ID with only 17 bytes is refused, and the headset receives nothing beyond
  // the light report.
  EXPECT_EQ(dev.SetOutputReport(shortVendor.data(), 17), 0);
  EXPECT_EQ(headsetNode_->ReceivedCount(), 1u);
}

// Serves "watch:<name>" from the sim bus and tells when a read has begun
// waiting, so Close can be sent while it really waits.
class WatchBackend : public IHidBackend {
 public:
  explicit WatchBackend(CSimBus& bus) : bus_(bus) {}

  // Wraps a sim bus connection and counts entries to ReadReport before delegating. The abort
  // descriptor is passed through, so Close can reach the inner wait.
  class Connection : public IHidConnection {
   public:
    Connection(std::unique_ptr<IHidConnection> inner, WatchBackend& owner)
        : inner_(std::move(inner)), owner_(owner) {}
    int ReadReport(uint8_t* buf, size_t cap, int timeoutMs, int abortFd) override {
      // Counted before the blocking call, so the test thread can see that a read has begun.
      owner_.readers_.fetch_add(1);
      return inner_->ReadReport(buf, cap, timeoutMs, abortFd);
    }
    int WriteReport(const uint8_t* buf, size_t len, int timeoutMs, int abortFd) override {
      return inner_->WriteReport(buf, len, timeoutMs, abortFd);
    }

   private:
    std::unique_ptr<IHidConnection> inner_;
    WatchBackend& owner_;
  };

  // Lists nothing: "watch:" nodes are reached only by opening a known path.
  bool Enumerate(std::vector<HidNodeInfo>& out) override {
    out.clear();
    return true;
  }
  bool Describe(const std::string& node, HidNodeInfo& out) override {
    return bus_.Describe(Inner(node), out);
  }
  std::unique_ptr<IHidConnection> Open(const std::string& node, bool r, bool w,
                                       bool share) override {
    auto inner = bus_.Open(Inner(node), r, w, share);
    if (!inner) return nullptr;
    return std::make_unique<Connection>(std::move(inner), *this);
  }
  int Readers() const { return readers_.load(); }

 private:
  // substr(6) strips "watch:", so "watch:keyboard" becomes "sim:keyboard".
  static std::string Inner(const std::string& node) { return "sim:" + node.substr(6); }
  CSimBus& bus_;
  // Atomic because the reading thread writes it while the test thread polls it.
  std::atomic<int> readers_{0};
};

// An infinite read runs on another thread; Close must end it with 0 and n reset from 7, within
// kReturnBound.
TEST_F(SimDeviceTest, CloseFromAnotherThreadEndsAnInfiniteRead) {
  WatchBackend watch(bus_);
  RegisterHidBackend("watch:", &watch);
  const std::string path = "watch:keyboard?vid_320f&pid_5055&mi_01&col03";
  CHidDevice dev;
  ASSERT_EQ(dev.Open(path, kHidOpenRead), 1);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[8];
    uint32_t n = 7;
    const int rc = dev.Read(buf, sizeof buf, &n, kHidInfinite);
    return std::make_pair(rc, n);
  });
  while (watch.Readers() == 0) std::this_thread::yield();
  dev.Close();
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  const auto [rc, n] = reading.get();
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(dev.IsOpen());

  // The object opens again and reads normally: no abort is left over.
  ASSERT_EQ(dev.Open(path, kHidOpenRead), 1);
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(0x0401));
  uint8_t buf[8];
  uint32_t n2 = 0;
  EXPECT_NE(dev.Read(buf, sizeof buf, &n2, 5000), 0);
  EXPECT_EQ(n2, 3u);
  // The backend is unregistered before watch goes out of scope.
  RegisterHidBackend("watch:", nullptr);
}

// Unplugging the keyboard ends the pending infinite read with 0. The path then no longer opens,
// even for describing, and the object that had it open is left closed.
TEST_F(SimDeviceTest, UnplugEndsAReadAndThePresenceTestFails) {
  CHidDevice dev, probe;
  ASSERT_EQ(dev.Open(kVendorPath, kHidOpenReadWrite), 1);
  ASSERT_EQ(probe.Open(kVendorPath, kHidOpenDescribe), 1);
  EXPECT_EQ(probe.Caps().usagePage, 0xFF1C);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[64];
    uint32_t n = 0;
    return dev.Read(buf, sizeof buf, &n, kHidInfinite);
  });
  ASSERT_TRUE(bus_.Unplug("keyboard"));
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  EXPECT_EQ(reading.get(), 0);
  EXPECT_EQ(probe.Open(kVendorPath, kHidOpenDescribe), 0);
  EXPECT_FALSE(probe.IsOpen());
}

}  // namespace
}  // namespace talmi
