#pragma once
// The language choice of the settings window: one row per language of the
// list, showing the translation of its text key.
namespace talmi {

class CPaintManagerUI;

inline constexpr const char* kLanguageComboName = "Language_combox_info";

// Fills "Language_combox_info" of the window with the languages of the
// shipped list, in order, and selects row current without a notification.
// Returns the number of rows; 0 when there is no such combo or no list.
int FillLanguageCombo(CPaintManagerUI& pm, int current);

}  // namespace talmi
