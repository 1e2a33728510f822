/*
 * Keeps a name-to-pump table of sub-pages and a list of handlers, both matched on FoldCase'd
 * names. NotifyPump sends a message whose sVirtualWnd names a registered page to that page's
 * LoopDispatch, so only one level of pages is consulted; anything else runs here. LoopDispatch
 * first hands the message to DispatchNotify, then to every map entry of the same type.
 */
#include "toolkit/core/notify_pump.h"

#include "toolkit/core/control.h"

namespace talmi {

bool CNotifyPump::AddVirtualWnd(const CDuiString& name, CNotifyPump* pump) {
  if (name.IsEmpty() || !pump || pump == this) return false;
  return m_virtualWnds.emplace(FoldCase(name.view()), pump).second;
}

bool CNotifyPump::RemoveVirtualWnd(const CDuiString& name) {
  return m_virtualWnds.erase(FoldCase(name.view())) != 0;
}

CNotifyPump* CNotifyPump::GetVirtualWnd(const CDuiString& name) const {
  auto it = m_virtualWnds.find(FoldCase(name.view()));
  return it == m_virtualWnds.end() ? nullptr : it->second;
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    if (CNotifyPump* page = GetVirtualWnd(msg.sVirtualWnd)) {
      page->LoopDispatch(msg);
      return;
    }
  }
  LoopDispatch(msg);
}

void CNotifyPump::OnNotify(const CDuiString& type, Handler handler, const CDuiString& controlName) {
  if (!handler) return;
  m_map.push_back(Entry{type, FoldCase(controlName.view()), std::move(handler)});
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  bool handled = DispatchNotify(msg);
  if (m_map.empty()) return handled;
  const std::string sender = msg.pSender ? FoldCase(msg.pSender->GetName().view()) : std::string();
  // Copy: a handler may register more.
  std::vector<Entry> entries = m_map;
  for (Entry& e : entries) {
    // Types compare exactly, case included. An empty entry name matches any sender, even a null
    // one.
    if (!(e.type == msg.sType)) continue;
    if (!e.name.empty() && e.name != sender) continue;
    e.handler(msg);
    handled = true;
  }
  return handled;
}

}  // namespace talmi
