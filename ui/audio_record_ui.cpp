/*
 * Draws a row of level bars over the label's status image. SetLevels replaces the stored levels
 * with clamped copies and asks for a repaint; PaintStatusImage splits the item width evenly after
 * the gaps and fills each bar upward from the bottom edge by its share of 100.
 */
#include "ui/audio_record_ui.h"

#include <algorithm>
#include <cstring>

#include "toolkit/draw/palette.h"

namespace talmi {

namespace {
constexpr int kBarGap = 2;  // 96 DPI
}

CDuiString CAudioRecordUI::GetClass() const { return "AudioRecordUI"; }

void* CAudioRecordUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kAudioRecordClass) == 0) return this;
  return CLabelUI::GetInterface(name);
}

void CAudioRecordUI::SetLevels(const int* values, int count) {
  m_levels.clear();
  if (values && count > 0) {
    const size_t n = std::min(static_cast<size_t>(count), kAudioBarsMax);
    for (size_t i = 0; i < n; ++i) m_levels.push_back(std::clamp(values[i], 0, kAudioLevelMax));
  }
  Invalidate();
}

void CAudioRecordUI::SetBarColor(DWORD c) {
  m_barColor = c;
  Invalidate();
}

void CAudioRecordUI::PaintStatusImage(HDC hDC) {
  CLabelUI::PaintStatusImage(hDC);
  if (m_levels.empty()) return;
  const int n = static_cast<int>(m_levels.size());
  const int gap = Scale(kBarGap);
  // Example at 96 DPI: a 200-pixel item with 10 bars and 2-pixel gaps gives (200 - 18) / 10 = 18
  // pixels per bar; more bars than the width can hold give 0 or less, and then no bar is drawn.
  const int width = (RectWidth(m_rcItem) - gap * (n - 1)) / n;
  if (width <= 0) return;
  const int height = RectHeight(m_rcItem);
  const DWORD color = m_barColor ? m_barColor : kColorAccent;
  for (int i = 0; i < n; ++i) {
    const int h = height * m_levels[static_cast<size_t>(i)] / kAudioLevelMax;
    const int left = m_rcItem.left + i * (width + gap);
    CRenderEngine::DrawColor(hDC, RECT{left, m_rcItem.bottom - h, left + width, m_rcItem.bottom}, color);
  }
}

}  // namespace talmi
