/*
 * Builds the paths of a map's two logic files. The designer path depends on the current logic
 * layer, and the artist path needs the designer file opened first, since its header holds the
 * name.
 */
#include "GameSource/ZQGameLib/navigation/MapLogicFiles.h"

#include <cstring>
#include <memory>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"

namespace {

std::string MapFolderPath() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Map") : nullptr;
  return folder ? folder : "";
}

}  // namespace

std::string GetMapDesignLogicPath(const std::string& sceneName) {
  // The layer is read at each call, so SetCurrentLogicLayer has to come before any path is asked
  // for.
  return MapFolderPath() + sceneName + "\\" + std::to_string(GetCurrentLogicLayer()) + ".logic";
}

std::string ReadMapArtLogicName(const std::string& sceneName) {
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(GetMapDesignLogicPath(sceneName).c_str(), 0));
  if (!file) return std::string();
  char name[logicfile::kNameBytes] = {};
  const uint32_t size = file->GetSize();
  // A file shorter than 128 bytes is still accepted, and its whole content is taken as the name
  // field.
  const uint32_t want = size < sizeof name ? size : uint32_t(sizeof name);
  if (want == 0 || file->Read(name, want) != want) return std::string();
  std::string out(name, strnlen(name, want));
  // The name comes from file data and is appended to the map's folder, so anything but a plain
  // file name is refused.
  return GbkIsPlainFileName(out) ? out : std::string();
}

std::string GetMapArtLogicPath(const std::string& sceneName) {
  const std::string name = ReadMapArtLogicName(sceneName);
  return name.empty() ? std::string() : MapFolderPath() + sceneName + "\\" + name;
}
