#pragma once
// Registers the program's own widgets with the toolkit's control factory,
// under their class names ("CCircleProgressUI") and their skin class names
// ("CircleProgress"), so skins can use either.
#include <span>

#include "toolkit/core/control_factory.h"

namespace talmi {

struct WidgetClass {
  const char* name;
  CControlUI* (*create)();
};

// Every name this module registers, in registration order.
std::span<const WidgetClass> CustomWidgetClasses();

void RegisterCustomWidgets(CControlFactory* factory = CControlFactory::GetInstance());

}  // namespace talmi
