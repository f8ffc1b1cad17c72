/*
 * Holds two lists of transfer groups per map, each indexed by point, and serves them to a path
 * search as numbered neighbours. Loading fills the lists; inserting a point marks an existing
 * group or adds a temporary one, and the matching removal undoes that. The neighbour getters
 * return false once the index runs past the last neighbour. Search nodes hold raw pointers to the
 * table's records, so the table must not drop a record while a node still refers to it.
 */
#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"

#include <algorithm>
#include <utility>

#include "GameSource/ZQGameLib/navigation/CAStar.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/util/GeLog.h"

namespace {
using namespace worldroute;

WorldRouteHooks g_hooks;

// Whole files only up to this size.
constexpr uint32_t kMaxRouteFileBytes = 256u << 20;

void LogRoutes(const char* text) {
  g_logZq.Write(GE_LOG_ERROR, (std::string("world routes: ") + text + " in " + kFileName).c_str());
}

bool ReadI32(GeEnvChunkReader& in, int32_t& out) {
  uint32_t v = 0;
  if (!in.ReadU32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

enum class ListRead { kDone, kCut, kOversized };

// One list of a map: records with the same point form one group, in file order.
ListRead ReadList(GeEnvChunkReader& in, WorldTransferList& list, WorldGroupIndex& index) {
  uint32_t count = 0;
  if (!in.ReadU32(count)) return ListRead::kCut;
  // The limit is tested before the remaining bytes so that an excessive count is reported as such
  // and not as a cut file.
  if (count > kMaxRecords) return ListRead::kOversized;
  // Each record takes at least its nine fields and its distance count.
  if (!in.Fits(count, (kRecordFields + 1) * 4)) return ListRead::kCut;
  for (uint32_t i = 0; i < count; ++i) {
    // The first two fields are the point that selects the group; the other seven describe the
    // transfer itself.
    int32_t f[kRecordFields];
    for (int32_t& v : f)
      if (!ReadI32(in, v)) return ListRead::kCut;
    uint32_t n = 0;
    // Checking n against the bytes left, at four per distance, keeps a damaged count from causing
    // a huge allocation in the resize below.
    if (!in.ReadU32(n) || !in.Fits(n, 4)) return ListRead::kCut;
    auto record = std::make_unique<WorldTransferRecord>();
    record->Type = f[2];
    record->Cost = f[3];
    record->Var1 = f[4];
    record->Var2 = f[5];
    record->destMap = f[6];
    record->destX = f[7];
    record->destY = f[8];
    record->distances.resize(n);
    for (int32_t& d : record->distances)
      if (!ReadI32(in, d)) return ListRead::kCut;
    WorldTransferGroup* group = index.Find(list, f[0], f[1]);
    if (!group) {
      // The size before the push is the position the new group will take, so this must run before
      // push_back.
      index.Add(f[0], f[1], list.size());
      list.push_back(std::make_unique<WorldTransferGroup>());
      group = list.back().get();
      group->flags = kGroupFromFile;
      // This is the number of the group's first record in the file, not its place in the list.
      // Records at points A, A, B give two groups with indices 0 and 2, and DistanceTo looks
      // distances up by these numbers.
      group->index = static_cast<int32_t>(i);
      group->walkKind = kWalkToPoint;
      group->x = f[0];
      group->y = f[1];
    }
    group->records.push_back(std::move(record));
  }
  return ListRead::kDone;
}

// Notes in each list B group which of its records stay on the map.
void IndexSameMapRecords(WorldTransferList& list, int32_t map) {
  for (auto& group : list) {
    group->sameMapRecords.clear();
    // Positions in records are stored, so the notes hold only while the records before them stay
    // in place; search records are appended at the end.
    for (size_t r = 0; r < group->records.size(); ++r)
      if (group->records[r]->destMap == map) group->sameMapRecords.push_back(static_cast<uint32_t>(r));
  }
}

void FillRecordCandidate(_asNode* candidate, const WorldTransferRecord& record) {
  candidate->region = record.destMap;
  candidate->x = record.destX;
  candidate->y = record.destY;
  candidate->packedKind = PackRouteKind(record.Type, record.Var1);
  candidate->var2 = record.Var2;
  candidate->cost = record.Cost;
  candidate->costMemo = kMemoTransfer;
  // WalkMemo casts this back to a record when the node is expanded, to learn the walking distances
  // from the transfer's destination.
  candidate->transfer = &record;
}

void FillWalkCandidate(_asNode* candidate, int32_t map, const WorldTransferGroup& group, int32_t kind, int32_t memo) {
  candidate->region = map;
  candidate->x = group.x;
  candidate->y = group.y;
  candidate->packedKind = PackRouteKind(kind, 0);
  candidate->var2 = 0;
  candidate->cost = 0;
  candidate->costMemo = memo;
  // Without a record behind it, a node reached by walking makes WalkMemo use its fallback.
  candidate->transfer = nullptr;
}

// The memo of a walk to the group: the distance the node's record gives for it, else fallback.
int32_t WalkMemo(const _asNode* node, const WorldTransferGroup& group, int32_t fallback) {
  const auto* record = static_cast<const WorldTransferRecord*>(node->transfer);
  int32_t distance = 0;
  // An inserted group has index -1, which DistanceTo refuses, so walks to it get the fallback as
  // well.
  return record && record->DistanceTo(group.index, distance) ? distance : fallback;
}
}  // namespace

void SetWorldRouteHooks(const WorldRouteHooks& hooks) { g_hooks = hooks; }
const WorldRouteHooks& GetWorldRouteHooks() { return g_hooks; }

void WorldGroupIndex::Rebuild(const WorldTransferList& list) {
  m_at.clear();
  for (size_t i = 0; i < list.size(); ++i) m_at.emplace(Key(list[i]->x, list[i]->y), i);
}

WorldTransferGroup* WorldGroupIndex::Find(const WorldTransferList& list, int32_t x, int32_t y, size_t* at) const {
  const auto it = m_at.find(Key(x, y));
  // The position is checked against the list as well, so an entry beyond its end reads as not
  // found.
  if (it == m_at.end() || it->second >= list.size()) return nullptr;
  if (at) *at = it->second;
  return list[it->second].get();
}

bool WorldTransferRecord::DistanceTo(int32_t index, int32_t& out) const {
  if (index < 0 || static_cast<size_t>(index) >= distances.size()) return false;
  out = distances[static_cast<size_t>(index)];
  return true;
}

bool WorldRouteTable::Load(const char* path) {
  Clear();
  std::unique_ptr<GeFile> file(path && *path ? GeFileSystem::OpenRead(path, 0) : nullptr);
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size > kMaxRouteFileBytes) {
    LogRoutes("file too large");
    return false;
  }
  std::vector<uint8_t> bytes(size);
  if (size != 0 && file->Read(bytes.data(), size) != size) {
    LogRoutes("short read");
    return false;
  }
  return LoadBytes(bytes.data(), bytes.size());
}

bool WorldRouteTable::LoadBytes(const uint8_t* data, size_t size) {
  Clear();
  GeEnvChunkReader in(data, size);
  uint32_t mapCount = 0;
  if (!in.ReadU32(mapCount)) {
    LogRoutes("no map count");
    return false;
  }
  if (mapCount > kMaxMaps) {
    LogRoutes("map count too large");
    return false;
  }
  for (uint32_t m = 0; m < mapCount; ++m) {
    WorldRouteMap entry;
    entry.fromFile = true;
    uint32_t id = 0;
    ListRead read = in.ReadU32(id) ? ListRead::kDone : ListRead::kCut;
    if (read == ListRead::kDone) read = ReadList(in, entry.worldGroups, entry.worldIndex);
    if (read == ListRead::kDone) read = ReadList(in, entry.localGroups, entry.localIndex);
    if (read != ListRead::kDone) {
      LogRoutes(read == ListRead::kCut ? "file cut" : "record count too large");
      // Maps completed before the failure stay in the table; a false result does not mean it is
      // empty.
      return false;
    }
    entry.id = static_cast<int32_t>(id);
    // Needs the finished list and the id. World groups are left out because GetWorldNeighbour
    // offers their records whatever map they lead to.
    IndexSameMapRecords(entry.localGroups, entry.id);
    // A map id that occurs twice in the file keeps the later entry, replacing both lists of the
    // earlier one.
    m_maps.insert_or_assign(entry.id, std::move(entry));
  }
  return true;
}

void WorldRouteTable::Clear() {
  m_maps.clear();
  // The search settings are reset along with the maps, so they have to be set after a load.
  m_freeOnly = false;
  m_startMap = m_goalMap = 0;
}

const WorldRouteMap* WorldRouteTable::FindMap(int32_t id) const {
  const auto it = m_maps.find(id);
  return it == m_maps.end() ? nullptr : &it->second;
}

WorldRouteMap& WorldRouteTable::MapEntry(int32_t id) {
  // Creates the entry when the map is unknown. fromFile is not set here, and RemoveFrom relies on
  // that to drop such an entry once both its lists are empty.
  WorldRouteMap& entry = m_maps[id];
  entry.id = id;
  return entry;
}

int32_t WorldRouteTable::InsertWorldPoint(int32_t map, int32_t x, int32_t y,
                                          std::vector<std::unique_ptr<WorldTransferRecord>>* extra) {
  WorldRouteMap& entry = MapEntry(map);
  WorldTransferList& list = entry.worldGroups;
  // A group already at this point is reused: it gains the mark and the extra records but keeps its
  // index and walk kind.
  WorldTransferGroup* group = entry.worldIndex.Find(list, x, y);
  if (!group) {
    entry.worldIndex.Add(x, y, list.size());
    list.push_back(std::make_unique<WorldTransferGroup>());
    group = list.back().get();
    group->flags = kGroupMarked;
    group->index = -1;
    group->walkKind = kWalkStep;
    group->x = x;
    group->y = y;
  }
  group->flags |= kGroupMarked;
  if (extra) {
    // Ownership moves to the group and the caller's list ends up empty. On a group from the file,
    // RemovePoint later takes out just the records whose flags equal kRecordForSearch.
    for (auto& record : *extra)
      if (record) group->records.push_back(std::move(record));
    extra->clear();
  }
  return 1;
}

int32_t WorldRouteTable::InsertLocalPoint(int32_t map, int32_t x, int32_t y) {
  WorldRouteMap& entry = MapEntry(map);
  WorldTransferList& list = entry.localGroups;
  if (WorldTransferGroup* group = entry.localIndex.Find(list, x, y)) {
    // The mark alone changes the search: GetLocalNeighbour offers nothing from a marked group, so
    // a path reaching it goes no further.
    group->flags |= kGroupMarked;
    return 1;
  }
  entry.localIndex.Add(x, y, list.size());
  list.push_back(std::make_unique<WorldTransferGroup>());
  WorldTransferGroup& group = *list.back();
  group.flags = kGroupMarked;
  group.index = -1;
  group.walkKind = kWalkToGoal;
  group.x = x;
  group.y = y;
  return 1;
}

int32_t WorldRouteTable::RemovePoint(WorldTransferList& list, WorldGroupIndex& index, int32_t x, int32_t y) {
  size_t at = 0;
  WorldTransferGroup* group = index.Find(list, x, y, &at);
  // A plain group from the file is refused here, so removing a point that was not inserted cannot
  // delete loaded data.
  if (!group || !group->IsTemporaryOrMarked()) return 0;
  if (group->flags & kGroupFromFile) {
    auto& records = group->records;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const std::unique_ptr<WorldTransferRecord>& r) { return r->flags == kRecordForSearch; }),
                  records.end());
    // Assigning the single flag also clears the mark, which turns the group back into an ordinary
    // one.
    group->flags = kGroupFromFile;
  } else {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // A temporary group is usually the last one; otherwise the groups after it moved up.
    if (at == list.size())
      index.Remove(x, y);
    else
      index.Rebuild(list);
  }
  return 1;
}

int32_t WorldRouteTable::RemoveFrom(bool worldList, int32_t map, int32_t x, int32_t y) {
  const auto it = m_maps.find(map);
  if (it == m_maps.end()) return 0;
  WorldRouteMap& entry = it->second;
  // The removal has to come before the emptiness test below, which may erase the map entry and
  // leave the reference to it dangling.
  const int32_t removed = worldList ? RemovePoint(entry.worldGroups, entry.worldIndex, x, y)
                                    : RemovePoint(entry.localGroups, entry.localIndex, x, y);
  // An entry made only for the search goes with its last temporary group.
  if (!it->second.fromFile && it->second.worldGroups.empty() && it->second.localGroups.empty()) m_maps.erase(it);
  return removed;
}

int32_t WorldRouteTable::RemoveWorldPoint(int32_t map, int32_t x, int32_t y) {
  return RemoveFrom(true, map, x, y);
}

int32_t WorldRouteTable::RemoveLocalPoint(int32_t map, int32_t x, int32_t y) {
  return RemoveFrom(false, map, x, y);
}

bool WorldRouteTable::GetWorldNeighbour(const _asNode* node, _asNode* candidate, int32_t i) const {
  const WorldRouteMap* map = node && candidate && i >= 0 ? FindMap(node->region) : nullptr;
  if (!map) return false;
  const WorldTransferList& list = map->worldGroups;
  size_t own = 0;
  const size_t n = static_cast<size_t>(i);
  if (const WorldTransferGroup* group = map->worldIndex.Find(list, node->x, node->y, &own)) {
    size_t r = n;
    // A marked group can be left on foot as well as by its records. With four groups and the
    // node's own at position 1, i = 0, 1, 2 give groups 0, 2 and 3, and i = 3 gives its first
    // record. An unmarked group offers its records alone.
    if (group->IsTemporaryOrMarked()) {
      const size_t others = list.size() - 1;
      if (n < others) {
        FillWalkCandidate(candidate, node->region, *list[n < own ? n : n + 1], kWalkStep, kMemoTransfer);
        return true;
      }
      r = n - others;
    }
    if (r >= group->records.size()) return false;
    FillRecordCandidate(candidate, *group->records[r]);
    return true;
  }
  // The node stands on no group, as after a transfer to a point without one, so it may walk to
  // each group on the map.
  if (n >= list.size()) return false;
  FillWalkCandidate(candidate, node->region, *list[n], kWalkStep, WalkMemo(node, *list[n], kMemoTransfer));
  return true;
}

bool WorldRouteTable::GetLocalNeighbour(const _asNode* node, _asNode* candidate, int32_t i) const {
  const WorldRouteMap* map = node && candidate && i >= 0 ? FindMap(node->region) : nullptr;
  if (!map) return false;
  const WorldTransferList& list = map->localGroups;
  const size_t n = static_cast<size_t>(i);
  if (const WorldTransferGroup* group = map->localIndex.Find(list, node->x, node->y)) {
    // A marked group is an end point of the same-map search and has no neighbours.
    if (group->IsTemporaryOrMarked()) return false;
    // Only the records that stay on this map are offered; one leading elsewhere hides none after it.
    if (n >= group->sameMapRecords.size()) return false;
    const uint32_t r = group->sameMapRecords[n];
    if (r >= group->records.size()) return false;
    FillRecordCandidate(candidate, *group->records[r]);
    return true;
  }
  if (n >= list.size()) return false;
  // Unlike the world search, this keeps the group's own walk kind, so a walk to an inserted goal
  // can be told from one to a transfer point. Without a stored distance the memo is kMemoMeasure.
  FillWalkCandidate(candidate, node->region, *list[n], list[n]->walkKind, WalkMemo(node, *list[n], kMemoMeasure));
  return true;
}

bool WorldRouteTable::IsTransferAllowed(int32_t map, int32_t kind, int32_t var1, int32_t var2, int32_t cost) const {
  // Maps with ids from kInstanceMapId upwards may be entered only when the route starts or ends
  // there, so they do not serve as a passage between other maps.
  if (map >= kInstanceMapId && map != m_startMap && map != m_goalMap) return false;
  // Other kinds are accepted at this point, so the free-only setting and the hooks concern NPC
  // transfers alone.
  if (kind != kNpcTransfer) return true;
  const uint64_t npc = g_hooks.findNpcInView ? g_hooks.findNpcInView(var1) : 0;
  // An id of 0, from a missing hook or an NPC that was not found, skips the camp test and does not
  // refuse the transfer.
  if (npc != 0 && g_hooks.isCampRelationBelow && g_hooks.isCampRelationBelow(3, npc)) return false;
  if (g_hooks.npcFunctionConditions && g_hooks.npcFunctionConditions(var2) == 0) return false;
  // In a free-only search a cost of 0 passes and a cost of 1 is refused.
  return !m_freeOnly || cost < 1;
}
