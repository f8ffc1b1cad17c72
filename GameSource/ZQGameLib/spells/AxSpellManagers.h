// The spell side of the world in least form: cinematics, spells and their pack, relation tests,
// the cast controller, the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

// A running cinematic's 64-bit instance id (two 32-bit halves, low first); all ones is none.
inline constexpr uint64_t kNoCinematicInstance = ~uint64_t{0};

class GeActor;

// A loaded cinematic definition (least form: its name and its layers' resource names, which a
// preload walks).
struct UCinematicData {
  std::string name;
  std::vector<std::string> layers;
  int32_t preloads = 0;  // layer preloads run so far
};

// A running cinematic (least form: its id, name, caster, options and life flags). Counted: the
// manager holds every running one, callers may hold them longer.
class UCinematicDataInstance : public NiRefObject {
public:
  UCinematicDataInstance() = default;
  UCinematicDataInstance(uint64_t id, std::string name, uint64_t casterId)
      : id(id), name(std::move(name)), casterId(casterId) {}

  // One layer instance per layer of its definition.
  void BuildLayerInstances();
  void Start(float time);
  // Stops every layer instance; the instance is stopping from then on.
  void Stop();
  // The manager drops a stop-requested instance on its next update.
  void RequestStop() { stopRequested = true; }

  uint64_t id = kNoCinematicInstance;
  std::string name;
  uint64_t casterId = 0;
  int32_t options[2] = {0, 0};
  int32_t layerInstances = 0;
  bool layersBuilt = false;
  bool started = false;
  float startTime = 0.0f;
  bool stopping = false;
  bool stopRequested = false;
  const UCinematicData* data = nullptr;
  int32_t ownerKind = 0;  // 0 a unit, 2 a client character
  int32_t extra = 0;
  GePoint3 position;
  GePoint3 origin;
};

class UCinematicManager : public NiRefObject {
public:
  // Reads the cinematic part of the spell pack; false on a short part (the manager stays empty).
  // Each record starts with its name (up to the first zero byte); the layer names follow, each
  // ended by a zero byte.
  bool LoadCinematics(UBinaryReader& reader);
  // Advances the clock and drops the instances that are stop-requested.
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }
  float GetTime() const { return m_time; }

  // The definition of a name; null for an empty name or one that is not loaded.
  const UCinematicData* FindData(const char* name) const;
  // Walks the definition's layers and preloads each one's resources.
  void PreloadData(const UCinematicData* data);
  // A running instance of the definition for the caster, under the next instance id; null for
  // no definition.
  UCinematicDataInstance* CreateInstance(const UCinematicData* data, uint64_t casterId, int32_t option1,
                                         int32_t option2);
  // Every running instance goes.
  void ClearAll();
  // The caster's running instances that are not stopping yet stop (marked stopping, layers stopped).
  void StopActorInstances(uint64_t casterId);

  // Least form of the running instances: a non-empty name starts one under the next id (1
  // first, never all ones); an empty name starts nothing.
  uint64_t StartInstance(const char* name, uint64_t casterId);
  // The running instance of an id, or null.
  UCinematicDataInstance* FindInstance(uint64_t id);
  // Ends the instance of an id; false when none runs.
  bool StopInstance(uint64_t id);
  // StopInstance through the current manager; the id (-1, -1) is ignored.
  static void StopInstanceGlobal(uint64_t id);
  size_t GetInstanceCount() const { return m_instances.size(); }
  // The cinematic data known by name (least form: names added by the loader's caller).
  void AddCinematicData(const char* name);

private:
  uint64_t NextInstanceId();

  int32_t m_count = 0;
  float m_time = 0.0f;
  uint64_t m_nextInstance = 1;
  std::map<std::string, UCinematicData> m_data;
  std::map<uint64_t, NiPointer<UCinematicDataInstance>> m_instances;
};

// What a cinematic asks of the game about the actors it plays on: the six interface kinds each
// have a factory; kind 4 is the character scene's. Counted.
class ActorCinematicInterface : public NiRefObject {
public:
  // The actor known under a 64-bit id; null when none.
  virtual GeActor* FindActor(uint64_t id) { return nullptr; }
};
using CinematicInterfaceFactory = ActorCinematicInterface* (*)();
inline constexpr int32_t kCinematicInterfaceKinds = 6;
// The factory table; kinds outside 0..5 are refused.
bool RegisterCinematicInterfaceFactory(int32_t kind, CinematicInterfaceFactory factory);
CinematicInterfaceFactory GetCinematicInterfaceFactory(int32_t kind);
// A new interface of the kind (one reference for the caller to take); null without a factory.
ActorCinematicInterface* CreateCinematicInterface(int32_t kind);

// Plays cinematics for one actor (its owner's 64-bit id). Counted.
class CinematicPlayer : public NiRefObject {
public:
  static constexpr int32_t kCreateCharacterMode = 4;

  explicit CinematicPlayer(int32_t mode) : m_mode(mode) {}
  int32_t GetMode() const { return m_mode; }
  uint64_t GetOwnerId() const { return m_ownerId; }
  void SetOwnerId(uint64_t id) { m_ownerId = id; }
  // Starts the named cinematic for the owner through the current manager; the instance id, or
  // kNoCinematicInstance when it did not start.
  uint64_t Play(const char* name);

private:
  int32_t m_mode;
  uint64_t m_ownerId = 0;
};

// The process-wide current cinematic manager (not counted): set by its owner after loading the
// spell data, cleared when the owner releases it.
UCinematicManager* GetCurrentCinematicManager();
void SetCurrentCinematicManager(UCinematicManager* manager);

// A spell's properties (least form: its id and cinematic group number). Counted.
class USpellProperty : public NiRefObject {
public:
  USpellProperty(int32_t spellId, int32_t cinematicGroup) : spellId(spellId), cinematicGroup(cinematicGroup) {}
  int32_t spellId;
  int32_t cinematicGroup;
};

class USpellManager : public NiRefObject {
public:
  // The spell's properties; empty when no spell of that id is known.
  NiPointer<USpellProperty> FindSpellProperty(int32_t spellId) const;
  // The spell's cinematic group number (least form: its property's, else the id itself).
  int32_t GetCinematicGroupId(int32_t spellId) const;
  // Files a spell's properties (replacing a spell of the same id).
  void AddSpellProperty(int32_t spellId, int32_t cinematicGroup);

  void LoadKFMPreMap();
  // Reads the spell part of the spell pack; false on a short part (the manager stays empty).
  bool LoadSpellPack(UBinaryReader& reader);
  // Reads the spell part of a pack to step over it (the character scene's pack).
  bool LoadSpellProperties(UBinaryReader& reader);
  // Also advances the spell clock.
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }
  // The spell clock: seconds of updates since the manager was made.
  float GetTime() const { return m_time; }
  void SetTime(float time) { m_time = time; }

private:
  int32_t m_count = 0;
  float m_time = 0.0f;
  std::map<int32_t, NiPointer<USpellProperty>> m_properties;
};

// The main player's relation tests against other entities (least form: relation codes filed by
// id; an id without one is neutral).
class GameSkillTest : public NiRefObject {
public:
  static constexpr int32_t kNeutral = 2;
  // Relation code below 2.
  virtual bool IsEnemy(uint64_t id) const { return GetRelation(id) < kNeutral; }
  // 1 when the local player may attack the unit.
  virtual int32_t CanAttack(uint64_t id) const { return 0; }
  int32_t GetRelation(uint64_t id) const;
  void SetRelation(uint64_t id, int32_t code) { m_relations[id] = code; }
  // Camp relations (least form: known per unit id once set; an unknown unit counts as neutral, 3).
  static constexpr int32_t kNeutralRelation = 3;
  void SetCampRelation(uint64_t id, int32_t relation) { m_campRelations[id] = relation; }
  int32_t GetCampRelation(uint64_t id) const {
    const auto it = m_campRelations.find(id);
    return it == m_campRelations.end() ? kNeutralRelation : it->second;
  }
  // Whether the main player's camp relation with the unit is below the level.
  bool IsCampRelationBelow(int32_t level, uint64_t id) const { return GetCampRelation(id) < level; }

private:
  std::map<uint64_t, int32_t> m_relations;
  std::map<uint64_t, int32_t> m_campRelations;
};

// The world's spell manager and relation tests (not counted): set by their owner while they live.
USpellManager* GetCurrentSpellManager();
void SetCurrentSpellManager(USpellManager* manager);
GameSkillTest* GetCurrentSkillTest();
void SetCurrentSkillTest(GameSkillTest* test);

class AxBuffRes;
// A character's buff effects (least form: counts the changes it is told of).
class AxBuffEffectSet {
public:
  explicit AxBuffEffectSet(void* owner) : m_owner(owner) {}
  void OnBuffChanged(const AxBuffRes* buff, int32_t kind, int32_t value) { ++m_changes; }
  int32_t GetChangeCount() const { return m_changes; }
  void* GetOwner() const { return m_owner; }

private:
  void* m_owner;
  int32_t m_changes = 0;
};

class CastSpellController {
public:
  void Reset();
};
CastSpellController* GetCastSpellController();

class AxSpellBookData : public AxGameSystem {};
AxSpellBookData* GetSpellBookData();
class AxPlayerXinfaData : public AxGameSystem {};
AxPlayerXinfaData* GetPlayerXinfaData();

// A region spell's placement in progress (a ground area and a direction) of kind 1 or 2. The point
// and id operations answer true when the placement is finished.
class SpellProxyRotateRegional {
public:
  explicit SpellProxyRotateRegional(int32_t kind = 1) : m_kind(kind) {}
  virtual ~SpellProxyRotateRegional() = default;
  int32_t GetKind() const { return m_kind; }
  virtual bool OnGround(const GePoint3& point) { return false; }
  virtual bool OnRightRelease(const GePoint3& point) { return false; }
  // Whether the cursor is over the scene.
  virtual void OnInScene(bool inScene) {}
  virtual bool OnLeftRelease(const GePoint3& point) { return false; }
  virtual bool OnUnit(uint64_t id) { return false; }
  virtual void Update(float seconds);

private:
  int32_t m_kind;
};
