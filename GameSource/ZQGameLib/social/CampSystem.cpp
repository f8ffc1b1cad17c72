/*
 * Works out the main player's prestige level in a camp by walking the threshold rows, and turns
 * prestige notices into view refreshes, hints, an effect and sounds. OnPrestigeChanged stores the
 * notice, refreshes the views and, once the silent start is over, passes each change to Announce,
 * which compares the levels of the old and new value. Refresh ends that silent start early and
 * OnLeaveWorld brings it back, so m_firstSync decides whether a change is heard. Calls into the
 * world go through g_campHooks, whose members may be null and are tested before use. Names and
 * thresholds are looked up in the stored tables on every call.
 */
#include "GameSource/ZQGameLib/social/CampSystem.h"

#include <cstddef>
#include <utility>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"

namespace {
// Older entries leave once this many wait.
constexpr size_t kMaxReceived = 256;
// Bits of a change's kind, tested separately in Announce: a kind of 3 gives the state hint first
// and then the value hint.
constexpr uint32_t kStateChanged = 1, kValueChanged = 2;
constexpr int32_t kHintState = 15, kHintValue = 16, kHintLevel = 17;
constexpr int32_t kStateSound = 29, kLevelSound = 11;

CampWorldHooks g_campHooks;

// Null stands both for a table that is not loaded and for a missing row; callers do not tell them
// apart.
const tagPRESTIGE_THRESHOLD* LevelRow(int32_t key) {
  const AxPrestigeThresHoldTable* table = FindStoredTable<AxPrestigeThresHoldTable>();
  return table ? table->FindRow(key) : nullptr;
}

// Walks the rows of keys 0-8: the last row at or below the value (null: none) and the first row
// above it (null: none).
void FindLevelRows(int32_t value, const tagPRESTIGE_THRESHOLD*& below, const tagPRESTIGE_THRESHOLD*& above) {
  // Both are cleared first because either may stay unset: a value under the first threshold leaves
  // below null, one at or past the last leaves above null.
  below = above = nullptr;
  for (int32_t key = 0; key < CampSystem::kLevels; ++key) {
    const tagPRESTIGE_THRESHOLD* row = LevelRow(key);
    if (!row) continue;
    // The walk stops at the first greater threshold, so thresholds must rise with the key. A value
    // equal to a threshold belongs to that row: with 0, 100 and 300, the value 100 gives below =
    // 100 and above = 300.
    if (row->threshold > value) {
      above = row;
      return;
    }
    below = row;
  }
}

const GeBaseInfoData::PrestigeEntry* MainPrestige(int32_t camp) {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  // The range test comes before the cast, so the -1 of NpcCamp ends in null instead of becoming a
  // huge index.
  return info && camp >= 1 && camp <= CampSystem::kCamps ? info->GetPrestigeEntry(uint32_t(camp)) : nullptr;
}

int32_t NpcCamp(uint64_t id) {
  const GeNPCData* npc = FindNPCData(id);
  return npc ? npc->GetCamp() : -1;
}
}  // namespace

void SetCampWorldHooks(const CampWorldHooks& hooks) { g_campHooks = hooks; }

void CampSystem::Keep(Received received) {
  // The front entry is the oldest, so the rest stay in order of arrival. Erasing and appending
  // invalidate references into the list taken earlier through GetReceived.
  if (m_received.size() >= kMaxReceived) m_received.erase(m_received.begin());
  m_received.push_back(std::move(received));
}

const char* CampSystem::GetCampName(int32_t campId) {
  const AxCampInfoTable* table = FindStoredTable<AxCampInfoTable>();
  const tagCAMP_INFO* row = table ? table->FindRow(campId) : nullptr;
  return row ? row->name.Get() : nullptr;
}

const char* CampSystem::GetUnitCampName(uint64_t id) {
  const int32_t camp = NpcCamp(id);
  // The data is looked up again because the -1 of NpcCamp alone does not tell missing data from a
  // camp stored as -1.
  return FindNPCData(id) ? GetCampName(camp) : nullptr;
}

const char* CampSystem::GetPrestigeLevelName(int32_t level) {
  const tagPRESTIGE_THRESHOLD* row = LevelRow(level);
  return row ? row->name.Get() : nullptr;
}

int32_t CampSystem::LevelOfValue(int32_t value) {
  const tagPRESTIGE_THRESHOLD *below, *above;
  FindLevelRows(value, below, above);
  // The answer is the row's level field, not the key it was found under.
  return above && below ? below->level : -1;
}

// Outside the thresholds only levelName is written and 7 returned; progress and range keep what
// the caller put there, so set them beforehand.
int32_t CampSystem::GetPrestigeInfo(int32_t camp, int32_t& progress, int32_t& range, std::string& levelName) const {
  const GeBaseInfoData::PrestigeEntry* entry = MainPrestige(camp);
  if (!entry) return -1;
  const int32_t value = entry->second;
  const tagPRESTIGE_THRESHOLD *below, *above;
  FindLevelRows(value, below, above);
  int32_t level = kUnknownLevel;
  if (below && above) {
    // 64-bit steps: thresholds from a file may lie far apart.
    const int64_t spanned = int64_t(value) - below->threshold;
    const int64_t width = int64_t(above->threshold) - below->threshold;
    // Under a negative threshold the progress counts down to zero. From -100 to 0, the value -30
    // has spanned 70 of 100 and gives 29, while -1 gives 0. From 100 to 300, the value 150 gives
    // 50 of 200.
    progress = int32_t(below->threshold < 0 ? width - spanned - 1 : spanned);
    range = int32_t(width);
    // A row level of -1 becomes 7, because -1 is kept for a missing record or camp.
    level = below->level == -1 ? kUnknownLevel : below->level;
  }
  const char* name = GetPrestigeLevelName(level);
  levelName = name ? name : "未知";
  return level;
}

int32_t CampSystem::GetPrestigeLevel(int32_t camp) const {
  int32_t progress = 0, range = 0;
  std::string name;
  return GetPrestigeInfo(camp, progress, range, name);
}

int32_t CampSystem::GetNpcPrestigeLevel(uint64_t id) const {
  return FindNPCData(id) ? GetPrestigeLevel(NpcCamp(id)) : -1;
}

// The comparison is strict. A camp whose value lies outside the thresholds reports 7 and so counts
// for any level below 7.
int32_t CampSystem::CountCampsAtLevel(int32_t level) const {
  int32_t count = 0;
  for (int32_t camp = 1; camp <= kCamps; ++camp)
    if (GetPrestigeLevel(camp) > level) ++count;
  return count;
}

std::string CampSystem::GetBackgroundImage(int32_t level) {
  return GeLuaCall("Prestige_GetBackgroundImg").ReturnStringOfInt(level);
}

std::string CampSystem::GetProgressImage(int32_t level) {
  return GeLuaCall("Prestige_GetProgressImg").ReturnStringOfInt(level);
}

// The state comes from the record as it stands now, the old and new values from the change itself.
void CampSystem::Announce(const GeBaseInfoData& info, const PrestigeChange& change) const {
  const GeBaseInfoData::PrestigeEntry* entry = info.GetPrestigeEntry(change.campIndex);
  if (!entry || entry->state == 0) return;  // a closed camp changes silently
  const char* camp = GetCampName(int32_t(change.campIndex));
  if (change.kind & kStateChanged) {
    if (g_campHooks.battleHint) g_campHooks.battleHint(kHintState, camp, entry->state, nullptr);
    if (g_campHooks.playMainEffect) g_campHooks.playMainEffect(kChangeEffect);
    if (g_campHooks.playSound) g_campHooks.playSound(kStateSound);
  }
  if (change.kind & kValueChanged) {
    const int32_t oldValue = int32_t(change.oldValue), newValue = int32_t(change.newValue);
    // The subtraction runs in 64 bits so that values far apart cannot overflow a signed int. A
    // fall from 50 to 20 is reported as -30.
    const int32_t difference = int32_t(int64_t(newValue) - oldValue);
    GeLuaCall("FireEvent").CallStringIntInt("PrestigeChangeEvent", int32_t(change.campIndex), difference);
    if (g_campHooks.battleHint) g_campHooks.battleHint(kHintValue, camp, difference, nullptr);
    const int32_t level = LevelOfValue(newValue);
    // Rises and falls are treated alike. With thresholds 0, 100 and 300, going from 90 to 120 adds
    // the level hint, while 120 to 150 gives the value hint alone.
    if (level != LevelOfValue(oldValue)) {
      if (g_campHooks.battleHint) g_campHooks.battleHint(kHintLevel, camp, 0, GetPrestigeLevelName(level));
      if (g_campHooks.playMainEffect) g_campHooks.playMainEffect(kChangeEffect);
      if (g_campHooks.playSound) g_campHooks.playSound(kLevelSound);
    }
  }
}

void CampSystem::OnPrestigeChanged(uint64_t characterId, const std::vector<PrestigeChange>& changes) {
  // Stored before the filter below, so notices about other characters are kept too.
  Keep({characterId, false, changes});
  const uint64_t me = GetMainPlayerId();
  if (me == 0 || characterId != me) return;
  if (g_campHooks.refreshViews) g_campHooks.refreshViews();
  // The views have already been refreshed here; the first notice skips just the announcements.
  if (m_firstSync) {
    m_firstSync = false;
    return;
  }
  const GeBaseInfoData* info = FindBaseInfoData(me);
  // A missing canAnnounce hook silences the announcements altogether.
  if (!info || !g_campHooks.canAnnounce || !g_campHooks.canAnnounce()) return;
  for (const PrestigeChange& change : changes) Announce(*info, change);
}

void CampSystem::Refresh(uint64_t characterId) {
  Keep({characterId, true, {}});
  // After a sync of the main player, the next change list is already announced. Id 0 is excluded
  // because GetMainPlayerId may return 0 too.
  if (characterId != 0 && characterId == GetMainPlayerId()) m_firstSync = false;
}

void CampSystem::OnBcSplitNpcState(uint64_t npcId) {
  if (g_campHooks.refreshPlate) g_campHooks.refreshPlate(npcId);
  m_npcCampEvent.Raise(npcId);
}

// Equality satisfies neither test: at level 4 a value of 4 fails both. Without a prestige entry
// the level is -1, so RolePrestigeLesser holds for any value from 0 up.
bool RolePrestigeGreater(int32_t value, int32_t camp) { return value < GetCampSystem()->GetPrestigeLevel(camp); }
bool RolePrestigeLesser(int32_t value, int32_t camp) { return GetCampSystem()->GetPrestigeLevel(camp) < value; }
