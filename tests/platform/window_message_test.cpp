/*
 * Tests the window-message name registry. Each registered name gets an id between
 * kFirstRegisteredMessage and kLastRegisteredMessage, and registering an equal name again gives
 * the same id back. Names compare without regard to case and keep their first spelling. Invalid
 * names and unknown ids give 0 or an empty name. A last test checks which message and action pairs
 * ChangeWindowMessageFilter accepts.
 */
#include "platform/window_message.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talmi {
namespace {

// Several names differ in a single character, so the size check at the end catches near-identical
// names that share an id.
TEST(RegisterWindowMessage, EqualNamesShareOneIdInRangeAndOthersDiffer) {
  const char* names[] = {"TALMI KT-380 Device",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}",
                         "{4695579F-999A-41d4-9FAF-EFFCE93EBF19}",
                         "WM_HOOK_KEY_SINGLEKEY_MSG",
                         "UWM_MOUSERBUTTONDOWN_USER_MSG",
                         "Game_Start"};
  std::set<uint32_t> ids;
  for (const char* name : names) {
    uint32_t id = RegisterWindowMessage(name);
    EXPECT_GE(id, kFirstRegisteredMessage) << name;
    EXPECT_LE(id, kLastRegisteredMessage) << name;
    EXPECT_EQ(RegisterWindowMessage(name), id) << name;  // a second variable, same id
    EXPECT_EQ(LookupWindowMessage(name), id);
    EXPECT_EQ(RegisteredMessageName(id), name);
    ids.insert(id);
  }
  // The set drops duplicates, so a size below the ten names means two different names got the same
  // id.
  EXPECT_EQ(ids.size(), std::size(names));
}

TEST(RegisterWindowMessage, NamesCompareWithoutRegardToCase) {
  uint32_t id = RegisterWindowMessage("Case-Test-Message");
  EXPECT_EQ(RegisterWindowMessage("CASE-TEST-MESSAGE"), id);
  EXPECT_EQ(LookupWindowMessage("case-test-message"), id);
  EXPECT_EQ(RegisteredMessageName(id), "Case-Test-Message");  // the first spelling stays
}

TEST(RegisterWindowMessage, InvalidNamesAndUnknownIdsGiveNothing) {
  // The length limit is inclusive: kMaxMessageNameBytes bytes register, one byte more does not,
  // and an embedded newline or NUL byte also gives 0.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(std::string(kMaxMessageNameBytes + 1, 'a')), 0u);
  EXPECT_NE(RegisterWindowMessage(std::string(kMaxMessageNameBytes, 'a')), 0u);
  EXPECT_EQ(RegisterWindowMessage(std::string("a\nb")), 0u);
  EXPECT_EQ(RegisterWindowMessage(std::string("a\0b", 3)), 0u);
  EXPECT_EQ(LookupWindowMessage("never registered here"), 0u);
  // Ids that no registration handed out give an empty name.
  EXPECT_EQ(RegisteredMessageName(0x004A), "");
  EXPECT_EQ(RegisteredMessageName(0xFFFF), "");
}

TEST(ChangeWindowMessageFilter, RefusesWhatNoFilterCouldHold) {
  const uint32_t registered = RegisterWindowMessage("TALMI KT-380 Device");
  struct Case {
    uint32_t message;
    uint32_t action;
    int result;
  };
  // Only MSGFLT_ADD and MSGFLT_REMOVE are accepted as actions. Action 0 or 3 is refused, and so
  // are message 0 and the 0 that a lookup of an unregistered name returns. The system message
  // 0x004A is accepted.
  const Case cases[] = {
      {registered, MSGFLT_ADD, 1},
      {registered, MSGFLT_REMOVE, 1},
      {0x004A, MSGFLT_ADD, 1},  // a system message
      {registered, 0, 0},
      {registered, 3, 0},
      {0, MSGFLT_ADD, 0},
      {LookupWindowMessage("never registered anywhere"), MSGFLT_ADD, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeWindowMessageFilter(c.message, c.action), c.result) << c.message << " " << c.action;
  }
}

}  // namespace
}  // namespace talmi
