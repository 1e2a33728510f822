/*
 * Names of the skin controls the macro editor finds by name, and the attribute lists that
 * RefreshRow and MakeRow apply to a row's columns.
 */
#pragma once
// Skin names of the macro editor's controls and the row styles.
namespace talmi::macro_ui {

inline constexpr const char* kNameTab = "macro_name_tab";
inline constexpr const char* kNameList = "macro_name_list";
inline constexpr const char* kNameEdit = "macro_edit_macroname";
inline constexpr const char* kActionLayout = "macro_action_layout";
inline constexpr const char* kMoveLayout = "mouse_move_layout";
inline constexpr const char* kActionList = "macro_action_list";
inline constexpr const char* kActionTab = "macro_tab_macroaction_edit";
inline constexpr const char* kDelayTab = "macro_tab_macrodelay_edit";
inline constexpr const char* kBtnAdd = "macro_btn_name_add";
inline constexpr const char* kBtnSub = "macro_btn_name_sub";
inline constexpr const char* kBtnRename = "macro_btn_name_edit";
inline constexpr const char* kBtnSave = "macro_btn_save";
inline constexpr const char* kBtnCancel = "macro_btn_cancel";
inline constexpr const char* kBtnImport = "macro_btn_import";
inline constexpr const char* kBtnExport = "macro_btn_export";
inline constexpr const char* kBtnStart = "macro_btn_starredio";
// StartRecording and StopRecording switch this button's recording look. StopButtonOnScreen uses
// its position so that the click on it is not recorded.
inline constexpr const char* kBtnStop = "macro_btn_stopredio";
inline constexpr const char* kBtnUp = "macro_btn_up";
inline constexpr const char* kBtnDown = "macro_btn_down";
inline constexpr const char* kBtnTop = "macro_btn_uptop";
inline constexpr const char* kBtnBottom = "macro_btn_downbottom";
inline constexpr const char* kBtnDelete = "macro_btn_delete";
inline constexpr const char* kBtnDeleteAll = "macro_btn_deleteall";
inline constexpr const char* kBtnMoveLeft = "macro_inset_moveleftkey_btn";
inline constexpr const char* kBtnMoveRight = "macro_inset_moverightkey_btn";
inline constexpr const char* kBtnMoveUp = "macro_inset_moveupkey_btn";
inline constexpr const char* kBtnMoveDown = "macro_inset_movedownkey_btn";
inline constexpr const char* kEditLeft = "mouse_x_left_edit";
inline constexpr const char* kEditRight = "mouse_x_right_edit";
inline constexpr const char* kEditUp = "mouse_y_up_edit";
inline constexpr const char* kEditDown = "mouse_y_down_edit";
// Read by StartRecording only when a menu command leaves the delay mode at 0.
inline constexpr const char* kCheckTime = "macro_check_time";
// Parsed by FixedDelayChanged, which rewrites it to the stored value when the two differ.
inline constexpr const char* kFixedTimeEdit = "macro_fixed_time_edit";
// Name given to each row's delay edit, the row's third column.
inline constexpr const char* kDelayEdit = "macro_delay";
inline constexpr const char* kSourceLabel = "macro_capture_source";
inline constexpr const char* kSourceHint = "macro_capture_hint";

// Row column styles, as attribute lists.
inline constexpr const char* kStyleKeyboard =
    "width=\"170\" textcolor=\"#FFE6E8EE\" textpadding=\"10,0,4,0\" endellipsis=\"true\" mouse=\"false\"";
// Used for column 0 of non-keyboard events. It has the same width and padding as the keyboard
// style, so only the colour changes.
inline constexpr const char* kStyleMouse =
    "width=\"170\" textcolor=\"#FFF5A524\" textpadding=\"10,0,4,0\" endellipsis=\"true\" mouse=\"false\"";
// resourcetext makes the down/up key in column 1 show as translated text.
inline constexpr const char* kStyleDown =
    "width=\"90\" textcolor=\"#FF30A46C\" resourcetext=\"true\" mouse=\"false\"";
inline constexpr const char* kStyleUp =
    "width=\"90\" textcolor=\"#FF9AA3B2\" resourcetext=\"true\" mouse=\"false\"";
// Has no resourcetext; used for literal distances after SetResourceText(false).
inline constexpr const char* kStyleText = "width=\"90\" textcolor=\"#FFE6E8EE\" mouse=\"false\"";
// Limits typing to six digits within 0..65535, the same bound as kMaxMacroDelay. ReadDelay still
// clamps what it reads.
inline constexpr const char* kStyleDelay =
    "width=\"80\" height=\"25\" padding=\"0,2,0,0\" bkcolor=\"#FF444444\" textcolor=\"#FFE6E8EE\" "
    "maxchar=\"6\" numberonly=\"true\" minvalue=\"0\" maxvalue=\"65535\" textpadding=\"6,0,6,0\"";

// Texts of column 1.
inline constexpr const char* kDownTextKey = "macro_action_down_text";
// RefreshRow chooses between these two keys by the event's press state.
inline constexpr const char* kUpTextKey = "macro_action_up_text";

}  // namespace talmi::macro_ui
