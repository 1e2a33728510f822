/*
 * Reads the table directory of a single font, or of each face in a collection, through the
 * bounds-checked Reader. It gathers the family names from each face's name table, and ExtractFace
 * rebuilds the first matching collection face as a font file of its own. FaceOffsets finds where
 * each face's directory starts, ReadFace turns that directory into a Face, and Families decodes
 * its names. WriteFace copies the face's tables into a new file with a fresh directory, padding
 * and checksums.
 */
#include "tools/font-files/sfnt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace talmi::fonts {
namespace {

constexpr uint32_t kCollectionTag = 0x74746366;  // 'ttcf'
constexpr uint32_t kNameTag = 0x6E616D65;        // 'name'
constexpr uint32_t kHeadTag = 0x68656164;        // 'head'
constexpr size_t kOffsetTableSize = 12;
constexpr size_t kTableRecordSize = 16;
constexpr size_t kCollectionHeaderSize = 12;
constexpr size_t kHeadAdjustmentOffset = 8;
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr uint16_t kNameFamily = 1;
constexpr uint16_t kNameTypographicFamily = 16;
constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr size_t kMaxTables = 256;

struct Reader {
  const Bytes& d;
  // The check is written as n <= size - at, after at <= size has been checked, so a very large at
  // or n cannot overflow a sum.
  bool Has(size_t at, size_t n) const { return at <= d.size() && n <= d.size() - at; }
  std::optional<uint16_t> U16(size_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    // Values are read big-endian, as every sfnt field is stored.
    return uint16_t(d[at] << 8 | d[at + 1]);
  }
  std::optional<uint32_t> U32(size_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
  }
};

void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

struct Table {
  uint32_t tag = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct Face {
  uint32_t version = 0;
  std::vector<Table> tables;
};

std::optional<Face> ReadFace(const Reader& r, size_t at) {
  Face f;
  const auto version = r.U32(at);
  const auto count = r.U16(at + 4);
  // A directory with more than 256 tables is rejected as malformed.
  if (!version || !count || *count > kMaxTables) return std::nullopt;
  f.version = *version;
  for (size_t i = 0; i < *count; ++i) {
    const size_t rec = at + kOffsetTableSize + i * kTableRecordSize;
    const auto tag = r.U32(rec);
    const auto offset = r.U32(rec + 8);
    const auto length = r.U32(rec + 12);
    // Each table must lie wholly inside the data. A single bad record rejects the whole face.
    if (!tag || !offset || !length || !r.Has(*offset, *length)) return std::nullopt;
    f.tables.push_back(Table{*tag, *offset, *length});
  }
  return f;
}

std::vector<size_t> FaceOffsets(const Reader& r) {
  const auto tag = r.U32(0);
  if (!tag) return {};
  // A file without the collection tag is a single font whose directory starts at offset 0.
  if (*tag != kCollectionTag) return {0};
  // The face count sits at offset 8 and the face offsets follow the 12-byte header. A count above
  // 256 or a truncated offset list gives no faces at all.
  const auto count = r.U32(8);
  if (!count || *count > kMaxTables) return {};
  std::vector<size_t> offsets;
  for (size_t i = 0; i < *count; ++i) {
    const auto at = r.U32(kCollectionHeaderSize + 4 * i);
    if (!at) return {};
    offsets.push_back(*at);
  }
  return offsets;
}

std::string DecodeName(const Reader& r, size_t at, size_t length, uint16_t platform) {
  std::string s;
  if (platform == kPlatformMac) {
    // Mac names are taken byte for byte.
    for (size_t i = 0; i < length; ++i) s.push_back(char(r.d[at + i]));
    return s;
  }
  // UTF-16BE; the family names compared here are ASCII.
  for (size_t i = 0; i + 1 < length; i += 2) {
    const uint16_t c = uint16_t(r.d[at + i] << 8 | r.d[at + i + 1]);
    s.push_back(c < 0x80 ? char(c) : '?');
  }
  return s;
}

std::vector<std::string> Families(const Reader& r, const Face& f) {
  std::vector<std::string> out;
  for (const Table& t : f.tables) {
    if (t.tag != kNameTag) continue;
    const auto count = r.U16(t.offset + 2);
    const auto strings = r.U16(t.offset + 4);
    // A truncated name table ends the search, keeping the names found so far.
    if (!count || !strings) return out;
    for (size_t i = 0; i < *count; ++i) {
      const size_t rec = t.offset + 6 + i * 12;
      const auto platform = r.U16(rec);
      const auto id = r.U16(rec + 6);
      const auto length = r.U16(rec + 8);
      const auto offset = r.U16(rec + 10);
      if (!platform || !id || !length || !offset) return out;
      if (*id != kNameFamily && *id != kNameTypographicFamily) continue;
      if (*platform != kPlatformMac && *platform != kPlatformWindows) continue;
      // String offsets are relative to the storage area, which starts at the table offset plus the
      // storage field.
      const size_t at = size_t(t.offset) + *strings + *offset;
      if (!r.Has(at, *length)) continue;
      std::string name = DecodeName(r, at, *length, *platform);
      // A name that appears under several platforms or name IDs is kept once, in the order it was
      // first seen.
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
  }
  return out;
}

uint32_t Checksum(const Bytes& b, size_t at, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    // The bytes are summed as big-endian 32-bit words, with a short last word padded with zeros
    // and the sum wrapping modulo 2^32. For example, 6 bytes make two words, and the second holds
    // bytes 4 and 5 in its high half.
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? b[at + i + k] : 0);
    sum += word;
  }
  return sum;
}

Bytes WriteFace(const Reader& r, Face f) {
  // Tables are sorted by tag before they are written.
  std::sort(f.tables.begin(), f.tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
  const uint16_t n = uint16_t(f.tables.size());
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= n) ++entrySelector;
  const uint16_t searchRange = uint16_t(16u << entrySelector);
  Bytes out(kOffsetTableSize + n * kTableRecordSize, 0);
  PutU32(out, 0, f.version);
  PutU16(out, 4, n);
  PutU16(out, 6, searchRange);
  PutU16(out, 8, entrySelector);
  PutU16(out, 10, uint16_t(n * 16 - searchRange));
  size_t headAt = 0;
  for (size_t i = 0; i < n; ++i) {
    const Table& t = f.tables[i];
    const size_t at = out.size();
    out.insert(out.end(), r.d.begin() + t.offset, r.d.begin() + t.offset + t.length);
    if (t.tag == kHeadTag && t.length >= kHeadAdjustmentOffset + 4) {
      headAt = at;
      // The head checksum adjustment is zeroed before the head table's checksum is taken, so both
      // that checksum and the whole-file sum see a zero there.
      PutU32(out, at + kHeadAdjustmentOffset, 0);
    }
    // Each table is padded with zeros to a 4-byte boundary, while its directory record keeps the
    // unpadded length.
    out.resize((out.size() + 3) & ~size_t(3), 0);
    const size_t rec = kOffsetTableSize + i * kTableRecordSize;
    PutU32(out, rec, t.tag);
    PutU32(out, rec + 4, Checksum(out, at, t.length));
    PutU32(out, rec + 8, uint32_t(at));
    PutU32(out, rec + 12, t.length);
  }
  // headAt stays 0 when there is no head table, because a table can never start at 0, which is
  // where the directory sits. The adjustment written here makes the whole file sum to the magic
  // value.
  if (headAt) PutU32(out, headAt + kHeadAdjustmentOffset, kChecksumMagic - Checksum(out, 0, out.size()));
  return out;
}

}  // namespace

std::vector<std::string> FaceFamilies(const Bytes& data) {
  const Reader r{data};
  std::vector<std::string> out;
  for (size_t at : FaceOffsets(r))
    if (auto face = ReadFace(r, at))
      for (std::string& name : Families(r, *face)) out.push_back(std::move(name));
  return out;
}

bool ExtractFace(const Bytes& data, const std::string& family, Bytes& out) {
  const Reader r{data};
  const std::vector<size_t> offsets = FaceOffsets(r);
  // Only a collection face is rebuilt. A single font of the right family is returned byte for
  // byte.
  const bool collection = r.U32(0) == kCollectionTag;
  for (size_t at : offsets) {
    const std::optional<Face> face = ReadFace(r, at);
    // A face whose directory cannot be read ends the search with false, even if a later face would
    // match.
    if (!face) return false;
    const std::vector<std::string> names = Families(r, *face);
    if (std::find(names.begin(), names.end(), family) == names.end()) continue;
    out = collection ? WriteFace(r, *face) : data;
    return true;
  }
  return false;
}

}  // namespace talmi::fonts
