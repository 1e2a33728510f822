#include "editors/register_editors.h"

#include "editors/key_set/key_set_control_ui.h"

namespace talmi {

namespace {

template <class T>
CControlUI* Make() {
  return new T;
}

constexpr EditorClass kEditorClasses[] = {
    {"CKeySetControlUI", &Make<CKeySetControlUI>},
    {kKeySetControlClass, &Make<CKeySetControlUI>},
};

}  // namespace

std::span<const EditorClass> EditorClasses() { return kEditorClasses; }

void RegisterEditors(CControlFactory* factory) {
  if (!factory) return;
  for (const EditorClass& e : kEditorClasses) factory->RegistControl(e.name, e.create);
}

}  // namespace talmi
