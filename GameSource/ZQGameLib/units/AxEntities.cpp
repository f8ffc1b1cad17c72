/*
 * Keeps the server-side records of world entities and runs the entities built from them: map
 * models, traps, triggers and loot. A record goes into a map by id and is wrapped in a model;
 * InitFromModel lets the entity's ApplyModel take its look from that model and then registers it
 * with the entity manager. From then on Update drives fading, highlighting, movement and loot
 * flight, while animation callbacks lead from one sequence to the next. Records, table rows and
 * entity data are looked up by id at each use, so every lookup has to cope with finding nothing.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapModelPath.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxVoice.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/scene/GeSceneModule.h"
#include "net/NetSystem.h"
#include "platform/win32/windows.h"
#include "zqproto.h"

namespace {

// Built on first use. Map nodes do not move, so a pointer from FindEntityRecord stays valid until
// that id is erased.
std::map<uint64_t, AxEntityRecord>& EntityRecords() {
  static std::map<uint64_t, AxEntityRecord> records;
  return records;
}

// Null without an object manager, without a player id, or when the object found is not a Man.
Man* EntityMainMan() {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  return objects && id ? dynamic_cast<Man*>(objects->FindById(id)) : nullptr;
}

// Lowest byte first: 0x1234 in two bytes is written as 34 12.
void PutEntityLe(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

// ---- records and models

const AxEntityRecord* FindEntityRecord(uint64_t id) {
  const auto it = EntityRecords().find(id);
  return it == EntityRecords().end() ? nullptr : &it->second;
}

void StoreEntityRecord(const AxEntityRecord& record) {
  AxEntityRecord& kept = EntityRecords()[record.id];
  // A known id is overwritten in place, so pointers handed out earlier see the new values.
  kept = record;
  if (kept.owners.size() > AxEntityRecord::kMaxOwners) kept.owners.resize(AxEntityRecord::kMaxOwners);
  // Existing entity data is left alone, so storing a record again does not reset its state.
  if (FindEntityData(record.id)) return;
  // The data store's block: a trigger's row id leads it.
  uint8_t block[AxEntityData::kStateSize] = {};
  PutEntityLe(block, uint32_t(record.configId), 4);
  if (AxEntityData* data = GetOrCreateEntityData(record.id)) data->SetState(record.entityKind, block, sizeof block);
}

void RemoveEntityRecord(uint64_t id) { EntityRecords().erase(id); }

GePoint3 AxEntityModel::GetGroundPosition() const {
  // Stays 0 if the height lookup writes nothing.
  float z = 0.0f;
  GetUnitGroundHeight(m_record.x, m_record.y, z);
  return GePoint3{m_record.x, m_record.y, z};
}

std::string AxMoneyTrophyModel::GetModelPath() const { return GetStringTableText("E_STRING_MONEY_ENTITY_MODEL"); }
std::string AxMoneyTrophyModel::GetDropSound() const { return GetStringTableText("E_STRING_MONEY_ENTITY_DROPSOUND"); }
std::string AxMoneyTrophyModel::GetDisplayName() const {
  // Enough for the 20 digits of the largest 64-bit amount plus the unit.
  char text[64];
  std::snprintf(text, sizeof(text), "%llu文", static_cast<unsigned long long>(m_record.amount));
  return text;
}
std::string AxCBESoulTrophyModel::GetModelPath() const { return GetStringTableText("E_STRING_SOUL_ENTITY_MODEL"); }
std::string AxCBESoulTrophyModel::GetDropSound() const { return GetStringTableText("E_STRING_SOUL_ENTITY_DROPSOUND"); }
std::string AxCBESoulTrophyModel::GetDisplayName() const { return "战魂"; }
std::string AxSKExpTrophyModel::GetModelPath() const { return GetStringTableText("E_STRING_SKEXP_ENTITY_MODEL"); }
std::string AxSKExpTrophyModel::GetDropSound() const { return GetStringTableText("E_STRING_SKEXP_ENTITY_DROPSOUND"); }
std::string AxSKExpTrophyModel::GetDisplayName() const { return "元魂"; }

AxTrapModel::AxTrapModel(const AxEntityRecord& record) : AxEntityModel(record) {}
bool AxTrapModel::IsConcealed() const { return false; }

int32_t AxTriggerModel::GetAppearanceId() const {
  const AxDataEntityTable* table = FindStoredTable<AxDataEntityTable>();
  const tagentity_common* row = table ? table->FindRow(m_record.configId) : nullptr;
  // -1 stands for no table or no row; the trigger's ApplyModel then requests no mesh.
  return row ? row->appearanceId : -1;
}
std::string AxTriggerModel::GetDisplayName() const {
  if (m_record.configId == kOwnNameConfig) return m_record.name;
  return m_record.name2;
}

// ---- entities

AxEntity::AxEntity(int32_t type) : Unit(type) {}

AxEntity::~AxEntity() {
  // Done here because the base destructor, which runs next, may end the use of m_actor.
  if (m_actor) NifAttachRegistry::Instance().RemoveActor(m_actor);
}

// Both outputs are optional and are written even on failure; without an actor they are false and
// 0.
bool AxEntity::ActorHasSequence(int32_t sequence, bool* loops, float* length) const {
  bool l = false;
  float len = 0.0f;
  const bool has = m_actor && m_actor->GetAnimationInfo(sequence, l, len);
  if (loops) *loops = l;
  if (length) *length = len;
  return has;
}

// Starts a sequence, or idle when the actor lacks it. Looping sequences become the actor's main
// one and one-shots play as secondary. m_sequence then holds what was really requested, which
// OnSequenceEnd compares against.
void AxEntity::PlaySequence(int32_t sequence, float speed) {
  if (!m_actor) return;
  bool loops = false;
  if (!ActorHasSequence(sequence, &loops)) sequence = kSeqIdle, loops = true;
  if (loops) m_actor->SetSequence(sequence, speed, 0.0f, false);
  else m_actor->SetSecondarySequence(sequence, speed, 0.0f, false);
  // The actor may refuse a start; the entity's cycle follows the request.
  m_sequence = sequence;
  // Tested after the fallback, so an actor without an activation sequence plays no activation
  // cinematic from here.
  if (sequence == kSeqActivate) PlayActivateCinematic();
  if (!m_eventsHooked) HookAnimationEvents();
  // Every sequence but idle uses the move slot.
  if (m_voice) m_voice->PlayVoice(m_sequence == kSeqIdle ? AxPlayVoice::kStandSlot : AxPlayVoice::kMoveSlot);
}

namespace {
// Carries a plain pointer back to the entity, so the callbacks must not fire once the entity is
// gone. The flag picks which of the two entity methods an event reaches.
class EntityEventHandler : public GeEventHandler {
public:
  EntityEventHandler(AxEntity* entity, bool end) : m_entity(entity), m_end(end) {}
  bool Handle(GeEventRecord& record) override {
    return m_end ? m_entity->OnSequenceEnd(record.sequence) : m_entity->OnAnimationEvent();
  }

private:
  AxEntity* m_entity;
  bool m_end;
};
}  // namespace

void AxEntity::HookAnimationEvents() {
  // Set before anything else, so later PlaySequence calls do not install a second pair of
  // handlers.
  m_eventsHooked = true;
  if (!m_actor) return;
  m_actor->SetAnimationCallback(3, new EntityEventHandler(this, true));
  m_actor->SetAnimationCallback(0, new EntityEventHandler(this, false));
}

// Chooses what follows a finished sequence. In the idle cycle, idle sometimes leads to a fidget
// and everything else leads back to idle; outside it the entity holds the activated sequence.
bool AxEntity::OnSequenceEnd(int32_t ended) {
  // A late end of a sequence that has since been replaced must not disturb the current one.
  if (ended != m_sequence) return true;
  // After activation the entity stays activated if the actor has such a sequence; otherwise it
  // returns to the idle cycle.
  if (ended == kSeqActivate) m_idleCycle = !ActorHasSequence(kSeqActivated);
  if (m_idleCycle) {
    if (ended == kSeqIdle) {
      // About one idle end in three starts a fidget; with the other results idle is left as it is.
      if (std::rand() % 3 == 1) PlaySequence(kSeqFidget);
    } else {
      PlaySequence(kSeqIdle);
    }
  } else {
    PlaySequence(kSeqActivated);
  }
  return true;
}

// Only sets the state; the colour changes at the next FadeStep, which Update calls.
void AxEntity::StartFade(bool fadeIn) {
  m_fading = true;
  m_fadeIn = fadeIn;
  m_fadeAlpha = fadeIn ? 0.0f : 1.0f;
}

void AxEntity::SetExpiring(bool expiring) {
  m_expiring = expiring;
  float length = 0.0f;
  float life = 1.0f;
  // Long enough for the activation sequence and never under one second, the time the closing fade
  // takes.
  if (ActorHasSequence(kSeqActivate, nullptr, &length)) life = std::max(length, 1.0f);
  if (expiring) {
    // Expiry uses bit 2 and the trigger highlight bit 0, so neither overwrites the other.
    SetSelectableBit(false, 2);
    m_life = life;
  } else {
    SetSelectableBit(true, 2);
    // Undoes a fade that may already have begun, since the entity is staying after all.
    GeColor colour = GetColor();
    colour.a = 1.0f;
    SetColor(colour);
    m_fading = false;
    m_life = 0.0f;
  }
}

// An entity without data belongs to nobody here. With data, a missing record or an empty owner
// list means it is everyone's; otherwise the main player must be listed.
bool AxEntity::IsMine() const {
  if (!FindEntityData(GetId())) return false;
  const AxEntityRecord* record = FindEntityRecord(GetId());
  if (!record || record->owners.empty()) return true;
  const uint64_t me = GetMainPlayerId();
  return std::find(record->owners.begin(), record->owners.end(), me) != record->owners.end();
}

bool AxEntity::CanActivate() const {
  if (m_disabled) return false;
  const GameSkillTest* rules = GetCurrentSkillTest();
  // Without a current rule object nothing can be activated.
  return rules && rules->IsEntityUsable(GetId());
}

// Builds a message of fixed size: player id in bytes 0-7, count in 8-11, then 8 bytes per entity
// id, so the second id starts at byte 20. Unused slots stay zero.
bool AxEntity::SendActivateRequest(const uint64_t* ids, size_t count) {
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  // Extra ids are dropped, which keeps the writes inside body and the sent count true.
  count = std::min(count, kActivateSlots);
  uint8_t body[kActivateSize] = {};
  PutEntityLe(body, GetMainPlayerId(), 8);
  PutEntityLe(body + 8, count, 4);
  for (size_t i = 0; i < count; ++i) PutEntityLe(body + 12 + 8 * i, ids[i], 8);
  return net->SendMessage(SCENE_MSGID_ENTITY_ACTIVATE, body, int(kActivateSize));
}

bool AxEntity::RequestActivation() {
  const uint64_t id = GetId();
  const bool sent = SendActivateRequest(&id, 1);
  // Set only on success, so a failed send leaves the flag as it was.
  if (sent) m_activationSent = true;
  return sent;
}

// The id is set first because table lookups and the manager go by it. The manager gets the entity
// last, when its look is complete.
void AxEntity::InitFromModel(AxEntityModel& model) {
  m_modelKind = model.GetKind();
  SetId(model.GetId());
  SetFootprint(model.GetFootprint());
  ApplyModel(model);
  // Comes after ApplyModel, since a trigger starts idle there and would replace the activated
  // sequence.
  if (model.IsActivated()) PlaySequence(kSeqActivated);
  RefreshScriptName();
  GetEntityMng()->Add(this);
}

// Does nothing without a voice object. PlaySequence later picks between the two slots filled here.
void AxEntity::SetAppearanceVoices(int32_t appearanceId) {
  AxPlayVoice* voices = GetVoice();
  if (!voices) return;
  voices->SetVoice(AxPlayVoice::kStandSlot, new AxAppearanceVoice(uint32_t(appearanceId), 0));
  voices->SetVoice(AxPlayVoice::kMoveSlot, new AxAppearanceVoice(uint32_t(appearanceId), 3));
}

void AxEntity::SetTitleLine1(const char* text) {
  if (m_actor) m_actor->SetTitleText(1, text);
}
void AxEntity::SetTitleLine0(const char* text) {
  if (m_actor) m_actor->SetTitleText(0, text);
}

namespace {
const tagnpc_appearance_config* EntityLookRow(int32_t appearanceId) {
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  return looks ? looks->FindRow(appearanceId) : nullptr;
}

// The table-28 row of the entity row's appearance.
const tagnpc_appearance_config* ActivationLook(const AxEntity& entity) {
  const tagentity_common* row = entity.GetEntityCommonRow();
  return row ? EntityLookRow(row->appearanceId) : nullptr;
}

// Takes a bare name from a table and adds the extension; null or empty plays nothing.
void PlayNamedCinematic(Unit& unit, const char* name) {
  if (!name || !*name) return;
  unit.PlayCinematic((std::string(name) + ".cmt").c_str(), 0);
}
}  // namespace

const tagentity_common* AxEntity::GetEntityCommonRow() const {
  // -1 means no table row, so the table is not even looked up.
  const int32_t id = GetEntityTableId();
  const AxDataEntityTable* table = id == -1 ? nullptr : FindStoredTable<AxDataEntityTable>();
  return table ? table->FindRow(id) : nullptr;
}

void AxEntity::PlayActivateSound() {
  const tagnpc_appearance_config* look = ActivationLook(*this);
  // Activation borrows the look's hurt voice; a missing row becomes an empty name, which ends the
  // call below.
  const char* name = look ? look->voice[tagnpc_appearance_config::kHurtVoice].Get() : "";
  if (!*name) return;
  const GePoint3 at = GetPosition();
  PlaySoundAtPosition((std::string("Morvath_Sound/") + name).c_str(), at.x, at.y, at.z);
}

// Activation borrows the look's death effect, while PlayAppearanceCinematic below uses the birth
// effect.
void AxEntity::PlayActivateCinematic() {
  if (const tagnpc_appearance_config* look = ActivationLook(*this)) PlayNamedCinematic(*this, look->deathEffect.Get());
}

void Unit::PlayAppearanceCinematic() {
  if (const tagnpc_appearance_config* look = EntityLookRow(int32_t(GetAppearanceId())))
    PlayNamedCinematic(*this, look->birthEffect.Get());
}

UCinematicDataInstance* AxEntity::PlayCinematic(const char* name, int32_t mode) {
  return Unit::PlayCinematic(name, mode);
}

// Moves alpha by the elapsed seconds, so a full fade takes one second. The end value is clamped
// and applied before the fade is switched off, so the last step is never skipped.
void AxEntity::FadeStep(float seconds) {
  if (!m_fading) return;
  m_fadeAlpha += m_fadeIn ? seconds : -seconds;
  bool done = false;
  if (m_fadeIn && m_fadeAlpha >= 1.0f) m_fadeAlpha = 1.0f, done = true;
  if (!m_fadeIn && m_fadeAlpha <= 0.0f) m_fadeAlpha = 0.0f, done = true;
  GeColor colour = GetColor();
  colour.a = m_fadeAlpha;
  SetColor(colour);
  // The plate fades along with the model.
  SetPlateAlpha(m_fadeAlpha);
  if (done) m_fading = false;
}

// Counts down an expiring entity and fades it out over its last second. With life 2.5 and steps of
// 0.5, the third step finds 1.5 - 0.5 <= 1.0 and starts the fade; two half-second fade steps then
// bring alpha and life to 0 together.
void AxEntity::Update(float seconds) {
  Unit::Update(seconds);
  // Tested before the countdown below so that the step crossing 1.0 is caught; m_fading keeps the
  // next step from starting over.
  if (m_life >= 1.0f && m_life - seconds <= 1.0f && !m_fading) StartFade(false);
  if (m_expiring && m_life >= 0.0f) m_life -= seconds;
  FadeStep(seconds);
}

// Reads the kind from byte 0 and two little-endian numbers from bytes 1 and 5. The bytes 02 10 00
// 00 00 give kind 2, a = 16 and b = 0.
void AxEntity::GetLootInfo(uint8_t& kind, int32_t& a, int32_t& b) const {
  const auto word = [this](size_t at) {
    uint32_t v = 0;
    // Bytes past the end count as zero, so a short record is read without leaving it.
    for (size_t i = 0; i < 4 && at + i < m_itemRecord.size(); ++i) v |= uint32_t(m_itemRecord[at + i]) << (8 * i);
    return int32_t(v);
  };
  kind = m_itemRecord.empty() ? 0 : m_itemRecord[0];
  a = word(1), b = word(5);
}

// ---- map models and traps

AxMapModelEntity::AxMapModelEntity() : AxEntity(kObjMapModelEntity) { m_subKind = kSubMapModel; }

namespace {
MapModelPath* MapModelRecordOf(const Unit& unit) {
  const AxMapLogic* logic = GetCurrentMapLogic();
  return logic ? logic->FindMapModel(unit.GetId()) : nullptr;
}
}  // namespace

// Follows the map record's path as long as the player is near. Without a player, record or scene,
// the model keeps its last place and visibility.
void AxMapModelEntity::Update(float seconds) {
  AxEntity::Update(seconds);
  const Man* player = EntityMainMan();
  MapModelPath* record = MapModelRecordOf(*this);
  if (!player || !record || !GeSceneModuleImpl::Peek()) return;
  // Has to precede GetTransform so that the transform belongs to the current time.
  record->Evaluate(timeGetTime());
  float yaw = 0.0f;
  const GePoint3 place = record->GetTransform(yaw).translate;
  const GePoint3 me = player->GetPosition();
  const float dx = place.x - me.x, dy = place.y - me.y, dz = place.z - me.z;
  // Squared distance: 8.1e7 is 9000 x 9000. Records with a creation mode of 2 or more stay visible
  // at any range, and a hidden model is not moved.
  if (dx * dx + dy * dy + dz * dz > 8.1e7f && record->CreationMode() < 2) {
    SetVisibleBit(false, 0);
    return;
  }
  SetVisibleBit(true, 0);
  SetPosition(place);
  // The record's yaw turns the other way: 90 becomes 270.
  if (m_actor) m_actor->SetFacingDegrees(360.0f - yaw, true);
}

// Lets the record choose the next action, with idle for a negative choice. This replaces the base
// class's idle and fidget cycle.
bool AxMapModelEntity::OnSequenceEnd(int32_t ended) {
  const MapModelPath* record = MapModelRecordOf(*this);
  int32_t next = record ? record->PickAction() : -1;
  if (next < 0) next = kSeqIdle;
  bool loops = false;
  // A loop that was chosen again is already running, and restarting it would make it jump.
  if (ActorHasSequence(ended, &loops) && loops && (next == ended || next == m_sequence)) return true;
  PlaySequence(next);
  return true;
}

// Creates, registers and places a map model. Returns null when the object cannot be created or the
// manager does not keep it under the id.
AxMapModelEntity* CreateMapModelEntity(AxObjectManager& objects, MapModelPath& record, uint64_t id) {
  auto* entity = dynamic_cast<AxMapModelEntity*>(objects.Create(kObjMapModelEntity));
  if (!entity) return nullptr;
  entity->SetAppearanceVoices(record.appearanceId);
  entity->SetId(id);
  entity->CreateActorFromFile(record.name.c_str(), true);
  AxEntityMng* entities = GetEntityMng();
  entities->Add(entity);
  // Finding another entity, or none, under the id means ours was not taken. It is removed again so
  // that no unregistered object stays behind.
  if (entities->Find(id) != entity) {
    objects.Remove(entity->GetHandle());
    return nullptr;
  }
  record.Evaluate(timeGetTime());
  float yaw = 0.0f;
  entity->SetPosition(record.GetTransform(yaw).translate);
  if (GeActor* actor = entity->GetActor()) actor->SetFacingDegrees(360.0f - yaw, true);
  entity->SetScale(record.scaleValue);
  entity->PlaySequence(kSeqIdle);
  // Alpha starts at 0 and rises over the first second of updates.
  entity->StartFade(true);
  return entity;
}

AxTrapEntity::AxTrapEntity() : AxEntity(kObjTrapEntity) { m_subKind = kSubTrap; }

void AxTrapEntity::ApplyModel(AxEntityModel& model) {
  auto* trap = dynamic_cast<AxTrapModel*>(&model);
  if (!trap) return;
  m_trapId = trap->GetTrapId();
  SetScale(1.0f);
  const bool concealed = trap->IsConcealed();
  // Visibility is touched only on a change. Bit 1 belongs to concealment, apart from bit 0, which
  // map models use for distance.
  if (concealed != m_concealed) {
    m_concealed = concealed;
    SetVisibleBit(!concealed, 1);
  }
}

// ---- pickable entities and triggers

int32_t AxPickableEntity::CanBeAttacked() const { return CanActivate() ? kInteractPick : kInteractNone; }

// Checks about once a second whether the entity can be activated, and calls SetHighlight only when
// the answer changes.
void AxPickableEntity::Update(float seconds) {
  AxEntity::Update(seconds);
  m_highlightTimer += seconds;
  if (m_highlightTimer < 1.0f) return;
  m_highlightTimer = 0.0f;
  const bool can = CanActivate();
  if (can == m_lastCanActivate) return;
  m_lastCanActivate = can;
  SetHighlight(can);
}

AxTriggerEntity::AxTriggerEntity() : AxPickableEntity(kObjTriggerEntity) {
  m_subKind = kSubTrigger;
  // Has to be in place before ApplyModel calls LoadMesh with this loader's parameters.
  SetLoader(new AppearanceLoader());
}

int32_t AxTriggerEntity::GetEntityTableId() const {
  const AxEntityData* data = FindEntityData(GetId());
  // -1 without entity data, which GetEntityCommonRow takes as no row.
  return data ? data->GetTriggerRowId() : -1;
}

// Switches selection, title and marker together; null names take the marker away.
void AxTriggerEntity::SetHighlight(bool on) {
  SetSelectableBit(on, 0);
  SetTitleBit(on, 0);
  SetSceneMarker(on ? "MesFX.nif" : nullptr, on ? "Scene Root" : nullptr, false);
}

void AxTriggerEntity::ApplyModel(AxEntityModel& model) {
  auto* trigger = dynamic_cast<AxTriggerModel*>(&model);
  if (!trigger) return;
  SetAppearanceVoices(trigger->GetAppearanceId());
  // A row's look loads in the background; without a row the trigger shows no model.
  if (const int32_t look = trigger->GetAppearanceId(); look >= 0)
    LoadMesh(new AppearanceLoader::Params(uint32_t(look), true, 1.0f));
  PlaySequence(kSeqIdle);
  SetTitleLine1(trigger->GetNameText().c_str());
  const std::string display = trigger->GetDisplayName();
  SetTitleLine0(display.c_str());
  SetName(display.c_str());
  // Title and selection start off; Update turns them on through SetHighlight once the trigger can
  // be activated.
  SetTitleBit(false, 0);
  SetSelectableBit(false, 0);
}

namespace {
const tagentity_trigger* TriggerRow(int32_t id) {
  const AxDataEntityCondition* table = FindStoredTable<AxDataEntityCondition>();
  return table ? table->FindRow(id) : nullptr;
}
tagentity_trigger::Condition TransferCondition(const tagentity_trigger& row, int i) {
  // Five numbers per condition in one flat array: condition 2 starts at index 10.
  const int32_t* w = row.transferConditions + 5 * i;
  return tagentity_trigger::Condition{w[0], w[1], w[2], w[3], w[4]};
}
}  // namespace

// The first of the three conditions with one of the types below decides alone. With none the
// transfer is allowed; without data, a row or the support object it is refused.
bool AxTriggerEntity::CheckTransfer() const {
  const AxEntityData* data = FindEntityData(GetId());
  const tagentity_trigger* row = data ? TriggerRow(data->GetTriggerRowId()) : nullptr;
  if (!row) return false;
  for (int i = 0; i < 3; ++i) {
    const tagentity_trigger::Condition c = TransferCondition(*row, i);
    if (c.type == 1 || c.type == 15 || c.type == 17 || c.type == 18) {
      MapTransConditionSupport* support = GetMapTransConditionSupport();
      return support && support->CheckTransfer("TriggerEntity", c.a);
    }
  }
  return true;
}

void AxTriggerEntity::NotifyTransfer() const {
  const AxEntityData* data = FindEntityData(GetId());
  const tagentity_trigger* row = data ? TriggerRow(data->GetTriggerRowId()) : nullptr;
  if (!row) return;
  for (int i = 0; i < 3; ++i) {
    const tagentity_trigger::Condition c = TransferCondition(*row, i);
    // Only the first condition of this type fires the event, because the loop returns after it.
    if (c.type != 18) continue;
    // The cast time of the entity's spell comes with the entity table's rows; 0 until then.
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PickChangMapEntity", double(c.a), 0.0);
    return;
  }
}

// A refused transfer sends nothing. After a send attempt the script event goes out whatever its
// result, and the return value tells only about the send.
bool AxTriggerEntity::RequestActivation() {
  if (!CheckTransfer()) return false;
  const bool sent = AxEntity::RequestActivation();
  NotifyTransfer();
  return sent;
}

// ---- loot

Trophy::Trophy(int32_t type) : AxPickableEntity(type) {
  m_subKind = kSubLoot;
  SetScriptName("Trophy");
}

// Prepares the flight and the look. Flight heights are counted in cells of kCell world units,
// starting 1.2 cells above the ground. A model that is not loot gets the flight values but no
// actor, name or scale.
void Trophy::ApplyModel(AxEntityModel& model) {
  m_ground = model.GetGroundPosition();
  m_start = m_current = m_ground;
  m_ownerId = model.GetOwnerId();
  m_dropKind = model.GetDropObjectKind();
  m_dropConfigId = model.GetDropConfigId();
  auto* loot = dynamic_cast<AxTrophyModel*>(&model);
  if (loot) m_dropSound = loot->GetDropSound();
  m_clock = 0.0f;
  m_vSpeed = 5.0f;
  m_groundCells = m_ground.z / kCell;
  m_z0 = m_groundCells + 1.2f;
  m_height = m_z0;
  ComputeLabelPosition();
  // The later root of z0 + 5t - 5t² = ground. With a drop of 1.2 cells this is 0.5 + sqrt(24 + 25)
  // / 10 = 1.2 seconds.
  m_flightLength = 5.0f / 10.0f + std::sqrt((m_z0 - m_groundCells) * 20.0f + 5.0f * 5.0f) / 10.0f;
  if (!loot) return;
  const std::string path = loot->GetModelPath();
  // The fallback model covers both a missing path and a file that fails to load.
  if (path.empty() || !CreateActorFromFile(path.c_str(), false)) CreateActorFromFile(loot->GetFallbackModelPath().c_str(), false);
  SetScale(loot->GetScale());
  SetVisibleBit(loot->IsShown(), 0);
  SetName(loot->GetDisplayName().c_str());
  if (m_actor) m_direction = m_actor->GetDirection();
}

// Works once per trophy; a second call returns false and leaves the running flight's clock alone.
bool Trophy::StartFlight() {
  if (m_flightStarted) return false;
  m_flightStarted = true;
  m_clock = 0.0f;
  return true;
}

void Trophy::SetHighlight(bool on) {
  SetSceneMarker(on ? "TrophyPickEffect.nif" : nullptr, on ? "Scene Root" : nullptr, false);
}

void Trophy::SetDropData(const uint8_t* data, size_t size) {
  // Null data clears the bytes whatever the size says.
  if (data) m_dropData.assign(data, data + size);
  else m_dropData.clear();
  SetQuality(m_dropData.data(), m_dropData.size());
}
// The label takes the quality's colour; until the quality colours are read every quality shows
// the colour of those outside the table, opaque white.
void Trophy::SetQuality(const uint8_t*, size_t) { m_labelColour = GeColor{1.0f, 1.0f, 1.0f, 1.0f}; }
void MoneyTrophy::SetQuality(const uint8_t*, size_t) {
  // Money has no quality, whatever bytes arrive.
  m_quality = -1;
  m_labelColour = GeColor{1.0f, 1.0f, 1.0f, 1.0f};
}

std::string Trophy::QueryDropPath() const {
  std::string path;
  // The last argument is the only difference from the soul trophy's query, which passes true. The
  // path stays empty if the script delivers no text.
  GeLuaCall("GetTrophyDropPath").Invoke(GeLuaReadText, &path, double(m_dropKind), double(m_dropConfigId), false);
  return path;
}
std::string CBESoulTrophy::QueryDropPath() const {
  std::string path;
  GeLuaCall("GetTrophyDropPath").Invoke(GeLuaReadText, &path, double(m_dropKind), double(m_dropConfigId), true);
  return path;
}

// Places the label 30 pixels above the projected ground point. Update repeats this because the
// view can move; without a scene, or when projection fails, the last position stays.
void Trophy::ComputeLabelPosition() {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  float x = 0.0f, y = 0.0f;
  if (scenes && scenes->ProjectToScreen(GePoint3{m_ground.x, m_ground.y, m_groundCells * kCell}, x, y))
    m_label = GePoint{x, y - 30.0f};
}

void Trophy::PlayDropSound() {
  if (!m_dropSound.empty()) PlaySoundAtPosition(m_dropSound.c_str(), m_ground.x, m_ground.y, m_ground.z);
}

void Trophy::Land() {
  // Sets the exact ground height, as the last flight sample may lie above it.
  SetPosition(GePoint3{m_ground.x, m_ground.y, m_groundCells * kCell});
  const int a = std::rand() % 100, b = std::rand() % 100;
  // Two zeros give no direction: the old facing stays.
  if (a != 0 || b != 0) SetFacing(GePoint{float(a), float(b)}, true);
  (void)(std::rand() % 100);
  PlayDropSound();
  // One past the last step, so neither flight branch in Update runs again and the landing happens
  // once.
  m_step = 21;
}

// Runs the flight after StartFlight, but not while waiting for an owner. The label is hidden at
// the start and shown again after one second, independently of the landing.
void Trophy::Update(float seconds) {
  AxPickableEntity::Update(seconds);
  ComputeLabelPosition();
  if (!m_flightStarted || m_waitOwner) return;
  if (m_clock < 0.01f) GetEntityMng()->SetLabelVisible(GetId(), 0);
  if (!m_labelShown && m_clock >= 1.0f) {
    m_labelShown = true;
    GetEntityMng()->SetLabelVisible(GetId(), 1);
  }
  // The landing comes one update after the step count reaches 20.
  if (m_step == 20) {
    Land();
  } else if (m_clock > 0.03f && m_step < 20) {
    // The arc is divided into 20 steps. For a flight of 1.2 seconds, step 10 is t = 0.6, and the
    // height is z0 + 3.0 - 1.8, or 1.2 cells above the start.
    const float t = float(m_step) * m_flightLength / 20.0f;
    m_height = m_z0 + 5.0f * t - 5.0f * t * t;
    SetPosition(GePoint3{m_current.x, m_current.y, m_height * kCell});
    // m_clock is the whole flight time, so the strides grow: 1 step at 0.05 seconds, 3 at 0.1. The
    // cap makes sure that step 20 is met exactly.
    m_step = std::min(20, m_step + int32_t(m_clock / 0.03f));
  }
  m_clock += seconds;
}

// Hands the trophy to the auto-pick controller when the player is in range and every condition
// holds.
void AutoPickTrophy::Update(float seconds) {
  Trophy::Update(seconds);
  const Man* player = EntityMainMan();
  if (!player) return;
  const GePoint3 me = player->GetPosition(), at = GetPosition();
  const float dx = at.x - me.x, dy = at.y - me.y, dz = at.z - me.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d >= kPickRange || !IsAutoPick()) {
    // Leaving the range or switching auto-pick off re-arms the trophy for the next approach.
    m_activationSent = false;
    return;
  }
  if (m_activationSent || player->GetBasicStateId() != 2 || !GetNetSystem() || !CanActivate()) return;
  // Keeps the controller's answer, so a refused trophy is offered again at the next update.
  m_activationSent = GetAutoPickController()->Add(GetId());
}
