/*
 * Keeps the ids of objects by kind (0, 1 or 2) and asks the server for them with fixed records of
 * 258 bytes. Add files an id and queues a first request, which the next Update sends; while the id
 * stays on record, Update asks again at intervals, until Remove or Clear takes it away. First and
 * Next walk the records with one shared cursor, which Remove and Clear must end when they erase
 * beneath it. Apart from that, RequestViewList asks for a whole list of one kind and AddAnswerPage
 * puts the paged answer together.
 */
#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The records are built as raw bytes below, so their size must match the protocol structure.
static_assert(sizeof(OBJECT_SYNC_INFO_REQ) == 258, "the object sync request");

// Byte 0, the request code, selects the message that carries the record. False for an unknown
// code, without a net system or when sending fails.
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

// Kind 2 asks by what is already here: 111 without base info or its part 0, 112 when part 1 is
// still lacking, 113 when both have arrived.
int32_t InvalidObjectMng::RequestCode(int32_t kind, uint64_t id) {
  if (kind == 0) return 131;
  if (kind == 1) return 121;
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base || !base->IsDataReceived(0)) return 111;
  return base->IsDataReceived(1) ? 113 : 112;
}

// The capacity counts the ids of all codes together, so no single code's list can outgrow one
// record.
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
    // The ids start at byte 2, which leaves 256 bytes or 32 ids: kQueueCapacity must not exceed
    // that.
    std::memcpy(record + 2, ids.data(), n * sizeof(uint64_t));
    SendObjectSyncRequest(record);
  }
  queue.ids.clear();
  queue.count = 0;
}

bool InvalidObjectMng::Add(int32_t kind, uint64_t id) {
  // An id already on record counts as success; false means that the kind is full.
  if (kind < 0 || kind > 2 || m_records[kind].count(id)) return true;
  if (m_records[kind].size() >= kMaxPendingIds) return false;
  ObjectQueryRecord record;
  record.kind = kind;
  record.id = id;
  record.code = RequestCode(kind, id);
  // With the immediate queue full, queued stays false and the next periodic pass asks for the id.
  record.queued = m_immediate.Push(record.code, id);
  m_records[kind][id] = record;
  return true;
}

bool InvalidObjectMng::Remove(uint64_t id) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    auto it = m_records[kind].find(id);
    if (it == m_records[kind].end()) continue;
    // Erasing invalidates the cursor's iterator. The kind is compared first because iterators of
    // different maps must not be compared.
    if (m_cursorKind == kind && m_cursor == it) m_cursorKind = 3;  // the walk ends
    m_records[kind].erase(it);
    return true;
  }
  return false;
}

uint64_t InvalidObjectMng::First() {
  for (m_cursorKind = 0; m_cursorKind < 3; ++m_cursorKind)
    if (!m_records[m_cursorKind].empty()) {
      m_cursor = m_records[m_cursorKind].begin();
      return m_cursor->first;
    }
  return 0;
}

uint64_t InvalidObjectMng::Next() {
  if (m_cursorKind >= 3) return 0;
  if (++m_cursor != m_records[m_cursorKind].end()) return m_cursor->first;
  for (++m_cursorKind; m_cursorKind < 3; ++m_cursorKind)
    if (!m_records[m_cursorKind].empty()) {
      m_cursor = m_records[m_cursorKind].begin();
      return m_cursor->first;
    }
  return 0;
}

// True only for the page that completes the list. With a total of 5, a page of 3 at offset 0
// answers false and expects offset 3; a page of 2 there answers true.
bool InvalidObjectMng::AddAnswerPage(int32_t kind, const uint8_t* page, size_t length) {
  if (kind < 0 || kind > 2 || !page || length < kPageHeader) return false;
  const NetMsgBody body(page, int(length < 0x7fffffff ? length : 0x7fffffff));
  const int32_t token = body.I32(0);
  const int32_t total = body.U16(4);
  const int32_t offset = int16_t(body.U16(6));
  const size_t n = page[8];
  if (kPageHeader + n * 8 > length || offset < 0 || offset + int32_t(n) > total) return false;
  // Offset 0 starts afresh and drops a half-built list. Other pages must continue it exactly, so a
  // repeated or skipped page is refused and leaves the collected ids alone.
  if (offset != 0) {
    if (token != m_token || kind != m_answerKind || offset != m_nextOffset) return false;
  } else {
    m_token = token;
    m_answerKind = kind;
    m_answer.clear();
  }
  m_nextOffset = offset + int32_t(n);
  for (size_t i = 0; i < n; ++i) m_answer.push_back(body.U64(kPageHeader + i * 8));
  if (m_nextOffset < total) return false;
  // Complete: later parts of this list (an empty one at its end too) start nothing.
  m_nextOffset = -1;
  return true;
}

void RequestViewList(int32_t kind) {
  static constexpr uint8_t kCodes[3] = {203, 202, 201};
  if (kind < 0 || kind > 2) return;
  uint8_t record[258] = {};
  record[0] = kCodes[kind];
  SendObjectSyncRequest(record);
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
      // Asked for through the immediate queue already, so it sits out one periodic pass.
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
  m_cursorKind = 3;
  m_immediate = Queue();
  m_periodic = Queue();
  for (auto& records : m_records) records.clear();
}
