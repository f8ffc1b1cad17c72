/*
 * Reads two config documents into maps and answers texture size queries from them. Load fills both
 * maps, FindSize tries the file's own entry first, and FindFolderDefault supplies the entry of the
 * file's folder. Lookups and folder keys pass through the same file name normalization, so
 * spellings it makes equal share one entry.
 */
#include "engine/screen/GeImagesetSizeTables.h"

#include <memory>

#include "base/GeFileName.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"

namespace {

// "Name", "W" and "H" of a node; false when one is missing or the name is empty.
bool ReadEntry(const FcfNode& node, std::string& name, int32_t& width, int32_t& height) {
  const FcfAttribute* n = node.FindChild("Name");
  const FcfAttribute* w = node.FindChild("W");
  const FcfAttribute* h = node.FindChild("H");
  // The outputs are written only after this test, so a rejected node leaves them untouched. Both
  // readers skip such a node and go on with the next.
  if (!n || !w || !h || !n->GetValue() || !*n->GetValue()) return false;
  name = n->GetValue();
  width = w->ToInt(0);
  height = h->ToInt(0);
  return true;
}

std::unique_ptr<FcfDocument> LoadConfig(const char* fileName) {
  const std::string path = std::string(PathManager::Instance()->GetFolder("Config")) + fileName;
  return FcfDocument::Load(path.c_str());
}

}  // namespace

// Each map is cleared before its document is read, so a reload leaves no old entries. If only the
// second document fails, the result is false but the sizes just read stay usable.
bool GeImagesetSizeTables::Load() {
  m_kSizes.clear();
  const std::unique_ptr<FcfDocument> sizes = LoadConfig("ImagesetInfo.fcf");
  if (sizes) ReadSizes(*sizes);
  m_kFolders.clear();
  if (!sizes) return false;
  const std::unique_ptr<FcfDocument> folders = LoadConfig("DefaultImgInfo.fcf");
  if (!folders) return false;
  ReadFolders(*folders);
  return true;
}

void GeImagesetSizeTables::ReadSizes(const FcfDocument& doc) {
  for (const auto& child : doc.GetRoot()->GetChildren()) {
    std::string name;
    GeImagesetSize size;
    if (ReadEntry(*child, name, size.width, size.height)) m_kSizes.emplace(name, size);
  }
}

void GeImagesetSizeTables::ReadFolders(const FcfDocument& doc) {
  const std::string imagesetFolder = PathManager::Instance()->GetFolder("Imageset");
  for (const auto& child : doc.GetRoot()->GetChildren()) {
    std::string name;
    GeImagesetFolderDefault entry;
    if (!ReadEntry(*child, name, entry.width, entry.height)) continue;
    // Without this child the path stays empty, which means no placeholder.
    if (const FcfAttribute* texture = child->FindChild("Texture")) {
      const char* value = texture->GetValue() ? texture->GetValue() : "";
      entry.texture = NormalizeFileNameBackslash(imagesetFolder + value);
    }
    m_kFolders.emplace(NormalizeFileNameBackslash(name), std::move(entry));
  }
}

std::optional<GeImagesetSize> GeImagesetSizeTables::FindSize(const char* fileName) const {
  if (!fileName) return std::nullopt;
  auto it = m_kSizes.find(NormalizeFileNameBackslash(fileName));
  if (it != m_kSizes.end()) return it->second;
  const GeImagesetFolderDefault* folder = FindFolderDefault(fileName);
  if (!folder) return std::nullopt;
  return GeImagesetSize{folder->width, folder->height};
}

// The result points into the folder map, so it must not be kept across a later Load.
const GeImagesetFolderDefault* GeImagesetSizeTables::FindFolderDefault(const char* fileName) const {
  if (!fileName) return nullptr;
  const std::string folder = GetFolderPart(NormalizeFileNameBackslash(fileName));
  if (folder.empty()) return nullptr;
  auto it = m_kFolders.find(folder);
  return it == m_kFolders.end() ? nullptr : &it->second;
}
