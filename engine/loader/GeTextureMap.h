// The texture map read from "TextureMap.ini" (section "TextureMap", values "model folder;texture
// folder"): a tree of model folders, each with the texture folders to try for its models, plain
// and with the low-detail "data\mipmap\" copies. CTextureSearchPath walks a node's folders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/stream/NiSearchPath.h"

struct GeTextureMapNode {
  std::string name;  // one folder, matched without regard to case
  std::vector<std::string> plainFolders;
  std::vector<std::string> mipmapFolders;  // each folder, then its mipmap copy
  std::vector<std::unique_ptr<GeTextureMapNode>> children;
};

class GeTextureMap {
public:
  static GeTextureMapNode& Root();
  static void AddEntry(const char* modelFolder, const char* searchFolder);
  // The deepest node matching the path's folders (the root when none matches).
  static const GeTextureMapNode* FindNode(const char* path);
  // Reads "TextureMap.ini" of the "Config" folder; a missing file leaves the map as it is.
  static bool LoadConfigFile();
  // Takes the entries of a loaded document's "TextureMap" section, in key order.
  static void AddEntries(const class GeIniDocument& document);
  // Forgets every entry.
  static void Clear();
};

// Texture search path of the asset caches' NIF loads: the candidates are the texture-map folders
// of the file being read, joined with the texture's name.
class CTextureSearchPath : public NiSearchPath {
public:
  explicit CTextureSearchPath(bool mipmap) : m_bMipmap(mipmap) {}
  // A candidate that does not fit the buffer is skipped.
  bool NextCandidate(char* out, size_t capacity) override;

private:
  const GeTextureMapNode* m_pkNode = nullptr;
  bool m_bMipmap = false;
};
