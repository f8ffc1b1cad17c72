/*
 * Turns appearance rows and player role data into file requests, and then into a dressed unit.
 * BuildRequests finds the row or role and asks for its files, LoadPlaceholder and LoadReal create
 * an actor, and Load runs the base loader before applying settings to the unit. AppearanceLoader
 * carries the row's id and kind between these steps, so GetRow answers only after a successful
 * BuildRequests. ManNpcLoader adds the foreground switch, alpha and halo around that path, while
 * OtherPlayerLoader gets its look from the registered hook instead of the table.
 */
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"

#include <cctype>
#include <string>

#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {

bool g_appFrontLoad = false;
AppearanceLoaderHooks g_loaderHooks;

constexpr size_t kMountPathMax = 255;

const tagnpc_appearance_config* FindLookRow(uint32_t id) {
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  return table ? table->FindRow(int32_t(id)) : nullptr;
}

std::string MonsterFolder() {
  const char* folder = PathManager::Instance()->GetFolder("Monster");
  return folder ? folder : "";
}

// "<prefix><name><extension>" for a non-empty name that stays in its folder; else empty.
std::string NamedFile(const std::string& prefix, const char* name, const char* extension) {
  // An empty result is the signal for "no file": LoadReal refuses to create an actor when its main
  // model path is empty.
  if (!name || !*name) return std::string();
  const std::string path = prefix + name + extension;
  return StaysInFolder(path) ? path : std::string();
}

}  // namespace

void AxSetAppFrontLoad(bool on) { g_appFrontLoad = on; }
bool AxGetAppFrontLoad() { return g_appFrontLoad; }

void SetAppearanceLoaderHooks(const AppearanceLoaderHooks& hooks) { g_loaderHooks = hooks; }

// ---- AppearanceLoader

const AppearanceLoader::Params* AppearanceLoader::GetAppearanceParams() const {
  return dynamic_cast<const Params*>(m_params.Get());
}

// The flag matters because m_rowId keeps its old value when a later BuildRequests fails; without
// the test, the previous row would be returned.
const tagnpc_appearance_config* AppearanceLoader::GetRow() const { return m_built ? FindLookRow(m_rowId) : nullptr; }

bool AppearanceLoader::BuildAvatarAppearance(const char* modelName, int32_t rowKind, AxAppearanceDesc& look) {
  const std::string name = modelName ? modelName : "";
  // The folder is the name's first five characters: a shorter name has none.
  if (name.size() < 5 || !StaysInFolder(name)) return false;
  // Matching ignores ASCII case, and a later table entry overrides an earlier one wherever each
  // stands in the name. "JZYM1_01" contains JZ (0) and YM (3), so body becomes 3; its model is
  // "JZYM1\JZYM1_01.kfm", and the fifth character '1' selects the PB1 face. A name with no match
  // leaves body unchanged.
  const std::string upper = GbkToUpperAscii(name);
  static const char* const kBodies[] = {"JZ", "JM", "YZ", "YM", "MS"};
  for (int32_t i = 0; i < 5; ++i)
    if (GbkFind(upper, kBodies[i]) != std::string::npos) look.body = i;
  look.model = name.substr(0, 5) + "\\" + name + ".kfm";
  look.face = name[4] == '1' ? "PB1_Face_001" : "PB2_Face_001";
  look.kind3 = rowKind == tagnpc_appearance_config::kAvatar3;
  return true;
}

bool AppearanceLoader::BuildRowAppearance(const tagnpc_appearance_config& row, AxAppearanceDesc& look) {
  if (!BuildAvatarAppearance(row.modelName.Get(), row.kind, look)) return false;
  using Row = tagnpc_appearance_config;
  struct Slot {
    int column;
    std::string AxAppearanceDesc::*module;
    std::string AxAppearanceDesc::*texture;
  };
  // Modules at 32..60, textures at 64..84: the six parts whose texture column lies before 88.
  static const Slot kSlots[Row::kPartColumns] = {
      {Row::kChest, &AxAppearanceDesc::chest, &AxAppearanceDesc::chestTex},
      {Row::kHands, &AxAppearanceDesc::hands, &AxAppearanceDesc::handsTex},
      {Row::kShoulder, &AxAppearanceDesc::shoulder, &AxAppearanceDesc::shoulderTex},
      {Row::kLegs, &AxAppearanceDesc::legs, &AxAppearanceDesc::legsTex},
      {Row::kHead, &AxAppearanceDesc::head, &AxAppearanceDesc::headTex},
      {Row::kFeet, &AxAppearanceDesc::feet, &AxAppearanceDesc::feetTex},
      {Row::kWeapon, &AxAppearanceDesc::weapon, nullptr},
      {Row::kBack, &AxAppearanceDesc::back, nullptr}};
  for (const Slot& slot : kSlots) {
    look.*slot.module = row.module[slot.column].Get();
    // Weapon and back have no texture member in the look, so their null pointer skips the copy.
    if (slot.texture) look.*slot.texture = row.texture[slot.column].Get();
  }
  return true;
}

void AppearanceLoader::BuildMonsterDesc(const tagnpc_appearance_config& row) {
  m_kfm.kfmFile = NamedFile("Monster\\", row.modelName.Get(), ".kfm");
  m_kfm.secondFile = NamedFile("Monster\\", row.module[0].Get(), ".nif");
  m_kfm.baseTextureFile = NamedFile("Monster\\", row.texture[0].Get(), ".dds");
  m_kfm.glowTextureFile = NamedFile("Monster\\", row.texture2[0].Get(), ".dds");
  RequestKfmFiles(m_kfm);
}

void AppearanceLoader::BuildMeshDesc(const tagnpc_appearance_config& row) {
  // The mesh path starts with the path manager's Monster folder, unlike the monster descriptions,
  // which use the relative "Monster\" prefix.
  m_nif.modelFile = NamedFile(MonsterFolder(), row.modelName.Get(), ".nif");
  RequestNifFiles(m_nif);
}

bool AppearanceLoader::BuildRequests() {
  // Everything is reset before the lookup, so a failed request cannot leave the files or the kind
  // of an earlier row behind.
  m_kfm = GeActor::KfmDesc();
  m_nif = GeActor::NifDesc();
  m_built = false;
  m_kind = -1;
  const Params* params = GetAppearanceParams();
  const tagnpc_appearance_config* row = params ? FindLookRow(params->GetAppearanceId()) : nullptr;
  if (!row) return false;
  m_rowId = params->GetAppearanceId();
  m_built = true;
  m_kind = row->kind;
  switch (m_kind) {
    case tagnpc_appearance_config::kMonster: BuildMonsterDesc(*row); break;
    case tagnpc_appearance_config::kMesh: BuildMeshDesc(*row); break;
    case tagnpc_appearance_config::kAvatar:
    case tagnpc_appearance_config::kAvatar3: {
      AxAppearanceDesc look;
      // A model name that is refused leaves kfmFile empty. BuildRequests still returns true,
      // because the row was found, and LoadReal later fails on the empty path.
      if (BuildRowAppearance(*row, look)) m_kfm.kfmFile = look.model;
      RequestKfmFiles(m_kfm);
      RequestAvatarFiles(look);
      break;
    }
    default: break;
  }
  return true;
}

bool AppearanceLoader::LoadPlaceholder() {
  // Kinds above 3 show nothing; so do negative kinds, which no row defines.
  if (m_kind > tagnpc_appearance_config::kAvatar3 || m_kind < -1) return false;
  if (m_kind == tagnpc_appearance_config::kMesh) return CreateActorWith(GetPlaceholder().nif, false);
  // Kind -1, held while no row has been found, also ends here and gets the animated placeholder.
  return CreateActorWith(ChooseKfmPlaceholder(), false);
}

bool AppearanceLoader::LoadReal(bool background) {
  auto* unit = dynamic_cast<Unit*>(m_owner);
  const tagnpc_appearance_config* row = GetRow();
  if (!unit || !row) return false;
  switch (m_kind) {
    case tagnpc_appearance_config::kMonster:
      return !m_kfm.kfmFile.empty() && CreateActorWith(m_kfm, background);
    case tagnpc_appearance_config::kMesh:
      return !m_nif.modelFile.empty() && CreateActorWith(m_nif, background);
    case tagnpc_appearance_config::kAvatar:
    case tagnpc_appearance_config::kAvatar3: {
      if (m_kfm.kfmFile.empty() || !CreateActorWith(m_kfm, background)) return false;
      // The look is not stored by BuildRequests but built again from the row as it is now. It is
      // applied only after the actor has been created, through the unit's model holder.
      AxAppearanceDesc look;
      BuildRowAppearance(*row, look);
      ::ApplyAppearance(unit->GetModelHolder(), look, true, AxGetAppFrontLoad() ? 0 : 1);
      return true;
    }
    default:
      return false;
  }
}

bool AppearanceLoader::Load(MeshLoader::Params* params, bool reuse) {
  // The base result is not tested: the settings below come from the row alone, so the unit
  // receives them whether or not its model was created. The value returned here tells only whether
  // unit, request and row were found.
  MeshLoader::Load(params, reuse);
  auto* unit = dynamic_cast<Unit*>(m_owner);
  const Params* request = GetAppearanceParams();
  const tagnpc_appearance_config* row = GetRow();
  if (!unit || !request || !row) return false;
  unit->SetAppearanceId(request->GetAppearanceId());
  // A row without a mount text loads no mount, and a path longer than 255 characters is skipped
  // without failing the load.
  if (row->mountModel.Get()[0]) {
    const std::string mount = MonsterFolder() + row->mountModel.Get() + ".nif";
    if (mount.size() <= kMountPathMax) unit->LoadMountModel(mount.c_str(), request->IsBackground());
  }
  // The two factors multiply: an appearance scale of 1.2 with a request scale of 0.5 gives 0.6.
  // The controller gets the same value as its base, so both must be changed together.
  const float scale = unit->GetAppearanceScale() * request->GetScale();
  unit->SetScale(scale);
  unit->GetScaleController().SetBaseScale(scale);
  unit->SetTitleBit(row->namePlate != 0, 1);
  unit->SetSelectableBit(row->selectable != 0, 3);
  unit->SetShadowBit(row->shadow != 0, 1);
  unit->SetRadarFlag(row->radarFlag != 0 ? 1 : 0);
  unit->SetHeightOffset(row->heightOffset);
  // Stopped even when the row names no cinematic, so one belonging to the previous look does not
  // play on.
  unit->StopResidentCinematic();
  if (const char* cinematic = row->cinematic.Get(); cinematic[0])
    unit->PlayResidentCinematic((std::string(cinematic) + ".cmt").c_str());
  return true;
}

// ---- ManNpcLoader

namespace {
// A request copy that loads in the foreground.
class ForegroundParams : public AppearanceLoader::Params {
public:
  explicit ForegroundParams(const AppearanceLoader::Params& other)
      : AppearanceLoader::Params(other.GetAppearanceId(), false, other.GetScale()) {}
};
}  // namespace

bool ManNpcLoader::Load(MeshLoader::Params* params, bool reuse) {
  if (!params) return false;
  // The smart pointer holds a reference for the whole call, both to the caller's parameters and to
  // the foreground copy that may replace them. The caller's own object is not altered.
  NiPointer<MeshLoader::Params> request(params);
  const auto* appearance = dynamic_cast<const Params*>(params);
  if (AxGetAppFrontLoad() && appearance && appearance->IsBackground()) request = new ForegroundParams(*appearance);
  const bool loaded = AppearanceLoader::Load(request, reuse);
  auto* npc = dynamic_cast<ManNPC*>(m_owner);
  const tagnpc_appearance_config* row = GetRow();
  if (!npc || !row) return false;
  // A row alpha of zero or less sets neither cap nor colour. With 0.5, the cap and the current
  // alpha both become 0.5, and the -1 channels leave the tint alone.
  if (row->alpha > 0.0f) {
    npc->SetAlphaCap(row->alpha);
    npc->SetColor(GeColor{-1.0f, -1.0f, -1.0f, row->alpha});
  }
  // The halo depends on the row, not on the model, so it is attached even when the load above
  // reported false.
  npc->AttachHalo(row->haloId, row->haloValue);
  return loaded;
}

// ---- OtherPlayerLoader

bool OtherPlayerLoader::BuildRequests() {
  auto* man = dynamic_cast<Man*>(m_owner);
  if (!man) return false;
  // Stored before the data check, since LoadReal asks the hook by this id and does not read it
  // from the unit again.
  m_roleId = man->GetId();
  const GeBaseInfoData* base = FindBaseInfoData(m_roleId);
  if (!base || !base->IsDataReceived(0) || !base->IsDataReceived(1)) return false;
  const AxAppearanceDesc look = g_loaderHooks.playerAppearance ? g_loaderHooks.playerAppearance(m_roleId) : AxAppearanceDesc();
  // A local description is enough here: it serves only to request the file, and LoadReal creates
  // the actor from the look's path.
  GeActor::KfmDesc desc;
  desc.kfmFile = look.model;
  RequestKfmFiles(desc);
  RequestAvatarFiles(look);
  return true;
}

bool OtherPlayerLoader::LoadPlaceholder() { return CreateActorWith(ChooseKfmPlaceholder(), false); }

bool OtherPlayerLoader::LoadReal(bool background) {
  auto* man = dynamic_cast<Man*>(m_owner);
  if (!man) return false;
  // The look is fetched a second time, so equipment changed since the request was built shows on
  // the new actor.
  const AxAppearanceDesc look = g_loaderHooks.playerAppearance ? g_loaderHooks.playerAppearance(m_roleId) : AxAppearanceDesc();
  if (!CreateActorFromPath(look.model, background)) return false;
  man->ApplyAppearance(look);
  return true;
}

bool OtherPlayerLoader::Load(MeshLoader::Params* params, bool reuse) {
  if (!MeshLoader::Load(params, reuse)) return false;
  // A reusing load ends here, before the step that adds the actor to the scene map.
  if (reuse) return true;
  auto* man = dynamic_cast<Man*>(m_owner);
  if (!man) return false;
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  // Without a scene module or map the actor is simply not added, and the load still counts as
  // successful.
  if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(man->GetActor());
  return true;
}
