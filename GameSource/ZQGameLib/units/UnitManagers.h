// The unit layer's managers in least form: characters by 64-bit id (NPCs, other players, client
// characters), the invalid-object keeper, companions, sprites, the map-entity manager, the
// auto-pick queue, unit titles and the per-stay total system. Each names its steps in the
// call-order trace. Characters are borrowed: the logic-object manager owns them.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

// Borrowed units by 64-bit id: the shared body of the character and entity managers.
class UnitIdMap {
public:
  UnitIdMap() = default;
  UnitIdMap(const UnitIdMap&) = delete;
  UnitIdMap& operator=(const UnitIdMap&) = delete;

  // Ignored for null or when the id is already there.
  void Add(Unit* unit);
  Unit* Find(uint64_t id) const;
  Unit* FindByActor(const GeActor* actor) const;
  void Remove(uint64_t id);
  const std::map<uint64_t, Unit*>& GetUnits() const { return m_units; }
  // The ids in manager order.
  std::vector<uint64_t> GetIdList() const;

protected:
  std::map<uint64_t, Unit*> m_units;
};

// Ids kept in view whatever their distance (the local player's hot relatives).
class HotRelativeList {
public:
  void Add(uint64_t id);
  void Remove(uint64_t id);
  bool Contains(uint64_t id) const;
  void Clear() { m_ids.clear(); }
  const std::vector<uint64_t>& GetIds() const { return m_ids; }

private:
  std::vector<uint64_t> m_ids;
};

// One update's display limit: beyond the near radius (planar, from the camera) only the nearest
// characters stay in view, so that at most kLimit visible characters are shown.
class ManDisplayLimiter {
public:
  static constexpr float kNearRadius = 1500.0f;
  static constexpr int32_t kLimit = 50;

  explicit ManDisplayLimiter(const GePoint3& camera) : m_camera(camera) {}
  // A character in view; `keep` (in combat, hot-listed) never makes it a far candidate.
  void Consider(Unit* unit, bool keep);
  // Marks the far candidates beyond the limit out of view.
  void Trim();
  int32_t GetNearCount() const { return m_near; }

private:
  GePoint3 m_camera;
  int32_t m_near = 0;
  std::vector<std::pair<Unit*, float>> m_far;
};

class ManMng : public UnitIdMap {
public:
  // kind names the manager in the trace ("npc", "player", "client").
  explicit ManMng(const char* kind, bool players = false) : m_kind(kind), m_players(players) {}
  ~ManMng();

  bool IsPlayerManager() const { return m_players; }
  void Update(float seconds);

private:
  const char* m_kind;
  bool m_players;
};

class InvalidObjectMng {
public:
  ~InvalidObjectMng();
  void Update(float seconds);
};

class ShikigamiMng {
public:
  ~ShikigamiMng();
  void Update(float seconds);
  void RemoveAll();
};

class LittleSpriteMng {
public:
  ~LittleSpriteMng();
  void Update(float seconds);
  void RemoveAll();
};

// Map entities by id (process-wide).
class AxEntityMng : public UnitIdMap {
public:
  void Update(float seconds);
  void Clear();
  // The entity under the cursor (null, or one not listed here: none). Least form: the goods
  // caption of a hovered drop comes with the caption layer.
  void SetHoverEntity(Unit* entity);
  Unit* GetHoverEntity() const { return Find(m_hoverId); }

private:
  uint64_t m_hoverId = 0;
};
AxEntityMng* GetEntityMng();

// The queue of item ids the player picks up automatically.
class AutoPickController {
public:
  void Update();

private:
  std::deque<uint64_t> m_queue;
};
AutoPickController* GetAutoPickController();

class AxUnitTitleMgr {
public:
  void Update(float seconds);
};
AxUnitTitleMgr* GetUnitTitleMgr();

namespace UnitTitleHpRequest {
void Update(float seconds);
}

// Reads the actor title settings.
void LoadActorTitleConfig();

// The per-stay total system (owned by the system list).
class AxGameTotalSystem : public AxGameSystem {
public:
  // Least form: the view lists are empty until the units fill them.
  static void ClearViewLists();
};
