#pragma once
// What the key assignment editor needs from the page that hosts it. The
// editor finds its host by walking up its parents and asking each
// GetInterface(kKeySetHostInterface); a page returns its IKeySetHost*.
#include <string>
#include <vector>

#include "profiles/key_assignment.h"
#include "ui/page_result.h"

namespace talmi {

inline constexpr const char* kKeySetHostInterface = "KeySetHost";

// Outcome of sending the assignments to the device.
struct KeyUploadResult {
  // The macros in use: too large (count: events too many plus one) writes
  // nothing; a block that could not be built (failed) still lets the key
  // table be written.
  PageResult macros = PageNothing();
  // The key table.
  PageResult keys = PageNothing();
};

class IKeySetHost {
 public:
  virtual ~IKeySetHost() = default;

  // The DeviceKind code of the page (its descriptor says how keys are edited).
  virtual int KeySetDeviceKind() const = 0;
  // Index of the key or button being edited; -1 when none is selected.
  virtual int SelectedKeyIndex() const = 0;
  // The page's whole assignment list (one record per key or button).
  virtual std::vector<KeyAssignment> KeyAssignments() const = 0;
  // Names of the macro library, by macro index.
  virtual std::vector<std::string> MacroNames() const = 0;

  // Stores the record as its key's assignment (by its index), saves the
  // key list in the profile and relabels the keys: done, nothing to do (no
  // such key), or not saved.
  virtual PageResult StoreKeyAssignment(const KeyAssignment& assignment) = 0;
  // Writes the macros in use, then (unless they do not fit) the key table,
  // and saves the profile.
  virtual KeyUploadResult UploadKeyAssignments() = 0;
};

}  // namespace talmi
