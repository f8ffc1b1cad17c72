// The folder table: maps folder keys ("Config", "Table", "UserData"...) to paths that callers
// join with file names. Filled once at start-up from "Data\Config\GeFileFolders".
#pragma once
#include <map>
#include <string>

#include "engine/util/TSingleton.h"

class FcfDocument;

class PathManager : public TSingleton<PathManager> {
public:
  // Loads a folder table document (name without extension); false when it cannot be loaded.
  bool Load(const char* documentName);
  // Adds the root attributes of a loaded document; an existing key is never replaced.
  void AddFolders(const FcfDocument& doc);
  // The path stored for the key (exact, case-sensitive), or "" when the key is unknown.
  // The text stays valid for the life of the process.
  const char* GetFolder(const char* key) const;

private:
  friend class TSingleton<PathManager>;
  PathManager() = default;

  // Shared by every instance: the table outlives any one PathManager object.
  static std::map<std::string, std::string>& Table();
};
