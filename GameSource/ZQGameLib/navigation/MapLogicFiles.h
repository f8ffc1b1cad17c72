// The names of a map's two client logic files: the designer file "<Map folder><scene>\<layer>.logic",
// whose first 128 bytes name the artist file beside it.
#pragma once
#include <string>

// "%s%s\%d.logic" from the "Map" folder, the scene name and the current logic layer.
std::string GetMapDesignLogicPath(const std::string& sceneName);
// The artist file's name: the designer file's first 128 bytes up to a zero byte (all 128 without
// one); empty when the file cannot be opened or the name is no plain file name.
std::string ReadMapArtLogicName(const std::string& sceneName);
// "%s%s\%s" from the "Map" folder, the scene name and the artist file's name; empty without a name.
std::string GetMapArtLogicPath(const std::string& sceneName);

// The map logic's names as the script functions know them.
inline std::string GetMapLogicFileName(const std::string& sceneName) { return GetMapDesignLogicPath(sceneName); }
inline std::string ReadMapLogicHeader(const std::string& sceneName) { return ReadMapArtLogicName(sceneName); }
