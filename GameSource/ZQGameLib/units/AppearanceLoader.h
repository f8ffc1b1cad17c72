// The loaders of characters' looks: AppearanceLoader (an NPC's, monster's or client character's
// look from its row of the appearance table, table 28), its NPC form ManNpcLoader (front-load
// switch, alpha cap, halo) and OtherPlayerLoader (another player's look from its role data).
// Row kinds: 0 monster model (.kfm), 1 and 3 avatar character, 2 static mesh (.nif); others load
// nothing.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"

struct tagnpc_appearance_config;

// The scripts' front-load switch ("AxSetAppFrontLoad"): while on, NPC models and avatar parts
// load in the foreground.
void AxSetAppFrontLoad(bool on);
bool AxGetAppFrontLoad();

class AppearanceLoader : public MeshLoader {
public:
  // The load request of an NPC's or client character's look: the background flag, the
  // appearance id (the row's key) and a scale factor.
  class Params : public MeshLoader::Params {
  public:
    Params(uint32_t appearanceId, bool background, float scale)
        : MeshLoader::Params(background), m_appearanceId(appearanceId), m_scale(scale) {}
    uint32_t GetAppearanceId() const { return m_appearanceId; }
    float GetScale() const { return m_scale; }

  private:
    uint32_t m_appearanceId;
    float m_scale;
  };

  // The unit takes the row's scale, switches, height offset, mount and resident cinematic.
  bool Load(MeshLoader::Params* params, bool reuse) override;
  // Builds the descriptions of the row's kind and asks for their files; false without
  // appearance parameters or their row. Kinds above 3 ask for nothing.
  bool BuildRequests() override;
  // Kinds above 3 (and rows not built) show nothing; kind 2 the mesh placeholder; others the
  // animated one.
  bool LoadPlaceholder() override;
  bool LoadReal(bool background) override;

  // The avatar look of a row's model name: the body kind of the last of "JZ", "JM", "YZ", "YM",
  // "MS" found in it, the model "<first five>\\<name>.kfm" and the face "PB1_Face_001" when the
  // fifth character is '1', else "PB2_Face_001". False (nothing set) for a name shorter than
  // five characters or one leaving its folder.
  static bool BuildAvatarAppearance(const char* modelName, int32_t rowKind, AxAppearanceDesc& look);
  // BuildAvatarAppearance of the row, then its fourteen part texts (the eight module columns and
  // the first six texture columns) into the matching part slots.
  static bool BuildRowAppearance(const tagnpc_appearance_config& row, AxAppearanceDesc& look);

  // The row of the request's appearance id while it is in the table; null before BuildRequests.
  const tagnpc_appearance_config* GetRow() const;
  int16_t GetKind() const { return m_kind; }
  const GeActor::KfmDesc& GetKfmDesc() const { return m_kfm; }
  const GeActor::NifDesc& GetNifDesc() const { return m_nif; }

protected:
  const Params* GetAppearanceParams() const;
  void BuildMonsterDesc(const tagnpc_appearance_config& row);
  void BuildMeshDesc(const tagnpc_appearance_config& row);

  // The row is found again by id whenever it is read, so a reloaded table never leaves the
  // loader pointing into freed records.
  uint32_t m_rowId = 0;
  bool m_built = false;
  int16_t m_kind = -1;
  GeActor::KfmDesc m_kfm;
  GeActor::NifDesc m_nif;
};

// An NPC's look: the front-load switch, then the row's alpha cap and halo on the ManNPC.
class ManNpcLoader : public AppearanceLoader {
public:
  bool Load(MeshLoader::Params* params, bool reuse) override;
};

// Another player's look from its role data; it waits (placeholder shown, retried every frame)
// until both data-received flags of the role's base record are set.
class OtherPlayerLoader : public MeshLoader {
public:
  // Unless reusing, the actor (placeholder or real) is added to the scene.
  bool Load(MeshLoader::Params* params, bool reuse) override;
  bool BuildRequests() override;
  bool LoadPlaceholder() override;
  bool LoadReal(bool background) override;
  uint64_t GetRoleId() const { return m_roleId; }

private:
  uint64_t m_roleId = 0;
};

// What the loaders ask the game above them: a player's look from its records (an empty look
// while unset).
struct AppearanceLoaderHooks {
  AxAppearanceDesc (*playerAppearance)(uint64_t roleId) = nullptr;
};
void SetAppearanceLoaderHooks(const AppearanceLoaderHooks& hooks);
