#pragma once
// Stored records and their JSON keys. Each record declares one constexpr
// table that maps every key to a field of the record and says how the value
// is stored; ReadRecord and WriteRecord walk that table, so a key is spelled
// once and the reader and the writer cannot drift apart.
//
// Reading follows the stored-data conventions of json_file.h: a missing key,
// a null or a value of another type reads as 0 (or ""); integers keep their
// low 8 or 16 bits where the field is narrower. Every number is written as
// a signed 32-bit integer.
#include <json/json.h>

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "profiles/json_file.h"
#include "profiles/key_assignment.h"
#include "profiles/profile_records.h"

namespace talmi {

template <typename R>
struct RecordKey {
  const char* key;
  void (*read)(const Json::Value& obj, const char* key, R& record);
  // nullptr for a read-only key (one that comes from the default profile
  // and is never written back).
  Json::Value (*stored)(const R& record);
};

namespace record_keys_detail {

template <typename>
struct MemberTraits;
template <typename R, typename T>
struct MemberTraits<T R::*> {
  using Record = R;
  using Type = T;
};
template <auto M>
using RecordOf = typename MemberTraits<decltype(M)>::Record;
template <auto M, typename T>
inline constexpr bool kMemberIs = std::is_same_v<typename MemberTraits<decltype(M)>::Type, T>;

}  // namespace record_keys_detail

// An integer member (one byte, 16 bits or 32 bits); the stored integer
// keeps the member's low bits.
template <auto M>
constexpr RecordKey<record_keys_detail::RecordOf<M>> IntKey(const char* key) {
  using R = record_keys_detail::RecordOf<M>;
  using T = typename record_keys_detail::MemberTraits<decltype(M)>::Type;
  static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> ||
                std::is_same_v<T, int32_t>);
  return {key,
          [](const Json::Value& o, const char* k, R& r) { r.*M = static_cast<T>(JsonInt(o, k)); },
          [](const R& r) { return Json::Value(Json::Int{r.*M}); }};
}

// A flag: read as a JSON boolean or an integer (non-zero is 1), written 0/1.
template <auto M>
constexpr RecordKey<record_keys_detail::RecordOf<M>> FlagKey(const char* key) {
  using R = record_keys_detail::RecordOf<M>;
  static_assert(record_keys_detail::kMemberIs<M, uint8_t>);
  return {key, [](const Json::Value& o, const char* k, R& r) { r.*M = JsonBool(o, k) ? 1 : 0; },
          [](const R& r) { return Json::Value(Json::Int{r.*M != 0 ? 1 : 0}); }};
}

// UTF-8 text (repaired on the way in and out).
template <auto M>
constexpr RecordKey<record_keys_detail::RecordOf<M>> TextKey(const char* key) {
  using R = record_keys_detail::RecordOf<M>;
  static_assert(record_keys_detail::kMemberIs<M, std::string>);
  return {key, [](const Json::Value& o, const char* k, R& r) { r.*M = JsonString(o, k); },
          [](const R& r) { return Json::Value(ToUtf8(r.*M)); }};
}

// A key assignment code packed as kind << 16 | p1 << 8 | p2.
template <auto M>
constexpr RecordKey<record_keys_detail::RecordOf<M>> CodeKey(const char* key) {
  using R = record_keys_detail::RecordOf<M>;
  static_assert(record_keys_detail::kMemberIs<M, AssignmentCode>);
  return {key,
          [](const Json::Value& o, const char* k, R& r) {
            r.*M = UnpackAssignmentCode(JsonInt(o, k));
          },
          [](const R& r) { return Json::Value(Json::Int{PackAssignmentCode(r.*M)}); }};
}

// The upper or lower 16 bits of a packed 32-bit word.
template <auto M, bool kHigh>
constexpr RecordKey<record_keys_detail::RecordOf<M>> HalfKey(const char* key) {
  using R = record_keys_detail::RecordOf<M>;
  static_assert(record_keys_detail::kMemberIs<M, uint32_t>);
  return {key,
          [](const Json::Value& o, const char* k, R& r) {
            const uint16_t v = JsonU16(o, k);
            r.*M = kHigh ? Pack(v, LowHalf(r.*M)) : Pack(HighHalf(r.*M), v);
          },
          [](const R& r) { return Json::Value(Json::Int{kHigh ? HighHalf(r.*M) : LowHalf(r.*M)}); }};
}
template <auto M>
constexpr auto HighHalfKey(const char* key) {
  return HalfKey<M, true>(key);
}
template <auto M>
constexpr auto LowHalfKey(const char* key) {
  return HalfKey<M, false>(key);
}

// The same key, read but never written.
template <typename R>
constexpr RecordKey<R> ReadOnly(RecordKey<R> k) {
  k.stored = nullptr;
  return k;
}

// Sets every field the table names from obj (missing keys give 0 or "");
// fields the table does not name keep their value.
template <typename R>
void ReadRecordInto(const Json::Value& obj, std::span<const RecordKey<R>> keys, R& record) {
  for (const RecordKey<R>& k : keys) k.read(obj, k.key, record);
}

template <typename R>
R ReadRecord(const Json::Value& obj, std::span<const RecordKey<R>> keys) {
  R record{};
  ReadRecordInto(obj, keys, record);
  return record;
}

// Writes every key of the table that is not read-only into obj (obj
// becomes an object when it is not one); other members of obj stay.
template <typename R>
void WriteRecord(Json::Value& obj, const R& record, std::span<const RecordKey<R>> keys) {
  if (!obj.isObject()) obj = Json::Value(Json::objectValue);
  for (const RecordKey<R>& k : keys) {
    if (k.stored != nullptr) obj[k.key] = k.stored(record);
  }
}

// The same for a whole table given as an array.
template <typename R, size_t N>
R ReadRecord(const Json::Value& obj, const RecordKey<R> (&keys)[N]) {
  return ReadRecord<R>(obj, std::span<const RecordKey<R>>(keys));
}
template <typename R, size_t N>
void ReadRecordInto(const Json::Value& obj, const RecordKey<R> (&keys)[N], R& record) {
  ReadRecordInto<R>(obj, std::span<const RecordKey<R>>(keys), record);
}
template <typename R, size_t N>
void WriteRecord(Json::Value& obj, const R& record, const RecordKey<R> (&keys)[N]) {
  WriteRecord<R>(obj, record, std::span<const RecordKey<R>>(keys));
}

}  // namespace talmi
