// Descriptions built from raw descriptor bytes: the real devices' ones, and
// hostile ones within 4 KiB that ask for gigabytes and are refused.
#include "transport/hid_description.h"

#include <gtest/gtest.h>

#include <vector>

#include "hostile_descriptors.h"
#include "sim/report_descriptors.h"

namespace talmi::test {
namespace {

using Bytes = std::vector<uint8_t>;

// What the old sizing would have allocated: one usage list per button item
// of the page's fields over every report ID, one item per value usage.
struct Asked {
  // Counts uint16_t usage slots; the test multiplies the sum by sizeof(uint16_t) to get bytes.
  uint64_t listEntries = 0;
  uint64_t items = 0;
};

// The parse itself must succeed, because the hostile bytes are well formed. Each button caps adds
// one item plus its MaxUsageListLength, and each value caps adds usageMax - usageMin + 1 items, so
// a value caps spanning usages 1..1000 adds 1000.
Asked WhatItAsks(const Bytes& d) {
  HidReportDescriptor parsed;
  EXPECT_EQ(ParseHidReportDescriptor(d.data(), d.size(), parsed), kHidParseOk);
  Asked a;
  for (const HidTopCollection& top : parsed.collections) {
    for (int t = 0; t < kHidReportTypeCount; ++t) {
      for (const HidButtonCaps& c : top.buttonCaps[t]) {
        a.items += 1;
        a.listEntries += top.MaxUsageListLength(static_cast<HidReportType>(t), c.usagePage);
      }
      for (const HidValueCaps& c : top.valueCaps[t]) a.items += c.usageMax - c.usageMin + 1u;
    }
  }
  return a;
}

struct HostileCase {
  const char* name;
  Bytes (*make)();
  uint64_t minListBytes;
  uint64_t minItems;
};

// Parsing accepts these descriptors; only DescribeHidDescriptor, which would size the buffers,
// must refuse them with 0.
TEST(HidDescriptionTest, HostileDescriptorsAreRefusedBeforeAllocating) {
  const HostileCase cases[] = {
      {"array usage lists", ManyLargeArrayItems, 1'000'000'000, 0},
      {"value usages", ManyValueUsages, 0, 1'000'000},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes d = c.make();
    ASSERT_LE(d.size(), kHidMaxDescriptorBytes);
    const Asked asked = WhatItAsks(d);
    EXPECT_GE(asked.listEntries * sizeof(uint16_t), c.minListBytes);
    EXPECT_GE(asked.items, c.minItems);

    HidDescription out;
    // Three entries are put into items[0] beforehand, so the test fails if a refusal returns
    // without clearing earlier output.
    out.items[0].resize(3);  // stale content must not survive a refusal
    EXPECT_EQ(DescribeHidDescriptor(d, 0, out), 0);
    for (const auto& items : out.items) EXPECT_TRUE(items.empty());
    EXPECT_EQ(out.caps.usagePage, 0);
  }
}

// collection is a zero-based index of the top-level collection, so keyboard index 3 is the path's
// col04. An inputLength of 0 means the length is not checked.
struct DeviceCase {
  const char* name;
  Bytes descriptor;
  size_t collection;
  uint16_t usagePage;
  uint16_t usage;
  uint16_t inputLength;
};

TEST(HidDescriptionTest, RealDevicesAreDescribed) {
  const Bytes keyboard(std::begin(kSimKeyboardInterface1Descriptor),
                       std::end(kSimKeyboardInterface1Descriptor));
  const Bytes headset(std::begin(kSimHeadsetInterface3Descriptor),
                      std::end(kSimHeadsetInterface3Descriptor));
  const DeviceCase cases[] = {
      {"keyboard consumer", keyboard, 2, 0x000C, 0x01, 3},
      {"keyboard vendor", keyboard, 3, 0xFF1C, 0x92, 64},
      {"headset", headset, 0, 0x000C, 0x01, 0},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    HidDescription out;
    ASSERT_EQ(DescribeHidDescriptor(c.descriptor, c.collection, out), 1);
    EXPECT_EQ(out.caps.usagePage, c.usagePage);
    EXPECT_EQ(out.caps.usage, c.usage);
    if (c.inputLength != 0) {
      EXPECT_EQ(out.caps.inputReportByteLength, c.inputLength);
    }
    // The input buffer is sized from the caps, so it always matches the collection's input report
    // length.
    EXPECT_EQ(out.reportBuffers[0].size(), out.caps.inputReportByteLength);
    EXPECT_FALSE(out.items[0].empty());
  }
}

TEST(HidDescriptionTest, BrokenBytesAndMissingCollections) {
  HidDescription out;
  // Malformed bytes and an empty descriptor give a negative result.
  EXPECT_LT(DescribeHidDescriptor(Bytes{0x05}, 0, out), 0);  // truncated item
  EXPECT_LT(DescribeHidDescriptor(Bytes{}, 0, out), 0);
  const Bytes headset(std::begin(kSimHeadsetInterface3Descriptor),
                      std::end(kSimHeadsetInterface3Descriptor));
  // The headset has one collection, so index 5 does not exist; this gives 0, not the negative
  // parse error.
  EXPECT_EQ(DescribeHidDescriptor(headset, 5, out), 0);
}

}  // namespace
}  // namespace talmi::test
