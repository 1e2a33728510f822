/*
 * Loads the id-to-text pairs of an XML language file and serves them by key under a mutex. Lookups
 * from other threads therefore see either the old map or the new one.
 */
#include "app/language/text_fallback.h"

#include <pugixml.hpp>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/dui_string.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {

bool ReadLanguageTexts(const std::string& path, std::map<std::string, std::string>& out) {
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return false;
  const pugi::xml_node root = doc.document_element();
  if (!EqualsNoCase(root.name(), "Language")) return false;
  for (pugi::xml_node n : root.children()) {
    if (n.type() != pugi::node_element || !EqualsNoCase(n.name(), "Text")) continue;
    const std::string id = n.attribute("id").as_string("");
    if (id.empty()) continue;
    const pugi::xml_attribute value = n.attribute("value");
    // A value attribute wins over element text even when it is empty. A repeated id keeps its last
    // text, and pairs are added to whatever out already holds.
    out[id] = value ? value.as_string("") : n.text().as_string("");
  }
  return true;
}

bool CTextFallback::Load(const std::string& file) {
  const std::string path =
      !file.empty() && file[0] == '/' ? file : JoinPath(CPaintManagerUI::GetResourcePath().view(), file);
  std::map<std::string, std::string> texts;
  // Parsing into a local map first means a failed load keeps the previous texts.
  if (!ReadLanguageTexts(path, texts)) return false;
  std::lock_guard<std::mutex> g(m_lock);
  m_texts.swap(texts);
  return true;
}

std::string CTextFallback::Lookup(const std::string& key) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto it = m_texts.find(key);
  return it == m_texts.end() ? std::string() : it->second;
}

size_t CTextFallback::Size() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_texts.size();
}

}  // namespace talmi
