#pragma once
// What CHidDevice knows of an opened collection beyond its attributes: the
// top-level capabilities and, per report type, a zeroed report buffer and
// the data items (one per button capability, one per usage of a value
// capability). Built from the parsed descriptor alone, so a fuzzer or a
// test can build it from raw descriptor bytes without a device.
//
// A descriptor is at most 4 KiB, but the usage lists are sized by counts
// summed over every report ID and value ranges yield one item per usage:
// a hostile descriptor could ask for gigabytes. A description beyond the
// bounds below is refused, never half built.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid_report_descriptor.h"

namespace talmi {

struct HidCaps {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  uint16_t numberLinkCollectionNodes = 0;
  uint16_t numberInputButtonCaps = 0;
  uint16_t numberInputValueCaps = 0;
  uint16_t numberInputDataIndices = 0;
  uint16_t numberOutputButtonCaps = 0;
  uint16_t numberOutputValueCaps = 0;
  uint16_t numberOutputDataIndices = 0;
  uint16_t numberFeatureButtonCaps = 0;
  uint16_t numberFeatureValueCaps = 0;
  uint16_t numberFeatureDataIndices = 0;
};

// One button capability or one usage of a value capability.
struct HidDataItem {
  bool isButton = false;
  int32_t status = 0;  // result of the last decode; kHidStatusSuccess at start
  uint16_t usagePage = 0;
  uint8_t reportId = 0;
  bool isSet = false;
  // button part
  uint16_t usageMin = 0;
  uint16_t usageMax = 0;
  uint32_t maxUsageListLength = 0;
  std::vector<uint16_t> usages;  // maxUsageListLength entries, 0-terminated when shorter
  // value part
  uint16_t usage = 0;
  uint32_t value = 0;
  int32_t scaledValue = 0;
};

struct HidDescription {
  HidCaps caps;
  std::array<std::vector<HidDataItem>, kHidReportTypeCount> items;
  std::array<std::vector<uint8_t>, kHidReportTypeCount> reportBuffers;
};

// Far beyond any real device (ours have a handful of items and lists of a
// few entries), far below what hurts.
inline constexpr size_t kHidMaxDataItems = 16384;           // over the three report types
inline constexpr size_t kHidMaxUsageListEntries = 1u << 18;  // all button items' lists together

// 1 and out filled, or 0 when the description would exceed the bounds (out
// cleared). Nothing is allocated before the sizes are known to fit.
[[nodiscard]] int BuildHidDescription(const HidTopCollection& top, HidDescription& out);

// Parses raw descriptor bytes and describes the top-level collection with
// the given index: 1, 0 (no such collection, or beyond the bounds), or the
// parser's negative result.
[[nodiscard]] int DescribeHidDescriptor(std::span<const uint8_t> descriptor, size_t collection,
                                        HidDescription& out);

}  // namespace talmi
