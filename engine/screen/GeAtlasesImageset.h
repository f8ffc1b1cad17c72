// Atlas imagesets: many small image files packed at run time into the cells of one texture. So far
// the name and the layout; the cells, the texture and the images come with the imagesets.
#pragma once
#include <cstdint>
#include <string>

#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiPixelFormat.h"

// Texture and cell sizes in texels, then the texture's pixel format.
struct GeAtlasLayout {
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  uint32_t cellWidth = 0;
  uint32_t cellHeight = 0;
  NiPixelFormatDesc format;
};

class GeAtlasesImageset : public GeScreenObject, public GeImageset {
public:
  explicit GeAtlasesImageset(const char* name) : m_kName(name ? name : "") {}
  // (Re)builds the grid for the layout; placeholder names the picture shown for missing files.
  void Setup(const GeAtlasLayout& layout, const char* placeholder);

  const char* GetName() const override { return m_kName.c_str(); }
  GeCountedPtr<GeImage> GetImage(const char*) override { return {}; }
  // Atlases are never unloaded.
  int32_t ReleaseUnusedTexture() override { return 0; }
  void AddUse() override {}
  void RemoveUse() override {}

  const GeAtlasLayout& GetLayout() const { return m_kLayout; }
  const std::string& GetPlaceholderName() const { return m_kPlaceholder; }
  bool IsSetUp() const { return m_bSetUp; }

private:
  std::string m_kName;
  GeAtlasLayout m_kLayout;
  std::string m_kPlaceholder;
  bool m_bSetUp = false;
};
