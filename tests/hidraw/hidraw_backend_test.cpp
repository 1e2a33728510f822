// The hidraw backend and CHidDevice on emulated sysfs and device nodes. The
// binary runs under umockdev-wrapper; each test gets a fresh test bed.
#include <fcntl.h>
#include <poll.h>
#include <umockdev.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid_backend.h"
#include "platform/hidraw_backend.h"
#include "sim/report_descriptors.h"
#include "transport/hid_device.h"

namespace talmi {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Upper bound for every wait in these tests: it is ReadMaster's deadline and the time a background
// Read may take to return after a close, hang-up, removal or ID change.
constexpr auto kReturnBound = 20s;

// The descriptors are copied into vectors so Add can hex them into sysfs and tests can compare
// them with what Describe reports.
const Bytes kKeyboard(std::begin(kSimKeyboardInterface1Descriptor),
                      std::end(kSimKeyboardInterface1Descriptor));
const Bytes kHeadset(std::begin(kSimHeadsetInterface3Descriptor),
                     std::end(kSimHeadsetInterface3Descriptor));
// A mouse without report IDs: 3 buttons + padding, X and Y.
const Bytes kUnnumberedMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x05, 0x09, 0x19, 0x01,
                                0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01,
                                0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01,
                                0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08,
                                0x95, 0x02, 0x81, 0x06, 0xC0};

// Two lowercase hex digits per byte with no separators, e.g. {0x05, 0xA1} gives "05a1"; this is
// the form written into the report_descriptor attribute.
std::string Hex(const Bytes& b) {
  std::string out;
  char two[3];
  for (uint8_t v : b) {
    std::snprintf(two, sizeof two, "%02x", v);
    out += two;
  }
  return out;
}

// One emulated USB HID interface for Add. The field order matters because Keyboard, Headset and
// the mouse test fill it positionally.
struct UsbHid {
  int number = 0;           // hidrawN
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
  // A negative value writes no attribute, but Add still uses interface 0 in the interface's sysfs
  // name through std::max.
  int interfaceAttr = -1;   // bInterfaceNumber, -1 for none
  int physInterface = -1;   // HID_PHYS ".../inputN", -1 for none
  Bytes descriptor;
  // With the default, hidraw0 sits on port 1, which gives the path
  // .../1-1/1-1:1.1/0003:320F:5055.1 that AnotherDeviceBehindTheNodeIsNotTheOpenedOne edits
  // directly.
  int port = -1;  // USB port in the sysfs path; -1: number + 1
};

// Waits for a report-sized answer on the master side of an emulated node.
Bytes ReadMaster(int fd, size_t want) {
  // Collects bytes until want have arrived or kReturnBound passes, so the result can be short; the
  // caller's comparison shows that.
  Bytes out;
  const auto until = std::chrono::steady_clock::now() + kReturnBound;
  while (out.size() < want && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // The 100 ms poll lets the loop recheck the deadline; timeouts and poll errors just go round
    // again.
    if (::poll(&p, 1, 100) <= 0) continue;
    uint8_t buf[256];
    // Asking for no more than is still missing keeps bytes of a following report in the fd for the
    // next call.
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, want - out.size()));
    if (n > 0) out.insert(out.end(), buf, buf + n);
  }
  return out;
}

class HidrawTest : public ::testing::Test {
 protected:
  // The test bed is created before the environment check, so TearDown has an object to unref even
  // when the assertion stops SetUp.
  void SetUp() override {
    bed_ = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment()) << "run under umockdev-wrapper";
    // Enumeration is switched on for every test because EnumerationGivesOnePathPerCollection turns
    // it off for a while.
    SetHidrawEnumerationEnabled(true);
  }
  void TearDown() override { g_object_unref(bed_); }

  // Adds the USB device, interface, HID device and hidraw node the kernel
  // would show; returns the USB device's sysfs path (removing it removes all).
  std::string Add(const UsbHid& d) {
    // Builds a umockdev record text with four devices separated by blank lines: the USB device,
    // its interface, the HID device and the hidraw node under it. For Keyboard(0) the paths are
    // /devices/pci0000:00/usb1/1-1, then .../1-1:1.1, then .../0003:320F:5055.1, then
    // .../hidraw/hidraw0.
    char ids[64];
    std::snprintf(ids, sizeof ids, "%04X:%04X", d.vendorId, d.productId);
    // The port also ends the HID device's name, so two entries with different numbers never share
    // a path.
    const std::string port = std::to_string(d.port >= 0 ? d.port : d.number + 1);
    const std::string usb = "/devices/pci0000:00/usb1/1-" + port;
    const std::string iface = usb + "/1-" + port + ":1." +
                              std::to_string(std::max(d.interfaceAttr, 0));
    // IDs here are four uppercase hex digits, while HID_ID below uses eight, e.g.
    // 0003:0000320F:00005055.
    const std::string hid = iface + "/0003:" + ids + "." + port;
    const std::string name = "hidraw" + std::to_string(d.number);
    const std::string raw = hid + "/hidraw/" + name;
    // One 1024-byte buffer serves every formatted piece; the longest piece is the hidraw record
    // with its three paths.
    char text[1024];
    std::string spec;
    std::snprintf(text, sizeof text, "P: %s\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: bcdDevice=%04x\n\n",
                  usb.c_str(), d.version);
    spec += text;
    spec += "P: " + iface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n";
    if (d.interfaceAttr >= 0) {
      std::snprintf(text, sizeof text, "A: bInterfaceNumber=%02x\n", d.interfaceAttr);
      spec += text;
    }
    spec += "\n";
    std::snprintf(text, sizeof text, "P: %s\nE: SUBSYSTEM=hid\nE: HID_ID=0003:%08X:%08X\n",
                  hid.c_str(), d.vendorId, d.productId);
    spec += text;
    if (d.physInterface >= 0) {
      spec += "E: HID_PHYS=usb-0000:00:14.0-1/input" + std::to_string(d.physInterface) + "\n";
    }
    spec += "H: report_descriptor=" + Hex(d.descriptor) + "\n\n";
    // The minor number equals the node number, and the device link climbs from the node up to the
    // interface and back down to the HID device, so it resolves to the HID device's folder.
    std::snprintf(text, sizeof text,
                  "P: %s\nN: %s\nE: DEVNAME=/dev/%s\nE: SUBSYSTEM=hidraw\nA: dev=241:%d\n"
                  "L: device=../../../%s\n",
                  raw.c_str(), name.c_str(), name.c_str(), d.number,
                  hid.substr(hid.rfind('/') + 1).c_str());
    spec += text;
    GError* error = nullptr;
    const gboolean ok = umockdev_testbed_add_from_string(bed_, spec.c_str(), &error);
    // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ok) << (error ? error->message : "");
    if (error) g_error_free(error);
    // The pair is recorded even if adding failed, and Remove looks entries up by the returned USB
    // path.
    added_.emplace_back("/sys" + raw, "/sys" + usb);
    return "/sys" + usb;
  }

  // The test bed's end of the emulated /dev node: bytes written here are read from the node, and
  // bytes written to the node are read here.
  int Master(int number) {
    return umockdev_testbed_get_dev_fd(bed_, ("/dev/hidraw" + std::to_string(number)).c_str());
  }
  // A short write fails the test, so a fed report never arrives only in part.
  void Feed(int number, const Bytes& bytes) {
    ASSERT_EQ(::write(Master(number), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // The cable is pulled: the master end goes away (the node's reads end),
  // its fd number stays valid for the test bed to close later.
  void HangUp(int number) {
    // dup2 onto the master number closes the old end and leaves /dev/null in its place, so the
    // bed's later close of that number still finds a valid fd.
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(devnull, 0);
    // An ASSERT failure here returns before close, leaving devnull open for the rest of the
    // process.
    ASSERT_GE(::dup2(devnull, Master(number)), 0);
    ::close(devnull);
  }
  // The node first (its class link and /dev entry go with it), then the
  // rest of the USB device.
  void Remove(const std::string& usbPath) {
    // Every entry for the given USB path is removed. Entries stay in added_, so a second call
    // issues the removals again.
    for (const auto& [raw, usb] : added_) {
      if (usb != usbPath) continue;
      umockdev_testbed_remove_device(bed_, raw.c_str());
      umockdev_testbed_remove_device(bed_, usb.c_str());
    }
  }

  // Interface 1 comes both from bInterfaceNumber and from HID_PHYS input1, which gives the mi_01
  // part of its paths.
  static UsbHid Keyboard(int number = 0) {
    return {number, 0x320F, 0x5055, 0x0102, 1, 1, kKeyboard};
  }
  // No bInterfaceNumber, so the interface number can only come from HID_PHYS input3, giving mi_03.
  static UsbHid Headset(int number = 1) {
    return {number, 0x0C76, 0x1630, 0x0200, -1, 3, kHeadset};
  }

  // A failed Enumerate comes back as a one-string list, so a comparison with an expected list,
  // even an empty one, fails visibly.
  static std::vector<std::string> AllPaths() {
    CHidDevice dev;
    std::vector<std::string> out;
    if (!dev.Enumerate()) return {"enumeration failed"};
    while (const char* p = dev.NextPath()) out.emplace_back(p);
    return out;
  }

  UMockdevTestbed* bed_ = nullptr;
  // Pairs of /sys paths, filled by Add and read by Remove.
  std::vector<std::pair<std::string, std::string>> added_;  // hidraw node, USB device
};

// An empty bus is not a failure: Enumerate returns 1 and the first NextPath is already null.
TEST_F(HidrawTest, NoDevicesEnumerateAsAnEmptyList) {
  CHidDevice dev;
  ASSERT_EQ(dev.Enumerate(), 1);
  EXPECT_EQ(dev.NextPath(), nullptr);
}

// The keyboard descriptor has four top-level collections, so hidraw0 gives col01 to col04. Each
// headset has one collection, so its paths have no col part. IDs appear in lowercase hex. The
// truncated node adds nothing, and hidraw10 follows hidraw1 in the list.
TEST_F(HidrawTest, EnumerationGivesOnePathPerCollection) {
  Add(Keyboard(0));
  Add(Headset(1));
  UsbHid broken = Headset(2);
  broken.descriptor = {0x05, 0x0C, 0xA1};  // cut off: the node yields no path
  Add(broken);
  UsbHid later = Headset(10);
  later.productId = 0x1631;
  Add(later);
  const std::vector<std::string> want = {
      "/dev/hidraw0?vid_320f&pid_5055&mi_01&col01", "/dev/hidraw0?vid_320f&pid_5055&mi_01&col02",
      "/dev/hidraw0?vid_320f&pid_5055&mi_01&col03", "/dev/hidraw0?vid_320f&pid_5055&mi_01&col04",
      "/dev/hidraw1?vid_0c76&pid_1630&mi_03",       "/dev/hidraw10?vid_0c76&pid_1631&mi_03",
  };
  EXPECT_EQ(AllPaths(), want);

  // Demo mode and tests leave real nodes out.
  SetHidrawEnumerationEnabled(false);
  // While disabled, enumeration yields no paths even though the nodes are still in sysfs.
  EXPECT_TRUE(AllPaths().empty());
  SetHidrawEnumerationEnabled(true);
}

// The version comes from the USB device's bcdDevice and the descriptor from the HID device's
// report_descriptor attribute.
TEST_F(HidrawTest, BackendDescribesTheNodeFromSysfs) {
  Add(Keyboard(0));
  Add(Headset(1));
  HidNodeInfo info;
  HidrawBackend& backend = DefaultHidrawBackend();
  ASSERT_TRUE(backend.Describe("/dev/hidraw0", info));
  EXPECT_EQ(info.vendorId, 0x320F);
  EXPECT_EQ(info.productId, 0x5055);
  EXPECT_EQ(info.versionNumber, 0x0102);
  EXPECT_EQ(info.interfaceNumber, 1);
  EXPECT_EQ(info.reportDescriptor, kKeyboard);
  // No bInterfaceNumber: the inputN suffix of HID_PHYS.
  ASSERT_TRUE(backend.Describe("/dev/hidraw1", info));
  EXPECT_EQ(info.interfaceNumber, 3);
  // Describe fails for a missing node and for any path that is not exactly /dev/ followed by a
  // node name, including a dot-dot spelling of an existing node.
  EXPECT_FALSE(backend.Describe("/dev/hidraw7", info));
  EXPECT_FALSE(backend.Describe("/dev/../dev/hidraw0", info));
  EXPECT_FALSE(backend.Describe("/dev/hidraw0/x", info));
}

TEST_F(HidrawTest, OpenDescribesTheCollection) {
  Add(Keyboard(0));
  Add(Headset(1));
  struct Case {
    const char* path;
    bool read, write;
    uint16_t page, usage, in, out;
  };
  // Caps come from the collection's descriptor, not from the access asked for: col04 opened with
  // neither read nor write still reports 64 and 64.
  const Case cases[] = {
      {"/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", true, true, 0xFF1C, 0x92, 64, 64},
      {"/dev/hidraw0?vid_320f&pid_5055&mi_01&col03", true, false, 0x000C, 0x01, 3, 0},
      {"/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", false, false, 0xFF1C, 0x92, 64, 64},
      {"/dev/hidraw1?vid_0c76&pid_1630&mi_03", false, true, 0x000C, 0x01, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CHidDevice dev;
    ASSERT_EQ(dev.Open(c.path, {.read = c.read, .write = c.write}), 1);
    EXPECT_EQ(dev.Caps().usagePage, c.page);
    EXPECT_EQ(dev.Caps().usage, c.usage);
    EXPECT_EQ(dev.Caps().inputReportByteLength, c.in);
    EXPECT_EQ(dev.Caps().outputReportByteLength, c.out);
    EXPECT_NE(dev.Attributes().vendorId, 0);
  }
  // Open checks the path's interface number and node against sysfs, so the wrong mi or a missing
  // node number returns 0.
  CHidDevice dev;
  EXPECT_EQ(dev.Open("/dev/hidraw0?vid_320f&pid_5055&mi_03&col04", kHidOpenReadWrite), 0);
  EXPECT_EQ(dev.Open("/dev/hidraw5?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 0);
}

// The vendor collection has to drop the consumer report with ID 3 and put its own 64-byte frame
// back together from writes that split it.
TEST_F(HidrawTest, ReadsCutReportsOutOfTheByteStream) {
  Add(Keyboard(0));
  CHidDevice vendor;
  ASSERT_EQ(vendor.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 1);
  // The frame's first byte is its report ID, and the rest is a varied byte pattern so a misplaced
  // byte shows up.
  Bytes frame(64);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  frame[0] = kSimVendorReportId;
  // A consumer report first (not this collection's), then the frame in
  // pieces that do not line up with report boundaries.
  Bytes stream = {3, 0x01, 0x04};
  stream.insert(stream.end(), frame.begin(), frame.end());
  // The pieces cut at offsets 2 and 30: the first piece ends inside the 3-byte consumer report,
  // and the frame spans the second and third pieces.
  Feed(0, Bytes(stream.begin(), stream.begin() + 2));
  Feed(0, Bytes(stream.begin() + 2, stream.begin() + 30));
  Feed(0, Bytes(stream.begin() + 30, stream.end()));
  uint8_t buf[64];
  uint32_t n = 0;
  ASSERT_NE(vendor.Read(buf, sizeof buf, &n, 5000), 0);
  EXPECT_EQ(Bytes(buf, buf + n), frame);
  vendor.Close();

  // The consumer collection gets the 3-byte report including its ID byte.
  CHidDevice consumer;
  ASSERT_EQ(consumer.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col03", kHidOpenRead),
            1);
  Feed(0, {3, 0x01, 0x04});
  ASSERT_NE(consumer.Read(buf, sizeof buf, &n, 5000), 0);
  ASSERT_EQ(n, 3u);
  // Usage 0x0401 is the two data bytes 0x01, 0x04 read little-endian.
  ASSERT_EQ(consumer.DecodeInputReport(buf, n), 1);
  EXPECT_EQ(consumer.DataItems(HidReportType::Input).at(0).usages.at(0), 0x0401);
}

// Writes from both nodes must arrive byte for byte on the matching master ends.
TEST_F(HidrawTest, WritesReachTheDevice) {
  Add(Keyboard(0));
  Add(Headset(1));
  CHidDevice vendor;
  ASSERT_EQ(vendor.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 1);
  Bytes frame(64, 0x0D);  // bytes a cooked terminal would turn into newlines
  frame[0] = kSimVendorReportId;
  frame[1] = 0x0A;
  uint32_t n = 0;
  // Write reports the full 64 bytes sent, including the report ID byte.
  ASSERT_NE(vendor.Write(frame.data(), 64, &n, 1000), 0);
  EXPECT_EQ(n, 64u);
  EXPECT_EQ(ReadMaster(Master(0), 64), frame);

  CHidDevice headset;
  ASSERT_EQ(headset.Open("/dev/hidraw1?vid_0c76&pid_1630&mi_03", kHidOpenReadWrite), 1);
  Bytes light(17, 0x11);
  light[0] = kSimHeadsetLightReportId;
  // SetOutputReport takes the whole report with its ID byte in front and passes all 17 bytes
  // through.
  ASSERT_EQ(headset.SetOutputReport(light.data(), 17), 1);
  EXPECT_EQ(ReadMaster(Master(1), 17), light);

  // Read access only: no write goes out.
  CHidDevice reader;
  // A node opened for reading only must refuse Write and return 0.
  ASSERT_EQ(reader.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenRead), 1);
  EXPECT_EQ(reader.Write(frame.data(), 64, &n, 100), 0);
}

// Interface attribute 0 and no HID_PHYS give mi_00, and a single collection gives no col part.
TEST_F(HidrawTest, UnnumberedReportsGetAZeroIdByte) {
  UsbHid mouse{0, 0x1234, 0x0001, 0x0100, 0, -1, kUnnumberedMouse};
  Add(mouse);
  CHidDevice dev;
  ASSERT_EQ(dev.Open("/dev/hidraw0?vid_1234&pid_0001&mi_00", kHidOpenReadWrite), 1);
  // The device sends 3 bytes per report; the input length counts one more for the ID byte 0 that
  // Read puts in front.
  EXPECT_EQ(dev.Caps().inputReportByteLength, 4);
  Feed(0, {0x01, 0xFB, 0x05, 0x02, 0x00, 0x00});  // two reports back to back
  uint8_t buf[8];
  uint32_t n = 0;
  ASSERT_NE(dev.Read(buf, sizeof buf, &n, 5000), 0);
  // Each Read returns one 3-byte report with 0 prepended, and the rest stays buffered for the next
  // call.
  EXPECT_EQ(Bytes(buf, buf + n), (Bytes{0, 0x01, 0xFB, 0x05}));
  ASSERT_EQ(dev.DecodeInputReport(buf, n), 1);
  const auto& items = dev.DataItems(HidReportType::Input);
  ASSERT_EQ(items.size(), 3u);  // the buttons and X, Y
  EXPECT_EQ(items[0].usages.at(0), 1);
  // X byte 0xFB decodes as -5 and Y byte 0x05 as 5, so the fields are signed.
  EXPECT_EQ(items[1].scaledValue, -5);
  EXPECT_EQ(items[2].scaledValue, 5);
  ASSERT_NE(dev.Read(buf, sizeof buf, &n, 5000), 0);
  EXPECT_EQ(Bytes(buf, buf + n), (Bytes{0, 0x02, 0x00, 0x00}));
}

// Bytes of a report that a timeout interrupts are kept and finish the report on a later Read.
TEST_F(HidrawTest, TimeOutKeepsAPartReportForLater) {
  Add(Keyboard(0));
  CHidDevice vendor;
  ASSERT_EQ(vendor.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 1);
  uint8_t buf[64];
  // n starts non-zero to show that a timeout sets it to 0.
  uint32_t n = 5;
  EXPECT_EQ(vendor.Read(buf, sizeof buf, &n, 30), 0);
  EXPECT_EQ(n, 0u);
  Bytes frame(64, 0x42);
  frame[0] = kSimVendorReportId;
  Feed(0, Bytes(frame.begin(), frame.begin() + 10));
  // 10 of the 64 bytes are not enough to end the read, so it times out again.
  EXPECT_EQ(vendor.Read(buf, sizeof buf, &n, 30), 0);
  Feed(0, Bytes(frame.begin() + 10, frame.end()));
  // The rest arrives and the full frame comes back, with the first 10 bytes in their place.
  ASSERT_NE(vendor.Read(buf, sizeof buf, &n, 5000), 0);
  EXPECT_EQ(Bytes(buf, buf + n), frame);
}

// hidraw behind a watch that tells when a read has started waiting.
class WatchedHidraw : public IHidBackend {
 public:
  // Counts ReadReport calls before passing them on, so a non-zero count means a read has reached
  // the backend.
  class Connection : public IHidConnection {
   public:
    Connection(std::unique_ptr<IHidConnection> inner, std::atomic<int>& readers)
        : inner_(std::move(inner)), readers_(readers) {}
    int ReadReport(uint8_t* buf, size_t cap, int timeoutMs, int abortFd) override {
      readers_.fetch_add(1);
      return inner_->ReadReport(buf, cap, timeoutMs, abortFd);
    }
    int WriteReport(const uint8_t* buf, size_t len, int timeoutMs, int abortFd) override {
      return inner_->WriteReport(buf, len, timeoutMs, abortFd);
    }

   private:
    std::unique_ptr<IHidConnection> inner_;
    std::atomic<int>& readers_;
  };
  // Reports no nodes, so the watch prefix adds nothing to enumeration.
  bool Enumerate(std::vector<HidNodeInfo>& out) override {
    out.clear();
    return true;
  }
  // Describe and Open go to the default hidraw backend with the prefix swapped for /dev/.
  bool Describe(const std::string& node, HidNodeInfo& out) override {
    return DefaultHidrawBackend().Describe(Inner(node), out);
  }
  std::unique_ptr<IHidConnection> Open(const std::string& node, bool r, bool w, bool s) override {
    auto inner = DefaultHidrawBackend().Open(Inner(node), r, w, s);
    if (!inner) return nullptr;
    return std::make_unique<Connection>(std::move(inner), readers);
  }
  // Drops the six characters of "watch:", so "watch:hidraw0" becomes "/dev/hidraw0".
  static std::string Inner(const std::string& node) { return "/dev/" + node.substr(6); }
  // Shared by reference with every Connection, so no Connection may outlive this object.
  std::atomic<int> readers{0};
};

// Close from the main thread must wake a Read with no timeout that another thread is blocked in,
// and that Read returns 0.
TEST_F(HidrawTest, CloseFromAnotherThreadEndsAnInfiniteRead) {
  Add(Keyboard(0));
  WatchedHidraw watch;
  // The backend is registered as a pointer to a local object and unregistered at the end of the
  // test, so later tests never reach it.
  RegisterHidBackend("watch:", &watch);
  CHidDevice dev;
  ASSERT_EQ(dev.Open("watch:hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 1);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[64];
    uint32_t n = 0;
    return dev.Read(buf, sizeof buf, &n, kHidInfinite);
  });
  while (watch.readers.load() == 0) std::this_thread::yield();
  // Close runs only after the reading thread has entered ReadReport.
  dev.Close();
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  EXPECT_EQ(reading.get(), 0);
  // An assertion failure above returns before this line, leaving the pointer registered.
  RegisterHidBackend("watch:", nullptr);
}

// A describe-only probe checks presence without reading, and it must start failing once the device
// is gone.
TEST_F(HidrawTest, HangUpDuringAReadThenRemovalFailsThePresenceTest) {
  const std::string sys = Add(Keyboard(0));
  const std::string path = "/dev/hidraw0?vid_320f&pid_5055&mi_01&col04";
  CHidDevice dev, probe;
  ASSERT_EQ(dev.Open(path, kHidOpenReadWrite), 1);
  // A describe-only open of the same collection succeeds alongside the read-write one.
  ASSERT_EQ(probe.Open(path, kHidOpenDescribe), 1);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[64];
    uint32_t n = 0;
    return dev.Read(buf, sizeof buf, &n, kHidInfinite);
  });
  // The hang-up alone ends the infinite read before anything is removed from sysfs.
  HangUp(0);
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  EXPECT_EQ(reading.get(), 0);
  // Later calls on the dead node fail at once.
  uint8_t buf[64] = {kSimVendorReportId};
  uint32_t n = 0;
  // The node is known to be dead, so even an infinite read returns at once.
  EXPECT_EQ(dev.Read(buf, sizeof buf, &n, kHidInfinite), 0);
  // After removal, both opening and enumeration stop finding the device.
  Remove(sys);
  EXPECT_EQ(probe.Open(path, kHidOpenDescribe), 0);
  EXPECT_EQ(AllPaths(), std::vector<std::string>{});
}

// No hang-up here: removing the node and its sysfs entries is enough to end the read.
TEST_F(HidrawTest, RemovalWithoutHangUpStillEndsAnInfiniteRead) {
  const std::string sys = Add(Keyboard(0));
  CHidDevice dev;
  ASSERT_EQ(dev.Open("/dev/hidraw0?vid_320f&pid_5055&mi_01&col04", kHidOpenReadWrite), 1);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[64];
    uint32_t n = 0;
    return dev.Read(buf, sizeof buf, &n, kHidInfinite);
  });
  Remove(sys);
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  EXPECT_EQ(reading.get(), 0);
}

// Changing HID_ID on the HID device under hidraw0 turns it into another device. The open read
// ends, and Open only succeeds with the new product ID.
TEST_F(HidrawTest, AnotherDeviceBehindTheNodeIsNotTheOpenedOne) {
  Add(Keyboard(0));
  const std::string path = "/dev/hidraw0?vid_320f&pid_5055&mi_01&col04";
  CHidDevice dev, probe;
  ASSERT_EQ(dev.Open(path, kHidOpenReadWrite), 1);
  ASSERT_EQ(probe.Open(path, kHidOpenDescribe), 1);
  auto reading = std::async(std::launch::async, [&dev] {
    uint8_t buf[64];
    uint32_t n = 0;
    return dev.Read(buf, sizeof buf, &n, kHidInfinite);
  });
  // The node number now belongs to a device with other IDs.
  umockdev_testbed_set_property(
      bed_, "/sys/devices/pci0000:00/usb1/1-1/1-1:1.1/0003:320F:5055.1", "HID_ID",
      "0003:0000320F:00005056");
  // The read notices the ID change without any bytes, hang-up or removal.
  ASSERT_EQ(reading.wait_for(kReturnBound), std::future_status::ready);
  EXPECT_EQ(reading.get(), 0);
  // The old path no longer opens while the same node with pid_5056 does.
  EXPECT_EQ(probe.Open(path, kHidOpenDescribe), 0);
  EXPECT_EQ(probe.Open("/dev/hidraw0?vid_320f&pid_5056&mi_01&col04", kHidOpenDescribe), 1);
}

}  // namespace
}  // namespace talmi
