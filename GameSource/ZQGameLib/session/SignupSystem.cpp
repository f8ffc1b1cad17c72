/*
 * Keeps one record per sign-up list, builds the little-endian request bodies field by field and
 * files the server's answers. A script stores request data with SetDynaData, then Sign or SignFix
 * moves it into the message and clears it. Answers that change a record do so before firing their
 * script event, so a handler that reads the system sees the new state. The position answer
 * differs: its table goes only into the event, and just the total is filed. GetRecord makes
 * records on demand, and they last until OnLeaveWorld.
 */
#include "GameSource/ZQGameLib/session/SignupSystem.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace signup_wire;
// SetRowCount and SetColCount refuse counts above their limits, so a smaller table would lose a
// full page or row.
static_assert(SignupDataTable::kMaxRows == int32_t(kListUnits) && SignupDataTable::kMaxCols == int32_t(kObjects),
              "a table holds what a list answer carries");

// Without a scene manager the id is -1, which the requests carry as 0xFFFFFFFF.
int32_t CurrentSceneId() {
  const AxSceneManager* scenes = GetSceneManager();
  return scenes ? scenes->GetCurrentSceneId() : -1;
}

uint64_t DialogueNpcId() {
  const AxNPCControl* npc = GetNPCControl();
  return npc ? npc->GetCurrentNpcId() : 0;
}

// The pending request data into 12 bytes at `at`; then it is spent.
void TakeDyna(SignupRecord& record, uint8_t* body, size_t at) {
  std::memcpy(body + at, &record.dyna, sizeof record.dyna);
  record.dyna = SIGNUP_REQ_DYNA_DATA{};
}

}  // namespace

const SignupInstData& SignupInstData::Default() {
  static const SignupInstData zero;
  return zero;
}

void SignupInstData::SetData(int32_t state, const uint8_t* dyna, size_t length) {
  m_state = state;
  // Zeroed first, so a shorter block keeps no bytes of the previous one.
  std::fill(m_dyna.begin(), m_dyna.end(), 0);
  if (dyna) std::memcpy(m_dyna.data(), dyna, std::min(length, m_dyna.size()));
}

void SignupInstData::Clear() {
  m_state = 0;
  std::fill(m_dyna.begin(), m_dyna.end(), 0);
}

// The map holds pointers, and the reference stays good while other ids are added; OnLeaveWorld
// ends it.
SignupRecord& SignupSystem::GetRecord(int32_t id) {
  std::unique_ptr<SignupRecord>& slot = m_records[id];
  if (!slot) {
    slot = std::make_unique<SignupRecord>();
    slot->id = id;
  }
  return *slot;
}

void SignupSystem::SetDynaData(int32_t id, const SignupDynaData& data) {
  GetRecord(id).dyna = data.m_Data;
}

// Body: id at 0, scene at 4, NPC at 8, request data at 16 to 27. The data is spent before the
// send, so a repeat needs SetDynaData again, whatever the result.
bool SignupSystem::Sign(int32_t id) {
  SignupRecord& record = GetRecord(id);
  uint8_t body[28] = {};
  PutLeU32(body, 0, uint32_t(id));
  PutLeU32(body, 4, uint32_t(CurrentSceneId()));
  PutLeU64(body, 8, DialogueNpcId());
  TakeDyna(record, body, 16);
  return SendNetMessage(SIGNUP_MSGID_SIGNUP_REQ, body, int(sizeof body));
}

bool SignupSystem::SignFix(int32_t id) {
  SignupRecord& record = GetRecord(id);
  uint8_t body[16] = {};
  PutLeU32(body, 0, uint32_t(id));
  TakeDyna(record, body, 4);
  return SendNetMessage(SIGNUP_MSGID_FIX_SIGNUP_REQ, body, int(sizeof body));
}

bool SignupSystem::Cancel(int32_t id) {
  // The result is unused; the call makes the record when missing.
  GetRecord(id);
  // npc_func_id carries the current scene, as the sign-up request does.
  uint8_t body[16] = {};
  PutLeU32(body, 0, uint32_t(id));
  PutLeU32(body, 4, uint32_t(CurrentSceneId()));
  PutLeU64(body, 8, DialogueNpcId());
  return SendNetMessage(SIGNUP_MSGID_CANCEL_REQ, body, int(sizeof body));
}

bool SignupSystem::ChangePage(int32_t id, int32_t offset, int32_t size) {
  GetRecord(id);
  if (size <= 0) return false;
  uint8_t body[24] = {};
  PutLeU32(body, 0, uint32_t(id));
  // Bytes 4 to 7 stay zero; this request carries no scene.
  PutLeU64(body, 8, DialogueNpcId());
  PutLeU32(body, 16, uint32_t(std::max(offset, 0)));
  PutLeU32(body, 20, uint32_t(size));
  return SendNetMessage(SIGNUP_MSGID_SIGNUP_LIST_REQ, body, int(sizeof body));
}

bool SignupSystem::ChangeInst(int32_t id) {
  GetRecord(id);
  uint8_t body[16] = {};
  PutLeU32(body, 0, uint32_t(id));
  PutLeU32(body, 4, uint32_t(CurrentSceneId()));
  PutLeU64(body, 8, DialogueNpcId());
  return SendNetMessage(SIGNUP_MSGID_SIGNUP_INST_REQ, body, int(sizeof body));
}

bool SignupSystem::RefreshPosition(int32_t id, uint64_t key) {
  GetRecord(id);
  uint8_t body[12] = {};
  PutLeU32(body, 0, uint32_t(id));
  PutLeU64(body, 4, key);
  return SendNetMessage(SIGNUP_MSGID_SIGN_POS_REQ, body, int(sizeof body));
}

int32_t SignupSystem::GetIdentity(int32_t id, int32_t index) {
  const SignupRecord& record = GetRecord(id);
  return index >= 0 && size_t(index) < record.identities.size() ? record.identities[size_t(index)] : 0;
}

// Looks up with find instead of GetRecord, so asking for an unknown list makes no record. The
// reference follows the record: the next list answer changes the table behind it.
const SignupDataTable& SignupSystem::GetTable(int32_t id) const {
  const auto it = m_records.find(id);
  return it != m_records.end() && it->second ? it->second->table : SignupDataTable::Default();
}

SignupDataTable SignupSystem::GetTestTable() {
  SignupDataTable table;
  table.SetRowCount(10);
  for (int32_t row = 0; row < 10; ++row) {
    table.SetColCount(row, 3);
    table.SetItem(row, 0, SignupDataItem(0, 1));
    // Needs more than 32 bits: high half 2, low half 3822377720.
    table.SetItem(row, 1, SignupDataItem(1, AxIdType::FromValue(12412312312ull)));
    table.SetItem(row, 2, SignupDataItem(2, "Hello World!"));
  }
  return table;
}

void SignupSystem::OnSyncIn(int32_t id) {
  GetRecord(id).isSigned = 1;
  GeFireScriptEvent("SignupSignChangedEvent", id, 0);
}

void SignupSystem::OnSyncLeave(int32_t id, int32_t reason) {
  GetRecord(id).isSigned = 0;
  GeFireScriptEvent("SignupSignChangedEvent", id, reason);
}

void SignupSystem::OnFixOk(int32_t id) {
  GetRecord(id);
  GeFireScriptEvent("SignupSignFixRsp", id);
}

// PRO_SIGNUP_UNIT: identity, obj_num, then obj_key, obj_type and obj_data of each object.
bool SignupSystem::ReadUnit(const NetMsgBody& in, size_t at, SignupDataTable::Row& row) {
  row.clear();
  const int32_t declared = in.I32(at + 4);
  if (declared <= 0) return false;
  // The declared count is positive here, so the cast cannot turn a negative one into a huge one.
  const size_t count = in.Count(uint64_t(declared), kObjects, at + 8, kObjectSize);
  row.resize(count);
  for (size_t j = 0; j < count; ++j) {
    const size_t obj = at + 8 + j * kObjectSize;
    const int32_t key = in.I32(obj), type = in.I32(obj + 4);
    // An object of another type leaves its cell empty with key 0, and the later objects keep their
    // columns.
    if (type == SignupDataItem::kInt) row[j] = SignupDataItem(key, in.I32(obj + 8));
    else if (type == SignupDataItem::kId) row[j] = SignupDataItem(key, AxIdType(in.U32(obj + 8), in.U32(obj + 12)));
    else if (type == SignupDataItem::kString) row[j] = SignupDataItem(key, in.Text(obj + 8, 32).c_str());
  }
  return true;
}

// SIGNUP_LIST_RSP: id, result, total_count, offset, count, data.
void SignupSystem::OnListRsp(const NetMsgBody& in) {
  const int32_t id = in.I32(0);
  SignupRecord& record = GetRecord(id);
  // The old page is dropped first, so an answer with a total of 0 leaves the list empty instead of
  // showing stale entries.
  record.table.Clear();
  record.identities.clear();
  record.total = record.offset = 0;
  const int32_t total = in.I32(8);
  if (total > 0) {
    record.total = total;
    // The total is above 0 here, as clamp needs an upper bound not below the lower: with total 45,
    // an offset of 60 is kept as 45.
    record.offset = std::clamp(in.I32(12), 0, total);
    const int32_t declared = in.I32(16);
    const size_t count = declared > 0 ? in.Count(uint64_t(declared), kListUnits, 20, kUnitSize) : 0;
    record.table.SetRowCount(int32_t(count));
    for (size_t i = 0; i < count; ++i) {
      const size_t unit = 20 + i * kUnitSize;
      SignupDataTable::Row row;
      if (!ReadUnit(in, unit, row)) continue;
      record.identities.push_back(in.I32(unit));
      record.table.SetColCount(int32_t(i), int32_t(row.size()));
      for (size_t j = 0; j < row.size(); ++j) record.table.SetItem(int32_t(i), int32_t(j), row[j]);
    }
  }
  GeFireScriptEvent("SignupPageChangedEvent", id);
}

// SIGNUP_INST_RSP: result, id, state, start_ts and end_ts (not kept), dyna_data.
void SignupSystem::OnInstRsp(const NetMsgBody& in) {
  const int32_t id = in.I32(4);
  std::vector<uint8_t> dyna(kSignupDynaSize, 0);
  in.Copy(kInstDyna, dyna.data(), dyna.size());
  GetRecord(id).inst.SetData(in.I32(8), dyna.data(), dyna.size());
  GeFireScriptEvent("SignupInstChangedEvent", id);
}

void SignupSystem::OnPosRsp(const NetMsgBody& in) {
  const int32_t id = in.I32(4);
  SignupRecord& record = GetRecord(id);
  int32_t pos = in.I32(16), total = in.I32(20);
  // A failed answer reaches the scripts as position -1 and total 0; the record's total then stays
  // as it was, because only a position of 0 or more files it.
  if (in.I32(0) < 0) pos = -1, total = 0;
  if (pos >= 0) record.total = total;
  SignupDataTable table;
  table.SetRowCount(1);
  SignupDataTable::Row row;
  // The return value is not needed: a unit without objects leaves the row empty, and the event's
  // table has one row of no cells.
  ReadUnit(in, kPosUnit, row);
  table.SetColCount(0, int32_t(row.size()));
  for (size_t j = 0; j < row.size(); ++j) table.SetItem(0, int32_t(j), row[j]);
  const AxIdType rid(in.U32(8), in.U32(12));
  GeFireScriptEvent("SignupPosChangedEvent", id, GeLuaCopy<AxIdType>{rid, "struct AxIdType *"}, pos, total,
                    GeLuaCopy<SignupDataTable>{table, "class SignupDataTable *"});
}

SignupSystem* GetSignupSystem() {
  static SignupSystem system;
  return &system;
}
