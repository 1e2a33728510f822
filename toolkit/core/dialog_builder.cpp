/*
 * Turns a skin, given as inline XML text or as a file name, into a control tree. Load parses the
 * XML with pugixml into m_doc. Create then runs Build, which applies the attributes of a Window
 * root to the paint manager and passes the elements to a Parser. The Parser creates each control
 * through the factory or the callback, adds it to its parent container, applies default and
 * element attributes, and initialises it. Include elements recurse through fresh builders that
 * share a thread-local budget, and any failure or exceeded bound is kept in m_sError.
 */
#include "toolkit/core/dialog_builder.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/debug_output.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"

namespace talmi {

// Holds the parsed document and the path or label it came from; Build uses that label in its
// messages.
struct CDialogBuilder::Doc {
  pugi::xml_document xml;
  CDuiString source;
};

namespace {

// Includes nest; a skin that includes itself stops here.
constexpr int kMaxIncludeDepth = 8;
// Bounds of one build, includes and all: elements nest this deep at most
// (each level costs stack), includes multiply (a few bytes of skin could ask
// for 1000^8 controls), and a skin file is read only when it is a regular
// file of sane size (a folder "reads" as an endless file).
constexpr int kMaxElementDepth = 100;
constexpr int kMaxControlsPerBuild = 20000;
constexpr int kMaxIncludesPerBuild = 1000;
// 8 shifted left by 20 is 8,388,608 bytes, or 8 MiB.
constexpr long long kMaxSkinFileBytes = 8ll << 20;

// Shared by the builders of one outermost Create (includes run builders of
// their own on the same thread).
struct BuildBudget {
  // Counts the nested Create calls on this thread; Create resets the budget only when this is
  // zero.
  int activeBuilds = 0;
  int includeDepth = 0;
  int elementDepth = 0;
  int controls = 0;
  int includes = 0;
  CDuiString exceeded;  // the first bound hit, for GetLastError
};
// Because the budget is thread_local, builds on different threads keep separate budgets, while
// nested includes on one thread add to the same one.
thread_local BuildBudget t_budget;

void NoteExceeded(const char* what) {
  // Only the first bound hit is kept, so a later overrun does not replace the reported one; every
  // hit is still logged.
  if (t_budget.exceeded.IsEmpty()) t_budget.exceeded = what;
  DebugOutputF("CDialogBuilder: %s", what);
}

bool IEq(const char* a, const char* b) { return EqualsNoCase(a, b); }

// A value that fails to parse leaves its setting untouched, and unrecognised attribute names are
// ignored.
void ApplyWindowAttributes(const pugi::xml_node& node, CPaintManagerUI* pm) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    const char* n = a.name();
    const char* v = a.value();
    SIZE sz{};
    RECT rc{};
    DWORD c = 0;
    if (IEq(n, "size")) { if (ParseSize(v, sz)) pm->SetInitSize(sz.cx, sz.cy); }
    else if (IEq(n, "caption")) { if (ParseRect(v, rc)) pm->SetCaptionRect(rc); }
    else if (IEq(n, "mininfo")) { if (ParseSize(v, sz)) pm->SetMinInfo(sz.cx, sz.cy); }
    else if (IEq(n, "maxinfo")) { if (ParseSize(v, sz)) pm->SetMaxInfo(sz.cx, sz.cy); }
    else if (IEq(n, "sizebox")) { if (ParseRect(v, rc)) pm->SetSizeBox(rc); }
    else if (IEq(n, "roundcorner")) { if (ParseSize(v, sz)) pm->SetRoundCorner(sz.cx, sz.cy); }
    else if (IEq(n, "title") || IEq(n, "text")) pm->SetCaption(v);
    else if (IEq(n, "defaultfontcolor")) { if (ParseColor(v, c)) pm->SetDefaultFontColor(c); }
    else if (IEq(n, "disabledfontcolor")) { if (ParseColor(v, c)) pm->SetDefaultDisabledColor(c); }
    else if (IEq(n, "selectedcolor")) { if (ParseColor(v, c)) pm->SetDefaultSelectedBkColor(c); }
  }
}

// A missing size means 14, and a size outside 1..400 also becomes 14, so size="0" and size="500"
// both give 14. A font marked default becomes the default font, and it is also added under its id
// when that id is non-negative.
void ApplyFont(const pugi::xml_node& node, CPaintManagerUI* pm) {
  int id = node.attribute("id").as_int(-1);
  CDuiString name = node.attribute("name").as_string("");
  int size = node.attribute("size").as_int(14);
  bool bold = ParseBool(node.attribute("bold").as_string(""));
  bool underline = ParseBool(node.attribute("underline").as_string(""));
  bool italic = ParseBool(node.attribute("italic").as_string(""));
  bool shared = ParseBool(node.attribute("shared").as_string(""));
  if (size <= 0 || size > 400) size = 14;
  if (ParseBool(node.attribute("default").as_string(""))) pm->SetDefaultFont(name, size, bold, underline, italic, shared);
  if (id >= 0) pm->AddFont(id, name, size, bold, underline, italic, shared);
}

// True for the elements that describe the window rather than a control.
bool ApplyResourceElement(const pugi::xml_node& node, CPaintManagerUI* pm) {
  const char* n = node.name();
  if (IEq(n, "Font")) {
    // Without a manager the element is still consumed, just not applied.
    if (pm) ApplyFont(node, pm);
    return true;
  }
  if (IEq(n, "Default")) {
    if (pm)
      pm->AddDefaultAttributeList(node.attribute("name").as_string(""), node.attribute("value").as_string(""),
                                  ParseBool(node.attribute("shared").as_string("")));
    return true;
  }
  // Image and Style are recognised only so the parser skips them; nothing is applied for them.
  return IEq(n, "Image") || IEq(n, "Style");
}

// Walks one XML element tree for one builder; m_type and the callback are passed on to the
// builders made for includes.
class Parser {
 public:
  Parser(IDialogBuilderCallback* cb, CPaintManagerUI* pm, const CDuiString& type) : m_cb(cb), m_pm(pm), m_type(type) {}

  // Returns the first control built among the element children, or null when none was built. With
  // a parent, every child is added to it and the first is still the one returned.
  CControlUI* ParseChildren(const pugi::xml_node& node, CControlUI* parent) {
    CControlUI* first = nullptr;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (ApplyResourceElement(child, m_pm)) continue;
      if (!parent && first) {
        // Without a parent only one tree can be handed back.
        DebugOutputF("CDialogBuilder: second root <%s> skipped", child.name());
        continue;
      }
      CControlUI* built = IEq(child.name(), "Include") ? ParseInclude(child, parent) : ParseControl(child, parent);
      if (!first) first = built;
    }
    return first;
  }

 private:
  // count repeats the include, so count="3" builds the source three times under the same parent; a
  // value below 1 or above 1000 falls back to 1.
  CControlUI* ParseInclude(const pugi::xml_node& node, CControlUI* parent) {
    const char* source = node.attribute("source").as_string("");
    int count = node.attribute("count").as_int(1);
    if (count < 1 || count > 1000) count = 1;
    // Depth is checked once per Include element; each repeat still counts toward the per-build
    // include total.
    if (t_budget.includeDepth >= kMaxIncludeDepth) {
      DebugOutputF("CDialogBuilder: include of \"%s\" nested too deep", source);
      return nullptr;
    }
    CControlUI* first = nullptr;
    ++t_budget.includeDepth;
    for (int i = 0; i < count; ++i) {
      if (++t_budget.includes > kMaxIncludesPerBuild) {
        NoteExceeded("too many includes; the rest of the skin is skipped");
        break;
      }
      // Each repeat gets a fresh builder that loads and parses the source again; its Create sees
      // activeBuilds above zero and so keeps the running budget.
      CDialogBuilder builder;
      CControlUI* c = builder.Create(source, m_type, m_cb, m_pm, parent);
      if (!first) first = c;
    }
    --t_budget.includeDepth;
    return first;
  }

  // Factory classes come first; the callback is asked only for names the factory does not know.
  CControlUI* Instantiate(const char* cls) {
    CControlUI* c = CControlFactory::GetInstance()->CreateControl(cls);
    if (!c && m_cb) c = m_cb->CreateControl(cls);
    return c;
  }

  CControlUI* ParseControl(const pugi::xml_node& node, CControlUI* parent) {
    const char* cls = node.name();
    // A parent that is not a container cannot take children, so the element is dropped before
    // anything is allocated.
    IContainerUI* container = parent ? static_cast<IContainerUI*>(parent->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    if (parent && !container) {
      DebugOutputF("CDialogBuilder: <%s> inside a control that holds no children, skipped", cls);
      return nullptr;
    }
    // Both bounds are checked before creation, so a skipped element allocates nothing and its
    // subtree is never visited.
    if (t_budget.elementDepth >= kMaxElementDepth) {
      NoteExceeded("controls nested too deep; the deeper ones are skipped");
      return nullptr;
    }
    if (t_budget.controls >= kMaxControlsPerBuild) {
      NoteExceeded("too many controls; the rest of the skin is skipped");
      return nullptr;
    }
    CControlUI* control = Instantiate(cls);
    if (!control) {
      DebugOutputF("CDialogBuilder: unknown control class \"%s\", skipped", cls);
      return nullptr;
    }
    ++t_budget.controls;
    // The manager is set before the children are parsed, with init deferred until the attributes
    // below are applied.
    if (m_pm) control->SetManager(m_pm, nullptr, false);
    if (node.first_child()) {
      // Children are parsed before this control is added to its own parent, so the subtree is
      // complete when Add runs.
      if (control->GetInterface(DUI_CTR_ICONTAINER)) {
        ++t_budget.elementDepth;
        ParseChildren(node, control);
        --t_budget.elementDepth;
      }
      else if (node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
        DebugOutputF("CDialogBuilder: children of <%s> ignored (not a container)", cls);
    }
    // If the container refuses the control, it is deleted here and the element counts as not
    // built.
    if (container && !container->Add(control)) {
      delete control;
      return nullptr;
    }
    // Class defaults are applied first, so the element's own attributes, applied next, override
    // them.
    if (m_pm) {
      CDuiString defaults = m_pm->GetDefaultAttributeList(cls);
      if (!defaults.IsEmpty()) control->ApplyAttributeList(defaults);
    }
    for (const pugi::xml_attribute& a : node.attributes()) control->SetAttribute(a.name(), a.value());
    // Init runs last, after all attributes, and only when there is a manager.
    if (m_pm) control->Init();
    return control;
  }

  IDialogBuilderCallback* m_cb;
  CPaintManagerUI* m_pm;
  CDuiString m_type;
};

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

bool CDialogBuilder::Load(const CDuiString& xml) {
  m_doc = std::make_unique<Doc>();
  pugi::xml_parse_result r;
  std::string what;
  // Text whose first non-blank character is '<' is taken as inline XML; anything else is treated
  // as a skin file name.
  std::string trimmed = xml.str();
  size_t firstNonBlank = trimmed.find_first_not_of(" \t\r\n");
  if (firstNonBlank != std::string::npos && trimmed[firstNonBlank] == '<') {
    what = "(inline skin)";
    r = m_doc->xml.load_string(xml.GetData());
  } else {
    if (CPaintManagerUI::GetResourceType() == UILIB_ZIP || CPaintManagerUI::GetResourceType() == UILIB_ZIPRESOURCE) {
      m_sError = "zipped skins are not supported";
      DebugOutputF("CDialogBuilder: %s (\"%s\")", m_sError.GetData(), xml.GetData());
      m_doc.reset();
      return false;
    }
    // The resource manager may map the name to a path; otherwise the name itself is used, joined
    // to the resource folder.
    CDuiString file = CResourceManager::GetInstance()->GetXmlPath(xml);
    if (file.IsEmpty()) file = xml;
    what = JoinPath(CPaintManagerUI::GetResourcePath().view(), file.view());
    struct stat st {};
    // If stat fails, loading is still attempted, so a missing file is reported by load_file below
    // as unreadable.
    if (::stat(what.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > kMaxSkinFileBytes)) {
      m_sError.Format("skin \"%s\" is not a regular file of at most %lld bytes", what.c_str(),
                      kMaxSkinFileBytes);
      DebugOutputF("CDialogBuilder: %s", m_sError.GetData());
      m_doc.reset();
      return false;
    }
    r = m_doc->xml.load_file(what.c_str());
    // Read failures get their own message; other failed statuses fall through to the
    // malformed-skin check.
    if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error) {
      m_sError.Format("cannot read skin file \"%s\"", what.c_str());
      DebugOutputF("CDialogBuilder: %s", m_sError.GetData());
      m_doc.reset();
      return false;
    }
  }
  if (!r) {
    m_sError.Format("malformed skin %s: %s at offset %lld", what.c_str(), r.description(),
                    static_cast<long long>(r.offset));
    DebugOutputF("CDialogBuilder: %s", m_sError.GetData());
    m_doc.reset();
    return false;
  }
  // A document can parse without a root element, and Build needs one.
  if (!m_doc->xml.document_element()) {
    m_sError.Format("skin %s has no root element", what.c_str());
    DebugOutputF("CDialogBuilder: %s", m_sError.GetData());
    m_doc.reset();
    return false;
  }
  m_doc->source = what;
  return true;
}

CControlUI* CDialogBuilder::Create(const CDuiString& xml, const CDuiString& type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* pManager, CControlUI* parent) {
  // The error is cleared and the type stored before loading, so an earlier build's error does not
  // linger.
  m_sError.Empty();
  m_sType = type;
  if (!Load(xml)) return nullptr;
  return Create(callback, pManager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* pManager, CControlUI* parent) {
  // The outermost build starts a fresh budget; includes share it.
  if (t_budget.activeBuilds == 0) t_budget = BuildBudget{};
  ++t_budget.activeBuilds;
  CControlUI* result = Build(callback, pManager, parent);
  --t_budget.activeBuilds;
  // A bound hit anywhere in the build, including inside an include, becomes this builder's error
  // unless it already has one.
  if (!t_budget.exceeded.IsEmpty() && m_sError.IsEmpty()) m_sError = t_budget.exceeded;
  return result;
}

CControlUI* CDialogBuilder::Build(IDialogBuilderCallback* callback, CPaintManagerUI* pManager, CControlUI* parent) {
  // Reached when Create is called without a successful Load.
  if (!m_doc) {
    if (m_sError.IsEmpty()) m_sError = "no skin loaded";
    return nullptr;
  }
  pugi::xml_node root = m_doc->xml.document_element();
  Parser parser(callback, pManager, m_sType);
  CControlUI* result = nullptr;
  // A Window root configures the manager and its children are the controls; any other root is
  // itself the first control.
  if (IEq(root.name(), "Window")) {
    if (pManager) ApplyWindowAttributes(root, pManager);
    result = parser.ParseChildren(root, parent);
  } else {
    // A bare control tree: the root element is the first control.
    pugi::xml_document wrapper;
    // The root is copied under a throwaway element so that ParseChildren, which looks only at
    // children, builds it as the one child.
    pugi::xml_node holder = wrapper.append_child("Holder");
    holder.append_copy(root);
    result = parser.ParseChildren(holder, parent);
  }
  // Also reached when every element was a resource element, of an unknown class, or skipped by a
  // bound.
  if (!result) {
    m_sError.Format("skin %s built no control", m_doc->source.GetData());
    DebugOutputF("CDialogBuilder: %s", m_sError.GetData());
  }
  return result;
}

}  // namespace talmi
