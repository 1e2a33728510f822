// The program's device kinds as their descriptors declare them: the
// kind-view and page-template rows, the look-ups by code and by row, the
// device-kind report, and the rows other layers read per kind.
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "devices/device_kinds.h"
#include "devices/keyboard/keyboard_kind.h"
#include "editors/light/light_panel_rule.h"
#include "ui/device_icons.h"

namespace talmi::test {
namespace {

class DeviceKindsTest : public ::testing::Test {
 protected:
  // RegisterDevicePages runs before every test, so each look-up below sees the registered kinds.
  void SetUp() override { RegisterDevicePages(); }
};

TEST_F(DeviceKindsTest, ViewAndTemplateRowsInTheirOrder) {
  struct Row {
    std::string_view kindName;
    int32_t pageParam, vendorId, productId, kind;
    int32_t lightCount, keyCount, modeFlag;
    std::string_view pageXml;
  };
  // Row i is compared with DeviceKinds()[i], so these rows pin both the values and the order of
  // the first four kinds. The page paths keep the backslashes they are stored with.
  constexpr Row kRows[] = {
      {"mouse", 1, 0, 0, 2, 15, 11, 1, "XML\\DeviceXml\\mousedevice.xml"},
      {"keyboard", 0, 0x320F, 0x5055, 1, 170, 170, 0, "XML\\DeviceXml\\keyboarddevice.xml"},
      {"MousePad", 2, 0, 0, 3, 15, 0, 0, "XML\\DeviceXml\\mousepaddevice.xml"},
      {"HD", 3, 0x0C76, 0x1630, 7, 13, 0, 0, "XML\\DeviceXml\\hs6533device.xml"},
  };
  // ASSERT_GE, not EQ: further kinds may follow the four checked here.
  ASSERT_GE(DeviceKinds().size(), std::size(kRows));
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const DeviceKindDescriptor& k = *DeviceKinds()[i];
    const Row& r = kRows[i];
    EXPECT_EQ(k.view.stripXml, "XML\\CustomControlXML\\DeviceOption.xml") << i;
    EXPECT_EQ(k.view.tabHeader, "tab_header_device") << i;
    EXPECT_EQ(k.view.powerArea, "device_power_switch") << i;
    EXPECT_EQ(k.view.kindName, r.kindName) << i;
    EXPECT_EQ(k.view.pageParam, r.pageParam) << i;
    EXPECT_EQ(k.view.vendorId, r.vendorId) << i;
    EXPECT_EQ(k.view.productId, r.productId) << i;
    EXPECT_EQ(k.view.kind, r.kind) << i;
    EXPECT_EQ(k.view.role, 0) << i;
    EXPECT_EQ(k.page.lightCount, r.lightCount) << i;
    EXPECT_EQ(k.page.keyCount, r.keyCount) << i;
    EXPECT_EQ(k.page.modeFlag, r.modeFlag) << i;
    EXPECT_EQ(k.page.extra, -1) << i;
    EXPECT_EQ(k.page.pageXml, r.pageXml) << i;
    EXPECT_EQ(k.page.lightSettingsName, "kelma_light") << i;
    // A kind's view row is found by its own key, and its codes hold it.
    EXPECT_EQ(FindKindViewRow(r.vendorId, r.productId, r.kind, 0), int(i));
    EXPECT_EQ(FindKindByCode(r.kind), &k);
    EXPECT_EQ(FindKindByName(r.kindName), &k);
  }
  // The receiver keyboard gets no page of its own; secondary roles none.
  EXPECT_EQ(FindKindViewRow(0x320F, 0x5055, 9, 0), -1);
  EXPECT_EQ(FindKindViewRow(0x320F, 0x5055, 1, 0xFF), -1);
  // Both links of a keyboard or a mouse reach one page kind.
  EXPECT_EQ(FindKindByCode(9), &KeyboardKind());
  EXPECT_EQ(FindKindByCode(6), &MouseKind());
  // Code 4 has no page kind, although the icon table below still gives it an icon.
  EXPECT_EQ(FindKindByCode(4), nullptr);
}

// Three spellings show that the page-class look-up accepts the name with or without its leading C
// and in any case. A name missing its first real letter, or an empty one, finds nothing.
TEST_F(DeviceKindsTest, PageClassesByNameWithOrWithoutTheirC) {
  for (const char* name : {"COrvaneKeyboardDevice", "OrvaneKeyboardDevice", "orvanekeyboarddevice"})
    EXPECT_EQ(FindKindByPageClass(name), &KeyboardKind()) << name;
  EXPECT_EQ(FindKindByPageClass("OrvaneHS6533Device"), &HeadsetKind());
  EXPECT_EQ(FindKindByPageClass("RvaneKeyboardDevice"), nullptr);
  EXPECT_EQ(FindKindByPageClass(""), nullptr);
}

// Joins four bytes least significant first. Example: bytes 0x0F, 0x32, 0, 0 give 0x320F.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The report is 1024 bytes. It opens with 17 little-endian 32-bit integers (68 bytes): five header
// values, then a vendor, product and kind triple per kind in registry order. The rest is zero.
TEST_F(DeviceKindsTest, DeviceKindReportBytes) {
  const auto report = BuildDeviceKindReport();
  ASSERT_EQ(report.size(), 1024u);
  const uint32_t want[] = {2, 4, 0, 2, 4,       //
                           0, 0, 2,             // mouse
                           0x320F, 0x5055, 1,   // keyboard
                           0, 0, 3,             // mouse pad
                           0x0C76, 0x1630, 7};  // headset
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(Le32(report.data() + 4 * i), want[i]) << "integer " << i;
  }
  // ASSERT stops at the first non-zero byte instead of reporting up to 956 failures in the
  // padding.
  for (size_t i = 4 * std::size(want); i < report.size(); ++i) {
    ASSERT_EQ(report[i], 0) << "byte " << i;
  }
  // Little-endian on the wire: the keyboard's vendor ID 0x320F.
  EXPECT_EQ(report[32], 0x0F);
  EXPECT_EQ(report[33], 0x32);
}

// Each kind maps the same five shared modes to its own device codes. The mouse pad and headset
// share one set, and the mouse differs from them only in its code for off.
TEST_F(DeviceKindsTest, SameModeCodesOfEachKind) {
  // breathing, static, blink, spectrum, off
  EXPECT_EQ(MouseKind().sameModes, (SameModeCodes{2, 3, 4, 1, 9}));
  EXPECT_EQ(KeyboardKind().sameModes, (SameModeCodes{6, 5, 23, 40, 28}));
  EXPECT_EQ(MousePadKind().sameModes, (SameModeCodes{2, 3, 4, 1, 8}));
  EXPECT_EQ(HeadsetKind().sameModes, (SameModeCodes{2, 3, 4, 1, 8}));
}

// The role changes the icon only for kind 3: role 1 and role 0 get different stems, while role 7
// gets an entry with no stem. Kinds 4 and 7 share one icon, and 8 and 9 get the unknown-device
// stem.
TEST_F(DeviceKindsTest, IconsByKindAndRole) {
  struct {
    int kind, role;
    const char* stem;
  } cases[] = {{1, 0, "kb_device"},   {9, 0, "unknow_device"}, {2, 0, "ms_device"},
               {3, 1, "soft_mp_device"}, {3, 0, "hard_mp_device"}, {3, 7, nullptr},
               {4, 0, "hd_device"},  {7, 0, "hd_device"},      {5, 0, "hub_device"},
               {8, 0, "unknow_device"}};
  for (const auto& c : cases) {
    // DeviceIconFor returns a reference for every pair, so a missing icon shows as a null stem and
    // is never a null entry.
    const DeviceIconEntry& e = DeviceIconFor(c.kind, c.role);
    if (!c.stem) {
      EXPECT_EQ(e.stem, nullptr) << c.kind << "/" << c.role;
      continue;
    }
    ASSERT_NE(e.stem, nullptr) << c.kind << "/" << c.role;
    EXPECT_STREQ(e.stem, c.stem) << c.kind << "/" << c.role;
  }
}

// Only the keyboard carries lighting-panel rules; the mouse's pointer is null.
TEST_F(DeviceKindsTest, KeyboardRulesOfTheLightingPanel) {
  EXPECT_EQ(KeyboardKind().lightRules, &kKeyboardLightRules);
  EXPECT_EQ(MouseKind().lightRules, nullptr);
  // Mode 29 shows the audio-mode group and opens tab page 1.
  const PanelRuleRow& audio = FindPanelRuleRow(kKeyboardLightRules, 29);
  EXPECT_EQ(audio.acts[size_t(PanelGroup::kAudioMode)], PanelAct::kShow);
  EXPECT_EQ(audio.tabPage, 1);
  // Mode 28 is the keyboard's code for off among its shared modes, so its row disables colour,
  // brightness and speed.
  const PanelRuleRow& off = FindPanelRuleRow(kKeyboardLightRules, 28);
  for (PanelGroup g : {PanelGroup::kColour, PanelGroup::kBrightness, PanelGroup::kSpeed})
    EXPECT_EQ(off.acts[size_t(g)], PanelAct::kDisable);
  // A mode no row names gets every group disabled.
  EXPECT_EQ(&FindPanelRuleRow(kKeyboardLightRules, 33), &kKeyboardLightRules.otherwise);
}

}  // namespace
}  // namespace talmi::test
