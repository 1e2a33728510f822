// The simulated interfaces' report descriptors, read by the same parser
// that reads the real ones: collections in order, report lengths, and the
// consumer usage a listener decodes.
#include <gtest/gtest.h>

#include "platform/hid_report_descriptor.h"
#include "sim/report_descriptors.h"

namespace talmi {
namespace {

// The keyboard interface must parse and yield exactly four top-level collections, each owning one
// report ID, in table order; the size assertion guards the fixed-count loop below from indexing
// past the end.
TEST(SimDescriptors, KeyboardInterfaceHasFourCollectionsInOrder) {
  HidReportDescriptor d;
  ASSERT_EQ(ParseHidReportDescriptor(kSimKeyboardInterface1Descriptor,
                                     sizeof kSimKeyboardInterface1Descriptor, d),
            kHidParseOk);
  // In a numbered descriptor every report begins with its ID byte, and the byte lengths below
  // include it: the 3-byte consumer report is the ID plus one 16-bit usage, as the decode test
  // builds it.
  ASSERT_TRUE(d.numbered);
  ASSERT_EQ(d.collections.size(), 4u);
  struct Expect {
    uint16_t page, usage;
    uint8_t reportId;
  };
  // Each row is usage page, usage and the single report ID the collection owns; the fourth page
  // lies at or above 0xFF00, the range HID leaves to vendors.
  const Expect expected[] = {{0x01, 0x80, 1}, {0x01, 0x06, 2}, {0x0C, 0x01, 3}, {0xFF1C, 0x92, 4}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.collections[i].usagePage, expected[i].page) << "collection " << i + 1;
    EXPECT_EQ(d.collections[i].usage, expected[i].usage) << "collection " << i + 1;
    EXPECT_EQ(d.collections[i].reportIds, std::vector<uint8_t>{expected[i].reportId});
  }
  const auto& vendor = d.collections[3];
  // The vendor collection carries the 64-byte frames both ways, the size the fault tests expect
  // WriteReport to return.
  EXPECT_EQ(vendor.reportByteLength[static_cast<int>(HidReportType::Input)], 64);
  EXPECT_EQ(vendor.reportByteLength[static_cast<int>(HidReportType::Output)], 64);
  const auto& consumer = d.collections[2];
  // The consumer collection is input only, so its output length is 0.
  EXPECT_EQ(consumer.reportByteLength[static_cast<int>(HidReportType::Input)], 3);
  EXPECT_EQ(consumer.reportByteLength[static_cast<int>(HidReportType::Output)], 0);
}

// For each sample code a consumer input report is built by hand and the parser's GetUsages must
// return the full 16-bit value, so codes above 0xFF such as 0x11FF must not lose their high byte.
TEST(SimDescriptors, ConsumerReportDecodesToTheSixteenBitUsage) {
  HidReportDescriptor d;
  ASSERT_EQ(ParseHidReportDescriptor(kSimKeyboardInterface1Descriptor,
                                     sizeof kSimKeyboardInterface1Descriptor, d),
            kHidParseOk);
  const auto& consumer = d.collections[2];
  for (uint16_t usage : {0x0401, 0x0402, 0x0404, 0x1003, 0x1151, 0x11FF}) {
    // Low byte first: for 0x1151 the report is {kSimConsumerReportId, 0x51, 0x11}.
    const uint8_t report[] = {kSimConsumerReportId, static_cast<uint8_t>(usage & 0xFF),
                              static_cast<uint8_t>(usage >> 8)};
    std::vector<uint16_t> usages;
    // 0x0C is the page asked for, the same page the consumer collection has in the table above.
    ASSERT_EQ(consumer.GetUsages(HidReportType::Input, 0x0C, report, sizeof report, usages),
              kHidStatusSuccess);
    ASSERT_FALSE(usages.empty());
    EXPECT_EQ(usages[0], usage);
  }
}

// One collection here carries two report IDs, so lengths are looked up on the whole descriptor by
// type and ID rather than per collection.
TEST(SimDescriptors, HeadsetInterfaceIsOneConsumerCollectionWithTheLightReport) {
  HidReportDescriptor d;
  ASSERT_EQ(ParseHidReportDescriptor(kSimHeadsetInterface3Descriptor,
                                     sizeof kSimHeadsetInterface3Descriptor, d),
            kHidParseOk);
  ASSERT_EQ(d.collections.size(), 1u);
  EXPECT_EQ(d.collections[0].usagePage, 0x0C);
  EXPECT_EQ(d.collections[0].usage, 0x01);
  EXPECT_EQ(d.ReportByteLength(HidReportType::Input, kSimVendorReportId), 64);
  EXPECT_EQ(d.ReportByteLength(HidReportType::Output, kSimVendorReportId), 64);
  // The light report is output only: 17 bytes, its ID plus 16 data bytes, which is what the
  // headset test's SendLight expects WriteReport to return.
  EXPECT_EQ(d.ReportByteLength(HidReportType::Output, kSimHeadsetLightReportId), 17);
  EXPECT_EQ(d.ReportByteLength(HidReportType::Input, kSimHeadsetLightReportId), 0);
}

TEST(SimDescriptors, MouseInterfaceHasItsPointerThenTheLinesSharedCollections) {
  HidReportDescriptor d;
  // This descriptor is a container measured with size(), unlike the keyboard's plain array
  // measured with sizeof.
  ASSERT_EQ(ParseHidReportDescriptor(kSimMouseInterface1Descriptor.data(),
                                     kSimMouseInterface1Descriptor.size(), d),
            kHidParseOk);
  ASSERT_EQ(d.collections.size(), 4u);
  struct Expect {
    uint16_t page, usage;
    uint8_t reportId;
    int inputBytes;
  };
  // Only the first row, the pointer with a 7-byte input report, is the mouse's own; rows two to
  // four repeat the keyboard's collections with the same report IDs and pages.
  const Expect expected[] = {
      {0x01, 0x02, 1, 7}, {0x01, 0x06, 2, 8}, {0x0C, 0x01, 3, 3}, {0xFF1C, 0x92, 4, 64}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = d.collections[i];
    EXPECT_EQ(c.usagePage, expected[i].page) << "collection " << i + 1;
    EXPECT_EQ(c.usage, expected[i].usage) << "collection " << i + 1;
    EXPECT_EQ(c.reportIds, std::vector<uint8_t>{expected[i].reportId});
    EXPECT_EQ(c.reportByteLength[static_cast<int>(HidReportType::Input)], expected[i].inputBytes);
  }
  EXPECT_EQ(d.collections[3].reportByteLength[static_cast<int>(HidReportType::Output)], 64);
  // The mouse's report 0x1125 decodes like the keyboard's codes.
  const uint8_t report[] = {kSimConsumerReportId, 0x25, 0x11};
  std::vector<uint16_t> usages;
  ASSERT_EQ(d.collections[2].GetUsages(HidReportType::Input, 0x0C, report, sizeof report, usages),
            kHidStatusSuccess);
  ASSERT_FALSE(usages.empty());
  EXPECT_EQ(usages[0], 0x1125);
}

// Comparing addresses rather than bytes proves both names refer to one and the same array.
TEST(SimDescriptors, PadHandsOutTheKeyboardFamilysInterface) {
  EXPECT_EQ(static_cast<const void*>(kSimPadInterface1Descriptor),
            static_cast<const void*>(kSimKeyboardInterface1Descriptor));
}

}  // namespace
}  // namespace talmi
