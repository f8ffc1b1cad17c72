/*
 * Answers what a spell is and costs, and runs the live casts from prediction to removal. Questions
 * about a spell turn its id into a property key through GetEffectResId or read its spell-table row
 * through FindRow, which finds nothing until LoadSpellProperties has run. The player's own cast is
 * a client instance under a request serial until the server's start event moves it to the
 * confirmed instances under the server's id; casts without such a prediction are built, confirmed
 * and started from the message. Update drives both maps on one clock and takes out what has ended.
 * Events and scripts can reach back into the manager, so running instances are held by counted
 * pointers.
 */
#include "GameSource/ZQGameLib/spells/USpellManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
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
#include "engine/util/GeLittleEndian.h"

namespace {

// Raised by the constructor and lowered by the destructor of USpellProperty, so it also counts
// properties that are no longer in a manager's map but still referenced elsewhere.
int32_t g_liveProperties = 0;

// The least bytes of an entry: its 32 items as words (strings of length 0).
constexpr uint32_t kMinEntryBytes = 4 * 32;

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a plain cast would give a
// negative cost.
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

// The order of the reads is the stored layout, which differs from the order of the fields in the
// class: the model file comes after flagD, and the two decal textures have the area's width and
// length between them. Moving or dropping one read shifts every item after it.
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
  // With 1000 bytes left, the count is at most 1000 / 128 = 7 here, so a damaged count cannot
  // cause a long run of allocations.
  for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
    NiPointer<USpellProperty> property = new USpellProperty();
    property->Load(reader);
    // Leaves before the entry is filed, so a half-read property never reaches the map; the entries
    // read before it stay.
    if (reader.Failed()) break;
    m_properties.emplace(property->propertyKey, property);  // the first of a key stays
  }
  // Set even when the section broke off. From here on FindRow asks the spell table, so row answers
  // work although some properties may be absent.
  m_tableTaken = true;
  return !reader.Failed();
}

void USpellManager::LoadKFMPreMap() {
  TraceGameCall("USpellManager::LoadKFMPreMap");
  // Cleared before the document is looked for, so a reload without one ends with an empty map, not
  // with the old prefixes.
  m_kfmPreMap.clear();
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::unique_ptr<FcfDocument> document =
      FcfDocument::Load((std::string(folder ? folder : "") + "KFMPreMap").c_str());
  if (!document) return;
  const FcfNode* root = document->GetRoot();
  for (size_t i = 0; i < root->GetAttributeCount(); ++i) {
    const FcfAttribute* entry = root->GetAttributeAt(i);
    // Keys are brought to upper case as ModelVariantOf does with model names, otherwise the
    // look-up would miss. When two keys differ only in case, the first one stays.
    m_kfmPreMap.emplace(GbkToUpperAscii(entry->GetKey()), entry->ToInt(0));
  }
}

// On a miss, code keeps the value the caller gave it.
bool USpellManager::FindKFMPrefix(const std::string& prefix, int32_t& code) const {
  const auto it = m_kfmPreMap.find(prefix);
  if (it == m_kfmPreMap.end()) return false;
  code = it->second;
  return true;
}

// ---- look-ups

bool USpellManager::FindSpellGroup(int32_t spellId, int32_t& group) const {
  const tagres_spell* row = FindRow(spellId);
  if (!row) return false;
  group = row->groupId;
  return true;
}

// The single way to a spell row: null before the table is taken, when no such table is stored, or
// when the table has no row for the id. The callers turn null into their default answers.
const tagres_spell* USpellManager::FindRow(int32_t spellId) const {
  if (!m_tableTaken) return nullptr;
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  return table ? table->FindRow(spellId) : nullptr;
}

// A spell row decides even if its key is 0, while a key of 0 from the buff table falls through to
// the traps. The id itself as the last answer lets a property filed directly under that id be
// found.
int32_t USpellManager::GetEffectResId(int32_t spellId) const {
  if (const tagres_spell* row = FindRow(spellId)) return row->propertyKey;
  if (const AxDataBuffTable* buffs = FindStoredTable<AxDataBuffTable>())
    if (const int32_t key = buffs->GetLinkedValueByIndexKey(spellId)) return key;
  if (const AxDataTrapSpellTable* traps = FindStoredTable<AxDataTrapSpellTable>())
    if (const tagres_trap* trap = traps->FindByTrapId(spellId)) return trap->value32;
  return spellId;
}

// The pointer belongs to m_properties and is not counted here; AddSpellProperty on the same key
// can release the object behind it.
const USpellProperty* USpellManager::Find(int32_t spellId) const {
  const auto it = m_properties.find(GetEffectResId(spellId));
  return it == m_properties.end() ? nullptr : it->second.Get();
}

// Hands out the shared object, not a copy: a change made through it is seen by every later look-up
// of that key.
NiPointer<USpellProperty> USpellManager::FindSpellProperty(int32_t spellId) const {
  return NiPointer<USpellProperty>(const_cast<USpellProperty*>(Find(spellId)));
}

// Gives the key stored in the property, which can differ from the key it is filed under. After
// AddSpellProperty(500, 70), an id that resolves to 500 answers 70.
int32_t USpellManager::GetCinematicGroupId(int32_t spellId) const {
  const USpellProperty* property = Find(spellId);
  return property ? property->propertyKey : spellId;
}

void USpellManager::AddSpellProperty(int32_t mapKey, int32_t propertyKey) {
  NiPointer<USpellProperty> property = new USpellProperty();
  property->propertyKey = propertyKey;
  // Assignment replaces an entry already there, whereas loading keeps the first. Apart from its
  // key the new property has default values, so its spell type and target kind answer -1 as for an
  // unknown spell.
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
// An unknown spell answers false although a property's own default for this flag is true.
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
  // One routine serves both resources: hp picks which three cost types count, and a row with a
  // cost of another type answers 0. A spell that costs MP therefore has an HP cost of 0.
  const tagres_spell* row = FindRow(spellId);
  if (!row) return 0;
  const int32_t type = row->costType;
  const int64_t value = row->costValue;
  // A flat cost needs no player, so it is answered before the player's record is used.
  if (type == (hp ? kCostHp : kCostMp)) return row->costValue;
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  if (type == (hp ? kCostHpPercent : kCostMpPercent)) {
    if (!player) return 0;
    // Multiplies before dividing, in 64 bits: 5 percent of 2,000,000,000 passes through
    // 10,000,000,000, which 32 bits cannot hold, and gives 100,000,000. The division drops the
    // fraction, so 15 percent of 50 is 7.
    return Saturate(value * (hp ? player->GetMaxHp() : player->GetMaxMp()) / 100);
  }
  if (type == (hp ? kCostHpCareer : kCostMpCareer)) {
    const AxActorAttributeTable* careers = FindStoredTable<AxActorAttributeTable>();
    if (!player || !careers) return 0;
    const int32_t career = static_cast<int32_t>(player->GetCareer()), level = player->GetLevel();
    // Here the percentage is taken of the career table's value for the player's career and level,
    // not of the player's current maximum. A base of 800 with a cost value of 25 gives 200.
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
  // Worked example: "x\abc012b" becomes "ABC012B", with digits from index 3 to 5. If prefix "ABC"
  // has code 7, then n is 12 and the trailing B counts 2, so the result is (2 + 120 + 70000) x
  // 1000 = 70122000.
  std::string name = modelFile ? modelFile : "";
  // The search has to know GBK, because the second byte of a two-byte character can have the value
  // of a backslash and a plain search would cut the name inside that character.
  const size_t slash = GbkFindLastChar(name, '\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  name = GbkToUpperAscii(name);
  // Digits are single bytes: no trail byte lies below 0x40.
  const size_t first = name.find_first_of("0123456789");
  if (first == std::string::npos) return 0;
  const size_t last = name.find_last_of("0123456789");
  // Only the distance between the first and last digit is tested, not the character between them.
  // The loop below stops at a non-digit, so "1X2" gives n = 1.
  if (last - first != 2) return 0;
  int32_t h = 0;
  if (!FindKFMPrefix(name.substr(0, first), h)) return 0;
  int64_t n = 0;
  for (size_t i = first; i < first + 3 && IsDigit(name[i]); ++i) n = n * 10 + (name[i] - '0');
  const size_t after = name.size() - last - 1;
  // At most one character may follow the digits, so a name that still carries an extension such as
  // ".kfm" has no variant.
  if (n == 0 || after > 1) return 0;
  // Counts from 'A' = 1. The cast to unsigned char keeps bytes from 0x80 up positive where char is
  // signed.
  const int64_t g = after == 1 ? static_cast<int64_t>(static_cast<unsigned char>(name[last + 1])) - 64 : 0;
  return (g + n * 10 + int64_t(h) * 10000) * 1000;
}

// Works in two steps: the id is first replaced by its property key, then the variant is added.
// Each return after the replacement leaves the plain key, while the returns before it leave the id
// as it came.
void USpellManager::ApplyModelVariant(uint32_t& spellId, uint64_t casterId) const {
  const int32_t id = static_cast<int32_t>(spellId);
  const tagres_spell* row = FindRow(id);
  if (!row || row->careerCode != 3) return;
  const int32_t key = GetEffectResId(id);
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
  // A key of 1200 with variant 70122000 gives 70123200. A prefix code of 430 already adds
  // 4,300,000,000, more than 32 unsigned bits hold, so the plain key remains.
  if (sum < 0 || sum > int64_t(std::numeric_limits<uint32_t>::max())) return;
  spellId = static_cast<uint32_t>(sum);
}

// ---- kills

SpellKillObjectManager& SpellKillObjectManager::Instance() {
  static SpellKillObjectManager manager;
  return manager;
}

// The map holds a serial, not a pointer, so a killer that has since been removed is simply not
// found and nothing plays.
void SpellKillObjectManager::Remove(uint64_t unitId) {
  const auto it = m_kills.find(unitId);
  if (it == m_kills.end()) return;
  const uint64_t serial = it->second;
  // Erased before the killer plays, so results that file this unit again make a new entry that is
  // not wiped afterwards. The serial is copied first because the erase invalidates the iterator.
  m_kills.erase(it);
  USpellManager* spells = GetCurrentSpellManager();
  // Held while it plays: its results may end it or reach scripts that end it.
  NiPointer<USpellInstance> killer = spells ? spells->FindInstance(serial) : nullptr;
  if (killer) killer->PlayAll();
}

// ---- building

SpellBuilder& SpellBuilder::Instance() {
  static SpellBuilder builder;
  return builder;
}

// The callbacks are given the serial rather than the instance. A null property counts as
// TargetMode 0 and gets the plain fly callback; a mode outside 0 to 3 sets none.
NiPointer<USpellInstance> SpellBuilder::Build(USpellProperty* property, uint64_t serial) const {
  NiPointer<USpellInstance> instance = new USpellInstance();
  instance->SetEventCallback(new UEventCallbackObject(serial));
  const FlyParams* fly = property ? &property->fly : nullptr;
  const int32_t mode = fly ? fly->TargetMode : 0;
  if (mode == 0) instance->SetFlyCallback(new UFlyCallbackObject(serial));
  else if (mode == 1 || mode == 3) instance->SetFlyCallback(new UFLyCallbackByTarget(serial));
  else if (mode == 2) instance->SetFlyCallback(new UFlyChainCallbackByTarget(serial));
  instance->SetFlyController(CreateFlyController(fly));
  return instance;
}

USpellManager::USpellManager() = default;

// Instances are released before the properties they were built from. The proxy pointer is only
// dropped, since the manager does not own the proxies: FireSpell takes them from their shared
// Instance() objects.
USpellManager::~USpellManager() {
  m_client.clear();
  m_confirmed.clear();
  m_serialToInstance.clear();
  m_proxy = nullptr;
  SpellProxyRegional::ReleaseDecals();
  m_properties.clear();
  m_kfmPreMap.clear();
}

SpellStageFunction USpellManager::GetStageFunction(int32_t kind, int32_t stage) const {
  // The stage look-up is reached only with a type and stage inside these sets; other pairs answer
  // null here.
  if (kind < 0 || kind > 5 || (stage != 1 && stage != 3 && stage != 6 && stage != 8)) return nullptr;
  return DefaultSpellStage(kind, stage);
}

int32_t USpellManager::GetSpellHitMode(int32_t spellId) const {
  const auto it = m_hitModes.find(spellId);
  return it == m_hitModes.end() ? 0 : it->second;
}

int32_t USpellManager::GetEffectType(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->effectType : 0;
}

// ---- instances

NiPointer<USpellInstance> USpellManager::BuildInstance(int32_t spellId) {
  USpellProperty* property = const_cast<USpellProperty*>(Find(spellId));
  // Without a property no serial is used up.
  if (!property) return nullptr;
  ++m_serial;
  // The all-ones value is never given out; the counter goes on at 0 instead. Server-started
  // instances draw from this same counter, so they and the predicted ones do not share serials
  // while it runs on undisturbed.
  if (m_serial == ~uint64_t{0}) m_serial = 0;
  NiPointer<USpellInstance> instance = SpellBuilder::Instance().Build(property, m_serial);
  instance->SetSpellId(static_cast<uint32_t>(spellId));
  instance->SetRequestSerial(m_serial);
  instance->SetProperty(property);
  return instance;
}

NiPointer<USpellInstance> USpellManager::CreateInstance(int32_t spellId) {
  NiPointer<USpellInstance> instance = BuildInstance(spellId);
  // ApplySpellEvents and OnSpellFail find the prediction again by this serial.
  if (instance) m_client[instance->GetRequestSerial()] = instance;
  return instance;
}

// The confirmed map is asked first, so a serial still leads to its instance after the server's
// start has moved it out of the client map. The pointer is not counted: a caller that lets the
// instance play must hold it.
USpellInstance* USpellManager::FindInstance(uint64_t serial) const {
  const auto id = m_serialToInstance.find(serial);
  if (id != m_serialToInstance.end())
    if (USpellInstance* confirmed = FindConfirmed(id->second)) return confirmed;
  const auto it = m_client.find(serial);
  return it == m_client.end() ? nullptr : it->second.Get();
}

USpellInstance* USpellManager::FindConfirmed(uint64_t instanceId) const {
  const auto it = m_confirmed.find(instanceId);
  return it == m_confirmed.end() ? nullptr : it->second.Get();
}

// Returns a counted pointer so that the caller can remove the map entry and go on using the
// instance.
NiPointer<USpellInstance> USpellManager::FindClient(uint64_t serial) const {
  const auto it = m_client.find(serial);
  return it == m_client.end() ? nullptr : it->second;
}

// Leaves the serial's link to a server id alone, so a confirmed instance can still be found by its
// serial.
void USpellManager::RemoveClient(uint64_t serial) { m_client.erase(serial); }

// An instance already filed under this id is replaced. The message functions therefore look for a
// running one first.
void USpellManager::Confirm(uint64_t instanceId, USpellInstance* instance) {
  if (!instance) return;
  m_serialToInstance[instance->GetRequestSerial()] = instanceId;
  m_confirmed[instanceId] = instance;
}

void USpellManager::Update(float seconds) {
  TraceGameCall("USpellManager::Update");
  // Releases what HoldUntilUpdate kept during the time since the previous update.
  m_held.clear();
  // A negative, zero or non-finite step leaves the clock where it is, but the instances are still
  // updated. The sum is kept in double because near 100,000 seconds neighbouring float values are
  // about 0.008 apart and a short step would be lost.
  if (std::isfinite(seconds) && seconds > 0.0f) m_clock += seconds;
  const float now = static_cast<float>(m_clock);
  // Snapshots held while they update: an update may end, add or remove other instances.
  auto run = [&](std::map<uint64_t, NiPointer<USpellInstance>>& map, bool confirmed) {
    std::vector<std::pair<uint64_t, NiPointer<USpellInstance>>> running(map.begin(), map.end());
    for (auto& [key, instance] : running) {
      // The snapshot decides who is visited: an instance taken out of the map by an earlier one in
      // this pass still gets its turn, and one added to this map waits for the next update.
      if (!instance->IsFinished()) instance->Update(now);
      if (!instance->IsFinished() && !instance->IsStuck() && !instance->IsExpired()) continue;
      SpellInstanceFinish(instance);
      // Looked up again because the update or the finish may have changed the map. If the key is
      // gone or now names another instance, that entry is left alone.
      const auto it = map.find(key);
      if (it == map.end() || it->second != instance) continue;
      map.erase(it);
      // Confirmed instances also have a link from serial to id, which would otherwise stay behind
      // for good.
      if (confirmed) m_serialToInstance.erase(instance->GetRequestSerial());
    }
  };
  run(m_client, false);
  run(m_confirmed, true);
}

// ---- server messages

namespace {

// The buff records of both spell messages, handed to the buff synchronisation's appliers.
SpellBuffSyncHook g_delBuff = nullptr;
SpellBuffSyncHook g_addBuff = nullptr;

// A view of the message body that copies nothing, so it must not outlive the body. U32 and U64
// answer 0 for a field that does not fit; Event does no check and needs an index below
// EventCount().
struct SpellPacket {
  const uint8_t* bytes;
  size_t length;
  uint32_t U32(size_t at) const { return at + 4 <= length ? GetLeU32(bytes, at) : 0; }
  uint64_t U64(size_t at) const { return at + 8 <= length ? GetLeU64(bytes, at) : 0; }
  // The events present, up to the count byte.
  size_t EventCount() const {
    if (length <= SpellPacketAt::EventCount) return 0;
    const size_t count = bytes[SpellPacketAt::EventCount];
    // The subtraction is unsigned and needs a body that reaches the event array; both message
    // functions return early for a shorter one. The division drops an incomplete last event, so a
    // count byte of 5 with room for two and a half events gives 2.
    const size_t present = (length - SpellPacketAt::EventArray) / kSpellEventSize;
    return count < present ? count : present;
  }
  const uint8_t* Event(size_t i) const { return bytes + SpellPacketAt::EventArray + i * kSpellEventSize; }
};

void ApplyBuffRecords(const SpellPacket& p, size_t countAt, size_t recordsAt, size_t size, SpellBuffSyncHook hook) {
  if (countAt >= p.length) return;
  size_t count = p.bytes[countAt];
  if (count > SpellPacketAt::BuffRecordsMax) count = SpellPacketAt::BuffRecordsMax;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = recordsAt + i * size;
    // The first record that does not fit ends the loop, so a hook never gets a partial record.
    if (at + size > p.length) return;
    if (hook) hook(p.bytes + at, size);
  }
}

// Removals run before additions, so a buff that one message both removes and adds gets its
// addition last.
void ApplyBuffPart(const SpellPacket& p) {
  using namespace SpellPacketAt;
  ApplyBuffRecords(p, BuffInfo + DelBuffNum, BuffInfo + DelBuffInfo, DelBuffSize, g_delBuff);
  ApplyBuffRecords(p, BuffInfo + AddBuffNum, BuffInfo + AddBuffInfo, AddBuffSize, g_addBuff);
}

// The owner of a relation: its data when its type is 1 or 2, else the caster.
uint64_t RelationOwner(const SpellEventReader& r, size_t typeAt, size_t dataAt, uint64_t caster) {
  const uint8_t type = r.U8(typeAt);
  return type == 1 || type == 2 ? r.U64(dataAt) : caster;
}

// Turns the target fields of an event into a SpellTarget. An unknown kind is kept in the result
// with the other fields at their defaults.
SpellTarget ReadTarget(const SpellEventReader& r, size_t typeAt, size_t paramAt) {
  namespace at = SpellEventAt;
  SpellTarget target;
  SpellUnitServices& units = GetSpellUnitServices();
  auto point = [&](size_t xAt, size_t yAt) {
    const float x = static_cast<float>(r.I32(paramAt + xAt)), y = static_cast<float>(r.I32(paramAt + yAt));
    // The message carries x and y only; the height is taken from the ground at that place.
    return GePoint3{x, y, units.GetGroundHeight(x, y)};
  };
  target.kind = r.U8(typeAt);
  switch (target.kind) {
    case 0:
    case SpellTarget::kUnit: target.id = r.U64(paramAt + at::TargetRid); break;
    case SpellTarget::kPoint:
      target.pointValue = units.GetCurrentMapId();
      target.point = point(at::TargetX, at::TargetY);
      break;
    case SpellTarget::kPointDir:
      target.pointValue = units.GetCurrentMapId();
      target.point = point(at::TargetX, at::TargetY);
      target.point2 = point(at::TargetX2, at::TargetY2);
      break;
    default: break;
  }
  return target;
}

}  // namespace

void SetSpellBuffSyncHooks(SpellBuffSyncHook removal, SpellBuffSyncHook addition) {
  g_delBuff = removal;
  g_addBuff = addition;
}

// Builds without filing or starting, which leaves the caller room to set the target before
// ConfirmAndStart.
NiPointer<USpellInstance> USpellManager::StartServerInstance(uint32_t spellId, uint64_t instanceId, uint64_t caster,
                                                             uint64_t owner) {
  NiPointer<USpellInstance> instance = BuildInstance(static_cast<int32_t>(spellId));
  if (!instance) return nullptr;
  instance->SetCasterId(caster);
  instance->SetOwner(owner);
  instance->SetServerInstanceId(instanceId);
  return instance;
}

void USpellManager::ConfirmAndStart(uint64_t instanceId, USpellInstance* instance) {
  // Filed before it starts, so whatever the start sets off can already find the instance by its id
  // or serial. The instance must not be null.
  Confirm(instanceId, instance);
  instance->Start(static_cast<float>(m_clock));
}

void USpellManager::ApplySpellMessage(const void* body, int length) {
  TraceGameCall("USpellManager::ApplySpellMessage");
  if (!body || length <= 0) return;
  const SpellPacket p{static_cast<const uint8_t*>(body), static_cast<size_t>(length)};
  // A body too short to reach the event array is dropped whole, buff part included.
  if (p.length < SpellPacketAt::EventArray) return;
  const uint64_t instanceId = p.U64(SpellPacketAt::InstanceID);
  namespace at = SpellEventAt;
  for (size_t i = 0, n = p.EventCount(); i < n; ++i) {
    const uint8_t* event = p.Event(i);
    const SpellEventReader r(event);
    // Held while it plays: an event may end it and scripts may reach the manager.
    NiPointer<USpellInstance> running = FindConfirmed(instanceId);
    if (event[0] == BC_SPELL_CASTING_START) {
      if (running) {  // a second start of a running instance: it takes the event
        running->ApplyBroadcastEvent(event);
        continue;
      }
      // Read afresh for each start event, because ApplyModelVariant changes this local copy.
      uint32_t spellId = p.U32(SpellPacketAt::SpellID);
      const uint64_t caster = r.U64(at::StartCaster);
      ApplyModelVariant(spellId, caster);
      NiPointer<USpellInstance> instance = StartServerInstance(
          spellId, instanceId, caster, RelationOwner(r, at::StartRelationType, at::StartRelationData, caster));
      // Without a property no instance exists, so later events of this id find nothing to act on,
      // apart from the effect case below.
      if (!instance) continue;
      instance->SetTarget(ReadTarget(r, at::StartTargetType, at::StartTargetParam));
      ConfirmAndStart(instanceId, instance);
      continue;
    }
    if (!running && event[0] == BC_SPELL_CASTING_EFFECT) {
      const int32_t spellId = static_cast<int32_t>(p.U32(SpellPacketAt::SpellID));
      const int32_t type = GetSpellType(spellId);
      // For spell types 3 and 4 an effect can arrive with no start seen. The instance is then made
      // from the effect event, without a target or model variant, and takes that same event below.
      if (type == 3 || type == 4) {
        const uint64_t caster = r.U64(at::EffectCaster);
        running = StartServerInstance(spellId, instanceId, caster,
                                      RelationOwner(r, at::EffectRelationType, at::EffectRelationData, caster));
        if (running) ConfirmAndStart(instanceId, running);
      }
    }
    if (running) running->ApplyBroadcastEvent(event);
  }
  ApplyBuffPart(p);
}

void USpellManager::ApplySpellEvents(const void* body, int length) {
  TraceGameCall("USpellManager::ApplySpellEvents");
  if (!body || length <= 0) return;
  const SpellPacket p{static_cast<const uint8_t*>(body), static_cast<size_t>(length)};
  if (p.length < SpellPacketAt::EventArray) return;
  const uint64_t instanceId = p.U64(SpellPacketAt::InstanceID);
  namespace at = SpellEventAt;
  for (size_t i = 0, n = p.EventCount(); i < n; ++i) {
    const uint8_t* event = p.Event(i);
    const SpellEventReader r(event);
    NiPointer<USpellInstance> running = FindConfirmed(instanceId);
    // For the player's own casts, events other than a start never create an instance; without a
    // running one they are passed over.
    if (event[0] != SPELL_CASTING_START) {
      if (running) running->ApplyOwnEvent(event);
      continue;
    }
    if (running) {  // a second start of a running instance: it takes the event
      running->ApplyOwnEvent(event);
      continue;
    }
    const uint64_t serial = r.U64(at::OwnStartRequestFlow);
    // The server has accepted a predicted cast. The same instance moves from the client map to the
    // confirmed one and is not started again. It is confirmed before it is removed, so its serial
    // can be looked up throughout.
    if (NiPointer<USpellInstance> predicted = FindClient(serial)) {
      predicted->SetServerInstanceId(instanceId);
      Confirm(instanceId, predicted);
      RemoveClient(serial);
      continue;
    }
    // No prediction matches, so the cast is built from the message. It gets a fresh serial from
    // the manager's counter, not the one in the message.
    const uint64_t caster = r.U64(at::OwnStartCaster);
    NiPointer<USpellInstance> instance =
        StartServerInstance(p.U32(SpellPacketAt::SpellID), instanceId, caster,
                            RelationOwner(r, at::OwnStartRelationType, at::OwnStartRelationData, caster));
    if (!instance) continue;
    instance->SetTarget(ReadTarget(r, at::OwnStartTargetType, at::OwnStartTargetParam));
    ConfirmAndStart(instanceId, instance);
  }
  ApplyBuffPart(p);
}

void USpellManager::OnSpellFail(const void* body, int length) {
  TraceGameCall("USpellManager::OnSpellFail");
  if (!body || length < static_cast<int>(SpellCastFailAt::Size)) return;
  const uint8_t* b = static_cast<const uint8_t*>(body);
  const int32_t spellId = static_cast<int32_t>(GetLeU32(b, SpellCastFailAt::SpellID));
  const uint64_t serial = GetLeU64(b, SpellCastFailAt::RequestFlow);
  const int32_t error = static_cast<int32_t>(GetLeU32(b, SpellCastFailAt::ErrorCode));
  SpellUnitServices& units = GetSpellUnitServices();
  // Noted before the prediction is looked up, so the refusal counts even if the instance is
  // already gone. The normal attack is exempt and can be tried again at once.
  if (spellId != units.GetNormalAttackSpell()) units.RefuseSpell(spellId, kRefusalSeconds);
  NiPointer<USpellInstance> instance = FindClient(serial);
  if (!instance) return;
  instance->SetState(USpellInstance::kEnded);
  if (!units.HasLocalPlayer()) return;
  // Spells of this effect type are finished and removed right here; others stay in the client map
  // for Update to deal with.
  if (GetEffectType(spellId) == kFinishAtOnceEffect) {
    SpellInstanceFinish(instance);
    RemoveClient(serial);
    units.ReleaseLocalCast();
  }
  if (SpellCDMgr* cooldowns = GetLocalSpellCooldowns()) cooldowns->CancelCooldown(spellId);
  units.ShowGameText(kFailTextCategory, error);
}

void USpellManager::FireSpell(int32_t spellId) {
  TraceGameCall("USpellManager::FireSpell");
  SpellUnitServices& units = GetSpellUnitServices();
  if (units.IsTeamFollowing()) {
    units.AddChatText("你现在处于队伍跟随状态，不可攻击！", kFollowChatChannel);
    return;
  }
  // A selection still open is cancelled first, even if the new spell uses the same proxy.
  if (m_proxy) m_proxy->Cancel();
  switch (GetSpellTargetKind(spellId)) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: m_proxy = &SpellProxyNormal::Instance(); break;
    case 4: case 8: m_proxy = &SpellProxyRegional::Instance(); break;
    case 9: m_proxy = &SpellProxyRotateRegional::Instance(); break;
    // An unknown spell has target kind -1 and ends here, so nothing is cast.
    default: m_proxy = nullptr; break;
  }
  // Set as current before Begin runs, so code reached from Begin sees it through GetSpellProxy.
  // True means the cast needs no further selection, and the proxy is let go at once.
  if (m_proxy && m_proxy->Begin(spellId)) m_proxy = nullptr;
}

void USpellManager::PreloadSpellEffects(int32_t spellId) {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  // A spell without a property preloads nothing, even if cinematics exist under its id; a kind
  // without data is skipped below.
  if (!Find(spellId) || !cinematics) return;
  const uint64_t player = GetMainPlayerId();
  for (const uint32_t kind : {1u, 2u, 7u, 11u})
    if (const UCinematicData* data = FindSpellCinematicData(spellId, player, kind)) cinematics->PreloadData(data);
}
