// Procedure 3: the player's stay in the world. Built once at start-up (its constructor creates
// the one data store and loads every table); Enter builds what exists only in the world (the
// system list, managers, main player and bag), Update ticks it in a fixed order, and Leave tears
// it down again so that the world can be entered anew. Leave and the destructor are harmless on a
// world already left.
#pragma once
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/LoadingScreenHold.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "engine/scene/GeScene.h"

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
  // The input the interface did not take: the scene's camera and the game systems first, then
  // the mouse becomes picks that hover, target, attack, talk, pick up, walk and place region
  // spells (nothing of that without map logic).
  void OnSceneInput(GeInputEvent& event) override;
  // The hovered object loses its highlight; a region spell leaves the scene.
  void OnInputTakenByInterface(GeInputEvent& event) override;
  // The hover handling at the UI cursor, unless the cursor is over an interface window.
  void RefreshHover() override;
  // Operate mode 0; no hovered or last picked object.
  void ResetSceneInput();
  // The scene cursor for a pick (kinds 0-9 of the nine names, "_" while the left button is down);
  // nothing while an operate mode is active or without map logic or UI cursor.
  void UpdateSceneCursor(const MapPickResult& pick);
  // The player's name (server-qualified for another server) into the chat input; false for no
  // unit, an NPC, no base record or an empty name.
  bool AddPlayerNameToChat(GeActor* object);
  void AddNpcLinkToChat(Unit* unit);

  // The mouse handling on picks already made: ground, the scene's ground pick at the event, and
  // objects, the pick with objects and the player's model (presses only).
  void HandleSceneButton(const GeInputEvent& event, const MapPickResult& ground, const MapPickResult& objects);
  // The hover handling on the pick with objects at the cursor.
  void HandleSceneHover(const MapPickResult& pick);
  // The hovered object (the actor of a unit or entity), or null.
  GeActor* GetHoveredActor() const;
  // The two selected-actor slots (hovered, last picked): whether the unit holds one; the unit
  // takes the first (highlighted) and the second is cleared; both cleared.
  bool IsSelectedUnit(const Unit* unit) const;
  void SelectUnit(Unit* unit);
  void ClearSelectedUnits();
  // The action-lock mark: set when the local player enters stall mode, Dying or FlyDying;
  // evaluated again as whether its action layer is in Dying or FlyDying.
  void SetActionLock() { m_actionLock = 1; }
  void RefreshActionLock();
  bool IsActionLocked() const { return m_actionLock != 0; }

  // The next Tab target in range (players, then NPCs, kept in candidate order); null for none.
  Unit* SelectNextTabTarget();
  Unit* PickTabTarget() override { return SelectNextTabTarget(); }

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
  // After a map change inside the world its transfer screen stays until the map's characters
  // have come (see LoadingScreenHold); the frames meanwhile draw the world under it.
  bool IsLoadingScreenHeld() const { return m_screenHold.Active(); }

  // World objects from server and script records; null (0) when they cannot be made.
  AxEntity* CreateEntityFromRecord(const AxEntityRecord& record) override;
  ManNPC* CreateNpc(int32_t typeId, uint32_t appearanceId, uint64_t id, int32_t npcKind) override;
  // The new character's id (its object handle); 0 when none was made or the record is not finite.
  uint64_t CreateClientMan(const ClientManRecord& record);
  uint64_t CreateScriptClientMan(uint32_t appearanceId, const GePoint3& position, float facing, float scale,
                                 bool load) override;
  bool RefreshPlayerAppearance(uint64_t id, Unit* unit);

  // The procedure while it exists, or null.
  static MainProcedure* Instance() { return s_instance; }
  // Between the start of Enter and the end of Leave.
  bool IsEntered() const { return m_entered; }
  // The world alone (the scene module's frame), without the interface.
  void RenderWorld();

private:
  void LeftPress(const MapPickResult& pick, bool shift, bool ctrl);
  void LeftRelease(const MapPickResult& ground, bool shift, bool ctrl);
  void RightPress(const MapPickResult& pick);
  void RightRelease(const MapPickResult& ground);
  // The actor of the unit or entity under an object handle, or null.
  GeActor* ActorOfHandle(uint32_t handle) const;
  // Clears the region proxy field when the proxy that was called reports done (the field is
  // read again: a call may have replaced it).
  void ProxyResult(SpellProxy* called, bool done);
  void InsertTabTarget(uint64_t id, float distance, bool player, Unit* unit);
  void FillSystemList();
  // The character and entity managers lose their units (the object manager deletes them).
  void EmptyManagers();
  void RemoveCompanions();
  // The main player's scene target marker attaches when it aims at the id.
  void AttachSceneTarget(uint64_t id);
  void AreaMusicStep();
  std::unique_ptr<SceneEffect> m_regionDecalObject;
  LoadingScreenHold m_screenHold;

  static MainProcedure* s_instance;
  bool m_entered = false;  // between the start of Enter and the end of Leave
  uint8_t m_actionLock = 0;
};
