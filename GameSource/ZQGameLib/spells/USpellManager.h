// The spell properties of "Spell.data" (its first section: a count, then entries of 32 items)
// and the manager's answers about a spell from its property and from its spell-table row
// (table 20): kinds, flags, ranges, costs, the area block and the per-model property variants
// of the "KFMPreMap" configuration document.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include <string>
#include <unordered_map>

#include "GameSource/ZQGameLib/spells/SpellProxies.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;
class UCinematicReader;
struct tagres_spell;

// The flying part of a spell (read by the fly controllers and callbacks).
struct FlyParams {
  float Speed = 0.0f;
  float HeightOffset = 0.0f;
  std::string boneName;  // kept, not read by the controllers
  int32_t SpreadCount = 0;
  int32_t FlyKind = 0;  // low four bits: 5 Bezier, 6 line to point, 7 transform; else by TargetMode
  float MinAmplitude = 0.0f;
  float MaxAmplitude = 0.0f;
  int32_t word = 0;  // kept, not read by the controllers
  int32_t TargetMode = 0;
  std::string ModelFile;
  std::string furtherText;  // kept
};

// The area of a regional spell as the spell proxies draw and test it.
struct SpellTailBlock {
  int32_t AreaShape = 0;
  int32_t unused = 0;
  std::string DecalTexture;
  std::string DecalTexture2;
  float AreaWidth = 0.0f;
  float AreaLength = 0.0f;
};

// One property entry of "Spell.data". Counted; the live ones are counted too.
class USpellProperty : public NiRefObject {
public:
  USpellProperty();
  ~USpellProperty() override;
  // Reads the 32 items in stored order; a failed read leaves the rest at their defaults.
  void Load(UCinematicReader& reader);
  static int32_t GetLiveCount();

  int32_t propertyKey = 0;
  int32_t spellType = -1;     // 0 to 5
  int32_t targetKind = -1;    // 0 to 9; 5 casts at a ground point
  int32_t relationKind = -1;  // for GameSkillTest::CanTarget
  int32_t integer = 0;
  float timeValue = 0.0f;
  FlyParams fly;
  bool flagA = true;
  bool lockAttack = false;
  bool autoAttackFollows = true;
  int32_t integerC = 0;
  bool flagD = true;
  float burstSoulTimeValue = 0.4f;
  int32_t ownerMode = 0;
  bool castAtOnce = false;
  bool flagE = false;
  SpellTailBlock tail;
};

// The units killed by a spell, with the request serial of the killing instance: a unit that
// revives in place has the killer replay its results.
class SpellKillObjectManager {
public:
  static SpellKillObjectManager& Instance();
  void Add(uint64_t unitId, uint64_t serial) { m_kills[unitId] = serial; }
  // Erases the entry; when the spell manager still finds the killer, it plays all its results.
  void Remove(uint64_t unitId);
  // Erases the entry without telling the instance.
  void Erase(uint64_t unitId) { m_kills.erase(unitId); }
  bool Contains(uint64_t unitId) const { return m_kills.count(unitId) != 0; }
  void Clear() { m_kills.clear(); }

private:
  std::map<uint64_t, uint64_t> m_kills;
};

// Builds a spell instance from a property and a request serial: the event callback made with the
// serial, the fly callback by the fly block's TargetMode (0 plain, 1 and 3 by target, 2 chain,
// none above) and the fly controller by FlyKind and TargetMode.
class SpellBuilder {
public:
  static SpellBuilder& Instance();
  NiPointer<USpellInstance> Build(USpellProperty* property, uint64_t serial) const;
};

// The appliers of one buff record of the spell messages (the removals, then the additions): the
// buff synchronisation registers them; none: the records are skipped.
using SpellBuffSyncHook = void (*)(const uint8_t* record, size_t length);
void SetSpellBuffSyncHooks(SpellBuffSyncHook removal, SpellBuffSyncHook addition);

class USpellManager : public NiRefObject {
public:
  USpellManager();
  // The percentage costs' base values: career and level from the player's base record.
  static constexpr int32_t kCostMp = 1, kCostMpPercent = 7, kCostMpCareer = 11;
  static constexpr int32_t kCostHp = 2, kCostHpPercent = 9, kCostHpCareer = 12;
  static constexpr int32_t kCostFamily = 10;

  // Reads the property section (the first entry of a key stays, later ones are dropped) and
  // leaves the reader where it ends, then takes the spell table. The first failed read ends the
  // section; false then.
  bool LoadSpellProperties(UBinaryReader& reader);
  // The model-name prefixes of the "KFMPreMap" document in the "Config" folder (upper case)
  // with their codes; a missing document leaves none.
  void LoadKFMPreMap();
  // The code of a prefix (upper case); false when the pre-map has none.
  bool FindKFMPrefix(const std::string& prefix, int32_t& code) const;

  // The property key of a spell: its spell row's key, else a non-zero key of the buff table,
  // else the trap row's key, else the id itself.
  int32_t GetEffectResId(int32_t spellId) const;
  // The client id of a spell, buff or trap id: the same chain.
  uint32_t GetSpellClientID(uint32_t spellId) const {
    return static_cast<uint32_t>(GetEffectResId(static_cast<int32_t>(spellId)));
  }
  // The property of the spell's key; empty when none.
  NiPointer<USpellProperty> FindSpellProperty(int32_t spellId) const;
  // The spell's cinematic group number: its property's key (the spell id without a property).
  int32_t GetCinematicGroupId(int32_t spellId) const;
  // Files a property of the given key under a map key (replacing one there).
  void AddSpellProperty(int32_t mapKey, int32_t propertyKey);
  // The properties loaded.
  int32_t GetCount() const { return static_cast<int32_t>(m_properties.size()); }

  // Answers from the property; an unknown spell answers the value in brackets.
  int32_t GetSpellTargetKind(int32_t spellId) const;  // (-1)
  int32_t GetSpellType(int32_t spellId) const;        // (-1)
  int32_t GetRelationKind(int32_t spellId) const;     // (-1)
  bool IsAutoAttackFollow(int32_t spellId) const;     // (false)
  bool IsSpellLockAttack(int32_t spellId) const;      // (false)
  bool IsCastAtOnce(int32_t spellId) const;           // (false)
  // A copy of the area block (an empty one for an unknown spell).
  SpellTailBlock GetTailBlock(int32_t spellId) const;

  // Answers from the spell row.
  int32_t GetSpellRangeMin(int32_t spellId) const;  // (0)
  int32_t GetSpellRangeMax(int32_t spellId) const;  // (0)
  // The spell row's group id; false without a row.
  bool FindSpellGroup(int32_t spellId, int32_t& group) const;
  int32_t GetShapeKind(int32_t spellId) const;      // (1)
  const char* GetSpellIcon(int32_t spellId) const;  // ("")
  float GetCastingLength(int32_t spellId) const;    // (0)
  // Costs by the row's cost type, for the main player; percentages in 64 bits, saturated.
  int32_t GetMPCost(int32_t spellId) const;      // (0)
  int32_t GetHPCost(int32_t spellId) const;      // (0)
  int32_t GetFamilyCost(int32_t spellId) const;  // (0)
  // The time of one use that the battle totals count, for any spell.
  static float GetFixedSpellTime(int32_t spellId) { return 0.5f; }

  // The model variant of a broadcast spell event: for a spell of career field 3 the field
  // becomes the spell's property key, grown by the caster model's variant (below). A sum that
  // does not fit the field leaves it at the key.
  void ApplyModelVariant(uint32_t& spellId, uint64_t casterId) const;
  // The variant a model file name adds to a key (0 when none): the name after its last '\',
  // upper case, with its first and last digit two apart, a known prefix before them (code h),
  // the number n they start (not 0) and at most one character c after them:
  // ((c - 64, or 0) + n x 10 + h x 10000) x 1000.
  int64_t ModelVariantOf(const char* modelFile) const;

  // ---- instances
  // A predicted instance of the player's cast under a fresh request serial, entered in the client
  // instances; null without a property.
  NiPointer<USpellInstance> CreateInstance(int32_t spellId);
  // The same, not entered anywhere (instances the server starts).
  NiPointer<USpellInstance> BuildInstance(int32_t spellId);
  // By request serial: through the serial's server id to the confirmed instance, else the client
  // instance; null when absent.
  USpellInstance* FindInstance(uint64_t serial) const;
  USpellInstance* FindConfirmed(uint64_t instanceId) const;
  NiPointer<USpellInstance> FindClient(uint64_t serial) const;
  void RemoveClient(uint64_t serial);
  // Records serial -> instance id and enters the instance under its server id.
  void Confirm(uint64_t instanceId, USpellInstance* instance);
  size_t GetConfirmedCount() const { return m_confirmed.size(); }
  size_t GetClientCount() const { return m_client.size(); }
  uint64_t GetRequestSerial() const { return m_serial; }
  void SetRequestSerial(uint64_t serial) { m_serial = serial; }

  // ---- server messages (host records as (bytes, length); counts clamped to what is present)
  // 6051 SPELL_BC_EVENT_PKT: the events of any caster's instance, then the buff part.
  void ApplySpellMessage(const void* body, int length);
  // 6041 SPELL_EVENT_PKT: the events of the player's own casts, then the buff part.
  void ApplySpellEvents(const void* body, int length);
  // 6021 SPELL_CAST_FAIL.
  void OnSpellFail(const void* body, int length);
  // The player's cast of a spell through the spell proxy (the team-follow state refuses it).
  void FireSpell(int32_t spellId);
  // The proxy of the player's current cast (null when none).
  SpellProxy* GetSpellProxy() const { return m_proxy; }
  // A true answer of the proxy's call ends the selection: the proxy stops being the current one
  // (unless another took its place meanwhile).
  void SetSpellProxy(SpellProxy* proxy) { m_proxy = proxy; }
  void ProxyResult(SpellProxy* called, bool done) {
    if (done && m_proxy == called) m_proxy = nullptr;
  }
  // Preloads the effects of the spell's cinematics of kinds 1, 2, 7 and 11 for the local player.
  void PreloadSpellEffects(int32_t spellId);
  // The refusal the player remembers.
  static constexpr float kRefusalSeconds = 0.8f;
  static constexpr int32_t kFinishAtOnceEffect = 71;
  static constexpr int32_t kFailTextCategory = 34;
  static constexpr int32_t kFollowChatChannel = 19;

  // The stage function of a spell type (0..5) and stage (1, 3, 6, 8); null for none.
  SpellStageFunction GetStageFunction(int32_t kind, int32_t stage) const;
  // The hit mode of a spell (2: every result plays when the effect finishes); 0 when not set.
  void SetSpellHitMode(int32_t spellId, int32_t mode) { m_hitModes[spellId] = mode; }
  int32_t GetSpellHitMode(int32_t spellId) const;
  // The spell row's effect type (0 without a row).
  int32_t GetEffectType(int32_t spellId) const;

  // Advances the spell clock, updates the client and then the confirmed instances and finishes
  // and removes the ended ones (finished, stuck or expired).
  void Update(float seconds);
  // Keeps an instance alive until the next update starts (a script call may end it).
  void HoldUntilUpdate(USpellInstance* instance) {
    if (instance) m_held.emplace_back(instance);
  }
  // The spell clock: seconds of updates since the manager was made.
  double GetClock() const { return m_clock; }
  float GetTime() const { return static_cast<float>(m_clock); }
  void SetTime(double time) { m_clock = time; }
  ~USpellManager() override;

private:
  const USpellProperty* Find(int32_t spellId) const;
  // An instance the server starts: built, with caster, owner and server id; null without property.
  NiPointer<USpellInstance> StartServerInstance(uint32_t spellId, uint64_t instanceId, uint64_t caster, uint64_t owner);
  void ConfirmAndStart(uint64_t instanceId, USpellInstance* instance);
  const tagres_spell* FindRow(int32_t spellId) const;
  int32_t Cost(int32_t spellId, bool hp) const;

  std::unordered_map<int32_t, NiPointer<USpellProperty>> m_properties;
  std::unordered_map<std::string, int32_t> m_kfmPreMap;
  bool m_tableTaken = false;
  double m_clock = 0.0;
  std::map<uint64_t, NiPointer<USpellInstance>> m_confirmed;
  std::map<uint64_t, NiPointer<USpellInstance>> m_client;
  std::map<uint64_t, uint64_t> m_serialToInstance;
  uint64_t m_serial = 0;
  std::unordered_map<int32_t, int32_t> m_hitModes;
  SpellProxy* m_proxy = nullptr;
  std::vector<NiPointer<USpellInstance>> m_held;
};
