// The server's statistics of the player, their readers and the statistic requirement kind.
#include <algorithm>

#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

// Keeps the server's player statistics as owned records by id, reads them back according to their
// type, and measures the achievement requirements that count on them. OnInit fills the store from
// the full list and opens it for OnChange, which overwrites one record and then has the kind 15
// object evaluate the achievements watching that id. That evaluation reads the store again through
// AxStatisticProxy, so a record must be copied before its watchers are notified. The readers
// borrow record pointers that Clear frees, so they must not be kept across it.
static_assert(sizeof(STATISTIC_RECORD) == AxAchStatisticStore::kRecordSize);
static_assert(sizeof(ACTOR_STATISTIC_INFO) == 4 + AxAchStatisticStore::kMaxRecords * AxAchStatisticStore::kRecordSize);

namespace {

constexpr uint8_t kContinuous = 1;
constexpr uint8_t kDiscrete = 2;
constexpr size_t kListHeader = 4;

// A discrete value packs two 16-bit numbers: 0x00030007 gives 7 here and 3 in DiscreteCur.
uint16_t DiscreteMax(uint32_t value) { return uint16_t(value); }
uint16_t DiscreteCur(uint32_t value) { return uint16_t(value >> 16); }

}  // namespace

// ---- store

AxAchStatisticStore::~AxAchStatisticStore() { Clear(); }

void AxAchStatisticStore::Clear() {
  for (auto& entry : m_records) delete entry.second;
  m_records.clear();
  // Changes are dropped again until the next full list arrives.
  m_initialised = false;
}

const STATISTIC_RECORD* AxAchStatisticStore::Find(int32_t id) const {
  const auto it = m_records.find(id);
  return it == m_records.end() ? nullptr : it->second;
}

STATISTIC_RECORD& AxAchStatisticStore::Take(int32_t id) {
  // The reference lets a new record land directly in the map; a known id keeps its record's
  // address, so a borrowed pointer sees the new value.
  STATISTIC_RECORD*& slot = m_records[id];
  if (!slot) slot = new STATISTIC_RECORD{};
  return *slot;
}

// The source must hold kRecordSize bytes. Its first two are the id, which serves as the map key
// and is not copied here.
void AxAchStatisticStore::CopyRecord(STATISTIC_RECORD& to, const uint8_t* from) {
  const NetMsgBody in(from, kRecordSize);
  to.status = in.U8(2);
  to.type = in.U8(3);
  to.timestamp = in.U16(4);
  to.value = in.U32(6);
}

void AxAchStatisticStore::OnInit(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!body || !in.Has(0, kListHeader)) return;
  // Set before the count is looked at, so a player with an empty list still receives later
  // changes.
  m_initialised = true;
  // Read as signed, so a count of 0xFFFFFFFF becomes -1 and is refused below.
  const int32_t count = int32_t(in.U32(0));
  if (count <= 0) return;
  const size_t records = in.Count(uint32_t(count), kMaxRecords, kListHeader, kRecordSize);
  const uint8_t* bytes = static_cast<const uint8_t*>(body);
  for (size_t i = 0; i < records; ++i) {
    const size_t at = kListHeader + i * kRecordSize;
    CopyRecord(Take(in.U16(at)), bytes + at);
  }
}

void AxAchStatisticStore::OnChange(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!m_initialised || !body || !in.Has(0, kRecordSize)) return;
  const int32_t id = in.U16(0);
  CopyRecord(Take(id), static_cast<const uint8_t*>(body));
  AxRequireProxy(15).NotifyWatchers(id);
}

// ---- readers

uint32_t AxStatisticContinous::GetValue() const { return m_record ? m_record->value : 0; }

// Takes the larger half: maximum 7 with current 3 gives 7, while
// AxGetRoleStatisticDiscreteValueById gives 3 for the same record.
uint32_t AxStatisticDiscrete::GetValue() const {
  return m_record ? std::max(DiscreteMax(m_record->value), DiscreteCur(m_record->value)) : 0;
}

// An unknown id or a type other than the two makes no inner reader, which GetValue answers with 0.
AxStatisticProxy::AxStatisticProxy(int32_t id) : AxAAchStatistic(GetAchManager()->GetStatistic(id)) {
  if (!m_record) return;
  if (m_record->type == kContinuous) m_inner = new AxStatisticContinous(m_record);
  if (m_record->type == kDiscrete) m_inner = new AxStatisticDiscrete(m_record);
}

AxStatisticProxy::~AxStatisticProxy() { delete m_inner; }

uint32_t AxStatisticProxy::GetValue() const { return m_inner ? m_inner->GetValue() : 0; }

uint32_t AxGetRoleStatisticContinousValueById(int32_t id) {
  const STATISTIC_RECORD* record = GetAchManager()->GetStatistic(id);
  return record ? record->value : 0;
}

uint32_t AxGetRoleStatisticDiscreteValueById(int32_t id) {
  const STATISTIC_RECORD* record = GetAchManager()->GetStatistic(id);
  return record ? DiscreteCur(record->value) : 0;
}

uint32_t AxGetRoleKillCount() { return AxGetRoleStatisticContinousValueById(kAchKillStatistic); }

// ---- kind 15

void AxRequireStatistic::AddWatcher(int64_t achievementId, int32_t key) {
  // An achievement registered twice for one key is kept once, so a change evaluates it once.
  std::vector<int64_t>& ids = m_watchers[key];
  if (std::find(ids.begin(), ids.end(), achievementId) == ids.end()) ids.push_back(achievementId);
}

void AxRequireStatistic::NotifyWatchers(int32_t key) {
  // Completions during the walk may register or notify again: walk a copy.
  const std::vector<int64_t> ids = m_watchers[key];
  for (int64_t id : ids) AxAchModelRef(id).Evaluate();
}

// param1 is the statistic's id and param2 the target. With target 10, a value of 4 leaves current
// at 4 and done false, and 10 goes to SetDone. A target of 0 is met at once, even without a
// record; a negative one turns into a huge unsigned number.
void AxRequireStatistic::Evaluate(AxAchRequireState& state) {
  state.done = false;
  state.current = 0;
  const uint32_t value = AxStatisticProxy(state.param1).GetValue();
  if (value < uint32_t(state.param2)) {
    state.current = int32_t(value);
    return;
  }
  SetDone(state);
}

GeWindow* AxRequireStatistic::CreateWidget(const AxAchRequireState& state) {
  if (state.param2 < 1) return nullptr;
  if (state.param2 == 1) return MakeAchMatchRow(state.done, state.text);
  if (state.text.empty()) return MakeAchCounterTextRow(state.current, state.param2);
  return MakeAchCounterRow(state.text + GetStringTableText("E_STRING_ACHV_COUNTER_CUSTOM"), state.current, state.param2);
}
