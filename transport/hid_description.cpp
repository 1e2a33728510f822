/*
 * Turns one parsed top-level collection into a capability summary, zeroed report buffers and
 * per-type data items. BuildHidDescription first runs CountSizes, which totals items and
 * usage-list entries in 64 bits, and refuses the collection before FillCaps and FillItems allocate
 * anything. DescribeHidDescriptor does the same from raw descriptor bytes and a collection index.
 */
#include "transport/hid_description.h"

namespace talmi {
namespace {

// Totals for the bound check: data items over all report types, and usage-list entries over all
// button items.
struct Sizes {
  uint64_t items = 0;
  uint64_t usageEntries = 0;
};

// Counted in 64 bits before anything is allocated.
Sizes CountSizes(const HidTopCollection& top) {
  Sizes s;
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    const auto type = static_cast<HidReportType>(t);
    for (const HidButtonCaps& c : top.buttonCaps[t]) {
      s.items += 1;
      // The same list length FillItems later allocates for this button item, so the check and the
      // allocation agree.
      s.usageEntries += top.MaxUsageListLength(type, c.usagePage);
    }
    for (const HidValueCaps& c : top.valueCaps[t]) {
      // A value capability yields one item per usage: 0x30..0x32 counts 3, and a reversed range
      // counts none, as FillItems' loop also makes none.
      if (c.usageMax >= c.usageMin) s.items += uint64_t{c.usageMax} - c.usageMin + 1;
    }
  }
  return s;
}

void FillCaps(const HidTopCollection& top, HidCaps& caps) {
  caps = HidCaps{};
  caps.usage = top.usage;
  caps.usagePage = top.usagePage;
  // Indices 0, 1 and 2 are read as input, output and feature, here and in the pointer tables
  // below.
  caps.inputReportByteLength = top.reportByteLength[0];
  caps.outputReportByteLength = top.reportByteLength[1];
  caps.featureReportByteLength = top.reportByteLength[2];
  caps.numberLinkCollectionNodes = static_cast<uint16_t>(top.linkCollections.size());
  uint16_t* buttonCounts[kHidReportTypeCount] = {
      &caps.numberInputButtonCaps, &caps.numberOutputButtonCaps, &caps.numberFeatureButtonCaps};
  uint16_t* valueCounts[kHidReportTypeCount] = {
      &caps.numberInputValueCaps, &caps.numberOutputValueCaps, &caps.numberFeatureValueCaps};
  uint16_t* indexCounts[kHidReportTypeCount] = {&caps.numberInputDataIndices,
                                                &caps.numberOutputDataIndices,
                                                &caps.numberFeatureDataIndices};
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    *buttonCounts[t] = static_cast<uint16_t>(top.buttonCaps[t].size());
    *valueCounts[t] = static_cast<uint16_t>(top.valueCaps[t].size());
    *indexCounts[t] = top.dataIndexCount[t];
  }
}

void FillItems(const HidTopCollection& top, HidReportType type, std::vector<HidDataItem>& items) {
  const int t = static_cast<int>(type);
  items.clear();
  for (const HidButtonCaps& c : top.buttonCaps[t]) {
    HidDataItem item;
    item.isButton = true;
    item.status = kHidStatusSuccess;
    item.usagePage = c.usagePage;
    item.reportId = c.reportId;
    item.usageMin = c.usageMin;
    item.usageMax = c.usageMax;
    item.maxUsageListLength = top.MaxUsageListLength(type, c.usagePage);
    // The list starts all zeros at full length; DecodeInputReport writes pressed usages into it
    // without growing it.
    item.usages.assign(item.maxUsageListLength, 0);
    items.push_back(std::move(item));
  }
  for (const HidValueCaps& c : top.valueCaps[t]) {
    // u is 32-bit, so a range ending at 0xFFFF stops instead of wrapping to 0.
    for (uint32_t u = c.usageMin; u <= c.usageMax; ++u) {
      HidDataItem item;
      item.status = kHidStatusSuccess;
      item.usagePage = c.usagePage;
      item.reportId = c.reportId;
      item.usage = static_cast<uint16_t>(u);
      items.push_back(std::move(item));
    }
  }
}

}  // namespace

int BuildHidDescription(const HidTopCollection& top, HidDescription& out) {
  // Cleared first, so a refused description leaves out empty.
  out = HidDescription{};
  const Sizes sizes = CountSizes(top);
  if (sizes.items > kHidMaxDataItems || sizes.usageEntries > kHidMaxUsageListEntries) return 0;
  FillCaps(top, out.caps);
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    // Each report type's buffer is zeroed at that type's byte length, which may be 0.
    out.reportBuffers[t].assign(top.reportByteLength[t], 0);
    FillItems(top, static_cast<HidReportType>(t), out.items[t]);
  }
  return 1;
}

int DescribeHidDescriptor(std::span<const uint8_t> descriptor, size_t collection,
                          HidDescription& out) {
  out = HidDescription{};
  HidReportDescriptor parsed;
  const int rc = ParseHidReportDescriptor(descriptor.data(), descriptor.size(), parsed);
  if (rc != kHidParseOk) return rc;
  // An index past the last parsed collection gives 0, as a refused description does.
  if (collection >= parsed.collections.size()) return 0;
  return BuildHidDescription(parsed.collections[collection], out);
}

}  // namespace talmi
