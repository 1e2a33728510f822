// The program's control classes, by the layer that owns them.
#include "app/startup/control_classes.h"
#include "devices/register_pages.h"
#include "ui/register_widgets.h"

namespace talmi {

void RegisterProgramControls() {
  RegisterCustomWidgets();
  RegisterDevicePages();
}

}  // namespace talmi
