// A scene map loaded for game-layer tests and benchmarks: the factory, option, entity and scene
// modules, and a flat square map "flat" (one ground height everywhere on it) written to memory
// and loaded by the scene module. The engine must be started first.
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
#include "tests/support/GmcfWriter.h"
#include "tests/support/MemoryFileSource.h"

namespace scenemaptest {

class LoadedSceneMap {
public:
  LoadedSceneMap(float mapSize, float groundHeight) {
    static const char kFolders[] = "Map = Data\\Map\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    // Two chunks a side; a 2 x 2 height grid spanning the map.
    const std::vector<float> heights(4, groundHeight);
    gmcfwrite::GmcfWriter description;
    description.MapInfo(mapSize, mapSize / 2.0f, 100.0f).Heights(2, 2, heights).ChunkCount(4);
    MemoryFileSource::Mounted()->Put("Data\\Map\\flat\\flat.gmcf", description.Build());
    MemoryFileSource::Mounted()->Put("Data\\Map\\flat\\flat.cwl", gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    GeFactoryModuleImpl::Instance();
    entities = GeEntityModuleImpl::Instance();
    scene = GeSceneModuleImpl::Instance();
    loaded = scene && scene->LoadMap("flat");
  }
  ~LoadedSceneMap() {
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    GeFootprintManager::DestroyInstance();
    GeEffectNifCache::DestroyInstance();
    MemoryFileSource::Mounted()->Remove("Data\\Map\\flat\\flat.gmcf");
    MemoryFileSource::Mounted()->Remove("Data\\Map\\flat\\flat.cwl");
  }
  LoadedSceneMap(const LoadedSceneMap&) = delete;
  LoadedSceneMap& operator=(const LoadedSceneMap&) = delete;

  GeSceneMapImpl* Map() const { return scene ? scene->GetSceneMap() : nullptr; }

  MapDescriptionReader reader;
  GeEntityModuleImpl* entities = nullptr;
  GeSceneModuleImpl* scene = nullptr;
  bool loaded = false;
};

}  // namespace scenemaptest
