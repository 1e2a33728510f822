#pragma once
// Just enough of the OpenType container format to take one face out of a
// font collection.
#include <cstdint>
#include <string>
#include <vector>

namespace talmi::fonts {

using Bytes = std::vector<uint8_t>;

// The face whose family (name ID 1 or 16) is family, as a font file of its
// own: its tables copied, offsets and checksums made anew. A single font
// (not a collection) of that family is returned as it is. False when no face
// matches or the data is malformed.
bool ExtractFace(const Bytes& data, const std::string& family, Bytes& out);

// The family names (IDs 1 and 16) of every face, in order; for tests and
// error messages.
std::vector<std::string> FaceFamilies(const Bytes& data);

}  // namespace talmi::fonts
