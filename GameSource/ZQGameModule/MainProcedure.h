// Procedure 3: the player's stay in the world. Built once at start-up (its constructor creates
// the one data store and loads every table); Enter builds what exists only in the world (the
// system list, managers, main player and bag), Update ticks it in a fixed order, and Leave tears
// it down again so that the world can be entered anew. Leave and the destructor are harmless on a
// world already left.
#pragma once
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"

#include <memory>

// A client character made by the scripts.
struct ClientManRecord {
  uint32_t appearanceId = 0;
  GePoint3 position;
  float facing = 0.0f;  // degrees
  float scale = 1.0f;
  uint8_t quickLoad = 0;
};

class MainProcedure final : public GameProcedure, public MainWorldState {
public:
  MainProcedure();
  // Leave first, then the data store and the rest.
  ~MainProcedure() override;

  void Leave() override;
  void Enter() override;
  void Update(float seconds) override;
  void LateUpdate(float seconds) override;
  void RenderScene() override;
  void RenderPrePass() override;
  // The game systems get the input the interface did not take.
  void OnSceneInput(GeInputEvent& event) override;
  void OnInputTakenByInterface(GeInputEvent&) override {}

  // The spell and cinematic pack "Spell.data" of the "Table" folder; false when it does not open
  // (both managers stay empty).
  bool LoadSpellData();
  // Loads the current map (table 19's folder of the current map id): the scene map, its walk
  // logic and logic files, the region decal and the road marks; true when the scene map loaded.
  // Shows a loading screen of its own only when neither it nor the loading bar is up.
  bool InitMap();
  // The server switched the logic map: a full load when the folder differs, otherwise only the
  // logic files are read again. False without table 19 or a record for the current map id.
  bool SwitchLogicMap();

  // World objects from server and script records; null (0) when they cannot be made.
  AxEntity* CreateEntityFromRecord(const AxEntityRecord& record);
  ManNPC* CreateNpc(int32_t typeId, uint32_t appearanceId, uint64_t id, int32_t npcKind);
  // The new character's id (its object handle); 0 when none was made or the record is not finite.
  uint64_t CreateClientMan(const ClientManRecord& record);
  bool RefreshPlayerAppearance(uint64_t id, Unit* unit);

  // The procedure while it exists, or null.
  static MainProcedure* Instance() { return s_instance; }

private:
  void FillSystemList();
  // The character and entity managers lose their units (the object manager deletes them).
  void EmptyManagers();
  void RemoveCompanions();
  // The main player's scene target marker attaches when it aims at the id.
  void AttachSceneTarget(uint64_t id);
  void AreaMusicStep();
  std::unique_ptr<SceneEffect> m_regionDecalObject;

  static MainProcedure* s_instance;
  bool m_entered = false;  // between the start of Enter and the end of Leave
};
