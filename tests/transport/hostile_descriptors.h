#pragma once
// Report descriptors within the 4 KiB a device may present that ask
// CHidDevice's description for far more memory than they are worth.
#include <cstdint>
#include <vector>

namespace talmi::test {

// Button-page array items of 4096 one-bit fields, eight to a report (a
// full 4096-byte report), under as many report IDs as fit. Every button
// item's usage list is sized by the fields of all report IDs together:
// about 560 items of 2.3 million entries, 2.6 GB.
inline std::vector<uint8_t> ManyLargeArrayItems() {
  std::vector<uint8_t> d = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,  // desktop keyboard app
                            0x05, 0x09,                          // button page
                            0x75, 0x01,                          // report size 1
                            0x96, 0x00, 0x10};                   // report count 4096
  for (uint8_t id = 1; d.size() + 2 + 8 * 7 + 1 <= 4096; ++id) {
    d.insert(d.end(), {0x85, id});  // report ID
    for (int i = 0; i < 8; ++i) {
      d.insert(d.end(), {0x19, 0x01, 0x2A, 0xFF, 0xFF, 0x81, 0x00});  // usages 1-65535, array
    }
  }
  d.push_back(0xC0);
  return d;
}

// Two-bit variable value items whose usage range covers every field: one
// data item per usage, four 4096-field items to a report ID, about 2.2
// million items.
inline std::vector<uint8_t> ManyValueUsages() {
  std::vector<uint8_t> d = {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01,  // vendor app
                            0x75, 0x02,                                // report size 2
                            0x96, 0x00, 0x10};                         // report count 4096
  for (uint8_t id = 1; d.size() + 2 + 4 * 7 + 1 <= 4096; ++id) {
    d.insert(d.end(), {0x85, id});
    for (int i = 0; i < 4; ++i) {
      d.insert(d.end(), {0x19, 0x00, 0x2A, 0xFF, 0x0F, 0x81, 0x02});  // 0-4095, variable
    }
  }
  d.push_back(0xC0);
  return d;
}

}  // namespace talmi::test
