/*
 * Finds the settings window's language combo and replaces its rows with one label per entry of the
 * shipped language list. It then picks the current row without sending a notification.
 */
#include "app/language/language_combo.h"

#include "app/language/language_list.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {

int FillLanguageCombo(CPaintManagerUI& pm, int current) {
  CControlUI* c = pm.FindControl(kLanguageComboName);
  auto* combo = c ? static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO)) : nullptr;
  if (!combo) return 0;
  const LanguageList list = ReadLanguageList();
  combo->RemoveAll();
  for (const LanguageEntry& entry : list) {
    auto* row = new CListLabelElementUI();
    // Resource text makes the row show the translation of its text key rather than the key itself.
    row->SetResourceText(true);
    row->SetText(entry.textKey);
    combo->Add(row);
  }
  // An index outside the list, such as -1, selects no row, but the row count is still returned.
  if (current >= 0 && size_t(current) < list.size()) combo->SelectItem(current, false, false);
  return int(list.size());
}

}  // namespace talmi
