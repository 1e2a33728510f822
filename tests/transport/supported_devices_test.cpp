// The supported-device tables and the path rules that need no device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "transport/supported_devices.h"

namespace talmi {
namespace {

struct ParseCase {
  const char* path;
  DevicePathIds want;
};

class ParseDevicePathTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDevicePathTest, ReadsTheFourNumbers) {
  EXPECT_EQ(ParseDevicePath(GetParam().path), GetParam().want) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ParseDevicePathTest,
    ::testing::Values(
        ParseCase{"/dev/hidraw3?vid_320f&pid_5055&mi_01&col04", {0x320F, 0x5055, 1, 4}},
        // Capitals parse to the same numbers.
        ParseCase{"/dev/hidraw3?VID_320F&PID_5055&MI_01&COL04", {0x320F, 0x5055, 1, 4}},
        ParseCase{"\\\\?\\HID#Vid_320F&Pid_5055&Mi_01&Col04#7&1", {0x320F, 0x5055, 1, 4}},
        // No collection marker: 0, as for the headset's single collection.
        ParseCase{"sim:headset?vid_0c76&pid_1630&mi_03", {0x0C76, 0x1630, 3, 0}},
        // No interface marker either.
        ParseCase{"sim:x?vid_0c76&pid_1630", {0x0C76, 0x1630, 0, 0}},
        // "mi_" without its "&" is not the marker.
        ParseCase{"sim:x?vid_1&pid_2#mi_05", {1, 2, 0, 0}},
        // Nothing at all.
        ParseCase{"/dev/hidraw0", {0, 0, 0, 0}},
        ParseCase{"", {0, 0, 0, 0}},
        // Marker with no digits, and digits that stop at the first non-hex.
        ParseCase{"vid_&pid_12zz&mi_g&col1", {0, 0x12, 0, 1}},
        // Only the first occurrence counts.
        ParseCase{"vid_1&vid_2&pid_3", {1, 3, 0, 0}},
        // Long numbers keep their low 16 bits.
        ParseCase{"vid_123456789abcdef&pid_10000&mi_fffff&col1ffff", {0xCDEF, 0, 0xFFFF, 0xFFFF}},
        // The marker right at the end of the text.
        ParseCase{"abc&col", {0, 0, 0, 0}}));

TEST(SupportedInterfacesTest, PartnerRowsPointAtEachOther) {
  for (size_t i = 0; i < kSupportedInterfaces.size(); ++i) {
    const auto& row = kSupportedInterfaces[i];
    EXPECT_EQ(row.connected, 0) << i;
    if (!row.hasPartner) continue;
    ASSERT_LT(row.partnerIndex, kSupportedInterfaces.size()) << i;
    const auto& partner = kSupportedInterfaces[row.partnerIndex];
    EXPECT_EQ(partner.partnerIndex, i) << i;
    EXPECT_EQ(partner.role, row.role) << i;
    const DeviceKindInfo* info = FindDeviceKind(row.kind);
    ASSERT_NE(info, nullptr) << i;
    EXPECT_EQ(KindCode(info->partner), partner.kind) << i;
  }
}

// The rows spelt out number by number: the named rows must build exactly
// this table.
TEST(SupportedInterfacesTest, RowsAsListed) {
  // vid, pid, mi, col, kind, role, connected, page, usage, hasPartner, partner
  constexpr uint16_t kRows[][11] = {
      {0x320F, 0x5055, 1, 4, 1, 0, 0, 0xFF1C, 0x92, 1, 2},
      {0x320F, 0x5055, 1, 3, 1, 0xFF, 0, 0x000C, 0x01, 1, 3},
      {0, 0, 1, 4, 9, 0, 0, 0xFF1C, 0x92, 1, 0},
      {0, 0, 1, 3, 9, 0xFF, 0, 0x000C, 0x01, 1, 1},
      {0, 0, 1, 4, 2, 0, 0, 0xFF1C, 0x92, 1, 6},
      {0, 0, 1, 3, 2, 0xFF, 0, 0x000C, 0x01, 1, 7},
      {0, 0, 1, 4, 6, 0, 0, 0xFF1C, 0x92, 1, 4},
      {0, 0, 1, 3, 6, 0xFF, 0, 0x000C, 0x01, 1, 5},
      {0, 0, 1, 4, 3, 0, 0, 0xFF1C, 0x92, 0, 0},
      {0, 0, 1, 3, 3, 0xFF, 0, 0x000C, 0x01, 0, 0},
      {0x0C76, 0x1630, 3, 0, 7, 0, 0, 0x000C, 0x01, 0, 0},
  };
  ASSERT_EQ(std::size(kRows), kSupportedInterfaces.size());
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const InterfaceIdentity& r = kSupportedInterfaces[i];
    const uint16_t got[11] = {r.vendorId, r.productId, r.interfaceNumber, r.collectionNumber,
                              r.kind, r.role, r.connected, r.usagePage, r.usage, r.hasPartner,
                              r.partnerIndex};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(kRows[i]))) << "row " << i;
  }
}

// The compile-time partner check refuses each way a table can go wrong.
TEST(SupportedInterfacesTest, PartnerCheckCatchesBrokenTables) {
  using Table = std::array<InterfaceIdentity, 2>;
  const Table good{VendorRow(kKeyboardIds, DeviceKind::KeyboardCable, 1),
                   VendorRow(kKeyboardReceiverIds, DeviceKind::KeyboardReceiver, 0)};
  EXPECT_TRUE(PartnersPointAtEachOther(good));

  struct Broken {
    const char* what;
    void (*spoil)(Table&);
  };
  const Broken cases[] = {
      {"one-way partner", [](Table& t) { t[1].hasPartner = 0; }},
      {"points at itself", [](Table& t) { t[1].partnerIndex = 1; }},
      {"past the end", [](Table& t) { t[0].partnerIndex = 7; }},
      {"other collection", [](Table& t) { t[1].collectionNumber = kConsumerCollection; }},
      {"other role", [](Table& t) { t[1].role = kRoleSecondary; }},
      {"kinds not paired", [](Table& t) { t[1].kind = KindCode(DeviceKind::MouseReceiver); }},
  };
  for (const Broken& c : cases) {
    Table t = good;
    c.spoil(t);
    EXPECT_FALSE(PartnersPointAtEachOther(t)) << c.what;
  }
}

TEST(SupportedInterfacesTest, RowLookups) {
  EXPECT_EQ(FindInterfaceRow(0x320F, 0x5055, 1, kRolePrimary), 0);
  EXPECT_EQ(FindInterfaceRow(0x320F, 0x5055, 1, kRoleSecondary), 1);
  EXPECT_EQ(FindInterfaceRow(0x0C76, 0x1630, 7, kRolePrimary), 10);
  EXPECT_EQ(FindInterfaceRow(0x0C76, 0x1630, 7, kRoleSecondary), -1);
  EXPECT_EQ(FindInterfaceRow(0, 0, 6, kRolePrimary), 6);  // placeholder row
  EXPECT_EQ(FindInterfaceRow(0x320F, 0x5055, 9, kRolePrimary), -1);

  EXPECT_EQ(FindPathRow({0x320F, 0x5055, 1, 4}), 0);
  EXPECT_EQ(FindPathRow({0x320F, 0x5055, 1, 3}), 1);
  EXPECT_EQ(FindPathRow({0x0C76, 0x1630, 3, 0}), 10);
  EXPECT_EQ(FindPathRow({0x320F, 0x5055, 1, 2}), -1);
  EXPECT_EQ(FindPathRow({0x320F, 0x5055, 0, 4}), -1);
}

TEST(SupportedInterfacesTest, SameInterfaceIgnoresAttachmentAndPartner) {
  DeviceIdentity a(kSupportedInterfaces[0]);
  DeviceIdentity b(kSupportedInterfaces[0]);
  b.connected = 1;
  b.hasPartner = 0;
  b.partnerIndex = 7;
  b.path = "sim:keyboard?vid_320f&pid_5055&mi_01&col04";
  EXPECT_TRUE(SameInterface(a, b));

  // Each compared field on its own makes a difference.
  uint16_t InterfaceIdentity::*fields[] = {
      &InterfaceIdentity::vendorId,  &InterfaceIdentity::productId,
      &InterfaceIdentity::interfaceNumber, &InterfaceIdentity::collectionNumber,
      &InterfaceIdentity::kind,      &InterfaceIdentity::role,
      &InterfaceIdentity::usagePage, &InterfaceIdentity::usage};
  for (auto field : fields) {
    DeviceIdentity c(kSupportedInterfaces[0]);
    c.*field ^= 1;
    EXPECT_FALSE(SameInterface(a, c));
  }
}

TEST(SupportedInterfacesTest, SlotListCopiesTheTableUnattached) {
  auto slots = MakeSlotList();
  ASSERT_EQ(slots.size(), kSupportedInterfaces.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_TRUE(SameInterface(slots[i], kSupportedInterfaces[i]));
    EXPECT_FALSE(slots[i].IsAttached());
  }
}

struct UpdateCase {
  std::vector<uint16_t> strip;
  int32_t program;
  std::vector<const char*> codes;  // device code 2 of the rows handed on
  std::vector<int32_t> versions;
};

class UpdateListTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateListTest, RowsWithAVersionOnly) {
  const auto& c = GetParam();
  const auto rows = BuildUpdateList(c.strip, c.program);
  ASSERT_EQ(rows.size(), c.codes.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].deviceCode2, c.codes[i]);
    EXPECT_EQ(rows[i].version, c.versions[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strips, UpdateListTest,
    ::testing::Values(
        // One device in the strip: the other device rows stay at 0 and are left out.
        UpdateCase{{0x0102}, 5, {"MS", "AP"}, {0x0102, 5}},
        UpdateCase{{}, 5, {"AP"}, {5}},
        UpdateCase{{0, 0x0200}, 7, {"KB", "AP"}, {0x0200, 7}},
        UpdateCase{{1, 2, 3}, 9, {"MS", "KB", "R37", "AP"}, {1, 2, 3, 9}},
        // A fourth strip position has no row to go to.
        UpdateCase{{1, 2, 3, 4}, 0, {"MS", "KB", "R37"}, {1, 2, 3}}));

}  // namespace
}  // namespace talmi
