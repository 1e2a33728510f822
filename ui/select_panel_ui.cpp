/*
 * A rubber-band layout that selects the key buttons its band meets. KeyButtons walks the control
 * tree through CollectKeys, and OnRubberBand, once the drag ends, marks each visible key it meets
 * as selected and notifies the manager.
 */
#include "ui/select_panel_ui.h"

#include <cstring>

#include "toolkit/core/paint_manager.h"
#include "ui/device_key_button_ui.h"

namespace talmi {

namespace {

void CollectKeys(const CContainerUI* c, std::vector<CDeviceKeyButtonUI*>& out) {
  for (int i = 0; i < c->GetChildCount(); ++i) {
    CControlUI* child = c->GetChildAt(i);
    // A key button is not searched further; only containers are descended into.
    if (auto* key = static_cast<CDeviceKeyButtonUI*>(child->GetInterface(kDeviceKeyButtonClass))) {
      out.push_back(key);
      continue;
    }
    if (auto* sub = static_cast<CContainerUI*>(child->GetInterface(DUI_CTR_CONTAINER))) CollectKeys(sub, out);
  }
}

}  // namespace

CDuiString CSelectPanelUI::GetClass() const { return "SelectPanelUI"; }

void* CSelectPanelUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kSelectPanelClass) == 0) return this;
  return CRubberBandLayoutUI::GetInterface(name);
}

std::vector<CDeviceKeyButtonUI*> CSelectPanelUI::KeyButtons() const {
  std::vector<CDeviceKeyButtonUI*> keys;
  CollectKeys(this, keys);
  return keys;
}

void CSelectPanelUI::OnRubberBand(const RECT& band, bool done) {
  if (!done) return;
  RECT meet{};
  for (CDeviceKeyButtonUI* key : KeyButtons())
    if (key->IsVisible() && IntersectRect(meet, band, key->GetPos())) key->SetSelected(true);
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK_SELECT_END);
}

}  // namespace talmi
