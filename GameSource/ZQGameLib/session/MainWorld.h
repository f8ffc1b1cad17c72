// The world of the main procedure: the fields that exist only while the player is in the world
// (managers, the main player, counted managers, the system list), the small operations on them,
// and the free functions through which the game layer reaches them. One instance at a time (the
// main procedure); every accessor answers null, 0 or false while there is none or while the
// field asked for is empty.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/AxSerialSystem.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/TabTargetList.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/systems/AxGMCmdHandler.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class AxMapInfoTable;
struct AxEntityRecord;
class AxMapLogic;
class AxStoreInfoData;
class GeDataStorage;
class GeEntity;
class GeOptionSet;
class GeSceneAttachable;

inline constexpr int kSceneCursorCount = 9;

class MainWorldState {
public:
  MainWorldState();
  MainWorldState(const MainWorldState&) = delete;
  MainWorldState& operator=(const MainWorldState&) = delete;
  // Deletes whatever the world still holds; clears the instance.
  virtual ~MainWorldState();

  // The live world state (the main procedure), or null.
  static MainWorldState* Instance();

  // ---- small operations
  void RemoveClientMan(uint64_t id);
  // The dying flag from the main player's action state.
  void RefreshMainPlayerDying();
  // A death message of the main player sets it at once.
  void SetMainPlayerDying(bool dying) { m_mainPlayerDying = dying; }
  // Without a main player the negation of the dying flag; with one also false while one of its
  // four movement-blocking flags is set.
  bool CanMainPlayerMove() const;
  // Hands an object to the scene map when both exist.
  void AddToSceneMap(GeSceneAttachable* object);
  // The click-to-move marker, when the scene has a map.
  void ShowRoadMark(const GePoint3& point);
  // Re-runs the hover handling at the cursor (the camera moved); the main procedure's.
  virtual void RefreshHover() {}
  // The next tab-target candidate; the main procedure's (none here).
  virtual Unit* PickTabTarget() { return nullptr; }
  // An NPC unit made from the NPC tables (kind: the NPC's data kind) and listed in the NPC manager;
  // null when none can be made. The main procedure's.
  virtual ManNPC* CreateNpc(int32_t typeId, uint32_t appearanceId, uint64_t id, int32_t npcKind) {
    (void)typeId, (void)appearanceId, (void)id, (void)npcKind;
    return nullptr;
  }
  // An entity made from a server record and added to the entity manager; null when none can be
  // made. The main procedure's.
  virtual AxEntity* CreateEntityFromRecord(const AxEntityRecord& record) {
    (void)record;
    return nullptr;
  }
  // A client-only character of the appearance made for the scripts, facing the angle (degrees) and
  // scaled; its id, 0 when none was made. The main procedure's.
  virtual uint64_t CreateScriptClientMan(uint32_t appearanceId, const GePoint3& position, float facing, float scale,
                                         bool load) {
    (void)appearanceId, (void)position, (void)facing, (void)scale, (void)load;
    return 0;
  }
  // Empties the Tab candidates.
  void ClearTabTargets() { m_tabTargets.Clear(); }

  // ---- fields the accessors read
  ManPlayer* GetMainPlayer() const { return m_mainPlayer; }
  ManMng* GetNpcManager() const { return m_npcs; }
  ManMng* GetPlayerManager() const { return m_players; }
  ManMng* GetClientManManager() const { return m_clientMen; }
  InvalidObjectMng* GetInvalidObjectMng() const { return m_invalidObjects; }
  ZQItemManager* GetItemManager() const { return m_items; }
  AxObjectManager* GetObjectManager() const { return m_objects; }
  ShikigamiMng* GetShikigamiManager() const { return m_shikigami; }
  LittleSpriteMng* GetSpriteManager() const { return m_sprites; }
  AxMapLogic* GetMapLogic() const { return m_mapLogic; }
  // Creates the map logic on the first map load in the world.
  AxMapLogic* CreateMapLogicOnce();
  UCinematicManager* GetCinematicManager() const { return m_cinematics; }
  USpellManager* GetSpellManager() const { return m_spells; }
  WarManager* GetWarManager() const { return m_war; }
  GameSkillTest* GetSkillTest() const { return m_skillTest; }
  ZQQuestGlobalManager* GetQuestManager() const { return m_quests; }
  AxInstanceManager* GetInstanceManager() const { return m_instances; }
  AxSceneManager* GetSceneManager() const { return m_sceneRules; }
  AxNPCFuncManager* GetNpcFuncManager() const { return m_npcFuncs; }
  AxCountLimitManager* GetCountLimitManager() const { return m_countLimits; }
  AxToDoListMgr* GetToDoListMgr() const { return m_toDo; }
  AxGMCmdHandler* GetGMCmdHandler() const { return m_gmCmds; }
  GeDataStorage* GetDataStorage() const { return m_dataStorage; }
  AxSerialSystem& GetSystemList() { return m_systemList; }
  // The spell manager's current spell proxy (null without one or without a spell manager).
  SpellProxy* GetCurrentSpellProxy() const { return m_spells ? m_spells->GetSpellProxy() : nullptr; }
  bool IsMainPlayerDying() const { return m_mainPlayerDying; }
  bool IsWorldReady() const { return m_worldReady; }
  bool IsFirstLoadingDone() const { return m_firstLoadingDone; }
  void SetFirstLoadingDone(bool done) { m_firstLoadingDone = done; }
  bool IsAreaMusicRefreshPending() const { return m_areaMusicRefresh; }
  // Asks for the area music to be placed at the main player on the next frame.
  void RequestAreaMusicRefresh() { m_areaMusicRefresh = true; }
  const std::string& GetSceneCursorName(int index) const;
  const char* GetMapFolder() const { return m_mapFolder; }
  // The region decal of the loaded map (hidden until a region spell shows it), or null.
  GeEntity* GetRegionDecal() const { return m_regionDecal; }
  std::vector<TabTargetRecord> GetTabTargets() const { return m_tabTargets.Records(); }

protected:
  InvalidObjectMng* m_invalidObjects = nullptr;
  ManMng* m_npcs = nullptr;
  ManMng* m_players = nullptr;
  ManMng* m_clientMen = nullptr;
  ShikigamiMng* m_shikigami = nullptr;
  LittleSpriteMng* m_sprites = nullptr;
  ZQItemManager* m_items = nullptr;
  std::unique_ptr<AxStoreInfoData> m_storeData, m_horseDepotData;
  AxObjectManager* m_objects = nullptr;
  AxMapLogic* m_mapLogic = nullptr;
  ManPlayer* m_mainPlayer = nullptr;
  bool m_mainPlayerDying = false;
  NiPointer<UCinematicManager> m_cinematics;
  NiPointer<USpellManager> m_spells;
  NiPointer<WarManager> m_war;
  NiPointer<GameSkillTest> m_skillTest;
  NiPointer<ZQQuestGlobalManager> m_quests;
  NiPointer<AxInstanceManager> m_instances;
  NiPointer<AxSceneManager> m_sceneRules;
  NiPointer<AxNPCFuncManager> m_npcFuncs;
  NiPointer<AxCountLimitManager> m_countLimits;
  NiPointer<AxToDoListMgr> m_toDo;
  NiPointer<AxGMCmdHandler> m_gmCmds;
  // Scene objects under the cursor and at the presses, kept as the object handles of their
  // units or entities (0: none).
  uint32_t m_hoverHandle = 0;
  uint32_t m_lastPickedHandle = 0;
  GeDataStorage* m_dataStorage = nullptr;
  GeEntity* m_regionDecal = nullptr;  // the region-spell decal, while shown
  char m_mapFolder[256] = {};
  bool m_areaMusicRefresh = false;
  uint32_t m_leftPressTime = 0;
  uint32_t m_rightPressTime = 0;
  uint32_t m_leftPressHandle = 0;
  uint32_t m_rightPressHandle = 0;
  AxSerialSystem m_systemList{128, 64};
  bool m_worldReady = false;
  bool m_firstLoadingDone = false;
  TabTargetList m_tabTargets;
  std::string m_sceneCursorNames[kSceneCursorCount];
};

// ---- the main player and units
ManPlayer* GetMainPlayer();
// GetMainPlayerId: MapLogicServices.h (the main player's id, 0 outside the world).
uint64_t GetMainPlayerTargetId();
// The main player for its id, else the player manager's unit, else the NPC manager's.
Unit* FindUnitById(uint64_t id);
// The character of the id (the player, another player, an NPC); null for none.
Man* FindManById(uint64_t id);
// The soul flight from the source character, starting on the ground under it and flying into the
// target, whose hit cinematic plays on arrival; the cinematic's name is the name format with the
// number (checked formatting, at most 255 bytes: a script's format never reads past its
// arguments). Nothing when either character or the cinematic is missing.
void PlaySoulFlight(uint64_t source, uint64_t target, float speed, int32_t number,
                    const char* hitCinematic = "common_soul_hurt.cmt", const char* nameFormat = "soul_fly_%02d.cmt");
Unit* FindPlayerById(uint64_t id);
Unit* FindNpcById(uint64_t id);
Unit* FindClientManById(uint64_t id);
// The entity manager's first, then the NPC manager's, then the player manager's.
Unit* FindAnyUnitById(uint64_t id);
Unit* FindUnitByActor(const GeActor* actor);
void AddPlayer(Unit* unit);
// With a non-zero id: whether it is the main player's; with 0: whether the main player carries
// the name.
bool IsMainPlayerIdOrName(uint64_t id, const char* name);
// The id of the only other player (NPC) of that name; 0 for none or several.
uint64_t FindPlayerIdByName(const char* name);
uint64_t FindNpcIdByName(const char* name);
Unit* FindEntityById(uint64_t id);
Unit* FindEntityByActor(const GeActor* actor);
void RemoveEntityById(uint64_t id);

// ---- the world's managers (borrowed)
UCinematicManager* GetCinematicManager();
USpellManager* GetSpellManager();
AxSceneManager* GetSceneManager();
AxNPCFuncManager* GetNpcFuncManager();
// The NPC function manager's value for the running NPC function; -1 without the manager.
int32_t GetNpcFuncValue();
AxCountLimitManager* GetCountLimitManager();
AxToDoListMgr* GetToDoListMgr();
AxGMCmdHandler* GetGMCmdHandler();
AxObjectManager* GetObjectManager();
ZQQuestTrigManager* GetQuestTrigManager();
ZQQuestUIManager* GetQuestUIManager();
ZQQuestInstanceManager* GetQuestInstanceManager();
AxTeamMateQuestInfoManager* GetTeamMateQuestInfoManager();
AxQuestInstance* GetQuestInstance(int32_t questId);

// ---- the ground under the world (false / 0 without the world's map logic)
bool GetGroundHeight(float x, float y, float& height);
bool GetGroundPoint(const GePoint3& in, GePoint3& out);
int32_t GetGroundKind(float x, float y);

// ---- panels, options and tables
// The warehouse's and the mount warehouse's containers (the world's own; tests install theirs).
AxStoreInfoData* GetStorePanelStoreData();
AxStoreInfoData* GetHorseDepotStoreData();
void SetStorePanelStoreData(AxStoreInfoData* data);
void SetHorseDepotStoreData(AxStoreInfoData* data);
GeOptionSet* GetOptionStore();
AxMapInfoTable* GetMapInfoTable();
// CareerToSpellCareer and GetMainPlayerSpellCareer: AxSpellTables.h (the world installs the main
// player's career as their source).

// The first NPC (in id order) of that type id; 0 when none.
uint64_t FindNpcIdByType(int32_t typeId);
// The head panel shows the main player's PK mode (installed by the interface).
void SetPKModePanelHook(void (*show)(int32_t mode));
