/*
 * Walks a control tree through the control's own FindControl visitor, matches names ignoring case,
 * and reads the number that ends a control name.
 */
#include "devices/page_tree.h"

#include <string>

#include "platform/case_fold.h"

namespace talmi {

namespace {

constexpr int kMaxControlNumber = 100000;

CControlUI* VisitProc(CControlUI* c, void* data) {
  (*static_cast<const std::function<void(CControlUI*)>*>(data))(c);
  return nullptr;
}

}  // namespace

void VisitControls(CControlUI* root, const std::function<void(CControlUI*)>& visit) {
  if (!root || !visit) return;
  root->FindControl(VisitProc, const_cast<std::function<void(CControlUI*)>*>(&visit),
                    UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* FindControlByName(CControlUI* root, std::string_view name) {
  if (!root || name.empty()) return nullptr;
  const std::string key = FoldCase(name);
  CControlUI* found = nullptr;
  VisitControls(root, [&](CControlUI* c) {
    // The first match wins; later controls are still visited but cannot replace it.
    if (!found && FoldCase(c->GetName().view()) == key) found = c;
  });
  return found;
}

bool IsInsideTree(const CControlUI* root, const CControlUI* control) {
  for (const CControlUI* c = control; c; c = c->GetParent()) {
    if (c == root) return true;
  }
  return false;
}

// The name must be longer than the prefix, so a bare prefix gives -1. For example, "Key12" with
// prefix "key" gives 12.
int NumberAfterPrefix(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size()) return -1;
  if (FoldCase(name.substr(0, prefix.size())) != FoldCase(prefix)) return -1;
  int n = 0;
  for (char ch : name.substr(prefix.size())) {
    if (ch < '0' || ch > '9') return -1;
    n = n * 10 + (ch - '0');
    // Anything over 100000 gives -1, which keeps n from overflowing an int.
    if (n > kMaxControlNumber) return -1;
  }
  return n;
}

}  // namespace talmi
