/*
 * Handles deletion of a macro across profiles: each profile other than the shown one is loaded
 * into the data object's other entry, and its key assignments are remapped and saved only when
 * they changed.
 */
#include "profiles/macro_delete.h"

#include "profiles/basic_profiledata.h"
#include "profiles/macro_numbering.h"
#include "profiles/profile_list.h"

namespace talmi {

bool UsesMacro(const std::vector<KeyAssignment>& keys, uint8_t index) {
  for (const KeyAssignment& k : keys) {
    // Only each key's current assignment is checked.
    if (IsMacroAssignment(k.current) && k.current.p1 == index) return true;
  }
  return false;
}

int RemapMacrosInOtherProfiles(const CProfileList& list, CBasicProfiledata& data,
                               uint8_t deleted) {
  int saved = 0;
  bool failed = false;
  const int count = static_cast<int>(list.Names().size());
  for (int i = 0; i < count; ++i) {
    if (i == list.SelectedIndex()) continue;
    const std::string path = list.GetProfileFilePath(i);
    if (path.empty()) continue;
    data.LoadOtherDeviceEntry(path);
    std::vector<KeyAssignment> keys = data.GetOtherKeyList();
    // When no assignment changed, the file is not rewritten.
    if (RemapMacrosAfterDelete(keys, deleted) == 0) continue;
    data.SetOtherKeyList(keys);
    if (data.SaveOtherTo(path) == 1) {
      ++saved;
    } else {
      failed = true;
    }
  }
  // One failed save makes the result -1, even when other profiles were saved.
  return failed ? -1 : saved;
}

}  // namespace talmi
