/*
 * Fills one process-wide table from a document's root attributes and answers lookups with pointers
 * into it.
 */
#include "engine/config/PathManager.h"

#include "engine/config/FcfDocument.h"

std::map<std::string, std::string>& PathManager::Table() {
  // Never deleted, so text returned by GetFolder outlives even static destruction at exit.
  static auto* table = new std::map<std::string, std::string>;
  return *table;
}

bool PathManager::Load(const char* documentName) {
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(documentName);
  if (!doc) return false;
  AddFolders(*doc);
  return true;
}

void PathManager::AddFolders(const FcfDocument& doc) {
  auto& table = Table();
  // Added before the attributes, so on a fresh table none can give the empty key a path.
  table.emplace(std::string(), std::string());
  for (const FcfAttribute& a : doc.GetRoot()->GetAttributes()) table.emplace(a.GetKey(), a.GetValue());
}

const char* PathManager::GetFolder(const char* key) const {
  if (!key) return "";
  const auto& table = Table();
  auto it = table.find(key);
  return it == table.end() ? "" : it->second.c_str();
}
