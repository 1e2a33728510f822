#pragma once
// The machinery behind the device records: a record lists its fields with
// their byte offsets once (kFields), and one generic encoder and decoder walk
// that list. Fields are bytes, little-endian 16-bit words, byte arrays,
// nested records and arrays of nested records. LayoutIsSound checks at
// compile time that every field lies inside the record and none overlaps
// another.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>

namespace talmi::wire {

template <class R, class T>
struct Field {
  T R::*member;
  size_t offset;
};

template <class R, class T>
constexpr Field<R, T> At(T R::*member, size_t offset) {
  return {member, offset};
}

template <class T>
concept Record = requires {
  { T::kWireSize } -> std::convertible_to<size_t>;
  T::kFields;
};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
constexpr size_t WireSizeOf() {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return 1;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return 2;
  } else if constexpr (IsStdArray<T>::value) {
    return std::tuple_size_v<T> * WireSizeOf<typename T::value_type>();
  } else {
    static_assert(Record<T>, "a wire field is a byte, a word, an array or a record");
    return T::kWireSize;
  }
}

template <class T>
constexpr void Put(std::span<uint8_t> out, size_t at, const T& v) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    out[at] = v;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  } else if constexpr (IsStdArray<T>::value) {
    constexpr size_t kStep = WireSizeOf<typename T::value_type>();
    for (size_t i = 0; i < v.size(); ++i) Put(out, at + i * kStep, v[i]);
  } else {
    std::apply([&](const auto&... f) { (Put(out, at + f.offset, v.*f.member), ...); },
               T::kFields);
  }
}

template <class T>
constexpr void Get(std::span<const uint8_t> in, size_t at, T& v) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    v = in[at];
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    v = static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
  } else if constexpr (IsStdArray<T>::value) {
    constexpr size_t kStep = WireSizeOf<typename T::value_type>();
    for (size_t i = 0; i < v.size(); ++i) Get(in, at + i * kStep, v[i]);
  } else {
    std::apply([&](const auto&... f) { (Get(in, at + f.offset, v.*f.member), ...); },
               T::kFields);
  }
}

// 1, or 0 when out cannot hold the record (nothing written). Only the bytes
// the record names are written; the others keep what out held.
template <Record R>
[[nodiscard]] constexpr int Encode(const R& r, std::span<uint8_t> out) {
  if (out.size() < R::kWireSize) return 0;
  Put(out, 0, r);
  return 1;
}

// 1, or 0 when in is shorter than the record (r unchanged).
template <Record R>
[[nodiscard]] constexpr int Decode(std::span<const uint8_t> in, R& r) {
  if (in.size() < R::kWireSize) return 0;
  Get(in, 0, r);
  return 1;
}

// Every field inside the record, no byte claimed twice.
template <Record R>
consteval bool LayoutIsSound() {
  std::array<bool, R::kWireSize> used{};
  bool sound = true;
  auto claim = [&](size_t offset, size_t size) {
    if (offset + size > R::kWireSize) {
      sound = false;
      return;
    }
    for (size_t i = offset; i < offset + size; ++i) {
      if (used[i]) sound = false;
      used[i] = true;
    }
  };
  std::apply(
      [&](const auto&... f) {
        (claim(f.offset, WireSizeOf<std::remove_cvref_t<decltype(std::declval<R>().*f.member)>>()),
         ...);
      },
      R::kFields);
  return sound;
}

}  // namespace talmi::wire
