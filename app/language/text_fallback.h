#pragma once
// The texts of the master language file, answered for keys that the
// language in force lacks, so a missing translation shows English instead of
// the raw key.
#include <map>
#include <mutex>
#include <string>

namespace talmi {

// Reads the <Text id="…"> entries of a language file (text or "value"
// attribute). False, and nothing, for a missing or malformed file.
bool ReadLanguageTexts(const std::string& path, std::map<std::string, std::string>& out);

class CTextFallback {
 public:
  // The file relative to the skin folder, or absolute.
  bool Load(const std::string& file);
  // Empty when the key is unknown here too.
  std::string Lookup(const std::string& key) const;
  size_t Size() const;

 private:
  mutable std::mutex m_lock;
  std::map<std::string, std::string> m_texts;
};

}  // namespace talmi
