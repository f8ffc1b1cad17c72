#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"

#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

AxMapUIHelper& AxMapUIHelper::Instance() {
  static AxMapUIHelper helper;
  return helper;
}

MapImageInfo AxMapUIHelper::LoadMapImageInfo(int32_t mapId, int32_t pictureIndex) const {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  return map ? ReadMapImageIni(map->dir.Get(), pictureIndex) : MapImageInfo{};
}

MapImageInfo AxMapUIHelper::ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex) {
  return ::ReadMapImageIni(sceneName, pictureIndex);
}
