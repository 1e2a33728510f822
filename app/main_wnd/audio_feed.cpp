/*
 * Turns raw spectrum blocks into 25 averaged band levels and signals every third block.
 */
#include "app/main_wnd/audio_feed.h"

#include <algorithm>
#include <cstring>

namespace talmi {

bool CAudioSpectrumFeed::Feed(std::span<const uint8_t> block) {
  std::array<uint32_t, kSpectrumValues> values{};
  if (!block.empty()) std::memcpy(values.data(), block.data(), std::min(block.size(), sizeof values));
  std::array<uint32_t, kSpectrumValues> diff{};
  for (size_t i = 0; i < kSpectrumValues; ++i) {
    // Values are read in native byte order and compared as signed 32-bit numbers: previous 10 and
    // now 3 give 7, and -1 against 1 gives 2.
    const int64_t d = int64_t(int32_t(values[i])) - int64_t(int32_t(m_previous[i]));
    diff[i] = uint32_t(std::min<int64_t>(d < 0 ? -d : d, UINT32_MAX));
  }
  m_previous = values;
  // History keeps the bands of the previous block.
  m_history = m_bands;
  for (size_t b = 0; b < kSpectrumBands; ++b) {
    uint64_t sum = 0;
    for (size_t i = 0; i < kValuesPerBand; ++i) sum += diff[b * kValuesPerBand + i];
    m_bands[b] = uint32_t(sum / kValuesPerBand);
  }
  // Calls one and two return false; the third returns true and restarts the count.
  if (++m_count < kSpectrumHandOverEvery) return false;
  m_count = 0;
  return true;
}

std::array<uint8_t, kSpectrumBands * 4> CAudioSpectrumFeed::BandBytes() const {
  std::array<uint8_t, kSpectrumBands * 4> out{};
  for (size_t b = 0; b < kSpectrumBands; ++b)
    for (size_t k = 0; k < 4; ++k) out[b * 4 + k] = uint8_t(m_bands[b] >> (8 * k));
  return out;
}

}  // namespace talmi
