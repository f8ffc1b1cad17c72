#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetSystem.h"
#include "zqproto.h"

static_assert(sizeof(OBJECT_SYNC_INFO_REQ) == 258, "the object sync request");

bool SendObjectSyncRequest(const uint8_t (&record)[258]) {
  int32_t id = 0;
  switch (record[0]) {
    case 14: case 111: case 112: case 113: case 201: case 204: id = SCENE_MSGID_ACTOR_INFO_REQ; break;
    case 15: case 121: case 202: id = SCENE_MSGID_NPC_INFO_REQ; break;
    case 131: case 203: id = SCENE_MSGID_ENTITY_INFO_REQ; break;
    default: return false;
  }
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, record, int(sizeof record));
}

InvalidObjectMng::~InvalidObjectMng() { TraceGameCall("~InvalidObjectMng"); }

int32_t InvalidObjectMng::RequestCode(int32_t kind, uint64_t id) {
  if (kind == 0) return 131;
  if (kind == 1) return 121;
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base || !base->IsDataReceived(0)) return 111;
  return base->IsDataReceived(1) ? 113 : 112;
}

bool InvalidObjectMng::Queue::Push(int32_t code, uint64_t id) {
  if (count >= kQueueCapacity) return false;
  ids[code].push_back(id);
  ++count;
  return true;
}

void InvalidObjectMng::Flush(Queue& queue) {
  for (const auto& [code, ids] : queue.ids) {
    if (ids.empty()) continue;
    uint8_t record[258] = {};
    const size_t n = ids.size() < kQueueCapacity ? ids.size() : kQueueCapacity;
    record[0] = uint8_t(code);
    record[1] = uint8_t(n);
    std::memcpy(record + 2, ids.data(), n * sizeof(uint64_t));
    SendObjectSyncRequest(record);
  }
  queue.ids.clear();
  queue.count = 0;
}

bool InvalidObjectMng::Add(int32_t kind, uint64_t id) {
  if (kind < 0 || kind > 2 || m_records[kind].count(id)) return true;
  if (m_records[kind].size() >= kMaxPendingIds) return false;
  Record record;
  record.code = RequestCode(kind, id);
  record.queued = m_immediate.Push(record.code, id);
  m_records[kind][id] = record;
  return true;
}

bool InvalidObjectMng::Remove(uint64_t id) {
  for (auto& records : m_records)
    if (records.erase(id)) return true;
  return false;
}

bool InvalidObjectMng::Contains(int32_t kind, uint64_t id) const {
  return kind >= 0 && kind <= 2 && m_records[kind].count(id) != 0;
}

size_t InvalidObjectMng::Count(int32_t kind) const { return kind >= 0 && kind <= 2 ? m_records[kind].size() : 0; }

void InvalidObjectMng::CollectIds(int32_t kind, std::vector<uint64_t>& out) const {
  if (kind < 0 || kind > 2) return;
  for (const auto& entry : m_records[kind]) out.push_back(entry.first);
}

void InvalidObjectMng::Update(float seconds) {
  TraceGameCall("InvalidObjectMng::Update");
  Flush(m_immediate);
  if (std::isfinite(seconds) && seconds > 0.0f) m_timer += seconds;
  if (m_timer < kInterval) return;
  m_timer = 0.0f;
  bool full = false;
  for (auto& records : m_records) {
    for (auto& [id, record] : records) {
      if (record.code == 0) continue;
      if (record.queued) {
        record.queued = false;
      } else if (!m_periodic.Push(record.code, id)) {
        full = true;
        break;
      }
    }
    if (full) break;
  }
  Flush(m_periodic);
}

void InvalidObjectMng::Clear() {
  m_immediate = Queue();
  m_periodic = Queue();
  for (auto& records : m_records) records.clear();
}
