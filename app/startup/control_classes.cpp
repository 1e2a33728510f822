#include "app/startup/control_classes.h"

#include <string>

#include "devices/device_kinds.h"
#include "platform/case_fold.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/dialog_builder.h"

namespace talmi {

int RegisterControlClasses() {
  RegisterProgramControls();
  int known = 0;
  for (std::string_view name : kCustomControlClasses)
    if (CControlFactory::GetInstance()->IsRegistered(std::string(name))) ++known;
  return known;
}

CControlUI* CreateCallbackControl(std::string_view className, CPaintManagerUI* manager) {
  const std::string folded = FoldCase(className);
  for (const CallbackRow& row : kCreateControlRows) {
    if (FoldCase(row.skinClass) != folded) continue;
    if (!row.factoryClass.empty()) {
      const std::string cls(row.factoryClass);
      if (CControlUI* c = CControlFactory::GetInstance()->CreateControl(cls)) return c;
      // A page kind whose class is not built yet gets the base page.
      return CreateDevicePage(cls);
    }
    CDialogBuilder builder;
    return builder.Create(std::string(row.subtreeXml), "", nullptr, manager, nullptr);
  }
  // The page class of any registered kind, named in its page template.
  return CreateDevicePage(CDuiString(std::string(className)));
}

}  // namespace talmi
