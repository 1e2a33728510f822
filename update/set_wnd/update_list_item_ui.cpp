/*
 * Builds one update list entry from its own skin file and keeps its UpdateInfo. Child controls are
 * found by name on each call, so a missing child simply skips its part. The status decides the
 * text key, the text colour, whether the offered version shows, the done mark and whether the tick
 * is enabled. While an entry is pending, its status text and done mark stay hidden.
 */
#include "update/set_wnd/update_list_item_ui.h"

#include <cstring>

#include "toolkit/controls/button.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/dialog_builder.h"
#include "ui/find_child.h"

namespace talmi {
namespace {

// Up-to-date entries are written in the secondary colour.
constexpr DWORD kCurrentTextColor = 0xFF9AA3B2;
constexpr DWORD kOfferedTextColor = 0xFFE6E8EE;

struct StatusText {
  int32_t status;
  const char* key;
};
// Newer and unticked share one text. Any status not listed, such as none, gets "".
constexpr StatusText kStatusTexts[] = {
    {kUpdateStatusNewer, "NeedUpdateText"},
    {kUpdateStatusUnticked, "NeedUpdateText"},
    {kUpdateStatusWaiting, "DownloadWaitText"},
    {kUpdateStatusCurrent, "UpdateOkText"},
};

}  // namespace

const char* UpdateStatusTextKey(int32_t status) {
  for (const StatusText& s : kStatusTexts)
    if (s.status == status) return s.key;
  return "";
}

CUpdateInfoListItemUI::CUpdateInfoListItemUI() {
  CDialogBuilder builder;
  // m_built records whether the skin loaded; the height is fixed either way.
  m_built = builder.Create(kUpdateListItemXml, "", nullptr, nullptr, this) != nullptr;
  SetFixedHeight(kUpdateListItemHeight);
}

CDuiString CUpdateInfoListItemUI::GetClass() const { return kUpdateListItemClass; }

void* CUpdateInfoListItemUI::GetInterface(const char* name) {
  // Answering to its own class name is how CSetWnd::Entries picks these items out of the list.
  if (name && std::strcmp(name, kUpdateListItemClass) == 0) return this;
  return CListContainerElementUI::GetInterface(name);
}

COptionUI* CUpdateInfoListItemUI::Tick() const {
  return FindChildAs<COptionUI>(this, kUpdateItemTick, DUI_CTR_OPTION);
}

CLabelUI* CUpdateInfoListItemUI::Label(const char* name) const {
  return FindChildAs<CLabelUI>(this, name, DUI_CTR_LABEL);
}

void CUpdateInfoListItemUI::SetInfo(const UpdateInfo& info) {
  m_info = info;
  if (COptionUI* tick = Tick()) {
    tick->SetResourceText(false);
    tick->SetText(info.name);
  }
  if (CLabelUI* old = Label(kUpdateItemOldVersion)) old->SetText(info.installedVersion);
  SetStatus(info.status);
  SetProgress(0);
}

// Example: the current status uses the secondary colour, empties the offered version and shows the
// done mark only when the entry is not pending. The tick is enabled only for newer and unticked
// entries.
void CUpdateInfoListItemUI::SetStatus(int32_t status) {
  m_info.status = status;
  const bool current = status == kUpdateStatusCurrent;
  if (CLabelUI* text = Label(kUpdateItemStatusText)) {
    text->SetResourceText(true);
    text->SetText(UpdateStatusTextKey(status));
    text->SetTextColor(current ? kCurrentTextColor : kOfferedTextColor);
  }
  if (CLabelUI* offered = Label(kUpdateItemNewVersion)) offered->SetText(current ? "" : m_info.newVersion);
  if (CControlUI* done = FindChildByName(this, kUpdateItemDone)) done->SetVisible(current && !m_pending);
  EnableTick(status == kUpdateStatusNewer || status == kUpdateStatusUnticked);
}

void CUpdateInfoListItemUI::SetPending(bool pending) {
  m_pending = pending;
  if (CControlUI* text = FindChildByName(this, kUpdateItemStatusText)) text->SetVisible(!pending);
  if (CControlUI* done = FindChildByName(this, kUpdateItemDone))
    done->SetVisible(!pending && m_info.status == kUpdateStatusCurrent);
}

bool CUpdateInfoListItemUI::IsTicked() const {
  COptionUI* tick = Tick();
  return tick && tick->IsSelected();
}

void CUpdateInfoListItemUI::SetTicked(bool ticked) {
  if (COptionUI* tick = Tick()) tick->Selected(ticked, false);
}

bool CUpdateInfoListItemUI::IsTickEnabled() const {
  COptionUI* tick = Tick();
  return tick && tick->IsEnabled();
}

void CUpdateInfoListItemUI::EnableTick(bool enable) {
  if (COptionUI* tick = Tick()) tick->SetEnabled(enable);
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
  CLabelUI* value = Label(kUpdateItemProgressValue);
  if (!value) return;
  CDuiString text;
  // Not clamped: 0 gives "0%", and 150 would give "150%".
  text.Format("%d%s", percent, "%");
  value->SetText(text);
}

}  // namespace talmi
