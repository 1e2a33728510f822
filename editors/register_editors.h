#pragma once
// Registers the editors' control classes with the toolkit's control factory,
// under their class names ("CKeySetControlUI") and skin class names
// ("KeySetControl"). Each editor adds its rows to the table in the .cpp.
#include <span>

#include "toolkit/core/control_factory.h"

namespace talmi {

struct EditorClass {
  const char* name;
  CControlUI* (*create)();
};

std::span<const EditorClass> EditorClasses();

void RegisterEditors(CControlFactory* factory = CControlFactory::GetInstance());

}  // namespace talmi
