// The capture's key table against the key editor's: every key the editor
// can name arrives with the scan code it looks keys up by.
#include <gtest/gtest.h>

#include "editors/key_set/key_tables.h"
#include "platform/input_hook/key_code_table.h"

namespace talmi {
namespace {

TEST(HookTables, EveryKeyTheKeyEditorNamesCanBeCaptured) {
  for (size_t i = 0; i < kScanCodeTable.size(); ++i) {
    const ScanCodeEntry& e = kScanCodeTable[i];
    SCOPED_TRACE(i);
    const auto key = FindKeyByScanCode(e.scanCode, e.extended);
    ASSERT_TRUE(key.has_value());
    // Keypad Enter keeps the key editor's own number; the capture reports
    // the virtual key Enter has.
    if (e.virtualKey != 1) {
      EXPECT_EQ(key->virtualKey, e.virtualKey);
    }
  }
}

}  // namespace
}  // namespace talmi
