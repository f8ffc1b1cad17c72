// The upgrade of a terrain chunk whose layer textures or specular images were still downloading:
// waits for the files, loads them and composes the specular pixels on the loader thread, and on
// the main thread hands them back to the chunk's terrain; it gives up when the map changed or the
// chunk is no longer loaded.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/loader/GeProcedure.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeMapLoadContext;
class NiPixelData;
class NiTexture;

class GeTerrainTextureProcedure : public GeProcedure {
public:
  // Every name of either map is asked from the download store (the file alone, priority index 6).
  // The context (the map's scene texture cache) is the terrain's.
  GeTerrainTextureProcedure(int32_t generation, int32_t row, int32_t column,
                            const std::map<int32_t, std::string>& textureNames,
                            const std::map<int32_t, std::string>& specularNames, GeMapLoadContext* context);
  ~GeTerrainTextureProcedure() override;

  bool IsValid() override;
  void Run() override;
  void Finish() override;

  int32_t GetRow() const { return m_row; }
  int32_t GetColumn() const { return m_column; }
  int32_t GetGeneration() const { return m_generation; }
  const std::map<int32_t, NiPointer<NiTexture>>& GetTextures() const { return m_textures; }
  const std::map<int32_t, NiPointer<NiPixelData>>& GetSpecularImages() const { return m_specularImages; }
  const std::string& GetSpecularKey() const { return m_specularKey; }
  // -1 for a run that gave up, 0 otherwise.
  int32_t GetRunResult() const { return m_runResult; }
  // Whether the last finish reached a terrain.
  bool Delivered() const { return m_delivered; }

private:
  int32_t m_row, m_column;
  int32_t m_generation;
  std::map<int32_t, std::string> m_textureNames;
  std::map<int32_t, NiPointer<NiTexture>> m_textures;
  std::map<int32_t, std::string> m_specularNames;
  std::map<int32_t, NiPointer<NiPixelData>> m_specularImages;
  // The composite, made into a texture by the finish on the main thread.
  std::string m_specularKey;
  std::vector<uint8_t> m_specularPixels;
  NiPointer<GeMapLoadContext> m_context;
  int32_t m_runResult = 0;
  bool m_delivered = false;
};
