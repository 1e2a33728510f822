// The message bus's packet decoder: whatever a peer sends, decoding either
// refuses it or yields a message that encodes back to the very same bytes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/winmsg_wire.h"

using namespace talmi;
using namespace talmi::winmsg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WireMessage m;
  if (DecodeWireMessage(data, size, m) != 1) return 0;
  std::vector<std::uint8_t> again;
  fuzz::Check(EncodeWireMessage(m, again));
  fuzz::Check(again.size() == size && std::equal(again.begin(), again.end(), data));
  return 0;
}
