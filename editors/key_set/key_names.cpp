/*
 * Turns an assignment code into the language keys of its on-screen name and then into the text
 * shown. NameAssignment picks a naming rule by the code's kind: a lookup by p1 in a small table, a
 * fixed key chosen by a p2 bit, the keyboard rule that joins modifier entries with a key entry,
 * special entries, or a macro's name by index. DisplayName translates each key and joins them with
 * "+", or returns a macro's name untranslated.
 */
#include "editors/key_set/key_names.h"

#include <algorithm>

namespace talmi {

namespace {

// Linear search for p1. The first entry with an equal value wins, and a value absent from the
// table gives nothing, so the label stays as it is.
template <size_t N>
std::optional<AssignmentName> ByParam(const std::array<ParamName, N>& table, uint8_t value) {
  for (const ParamName& n : table)
    if (n.value == value) return AssignmentName{{n.key}, {}, false};
  return std::nullopt;
}

AssignmentName One(std::string_view key) { return AssignmentName{{key}, {}, false}; }

// Keyboard codes: the key's own entry, or each modifier of p1 and then the
// key of p2.
std::optional<AssignmentName> KeyboardName(const AssignmentCode& c) {
  // The kind is replaced by keyboard, so a code of kind None is looked up as if it were a keyboard
  // code.
  const AssignmentCode asKey{kKindKeyboard, c.p1, c.p2};
  if (const std::string_view whole = KeyNameOf(asKey); !whole.empty()) return One(whole);
  AssignmentName name;
  // The first kModifierEntries table entries are the modifiers. Each one whose p1 bits overlap
  // c.p1 adds its key in table order, before the key's own name.
  for (size_t i = 0; i < kModifierEntries; ++i)
    if (c.p1 & kKeyNameTable[i].code.p1) name.keys.push_back(kKeyNameTable[i].name);
  if (c.p2 != 0) {
    const int key = FindKeyUsage(c.p2);
    // An unknown key usage discards the whole name rather than showing the modifiers alone.
    if (key < 0) return std::nullopt;
    name.keys.push_back(kKeyNameTable[size_t(key)].name);
  }
  // No known modifier bits and a zero p2 leave no key, which counts as unnamed.
  if (name.keys.empty()) return std::nullopt;
  return name;
}

std::optional<AssignmentName> SpecialKeyName(const AssignmentCode& c) {
  for (const SpecialName& s : kSpecialNames) {
    // Entries with anyP2 match whatever p2 holds. Entries are tried in array order, and the first
    // match wins over the key name table.
    const bool match = s.code.kind == c.kind && s.code.p1 == c.p1 && (s.anyP2 || s.code.p2 == c.p2);
    if (match) return One(s.key);
  }
  if (const std::string_view key = KeyNameOf(c); !key.empty()) return One(key);
  return std::nullopt;
}

std::optional<AssignmentName> MacroName(const AssignmentCode& c, std::span<const std::string> macros) {
  // An index outside the macro list leaves the label as it is.
  if (c.p1 >= macros.size()) return std::nullopt;
  // A macro's name is shown literally and never translated.
  return AssignmentName{{}, macros[c.p1], true};
}

}  // namespace

std::optional<AssignmentName> NameAssignment(const AssignmentCode& c,
                                             std::span<const std::string> macroNames) {
  switch (c.kind) {
    case kKindNone:
    case kKindKeyboard: return KeyboardName(c);
    case kKindMouseButton: return ByParam(kMouseButtonNames, c.p1);
    // Only the direction bit of p2 chooses the name; p1 and the other bits of p2 do not change it.
    case kKindSwing: return One(c.p2 & kScrollSecondDirection ? kSwingSecondName : kSwingFirstName);
    case kKindWheel: return One(c.p2 & kScrollSecondDirection ? kWheelSecondName : kWheelFirstName);
    case kKindDpi: return ByParam(kDpiNames, c.p1);
    case kKindRapidFire: return One(kRapidFireName);
    case kKindDpiShift: return One(kDpiShiftName);
    case kKindEditShortcut:
      if (c.p2 >= kEditShortcutNames.size()) return std::nullopt;
      return One(kEditShortcutNames[c.p2]);
    case kKindShowWindow: return One(kShowWindowName);
    case kKindMedia: {
      // kMediaNames follows kMediaTable's order (the header asserts equal sizes), so the table
      // index maps straight to a name.
      const int i = FindCode(kMediaTable, c);
      if (i < 0) return std::nullopt;
      return One(kMediaNames[size_t(i)]);
    }
    case kKindSystem: return ByParam(kSystemNames, c.p1);
    case kKindMacro:
    case kKindMacroRepeated: return MacroName(c, macroNames);
    case kKindSpecial:
    case kKindMacroKey: return SpecialKeyName(c);
    default: return std::nullopt;  // the label stays as it is
  }
}

std::optional<std::string> DisplayName(const AssignmentCode& code,
                                       std::span<const std::string> macroNames,
                                       const TranslateFn& translate) {
  const std::optional<AssignmentName> name = NameAssignment(code, macroNames);
  if (!name) return std::nullopt;
  // Literal names skip both translation and the "+" joining.
  if (name->isLiteral) return name->literal;
  std::string text;
  for (std::string_view key : name->keys) {
    if (!text.empty()) text += "+";
    // Without a translate function the raw language key is shown. For example, keys translating to
    // "Ctrl" and "C" give "Ctrl+C".
    text += translate ? translate(key) : std::string(key);
  }
  return text;
}

}  // namespace talmi
