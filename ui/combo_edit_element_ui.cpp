/*
 * Builds one list row from its XML skin and resends the listed notification types of its children
 * under the row's own name. The constructor builds the skin as the row's content and, only when
 * that succeeds, hooks every descendant control that exists at that moment. Each hook resends a
 * matching notification with the row as sender, so a handler can read the row from the message.
 * Mouse enter and leave set a hot flag that, with the selection state, picks which of the three
 * status images is painted.
 */
#include "ui/combo_edit_element_ui.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// The notification types a child's message must have to be resent by the row; any other type is
// left alone.
constexpr const char* kForwarded[] = {DUI_MSGTYPE_SELECTCHANGED, DUI_MSGTYPE_RETURN, DUI_MSGTYPE_ITEMCLICK,
                                      DUI_MSGTYPE_TIMER, DUI_MSGTYPE_MENU};

bool IsForwarded(const CDuiString& type) {
  return std::any_of(std::begin(kForwarded), std::end(kForwarded), [&](const char* t) { return type == t; });
}

}  // namespace

// Children added after construction get no hook, since hooking happens only here.
CComboEditContainerElementUI::CComboEditContainerElementUI() {
  CDialogBuilder builder;
  CControlUI* content = builder.Create(kComboEditElementXml, "", nullptr, nullptr, this);
  // A null result means the skin could not be built; IsBuilt reports this, and no children are
  // hooked.
  m_built = content != nullptr;
  if (m_built) HookChildren(this);
}

CDuiString CComboEditContainerElementUI::GetClass() const { return "ComboEditContainerElementUI"; }

void* CComboEditContainerElementUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kComboEditElementClass) == 0) return this;
  return CListContainerElementUI::GetInterface(name);
}

// Walks depth first: a control without the container interface ends the recursion, and every child
// of a container is hooked before its own children are.
void CComboEditContainerElementUI::HookChildren(CControlUI* c) {
  auto* container = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER));
  if (!container) return;
  for (int i = 0; i < container->GetChildCount(); ++i) {
    CControlUI* child = container->GetChildAt(i);
    child->AddNotifyHook([this, child](TNotifyUI& msg) {
      // The sender check limits each hook to messages its own child sent, and the manager check
      // covers a row that is not attached to a window. Every path returns false.
      if (msg.pSender != child || !IsForwarded(msg.sType) || !m_pManager) return false;
      m_pManager->SendNotify(this, msg.sType.c_str(), msg.wParam, msg.lParam);
      return false;
    });
    HookChildren(child);
  }
}

CLabelUI* CComboEditContainerElementUI::Text1() const {
  // The child is looked up on every call; nothing is cached.
  return FindChildAs<CLabelUI>(this, kComboEditText1, DUI_CTR_LABEL);
}
CLabelUI* CComboEditContainerElementUI::Text2() const {
  return FindChildAs<CLabelUI>(this, kComboEditText2, DUI_CTR_LABEL);
}
CEditUI* CComboEditContainerElementUI::DelayEdit() const {
  return FindChildAs<CEditUI>(this, kComboEditDelay, DUI_CTR_EDIT);
}

void CComboEditContainerElementUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name);
  // Only these three names are kept by the row, and each one repaints it. Any other attribute goes
  // to the base class, which then decides about repainting.
  if (n == "normalimage") m_normalImage = value;
  else if (n == "hotimage") m_hotImage = value;
  else if (n == "selectedimage") m_selectedImage = value;
  else {
    CListContainerElementUI::SetAttribute(name, value);
    return;
  }
  Invalidate();
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) {
    // The hot flag is tracked before the base class sees the event, so a repaint during the base's
    // handling already uses the new state.
    m_hot = event.Type == UIEVENT_MOUSEENTER;
    Invalidate();
  }
  CListContainerElementUI::DoEvent(event);
}

void CComboEditContainerElementUI::PaintStatusImage(HDC hDC) {
  // Priority runs selected, then hot, then normal. When an image draws nothing, the next one down
  // is tried.
  if (IsSelected() && DrawImage(hDC, m_selectedImage)) return;
  if (m_hot && DrawImage(hDC, m_hotImage)) return;
  DrawImage(hDC, m_normalImage);
}

}  // namespace talmi
