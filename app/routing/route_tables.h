/*
 * Holds, as constant data, the routing rows every page shares: for each notification type string,
 * a list of exact control names and a list of name prefixes, each row giving a Route, the page
 * editor that takes Route::kEditor rows, and an integer some routes use. kRoutedTypes ties each
 * type to its two lists. Names must match the skin's control names letter for letter, since a
 * changed name leaves the control unrouted.
 */
#pragma once
// The switchboard's tables: which control name (exact, or a prefix followed
// by a number) under which notification type goes where. Written once, as
// data; app/routing/switchboard.* looks them up and main_wnd_routing.cpp
// carries the actions out.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace talmi {

// What the main window does with a routed notification.
enum class Route : uint8_t {
  kNone,               // recognised, no action
  kHideToTray,         // "closebtn"
  kHideWindow,         // "nodevice_ok_btn"
  kLightControl,       // "control_light_status"
  kSysCommand,         // minimise / maximise / restore (arg: 0, 1, 2)
  kSkinChooser,        // secondary windows (not part of this program yet)
  kSettingsWindow,
  kDefaultSettings,    // "default_btn"
  kSameMode,           // "deng_same_mode"
  kSelectStrip,        // "device_select_prev"/"next" (arg -1, +1)
  kCloseBkColor,       // "Close_bkColor_btn"
  kControlPanel,       // "windowdeviceset_" n
  kDeviceSelect,       // "device_select"
  kFunctionView,       // function tabs (arg: view 1-8)
  kProfileTimer,       // "device_profile_combo": timer 1055
  kAudioRgb,           // "R/G/B_light_slider" (arg: recorder command 6, 7, 8)
  kDpiMoveEdit,        // "DPI_slider_" n while moving: the edit shows the value
  kKeyCapture,         // "setfocus" on the key capture edit
  // Only with this route does a row's editor field pick which editor of the selected page gets the
  // notification.
  kEditor,             // an editor inside the selected page
};

// The editors inside a page, by their skin class.
enum class Editor : uint8_t {
  // The value for every row that does not go to an editor; it lines up with the empty first entry
  // of kEditorClasses.
  kNone,
  kProfile,   // "DeviceProfile"
  kKeySet,    // "KeySetControl"
  kMacro,     // "MacroControl"
  kShoot,     // "ShootControl"
  kLight,     // "LightControl"
  kVoice,     // "Voice6533Control"
  kMagic,     // "MagicControl"
};

// Entries follow Editor's order, so the class of an enum value sits at that index, e.g.
// Editor::kLight (5) gives "LightControl"; a new editor needs its class at the matching position
// and the size raised.
inline constexpr std::array<std::string_view, 8> kEditorClasses{
    "", "DeviceProfile", "KeySetControl", "MacroControl",
    "ShootControl", "LightControl", "Voice6533Control", "MagicControl"};

// Rows every page shares. The rows of one kind's own controls (its
// settings, DPI stages, key buttons) come with the kind's descriptor
// (ui/device_kind.h) and reach only a page of that kind.
struct RouteRow {
  // The whole control name in a name list; in a prefix list, the leading part that a number
  // follows in the control's name.
  std::string_view name;
  Route route;
  // Left kNone on every row whose route is not Route::kEditor.
  Editor editor = Editor::kNone;
  // Route-specific: 0, 1, 2 for the system commands, -1 and +1 for the strip step, 1 to 8 for the
  // function view, 6 to 8 for the recorder command; 0 on other rows.
  int arg = 0;
  // True only on "profile_fun_spread_btn" and the four "macro_inset_move...key_btn" rows.
  bool caseSensitive = false;
};

// Notification types the switchboard looks names up for.
enum class RouteTable : uint8_t {
  // One value per type string in kRoutedTypes, but in a different order (kRoutedTypes tests
  // "colorchanged" first), so these values do not index kRoutedTypes.
  kClick,
  kSelectChanged,
  kValueChanged,
  kMoveValueChanged,
  kItemSelect,
  kKillFocus,
  kColorChanged,
  kClickSelectEnd,
  kSetFocus,
};

// The rows routed to kNone ("gamemodebtn", "cloudbtn", "smarteyesbtn") are recognised yet do
// nothing; the profile, key-set, macro, shoot, light and voice buttons go to those editors of the
// selected page.
inline constexpr RouteRow kClickNames[] = {
    {"closebtn", Route::kHideToTray},
    {"nodevice_ok_btn", Route::kHideWindow},
    {"control_light_status", Route::kLightControl},
    {"minbtn", Route::kSysCommand, Editor::kNone, 0},
    {"maxbtn", Route::kSysCommand, Editor::kNone, 1},
    {"restorebtn", Route::kSysCommand, Editor::kNone, 2},
    {"skinbtn", Route::kSkinChooser},
    {"setbtn", Route::kSettingsWindow},
    {"gamemodebtn", Route::kNone},
    {"cloudbtn", Route::kNone},
    {"smarteyesbtn", Route::kNone},
    {"default_btn", Route::kDefaultSettings},
    {"device_add_btn", Route::kEditor, Editor::kProfile},
    {"device_sub_btn", Route::kEditor, Editor::kProfile},
    {"device_copy_btn", Route::kEditor, Editor::kProfile},
    {"device_import_btn", Route::kEditor, Editor::kProfile},
    {"device_export_btn", Route::kEditor, Editor::kProfile},
    {"device_reset_btn", Route::kEditor, Editor::kProfile},
    {"device_profile_edit_save_btn", Route::kEditor, Editor::kProfile},
    {"profile_fun_spread_btn", Route::kEditor, Editor::kProfile, 0, true},
    {"key_butt_keysave", Route::kEditor, Editor::kKeySet},
    {"key_butt_keydefalut", Route::kEditor, Editor::kKeySet},
    {"key_butt_keycancel", Route::kEditor, Editor::kKeySet},
    {"key_butt_prosave", Route::kEditor, Editor::kKeySet},
    {"macro_btn_starredio", Route::kEditor, Editor::kMacro},
    {"macro_btn_stopredio", Route::kEditor, Editor::kMacro},
    {"macro_btn_name_add", Route::kEditor, Editor::kMacro},
    {"macro_btn_name_sub", Route::kEditor, Editor::kMacro},
    {"macro_btn_name_edit", Route::kEditor, Editor::kMacro},
    {"macro_btn_save", Route::kEditor, Editor::kMacro},
    {"macro_btn_cancel", Route::kEditor, Editor::kMacro},
    {"macro_btn_export", Route::kEditor, Editor::kMacro},
    {"macro_btn_import", Route::kEditor, Editor::kMacro},
    {"macro_btn_up", Route::kEditor, Editor::kMacro},
    {"macro_btn_down", Route::kEditor, Editor::kMacro},
    {"macro_btn_uptop", Route::kEditor, Editor::kMacro},
    {"macro_btn_downbottom", Route::kEditor, Editor::kMacro},
    {"macro_btn_delete", Route::kEditor, Editor::kMacro},
    {"macro_btn_deleteall", Route::kEditor, Editor::kMacro},
    {"macro_inset_moveleftkey_btn", Route::kEditor, Editor::kMacro, 0, true},
    {"macro_inset_moverightkey_btn", Route::kEditor, Editor::kMacro, 0, true},
    {"macro_inset_moveupkey_btn", Route::kEditor, Editor::kMacro, 0, true},
    {"macro_inset_movedownkey_btn", Route::kEditor, Editor::kMacro, 0, true},
    {"shootdate_save_btn", Route::kEditor, Editor::kShoot},
    {"shootdate_reset_btn", Route::kEditor, Editor::kShoot},
    {"shootdate_import_btn", Route::kEditor, Editor::kShoot},
    {"shootdate_export_btn", Route::kEditor, Editor::kShoot},
    {"bullet_selected_prev", Route::kEditor, Editor::kShoot},
    {"bullet_selected_next", Route::kEditor, Editor::kShoot},
    {"custom_bright_color_btn", Route::kEditor, Editor::kLight},
    {"custom_off_color_btn", Route::kEditor, Editor::kLight},
    {"deng_same_mode", Route::kSameMode},
    {"hs_EQ_btn_save", Route::kEditor, Editor::kVoice},
    {"hs_EQ_btn_delete", Route::kEditor, Editor::kVoice},
    {"device_select_prev", Route::kSelectStrip, Editor::kNone, -1},
    {"device_select_next", Route::kSelectStrip, Editor::kNone, 1},
    {"Close_bkColor_btn", Route::kCloseBkColor},
    {"music_setting_btn", Route::kEditor, Editor::kLight},
};

// Each matches a control named by the prefix and a number, e.g. "windowdeviceset_2" for the
// control panel.
inline constexpr RouteRow kClickPrefixes[] = {
    {"color_option_", Route::kEditor, Editor::kLight},
    {"audiocolor_option_", Route::kEditor, Editor::kLight},
    {"windowdeviceset_", Route::kControlPanel},
};

// "synchro_device_select" is recognised and does nothing; the eight "_Op_tab" rows switch the
// function view, with arg giving the view 1 to 8.
inline constexpr RouteRow kSelectNames[] = {
    {"synchro_device_select", Route::kNone},
    {"device_select", Route::kDeviceSelect},
    {"deng_Op_tab", Route::kFunctionView, Editor::kNone, 1},
    {"key_Op_tab", Route::kFunctionView, Editor::kNone, 2},
    {"macro_Op_tab", Route::kFunctionView, Editor::kNone, 3},
    {"system_Op_tab", Route::kFunctionView, Editor::kNone, 4},
    {"cursor_Op_tab", Route::kFunctionView, Editor::kNone, 5},
    {"6533_voice_Op_tab", Route::kFunctionView, Editor::kNone, 6},
    {"magic_Op_tab", Route::kFunctionView, Editor::kNone, 7},
    {"Virtual7.1_Op_tab", Route::kFunctionView, Editor::kNone, 8},
    {"deng_FXL_check", Route::kEditor, Editor::kLight},
    {"deng_FXR_check", Route::kEditor, Editor::kLight},
    {"deng_7color_check", Route::kEditor, Editor::kLight},
    {"bullet_x_check", Route::kEditor, Editor::kShoot},
    {"bullet_y_check", Route::kEditor, Editor::kShoot},
    {"magic_enable_option", Route::kEditor, Editor::kMagic},
    {"6533_MicIn_option", Route::kEditor, Editor::kVoice},
    {"6533_MicMoniter_option", Route::kEditor, Editor::kVoice},
    {"deng_7audiocolor_check", Route::kEditor, Editor::kLight},
    {"audio_BkColor_check", Route::kEditor, Editor::kLight},
    {"audio_FgColor_check", Route::kEditor, Editor::kLight},
};

// Numbered option groups, each going to the editor named in its row.
inline constexpr RouteRow kSelectPrefixes[] = {
    {"shoot_gun_op_", Route::kEditor, Editor::kShoot},
    {"bullet_op_", Route::kEditor, Editor::kShoot},
    {"magic_option_", Route::kEditor, Editor::kMagic},
    {"6533_eq_option_", Route::kEditor, Editor::kVoice},
    {"key_ComBox_check_", Route::kEditor, Editor::kKeySet},
};

// The red, green and blue slider rows carry the recorder command in arg (6, 7, 8) instead of going
// to an editor.
inline constexpr RouteRow kValueNames[] = {
    {"deng_light_slider", Route::kEditor, Editor::kLight},
    {"deng_speed_slider", Route::kEditor, Editor::kLight},
    {"6533_MicIn_slider", Route::kEditor, Editor::kVoice},
    {"6533_MicMoniter_slider", Route::kEditor, Editor::kVoice},
    {"R_light_slider", Route::kAudioRgb, Editor::kNone, 6},
    {"G_light_slider", Route::kAudioRgb, Editor::kNone, 7},
    {"B_light_slider", Route::kAudioRgb, Editor::kNone, 8},
};

// The numbered sliders of the voice editor, the only prefix row for valuechanged.
inline constexpr RouteRow kValuePrefixes[] = {
    {"6533_eq_hz_slider_", Route::kEditor, Editor::kVoice},
};

// movevaluechanged has only prefix rows: both DPI slider families, with and without "kelma_", make
// the edit show the value while the slider moves.
inline constexpr RouteRow kMovePrefixes[] = {
    {"DPI_slider_", Route::kDpiMoveEdit},
    {"kelma_DPI_slider_", Route::kDpiMoveEdit},
};

// "device_profile_combo" is the one row here that does not go to an editor; the rest are the light
// and key-set combos, the macro name list and the custom EQ name combo.
inline constexpr RouteRow kItemSelectNames[] = {
    {"device_profile_combo", Route::kProfileTimer},
    {"light_combo_modeSelect", Route::kEditor, Editor::kLight},
    {"light_combo_custommodeSelect", Route::kEditor, Editor::kLight},
    {"light_combo_ZZCCmodeSelect", Route::kEditor, Editor::kLight},
    {"light_combo_audiomodeSelect", Route::kEditor, Editor::kLight},
    {"keyset_function_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_macro_over_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_mousekey_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_mouseswing_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_mousewheel_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_mousedpi_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_media_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_system_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_macro_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_gunkey_combo", Route::kEditor, Editor::kKeySet},
    {"keyset_combokey_combo", Route::kEditor, Editor::kKeySet},
    {"macro_name_list", Route::kEditor, Editor::kMacro},
    {"custom_eq_name_combo", Route::kEditor, Editor::kVoice},
};

// "keyset_keyboard_text_edit" is here and in kSetFocusNames, so the same edit goes to the key-set
// editor on killfocus and to key capture on setfocus.
inline constexpr RouteRow kKillFocusNames[] = {
    {"deng_edit_R", Route::kEditor, Editor::kLight},
    {"deng_edit_G", Route::kEditor, Editor::kLight},
    {"deng_edit_B", Route::kEditor, Editor::kLight},
    {"deng_audioedit_R", Route::kEditor, Editor::kLight},
    {"deng_audioedit_G", Route::kEditor, Editor::kLight},
    {"deng_audioedit_B", Route::kEditor, Editor::kLight},
    {"keyset_keyboard_text_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mouseswing_num_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mouseswing_delay_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mouseswing_speed_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mousewheel_num_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mousewheel_delay_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mousewheel_speed_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mousefire_interval_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_mousefire_num_edit", Route::kEditor, Editor::kKeySet},
    {"keyset_macro_cycle_edit", Route::kEditor, Editor::kKeySet},
    {"bullet_x_eidt", Route::kEditor, Editor::kShoot},
    {"bullet_y_eidt", Route::kEditor, Editor::kShoot},
    {"bullet_delay_eidt", Route::kEditor, Editor::kShoot},
    {"macro_delay", Route::kEditor, Editor::kMacro},
};

// The two colour pallets, both for the light editor.
inline constexpr RouteRow kColorNames[] = {
    {"deng_Color_Pallet", Route::kEditor, Editor::kLight},
    {"deng_audioColor_Pallet", Route::kEditor, Editor::kLight},
};

// The only setfocus row: focus on this edit starts key capture.
inline constexpr RouteRow kSetFocusNames[] = {
    {"keyset_keyboard_text_edit", Route::kKeyCapture},
};

// An empty span stands for a list the type does not have.
struct RouteTableSet {
  std::span<const RouteRow> names;
  std::span<const RouteRow> prefixes;
};

// Notification type -> its tables, in the order the types are tested.
struct TypeRow {
  // The notification type string the rows are looked up under.
  std::string_view type;
  RouteTableSet tables;
};

// Tested in this order; "click_select_end" has two empty lists, so no shared row ever matches it
// and its rows come only from the kinds' descriptors, and "movevaluechanged" has prefixes alone.
inline constexpr TypeRow kRoutedTypes[] = {
    {"colorchanged", {kColorNames, {}}},
    {"click", {kClickNames, kClickPrefixes}},
    {"selectchanged", {kSelectNames, kSelectPrefixes}},
    {"valuechanged", {kValueNames, kValuePrefixes}},
    {"movevaluechanged", {{}, kMovePrefixes}},
    {"itemselect", {kItemSelectNames, {}}},
    {"killfocus", {kKillFocusNames, {}}},
    {"click_select_end", {{}, {}}},
    {"setfocus", {kSetFocusNames, {}}},
};

}  // namespace talmi
