#pragma once
// The panel the on-screen device's keys sit on: a rubber-band drag over it
// selects every key button the band meets, then "click_select_end" is sent.
#include <vector>

#include "toolkit/controls/rubber_band.h"

namespace talmi {

class CDeviceKeyButtonUI;

inline constexpr const char* kSelectPanelClass = "SelectPanel";

class CSelectPanelUI : public CRubberBandLayoutUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Every key button inside the panel (at any depth), in tree order.
  std::vector<CDeviceKeyButtonUI*> KeyButtons() const;

 protected:
  void OnRubberBand(const RECT& band, bool done) override;
};

}  // namespace talmi
