/*
 * Maps skin class names to creator functions in one process-wide factory. The constructor fills
 * the map from a fixed table of stock controls, RegistControl adds or replaces entries, and
 * CreateControl looks a name up and calls its creator. Every insert and lookup passes the name
 * through FoldCase, so case does not matter, and a mutex guards the map during registration and
 * lookup.
 */
#include "toolkit/core/control_factory.h"

#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/list.h"
#include "toolkit/controls/progress.h"

namespace talmi {
namespace {

// Gives each stock class a plain function pointer that allocates it with new and hands it to the
// caller.
template <typename T>
CControlUI* Make() {
  return new T;
}

struct StockEntry {
  const char* name;
  CControlUI* (*create)();
};

// Several names can share one creator: "Text" builds a label and "CheckBox" an option, alongside
// their stock names.
constexpr StockEntry kStockControls[] = {
    {DUI_CTR_CONTROL, Make<CControlUI>},
    {DUI_CTR_CONTAINER, Make<CContainerUI>},
    {DUI_CTR_HORIZONTALLAYOUT, Make<CHorizontalLayoutUI>},
    {DUI_CTR_VERTICALLAYOUT, Make<CVerticalLayoutUI>},
    {DUI_CTR_TABLAYOUT, Make<CTabLayoutUI>},
    {DUI_CTR_LABEL, Make<CLabelUI>},
    {"Text", Make<CLabelUI>},
    {DUI_CTR_BUTTON, Make<CButtonUI>},
    {DUI_CTR_OPTION, Make<COptionUI>},
    {"CheckBox", Make<COptionUI>},
    {DUI_CTR_EDIT, Make<CEditUI>},
    {DUI_CTR_RICHEDIT, Make<CRichEditUI>},
    {DUI_CTR_COMBO, Make<CComboUI>},
    {DUI_CTR_LIST, Make<CListUI>},
    {DUI_CTR_LISTHEADER, Make<CListHeaderUI>},
    {DUI_CTR_LISTHEADERITEM, Make<CListHeaderItemUI>},
    {DUI_CTR_LISTLABELELEMENT, Make<CListLabelElementUI>},
    {DUI_CTR_LISTCONTAINERELEMENT, Make<CListContainerElementUI>},
    {DUI_CTR_SLIDER, Make<CSliderUI>},
    {DUI_CTR_PROGRESS, Make<CProgressUI>},
    {DUI_CTR_COLORPALETTE, Make<CColorPaletteUI>},
};

}  // namespace

CControlFactory* CControlFactory::GetInstance() {
  // A function-local static, so the stock table is loaded on first use and the language makes that
  // construction thread-safe.
  static CControlFactory instance;
  return &instance;
}

CControlFactory::CControlFactory() {
  // No lock is taken here because the constructor finishes before GetInstance hands out the
  // pointer.
  for (const StockEntry& e : kStockControls) m_creators[FoldCase(e.name)] = e.create;
}

void CControlFactory::RegistControl(const CDuiString& className, CreateClass creator) {
  if (className.IsEmpty() || !creator) return;
  std::lock_guard<std::mutex> guard(m_lock);
  m_creators[FoldCase(className.view())] = std::move(creator);
}

CControlUI* CControlFactory::CreateControl(const CDuiString& className) const {
  CreateClass creator;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_creators.find(FoldCase(className.view()));
    if (it == m_creators.end()) return nullptr;
    // The creator is copied out under the lock and called after the lock is released, so a creator
    // that itself registers or creates controls does not deadlock on the non-recursive mutex.
    creator = it->second;
  }
  return creator();
}

bool CControlFactory::IsRegistered(const CDuiString& className) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_creators.count(FoldCase(className.view())) != 0;
}

}  // namespace talmi
