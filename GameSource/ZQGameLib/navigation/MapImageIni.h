// The picture description of a map panel: which rectangle of the whole map a picture of the
// map shows, read from the section "MapImg" (picture 0) or "MapImg<n>" of the map's own .ini,
// "<Map folder><scene>\<scene>.ini".
#pragma once
#include <cstdint>
#include <string>

class GeIniDocument;

struct MapImageInfo {
  std::string MapImgName;  // relative to the "worldMap" image folder; empty when the file names none
  float ClipX = 0.0f;
  float ClipY = 0.0f;
  float ClipW = 0.0f;
  float ClipH = 0.0f;
  int32_t OriginalSize = 0;  // side of the whole-map image the clip values refer to
};

// The .ini of a map's scene name under the "Map" folder.
std::string MapImageIniPath(const std::string& sceneName);
// Reads the map's .ini into document; false when it cannot be loaded.
bool LoadMapImageIni(const std::string& sceneName, GeIniDocument& document);
// The description of a picture from a loaded document; missing keys read as empty or 0.
MapImageInfo MapImageInfoOf(const GeIniDocument& document, int32_t pictureIndex);
// Both steps; a default description when the file cannot be loaded.
MapImageInfo ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex);
