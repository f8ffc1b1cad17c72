#include "ui/framework/GeStyleManager.h"

#include <cstring>
#include <set>

#include "base/GeGbk.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/screen/GeScreenModule.h"

namespace {

// "Left" 0 / "Right" 2 (vertical "Top" 0 / "Bottom" 2); any other non-empty word and a missing
// entry give 1.
int32_t ReadFormat(const FcfNode& node, const char* key, const char* first, const char* last) {
  const FcfAttribute* a = node.FindChild(key);
  if (!a || !*a->GetValue()) return 1;
  if (std::strcmp(a->GetValue(), first) == 0) return 0;
  if (std::strcmp(a->GetValue(), last) == 0) return 2;
  return 1;
}

GeColor ReadColor(const FcfNode& node, const char* key) {
  const FcfAttribute* a = node.FindChild(key);
  return GeColorHelper::StringToColor(a ? a->GetValue() : "");
}

bool ReadFlag(const FcfNode& node, const char* key) {
  const FcfAttribute* a = node.FindChild(key);
  return a && a->ToBool(false);
}

// The documents of a folder by name without extension, sorted and unique, so a document kept
// in both forms is read once (the binary form first).
std::vector<std::string> ListDocuments(const char* folder) {
  std::vector<std::string> files;
  GeFileSystem::Instance()->ListFiles(files, folder, "", false);
  std::set<std::string> stems;
  for (const std::string& f : files) {
    size_t start = f.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    const std::string name = f.substr(start);
    if (name.size() <= 4) continue;
    const std::string ext = name.substr(name.size() - 4);
    if (!GbkEqualNoCase(ext, ".fcf") && !GbkEqualNoCase(ext, ".fcb")) continue;
    stems.insert(GbkToLowerAscii(name.substr(0, name.size() - 4)));
  }
  return std::vector<std::string>(stems.begin(), stems.end());
}

}  // namespace

GeStyle::GeStyle(const GeStyle& other) : m_kName(other.m_kName), m_pkFont(other.m_pkFont) {
  for (const auto& entry : other.m_kEntries) AddEntry(*entry);
}

void GeStyle::ClearEntries() {
  for (auto& entry : m_kEntries) m_kRetired.push_back(std::move(entry));
  m_kEntries.clear();
}

GeStyleManager& GeStyleManager::GetInstance() {
  static GeStyleManager manager;
  return manager;
}

GeStyleManager::~GeStyleManager() = default;

void GeStyleManager::Load() {
  const std::string folder = PathManager::Instance()->GetFolder("UIStyle");
  if (folder.empty()) return;  // no style folder: never the data folder's root
  for (const std::string& stem : ListDocuments(folder.c_str())) {
    std::unique_ptr<FcfDocument> doc = FcfDocument::Load((folder + stem + ".fcf").c_str());
    if (!doc) continue;
    const FcfNode* root = doc->GetRoot();
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
      const FcfNode* node = root->GetChildAt(i);
      const char* name = node->GetName();
      auto it = m_kStyles.find(name);
      if (it == m_kStyles.end()) {
        GeStyle style;
        if (ParseStyle(*node, style) && style.GetEntryCount() != 0) m_kStyles.emplace(name, style);
      } else {
        it->second.ClearEntries();
        ParseStyle(*node, it->second);
      }
    }
  }
}

GeStyle* GeStyleManager::FindStyle(const char* name) const {
  if (!m_bLoaded || !name) return nullptr;
  auto it = m_kStyles.find(name);
  return it == m_kStyles.end() ? nullptr : const_cast<GeStyle*>(&it->second);
}

void GeStyleManager::AddStyle(const char* name, const GeStyle& style) {
  if (!name) return;
  m_kStyles.emplace(name, style);
}

bool GeStyleManager::ParseStyle(const FcfNode& node, GeStyle& style) {
  const std::string fontName = node.GetText("Font", "");
  if (fontName.empty()) return false;
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  GeFont* font = screen ? screen->GetFont(fontName.c_str()) : nullptr;
  if (!font) return false;
  style.m_pkFont = font;
  style.m_kName = node.GetName();
  for (size_t i = 0; i < node.GetChildCount(); ++i) {
    const FcfNode& child = *node.GetChildAt(i);
    GeTextStyle entry;
    entry.topColor = ReadColor(child, "TopColor");
    entry.bottomColor = ReadColor(child, "BottomColor");
    entry.effectColor = ReadColor(child, "EffectColor");
    if (ReadFlag(child, "UnderLine")) entry.flags |= 0x1;
    if (ReadFlag(child, "StrikeOut")) entry.flags |= 0x2;
    const std::string effect = child.GetText("Effect", "");
    entry.effect = effect == "Shadow" ? 1 : effect == "Stoke" ? 2 : 0;
    entry.horzFormat = ReadFormat(child, "HorzFormat", "Left", "Right");
    entry.vertFormat = ReadFormat(child, "VertFormat", "Top", "Bottom");
    entry.name = child.GetName();
    style.AddEntry(entry);
  }
  return true;
}
