/*
 * Reads each shipped font file whole and adds its bytes to Qt's application font database. The
 * returned ids are kept so Remove can take the fonts out again in reverse order.
 */
#include "app/startup/private_fonts.h"

#include <QByteArray>
#include <QFontDatabase>

#include <fstream>
#include <iterator>

#include "profiles/json_file.h"

namespace talmi {
namespace {

constexpr size_t kMaxFontBytes = 64u << 20;

bool ReadWhole(const std::string& path, QByteArray& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Empty files and files over 64 MiB (67108864 bytes) are refused before the buffer is sized.
  if (size <= 0 || size_t(size) > kMaxFontBytes) return false;
  in.seekg(0);
  out.resize(qsizetype(size));
  in.read(out.data(), size);
  out.resize(qsizetype(in.gcount()));
  return !out.isEmpty();
}

}  // namespace

int CPrivateFonts::Load(const std::string& programFolder) {
  int added = 0;
  for (std::string_view file : kPrivateFontFiles) {
    const std::string path = programFolder + "/" + NormalizePathSeparators(file);
    QByteArray bytes;
    if (!ReadWhole(path, bytes)) continue;  // skipped silently
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    // A failed add is still recorded, as -1; a file that could not be read leaves no entry.
    m_ids.push_back(id);
    if (id >= 0) ++added;
  }
  return added;
}

void CPrivateFonts::Remove() {
  for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it)
    if (*it >= 0) QFontDatabase::removeApplicationFont(*it);
  // Clearing makes the destructor's call do nothing after an explicit Remove.
  m_ids.clear();
}

}  // namespace talmi
