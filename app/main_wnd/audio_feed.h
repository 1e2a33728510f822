#pragma once
// The audio recorder's spectrum blocks (WM_COPYDATA, dwData 1): each block
// of 500 values becomes its absolute difference to the block before, folded
// into 25 bands of 20; every third block the 25 band values are handed on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace talmi {

inline constexpr size_t kSpectrumValues = 500;
inline constexpr size_t kSpectrumBands = 25;
inline constexpr size_t kValuesPerBand = kSpectrumValues / kSpectrumBands;  // 20
inline constexpr int kSpectrumHandOverEvery = 3;
inline constexpr size_t kLevelValues = 6;

class CAudioSpectrumFeed {
 public:
  // Takes one block (shorter blocks are padded with zeros, longer ones cut).
  // True when this block completes a hand-over: Bands() then holds the
  // values to hand to the keyboard page.
  bool Feed(std::span<const uint8_t> block);
  // The 25 band values as 32-bit little-endian integers (100 bytes).
  std::array<uint8_t, kSpectrumBands * 4> BandBytes() const;
  const std::array<uint32_t, kSpectrumBands>& Bands() const { return m_bands; }
  const std::array<uint32_t, kSpectrumBands>& History() const { return m_history; }

 private:
  std::array<uint32_t, kSpectrumValues> m_previous{};
  std::array<uint32_t, kSpectrumBands> m_bands{};
  std::array<uint32_t, kSpectrumBands> m_history{};
  int m_count = 0;
};

}  // namespace talmi
