#pragma once
// How an assignment is named on screen: the language keys of its name per
// kind, joined with "+" for a modifier with a key, or a macro's own name.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/key_set/key_tables.h"

namespace talmi {

// Names of the kinds named by one parameter: {parameter value, key}.
struct ParamName {
  uint8_t value;
  std::string_view key;
};

inline constexpr std::array<ParamName, 5> kMouseButtonNames{{
    {0x01, "mouse_key_left"},
    {0x04, "mouse_key_middle"},
    {0x02, "mouse_key_right"},
    {0x10, "mouse_key_forward"},
    {0x08, "mouse_key_back"},
}};

inline constexpr std::array<ParamName, 3> kDpiNames{{
    {0x01, "mouse_key_DPI_add"},
    {0x02, "mouse_key_DPI_sub"},
    {0x03, "mouse_key_DPI_loop"},
}};

inline constexpr std::array<ParamName, 3> kSystemNames{{
    {0x01, "system_power"},
    {0x02, "system_sleep"},
    {0x04, "system_wake_up"},
}};

// Edit shortcuts (kind 0x22) by p2.
inline constexpr std::array<std::string_view, 9> kEditShortcutNames{
    "custem_cut",        "custem_copy", "custem_paste", "custem_undo", "custem_select_all",
    "custem_find",       "custem_new",  "custem_save",  "custem_open",
};

// Media keys, in media-table order.
inline constexpr std::array<std::string_view, 18> kMediaNames{
    "media_text",  "media_play",    "media_stop",   "media_prev",   "media_next",
    "media_vol_sub", "media_vol_add", "media_mute", "web_text",     "web_refresh",
    "wed_stop",    "wed_back",      "wed_forward",  "wed_favorite", "web_search",
    "media_mypc",  "media_calc",    "media_mail",
};
static_assert(kMediaNames.size() == kMediaTable.size());

inline constexpr std::string_view kSwingFirstName = "mouse_key_left_Swing";
inline constexpr std::string_view kSwingSecondName = "mouse_key_right_Swing";
inline constexpr std::string_view kWheelFirstName = "mouse_key_up_Swing";
inline constexpr std::string_view kWheelSecondName = "mouse_key_down_Swing";
inline constexpr std::string_view kRapidFireName = "mouse_key_fire_key";
inline constexpr std::string_view kDpiShiftName = "mouse_key_DPI_shift";
inline constexpr std::string_view kShowWindowName = "show_window";

// Special codes named before the key name table is asked (kinds 0xA0 and
// 0xD0): {kind, p1, p2 or -1 for any, key}.
struct SpecialName {
  AssignmentCode code;
  bool anyP2;
  std::string_view key;
};
inline constexpr std::array<SpecialName, 4> kSpecialNames{{
    {{0xA0, 0x02, 0x00}, true, "mouse_key_smart_key"},
    {{0xA0, 0x00, 0x00}, true, "close_text"},
    {{0x20, 0x00, 0x00}, false, "mouse_key_shortcut_key"},
    {{0x20, 0x80, 0x00}, false, "win_key_text"},
}};

// A name ready to translate: language keys joined with "+" once translated,
// or a text shown as it is (a macro's name).
struct AssignmentName {
  std::vector<std::string_view> keys;
  std::string literal;
  bool isLiteral = false;
};

// The name of a code; nothing when its label stays as it is (kinds without
// a name, or parameters no table knows). macroNames are the names of the
// macro library, by macro index.
std::optional<AssignmentName> NameAssignment(const AssignmentCode& code,
                                             std::span<const std::string> macroNames);

using TranslateFn = std::function<std::string(std::string_view key)>;

// The shown text of a code: each key translated, joined with "+".
std::optional<std::string> DisplayName(const AssignmentCode& code,
                                       std::span<const std::string> macroNames,
                                       const TranslateFn& translate);

}  // namespace talmi
