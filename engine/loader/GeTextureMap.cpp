/*
 * Keeps one static tree of model folders and finds, for the file being read, the texture folders
 * to try. LoadConfigFile passes the ini section through AddEntries to AddEntry, which grows the
 * tree; CTextureSearchPath then looks its reference path up with FindNode and steps through the
 * found node's list, one folder per call. The search path holds a bare pointer into the tree, so
 * Clear must not run between the calls of one search.
 */
#include "engine/loader/GeTextureMap.h"

#include <cstring>

#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

// Cut to 259 bytes (never inside a character), separators standardised.
std::string StandardFolder(const char* text) {
  char buffer[NiPath::MAX_PATH_LENGTH];
  CopyStringTruncated(buffer, sizeof buffer, text ? text : "");
  NiPath::StandardizeSeparators(buffer);
  return buffer;
}

// Folder parts split at '\', without empty and "." parts.
std::vector<std::string> FolderParts(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string_view part : GbkSplit(path, '\\')) {
    if (part.empty() || part == ".") continue;
    parts.emplace_back(part);
  }
  return parts;
}

GeTextureMapNode* FindChild(const GeTextureMapNode& node, const std::string& name) {
  for (const auto& child : node.children) {
    if (GbkEqualNoCase(child->name, name)) return child.get();
  }
  return nullptr;
}

}  // namespace

GeTextureMapNode& GeTextureMap::Root() {
  static GeTextureMapNode root;
  return root;
}

void GeTextureMap::AddEntry(const char* modelFolder, const char* searchFolder) {
  GeTextureMapNode* node = &Root();
  for (const std::string& part : FolderParts(StandardFolder(modelFolder))) {
    GeTextureMapNode* child = FindChild(*node, part);
    // Entries share nodes for a common prefix: "data\a" and then "DATA\b" give one "data" node
    // with two children, spelled as first added.
    if (!child) {
      node->children.push_back(std::make_unique<GeTextureMapNode>());
      child = node->children.back().get();
      child->name = part;
    }
    node = child;
  }
  const std::string folder = GbkToLowerAscii(StandardFolder(searchFolder));
  // A repeated model folder appends to both lists, and the order of adding is the order in which
  // folders are tried.
  node->plainFolders.push_back(folder);
  node->mipmapFolders.push_back(folder);
  std::string mipmap = folder;
  // The folder is lower case by now, so "Data\Tex" gives "data\mipmap\tex". Without "data\" the
  // same folder is simply listed twice.
  const size_t at = GbkFind(mipmap, "data\\");
  if (at != std::string::npos) mipmap.replace(at, 5, "data\\mipmap\\");
  node->mipmapFolders.push_back(mipmap);
}

const GeTextureMapNode* GeTextureMap::FindNode(const char* path) {
  const GeTextureMapNode* node = &Root();
  // The path is split as it stands, file name included. With "data\npc" in the tree,
  // "data\npc\x.nif" stops at "npc" because no child matches the last part.
  for (const std::string& part : FolderParts(path ? path : "")) {
    const GeTextureMapNode* child = FindChild(*node, part);
    if (!child) break;
    node = child;
  }
  return node;
}

void GeTextureMap::AddEntries(const GeIniDocument& document) {
  const GeIniDocument::Section* section = document.FindSection("TextureMap");
  if (!section) return;
  for (const auto& [key, value] : *section) {
    if (key.empty() || value.empty()) continue;
    // Each ';' ends a token; a last token counts only when not empty.
    std::vector<std::string_view> tokens = GbkSplit(value, ';');
    // "a;b;" ends in an empty token and still counts as two; "a;b;;" keeps three and is skipped.
    if (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
    if (tokens.size() != 2 || tokens[0].empty() || tokens[1].empty()) continue;
    AddEntry(std::string(tokens[0]).c_str(), std::string(tokens[1]).c_str());
  }
}

bool GeTextureMap::LoadConfigFile() {
  const char* config = PathManager::Instance()->GetFolder("Config");
  GeIniDocument document;
  // Nothing is cleared first, so a second load adds its entries to those already there.
  if (!document.Load((std::string(config ? config : "") + "TextureMap.ini").c_str())) return false;
  AddEntries(document);
  return true;
}

void GeTextureMap::Clear() {
  GeTextureMapNode& root = Root();
  root.children.clear();
  root.plainFolders.clear();
  root.mipmapFolders.clear();
}

bool CTextureSearchPath::NextCandidate(char* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  // The node is looked up only at the start of a search; later calls go on in the same list.
  if (m_uiNextPath == 0) m_pkNode = GeTextureMap::FindNode(m_acReferencePath);
  if (!m_pkNode) return false;
  const std::vector<std::string>& folders = m_bMipmap ? m_pkNode->mipmapFolders : m_pkNode->plainFolders;
  const size_t nameLength = std::strlen(m_acFilePath);
  while (m_uiNextPath < folders.size()) {
    const std::string& folder = folders[m_uiNextPath++];
    const bool separator = !folder.empty() && folder.back() == '\\';
    const size_t length = folder.size() + (separator ? 0 : 1) + nameLength;
    // The extra byte is the terminator: "data\tex" and "a.dds" make 8 + 1 + 5 = 14 and need a
    // capacity of 15. The index has already moved on, so a skipped folder is not tried again.
    if (length + 1 > capacity) continue;
    std::memcpy(out, folder.data(), folder.size());
    size_t n = folder.size();
    if (!separator) out[n++] = '\\';
    std::memcpy(out + n, m_acFilePath, nameLength);
    out[length] = 0;
    return true;
  }
  return false;
}
