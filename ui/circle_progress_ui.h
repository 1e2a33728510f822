#pragma once
// A progress value drawn as a circular arc (track ring, accent arc from
// twelve o'clock clockwise, the text in the middle).
#include "toolkit/controls/progress.h"

namespace talmi {

inline constexpr const char* kCircleProgressClass = "CircleProgress";

class CCircleProgressUI : public CProgressUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // The share of the full circle the value covers, 0.0-1.0.
  double Fraction() const;

  void PaintBkColor(HDC hDC) override;
  void PaintForeColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;

 private:
  RECT Ring() const;
};

}  // namespace talmi
