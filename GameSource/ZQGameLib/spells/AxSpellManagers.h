// The spell side of the world in least form: cinematics, spells and their pack, relation tests,
// the cast controller, the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

// A running cinematic's 64-bit instance id (two 32-bit halves, low first); all ones is none.
inline constexpr uint64_t kNoCinematicInstance = ~uint64_t{0};

// A running cinematic (least form: its id, name and caster).
struct UCinematicDataInstance {
  uint64_t id = kNoCinematicInstance;
  std::string name;
  uint64_t casterId = 0;
  int32_t ownerKind = 0;  // 0 a unit, 2 a client character
  int32_t extra = 0;
  GePoint3 position;
  GePoint3 origin;
};

class UCinematicManager : public NiRefObject {
public:
  // Reads the cinematic part of the spell pack; false on a short part (the manager stays empty).
  bool LoadCinematics(UBinaryReader& reader);
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }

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
  bool HasCinematicData(const char* name) const;

private:
  int32_t m_count = 0;
  uint64_t m_nextInstance = 1;
  std::map<uint64_t, UCinematicDataInstance> m_instances;
  std::set<std::string> m_data;
};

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

class USpellManager : public NiRefObject {
public:
  void LoadKFMPreMap();
  // Reads the spell part of the spell pack; false on a short part (the manager stays empty).
  bool LoadSpellPack(UBinaryReader& reader);
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }

private:
  int32_t m_count = 0;
};

class GameSkillTest : public NiRefObject {};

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
