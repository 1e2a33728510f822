// What a message shows for each channel result: its meaning and its number.
#include <gtest/gtest.h>

#include <sstream>

#include "transport/protocol.h"

namespace talmi::test {
namespace {

// One row per result: the enum value, the number ResultCode gives it, and the text that ResultName
// and operator<< must both produce.
struct NameCase {
  ChannelResult result;
  int code;
  const char* text;
};

// Each text ends with the number in parentheses, so a message shows both the meaning and the code.
constexpr NameCase kNames[] = {
    {ChannelResult::Ok, 1, "success (1)"},
    {ChannelResult::Nothing, 0, "not open or no reply (0)"},
    {ChannelResult::NotWritten, -1, "request not written (-1)"},
    {ChannelResult::Unreachable, -101, "device out of reach (-101)"},
    {ChannelResult::StatusError, -102, "device error status 0xFF (-102)"},
    {ChannelResult::StatusRejected, -103, "device refused, status 0xFE (-103)"},
    {ChannelResult::BadBank, -201, "key table bank other than 0 (-201)"},
};

TEST(ChannelResultTest, EachResultHasItsNumberAndName) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(ResultCode(c.result), c.code);
    EXPECT_EQ(ResultName(c.result), c.text);
    std::ostringstream out;
    out << c.result;
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(ChannelResultTest, AStrayNumberIsShownAsUnknown) {
  // A value outside the enum is still named, with its number, rather than rejected.
  EXPECT_EQ(ResultName(static_cast<ChannelResult>(-7)), "unknown result (-7)");
}

}  // namespace
}  // namespace talmi::test
