/*
 * Maps between hook input, macro events and language name keys. It uses the mouse action table and
 * the key editor's scan-code and name tables, which are read at the same index.
 */
#include "editors/macro/macro_tables.h"

#include "editors/key_set/key_tables.h"
#include "profiles/macro_event.h"

namespace talmi {

MacroEvent MouseRowEvent(size_t row) {
  const MouseActionRow& r = kMouseActionTable[row];
  // The low 7 bits are the type and bit 7 the press, so 0x81 gives type 1, down. `row` must lie
  // inside the 15-row table.
  return MacroEvent{r.typeWithFlag & 0x7F, r.button, (r.typeWithFlag & kMacroDownFlag) != 0};
}

std::optional<size_t> MouseRowForMessage(uint32_t message, int xButton) {
  if (message == kHookXButtonDown || message == kHookXButtonUp) {
    // An X-button up adds one to reach that button's up row.
    const size_t up = message == kHookXButtonUp ? 1 : 0;
    if (xButton == kXButtonForward) return kMouseRowForwardDown + up;
    if (xButton == kXButtonBack) return kMouseRowBackDown + up;
    return std::nullopt;
  }
  // Only rows 0-5 are searched, so the X-button and wheel rows never match here.
  for (size_t i = 0; i < kMouseRowForwardDown; ++i)
    if (kMouseActionTable[i].message == message) return i;
  return std::nullopt;
}

std::optional<MacroEvent> KeyEventForScanCode(uint32_t scanCode, bool extended) {
  for (size_t i = 0; i < kScanCodeTable.size(); ++i) {
    const ScanCodeEntry& s = kScanCodeTable[i];
    if (s.scanCode != scanCode || s.extended != extended) continue;
    const AssignmentCode& c = kKeyNameTable[i].code;
    // p2 is checked before p1, so an entry with both gives a key event.
    if (c.p2 != 0) return MacroEvent{kMacroEventKey, c.p2, false};
    if (c.p1 != 0) return MacroEvent{kMacroEventModifier, c.p1, false};
    return std::nullopt;
  }
  return std::nullopt;
}

const char* MacroEventNameKey(int type, int button, bool down) {
  if (type == kMacroEventKey) {
    for (size_t i = kModifierEntries; i < kKeyNameTable.size(); ++i) {
      const AssignmentCode& c = kKeyNameTable[i].code;
      if (c.kind == kKindKeyboard && c.p1 == 0 && c.p2 == button) return kKeyNameTable[i].name.data();
    }
    return "";
  }
  if (type == kMacroEventModifier) {
    for (size_t i = 0; i < kModifierEntries; ++i) {
      const AssignmentCode& c = kKeyNameTable[i].code;
      if (c.p1 == button && c.p2 == 0) return kKeyNameTable[i].name.data();
    }
    return "";
  }
  if (type == kMacroEventMouseButton) {
    // Down and up rows share a name key, so the first row with the button serves both.
    for (size_t i = 0; i < kMouseButtonRows; ++i)
      if (kMouseActionTable[i].button == button) return kMouseActionTable[i].nameKey;
    return "";
  }
  if (type == kMacroEventMoveX || type == kMacroEventMoveY) {
    // Type 4 pressed gives 0x84, the "mouse_move_to_left_text" row.
    const int flagged = type | (down ? kMacroDownFlag : 0);
    for (size_t i = kMouseMoveFirstRow; i < kMouseMoveFirstRow + kMouseMoveRows; ++i)
      if (kMouseActionTable[i].typeWithFlag == flagged) return kMouseActionTable[i].nameKey;
  }
  return "";
}

}  // namespace talmi
