/*
 * Builds a key button's label from the default code's name. The tooltip text is the current code's
 * display name, falling back to the label. It also flags whether the two texts match.
 */
#include "devices/keyboard/keyboard_key_labels.h"

#include "editors/key_set/key_names.h"
#include "editors/key_set/key_tables.h"

namespace talmi {

KeyButtonTexts KeyButtonTextsFor(const AssignmentCode& defaultCode, const AssignmentCode& current,
                                 std::span<const std::string> macroNames,
                                 const KeyTextFn& translate) {
  KeyButtonTexts out;
  const std::string_view defaultKey = KeyNameOf(defaultCode);
  if (!defaultKey.empty()) out.label = translate(defaultKey);
  const TranslateFn each = [&](std::string_view key) { return translate(key); };
  out.current = DisplayName(current, macroNames, each).value_or(out.label);
  // The test compares text, so a different code whose display name equals the label still counts
  // as default.
  out.isDefault = out.current == out.label;
  return out;
}

}  // namespace talmi
