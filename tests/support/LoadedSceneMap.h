// A scene map loaded for game-layer tests and benchmarks: the factory, option, entity and scene
// modules, and a flat square map ("flat" unless named; one ground height everywhere on it)
// written to memory and loaded by the scene module. The engine must be started first.
#pragma once
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "tools/map/GmcfWriter.h"
#include "tests/support/MemoryFileSource.h"

namespace scenemaptest {

class LoadedSceneMap {
public:
  LoadedSceneMap(float mapSize, float groundHeight, const std::string& name = "flat") : m_name(name) {
    static const char kFolders[] = "Map = Data\\Map\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    // Two chunks a side; a 2 x 2 height grid spanning the map.
    const std::vector<float> heights(4, groundHeight);
    gmcfwrite::GmcfWriter description;
    description.MapInfo(mapSize, mapSize / 2.0f, 100.0f).Heights(2, 2, heights).ChunkCount(4);
    MemoryFileSource::Mounted()->Put(File(".gmcf"), description.Build());
    MemoryFileSource::Mounted()->Put(File(".cwl"), gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    GeFactoryModuleImpl::Instance();
    entities = GeEntityModuleImpl::Instance();
    scene = GeSceneModuleImpl::Instance();
    loaded = scene && scene->LoadMap(m_name.c_str());
  }
  ~LoadedSceneMap() {
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    GeFootprintManager::DestroyInstance();
    GeEffectNifCache::DestroyInstance();
    MemoryFileSource::Mounted()->Remove(File(".gmcf"));
    MemoryFileSource::Mounted()->Remove(File(".cwl"));
  }
  LoadedSceneMap(const LoadedSceneMap&) = delete;
  LoadedSceneMap& operator=(const LoadedSceneMap&) = delete;

  GeSceneMapImpl* Map() const { return scene ? scene->GetSceneMap() : nullptr; }
  // The map's file with the extension, as the scene module looks for it.
  std::string File(const char* extension) const { return "Data\\Map\\" + m_name + "\\" + m_name + extension; }

  MapDescriptionReader reader;
  GeEntityModuleImpl* entities = nullptr;
  GeSceneModuleImpl* scene = nullptr;
  bool loaded = false;

private:
  std::string m_name;
};

}  // namespace scenemaptest
