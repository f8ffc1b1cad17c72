/*
 * Connects the game's systems to the one live world. The constructor stores itself in g_world and
 * installs hooks for quests, talk, maps, sound, player combat, units and spells; these reach units
 * and managers through the lookup functions further down. The lookups go through g_world when
 * called and answer null, 0 or -1 when there is no world, so callers must expect that. The
 * destructor frees what the world owns and, if it is still the current world, puts default hooks
 * back.
 */
#include "GameSource/ZQGameLib/session/MainWorld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/session/ManPlayerCastServices.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/InstanceWorldServices.h"
#include "GameSource/ZQGameLib/session/WorldRouteSources.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeFootprintManager.h"
#include "GameSource/ZQGameLib/units/ManSpellServices.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeFormat.h"

namespace {
// The name of a temporary item of the kind (-1: goods) and table id, made and removed again.
std::string TempItemName(int32_t kind, uint32_t tableId) {
  // Returns an empty string when there is no item manager or the item can't be created.
  ZQItemManager* items = GetItemManager();
  if (!items) return std::string();
  ZQItem* item = kind < 0 ? items->CreateGoodsByTableId(int32_t(tableId))
                          : items->CreateItemByKind(kind, int32_t(tableId), ZQItemManager::kReasonCreateGoods);
  if (!item) return std::string();
  // Copied into a string of its own before the item is removed, since the item must not be touched
  // afterwards.
  std::string name = item->GetName();
  items->RemoveItem(item->GetHandle(), ZQItemManager::kReasonCreateGoods);
  return name;
}
// Kept apart from the hooks because the world's constructor builds a new PVPWorldHooks and takes
// the panel function from here.
void (*g_pkModePanel)(int32_t mode) = nullptr;
}  // namespace

void SetPKModePanelHook(void (*show)(int32_t mode)) {
  g_pkModePanel = show;
  // Reads the current hooks, changes one field and sets them again, so the other hooks of a
  // running world stay installed.
  PVPWorldHooks hooks = GetPVPWorldHooks();
  hooks.showPKMode = show;
  SetPVPWorldHooks(hooks);
}

namespace {

// The current world: set by the constructor and cleared by the destructor of that same object. It
// doesn't own the world.
MainWorldState* g_world = nullptr;

// An id of 0 stands for no main player.
uint64_t WorldMainPlayerId() {
  ManPlayer* player = g_world ? g_world->GetMainPlayer() : nullptr;
  return player ? player->GetId() : 0;
}

// Uses -1 for no player, so that it can't be mistaken for career 0.
int32_t WorldMainPlayerCareer() {
  ManPlayer* player = g_world ? g_world->GetMainPlayer() : nullptr;
  return player ? player->GetCareer() : -1;
}

// Asks for the map logic as well as the scene map, so ground queries fail until CreateMapLogicOnce
// has run, even if a scene is loaded.
GeSceneMapImpl* WorldSceneMap() {
  if (!g_world || !g_world->GetMapLogic()) return nullptr;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}

// What the local player reaches of the world.
LocalPlayerHooks MakeLocalPlayerHooks() {
  LocalPlayerHooks hooks;
  hooks.findUnit = &FindUnitById;
  hooks.findNpc = &FindNpcById;
  hooks.findPlayer = &FindPlayerById;
  hooks.findNpcByTable = &FindNpcIdByType;
  hooks.findNpcByName = &FindNpcIdByName;
  hooks.requestPitchData = [](uint64_t owner) { AxPitchOperation::RequestPitchData(AxIdType::FromValue(owner)); };
  hooks.isTeammate = [](uint64_t id) { return GetTeamSystem()->IsTeammate(id); };
  // Hit points come from the base info and not from a unit, so a teammate needs no unit in this
  // world to be counted.
  hooks.teammateHasHitPoints = [](uint64_t id) {
    const GeBaseInfoData* info = FindBaseInfoData(id);
    return info && info->GetHp() > 0;
  };
  hooks.showGameText = [](const char* key) { ShowGameTextByKey(-1, key); };
  hooks.mapId = &LogicMapId;
  hooks.videoMode = &IsVideoMode;
  // The world is looked up at the time of the call and not captured, so the hook does nothing once
  // the world is gone.
  hooks.clearUnitEntries = [] {
    if (g_world) g_world->ClearTabTargets();
  };
  // The main layer is there only while the world is the current procedure.
  hooks.showRevivePrompt = [](const uint8_t options[4], int32_t value, int32_t seconds) {
    GetGameInterface().ShowRevivePrompt(options, value, seconds);
  };
  hooks.handleLoot = [](uint8_t kind, int32_t a, int32_t b, uint64_t id) {
    return GetGameInterface().HandleLoot(kind, a, b, id);
  };
  hooks.hideCastBar = [] { GetGameInterface().HideCastBar(); };
  hooks.headPanelTarget = [](uint64_t id, bool refresh) { GetGameInterface().SetHeadTarget(id, refresh); };
  // Every ground of a loaded map is ordinary ground (bit 0) until maps carry ground kinds.
  hooks.groundType = [](float x, float y) {
    float height = 0.0f;
    // The height itself is dropped; only whether the map has ground at the point decides between 1
    // and 0.
    return GetGroundHeight(x, y, height) ? 1 : 0;
  };
  hooks.playFootstep = [](int32_t ground, int32_t mountId, const GePoint3&) {
    AxSoundManager::Instance().PlayFootstep(ground, mountId);
  };
  // The footprint table of a character: the three (atlas cell, size) pairs its look carries.
  hooks.footprintEntry = [](const Unit* unit, int32_t index, std::string& texture, float& size) {
    // Only indices 0 to 2 exist; a false result leaves texture and size as they were.
    if (!unit || index < 0 || index >= 3) return false;
    const AxAppearanceDesc::ChestParam& entry = unit->GetAppearance().chestParams[index];
    // The atlas cell travels as decimal text and addFootprint turns it back into a number: 17
    // becomes "17" and then cell 17 again.
    texture = std::to_string(entry.value);
    size = entry.factor;
    return true;
  };
  // A print on the ground: the entry's text names its cell of the footprint atlas (8 x 8).
  hooks.addFootprint = [](const GePoint3& at, const float rotation[3], bool left, const char* texture, float size) {
    GeFootprintRequest request;
    request.direction = GePoint3{rotation[0], rotation[1], rotation[2]};
    // The request borrows the caller's point, so it must not be kept beyond this call.
    request.position = &at;
    request.size = size;
    const long cell = texture ? std::strtol(texture, nullptr, 10) : 0;
    // Only 0 to 63 are cells of the 8 x 8 atlas. Anything else falls back to cell 0: "70" gives 0,
    // and so does text without a number.
    request.cell = cell >= 0 && cell < 64 ? int32_t(cell) : 0;
    request.mirror = left;
    if (GeFootprintManager* prints = GeFootprintManager::Instance()) prints->AddFootprint(request);
  };
  return hooks;
}

// The id of the only unit of the manager that carries the name; 0 for none or several.
uint64_t OnlyIdByName(const ManMng* manager, const char* name) {
  if (!manager || !name) return 0;
  uint64_t found = 0;
  int matches = 0;
  for (const auto& entry : manager->GetUnits()) {
    if (entry.second->GetName() != name) continue;
    found = entry.first;
    // A second unit with the same name makes the name ambiguous, so the search stops and gives 0
    // instead of picking one.
    if (++matches > 1) return 0;
  }
  return found;
}

template <class T>
T* Borrow(T* counted) {
  // The look-up's reference goes back before the caller sees the object.
  if (counted) counted->Release();
  return counted;
}

// A plain function with the base class as its return type, as the bag data's getter takes a
// function pointer and not the store object. It asks for the container on each call, so a replaced
// one is picked up.
GeInfoDataBase* StorePanelContainer() { return GetStorePanelStoreData(); }

// The settings block arrived: the quest interface traces the saved quests again.
void RestoreTracesOfWorld() {
  // The quest interface may not exist yet or any more when the settings arrive; then nothing is
  // traced.
  if (ZQQuestUIManager* ui = GetQuestUIManager()) ui->RestoreTraces();
}

}  // namespace

MainWorldState::MainWorldState() {
  // Set before the hooks are installed, because they find the world through this pointer.
  g_world = this;
  AxPlayerServerConfig::SetTracedQuestRestorer(&RestoreTracesOfWorld);
  QuestWorldHooks quests;
  quests.dayChanged = &GetServerTime()->dayChanged;
  quests.notify = [](int32_t index) { AxObservableProxy(index).Notify(); };
  quests.instanceManager = &GetQuestInstanceManager;
  quests.trigManager = &GetQuestTrigManager;
  quests.uiManager = &GetQuestUIManager;
  // Gives the caller a list of ids of its own, empty without a world, so it doesn't walk the
  // manager's container.
  quests.npcIds = [] {
    ManMng* npcs = g_world ? g_world->GetNpcManager() : nullptr;
    return npcs ? npcs->GetIdList() : std::vector<uint64_t>();
  };
  quests.npcExists = [](uint64_t id) { return FindNpcById(id) != nullptr; };
  quests.setNpcMarks = [](uint64_t id, int32_t state, const std::string& icon, const std::string& cursor) {
    // FindNpcById returns a plain Unit, and the marks exist only on ManNPC. False tells the quest
    // code that no marks were set.
    auto* npc = dynamic_cast<ManNPC*>(FindNpcById(id));
    if (!npc) return false;
    npc->SetQuestMarkState(state);
    npc->SetHeadIcon(icon);
    npc->SetCursorName(cursor.c_str());
    return true;
  };
  quests.npcFuncManager = [] { return ::GetNpcFuncManager(); };
  quests.convertLinkTags = &AxConvertLinkTags;
  SetQuestWorldHooks(quests);
  InstallInstanceWorldServices();
  // Starts from the hooks already installed, unlike the blocks that begin with an empty struct, so
  // talk hooks set elsewhere are kept.
  NpcTalkHooks talk = GetNpcTalkHooks();
  talk.talkTest = [](uint64_t id) -> int32_t {
    Unit* npc = FindNpcById(id);
    if (!npc) return -1;
    const AxTalkable* talkable = npc->GetTalkable();
    // Three answers: -1 for an unknown unit, 0 when its talk object declines, 1 otherwise. A unit
    // without a talk object therefore counts as able to talk.
    return talkable && !talkable->CanTalk() ? 0 : 1;
  };
  talk.setFacingTarget = [](uint64_t id, uint64_t target) {
    if (Unit* npc = FindNpcById(id)) npc->SetTargetId(target);
  };
  talk.localPlayerId = &GetMainPlayerId;
  talk.position = [](uint64_t id, float out[3]) {
    const Unit* unit = FindUnitById(id);
    if (!unit) return false;
    const GePoint3& p = unit->GetPosition();
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
    return true;
  };
  SetNpcTalkHooks(talk);
  GeBagInfoData::SetStoreDataGetter(&StorePanelContainer);
  // The world owns both store containers; the two setters below only lend their addresses to the
  // panels, and the destructor takes them back before freeing.
  m_storeData = std::make_unique<AxStoreInfoData>();
  m_horseDepotData = std::make_unique<AxStoreInfoData>();
  SetStorePanelStoreData(m_storeData.get());
  SetHorseDepotStoreData(m_horseDepotData.get());
  SetMainPlayerIdSource(&WorldMainPlayerId);
  MapUnitHooks hooks;
  // Units and entities are separate lookups: FindUnitById doesn't search the entity manager, so
  // map code gets one hook for each.
  hooks.findUnit = [](uint64_t id) { return FindUnitById(id) != nullptr; };
  hooks.findEntity = [](uint64_t id) { return FindEntityById(id) != nullptr; };
  SetMapUnitHooks(hooks);
  MapEntityHooks entityHooks;
  entityHooks.createMapModel = [](MapModelPath& record, int32_t, uint64_t id) {
    AxObjectManager* objects = g_world ? g_world->GetObjectManager() : nullptr;
    return objects && CreateMapModelEntity(*objects, record, id) != nullptr;
  };
  entityHooks.hideEntity = [](uint64_t id) {
    // Hides only the actor. The entity stays in its manager and can still be found, unlike with
    // removeEntity below.
    if (AxEntity* entity = GetEntityMng()->Find(id); entity && entity->GetActor()) entity->GetActor()->SetVisible(false);
  };
  entityHooks.removeEntity = [](uint64_t id) { GetEntityMng()->RemoveById(id); };
  entityHooks.fadeEntity = [](uint64_t id, int32_t state) {
    AxEntity* entity = GetEntityMng()->Find(id);
    // Any nonzero state starts the fade with true and 0 starts it with false; the result only says
    // whether the entity was found.
    if (entity) entity->StartFade(state != 0);
    return entity != nullptr;
  };
  SetMapEntityHooks(entityHooks);
  SetMainPlayerCareerSource(&WorldMainPlayerCareer);
  MapSoundHooks sounds;
  sounds.playerPosition = [](GePoint3& out) {
    const ManPlayer* player = g_world ? g_world->GetMainPlayer() : nullptr;
    // The position is the actor's, so a player whose actor isn't there yet gives false and leaves
    // out unchanged.
    const GeActor* actor = player ? player->GetActor() : nullptr;
    if (!actor) return false;
    out = actor->GetPosition();
    return true;
  };
  sounds.playBgMusic = [](const char* name) { AxSoundManager::Instance().PlayBgMusicEvent(name); };
  sounds.playMapMusic = [] {
    AxSoundManager::Instance().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, static_cast<int32_t>(LogicMapId()), nullptr, 0);
  };
  sounds.stopBgMusic = [] { AxSoundManager::Instance().StopBackgroundMusic(); };
  SetMapSoundHooks(sounds);
  SoundUnitHooks soundUnits;
  soundUnits.localPlayerId = [] {
    const ManPlayer* player = g_world ? g_world->GetMainPlayer() : nullptr;
    return player ? player->GetId() : uint64_t(0);
  };
  soundUnits.findUnit = [](uint64_t id, GePoint3& at, int32_t& moveState) {
    const Unit* unit = FindUnitById(id);
    if (!unit) return false;
    at = unit->GetPosition();
    const Man* man = dynamic_cast<const Man*>(unit);
    const int32_t basic = man ? man->GetBasicStateId() : 0;
    // Movement is reduced to three values for the sound code: 1 for the stop state, 2 for the move
    // state and 0 for other states.
    moveState = basic == EXPORT_STATE_STOP ? 1 : basic == EXPORT_STATE_MOVE ? 2 : 0;
    return true;
  };
  soundUnits.mapId = &LogicMapId;
  SetSoundUnitHooks(soundUnits);
  PVPWorldHooks pvp;
  pvp.isOtherPlayer = [](uint64_t id) {
    const Unit* unit = FindUnitById(id);
    return unit && unit->IsOtherPlayer();
  };
  pvp.isGameplayOpen = [](int32_t id) { return GetGameplayManager()->IsGameplayOpen(id); };
  pvp.setPostProcess = [](int32_t effect, float value) {
    if (GeGraphicsModule* graphics = GetGeGraphicsModule()) graphics->SetPostProcessValue(value, effect);
  };
  pvp.goodsName = [](uint32_t tableId) { return TempItemName(-1, tableId); };
  pvp.itemName = [](uint32_t tableId) { return TempItemName(9, tableId); };
  // Put back from the stored pointer, since pvp starts empty; a panel function set before this
  // world existed would be lost without this line.
  pvp.showPKMode = g_pkModePanel;
  pvp.soulFly = [](uint64_t from, uint64_t to, float speed, float number) {
    // The number arrives as a float and loses its fraction here: 3.7 becomes 3.
    PlaySoulFlight(from, to, speed, int32_t(number));
  };
  SetPVPWorldHooks(pvp);
  UnitWorldHooks unitHooks;
  unitHooks.objectManager = [] { return g_world ? g_world->GetObjectManager() : nullptr; };
  unitHooks.groundHeight = &GetGroundHeight;
  SetUnitWorldHooks(unitHooks);
  AppearanceLoaderHooks looks;
  looks.playerAppearance = &BuildPlayerAppearance;
  SetAppearanceLoaderHooks(looks);
  // The setters replace whole hook structs, so a hook left out of a struct built from scratch
  // falls back to its default.
  SetLocalPlayerHooks(MakeLocalPlayerHooks());
  SetWorldRouteHooks(MakeWorldRouteHooks());
  SkillTestWorldHooks skills;
  skills.findUnit = [](uint64_t id, SkillTestUnit& out) {
    const Unit* unit = FindUnitById(id);
    if (!unit) return false;
    out.actionState = unit->GetActionState();
    const Man* man = dynamic_cast<const Man*>(unit);
    out.noTarget = man && man->GetMoveBlock(3);
    out.appearanceId = unit->GetAppearanceId();
    return true;
  };
  skills.isMarked = [](uint64_t id) {
    const ManPlayer* player = g_world ? g_world->GetMainPlayer() : nullptr;
    return player && player->IsMarked(id);
  };
  skills.findEntity = [](uint64_t id, SkillTestEntity& out) {
    // Only an AxEntity has the fields read below; another unit type gives false, as if the id were
    // unknown.
    const AxEntity* entity = dynamic_cast<const AxEntity*>(FindEntityById(id));
    if (!entity) return false;
    out.sequence = entity->GetCurrentSequence();
    out.busy = entity->GetDisabled() != 0;
    out.usable = entity->IsMine();
    return true;
  };
  skills.scriptReady = [] {
    GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Peek();
    // A script module alone isn't enough; its Lua state must exist too before skill tests may call
    // scripts.
    return scripts && scripts->GetLuaState() != nullptr;
  };
  skills.warManager = [] { return g_world ? g_world->GetWarManager() : nullptr; };
  SetSkillTestWorldHooks(skills);
  SetSpellUnitServices(&ManSpellServices::Instance());
  SetSpellCastServices(&ManPlayerCastServices::Instance());
}

// The order matters: the systems are cleared while the units and managers still exist, the lent
// store pointers are withdrawn before their objects are freed, and the hooks are reset last.
MainWorldState::~MainWorldState() {
  m_systemList.Clear();
  UninstallInstanceWorldServices();
  // Compared first, because another world may have installed its own container in the meantime,
  // and that one must stay.
  if (GetStorePanelStoreData() == m_storeData.get()) SetStorePanelStoreData(nullptr);
  if (GetHorseDepotStoreData() == m_horseDepotData.get()) SetHorseDepotStoreData(nullptr);
  m_storeData.reset();
  m_horseDepotData.reset();
  // The main player is taken out through the object manager by its handle and is not deleted here,
  // so this has to come before m_objects is deleted.
  if (m_objects && m_mainPlayer) m_objects->Remove(m_mainPlayer->GetHandle());
  m_mainPlayer = nullptr;
  delete m_mapLogic;
  m_mapLogic = nullptr;
  delete m_invalidObjects;
  delete m_npcs;
  delete m_players;
  delete m_clientMen;
  delete m_shikigami;
  delete m_sprites;
  delete m_items;
  // Deleted after the unit managers, the sprites and the items, so it is still there while they
  // are torn down.
  delete m_objects;
  m_invalidObjects = nullptr;
  m_npcs = m_players = m_clientMen = nullptr;
  m_shikigami = nullptr;
  m_sprites = nullptr;
  m_items = nullptr;
  m_objects = nullptr;
  // If a newer world has already put itself in g_world, the installed hooks are that world's, and
  // resetting them here would cut it off.
  if (g_world == this) {
    g_world = nullptr;
    AxPlayerServerConfig::SetTracedQuestRestorer(nullptr);
    // A default-constructed struct takes the place of the world's hooks, so later calls no longer
    // run the functions installed by the constructor.
    SetQuestWorldHooks(QuestWorldHooks());
    GeBagInfoData::SetStoreDataGetter(nullptr);
    SetMainPlayerIdSource(nullptr);
    SetMapUnitHooks(MapUnitHooks());
    SetMapEntityHooks(MapEntityHooks());
    SetMapSoundHooks(MapSoundHooks());
    SetSoundUnitHooks(SoundUnitHooks());
    SetPVPWorldHooks(PVPWorldHooks());
    SetMainPlayerCareerSource(nullptr);
    SetUnitWorldHooks(UnitWorldHooks());
    SetAppearanceLoaderHooks(AppearanceLoaderHooks());
    SetLocalPlayerHooks(LocalPlayerHooks());
    SetWorldRouteHooks(WorldRouteHooks());
    SetSkillTestWorldHooks(SkillTestWorldHooks());
    SetSpellUnitServices(nullptr);
    SetSpellCastServices(nullptr);
  }
}

// Null before the first world is made and after the current one is destroyed.
MainWorldState* MainWorldState::Instance() { return g_world; }

void MainWorldState::RemoveClientMan(uint64_t id) {
  if (m_clientMen) m_clientMen->Remove(id);
}

// Stores the state for CanMainPlayerMove, which doesn't ask the unit itself; the flag stays as it
// is until the next refresh.
void MainWorldState::RefreshMainPlayerDying() { m_mainPlayerDying = Unit::IsDying(m_mainPlayer); }

// Any one of the four move blocks, 0 to 3, holds the player. Without a main player only the stored
// dying flag decides, so the result can be true.
bool MainWorldState::CanMainPlayerMove() const {
  if (m_mainPlayer) {
    for (int i = 0; i < 4; ++i)
      if (m_mainPlayer->GetMoveBlock(i)) return false;
  }
  return !m_mainPlayerDying;
}

// Does nothing without a scene module, a scene map or an object, so the caller isn't told whether
// the object was attached.
void MainWorldState::AddToSceneMap(GeSceneAttachable* object) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  if (map && object) map->AttachObject(object);
}

void MainWorldState::ShowRoadMark(const GePoint3& point) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // The mark is fetched and placed only when there is a scene map to show it on.
  if (scene && scene->GetSceneMap()) GetRoadMark()->Place(point);
}

// Later calls return the same object, which the destructor deletes; callers must not free it.
AxMapLogic* MainWorldState::CreateMapLogicOnce() {
  if (!m_mapLogic) m_mapLogic = new AxMapLogic();
  return m_mapLogic;
}

const std::string& MainWorldState::GetSceneCursorName(int index) const {
  // Static, so that the reference returned for an index out of range stays valid after the call.
  static const std::string empty;
  return index >= 0 && index < kSceneCursorCount ? m_sceneCursorNames[index] : empty;
}

// ---- units

ManPlayer* GetMainPlayer() { return g_world ? g_world->GetMainPlayer() : nullptr; }

// 0 stands both for no player and for a player without a target.
uint64_t GetMainPlayerTargetId() {
  ManPlayer* player = GetMainPlayer();
  return player ? player->GetTargetId() : 0;
}

Unit* FindPlayerById(uint64_t id) {
  ManMng* players = g_world ? g_world->GetPlayerManager() : nullptr;
  return players ? players->Find(id) : nullptr;
}

Unit* FindNpcById(uint64_t id) {
  ManMng* npcs = g_world ? g_world->GetNpcManager() : nullptr;
  return npcs ? npcs->Find(id) : nullptr;
}

// Client men have their own manager, which FindUnitById and FindAnyUnitById don't search.
Unit* FindClientManById(uint64_t id) {
  ManMng* clientMen = g_world ? g_world->GetClientManManager() : nullptr;
  return clientMen ? clientMen->Find(id) : nullptr;
}

// Tries the main player, then the other players, then the NPCs, and the first match wins. Entities
// are not covered; use FindEntityById or FindAnyUnitById for those.
Unit* FindUnitById(uint64_t id) {
  ManPlayer* player = GetMainPlayer();
  if (player && player->GetId() == id) return player;
  if (Unit* unit = FindPlayerById(id)) return unit;
  return FindNpcById(id);
}

Man* FindManById(uint64_t id) {
  Unit* unit = FindUnitById(id);
  // The IsMan test is what allows the static_cast; a unit of another kind gives null.
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}

// Searches entities first, then NPCs, then the player manager. The main player isn't asked for
// separately, so it is found only if one of these managers holds it.
Unit* FindAnyUnitById(uint64_t id) {
  if (Unit* entity = GetEntityMng()->Find(id)) return entity;
  if (Unit* npc = FindNpcById(id)) return npc;
  return FindPlayerById(id);
}

// Goes from a scene actor back to its unit by comparing pointers, in the same order as
// FindUnitById. Entities have FindEntityByActor.
Unit* FindUnitByActor(const GeActor* actor) {
  if (!g_world || !actor) return nullptr;
  ManPlayer* player = g_world->GetMainPlayer();
  if (player && player->GetActor() == actor) return player;
  if (ManMng* players = g_world->GetPlayerManager())
    if (Unit* unit = players->FindByActor(actor)) return unit;
  ManMng* npcs = g_world->GetNpcManager();
  return npcs ? npcs->FindByActor(actor) : nullptr;
}

void AddPlayer(Unit* unit) {
  if (ManMng* players = g_world ? g_world->GetPlayerManager() : nullptr) players->Add(unit);
}

bool IsMainPlayerIdOrName(uint64_t id, const char* name) {
  ManPlayer* player = GetMainPlayer();
  if (!player) return false;
  // A nonzero id decides alone and the name is then ignored: id 5 against a player with id 7 is
  // false even if the names match.
  if (id != 0) return player->GetId() == id;
  return name && player->GetName() == name;
}

// Names needn't be unique: with two players of the same name the result is 0, as if there were
// none.
uint64_t FindPlayerIdByName(const char* name) { return OnlyIdByName(g_world ? g_world->GetPlayerManager() : nullptr, name); }
uint64_t FindNpcIdByName(const char* name) { return OnlyIdByName(g_world ? g_world->GetNpcManager() : nullptr, name); }

// Takes the first NPC of the type in the manager's own order. Several of one type are no obstacle
// here, unlike in the search by name.
uint64_t FindNpcIdByType(int32_t typeId) {
  ManMng* npcs = g_world ? g_world->GetNpcManager() : nullptr;
  if (!npcs) return 0;
  for (const auto& entry : npcs->GetUnits())
    if (entry.second->GetTypeId() == typeId) return entry.first;
  return 0;
}

// The entity manager comes from its own accessor and not from g_world, so these three calls don't
// depend on a current world.
Unit* FindEntityById(uint64_t id) { return GetEntityMng()->Find(id); }
Unit* FindEntityByActor(const GeActor* actor) { return GetEntityMng()->FindByActor(actor); }
void RemoveEntityById(uint64_t id) { GetEntityMng()->RemoveById(id); }

// ---- managers

UCinematicManager* GetCinematicManager() { return g_world ? g_world->GetCinematicManager() : nullptr; }
USpellManager* GetSpellManager() { return g_world ? g_world->GetSpellManager() : nullptr; }
AxSceneManager* GetSceneManager() { return g_world ? g_world->GetSceneManager() : nullptr; }
AxNPCFuncManager* GetNpcFuncManager() { return g_world ? g_world->GetNpcFuncManager() : nullptr; }
// -1 when there is no function manager.
int32_t GetNpcFuncValue() {
  AxNPCFuncManager* functions = GetNpcFuncManager();
  return functions ? functions->GetFuncValue() : -1;
}
AxCountLimitManager* GetCountLimitManager() { return g_world ? g_world->GetCountLimitManager() : nullptr; }
AxToDoListMgr* GetToDoListMgr() { return g_world ? g_world->GetToDoListMgr() : nullptr; }
AxGMCmdHandler* GetGMCmdHandler() { return g_world ? g_world->GetGMCmdHandler() : nullptr; }
AxObjectManager* GetObjectManager() { return g_world ? g_world->GetObjectManager() : nullptr; }

namespace {
// The quest managers below hang on this one object, so each of them is null whenever the world or
// its quest manager is.
ZQQuestGlobalManager* QuestRoot() { return g_world ? g_world->GetQuestManager() : nullptr; }
}  // namespace

ZQQuestTrigManager* GetQuestTrigManager() {
  ZQQuestGlobalManager* root = QuestRoot();
  // Get hands out the bare pointer and the root keeps the object, so callers should ask again and
  // not store it.
  return root ? root->GetTrigManager().Get() : nullptr;
}
ZQQuestUIManager* GetQuestUIManager() {
  ZQQuestGlobalManager* root = QuestRoot();
  return root ? root->GetUIManager().Get() : nullptr;
}
ZQQuestInstanceManager* GetQuestInstanceManager() {
  ZQQuestGlobalManager* root = QuestRoot();
  return root ? root->GetInstanceManager().Get() : nullptr;
}
AxTeamMateQuestInfoManager* GetTeamMateQuestInfoManager() {
  ZQQuestGlobalManager* root = QuestRoot();
  return root ? root->GetTeamMateManager().Get() : nullptr;
}
// Null can mean that there is no quest manager or that GetInstance found nothing for this quest.
AxQuestInstance* GetQuestInstance(int32_t questId) {
  ZQQuestInstanceManager* instances = GetQuestInstanceManager();
  return instances ? instances->GetInstance(questId) : nullptr;
}

// ---- ground

void PlaySoulFlight(uint64_t source, uint64_t target, float speed, int32_t number, const char* hitCinematic,
                    const char* nameFormat) {
  Unit* from = FindUnitById(source);
  // Both ends must exist at the start, but only the target's id is passed on below, so no pointer
  // to the target is held during the flight.
  if (!from || !FindUnitById(target)) return;
  char name[256];
  // The number takes part in the cinematic's name through the format, so it can select the effect
  // as well as being handed to the arrival callback.
  FormatTo256(name, nameFormat ? nameFormat : "", number);
  UCinematicDataInstance* instance = from->PlayCinematic(name, 0);
  if (!instance) return;
  GePoint3 start = from->GetPosition();
  // Starts as the unit's own height, which remains the starting height if the map has no ground at
  // this point.
  float ground = start.z;
  if (GetGroundHeight(start.x, start.y, ground)) start.z = ground;
  instance->position = start;
  // Counted pointers hold the controller and the callback until the instance and the flight have
  // taken them over.
  NiPointer<UCinematicSoulFlyTrackController> flight =
      new UCinematicSoulFlyTrackController(target, GePoint3{0.0f, 0.0f, 0.0f}, start, 100.0f, 50.0f, speed, 0.0f, 0.0f);
  // Carries what the arrival needs: the instance, the number, the target and the speed.
  NiPointer<USoulFlyCallbackObject> arrival = new USoulFlyCallbackObject(instance, number, target, speed, 0);
  arrival->SetHurtName(hitCinematic);
  flight->SetCallback(arrival);
  instance->AddController(flight);
  // The flight is timed on the cinematic manager's clock, so its start is set to the present time
  // there; without a manager this step is left out.
  if (UCinematicManager* cinematics = GetCurrentCinematicManager()) flight->SetStartTime(cinematics->GetTime());
}

// False without a world, map logic or scene map, and height is then left alone; PlaySoulFlight
// relies on this for its fallback.
bool GetGroundHeight(float x, float y, float& height) {
  GeSceneMapImpl* map = WorldSceneMap();
  return map && map->GetHeight(x, y, height);
}

// Without a world or map logic, out isn't touched. Otherwise x and y are copied even if no ground
// is found, so go by the result before using z.
bool GetGroundPoint(const GePoint3& in, GePoint3& out) {
  if (!g_world || !g_world->GetMapLogic()) return false;
  out.x = in.x;
  out.y = in.y;
  // The height passed in is ignored, so in and out may be the same point.
  float z = 0.0f;
  const bool found = GetGroundHeight(in.x, in.y, z);
  out.z = z;
  return found;
}

int32_t GetGroundKind(float x, float y) {
  GeSceneMapImpl* map = WorldSceneMap();
  // 0 also stands for no map, so it can't be told apart from an area without flags.
  return map ? map->GetAreaFlags(x, y) : 0;
}

// ---- panels, options, tables

namespace {
// Borrowed pointers: the world owns the containers and clears these before freeing them, so they
// can be null whenever no world is running.
AxStoreInfoData* g_worldStoreData = nullptr;
AxStoreInfoData* g_worldHorseDepotData = nullptr;
}  // namespace

AxStoreInfoData* GetStorePanelStoreData() { return g_worldStoreData; }
AxStoreInfoData* GetHorseDepotStoreData() { return g_worldHorseDepotData; }
void SetStorePanelStoreData(AxStoreInfoData* data) { g_worldStoreData = data; }
void SetHorseDepotStoreData(AxStoreInfoData* data) { g_worldHorseDepotData = data; }
GeOptionSet* GetOptionStore() { return GeOptionSet::Instance(); }

// Looked up in the table store on each call, not through g_world, so it doesn't need a current
// world.
AxMapInfoTable* GetMapInfoTable() { return FindStoredTable<AxMapInfoTable>(); }
