/*
 * Gives each channel result a readable name followed by its numeric code, for messages and
 * streams.
 */
#include "transport/protocol.h"

#include <array>
#include <ostream>
#include <string_view>
#include <utility>

namespace talmi {
namespace {

// Table order does not matter; a code missing from it is named "unknown result".
constexpr std::array<std::pair<ChannelResult, std::string_view>, 7> kResultNames{{
    {ChannelResult::Ok, "success"},
    {ChannelResult::Nothing, "not open or no reply"},
    {ChannelResult::NotWritten, "request not written"},
    {ChannelResult::Unreachable, "device out of reach"},
    {ChannelResult::StatusError, "device error status 0xFF"},
    {ChannelResult::StatusRejected, "device refused, status 0xFE"},
    {ChannelResult::BadBank, "key table bank other than 0"},
}};

}  // namespace

std::string ResultName(ChannelResult r) {
  std::string_view text = "unknown result";
  for (const auto& [code, name] : kResultNames) {
    if (code == r) text = name;
  }
  // For example StatusError gives "device error status 0xFF (-102)".
  return std::string(text) + " (" + std::to_string(ResultCode(r)) + ")";
}

// Streams the same text ResultName builds.
std::ostream& operator<<(std::ostream& out, ChannelResult r) { return out << ResultName(r); }

}  // namespace talmi
