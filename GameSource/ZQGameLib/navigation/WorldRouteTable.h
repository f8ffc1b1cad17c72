// The world translate table ("WorldTranslateInfo.bin" in the Config folder): per map, the points
// where transfers to other maps (list A) and within the map (list B) start, and the route search
// graph built on it. File: u32 map count; per map: u32 id, list A, list B; a list: u32 record
// count, per record nine int32 (x, y, Type, Cost, Var1, Var2, destination map, x, y), u32 n and n
// u32 distances.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct _asNode;

namespace worldroute {
constexpr char kFileName[] = "WorldTranslateInfo.bin";
constexpr char kFolderKey[] = "Config";
// Counts above these end the load (maps: the table stays empty).
constexpr uint32_t kMaxMaps = 10000;
constexpr uint32_t kMaxRecords = 10000;
constexpr uint32_t kRecordFields = 9;
// Maps from this id on are instances: only a search's start or goal.
constexpr int32_t kInstanceMapId = 30000;

// Transfer kinds.
constexpr int32_t kWalkStep = 0;
constexpr int32_t kNpcTransfer = 1;
constexpr int32_t kTeleportItem = 2;
constexpr int32_t kTransfer3 = 3;
constexpr int32_t kWalkToPoint = 4;
constexpr int32_t kWalkToGoal = 5;

// Group flags.
constexpr uint8_t kGroupFromFile = 1;
constexpr uint8_t kGroupMarked = 2;
// Record flags.
constexpr uint8_t kRecordFromFile = 0;
constexpr uint8_t kRecordForSearch = 1;

// Cost memos of a route node.
constexpr int32_t kMemoRefused = -1;
constexpr int32_t kMemoTransfer = -2;
constexpr int32_t kMemoMeasure = -3;

// The local player's speed before a search has read it.
constexpr float kDefaultSpeed = 450.0f;
constexpr int32_t kMapChangeCost = 9999;
constexpr int32_t kLocalTransferCost = 999;
}  // namespace worldroute

// A transfer (or, as a route segment, one step of a route).
struct WorldTransferRecord {
  uint8_t flags = worldroute::kRecordFromFile;
  int32_t Type = 0;
  int32_t Cost = 0;
  int32_t Var1 = 0;
  int32_t Var2 = 0;
  int32_t destMap = 0;
  int32_t destX = 0;
  int32_t destY = 0;
  // Walking distance from the destination to each group of the destination map's list, by the
  // group's index.
  std::vector<int32_t> distances;
  int32_t distance = 0;

  // The distance to the group of index, or false when the array has no such entry.
  bool DistanceTo(int32_t index, int32_t& out) const;
};

// The transfers starting at one point of a map.
struct WorldTransferGroup {
  uint8_t flags = worldroute::kGroupFromFile;
  int32_t index = -1;  // position in the file list of the record that made it; -1 temporary
  int32_t walkKind = worldroute::kWalkToPoint;
  int32_t x = 0;
  int32_t y = 0;
  std::vector<std::unique_ptr<WorldTransferRecord>> records;
  // List B groups of a loaded map: the positions in records of those that stay on the map.
  std::vector<uint32_t> sameMapRecords;

  bool IsTemporaryOrMarked() const { return (flags & worldroute::kGroupMarked) != 0; }
};

using WorldTransferList = std::vector<std::unique_ptr<WorldTransferGroup>>;

// The position of each group of a list by its point (a list holds one group per point).
class WorldGroupIndex {
public:
  void Add(int32_t x, int32_t y, size_t at) { m_at[Key(x, y)] = at; }
  void Remove(int32_t x, int32_t y) { m_at.erase(Key(x, y)); }
  void Rebuild(const WorldTransferList& list);
  void Clear() { m_at.clear(); }
  // The group at (x, y) and its position; null when the list has none there.
  WorldTransferGroup* Find(const WorldTransferList& list, int32_t x, int32_t y, size_t* at = nullptr) const;

private:
  static uint64_t Key(int32_t x, int32_t y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
  }
  std::unordered_map<uint64_t, size_t> m_at;
};

struct WorldRouteMap {
  int32_t id = 0;
  bool fromFile = false;  // false: made for a search's temporary point
  WorldTransferList worldGroups;  // list A: transfers to other maps
  WorldTransferList localGroups;  // list B: transfers within the map
  // Kept with the lists by the table.
  WorldGroupIndex worldIndex;
  WorldGroupIndex localIndex;
};

class WorldRouteTable {
public:
  // Reads the file; a missing file leaves the table empty. False when it was missing or cut.
  bool Load(const char* path);
  // Builds the table from the file's bytes: maps read whole before a cut or an oversized list
  // count are kept (logged once).
  bool LoadBytes(const uint8_t* data, size_t size);
  void Clear();

  // Marks (or adds as temporary) the list-A group at (x, y) and appends the extra records.
  int32_t InsertWorldPoint(int32_t map, int32_t x, int32_t y,
                           std::vector<std::unique_ptr<WorldTransferRecord>>* extra = nullptr);
  int32_t InsertLocalPoint(int32_t map, int32_t x, int32_t y);
  // Undo the inserts: 1 when a marked group stood at (x, y).
  int32_t RemoveWorldPoint(int32_t map, int32_t x, int32_t y);
  int32_t RemoveLocalPoint(int32_t map, int32_t x, int32_t y);

  // Candidate i of a route node; false when there is none.
  bool GetWorldNeighbour(const _asNode* node, _asNode* candidate, int32_t i) const;
  bool GetLocalNeighbour(const _asNode* node, _asNode* candidate, int32_t i) const;

  bool IsTransferAllowed(int32_t map, int32_t kind, int32_t var1, int32_t var2, int32_t cost) const;

  void SetFreeOnly(bool on) { m_freeOnly = on; }
  bool IsFreeOnly() const { return m_freeOnly; }
  void SetSearchMaps(int32_t startMap, int32_t goalMap) {
    m_startMap = startMap;
    m_goalMap = goalMap;
  }

  const std::map<int32_t, WorldRouteMap>& Maps() const { return m_maps; }
  const WorldRouteMap* FindMap(int32_t id) const;

private:
  WorldRouteMap& MapEntry(int32_t id);
  static int32_t RemovePoint(WorldTransferList& list, WorldGroupIndex& index, int32_t x, int32_t y);
  int32_t RemoveFrom(bool worldList, int32_t map, int32_t x, int32_t y);

  std::map<int32_t, WorldRouteMap> m_maps;
  bool m_freeOnly = false;
  int32_t m_startMap = 0;
  int32_t m_goalMap = 0;
};

// The packed word of a route node: kind in the high 16 bits, Var1 in the low 16 bits.
inline int32_t PackRouteKind(int32_t kind, int32_t var1) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | (static_cast<uint32_t>(var1) & 0xFFFFu));
}
inline int32_t RouteKindOf(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) >> 16); }
inline int32_t RouteVar1Of(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) & 0xFFFFu); }

// A teleport item of the main player's bag.
struct TeleportItemEntry {
  int32_t slot = 0;
  int32_t templateId = 0;
  int32_t map = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// What the route searches read of the game: the local player's move speed, the teleport items of
// its bag (slots 20-155), the NPC in view by template id, the camp relation test and the NPC
// function conditions. The game session installs them; unset hooks answer "none" (and the
// conditions "hold", as without a function manager).
struct WorldRouteHooks {
  // The masked move speed field of the local player's base record; false without one.
  bool (*playerMoveSpeed)(float& speed) = nullptr;
  // Teleport items in slot order (every item, templates may repeat).
  void (*collectTeleportItems)(std::vector<TeleportItemEntry>& out) = nullptr;
  // The id of an NPC in view with the template id, 0 for none.
  uint64_t (*findNpcInView)(int32_t templateId) = nullptr;
  // Whether the main player's camp relation with the unit is below the code.
  bool (*isCampRelationBelow)(int32_t code, uint64_t id) = nullptr;
  // -1 without an NPC function manager, 1 when the function's conditions all hold, else 0.
  int32_t (*npcFunctionConditions)(int32_t functionId) = nullptr;
};
void SetWorldRouteHooks(const WorldRouteHooks& hooks);
const WorldRouteHooks& GetWorldRouteHooks();
