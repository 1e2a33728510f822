#pragma once
// One row of the shared-profile list: a double click sends "itemactivate",
// a right click "menu".
#include "toolkit/controls/list.h"

namespace talmi {

inline constexpr const char* kCloudShareListItemClass = "CloudShareListItemUI";

class CCloudShareListItemUI : public CListContainerElementUI {
 public:
  CCloudShareListItemUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
};

}  // namespace talmi
