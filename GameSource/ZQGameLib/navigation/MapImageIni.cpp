/*
 * Finds a map's own .ini and reads from it which part of the whole map a picture shows.
 * ReadMapImageIni loads and extracts in one go; for several pictures of one map, load the document
 * once and call MapImageInfoOf for each index.
 */
#include "GameSource/ZQGameLib/navigation/MapImageIni.h"

#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeValueText.h"

namespace {

std::string MapImageSection(int32_t pictureIndex) {
  return pictureIndex == 0 ? std::string("MapImg") : "MapImg" + std::to_string(pictureIndex);
}

}  // namespace

std::string MapImageIniPath(const std::string& sceneName) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Map") : nullptr;
  // The folder is joined without a separator, so it has to end in one itself.
  return std::string(folder ? folder : "") + sceneName + "\\" + sceneName + ".ini";
}

bool LoadMapImageIni(const std::string& sceneName, GeIniDocument& document) {
  document.Clear();
  return document.Load(MapImageIniPath(sceneName).c_str());
}

MapImageInfo MapImageInfoOf(const GeIniDocument& document, int32_t pictureIndex) {
  MapImageInfo info;
  const GeIniDocument::Section* section = document.FindSection(MapImageSection(pictureIndex));
  if (!section) return info;
  // The pointer refers to text held by the document, so it is used or copied before this function
  // returns.
  auto value = [section](const char* key) -> const char* {
    auto it = section->find(key);
    return it == section->end() ? nullptr : it->second.c_str();
  };
  auto number = [&value](const char* key) {
    // Clip values also pass through this whole-number conversion before they become floats.
    return ConfigTextToInt(value(key), 0);
  };
  if (const char* name = value("MapImgName")) info.MapImgName = name;
  info.OriginalSize = number("OriginalSize");
  info.ClipX = float(number("ClipX"));
  info.ClipY = float(number("ClipY"));
  info.ClipW = float(number("ClipW"));
  info.ClipH = float(number("ClipH"));
  return info;
}

MapImageInfo ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex) {
  GeIniDocument document;
  if (!LoadMapImageIni(sceneName, document)) return MapImageInfo{};
  return MapImageInfoOf(document, pictureIndex);
}
