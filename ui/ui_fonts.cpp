/*
 * Rebuilds a paint manager's fonts from kUiFontTable in one family, using the -1 row as the
 * default font, then requests a redraw.
 */
#include "ui/ui_fonts.h"

#include "toolkit/core/paint_manager.h"

namespace talmi {
void SetUiFont(CPaintManagerUI& pm, const std::string& family) {
  pm.RemoveAllFonts();
  pm.RemoveAllFonts(true);
  for (const UiFontRow& row : kUiFontTable) {
    if (row.id == kDefaultFontId)
      pm.SetDefaultFont(family, row.size, row.bold, row.underline, false, true);
    else
      pm.AddFont(row.id, family, row.size, row.bold, row.underline, false, true);
  }
  pm.NeedUpdate();
}

}  // namespace talmi
