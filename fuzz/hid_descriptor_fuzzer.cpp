// The HID report descriptor parser, and what is done with what it parses:
// the device description (items and usage lists, bounded whatever the
// descriptor claims) and the report decoders. The first two bytes give the descriptor's length, then the
// descriptor, then a report to decode with it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hid_report_descriptor.h"
#include "transport/hid_description.h"

using namespace talmi;

namespace {

constexpr std::size_t kMaxDescriptorBytes = 4096;  // what hidraw hands over at most

void Describe(const HidTopCollection& top) {
  HidDescription description;
  if (BuildHidDescription(top, description) != 1) {
    for (const auto& items : description.items) fuzz::Check(items.empty());
    return;
  }
  std::size_t items = 0, entries = 0;
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    items += description.items[t].size();
    for (const HidDataItem& item : description.items[t]) {
      if (item.isButton) entries += item.usages.size();
    }
    fuzz::Check(description.reportBuffers[t].size() == top.reportByteLength[t]);
  }
  fuzz::Check(items <= kHidMaxDataItems && entries <= kHidMaxUsageListEntries);
}

void Exercise(const HidTopCollection& top, const std::uint8_t* report, std::size_t length) {
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    const auto type = static_cast<HidReportType>(t);
    for (const HidButtonCaps& b : top.buttonCaps[t]) {
      (void)top.MaxUsageListLength(type, b.usagePage);
      std::vector<std::uint16_t> usages;
      (void)top.GetUsages(type, b.usagePage, report, length, usages);
    }
    for (const HidValueCaps& v : top.valueCaps[t]) {
      std::uint32_t raw = 0;
      std::int32_t scaled = 0;
      (void)top.GetUsageValue(type, v.usagePage, v.reportId, v.usageMin, report, length, raw);
      (void)top.GetScaledUsageValue(type, v.usagePage, v.reportId, v.usageMin, report, length,
                                    scaled);
    }
    for (std::uint8_t id : top.reportIds) (void)top.HasReportId(type, id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t descriptorLength = (data[0] | (data[1] << 8)) % (kMaxDescriptorBytes + 1);
  data += 2;
  size -= 2;
  if (descriptorLength > size) descriptorLength = size;
  HidReportDescriptor parsed;
  if (ParseHidReportDescriptor(data, descriptorLength, parsed) != kHidParseOk) {
    fuzz::Check(parsed.collections.empty());
    return 0;
  }
  const std::uint8_t* report = data + descriptorLength;
  const std::size_t reportLength = size - descriptorLength;
  for (const HidTopCollection& top : parsed.collections) {
    Describe(top);
    Exercise(top, report, reportLength);
  }
  HidDescription first;
  (void)DescribeHidDescriptor(std::span<const std::uint8_t>(data, descriptorLength), 0, first);
  return 0;
}
