#include "GameSource/ZQGameLib/spells/USpellManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"

namespace {

int32_t g_liveProperties = 0;

// The least bytes of an entry: its 32 items as words (strings of length 0).
constexpr uint32_t kMinEntryBytes = 4 * 32;

int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- USpellProperty

USpellProperty::USpellProperty() { ++g_liveProperties; }
USpellProperty::~USpellProperty() { --g_liveProperties; }
int32_t USpellProperty::GetLiveCount() { return g_liveProperties; }

void USpellProperty::Load(UCinematicReader& r) {
  r.Read(propertyKey);
  r.Read(spellType);
  r.Read(targetKind);
  r.Read(relationKind);
  r.Read(integer);
  r.Read(timeValue);
  r.Read(fly.Speed);
  r.Read(fly.HeightOffset);
  r.Read(fly.boneName);
  r.Read(fly.SpreadCount);
  r.Read(fly.FlyKind);
  r.Read(fly.MinAmplitude);
  r.Read(fly.MaxAmplitude);
  r.Read(fly.word);
  r.Read(fly.TargetMode);
  r.Read(flagA);
  r.Read(lockAttack);
  r.Read(autoAttackFollows);
  r.Read(integerC);
  r.Read(flagD);
  r.Read(fly.ModelFile);
  r.Read(fly.furtherText);
  r.Read(burstSoulTimeValue);
  r.Read(ownerMode);
  r.Read(castAtOnce);
  r.Read(tail.AreaShape);
  r.Read(tail.unused);
  r.Read(tail.DecalTexture);
  r.Read(tail.AreaWidth);
  r.Read(tail.AreaLength);
  r.Read(tail.DecalTexture2);
  r.Read(flagE);
}

// ---- loading

bool USpellManager::LoadSpellProperties(UBinaryReader& binary) {
  TraceGameCall("USpellManager::LoadSpellProperties");
  UCinematicReader reader(binary);
  uint32_t count = 0;
  reader.Read(count);
  // Every entry takes at least 128 bytes: a count beyond what is left is cut to it.
  if (count > reader.BytesLeft() / kMinEntryBytes) count = reader.BytesLeft() / kMinEntryBytes;
  for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
    NiPointer<USpellProperty> property = new USpellProperty();
    property->Load(reader);
    if (reader.Failed()) break;
    m_properties.emplace(property->propertyKey, property);  // the first of a key stays
  }
  m_tableTaken = true;
  return !reader.Failed();
}

void USpellManager::LoadKFMPreMap() {
  TraceGameCall("USpellManager::LoadKFMPreMap");
  m_kfmPreMap.clear();
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::unique_ptr<FcfDocument> document =
      FcfDocument::Load((std::string(folder ? folder : "") + "KFMPreMap").c_str());
  if (!document) return;
  const FcfNode* root = document->GetRoot();
  for (size_t i = 0; i < root->GetAttributeCount(); ++i) {
    const FcfAttribute* entry = root->GetAttributeAt(i);
    m_kfmPreMap.emplace(GbkToUpperAscii(entry->GetKey()), entry->ToInt(0));
  }
}

bool USpellManager::FindKFMPrefix(const std::string& prefix, int32_t& code) const {
  const auto it = m_kfmPreMap.find(prefix);
  if (it == m_kfmPreMap.end()) return false;
  code = it->second;
  return true;
}

// ---- look-ups

const tagres_spell* USpellManager::FindRow(int32_t spellId) const {
  if (!m_tableTaken) return nullptr;
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  return table ? table->FindRow(spellId) : nullptr;
}

int32_t USpellManager::GetPropertyKey(int32_t spellId) const {
  if (const tagres_spell* row = FindRow(spellId)) return row->propertyKey;
  if (const AxDataBuffTable* buffs = FindStoredTable<AxDataBuffTable>())
    if (const int32_t key = buffs->GetLinkedValueByIndexKey(spellId)) return key;
  if (const AxDataTrapSpellTable* traps = FindStoredTable<AxDataTrapSpellTable>())
    if (const tagres_trap* trap = traps->FindByTrapId(spellId)) return trap->value32;
  return spellId;
}

const USpellProperty* USpellManager::Find(int32_t spellId) const {
  const auto it = m_properties.find(GetPropertyKey(spellId));
  return it == m_properties.end() ? nullptr : it->second.Get();
}

NiPointer<USpellProperty> USpellManager::FindSpellProperty(int32_t spellId) const {
  return NiPointer<USpellProperty>(const_cast<USpellProperty*>(Find(spellId)));
}

int32_t USpellManager::GetCinematicGroupId(int32_t spellId) const {
  const USpellProperty* property = Find(spellId);
  return property ? property->propertyKey : spellId;
}

void USpellManager::AddSpellProperty(int32_t mapKey, int32_t propertyKey) {
  NiPointer<USpellProperty> property = new USpellProperty();
  property->propertyKey = propertyKey;
  m_properties[mapKey] = property;
}

int32_t USpellManager::GetSpellTargetKind(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p ? p->targetKind : -1;
}
int32_t USpellManager::GetSpellType(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p ? p->spellType : -1;
}
int32_t USpellManager::GetRelationKind(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p ? p->relationKind : -1;
}
bool USpellManager::IsAutoAttackFollow(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p && p->autoAttackFollows;
}
bool USpellManager::IsSpellLockAttack(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p && p->lockAttack;
}
bool USpellManager::IsCastAtOnce(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p && p->castAtOnce;
}
SpellTailBlock USpellManager::GetTailBlock(int32_t spellId) const {
  const USpellProperty* p = Find(spellId);
  return p ? p->tail : SpellTailBlock();
}

int32_t USpellManager::GetSpellRangeMin(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->rangeMin : 0;
}
int32_t USpellManager::GetSpellRangeMax(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->rangeMax : 0;
}
int32_t USpellManager::GetShapeKind(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->shapeKind : 1;
}
const char* USpellManager::GetSpellIcon(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->icon.Get() : "";
}
float USpellManager::GetCastingLength(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? static_cast<float>(row->castingLength) : 0.0f;
}

// ---- costs

int32_t USpellManager::Cost(int32_t spellId, bool hp) const {
  const tagres_spell* row = FindRow(spellId);
  if (!row) return 0;
  const int32_t type = row->costType;
  const int64_t value = row->costValue;
  if (type == (hp ? kCostHp : kCostMp)) return row->costValue;
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  if (type == (hp ? kCostHpPercent : kCostMpPercent)) {
    if (!player) return 0;
    return Saturate(value * (hp ? player->GetMaxHp() : player->GetMaxMp()) / 100);
  }
  if (type == (hp ? kCostHpCareer : kCostMpCareer)) {
    const AxActorAttributeTable* careers = FindStoredTable<AxActorAttributeTable>();
    if (!player || !careers) return 0;
    const int32_t career = static_cast<int32_t>(player->GetCareer()), level = player->GetLevel();
    const int64_t base = hp ? careers->GetValueAt28(career, level) : careers->GetValueAt32(career, level);
    return Saturate(base * value / 100);
  }
  return 0;
}

int32_t USpellManager::GetMPCost(int32_t spellId) const { return Cost(spellId, false); }
int32_t USpellManager::GetHPCost(int32_t spellId) const { return Cost(spellId, true); }

int32_t USpellManager::GetFamilyCost(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row && row->costType == kCostFamily ? row->costValue : 0;
}

// ---- model variants

int64_t USpellManager::ModelVariantOf(const char* modelFile) const {
  std::string name = modelFile ? modelFile : "";
  const size_t slash = GbkFindLastChar(name, '\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  name = GbkToUpperAscii(name);
  // Digits are single bytes: no trail byte lies below 0x40.
  const size_t first = name.find_first_of("0123456789");
  if (first == std::string::npos) return 0;
  const size_t last = name.find_last_of("0123456789");
  if (last - first != 2) return 0;
  int32_t h = 0;
  if (!FindKFMPrefix(name.substr(0, first), h)) return 0;
  int64_t n = 0;
  for (size_t i = first; i < first + 3 && IsDigit(name[i]); ++i) n = n * 10 + (name[i] - '0');
  const size_t after = name.size() - last - 1;
  if (n == 0 || after > 1) return 0;
  const int64_t g = after == 1 ? static_cast<int64_t>(static_cast<unsigned char>(name[last + 1])) - 64 : 0;
  return (g + n * 10 + int64_t(h) * 10000) * 1000;
}

void USpellManager::ApplyModelVariant(uint32_t& spellId, uint64_t casterId) const {
  const int32_t id = static_cast<int32_t>(spellId);
  const tagres_spell* row = FindRow(id);
  if (!row || row->careerCode != 3) return;
  const int32_t key = GetPropertyKey(id);
  spellId = static_cast<uint32_t>(key);
  if (key == 0) return;
  SkillTestUnit unit;
  if (!FindSkillTestUnit(casterId, unit)) return;
  const AxNPCAppearConTable* appearances = FindStoredTable<AxNPCAppearConTable>();
  const tagnpc_appearance_config* look = appearances ? appearances->FindRow(unit.appearanceId) : nullptr;
  if (!look || look->kind == 2 || !*look->modelName.Get()) return;
  const int64_t variant = ModelVariantOf(look->modelName.Get());
  if (variant == 0) return;
  // The code comes from a configuration file: a sum outside the field leaves the key.
  const int64_t sum = int64_t(spellId) + variant;
  if (sum < 0 || sum > int64_t(std::numeric_limits<uint32_t>::max())) return;
  spellId = static_cast<uint32_t>(sum);
}

SpellKillObjectManager& SpellKillObjectManager::Instance() {
  static SpellKillObjectManager manager;
  return manager;
}

USpellManager::USpellManager() {
  for (int32_t kind = 0; kind <= 5; ++kind)
    for (int32_t stage : {1, 3, 6, 8})
      if (SpellStageFunction f = DefaultSpellStage(kind, stage)) m_stages[kind * 16 + stage] = f;
}

void USpellManager::SetStageFunction(int32_t kind, int32_t stage, SpellStageFunction function) {
  if (kind < 0 || kind > 5 || stage < 0 || stage > 15) return;
  if (function) m_stages[kind * 16 + stage] = function;
  else m_stages.erase(kind * 16 + stage);
}

SpellStageFunction USpellManager::GetStageFunction(int32_t kind, int32_t stage) const {
  if (kind < 0 || kind > 5 || stage < 0 || stage > 15) return nullptr;
  const auto it = m_stages.find(kind * 16 + stage);
  return it == m_stages.end() ? nullptr : it->second;
}

int32_t USpellManager::GetSpellHitMode(int32_t spellId) const {
  const auto it = m_hitModes.find(spellId);
  return it == m_hitModes.end() ? 0 : it->second;
}

void USpellManager::AddInstance(USpellInstance* instance) {
  if (instance) m_instances[instance->GetServerInstanceId()] = instance;
}

USpellInstance* USpellManager::FindInstance(uint64_t serverInstanceId) const {
  const auto it = m_instances.find(serverInstanceId);
  return it == m_instances.end() ? nullptr : it->second.Get();
}

int32_t USpellManager::ApplyEventMessage(const uint8_t* body, size_t length, bool own) {
  if (!body || length < 1) return 0;
  size_t count = body[0];
  if (count > (length - 1) / kSpellEventSize) count = (length - 1) / kSpellEventSize;
  int32_t applied = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* event = body + 1 + i * kSpellEventSize;
    // Held across the call: an event may finish or replace the instance.
    NiPointer<USpellInstance> instance = FindInstance(SpellEventReader(event).InstanceId());
    if (!instance) continue;
    if (own ? instance->ApplyOwnEvent(event) : instance->ApplyBroadcastEvent(event)) ++applied;
  }
  return applied;
}

void USpellManager::Update(float seconds) {
  TraceGameCall("USpellManager::Update");
  if (std::isfinite(seconds) && seconds > 0.0f) m_time += seconds;
  // A snapshot: an update may interrupt or finish other instances.
  std::vector<NiPointer<USpellInstance>> running;
  running.reserve(m_instances.size());
  for (const auto& entry : m_instances) running.push_back(entry.second);
  for (const auto& instance : running)
    if (!instance->IsFinished()) instance->Update(m_time);
  for (auto it = m_instances.begin(); it != m_instances.end();) {
    USpellInstance* instance = it->second;
    if (instance->IsFinished() || instance->IsStuck() || instance->IsExpired()) it = m_instances.erase(it);
    else ++it;
  }
}

void USpellManager::DropInstance(USpellInstance* instance) {
  if (!instance) return;
  instance->SetDropped();
  ++m_drops;
}

void USpellManager::FireSpell(int32_t spellId, uint64_t targetId) {
  m_lastFired = spellId;
  m_lastFiredTarget = targetId;
  ++m_fires;
}

void USpellManager::SetSpellCastFlags(int32_t spellId, bool repeat, bool stopsMove) {
  m_castFlags[spellId] = uint8_t((repeat ? 1 : 0) | (stopsMove ? 2 : 0));
}

bool USpellManager::IsRepeatSpell(int32_t spellId) const {
  auto it = m_castFlags.find(spellId);
  return it != m_castFlags.end() && (it->second & 1);
}

bool USpellManager::StopsMoveOnCast(int32_t spellId) const {
  auto it = m_castFlags.find(spellId);
  return it != m_castFlags.end() && (it->second & 2);
}
