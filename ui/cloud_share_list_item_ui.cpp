#include "ui/cloud_share_list_item_ui.h"

#include <cstring>

namespace talmi {

// The row always offers its context menu.
CCloudShareListItemUI::CCloudShareListItemUI() { SetContextMenuUsed(true); }

CDuiString CCloudShareListItemUI::GetClass() const { return "CloudShareListItemUI"; }

void* CCloudShareListItemUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kCloudShareListItemClass) == 0) return this;
  return CListContainerElementUI::GetInterface(name);
}

}  // namespace talmi
