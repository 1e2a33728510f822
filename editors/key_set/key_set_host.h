#pragma once
// What the key assignment editor needs from the page that hosts it. The
// editor finds its host by walking up its parents and asking each
// GetInterface(kKeySetHostInterface); a page returns its IKeySetHost*.
#include <string>
#include <vector>

#include "profiles/key_assignment.h"

namespace talmi {

inline constexpr const char* kKeySetHostInterface = "KeySetHost";

// Device kinds as the editor knows them.
inline constexpr int kKeySetKeyboard = 1;
inline constexpr int kKeySetMouse = 2;

// Outcome of sending the assignments to the device.
struct KeyUploadResult {
  // 0 macros written (or none in use); > 0 they do not fit: the number of
  // events too many plus one (nothing is written then); < 0 the macro block
  // could not be built (the key table is still written).
  int macros = 0;
  // Result of writing the key table: 1 written, 0 nothing written, < 0 failed.
  int keys = 0;
};

class IKeySetHost {
 public:
  virtual ~IKeySetHost() = default;

  // kKeySetKeyboard or kKeySetMouse.
  virtual int KeySetDeviceKind() const = 0;
  // Index of the key or button being edited; -1 when none is selected.
  virtual int SelectedKeyIndex() const = 0;
  // The page's whole assignment list (one record per key or button).
  virtual std::vector<KeyAssignment> KeyAssignments() const = 0;
  // Names of the macro library, by macro index.
  virtual std::vector<std::string> MacroNames() const = 0;

  // Stores the record as its key's assignment (by its index), saves the
  // key list in the profile and relabels the keys. 1 stored, 0 no such key,
  // < 0 the profile could not be written.
  virtual int StoreKeyAssignment(const KeyAssignment& assignment) = 0;
  // Writes the macros in use, then (unless they do not fit) the key table,
  // and saves the profile.
  virtual KeyUploadResult UploadKeyAssignments() = 0;
};

}  // namespace talmi
