/*
 * Keeps one character's state for the client: the static readers turn raw server bytes into plain
 * structs, the setters store values, and the getters work out answers such as the remaining scar
 * time, the shields or the marriage state. Setters differ in how they count changes: some count
 * only a real difference, some count on every call and some never do. The relation query, the
 * record listener and the prestige listener are shared by all records and may be null, so each is
 * tested before it is called. The two listeners are called after the new values are stored, so
 * they can read the record's new state.
 */
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

MainPlayerRelationQuery g_relationQuery = nullptr;

enum : uint32_t { kPrestigeState = 1, kPrestigeValues = 2, kPrestigeBoth = 3 };

// The first duration (minutes) of the family scar table's first record; -1 without the table.
int64_t ScarMinutes() {
  const AxFamilyScarTable* table = FindStoredTable<AxFamilyScarTable>();
  const tagFAMILY_SCAR_BASIC* first = table ? table->GetFirstRecord() : nullptr;
  return first ? first->minutes : -1;
}

}  // namespace

void SetMainPlayerRelationQuery(MainPlayerRelationQuery query) { g_relationQuery = query; }

GeBaseInfoData::GeBaseInfoData() = default;
GeBaseInfoData::~GeBaseInfoData() = default;

// ---- readers

bool GeBaseInfoData::ReadPrestigeEntries(const uint8_t* bytes, size_t length,
                                         std::array<PrestigeEntry, kCampCount>& out) {
  // All 40 entries must be there, 40 × 9 = 360 bytes; further bytes are ignored. A failed read
  // leaves the output as it was.
  if (!bytes || length < kCampCount * kPrestigeEntrySize) return false;
  for (uint32_t i = 0; i < kCampCount; ++i) {
    const uint8_t* e = bytes + i * kPrestigeEntrySize;
    // Entries are packed without padding. Entry 1, for example, starts at byte 9: its state is
    // byte 9, its first value bytes 10 to 13 and its second value bytes 14 to 17.
    out[i] = {e[0], GetLeI32(e, 1), GetLeI32(e, 5)};
  }
  return true;
}

bool GeBaseInfoData::ReadScarRecord(const uint8_t* bytes, size_t length, ScarRecord& out) {
  if (!bytes || length < kScarRecordSize) return false;
  out = ScarRecord();
  // The parts are copied one by one because the byte form is packed (24 + 3 + 4 = 31 bytes), while
  // the struct has a padding byte before its aligned start time. A single copy of the whole record
  // would shift the start time.
  std::memcpy(out.data, bytes, sizeof out.data);
  std::memcpy(out.text, bytes + 24, sizeof out.text);
  out.startTime = GetLeU32(bytes, 27);
  return true;
}

// ---- setters

void GeBaseInfoData::SetId(uint64_t id) {
  if (id == m_id) return;
  m_id = id;
  // The buff list keeps its own owner id, which has to follow the record's id.
  m_buffs.SetOwnerId(id);
  AddChange();
}

void GeBaseInfoData::SetName(const std::string& name) {
  if (name == m_name) return;
  m_name = name;
  // The leader flag is a stored comparison of the two names, so a change of either name must
  // refresh it; SetTeamLeaderName does the same.
  UpdateTeamLeaderFlag();
  AddChange();
}

void GeBaseInfoData::SetTeamLeaderName(const std::string& name) {
  if (name == m_teamLeaderName) return;
  m_teamLeaderName = name;
  UpdateTeamLeaderFlag();
  AddChange();
}

void GeBaseInfoData::SetBodyKind(uint8_t baseValue, uint32_t stage) {
  // Stage 0 keeps the base value, stage 1 stores 2 and any higher stage stores 3. This is the
  // field SetGender writes too, so the later of the two calls wins.
  m_gender.Set(stage == 1 ? 2 : stage > 1 ? 3 : baseValue);
  AddChange();
}

namespace {
GeBaseInfoData::RecordListener g_recordListener = nullptr;
}  // namespace

void GeBaseInfoData::SetRecordListener(RecordListener listener) { g_recordListener = listener; }

void GeBaseInfoData::SetFamily(uint64_t familyId, const std::string& familyName) {
  const bool changed = familyId != m_familyId;
  m_familyId = familyId;
  m_familyName = familyName;
  AddChange();
  // Only a new id is reported. A new name under the same id is stored and counted, but the
  // listener does not hear of it.
  if (changed && g_recordListener) g_recordListener(m_id, kFamilyChanged);
}

void GeBaseInfoData::SetFamilyInfo(uint64_t familyId, const std::string& familyName, const int32_t (&activity)[3]) {
  // The activity times go in before SetFamily, which may call the listener; in this order the
  // listener finds them already updated. SetFamily also raises the single count for the whole
  // call.
  for (int i = 0; i < 3; ++i) m_familyActivity[i] = activity[i];
  SetFamily(familyId, familyName);
}

void GeBaseInfoData::SetPosition(float x, float y) {
  // Slot 0 holds y and slot 1 holds x. GetPositionX and GetPositionY undo the swap, so the order
  // may only be changed in all three places together.
  m_position[0].Set(y);
  m_position[1].Set(x);
}

float GeBaseInfoData::GetPositionX() const { return m_position[1].Get(); }
float GeBaseInfoData::GetPositionY() const { return m_position[0].Get(); }

namespace {
template <class M, class V>
bool StoreIfDifferent(M& field, V value) {
  // Compares the plain value, and the result tells the caller whether there is a change to count.
  if (field.Get() == value) return false;
  field.Set(value);
  return true;
}
// current + delta limited by the maximum, in 64 bits and saturated to 32.
int32_t AddLimited(int32_t current, int32_t delta, int32_t maximum) {
  const int64_t sum = std::min<int64_t>(int64_t(current) + delta, maximum);
  // With a maximum of 100, 90 + 30 gives 100, and 10 − 50 gives −40: there is no floor at zero. A
  // current value already above the maximum drops to it even with a delta of 0. Only the lower end
  // needs saturating, since the maximum is itself a 32-bit value.
  return static_cast<int32_t>(std::max<int64_t>(sum, INT32_MIN));
}
}  // namespace

void GeBaseInfoData::SetHp(int32_t value) {
  if (StoreIfDifferent(m_hitPoints, value)) AddChange();
}
void GeBaseInfoData::SetMaxHp(int32_t value) {
  if (StoreIfDifferent(m_maxHitPoints, value)) AddChange();
}
void GeBaseInfoData::SetMp(int32_t value) {
  if (StoreIfDifferent(m_mana, value)) AddChange();
}
void GeBaseInfoData::SetMaxMp(int32_t value) {
  if (StoreIfDifferent(m_maxMana, value)) AddChange();
}
void GeBaseInfoData::AddHp(int32_t delta) { SetHp(AddLimited(GetHp(), delta, GetMaxHp())); }
void GeBaseInfoData::AddMp(int32_t delta) { SetMp(AddLimited(GetMp(), delta, GetMaxMp())); }

void GeBaseInfoData::SetGuardedValue(int32_t value) { m_shownHitPoints.Set(value); }

void GeBaseInfoData::SetGuardedCounter(uint32_t value) {
  m_attribute.Set(value);
  AddChange();
}

void GeBaseInfoData::ApplyAttributeUpdate(const AttributeRecord& record) {
  m_level.Set(record.level);
  m_exp = record.exp;
  m_maxExp = record.maxExp;
  m_expValue2 = record.expValue2;
  m_expValue3 = record.expValue3;
  m_attribute.Set(record.attribute);
  // The update carries no growth or seal experience, so both start again from zero.
  m_growthExp = 0;
  m_sealExp = 0;
  const int32_t maxHp = static_cast<int32_t>(record.maxHitPoints);
  const int32_t maxMp = static_cast<int32_t>(record.maxMana);
  m_maxHitPoints.Set(maxHp);
  m_maxMana.Set(maxMp);
  // The current values are only ever lowered here: with a new maximum of 400, 500 hit points
  // become 400 while 300 stay 300. The shown hit points are a separate field and need their own
  // limit.
  if (GetMp() > maxMp) m_mana.Set(maxMp);
  if (GetHp() > maxHp) m_hitPoints.Set(maxHp);
  if (GetShownHitPoints() > maxHp) m_shownHitPoints.Set(maxHp);
  AddChange();
}

void GeBaseInfoData::SetTempCamp(uint32_t index, int32_t value) {
  if (index < kTempCamps) m_tempCamps[index].Set(value);
}


void GeBaseInfoData::SetStateValues(int32_t first, int32_t points, int32_t assists, int32_t kills) {
  m_battleValues[0] = first;
  m_battleValues[1] = points;
  m_battleValues[2] = assists;
  m_battleValues[3] = kills;
}

void GeBaseInfoData::SetScar(const ScarRecord& scar) {
  m_scar = scar;
  AddChange();
}

void GeBaseInfoData::SetScarState(int32_t value) { m_scarState.Set(value); }
void GeBaseInfoData::SetStateByte(uint8_t value) { m_stateByte = value; }

void GeBaseInfoData::SetBadges(uint32_t count, const uint8_t* entries, size_t length) {
  const uint64_t present = entries ? length / kBadgeSize : 0;
  // The announced count is held to the maximum and to the whole entries the bytes really contain.
  // A count of 10 with 30 bytes gives 30 / 12 = 2 badges; null entries give an empty list.
  const size_t n = static_cast<size_t>(std::min<uint64_t>({count, kMaxBadges, present}));
  m_badges.assign(n, Badge());
  for (size_t i = 0; i < n; ++i) std::memcpy(m_badges[i].bytes, entries + i * kBadgeSize, kBadgeSize);
  AddChange();
}

void GeBaseInfoData::SetMarriage(const MarriageRecord& marriage) {
  m_marriage = marriage;
  AddChange();
}

void GeBaseInfoData::SetGameplayValue(uint32_t kind, int32_t value) {
  if (kind == 0) m_gameplayValue = static_cast<uint32_t>(value);
}

void GeBaseInfoData::SetGameplayValues(const uint8_t* list, size_t length) {
  if (!list || length < 1) return;
  // The count byte is limited by what follows it: a count of 3 in a 12-byte list reads only (12 −
  // 1) / 5 = 2 entries. If several entries have kind 0, the last one stays.
  const size_t n = std::min<size_t>(list[0], (length - 1) / 5);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = list + 1 + i * 5;
    SetGameplayValue(e[0], GetLeI32(e, 1));
  }
}

void GeBaseInfoData::SetLegionId(uint64_t id) {
  if (id != m_legionId) m_legionId = id;
}

void GeBaseInfoData::SetShieldRate(int32_t value, uint32_t kind) {
  if (kind < kShieldKinds) m_shieldRates[kind] = value;
  AddChange();
}

void GeBaseInfoData::SetMaxShield(int32_t value, uint32_t kind) {
  if (kind < kShieldKinds) m_maxShields[kind] = value;
  AddChange();
}

// ---- prestige

namespace {
// Held but not owned: whoever installs the listener must keep it alive and set null here before
// destroying it.
GePrestigeListener* g_prestigeListener = nullptr;
}  // namespace

void GeBaseInfoData::SetPrestigeListener(GePrestigeListener* listener) { g_prestigeListener = listener; }
GePrestigeListener* GeBaseInfoData::GetPrestigeListener() { return g_prestigeListener; }

void GeBaseInfoData::ReportPrestige(std::vector<PrestigeChange>& changes) const {
  if (g_prestigeListener) g_prestigeListener->OnPrestigeChanged(m_id, changes);
}

void GeBaseInfoData::SetPrestigeState(uint32_t camp, uint8_t state) {
  // Camps are numbered from 1, so camp 1 lies in slot 0 and camp 40 in slot 39. Without this test
  // camp 0 would wrap to a huge index.
  if (camp < 1 || camp > kCampCount) return;
  PrestigeEntry& entry = m_prestige[camp - 1];
  if (entry.state == state) return;
  // The change is built before the store because the entry is a reference, and its old state is
  // gone after the assignment.
  std::vector<PrestigeChange> changes{{camp, kPrestigeState, entry.state, state}};
  entry.state = state;
  ReportPrestige(changes);
}

void GeBaseInfoData::SetPrestigeValues(uint32_t camp, int32_t first, int32_t second) {
  if (camp < 1 || camp > kCampCount) return;
  PrestigeEntry& entry = m_prestige[camp - 1];
  if (entry.first == first && entry.second == second) return;
  // The change carries the second value alone. When just the first value differs, the old and new
  // values reported are equal.
  std::vector<PrestigeChange> changes{{camp, kPrestigeValues, entry.second, second}};
  entry.first = first;
  entry.second = second;
  ReportPrestige(changes);
}

void GeBaseInfoData::SetPrestigeAll(const std::array<PrestigeEntry, kCampCount>& entries) {
  std::vector<PrestigeChange> changes;
  for (uint32_t i = 0; i < kCampCount; ++i) {
    const PrestigeEntry& now = m_prestige[i];
    const PrestigeEntry& next = entries[i];
    const bool state = now.state != next.state;
    const bool values = now.first != next.first || now.second != next.second;
    if (state && values) {
      // A change of both kinds still carries only the second values; a listener that needs the new
      // state can read it through GetPrestigeEntry.
      changes.push_back({i + 1, kPrestigeBoth, now.second, next.second});
    } else if (state) {
      changes.push_back({i + 1, kPrestigeState, now.state, next.state});
    } else if (values) {
      changes.push_back({i + 1, kPrestigeValues, now.second, next.second});
    }
  }
  // Stored after the loop, which compares against the old entries, and before the report, so that
  // the listener reads the new ones.
  m_prestige = entries;
  if (!changes.empty()) ReportPrestige(changes);
  // The refresh is sent even when no entry differs.
  if (g_prestigeListener) g_prestigeListener->Refresh(m_id);
  AddChange();
}

const GeBaseInfoData::PrestigeEntry* GeBaseInfoData::GetPrestigeEntry(uint32_t camp) const {
  // The pointer leads into this record, so it is valid only as long as the record lives, and later
  // prestige setters change what it shows.
  return camp >= 1 && camp <= kCampCount ? &m_prestige[camp - 1] : nullptr;
}

// ---- buffs

void GeBaseInfoData::RemoveBuff(uint64_t instanceId) {
  AddChange();
  m_buffs.Remove(instanceId);
}
void GeBaseInfoData::AddBuff(const BUFF_INFO& record) {
  AddChange();
  m_buffs.Add(record);
}
void GeBaseInfoData::UpdateBuffs(size_t count, const BUFF_INFO* records) {
  AddChange();
  m_buffs.UpdateFromServer(count, records);
}
void GeBaseInfoData::UpdateBuffValues(size_t count, const BUFF_INFO* records) {
  AddChange();
  m_buffs.UpdateValues(count, records);
}
void GeBaseInfoData::ClearBuffs() { m_buffs.Clear(); }

void GeBaseInfoData::SetTitle(const char* title) {
  // Null counts as an empty title, so it clears the text.
  const char* text = title ? title : "";
  if (m_secondText == text) return;
  m_secondText = text;
  AddChange();
}

void GeBaseInfoData::SetTitleFromNpcTable(int32_t npcTableKind, int32_t key) {
  const char* title = AxNpcTableProvider::GetTitle(npcTableKind, key);
  // A missing or empty table title keeps the present text; this call cannot clear it.
  if (title && *title) SetTitle(title);
}

// ---- handler fields

void GeBaseInfoData::SetMapInfo(uint32_t mapId, uint64_t instanceId, uint16_t mapIndex) {
  m_mapId = mapId;
  m_mapInstanceId = instanceId;
  m_mapIndex.Set(mapIndex);
  // One change is counted for each of the three fields, whether or not its value differs.
  AddChanges(3);
}
void GeBaseInfoData::SetMapIndex(uint32_t mapIndex) {
  m_mapIndex.Set(mapIndex);
  AddChange();
}
void GeBaseInfoData::SetServerId(uint16_t serverId) {
  m_serverId = serverId;
  AddChange();
}
void GeBaseInfoData::SetCareer(uint32_t career) {
  m_career.Set(career);
  AddChange();
}
void GeBaseInfoData::SetGender(uint8_t gender) {
  m_gender.Set(gender);
  AddChange();
}
void GeBaseInfoData::SetLevel(uint8_t level) {
  // The old level must be read before the store overwrites it. An equal or lower level is stored
  // and counted, but not reported.
  const bool rose = level > m_level.Get();
  m_level.Set(level);
  AddChange();
  if (rose && g_recordListener) g_recordListener(m_id, kLevelRose);
}
void GeBaseInfoData::SetDeadFlag(uint8_t flag) {
  m_deadFlag.Set(flag);
  AddChange();
}
void GeBaseInfoData::SetMoveSpeed(uint16_t speed) {
  m_moveSpeed.Set(speed);
  AddChange();
}
void GeBaseInfoData::SetFacing(float degrees) {
  m_facing = degrees;
  AddChange();
}
void GeBaseInfoData::SetStateBits(uint8_t bit4, uint32_t bit5, uint32_t bit2) {
  m_stateBit4.Set(bit4);
  m_stateBit5 = bit5;
  m_stateBit2.Set(bit2);
  AddChanges(3);
}
void GeBaseInfoData::SetPk(uint8_t pvpMode, int32_t pkValue, uint8_t pkRule, uint8_t pkNameColour) {
  m_pvpMode.Set(pvpMode);
  m_pkValue.Set(pkValue);
  m_pkRule.Set(pkRule);
  m_pkNameColour.Set(pkNameColour);
  AddChanges(4);
}
void GeBaseInfoData::SetUnitValue(uint32_t value) {
  m_unitValue.Set(value);
  AddChange();
}
void GeBaseInfoData::SetBlocking(uint32_t size, int32_t ignore) {
  m_blockSize.Set(size);
  m_ignoreBlocking.Set(ignore);
  AddChange();
}
void GeBaseInfoData::SetFurtherValues(uint32_t first, uint32_t second) {
  m_furtherValues[0].Set(first);
  m_furtherValues[1].Set(second);
  AddChanges(2);
}
void GeBaseInfoData::SetExp(uint64_t exp, uint64_t maxExp, uint64_t expValue3) {
  uint32_t changed = 0;
  // Each field is paired with its new value, so one loop compares, stores and counts all three. If
  // only the experience moved, the counter rises by 1; if nothing differs, it stays.
  for (auto [field, value] : {std::pair{&m_exp, exp}, std::pair{&m_maxExp, maxExp}, std::pair{&m_expValue3, expValue3}}) {
    if (*field != value) {
      *field = value;
      ++changed;
    }
  }
  AddChanges(changed);
}
void GeBaseInfoData::SetLook(uint32_t headImageIndex, uint32_t lookValue) {
  m_headImageIndex = headImageIndex;
  m_lookValue = lookValue;
  AddChanges(2);
}
void GeBaseInfoData::SetTeam(uint64_t teamId, uint32_t value1, uint32_t value2) {
  m_teamId = teamId;
  m_teamValues[0] = value1;
  m_teamValues[1] = value2;
  AddChanges(3);
}
void GeBaseInfoData::SetPitch(uint8_t open, const std::string& name) {
  m_pitchOpen = open;
  m_pitchName = name;
  AddChanges(2);
}
void GeBaseInfoData::SetTitleId(uint8_t titleId) {
  m_titleId = titleId;
  AddChange();
}
void GeBaseInfoData::SetNpcHitPercent(int32_t percent) {
  m_npcHitPercent.Set(percent);
  AddChange();
}
void GeBaseInfoData::SetTalkBlocked(uint8_t blocked) {
  m_talkBlocked.Set(blocked);
  AddChange();
}
void GeBaseInfoData::SetTowerValue(uint32_t value) {
  m_towerValue = value;
  AddChange();
}
void GeBaseInfoData::SetOnceRewardBits(uint64_t bits) {
  m_onceRewardBits = bits;
  AddChange();
}
void GeBaseInfoData::SetLookStamp(uint8_t hasLook, uint8_t lookCurrent, uint32_t lookStamp) {
  m_hasLook = hasLook;
  m_lookCurrent = lookCurrent;
  m_lookStamp = lookStamp;
  AddChanges(3);
}

// ---- getters

int32_t GeBaseInfoData::GetScarRemaining() const {
  const int64_t minutes = ScarMinutes();
  if (minutes < 0) return 0;
  // With 30 minutes, a start at 1000 and the counter at 1600, this gives 1800 + 1000 − 1600 = 1200
  // seconds. Signed 64-bit terms let the result go below zero once the time is over, where
  // unsigned ones would wrap.
  const int64_t remaining = minutes * 60 + int64_t(m_scar.startTime) - int64_t(GetSecondsCounter());
  return static_cast<int32_t>(std::clamp<int64_t>(remaining, INT32_MIN, INT32_MAX));
}

std::string GeBaseInfoData::GetScarText() const {
  if (m_scar.text[0] == '\0' || GetScarRemaining() <= 0) return std::string();
  // The flag may lack a closing zero, so the length is bounded rather than searched for without
  // limit.
  return std::string(m_scar.text, strnlen(m_scar.text, sizeof m_scar.text - 1));  // at most two bytes
}

int32_t GeBaseInfoData::GetMarriageState() const {
  if (m_marriage.spouseId != 0) return 1;
  const uint32_t now = GetSecondsCounter();
  // A marriage time ahead of the counter is tested first, because the unsigned subtraction would
  // wrap. With a time of 1000, the state is 2 up to a counter of 173800 and 0 from 173801 on.
  if (now < m_marriage.time || now - m_marriage.time < kMarriagePendingSeconds) return 2;
  return 0;
}

std::string GeBaseInfoData::GetSpouseName() const {
  return GetMarriageState() == 1 ? m_marriage.spouseName : std::string();
}

std::string GeBaseInfoData::GetLegionName() const {
  if (m_legionId == 0) return std::string();
  std::string name;
  if (!GeLuaCall("AxGetLegionName").Invoke(GeLuaReadText, &name, GeLuaCopy<AxIdType>{AxIdType::FromValue(m_legionId), "struct AxIdType *"})) {
    return std::string();
  }
  return name;
}

int32_t GeBaseInfoData::GetShield(uint32_t kind) const {
  if (kind >= kShieldKinds) return 0;
  const int32_t rate = m_shieldRates[kind];
  const int32_t maximum = m_maxShields[kind];
  if (rate == 0 || maximum == 0) return 0;
  // The rate is in ten-thousandths: a rate of 2500 on a maximum of 8000 gives 2000. The result is
  // saturated because a large rate can take it past 32 bits.
  return SaturateToInt32(double(rate) / 10000.0 * double(maximum));
}

int64_t GeBaseInfoData::BonusPart(uint32_t rate, uint32_t maximum) {
  // Widened before multiplying: 5000 × 1000000 is 5000000000, too large for 32 bits, and divides
  // to 500000. The product of two 32-bit values always fits in 64 bits.
  return int64_t(uint64_t(rate) * maximum / 10000u);
}

int64_t GeBaseInfoData::GetBonusHP() const {
  int64_t sum = 0;
  // Kind 0 is left out, as in GetShieldSum. The casts make a negative stored value count as a
  // large positive one, so the result can differ from that of GetShield, which works on signed
  // values.
  for (uint32_t kind : {1u, 2u}) sum += BonusPart(uint32_t(m_shieldRates[kind]), uint32_t(m_maxShields[kind]));
  return sum;
}

bool GeBaseInfoData::GetRelationToMainPlayer() const { return g_relationQuery && g_relationQuery(m_id); }
