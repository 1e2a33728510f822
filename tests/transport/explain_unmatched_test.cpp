// What a device listing says about a path that got no slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/supported_devices.h"

namespace talmi {
namespace {

struct ExplainCase {
  const char* path;
  int outcome;
  const char* text;
};

TEST(ExplainUnmatchedTest, ReasonsInWords) {
  const ExplainCase cases[] = {
      // The simulated receiver: its product has only placeholder rows.
      {"sim:keyboard-receiver?vid_320f&pid_5088&mi_01&col04", kMatchSkipped,
       "IDs 320f:5088 are in no row; the keyboard receiver, mouse, mouse receiver and mouse "
       "pad rows carry placeholder IDs 0000:0000 until the products' IDs are known"},
      {"sim:keyboard?vid_320f&pid_5055&mi_01&col01", kMatchSkipped,
       "interface 1 collection 1 is not one the program uses"},
      {"sim:odd?pid_5055&mi_01&col04", kMatchSkipped, "the path carries no vendor ID"},
      {"sim:keyboard?vid_320f&pid_5055&mi_01&col04", kMatchOpenFailed,
       "could not be opened or described"},
      {"sim:keyboard?vid_320f&pid_5055&mi_01&col04", kMatchRejected,
       "opened, but its IDs or usages fit no free slot"},
      {"sim:keyboard?vid_320f&pid_5055&mi_01&col04", 0, ""},
  };
  const std::vector<DeviceIdentity> slots = MakeSlotList();
  for (const ExplainCase& c : cases) {
    EXPECT_EQ(ExplainUnmatched(c.path, c.outcome, slots), c.text) << c.path;
  }
}

TEST(ExplainUnmatchedTest, ASecondIdenticalDeviceFindsItsSlotTaken) {
  std::vector<DeviceIdentity> slots = MakeSlotList();
  slots[kRowKeyboardVendor].connected = 1;
  slots[kRowKeyboardVendor].path = "sim:keyboard?vid_320f&pid_5055&mi_01&col04";
  EXPECT_EQ(ExplainUnmatched("sim:keyboard-2?vid_320f&pid_5055&mi_01&col04", kMatchSkipped, slots),
            "its slot is already attached");
}

TEST(ExplainUnmatchedTest, SlotsWithADeviceFilesIdsKnowTheProduct) {
  // A mouse whose IDs a device file put into the placeholder rows: its
  // pointer collection is one the program does not use, not an unknown
  // product.
  std::vector<DeviceIdentity> slots = MakeSlotList();
  for (uint16_t row : {kRowMouseVendor, kRowMouseConsumer}) {
    slots[row].vendorId = 0x320F;
    slots[row].productId = 0x5060;
  }
  EXPECT_EQ(ExplainUnmatched("sim:mouse?vid_320f&pid_5060&mi_01&col01", kMatchSkipped, slots),
            "interface 1 collection 1 is not one the program uses");
  slots[kRowMouseVendor].connected = 1;
  EXPECT_EQ(ExplainUnmatched("sim:mouse-2?vid_320f&pid_5060&mi_01&col04", kMatchSkipped, slots),
            "its slot is already attached");
}

}  // namespace
}  // namespace talmi
