// The language in force: chosen at start-up, switched by message 3089, with
// the UI fonts of its script and the English texts behind missing keys.
#include "app/language/language_list.h"
#include "app/language/font_rule.h"
#include "ui/ui_fonts.h"
#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "toolkit/core/resource_manager.h"

namespace talmi {

void CMainWnd::InitLanguage() {
  if (!m_textFallback.Load(kMasterLanguageFile))
    DebugOutputF("language file %s not loaded", kMasterLanguageFile);
  const LanguageList list = ReadLanguageList();
  RememberFirstLanguage(list);
  ApplyLanguage(GetSavedLanguageIndex(list));
}

void CMainWnd::ApplyLanguage(int index) {
  if (index == m_language) return;
  if (const char* family = FontFamilyForSwitch(m_language, index)) SetUiFont(m_pm, family);
  m_language = index;
  const LanguageList list = ReadLanguageList();
  const bool known = index >= 0 && size_t(index) < list.size();
  const LanguageEntry entry = known ? list[size_t(index)] : LanguageEntry{};
  CResourceManager* rm = CResourceManager::GetInstance();
  rm->SetLanguage(entry.name);
  if (!rm->LoadLanguage(entry.file)) DebugOutputF("language file %s not loaded", entry.file.c_str());
  rm->ReloadText();
  // Without an entry there is no id to remember.
  if (known) SaveLanguageId(entry.id);
  m_pm.Invalidate();
  for (HWND h : m_secondaryWnds)
    if (h) talmi::SendMessage(h, kMsgLanguageChanged, 0, 0);
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  m_pm.NeedUpdate();
}

void CMainWnd::OnLanguageMessage(WPARAM index) {
  ApplyLanguage(int(index));
  // Texts the pages translated themselves (lists built in code) follow.
  for (COrvaneUSBDevice* page : AllPages())
    if (page->IsPrimaryChannelOpen()) page->RebuildTexts();
}

CDuiString CMainWnd::QueryControlText(const CDuiString& id, const CDuiString&) {
  return m_textFallback.Lookup(id.str());
}

void CMainWnd::KeepSecondaryWindow(HWND hwnd, bool open) {
  for (HWND& slot : m_secondaryWnds) {
    if (open && !slot) {
      slot = hwnd;
      return;
    }
    if (!open && slot == hwnd) {
      slot = nullptr;
      return;
    }
  }
}

}  // namespace talmi
