#pragma once
// Hook input -> macro events and back to names: the mouse action table and
// the key look-ups over the key editor's name and scan-code tables.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/input_hook/hook_records.h"

namespace talmi {

// Bit 7 of a type-with-flag byte: the "down" action.
inline constexpr uint8_t kMacroDownFlag = 0x80;

struct MouseActionRow {
  uint16_t message;  // 0: not a hook message
  uint8_t button;
  uint8_t typeWithFlag;
  const char* nameKey;
};

// Rows 0-9 buttons (down, up), 10-13 cursor moves, 14 the cursor itself.
inline constexpr MouseActionRow kMouseActionTable[] = {
    {kHookLButtonDown, 1, 0x81, "mouse_key_left"},
    {kHookLButtonUp, 1, 0x01, "mouse_key_left"},
    {kHookRButtonDown, 2, 0x81, "mouse_key_right"},
    {kHookRButtonUp, 2, 0x01, "mouse_key_right"},
    {kHookMButtonDown, 4, 0x81, "mouse_key_middle"},
    {kHookMButtonUp, 4, 0x01, "mouse_key_middle"},
    {kHookXButtonDown, 16, 0x81, "mouse_key_forward"},
    {kHookXButtonUp, 16, 0x01, "mouse_key_forward"},
    {kHookXButtonDown, 8, 0x81, "mouse_key_back"},
    {kHookXButtonUp, 8, 0x01, "mouse_key_back"},
    {0, 0, 0x84, "mouse_move_to_left_text"},
    {0, 0, 0x04, "mouse_move_to_right_text"},
    {0, 0, 0x85, "mouse_move_to_up_text"},
    {0, 0, 0x05, "mouse_move_to_down_text"},
    {kHookMouseWheel, 0, 0x00, "mouse_cursor_text"},
};
inline constexpr size_t kMouseButtonRows = 10;
inline constexpr size_t kMouseMoveFirstRow = 10;
inline constexpr size_t kMouseMoveRows = 4;

// Named rows of the table.
inline constexpr size_t kMouseRowLeftDown = 0;
inline constexpr size_t kMouseRowRightDown = 2;
inline constexpr size_t kMouseRowMiddleDown = 4;
inline constexpr size_t kMouseRowForwardDown = 6;
inline constexpr size_t kMouseRowBackDown = 8;

// A decoded macro event: type (low 7 bits), button, press.
struct MacroEvent {
  int type = 0;
  int button = 0;
  bool down = false;
  friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

// The event of a table row.
MacroEvent MouseRowEvent(size_t row);

// The row of a hook mouse message: 0x0201-0x0208 rows 0-5, X buttons by
// number (2 forward, 1 back). Nothing for other codes or X-button numbers.
std::optional<size_t> MouseRowForMessage(uint32_t message, int xButton);

// The event of a key by the scan code and extended bit the hook reports
// (first match wins): a key with a usage gives type 10, a modifier type 9.
// Nothing for keys the table does not have.
std::optional<MacroEvent> KeyEventForScanCode(uint32_t scanCode, bool extended);

// Language key of a row's first column ("" when the event has no name).
const char* MacroEventNameKey(int type, int button, bool down);

}  // namespace talmi
