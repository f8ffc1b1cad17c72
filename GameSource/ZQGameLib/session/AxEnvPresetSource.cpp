/*
 * Registers a lookup with the environment presets that turns the current logic map id into its
 * record's folder name.
 */
#include "GameSource/ZQGameLib/session/AxEnvPresetSource.h"

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/scene/AxEnvPresets.h"

bool GetCurrentEnvMapFolder(std::string& folderName) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(static_cast<int32_t>(LogicMapId())) : nullptr;
  // folderName stays untouched on failure, so callers must check the result.
  if (!map) return false;
  folderName = map->dir.Get();
  return true;
}

void InstallEnvPresetSource() { SetEnvMapFolderSource(&GetCurrentEnvMapFolder); }
