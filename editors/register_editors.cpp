/*
 * Maps each editor's class names to a function that creates a new instance, and registers every
 * pair with the control factory; EditorClasses exposes the same table.
 */
#include "editors/register_editors.h"

#include "editors/light/light_control_ui.h"
#include "editors/key_set/key_set_control_ui.h"
#include "editors/profile/device_profile_ui.h"
#include "editors/macro/macro_control.h"

namespace talmi {

namespace {

template <class T>
CControlUI* Make() {
  return new T;
}

// Each editor appears under both names, so either name in a skin builds the same class.
constexpr EditorClass kEditorClasses[] = {
    {"CDeviceProfileUI", &Make<CDeviceProfileUI>},
    {kDeviceProfileClass, &Make<CDeviceProfileUI>},
    {kLightControlFactoryClass, &Make<CLightControlUI>},
    {kLightControlClass, &Make<CLightControlUI>},
    {"CKeySetControlUI", &Make<CKeySetControlUI>},
    {kKeySetControlClass, &Make<CKeySetControlUI>},
    {"CMacroControlUI", &Make<CMacroControlUI>},
    {kMacroControlClass, &Make<CMacroControlUI>},
};

}  // namespace

std::span<const EditorClass> EditorClasses() { return kEditorClasses; }

void RegisterEditors(CControlFactory* factory) {
  // A null factory registers nothing.
  if (!factory) return;
  for (const EditorClass& e : kEditorClasses) factory->RegistControl(e.name, e.create);
}

}  // namespace talmi
