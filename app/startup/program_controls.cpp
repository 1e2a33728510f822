// The program's control classes, by the layer that owns them.
#include "app/startup/control_classes.h"
#include "devices/device_kinds.h"
#include "editors/register_editors.h"
#include "ui/register_widgets.h"
#include "update/register_update.h"

namespace talmi {

void RegisterProgramControls() {
  RegisterCustomWidgets();
  RegisterEditors();
  RegisterDevicePages();
  RegisterUpdateControls();
}

}  // namespace talmi
