// The imageset size tables "ImagesetInfo.fcf" (texture sizes) and "DefaultImgInfo.fcf" (folder
// sizes and placeholder textures). So far empty tables; their reading comes with the imagesets.
#pragma once
#include <cstdint>
#include <string>

struct GeImagesetSize {
  int32_t width = 0;
  int32_t height = 0;
};

struct GeImagesetFolderDefault {
  int32_t width = 0;
  int32_t height = 0;
  std::string texture;  // the placeholder texture path, empty when none
};

class GeImagesetSizeTables {
public:
  // False when either document cannot be read.
  bool Load() { return true; }
  // The size of a texture file, else its folder's; null when neither is known.
  const GeImagesetSize* FindSize(const char*) const { return nullptr; }
  const GeImagesetFolderDefault* FindFolderDefault(const char*) const { return nullptr; }
};
