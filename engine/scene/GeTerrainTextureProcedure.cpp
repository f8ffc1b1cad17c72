/*
 * Brings late textures to a terrain chunk in three stages. The constructor requests the files, Run
 * turns them into textures and specular pixels held in members, and Finish hands those to the
 * terrain. The chunk is named by map generation, row and column, not by pointer, and looked up
 * again when needed, so it may be unloaded in between.
 */
#include "engine/scene/GeTerrainTextureProcedure.h"

#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {

constexpr int32_t kDownloadPriorityIndex = 6;

// The loaded chunk at the cell of the current map, or null (empty or merely requested cells too).
GeMapChunk* LoadedChunk(int32_t row, int32_t column) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  GeMapChunkGrid* grid = map ? map->GetChunkGrid() : nullptr;
  // The state is tested first, so a chunk still being loaded is not handed out.
  if (!grid || grid->GetState(row, column) != GeMapChunkGrid::kLoaded) return nullptr;
  return grid->GetChunk(row, column);
}

}  // namespace

GeTerrainTextureProcedure::GeTerrainTextureProcedure(int32_t generation, int32_t row, int32_t column,
                                                     const std::map<int32_t, std::string>& textureNames,
                                                     const std::map<int32_t, std::string>& specularNames,
                                                     GeMapLoadContext* context)
    : m_row(row),
      m_column(column),
      m_generation(generation),
      m_textureNames(textureNames),
      m_specularNames(specularNames),
      m_context(context) {
  for (const auto* names : {&m_textureNames, &m_specularNames})
    for (const auto& entry : *names)
      m_files.RequestFile(entry.second, GeFileStateMgrNdls::kFileAlone, kDownloadPriorityIndex, true, true);
}

GeTerrainTextureProcedure::~GeTerrainTextureProcedure() = default;

bool GeTerrainTextureProcedure::IsValid() {
  // Tested before the lookup: after a map change the same row and column would find another map's
  // chunk.
  if (GetMapGeneration() != m_generation) return false;
  return LoadedChunk(m_row, m_column) != nullptr;
}

void GeTerrainTextureProcedure::Run() {
  // Set first, so that the early return below leaves a result Finish refuses.
  m_runResult = -1;
  if (GetMapGeneration() != m_generation) return;
  GeFactory* factory = m_context ? m_context->textures : nullptr;
  // Without a factory the indices are still entered, with null textures.
  for (const auto& [index, name] : m_textureNames)
    m_textures[index] = factory ? factory->GetTexture(name.c_str(), false) : nullptr;
  std::string combined;
  // The map iterates by index, so the joined names, and the key made from them, do not depend on
  // insertion order: 0 \"a\" and 1 \"b\" give \"ab\".
  for (const auto& [index, name] : m_specularNames) {
    m_specularImages[index] = factory ? factory->GetPixelData(name.c_str()) : nullptr;
    combined += name;
  }
  m_specularKey = GeChunkTerrain::SpecularKey(combined, m_context ? m_context->sceneFolder : std::string());
  // An empty key means no composing, and m_specularPixels stays as it was.
  if (!m_specularKey.empty()) m_specularPixels = GeChunkTerrain::ComposeSpecularPixels(m_specularImages);
  m_runResult = 0;
}

void GeTerrainTextureProcedure::Finish() {
  m_delivered = false;
  // Checked again, since the map or the chunk can go between Run and Finish.
  if (m_runResult != 0 || GetMapGeneration() != m_generation) return;
  GeMapChunk* chunk = LoadedChunk(m_row, m_column);
  if (!chunk || !chunk->m_terrain) return;
  NiPointer<NiTexture> specular =
      GeChunkTerrain::MakeSpecularTexture(m_context ? m_context->textures : nullptr, m_specularKey, m_specularPixels);
  chunk->m_terrain->ReloadTextures(m_textures, specular);
  // Set last, so it is true only once the terrain has received the textures.
  m_delivered = true;
}
