/*
 * Registers one factory that builds a new CUpdateInfoListItemUI under two names, so both the
 * entry's class name and its skin name create it.
 */
#include "update/register_update.h"

#include "toolkit/core/control_factory.h"
#include "update/set_wnd/update_list_item_ui.h"

namespace talmi {

void RegisterUpdateControls() {
  CControlFactory* factory = CControlFactory::GetInstance();
  auto make = []() -> CControlUI* { return new CUpdateInfoListItemUI(); };
  factory->RegistControl(kUpdateListItemFactoryClass, make);
  factory->RegistControl(kUpdateListItemClass, make);
}

}  // namespace talmi
