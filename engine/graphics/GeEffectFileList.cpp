#include "engine/graphics/GeEffectFileList.h"

#include <windows.h>

#include "engine/fs/GeFileSystem.h"
#include "base/GeGbk.h"

namespace {

void EffectDebug(const std::string& text) { OutputDebugStringA(text.c_str()); }

}  // namespace

GeEffectFileList& GeEffectFileList::Get() {
  static GeEffectFileList list;
  return list;
}

std::string GeEffectFileList::KeyOf(const std::string& path) {
  size_t start = 0;
  for (char separator : {'\\', '/'}) {
    const size_t at = GbkFindLastChar(path, separator);
    if (at != std::string::npos && at + 1 > start) start = at + 1;
  }
  std::string name = path.substr(start);
  const size_t dot = GbkFindLastChar(name, '.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool GeEffectFileList::IsListed(const std::string& key) const {
  for (const std::string& path : m_kPaths) {
    if (GbkEqualNoCase(KeyOf(path), key)) return true;
  }
  return false;
}

bool GeEffectFileList::Load(const std::string& path) {
  const std::string key = KeyOf(path);
  if (IsListed(key)) {
    EffectDebug(key + " (" + path + ") already loaded?\n");
    return true;
  }
  EffectDebug("Attempting to load " + path + "\n");
  if (!FileExists(path.c_str())) {
    EffectDebug("Failed to load " + path + "\n");
    return false;
  }
  EffectDebug("Loaded " + path + "\n");
  m_kPaths.push_back(path);
  return true;
}
