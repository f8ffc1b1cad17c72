// The map panels' helper, in least form: the picture description of a map's picture, found
// through the map table and read from the map's .ini.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapImageIni.h"

class AxMapUIHelper {
public:
  static AxMapUIHelper& Instance();

  // The description of a map's picture: the map's scene name from the map table, then its
  // .ini; a default description without the store, the table or the map.
  MapImageInfo LoadMapImageInfo(int32_t mapId, int32_t pictureIndex) const;
  // The description of a picture from the .ini of a scene name.
  static MapImageInfo ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex);

private:
  AxMapUIHelper() = default;
};
