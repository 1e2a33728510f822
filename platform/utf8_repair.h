#pragma once
// Names that cross process boundaries (window classes and titles) must be
// valid UTF-8 so that every program stores and compares the same bytes.
#include <string>
#include <string_view>

namespace talmi {

// true when text is well-formed UTF-8 (no overlongs, surrogates or values
// beyond U+10FFFF).
bool IsWellFormedUtf8(std::string_view text);

// text with every ill-formed sequence replaced by U+FFFD; valid text comes
// back unchanged, and repairing twice changes nothing more.
std::string RepairUtf8(std::string_view text);

}  // namespace talmi
