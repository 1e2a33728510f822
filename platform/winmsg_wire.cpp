/*
 * Turns a WireMessage into one packet and back: a fixed WireHeader, then the name bytes, then the
 * data bytes. Encode and Decode share the same limits, the same shape rule per kind and the same
 * name check, so whatever Encode accepts, Decode accepts too. Decode also checks the magic, a zero
 * reserved field, the kind range and the exact packet size, and gives each failure its own
 * negative code.
 */
#include "platform/winmsg_wire.h"

#include <cstring>

namespace talmi::winmsg {
namespace {

// Rejects control bytes below 0x20 and DEL; bytes of 0x80 and above pass, so UTF-8 names go
// through, and an empty name passes this check.
bool NameBytesValid(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// What each kind must and must not carry.
bool ShapeValid(WireKind kind, std::size_t nameLength, std::size_t dataLength) {
  // Post and send need a name and no data; a copy has no name, and its data may be empty; reply
  // and busy carry neither.
  switch (kind) {
    case WireKind::kPost:
    case WireKind::kSend:
      return nameLength > 0 && dataLength == 0;
    case WireKind::kCopyData:
      return nameLength == 0;
    case WireKind::kReply:
    case WireKind::kBusy:
      return nameLength == 0 && dataLength == 0;
  }
  return false;
}

// Treats every value from kPost to kBusy as a kind, before the cast to WireKind.
bool KindKnown(std::uint16_t kind) {
  return kind >= static_cast<std::uint16_t>(WireKind::kPost) &&
         kind <= static_cast<std::uint16_t>(WireKind::kBusy);
}

}  // namespace

bool EncodeWireMessage(const WireMessage& m, std::vector<std::uint8_t>& out) {
  out.clear();
  // out is cleared first, so a refused message leaves it empty.
  if (m.name.size() > kMaxMessageNameBytes || m.data.size() > kMaxCopyDataBytes) return false;
  if (!ShapeValid(m.kind, m.name.size(), m.data.size()) || !NameBytesValid(m.name)) return false;
  WireHeader h{};
  h.magic = kWireMagic;
  h.kind = static_cast<std::uint16_t>(m.kind);
  h.nameLength = static_cast<std::uint16_t>(m.name.size());
  h.dataLength = static_cast<std::uint32_t>(m.data.size());
  h.wParam = static_cast<std::uint64_t>(m.wParam);
  h.lParam = static_cast<std::int64_t>(m.lParam);
  h.dwData = m.dwData;
  out.resize(sizeof h + m.name.size() + m.data.size());
  std::memcpy(out.data(), &h, sizeof h);
  if (!m.name.empty()) std::memcpy(out.data() + sizeof h, m.name.data(), m.name.size());
  if (!m.data.empty()) {
    std::memcpy(out.data() + sizeof h + m.name.size(), m.data.data(), m.data.size());
  }
  return true;
}

int DecodeWireMessage(const std::uint8_t* bytes, std::size_t size, WireMessage& out) {
  // Header fields are copied out with memcpy, so the bytes need no particular alignment.
  if (bytes == nullptr || size < sizeof(WireHeader)) return -1;
  WireHeader h;
  std::memcpy(&h, bytes, sizeof h);
  if (h.magic != kWireMagic || h.reserved != 0) return -2;
  if (!KindKnown(h.kind)) return -3;
  if (h.nameLength > kMaxMessageNameBytes || h.dataLength > kMaxCopyDataBytes) return -4;
  // The size must match exactly: with nameLength 5 and dataLength 0, only sizeof(WireHeader) + 5
  // bytes pass.
  if (size != sizeof h + h.nameLength + static_cast<std::size_t>(h.dataLength)) return -5;
  const auto kind = static_cast<WireKind>(h.kind);
  if (!ShapeValid(kind, h.nameLength, h.dataLength)) return -6;
  out.kind = kind;
  out.name.assign(reinterpret_cast<const char*>(bytes + sizeof h), h.nameLength);
  // On failure here, out already holds the kind and name.
  if (!NameBytesValid(out.name)) return -7;
  out.wParam = static_cast<WPARAM>(h.wParam);
  out.lParam = static_cast<LPARAM>(h.lParam);
  out.dwData = h.dwData;
  const std::uint8_t* data = bytes + sizeof h + h.nameLength;
  out.data.assign(data, data + h.dataLength);
  return 1;
}

}  // namespace talmi::winmsg
