/*
 * Builds a table of custom widget names paired with functions that create them, and hands the
 * whole table to the toolkit's control factory. Each widget appears twice: once under its C++
 * class name and once under its skin class constant, both pointing at the same creator, so a skin
 * may name either. The same table is also exposed as a span for callers that need the registered
 * names in order.
 */
#include "ui/register_widgets.h"

#include "ui/audio_record_ui.h"
#include "ui/chart_view_ui.h"
#include "ui/circle_progress_ui.h"
#include "ui/cloud_share_list_item_ui.h"
#include "ui/combo_edit_element_ui.h"
#include "ui/device_key_button_ui.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"
#include "ui/hand_img_button_ui.h"
#include "ui/redio_macro_button_ui.h"
#include "ui/select_panel_ui.h"
#include "ui/wnd_ui.h"

namespace talmi {

namespace {

// A captureless creator for each type, so every entry fits the plain function pointer that
// WidgetClass holds; each call returns a new heap-allocated control.
template <class T>
CControlUI* Make() {
  return new T;
}

constexpr WidgetClass kWidgetClasses[] = {
    // Class names, in the order the shell registers its classes.
    {"CCircleProgressUI", &Make<CCircleProgressUI>},
    {"CChartViewUI", &Make<CChartViewUI>},
    {"CWndUI", &Make<CWndUI>},
    {"CSelectPanelUI", &Make<CSelectPanelUI>},
    {"CDeviceKeyButtonUI", &Make<CDeviceKeyButtonUI>},
    {"CCloudShareListItemUI", &Make<CCloudShareListItemUI>},
    {"CDeviceOptionUI", &Make<CDeviceOptionUI>},
    {"CMpDevicePowerUI", &Make<CMpDevicePowerUI>},
    {"CComboEditContainerElementUI", &Make<CComboEditContainerElementUI>},
    {"CHandImgButtonUI", &Make<CHandImgButtonUI>},
    {"CHandImgSelectButtonUI", &Make<CHandImgSelectButtonUI>},
    {"CRedioMacroButtonUI", &Make<CRedioMacroButtonUI>},
    {"CAudioRecordUI", &Make<CAudioRecordUI>},
    // Skin class names.
    {kCircleProgressClass, &Make<CCircleProgressUI>},
    {kSelectPanelClass, &Make<CSelectPanelUI>},
    {kDeviceKeyButtonClass, &Make<CDeviceKeyButtonUI>},
    {kHandImgButtonClass, &Make<CHandImgButtonUI>},
    {kAudioRecordClass, &Make<CAudioRecordUI>},
    {kHandImgSelectButtonClass, &Make<CHandImgSelectButtonUI>},
    {kRedioMacroButtonClass, &Make<CRedioMacroButtonUI>},
    {kComboEditElementClass, &Make<CComboEditContainerElementUI>},
    {kWndClass, &Make<CWndUI>},
    {kChartViewClass, &Make<CChartViewUI>},
    {kCloudShareListItemClass, &Make<CCloudShareListItemUI>},
    {kDeviceOptionClass, &Make<CDeviceOptionUI>},
    {kMpDevicePowerClass, &Make<CMpDevicePowerUI>},
};

}  // namespace

std::span<const WidgetClass> CustomWidgetClasses() { return kWidgetClasses; }

void RegisterCustomWidgets(CControlFactory* factory) {
  // A null factory registers nothing.
  if (!factory) return;
  // Registration follows table order, with the class names before the skin names.
  for (const WidgetClass& w : kWidgetClasses) factory->RegistControl(w.name, w.create);
}

}  // namespace talmi
