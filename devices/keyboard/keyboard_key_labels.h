#pragma once
// The texts of one key button: the default code's name as the label, the
// current code's name for the tooltip, from the key editor's name tables.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "profiles/key_assignment.h"

namespace talmi {

struct KeyButtonTexts {
  std::string label;    // empty: the key's name table has no entry
  std::string current;  // name of the current code (the label when unnamed)
  bool isDefault = true;
};

using KeyTextFn = std::function<std::string(std::string_view key)>;

KeyButtonTexts KeyButtonTextsFor(const AssignmentCode& defaultCode, const AssignmentCode& current,
                                 std::span<const std::string> macroNames,
                                 const KeyTextFn& translate);

}  // namespace talmi
