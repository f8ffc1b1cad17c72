// The spell side of the world in least form: the cinematic interfaces and player (the cinematics
// themselves are UCinematicManager.h), the spell properties, relation tests, the cast controller,
// the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;
class GeActor;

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
  // Starts the named cinematic for the owner through the current manager (found, created with
  // the player's mode as interface kind, layers built, started on the manager's clock); the
  // instance id, or kNoCinematicInstance when the name is not loaded.
  uint64_t Play(const char* name);

private:
  int32_t m_mode;
  uint64_t m_ownerId = 0;
};

class USpellManager : public NiRefObject {
public:
  void LoadKFMPreMap();
  // Reads the spell-property section of "Spell.data" entry by entry (32 items each) and leaves
  // the reader after it (least form: nothing is kept). A failed read ends the section; false then.
  bool LoadSpellProperties(UBinaryReader& reader);
  // Also advances the spell clock.
  void Update(float seconds);
  // The entries read.
  int32_t GetCount() const { return m_count; }
  // The spell clock: seconds of updates since the manager was made.
  float GetTime() const { return m_time; }
  void SetTime(float time) { m_time = time; }

private:
  int32_t m_count = 0;
  float m_time = 0.0f;
};

// The relation tests between the local player and another unit (least form: no enemies).
class GameSkillTest : public NiRefObject {
public:
  virtual bool IsEnemy(uint64_t id) const { return false; }
  // 1 when the local player may attack the unit.
  virtual int32_t CanAttack(uint64_t id) const { return 0; }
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

// A region spell's placement in progress.
class SpellProxyRotateRegional {
public:
  virtual ~SpellProxyRotateRegional() = default;
  virtual void Update(float seconds);
};
