#pragma once
// The custom control classes of the program: the 24 class names registered
// with the toolkit's control factory at start-up, and the main window's
// create-control callback for the skin class names the factory does not
// know. Classes whose pages or editors are not part of the program yet are
// simply not registered; the callback then yields nothing for them and the
// toolkit skips the element.
#include <array>
#include <string_view>

namespace talmi {

class CControlUI;
class CPaintManagerUI;

inline constexpr std::array<std::string_view, 24> kCustomControlClasses{
    "CCircleProgressUI",     "CChartViewUI",          "CWndUI",
    "CSelectPanelUI",        "CDeviceKeyButtonUI",    "CCloudShareListItemUI",
    "CUpdateInfoListItemUI", "CDeviceOptionUI",       "CMpDevicePowerUI",
    "CComboEditContainerElementUI", "CHandImgButtonUI", "CHandImgSelectButtonUI",
    "CRedioMacroButtonUI",   "CAudioRecordUI",        "CLightControlUI",
    "CMacroControlUI",       "CKeySetControlUI",      "CDeviceProfileUI",
    "CShootControlUI",       "CMagicControlUI",       "CVoice6533ControlUI",
    "COrvaneUSBDevice",      "COrvaneMousePadDevice", "COrvaneHS6533Device",
};

// One row of the create-control callback: a skin class name and either the
// factory class it creates or the skin file whose subtree it builds.
struct CallbackRow {
  std::string_view skinClass;
  std::string_view factoryClass;  // empty for a subtree row
  std::string_view subtreeXml;    // empty for a class row
};

inline constexpr CallbackRow kCreateControlRows[] = {
    {"CircleProgress", "CCircleProgressUI", ""},
    {"SelectPanel", "CSelectPanelUI", ""},
    {"DeviceKeyButton", "CDeviceKeyButtonUI", ""},
    {"HandImgButton", "CHandImgButtonUI", ""},
    {"AudioRecord", "CAudioRecordUI", ""},
    {"HandImgSelectButton", "CHandImgSelectButtonUI", ""},
    {"RedioMacroButton", "CRedioMacroButtonUI", ""},
    {"ComboEditContainerElement", "CComboEditContainerElementUI", ""},
    {"OrvaneMousePadDevice", "COrvaneMousePadDevice", ""},
    {"OrvaneHS6533Device", "COrvaneHS6533Device", ""},
    {"OrvaneMouseDevice", "COrvaneMouseDevice", ""},
    {"OrvaneKeyboardDevice", "COrvaneKeyboardDevice", ""},
    {"DeviceProfile", "CDeviceProfileUI", ""},
    {"LightControl", "CLightControlUI", ""},
    {"MagicControl", "CMagicControlUI", ""},
    {"Voice6533Control", "CVoice6533ControlUI", ""},
    {"KeySetControl", "CKeySetControlUI", ""},
    {"ShootControl", "CShootControlUI", ""},
    {"DeviceProfileUI", "", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", "", "XML\\CustomControlXML\\LightControl.xml"},
    {"Voice6533SetControlUI", "", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "", "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", "", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"MacroSetControlUI", "", "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", "", "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", "", "XML\\CustomControlXML\\VirtualSet.xml"},
};

// Registers the program's own control classes with the factory (the
// widgets, the strip entry and power indicator, the pages).
void RegisterProgramControls();

// Registers every class of kCustomControlClasses that the program has.
// Returns how many of the 24 are known to the factory afterwards.
int RegisterControlClasses();

// The callback: a row's class or subtree, else the page class of a
// registered device kind; null for any other name, when a row's class is
// not registered, or when its subtree cannot be built.
CControlUI* CreateCallbackControl(std::string_view className, CPaintManagerUI* manager);

}  // namespace talmi
