/*
 * Finds, files and removes the per-entity records of the data store and carries out the longer
 * operations of their classes. The typed accessors go through three small templates and helpers
 * that take a category number and a 64-bit id; the category alone decides which class a stored
 * pointer is cast to. Message data enters through the setters, which bound it by the bytes given,
 * copy it into fixed blocks or masked fields and, for most values, count a change. Readers then
 * take the values through getters that answer 0, null or an invalid value when something is
 * missing. The main player's setters also fire script events, and the combo-battle records are
 * moved on by a timer step between messages.
 */
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"

namespace {

// Categories of the records.
enum : uint32_t {
  // These numbers are store keys, so a record filed under one of them must be of the class its
  // accessors below name. Changing a number here without changing every place that files under it
  // would make finders miss the record or cast it to the wrong class.
  kBaseInfo = 1,
  kFigureInfo = 2,
  kQuestInfo = 3,
  kNpc = 4,
  kFight = 5,
  kContainer = 6,
  kFamily = 7,
  kMainPlayer = 8,
  kEntity = 9,
  kLiveSpell = 10,
  kComboBattle = 11,
  kDailyMission = 12,
};

// The cast is not checked at run time: T must be the class, or a base of the class, that is filed
// under this category.
template <class T>
T* FindRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  return store ? static_cast<T*>(store->Get(category, id)) : nullptr;
}

// With a store, repeated calls for one id give the same record, because the new one is filed
// before it is returned. Without a store each call makes a separate record that no later find will
// see.
template <class T>
T* FindOrCreateRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return new T();
  if (GeData* found = store->Get(category, id)) return static_cast<T*>(found);
  T* record = new T();
  store->Add(category, id, record);
  return record;
}

// The result of GetCategory is used without a null test, so only categories the store holds may be
// passed.
bool RemoveRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  return store && store->GetCategory(category)->Remove(id);
}

GeObservableMarker g_observableMarker = nullptr;

// Zero-fills the block, then copies min(want, length) bytes of source.
void CopyBounded(uint8_t* block, size_t blockSize, const uint8_t* source, size_t length, size_t want) {
  std::memset(block, 0, blockSize);
  const size_t n = source ? std::min({want, length, blockSize}) : 0;
  if (n) std::memcpy(block, source, n);
}

// Copy lengths of the NPC state block by kind; 0 = a kind that copies nothing.
size_t NpcStateLength(int32_t kind) {
  switch (kind) {
    case 1: return 56;
    case 2: return 71;
    case 3: case 9: return 12;
    case 5: return 68;
    case 6: return 40;
    case 7: case 11: case 13: return 8;
    case 8: return 21;
    default: return 0;
  }
}

// Kind 1 fills the whole 208-byte block of AxEntityData; the other lengths leave its tail zero.
size_t EntityStateLength(int32_t kind) {
  switch (kind) {
    case 1: return 208;
    case 2: return 76;
    case 5: return 36;
    default: return 0;
  }
}

}  // namespace

GeBaseInfoData* FindBaseInfoData(uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return nullptr;
  // Each thread keeps the last answer while the store and its base records are unchanged.
  const GeDataStorage::Category* records = store->GetCategory(kBaseInfo);
  // The key of the remembered answer is the store's serial, the category's change count and the
  // id. All three must match before the pointer is reused, since a removed record or a replaced
  // store would leave it dangling. A null answer is remembered too, so this relies on the change
  // count moving when a record is added or removed.
  struct Found {
    uint64_t serial = 0;  // no store has serial 0
    uint64_t changes = 0;
    uint64_t id = 0;
    GeBaseInfoData* record = nullptr;
  };
  thread_local Found found;
  if (found.serial != store->GetSerial() || found.changes != records->GetChangeCount() || found.id != id)
    found = Found{store->GetSerial(), records->GetChangeCount(), id, static_cast<GeBaseInfoData*>(records->Find(id))};
  return found.record;
}
GeBaseInfoData* GetOrCreateBaseInfoData(uint64_t id) { return FindOrCreateRecord<GeBaseInfoData>(kBaseInfo, id); }
GeFigureInfoData* FindFigureInfoData(uint64_t id) { return FindRecord<GeFigureInfoData>(kFigureInfo, id); }
GeFigureInfoData* GetOrCreateFigureInfoData(uint64_t id) {
  return FindOrCreateRecord<GeFigureInfoData>(kFigureInfo, id);
}
GeQuestInfoData* FindQuestInfoData(uint64_t id) { return FindRecord<GeQuestInfoData>(kQuestInfo, id); }
GeQuestInfoData* GetOrCreateQuestInfoData(uint64_t id) { return FindOrCreateRecord<GeQuestInfoData>(kQuestInfo, id); }
GeNPCData* FindNPCData(uint64_t id) { return FindRecord<GeNPCData>(kNpc, id); }
GeNPCData* GetOrCreateNPCData(uint64_t id) { return FindOrCreateRecord<GeNPCData>(kNpc, id); }
GeFightData* FindFightData(uint64_t id) { return FindRecord<GeFightData>(kFight, id); }
GeFightData* GetOrCreateFightData(uint64_t id) { return FindOrCreateRecord<GeFightData>(kFight, id); }
GeInfoDataBase* FindContainerData(uint64_t id) { return FindRecord<GeInfoDataBase>(kContainer, id); }
GeFamilyData* FindFamilyData(uint64_t id) { return FindRecord<GeFamilyData>(kFamily, id); }
GeFamilyData* GetOrCreateFamilyData(uint64_t id) { return FindOrCreateRecord<GeFamilyData>(kFamily, id); }
bool RemoveFamilyData(uint64_t id) { return RemoveRecord(kFamily, id); }
GeMainPlayerData* FindMainPlayerData(uint64_t id) { return FindRecord<GeMainPlayerData>(kMainPlayer, id); }
GeMainPlayerData* GetOrCreateMainPlayerData(uint64_t id) {
  return FindOrCreateRecord<GeMainPlayerData>(kMainPlayer, id);
}
bool RemoveMainPlayerData(uint64_t id) { return RemoveRecord(kMainPlayer, id); }
AxEntityData* FindEntityData(uint64_t id) { return FindRecord<AxEntityData>(kEntity, id); }
AxEntityData* GetOrCreateEntityData(uint64_t id) { return FindOrCreateRecord<AxEntityData>(kEntity, id); }
bool RemoveEntityData(uint64_t id) { return RemoveRecord(kEntity, id); }
AxLiveSpellData* FindLiveSpellData(uint64_t id) { return FindRecord<AxLiveSpellData>(kLiveSpell, id); }
AxLiveSpellData* GetOrCreateLiveSpellData(uint64_t id) { return FindOrCreateRecord<AxLiveSpellData>(kLiveSpell, id); }
AxComboBattleData* FindComboBattleData(uint64_t id) { return FindRecord<AxComboBattleData>(kComboBattle, id); }
AxComboBattleData* GetOrCreateComboBattleData(uint64_t id) {
  return FindOrCreateRecord<AxComboBattleData>(kComboBattle, id);
}
bool RemoveComboBattleData(uint64_t id) { return RemoveRecord(kComboBattle, id); }
GeDailyMissionData* GetOrCreateDailyMissionData(uint64_t id) {
  return FindOrCreateRecord<GeDailyMissionData>(kDailyMission, id);
}

bool RemoveUnitData(uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return false;
  // Only these four categories are emptied for the id; containers, family, entity and combo-battle
  // records under the same id stay. The result of each removal is ignored, so a unit that has just
  // some of the records is handled the same way.
  for (uint32_t category : {kBaseInfo, kFigureInfo, kNpc, kFight}) store->GetCategory(category)->Remove(id);
  return true;
}

void UpdateComboBattleRecords(float seconds) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return;
  store->GetCategory(kComboBattle)->ForEach([seconds](uint64_t, GeData* record) {
    // A record of another class in this category is passed over instead of being stepped.
    if (auto* combo = dynamic_cast<AxComboBattleData*>(record)) combo->UpdateTimer(seconds);
  });
}

void SetObservableMarker(GeObservableMarker marker) { g_observableMarker = marker; }
// Before a marker is installed, or after null has been installed, the mark is dropped and not kept
// for later.
void MarkObservableChanged(int32_t index) {
  if (g_observableMarker) g_observableMarker(index);
}

// ---- GeFigureInfoData

void GeFigureInfoData::SetSlot(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kEquipAvatarRecordSize) return;
  m_summary.SetFromRecord(slot, record, length);
  AddChange();
}

void GeFigureInfoData::SetSlots(const uint8_t* records, int32_t count, size_t length) {
  if (!records || count <= 0) return;
  // Whole records only: with 12-byte records, 30 bytes hold 2, so a count of 5 sets slots 0 and 1.
  // Slots past the last record given keep what they had.
  const size_t held = length / kEquipAvatarRecordSize;
  const int32_t n = static_cast<int32_t>(std::min<size_t>({size_t(count), size_t(kEquipSlotCount), held}));
  for (int32_t i = 0; i < n; ++i)
    SetSlot(i, records + size_t(i) * kEquipAvatarRecordSize, kEquipAvatarRecordSize);
}

void GeFigureInfoData::SetSlotsFromItems(const uint8_t* records, size_t length) {
  // A zeroed item record stands in for each one the bytes do not hold, so all slots are rewritten
  // and none keeps an item from an earlier call. The summary is filled directly, not through
  // SetSlot, which is why the whole batch counts as one change.
  static const uint8_t kEmpty[kServerItemRecordSize] = {};
  for (int32_t i = 0; i < kEquipSlotCount; ++i) {
    const size_t offset = size_t(i) * kServerItemRecordSize;
    const bool held = records && length >= offset + kServerItemRecordSize;
    m_summary.SetFromServerItem(i, held ? records + offset : kEmpty, kServerItemRecordSize);
  }
  AddChange();
}

bool GeFigureInfoData::IsSlotVisible(int32_t slot) const {
  // The range is tested first because shifting a 32-bit value by a negative count or by 32 or more
  // is undefined. The shift binds tighter than the mask, so this reads the bit at position slot.
  return slot >= 0 && slot < kEquipSlotCount && (m_visibleMask >> slot & 1u) != 0;
}

void GeFigureInfoData::SetSlotVisible(int32_t slot, bool visible) {
  if (slot < 0 || slot >= kEquipSlotCount) return;
  if (visible)
    m_visibleMask |= 1u << slot;
  else
    m_visibleMask &= ~(1u << slot);
}

void GeFigureInfoData::SetSlotEquipmentId(int32_t slot, uint32_t equipmentId) {
  m_summary.SetTypeId(slot, equipmentId);
  AddChange();
}

void GeFigureInfoData::SetVisibleMask(uint32_t mask) {
  m_visibleMask = mask;
  AddChange();
}

// ---- GeNPCData

void GeNPCData::SetState(int32_t kind, const uint8_t* block, size_t length) {
  m_kind = kind;
  const size_t want = NpcStateLength(kind);
  CopyBounded(m_state, kStateSize, block, length, want);
  if (want) AddChange();
}

uint64_t GeNPCData::GetStateU64(size_t offset) const {
  // Testing offset against the size first keeps the unsigned subtraction from wrapping. The last
  // offset that holds 8 bytes of the 71 is 63.
  if (offset > kStateSize || kStateSize - offset < 8) return 0;
  uint64_t value = 0;
  // Goes from the highest byte down, so the first byte of the block ends lowest whatever the
  // machine's byte order: bytes 01 02 followed by six zeros give 0x0201.
  for (int i = 7; i >= 0; --i) value = value << 8 | m_state[offset + size_t(i)];
  return value;
}

std::string GeNPCData::GetStateText(size_t offset, size_t size) const {
  if (offset >= kStateSize) return std::string();
  // The text may end at a zero byte, at size or at the end of the block, whichever comes first.
  // From offset 56 at most 71 - 56 = 15 bytes are read, even when no zero byte follows.
  const size_t limit = std::min(size, kStateSize - offset);
  size_t length = 0;
  while (length < limit && m_state[offset + length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(m_state + offset), length);
}

uint32_t GeNPCData::GetStateU32(size_t offset) const {
  // Same guard as in GetStateU64; here the last offset that answers is 67.
  if (offset > kStateSize || kStateSize - offset < 4) return 0;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | m_state[offset + size_t(i)];
  return value;
}

void GeNPCData::SetValue(int32_t value) {
  m_values[1] = value;
  AddChange();
}

void GeNPCData::SetFunctionEntries(int32_t count, const int32_t* values, size_t available) {
  // Cleared before the tests, so a refused list leaves no entries instead of the previous ones.
  // Old numbers may remain in the array past the count; HasFunctionEntry searches only up to
  // m_functionCount, so they are never matched.
  m_functionCount = 0;
  if (count <= 0 || !values) return;
  const size_t n = std::min<size_t>({size_t(count), size_t(kMaxFunctionEntries), available});
  std::copy(values, values + n, m_functionEntries);
  m_functionCount = static_cast<int32_t>(n);
}

bool GeNPCData::HasFunctionEntry(int32_t id) const {
  return std::find(m_functionEntries, m_functionEntries + m_functionCount, id) != m_functionEntries + m_functionCount;
}

// ---- warehouse

void AxStoreInfoData::SetValue(int32_t i, int32_t value) {
  // An equal value returns before AddChange, so repeated messages with the same value do not look
  // like changes.
  if (i < 0 || i >= 4 || m_values[i].Get() == value) return;
  m_values[i].Set(value);
  AddChange();
}

int32_t AxStoreInfoData::GetOpenedCount() const {
  // The capacity comes from messages, and the clamp keeps the main area from running into the
  // extension slots: 130 gives 112 and -5 gives 0. CountMainItems and FindSlotForMain take their
  // range from this result.
  return std::clamp(m_values[kCapacityValue].Get(), 0, kExtensionFirst);
}

void AxStoreInfoData::ClearExtraSlot(int32_t i) {
  // The index counts from the start of the extension area: 0 to 31 stand for slots 112 to 143.
  if (i >= 0 && i < kExtensionEnd - kExtensionFirst) ClearSlot(kExtensionFirst + i);
}

void AxStoreInfoData::ClearThirdAreaSlot(int32_t i) {
  // Here 0 to 5 stand for slots 144 to 149.
  if (i >= 0 && i < kSlotCount - kThirdFirst) ClearSlot(kThirdFirst + i);
}

// The range is not checked here; the callers pass bounds that already lie within the warehouse.
int32_t AxStoreInfoData::CountOccupied(int32_t from, int32_t to) const {
  int32_t n = 0;
  for (int32_t s = from; s < to; ++s)
    if (GetItemAt(s)) ++n;
  return n;
}

int32_t AxStoreInfoData::CountMainItems() const { return CountOccupied(0, GetOpenedCount()); }
int32_t AxStoreInfoData::CountExtensionItems() const { return CountOccupied(kExtensionFirst, kExtensionEnd); }

int32_t AxStoreInfoData::FindFreeSlot(int32_t from, int32_t to) const {
  // With no opened slot the main area is the range [0, 0), which ends here with -1.
  if (from < 0 || to > kSlotCount || from >= to) return -1;
  for (int32_t s = from; s < to; ++s)
    if (!GetItemAt(s)) return s;
  return -1;
}

int32_t AxStoreInfoData::FindSlotFor(int32_t bagSlot, int32_t from, int32_t to) const {
  GeDataStorage* store = GetDataStorage();
  // The bag is looked up under the main player's id. The checked cast and the null tests turn a
  // missing store, a missing bag or an empty bag slot into -1.
  auto* bag = store ? dynamic_cast<GeInfoDataBase*>(store->Get(kContainer, GetMainPlayerId())) : nullptr;
  const ZQItem* bagItem = bag ? bag->GetItemAt(bagSlot) : nullptr;
  if (!bagItem || from < 0 || to > kSlotCount || from >= to) return -1;
  // An item was found, so the items are installed.
  GeContainerItems* items = GetContainerItems();
  const GeContainerItems::Facts item = items->FactsOf(*bagItem);
  const int32_t freeSlot = FindFreeSlot(from, to);
  // Items that are not goods never stack, so only an empty slot will do for them.
  if (!item.goods) return freeSlot;
  int32_t otherBound = -1;
  for (int32_t s = from; s < to; ++s) {
    const ZQItem* heldItem = GetItemAt(s);
    if (!heldItem) continue;
    const GeContainerItems::Facts held = items->FactsOf(*heldItem);
    if (!held.goods || held.tableId != item.tableId) continue;
    // The counts are added in 64 bits so that two large ones cannot overflow. The whole count must
    // fit: with a limit of 20, a held 15 takes 5 more, but 6 would make 21 and the stack is
    // skipped. An item is never split over several stacks.
    const int64_t total = int64_t(held.count) + item.count;
    if (total > held.maxAddNum) continue;
    // A stack with the same bound flag ends the search at once, even when an earlier slot is
    // empty.
    if (held.bound == item.bound) return s;
    // Only the first stack with the other flag is remembered; it is used when no slot is free.
    if (otherBound < 0) otherBound = s;
  }
  return freeSlot >= 0 ? freeSlot : otherBound;
}

// ---- GeMainPlayerData

int64_t GeMainPlayerData::GetMoney(int32_t kind) const { return kind >= 0 && kind < 4 ? m_money[kind].Get() : 0; }

bool GeMainPlayerData::SetMoney(int32_t reason, AxIdType related, const int64_t (&amounts)[kMoneyKinds]) {
  bool changed = false;
  for (int32_t kind = 0; kind < kMoneyKinds; ++kind) {
    const int64_t old = m_money[kind].Get();
    if (old == amounts[kind]) continue;
    changed = true;
    // The event is invoked before the new amount is stored, so it carries both values while the
    // record still holds the old one for this kind. The amounts go to the script as doubles, which
    // hold whole numbers exactly up to 2^53.
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MoneyDetailChange", reason, kind, related.low, related.high,
                                  static_cast<double>(old), static_cast<double>(amounts[kind]));
    m_money[kind].Set(amounts[kind]);
  }
  AddChange();
  return changed;
}

void GeMainPlayerData::SetLevelSeal(int32_t level, int32_t playerLevel) {
  if (level != m_levelSeal) {
    m_levelSeal = level;
    AddChange();
  }
  // This test stands outside the comparison above because the player can reach a seal that has not
  // changed. With seal 60, a call at level 59 stores it silently, a call at level 60 fires the
  // event, and further calls stay quiet because the last notice is 60. A later seal of 50 is not
  // announced either, being below that notice.
  if (m_levelSeal > 0 && playerLevel >= m_levelSeal && m_levelSeal > m_lastSealNotice) {
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "LevelupLimited", m_levelSeal, 0);
    m_lastSealNotice = m_levelSeal;
  }
}

void GeMainPlayerData::SetRemould(const uint32_t (&values)[5]) {
  // All five values are stored before the event and the mark, so whoever reads the record in
  // response finds it complete.
  m_remouldTime.Set(values[0]);
  m_remouldValue = values[1];
  m_remouldExp.Set(values[2]);
  m_remould3.Set(values[3]);
  m_remould4.Set(values[4]);
  AddChange();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipRemoldLevelExpSync");
  MarkObservableChanged(27);
}

// The kept experience is not erased when the day changes; it is only answered as 0 while its
// stamp, cut to the day, differs from today.
uint32_t GeMainPlayerData::GetRemouldExp() const {
  DateTime stamp = DateTime::FromBeijingTime(m_remouldTime.Get());
  stamp.Clamp(DTP_DAY);
  return stamp == DateTime::NowEx(DTP_DAY) ? m_remouldExp.Get() : 0;
}

// ---- AxEntityData

void AxEntityData::SetState(int32_t kind, const uint8_t* block, size_t length) {
  m_kind = kind;
  const size_t want = EntityStateLength(kind);
  CopyBounded(m_state, kStateSize, block, length, want);
  if (want) AddChange();
}

void AxEntityData::SetExtra(const uint8_t* block, size_t length) {
  // The kind's lengths play no part here: the full extra block is wanted every time, and a null
  // block clears it.
  CopyBounded(m_extra, kExtraSize, block, length, kExtraSize);
}

// ---- AxComboBattleData

void AxComboBattleData::Set(const uint8_t* record, size_t length) {
  // The record is first copied into a zeroed local array, so the fixed offsets below can be read
  // whatever length was given. With 13 bytes the soul count at 9 to 12 is real and everything
  // after it is zero.
  uint8_t r[kRecordSize];
  CopyBounded(r, kRecordSize, record, length, kRecordSize);
  m_first = GetLeU32(r, 0);
  m_second = GetLeU32(r + 4, 0);
  m_state = r[8];
  m_soulCount = GetLeU32(r + 9, 0);
  m_tempSoulCount = GetLeU32(r + 13, 0);
  m_timeLeft = GetLeU32(r + 17, 0);
  m_comboTimeout = r[21];
  // UpdateTimer works the decay out from this base, so it has to follow each newly sent soul
  // count. The combo count is left as it was, unlike in SetState.
  m_baseSoulCount = m_soulCount;
  m_stateElapsed = 0.0f;
  AddChange();
}

void AxComboBattleData::SetState(uint8_t state) {
  m_state = state;
  // The combo count restarts even when the same state is set again.
  m_comboCount = 0;
  AddChange();
}

void AxComboBattleData::SetTimeLeft(uint32_t seconds) {
  m_timeLeft = seconds;
  // Elapsed time is measured against m_timeLeft, so a new time must restart it or the old seconds
  // would be taken off the new time.
  m_stateElapsed = 0.0f;
  AddChange();
}

void AxComboBattleData::UpdateTimer(float seconds) {
  const double timeLeft = static_cast<double>(m_timeLeft);
  // The time left is a whole number of seconds, so this stops the step only at 0, which also
  // protects the division below. m_timeLeft itself is never lowered here; the remainder is worked
  // out from the elapsed time at each step.
  if (timeLeft < 0.01) return;
  m_stateElapsed += seconds;
  const double left = timeLeft - static_cast<double>(m_stateElapsed);
  if (m_state == 2) m_stateFlag = left <= 3.0 ? 1u : 0u;
  if (m_state == 4 || m_state == 5) {
    // Each step starts from the base count, not from the last result, so rounding does not add up.
    // With a base of 10, 15 s and 4 s elapsed, 10 * 11 / 15 = 7.33 is stored as 7. Once the
    // elapsed time passes the total, the clamp gives 0 instead of a negative number.
    const double souls = static_cast<double>(m_baseSoulCount) * std::max(0.0, left) / timeLeft;
    SetSoulCount(souls > 0.0 ? static_cast<uint32_t>(souls) : 0u);
  }
}

int32_t AxComboBattleData::ApplyChanges(const uint8_t* body, size_t length) {
  if (!body || length < 1) return 0;
  // The first byte is the count, so 19 bytes hold (19 - 1) / 9 = 2 changes; a count byte of 5 then
  // applies 2.
  const size_t held = (length - 1) / 9;
  const size_t count = std::min<size_t>(body[0], held);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* c = body + 1 + i * 9;
    // Both words are read ahead for kinds 1 and 3; kind 2 lays out the same 8 bytes differently,
    // with the state in the first byte and the time in the four after it.
    const uint32_t a = GetLeU32(c + 1, 0);
    const uint32_t b = GetLeU32(c + 5, 0);
    switch (c[0]) {
      case 1:
        SetSecondValue(b);
        SetFirstValue(a);
        break;
      case 2: {
        const uint8_t state = c[1];
        SetState(state);
        // States outside 1 to 5 have no running time, so whatever bytes follow are ignored and
        // UpdateTimer stops for them.
        SetTimeLeft(state >= 1 && state <= 5 ? GetLeU32(c + 2, 0) : 0u);
        break;
      }
      case 3:
        SetSoulCount(a);
        SetTempSoulCount(b);
        // The base moves with the soul count; otherwise the next timer step in state 4 or 5 would
        // put back a count decayed from the old base.
        SetBaseSoulCount(a);
        break;
      default:
        break;
    }
  }
  // Changes of an unknown kind are skipped but still included in this number.
  return static_cast<int32_t>(count);
}

// ---- GeDailyMissionData

GeDailyMissionData::Entry* GeDailyMissionData::Find(uint32_t id) {
  auto it = m_missions.find(id);
  return it == m_missions.end() ? nullptr : &it->second;
}

const GeDailyMissionData::Entry* GeDailyMissionData::Find(uint32_t id) const {
  auto it = m_missions.find(id);
  return it == m_missions.end() ? nullptr : &it->second;
}

namespace {
bool IsMissionValueIndex(int32_t index) { return index >= 0 && index < GeDailyMissionData::kValueCount; }
bool IsMissionTempIndex(int32_t index) { return index >= 0 && index < GeDailyMissionData::kTempValueCount; }
}  // namespace

void GeDailyMissionData::SetState(uint32_t id, uint8_t state) {
  if (Entry* e = Find(id)) e->state = state;
}
uint8_t GeDailyMissionData::GetState(uint32_t id) const {
  const Entry* e = Find(id);
  return e ? e->state : 0;
}
void GeDailyMissionData::SetLastJoinTime(uint32_t id, uint32_t seconds) {
  if (Entry* e = Find(id)) e->lastJoinTime = seconds;
}
uint32_t GeDailyMissionData::GetLastJoinTime(uint32_t id) const {
  const Entry* e = Find(id);
  return e ? e->lastJoinTime : 0;
}
void GeDailyMissionData::SetValue(uint32_t id, int32_t index, int32_t value) {
  Entry* e = Find(id);
  if (e && IsMissionValueIndex(index)) e->values[index] = value;
}
int32_t GeDailyMissionData::GetValue(uint32_t id, int32_t index) const {
  const Entry* e = Find(id);
  return e && IsMissionValueIndex(index) ? e->values[index] : 0;
}
void GeDailyMissionData::SetTempValue(uint32_t id, int32_t index, int32_t value) {
  Entry* e = Find(id);
  if (e && IsMissionTempIndex(index)) e->tempValues[index] = value;
}
int32_t GeDailyMissionData::GetTempValue(uint32_t id, int32_t index) const {
  const Entry* e = Find(id);
  return e && IsMissionTempIndex(index) ? e->tempValues[index] : 0;
}

// ---- category 10

std::vector<AxLiveSpellData::Entry> AxLiveSpellData::ReadEntries(const uint8_t* record, size_t length) {
  std::vector<Entry> out;
  if (!record) return out;
  // A word that is not wholly inside the given length reads as 0, so a record too short to hold
  // skill_num yields no entries.
  auto u32 = [&](size_t at) -> uint32_t { return at + 4 <= length ? GetLeU32(record, at) : 0; };
  const uint32_t wanted = std::min(u32(kSkillNumAt), kMaxSkills);
  // The comparison comes first because the unsigned subtraction would wrap for a short record. A
  // full record has (312 - 24) / 9 = 32 places; one of 45 bytes has 2.
  const size_t room = length > kSkillArrAt ? (length - kSkillArrAt) / kSkillSize : 0;
  const size_t count = std::min<size_t>(wanted, room);
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kSkillArrAt + i * kSkillSize;
    out.push_back({record[at], int32_t(u32(at + 1)), int32_t(u32(at + 5))});
  }
  return out;
}

void AxLiveSpellData::SetRecord(const uint8_t* record, size_t length) {
  std::memset(m_record, 0, sizeof m_record);
  if (record) std::memcpy(m_record, record, std::min(length, sizeof m_record));
  AddChange();
  m_skills.clear();
  // The entries are read from the kept copy but with the length actually received. Passing the
  // full size would turn the missing entries of a short record into zeros and index a skill of
  // type 0 that was never sent.
  for (const Entry& e : ReadEntries(m_record, record ? std::min(length, sizeof m_record) : 0))
    m_skills.try_emplace(e.type, AxSingleLiveSkill{e.type, uint32_t(e.level), 0, uint32_t(e.exp), true});
}

// The basic counters: today_total_exp, today_recover_eng, today_recover_phg, last_hour_update_ts.
uint64_t AxLiveSpellData::GetTodayTotalExp() const { return GetLeU64(m_record, 0); }
uint32_t AxLiveSpellData::GetTodayRecoverEng() const { return GetLeU32(m_record, 8); }
uint32_t AxLiveSpellData::GetTodayRecoverPhg() const { return GetLeU32(m_record, 12); }
uint32_t AxLiveSpellData::GetLastHourUpdateTs() const { return GetLeU32(m_record, 16); }

AxSingleLiveSkill AxLiveSpellData::GetLiveSkill(uint32_t type) const {
  const auto it = m_skills.find(type);
  return it == m_skills.end() ? AxSingleLiveSkill() : it->second;
}

bool AxLiveSpellData::HasLearned(int32_t type) const {
  const auto it = m_skills.find(uint32_t(type));
  // Any level other than 0 counts, even one that is negative when read as signed; Best compares
  // signed and would pass over such a level.
  return it != m_skills.end() && it->second.m_uiSkillLevel != 0;
}

template <class F>
int32_t AxLiveSpellData::Best(int32_t rootType, F value) const {
  const CraftSkillTable* table = FindStoredTable<CraftSkillTable>();
  int32_t best = 0;
  if (!table) return 0;
  for (const auto& [type, skill] : m_skills) {
    const tagCRAFT_SKILL_RES* row = table->FindSkill(int64_t(type));
    // Types without a row in the skill table are skipped even for root type 0, which accepts every
    // root. Since best starts at 0, negative values never win, and 0 can mean either no matching
    // skill or a missing table.
    if (!skill.bValid || !row || (rootType != 0 && row->rootType != rootType)) continue;
    best = std::max(best, value(skill));
  }
  return best;
}

int32_t AxLiveSpellData::GetBestLevel(int32_t rootType) const {
  return Best(rootType, [](const AxSingleLiveSkill& s) { return int32_t(s.m_uiSkillLevel); });
}
int32_t AxLiveSpellData::GetBestMastery(int32_t rootType) const {
  return Best(rootType, [](const AxSingleLiveSkill& s) { return int32_t(s.m_uiSkillExp); });
}
