#pragma once
// The styled layout every stored JSON document is written in, the one other
// copies of this program write: three spaces per level; an object or array
// that is a member's value or an array element opens on that line
// ("b" : {); an array of plain values that fits in 74 columns stays on one
// line ("[ 1, 2, 3 ]"); one line end after the document. Text is kept as
// UTF-8, only quotes, backslashes and control characters are escaped.
#include <json/json.h>

#include <string>

namespace talmi {

std::string StyledLayoutText(const Json::Value& value);

}  // namespace talmi
