#pragma once
// The audio level bars of the audio-light window, drawn with solid fills:
// one bar per level (0-100), from the bottom up.
#include <vector>

#include "toolkit/controls/label.h"

namespace talmi {

inline constexpr const char* kAudioRecordClass = "AudioRecord";
inline constexpr int kAudioLevelMax = 100;
inline constexpr size_t kAudioBarsMax = 64;

class CAudioRecordUI : public CLabelUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Levels beyond the range are brought into 0-100; at most 64 bars.
  void SetLevels(const int* values, int count);
  const std::vector<int>& GetLevels() const { return m_levels; }
  void SetBarColor(DWORD c);

  void PaintStatusImage(HDC hDC) override;

 private:
  std::vector<int> m_levels;
  DWORD m_barColor = 0;
};

}  // namespace talmi
