/*
 * Joins two stored tables to turn a mount kind into the paths of its model and textures, and hands
 * such paths to a rider's actor in a separate call. The result is built in a local and moved out
 * at the end, so a failure halfway leaves the caller's struct as it was.
 */
#include "GameSource/ZQGameLib/units/MountModelFiles.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntity.h"

bool BuildMountModelFiles(int32_t kindId, MountModelFiles& out) {
  const AxMountKindTable* kinds = FindStoredTable<AxMountKindTable>();
  const AxNPCAppearConTable* appearances = FindStoredTable<AxNPCAppearConTable>();
  const tagRES_MOUNT_KIND* kind = kinds ? kinds->FindRow(kindId) : nullptr;
  // A missing table or kind row ends up as a null here, so the one test below covers the whole
  // chain.
  const tagnpc_appearance_config* look = kind && appearances ? appearances->FindRow(kind->appearanceId) : nullptr;
  if (!look) return false;
  const std::string model = look->modelName.Get();
  const std::string texture = look->texture[tagnpc_appearance_config::kChest].Get();
  const std::string texture2 = look->texture2[tagnpc_appearance_config::kChest].Get();
  MountModelFiles files;
  files.model = model + ".KFM";
  if (!texture.empty()) files.texture = texture + ".dds";
  if (!texture2.empty()) files.texture2 = texture2 + ".dds";
  // The names must be checked while still relative, before the folder is put in front. Textures
  // are optional and skipped when empty; a model "horse" is checked as "horse.KFM".
  for (const std::string* file : {&files.model, &files.texture, &files.texture2})
    if (!file->empty() && !StaysInFolder(*file)) return false;
  const std::string folder = PathManager::Instance()->GetFolder(kMountFolderKey);
  files.model = folder + files.model;
  if (!files.texture.empty()) files.texture = folder + files.texture;
  if (!files.texture2.empty()) files.texture2 = folder + files.texture2;
  files.cinematic = std::string(look->cinematic.Get()) + ".cmt";
  files.riderValue = kind->riderValue;
  out = std::move(files);
  return true;
}

void ApplyMountModel(GeActor* actor, const char* model, const char* texture, const char* texture2, float scale) {
  if (actor) actor->SetRider(model, texture, texture2, kMountRiderValue, scale);
}
