/*
 * Indexes the spell and xinfa tables into pages per career and answers what the player has
 * learned, still needs and has to pay. AxSpellBookData::Build must run before
 * AxPlayerXinfaData::Build, which walks the finished spell pages to fill its own. Learned levels
 * are kept apart from the table indexes, so leaving the world drops them and keeps the pages. The
 * two metadata classes hold an id and look rows up on each call; the xinfa one picks its rows by
 * the level currently learned. A missing table or row yields 0, -1, false or an empty string.
 */
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

const AxDataResSpellTable* SpellTable() { return FindStoredTable<AxDataResSpellTable>(); }

// Finds without inserting, so it works on const maps and leaves no empty entries behind as
// operator[] would. The pointer refers into the map and lasts as long as that element does.
template <class Map>
const typename Map::mapped_type* Lookup(const Map& map, const typename Map::key_type& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The reward indexes of table 23: xinfa -> unlocked group, spell -> (xinfa, level).
std::unordered_map<int32_t, int32_t> g_xinfaGroup;
// Filled by AxPlayerXinfaData::Build and read by its static lookups, which need no object for that
// reason.
std::unordered_map<int32_t, std::pair<int32_t, int32_t>> g_spellXinfa;

}  // namespace

// ---- AxSpellBookData

namespace {

// The learn kinds the book shows and the career indexes they use (-1 every career).
constexpr int32_t kBookKinds[] = {1, 3, 6, 7};
// Subtracting this turns a career index into an array slot: shared spells (-1) land in slot 0,
// career 0 in slot 1.
constexpr int32_t kFirstCareerIndex = -1;

// Kind 6 gives slot 2; a kind outside the list gives -1, which makes Build skip the row.
int32_t BookKindSlot(int32_t kind) {
  for (int32_t i = 0; i < int32_t(std::size(kBookKinds)); ++i)
    if (kBookKinds[i] == kind) return i;
  return -1;
}

// One learned spell as the book reads it: its row and whether its group's learn row shows it.
struct BookEntry {
  int32_t id;
  const tagres_spell* row;
  bool shown;
};

}  // namespace

// Rebuilds pages and level index from the tables. Learned levels are cleared too, so they have to
// be set again afterwards. Without the learn table everything stays empty and AddChange is not
// reached.
void AxSpellBookData::Build() {
  m_pages.clear();
  m_groupLevels.clear();
  m_learned.clear();
  const AxDataResSpellLearnTable* learn = FindStoredTable<AxDataResSpellLearnTable>();
  if (!learn) return;
  const AxDataResSpellTable* spells = SpellTable();

  // The learn table in one pass: the spells of each book kind and career index, in id order.
  constexpr int32_t kCareerSlots = kCareers - kFirstCareerIndex;
  // One slot more than there are careers, for the shared spells.
  std::vector<int32_t> ids[std::size(kBookKinds)][kCareerSlots];
  for (const tagRES_SPELL_LEARN& row : *learn) {
    const int32_t kind = BookKindSlot(row.bookKind), career = row.careerIndex - kFirstCareerIndex;
    if (kind >= 0 && career >= 0 && career < kCareerSlots) ids[kind][career].push_back(row.spellId);
  }
  std::vector<BookEntry> entries[std::size(kBookKinds)][kCareerSlots];
  for (size_t kind = 0; kind < std::size(kBookKinds); ++kind) {
    for (int32_t career = 0; career < kCareerSlots; ++career) {
      std::vector<int32_t>& list = ids[kind][career];
      // Id order decides two later results: which spell places its group on the page first, and
      // which id wins when two spells share a group and level, since the later write replaces the
      // earlier.
      std::sort(list.begin(), list.end());
      for (int32_t id : list) {
        const tagres_spell* row = spells ? spells->FindRow(id) : nullptr;
        if (!row) continue;
        // Visibility comes from the learn row found under the group id, not from the spell's own
        // learn row. A group without such a row is hidden.
        const tagRES_SPELL_LEARN* groupRow = learn->FindRow(row->groupId);
        entries[kind][career].push_back({id, row, groupRow && groupRow->bookFlag != 0});
      }
    }
  }
  // Takes table values, not slots: lists(3, -1) reads entries[1][0]. The kind must be one of
  // kBookKinds, otherwise the index would be -1.
  auto lists = [&](int32_t kind, int32_t career) -> const std::vector<BookEntry>& {
    return entries[BookKindSlot(kind)][career - kFirstCareerIndex];
  };

  // The page a group was last added to, so a page holds each group once.
  std::unordered_map<int32_t, int32_t> groupPage;
  // Raised before each page, so the 0 that groupPage creates for a new group cannot match a page.
  // Comparing serials saves clearing a set for every page.
  int32_t pageSerial = 0;
  std::vector<std::pair<std::pair<bool, int32_t>, int32_t>> keyed;
  for (int32_t career = 0; career < kCareers; ++career) {
    // Category 0 career spells, 1 shared ones then the career's, 4 kind 7 likewise, 2 kind 6.
    const std::pair<int32_t, std::vector<const std::vector<BookEntry>*>> categories[] = {
        {0, {&lists(1, career)}},
        {1, {&lists(3, -1), &lists(3, career)}},
        {4, {&lists(7, -1), &lists(7, career)}},
        {2, {&lists(6, career)}},
    };
    for (const auto& [category, sources] : categories) {
      // Creates the page even when no group ends up on it, so the category exists with a count of
      // 0.
      std::vector<int32_t>& page = m_pages[career][category];
      ++pageSerial;
      for (const std::vector<BookEntry>* source : sources) {
        for (const BookEntry& entry : *source) {
          const int32_t group = entry.row->groupId;
          // Recorded before the visibility test, so level lookups also work for groups that the
          // book hides.
          m_groupLevels[group][entry.row->level] = entry.id;
          if (!entry.shown) continue;
          int32_t& last = groupPage[group];
          // A group with levels 1, 2 and 3 has three entries but is pushed once: the first stores
          // the serial, the other two match it. The next page has a new serial and may list the
          // group again.
          if (last == pageSerial) continue;
          last = pageSerial;
          page.push_back(group);
        }
      }
      // By the level-1 spell's required level; groups without one after the others, in order.
      keyed.clear();
      for (int32_t group : page) {
        // Reads the level index that the loop above has just filled for this page, so sorting has
        // to come after it.
        const tagres_spell* first = GetSpellRowAtLevel(group, 1);
        // false sorts before true, which puts groups without a level 1 spell last. Required levels
        // 10, none and 5 come out as 5, 10, none.
        keyed.push_back({first ? std::pair{false, first->requiredLevel} : std::pair{true, 0}, group});
      }
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < keyed.size(); ++i) page[i] = keyed[i].second;
    }
  }
  AddChange();
}

// Tests for the exact level, not for at least that level: with level 3 of a group learned, its
// level 2 spell yields false. Use GetLearnedLevel for a minimum.
bool AxSpellBookData::HasLearned(int32_t spellId) const {
  const AxDataResSpellTable* spells = SpellTable();
  const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
  if (!row) return false;
  const int32_t* level = Lookup(m_learned, row->groupId);
  return level && *level == row->level;
}

// Stores the level as given, without checking it against the table; a second call for the group
// overwrites the first, even with a lower level.
void AxSpellBookData::SetLearned(int32_t group, int32_t level) {
  m_learned[group] = level;
  AddChange();
}

void AxSpellBookData::ClearLearned() { m_learned.clear(); }

// Reading clears the flag, so after OnLeaveWorld one caller gets true and the following ones
// false.
bool AxSpellBookData::TakeFirstSync() {
  const bool first = m_firstSync;
  m_firstSync = false;
  return first;
}

int32_t AxSpellBookData::GetLearnedLevel(int32_t group) const {
  const int32_t* level = Lookup(m_learned, group);
  return level ? *level : 0;
}

// 0 can mean two things: the group is not learned, or the index has no spell at the learned level.
int32_t AxSpellBookData::GetLearnedSpell(int32_t group) const {
  const int32_t* level = Lookup(m_learned, group);
  return level ? GetSpellAtLevel(group, *level) : 0;
}

int32_t AxSpellBookData::GetSpellAtLevel(int32_t group, int32_t level) const {
  const auto* levels = Lookup(m_groupLevels, group);
  const int32_t* id = levels ? Lookup(*levels, level) : nullptr;
  return id ? *id : 0;
}

const tagres_spell* AxSpellBookData::GetSpellRowAtLevel(int32_t group, int32_t level) const {
  const int32_t id = GetSpellAtLevel(group, level);
  const AxDataResSpellTable* spells = SpellTable();
  return id && spells ? spells->FindRow(id) : nullptr;
}

int32_t AxSpellBookData::GetMaxLevel(int32_t group) const {
  const auto* levels = Lookup(m_groupLevels, group);
  // The map is ordered by level, so the last key is the highest. This is not a count: levels 1, 2
  // and 5 give 5.
  return levels && !levels->empty() ? levels->rbegin()->first : 0;
}

namespace {
// Null means that the career or category has no page at all, which callers treat like an empty
// one. Both the spell book and the xinfa data use this lookup.
const std::vector<int32_t>* PageOf(const AxSpellBookData::Pages& pages, int32_t career, int32_t category) {
  const auto* categories = Lookup(pages, career);
  return categories ? Lookup(*categories, category) : nullptr;
}
}  // namespace

int32_t AxSpellBookData::CountCategory(int32_t career, int32_t category) const {
  const std::vector<int32_t>* page = PageOf(m_pages, career, category);
  return page ? int32_t(page->size()) : 0;
}

// An index below 0 or past the end gives 0 in place of a group id, so callers may probe without
// asking for the count first.
int32_t AxSpellBookData::GetGroupAt(int32_t career, int32_t category, int32_t index) const {
  const std::vector<int32_t>* page = PageOf(m_pages, career, category);
  return page && index >= 0 && size_t(index) < page->size() ? (*page)[size_t(index)] : 0;
}

// Searches by the spell's group, so every level of a group gives the same category. -1 is the
// failure value because 0 is a valid category; a group hidden from the book also ends there.
int32_t AxSpellBookData::FindCategory(int32_t career, int32_t spellId) const {
  const AxDataResSpellTable* spells = SpellTable();
  const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
  const auto* categories = Lookup(m_pages, career);
  if (!row || !categories) return -1;
  for (const auto& [category, groups] : *categories)
    if (std::find(groups.begin(), groups.end(), row->groupId) != groups.end()) return category;
  return -1;
}

int32_t AxSpellBookData::CountLearnedAtLeast(int32_t level) const {
  // Counts within category 0 of the main player's career, so learned groups on the other pages are
  // left out.
  const std::vector<int32_t>* page = PageOf(m_pages, GetMainPlayerCareer(), 0);
  if (!page) return 0;
  return int32_t(std::count_if(page->begin(), page->end(), [&](int32_t g) {
    const int32_t* learned = Lookup(m_learned, g);
    // A group that was not learned does not count, even for a level of 0 or less. Asking for 3
    // with learned levels 2, 3 and 5 gives 2.
    return learned && *learned >= level;
  }));
}

// Pages and level index come from the tables and stay. Raising the flag again lets the next stay
// in the world have its own first sync.
void AxSpellBookData::OnLeaveWorld() {
  m_learned.clear();
  m_firstSync = true;
}

AxSpellBookData* GetSpellBookData() {
  // Constructed on the first call and shared by all callers, who must not delete it.
  static AxSpellBookData system;
  return &system;
}

// ---- AxPlayerXinfaData

void AxPlayerXinfaData::Build() {
  m_levels.clear();
  m_pages.clear();
  const AxDataResXinfaTable* xinfa = FindStoredTable<AxDataResXinfaTable>();
  if (!xinfa) return;
  g_xinfaGroup.clear();
  g_spellXinfa.clear();
  const AxDataResSpellTable* spells = SpellTable();
  std::unordered_map<int32_t, int32_t> groupXinfa;
  for (const tagres_xinfa& row : *xinfa) {
    for (int i = 0; i < tagres_xinfa::kRewards; ++i) {
      const tagres_xinfa::Reward reward = row.GetReward(i);
      if (reward.type != tagres_xinfa::kRewardUnlockSpell) continue;
      // emplace keeps the first entry, so a spell unlocked by several rows stays tied to the row
      // read first.
      g_spellXinfa.emplace(reward.value, std::pair{row.id, row.level});
      const tagres_spell* spell = spells ? spells->FindRow(reward.value) : nullptr;
      // If xinfa 7 unlocks spells 101 at level 1 and 102 at level 3, both of group 10, the first
      // links group 10 to 7 and 7 to group 10. The second finds the group taken and adds no link.
      // An xinfa that unlocks several groups keeps the first as its related one.
      if (spell && groupXinfa.emplace(spell->groupId, row.id).second) g_xinfaGroup.emplace(row.id, spell->groupId);
    }
  }
  // The order of the spell pages carries over to the xinfa pages.
  for (const auto& [career, categories] : GetSpellBookData()->GetPages()) {
    for (const auto& [category, groups] : categories) {
      for (int32_t group : groups) {
        const int32_t* id = Lookup(groupXinfa, group);
        const tagres_xinfa* first = id ? xinfa->Find(*id, 1) : nullptr;
        // The page is chosen by the category in the xinfa's own level 1 row, not by the spell
        // category being walked. An xinfa without that row is left out.
        if (first) m_pages[career][first->category].push_back(*id);
      }
    }
  }
  AddChange();
}

void AxPlayerXinfaData::SetLevel(int32_t xinfa, int32_t level) {
  m_levels[xinfa] = level;
  AddChange();
}

// 0 stands for not learned, which makes level 1 the next row for AxXinfaMetaData.
int32_t AxPlayerXinfaData::GetCurrentLevel(int32_t xinfa) const {
  const int32_t* level = Lookup(m_levels, xinfa);
  return level ? *level : 0;
}

int32_t AxPlayerXinfaData::GetMaxLevel(int32_t xinfa) const {
  const AxDataResXinfaTable* table = FindStoredTable<AxDataResXinfaTable>();
  return table ? table->GetMaxLevel(xinfa) : 0;
}

int32_t AxPlayerXinfaData::CountCategory(int32_t career, int32_t category) const {
  const std::vector<int32_t>* page = PageOf(m_pages, career, category);
  return page ? int32_t(page->size()) : 0;
}

int32_t AxPlayerXinfaData::GetIdAt(int32_t career, int32_t category, int32_t index) const {
  const std::vector<int32_t>* page = PageOf(m_pages, career, category);
  return page && index >= 0 && size_t(index) < page->size() ? (*page)[size_t(index)] : 0;
}

int32_t AxPlayerXinfaData::GetRelatedSpellGroup(int32_t xinfa) {
  const int32_t* group = Lookup(g_xinfaGroup, xinfa);
  return group ? *group : 0;
}

// Takes the smallest matching id, because the iteration order of an unordered map is unspecified
// and the result must not depend on it. 0 doubles as nothing found yet.
int32_t AxPlayerXinfaData::FindXinfaOfSpellGroup(int32_t group) {
  int32_t found = 0;
  for (const auto& [xinfa, related] : g_xinfaGroup)
    if (related == group && (found == 0 || xinfa < found)) found = xinfa;
  return found;
}

// Both outputs are set to 0 on a miss; GetReqXinfaID and GetReqXinfaLevel ignore the return value
// and rely on that.
bool AxPlayerXinfaData::FindUnlockOf(int32_t spellId, int32_t& xinfa, int32_t& level) {
  const auto* found = Lookup(g_spellXinfa, spellId);
  xinfa = found ? found->first : 0;
  level = found ? found->second : 0;
  return found != nullptr;
}

void AxPlayerXinfaData::OnLeaveWorld() { m_levels.clear(); }

AxPlayerXinfaData* GetPlayerXinfaData() {
  static AxPlayerXinfaData system;
  return &system;
}

// ---- AxSkillMetaData

const tagres_spell* AxSkillMetaData::Row() const {
  const AxDataResSpellTable* spells = SpellTable();
  return spells ? spells->FindRow(m_spellId) : nullptr;
}

std::string AxSkillMetaData::GetName() const { return Row() ? Row()->name.Get() : ""; }
std::string AxSkillMetaData::GetIcon() const { return Row() ? Row()->icon.Get() : ""; }
std::string AxSkillMetaData::GetDesc() const { return Row() ? Row()->description.Get() : ""; }
int32_t AxSkillMetaData::GetGroupId() const { return Row() ? Row()->groupId : 0; }
int32_t AxSkillMetaData::GetLevel() const { return Row() ? Row()->level : 0; }
int32_t AxSkillMetaData::GetCastingLen() const { return Row() ? Row()->castingLength : 0; }
int32_t AxSkillMetaData::GetCD() const { return Row() ? Row()->cooldownMs : 0; }
int32_t AxSkillMetaData::GetCastDistance() const { return Row() ? Row()->rangeMax : 0; }
int32_t AxSkillMetaData::GetReqPlayerLevel() const { return Row() ? Row()->requiredLevel : 0; }
int32_t AxSkillMetaData::GetReqSubLevel() const { return Row() ? Row()->subLevel : 0; }
// Distance kind 5 is the one that needs no target; an unknown spell also gives false.
bool AxSkillMetaData::IsTargetRequest() const { return Row() && Row()->distanceKind != 5; }

// Translates the table's code into the one callers use, and the two differ: 1 stays 1, 2 becomes
// 0, 3 becomes 2 and 4 becomes 5. Other codes give -1.
int32_t AxSkillMetaData::GetReleaseType() const {
  const tagres_spell* row = Row();
  if (!row) return -1;
  switch (row->releaseType) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    case 4: return 5;
    default: return -1;
  }
}

int32_t AxSkillMetaData::GetRangeType() const {
  const tagres_spell* row = Row();
  if (!row) return -1;
  switch (row->rangeKind) {
    // Kinds 1 and 4 share one result, so the original kind cannot be recovered from it.
    case 1:
    case 4: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

int32_t AxSkillMetaData::GetDistanceType() const {
  const tagres_spell* row = Row();
  if (!row) return -1;
  // The two special kinds are decided before the range is looked at. For the rest a maximum range
  // of 300 still gives 2, and 301 gives 3.
  if (row->distanceKind == 5) return 1;
  if (row->distanceKind == 10) return 0;
  return row->rangeMax > 300 ? 3 : 2;
}

int32_t AxSkillMetaData::GetCostType() const {
  const tagres_spell* row = Row();
  if (!row) return -1;
  // A lookup table, since the mapping follows no formula: 9 becomes 6, 10 becomes 9 and 11 becomes
  // 7. Codes that are not listed, such as 4 and 5, give -1.
  static const std::map<int32_t, int32_t> kTypes = {{1, 0}, {2, 1},  {3, 2}, {6, 3}, {7, 4}, {8, 5},
                                                    {9, 6}, {10, 9}, {11, 7}, {12, 8}};
  const int32_t* mapped = Lookup(kTypes, row->costType);
  return mapped ? *mapped : -1;
}

int32_t AxSkillMetaData::GetCost() const {
  const tagres_spell* row = Row();
  if (!row) return 0;
  // Other cost types carry a fixed amount. Types 11 and 12 hold a percentage of a base value that
  // depends on the player's career and level, so they give 0 without the player's record or the
  // attribute table.
  if (row->costType != 11 && row->costType != 12) return row->costValue;
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  const AxActorAttributeTable* careers = FindStoredTable<AxActorAttributeTable>();
  if (!player || !careers) return 0;
  const int32_t career = static_cast<int32_t>(player->GetCareer()), level = player->GetLevel();
  // 11 costs mana, 12 life: the career row's mana and life values.
  const int64_t base = row->costType == 11 ? careers->GetValueAt32(career, level) : careers->GetValueAt28(career, level);
  // A base of 5000 at 3 percent costs 150; 333 at 5 percent gives 16, as the division truncates.
  // The 64-bit product cannot overflow from 32-bit factors, and the clamp keeps the narrowing
  // below from wrapping.
  const int64_t cost = base * row->costValue / 100;
  return int32_t(std::clamp<int64_t>(cost, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t AxSkillMetaData::GetAutoGetReqActorLevel() const {
  const AxDataResSpellLearnTable* learn = FindStoredTable<AxDataResSpellLearnTable>();
  return learn ? learn->GetAutoGrantLevel(m_spellId) : 0;
}

int32_t AxSkillMetaData::GetReqSkillBookId() const {
  const AxDataResSpellLearnTable* learn = FindStoredTable<AxDataResSpellLearnTable>();
  return learn ? learn->GetRequiredBookId(m_spellId) : 0;
}

std::string AxSkillMetaData::GetDescBefore() const {
  const AxDataResSpellSubLevelLearnTable* sub = FindStoredTable<AxDataResSpellSubLevelLearnTable>();
  // Keyed by group, so all levels of a spell share the text. The entry may exist without a record,
  // hence the second test below.
  const AxSpellSubLevelSummary* entry = sub && Row() ? sub->FindRow(Row()->groupId) : nullptr;
  return entry && entry->record ? entry->record->descBefore.Get() : "";
}

std::string AxSkillMetaData::GetDescAfter() const {
  const AxDataResSpellSubLevelLearnTable* sub = FindStoredTable<AxDataResSpellSubLevelLearnTable>();
  const AxSpellSubLevelSummary* entry = sub && Row() ? sub->FindRow(Row()->groupId) : nullptr;
  return entry && entry->record ? entry->record->descAfter.Get() : "";
}

int32_t AxSkillMetaData::GetReqXinfaID() const {
  int32_t xinfa = 0, level = 0;
  AxPlayerXinfaData::FindUnlockOf(m_spellId, xinfa, level);
  return xinfa;
}

int32_t AxSkillMetaData::GetReqXinfaLevel() const {
  int32_t xinfa = 0, level = 0;
  AxPlayerXinfaData::FindUnlockOf(m_spellId, xinfa, level);
  return level;
}

// ---- AxXinfaMetaData

const tagres_xinfa* AxXinfaMetaData::Current() const {
  const AxDataResXinfaTable* table = FindStoredTable<AxDataResXinfaTable>();
  return table ? table->Find(m_xinfa, GetCurrentLevel()) : nullptr;
}

// The row for one level above the current one. The requirement, reward and cost getters read this
// row, so they describe the coming upgrade and fall back to 0 when there is none.
const tagres_xinfa* AxXinfaMetaData::Next() const {
  const AxDataResXinfaTable* table = FindStoredTable<AxDataResXinfaTable>();
  return table ? table->Find(m_xinfa, GetCurrentLevel() + 1) : nullptr;
}

int32_t AxXinfaMetaData::GetMaxLevel() const { return GetPlayerXinfaData()->GetMaxLevel(m_xinfa); }
int32_t AxXinfaMetaData::GetCurrentLevel() const { return GetPlayerXinfaData()->GetCurrentLevel(m_xinfa); }

std::string AxXinfaMetaData::GetName() const {
  if (const tagres_xinfa* row = Current()) return row->name.Get();
  // An xinfa with no row at its current level still gets a name, taken from the row above.
  const tagres_xinfa* next = Next();
  return next ? next->name.Get() : "";
}

int32_t AxXinfaMetaData::GetRewardType(int32_t index) const {
  const tagres_xinfa* next = Next();
  return next ? next->GetReward(index).type : 0;
}

// Returns what the next level adds, not its total. If the current row gives 120 of a type and the
// next 150, the result is 30; a type the current row lacks counts in full.
int32_t AxXinfaMetaData::GetRewardValue(int32_t index) const {
  const tagres_xinfa* next = Next();
  if (!next) return 0;
  const tagres_xinfa::Reward reward = next->GetReward(index);
  // Here the value is a spell id, and subtracting another id from it would be meaningless.
  if (reward.type == tagres_xinfa::kRewardUnlockSpell) return reward.value;
  int32_t before = 0;
  if (const tagres_xinfa* current = Current())
    for (int i = 0; i < tagres_xinfa::kRewards; ++i)
      if (current->GetReward(i).type == reward.type) {
        before = current->GetReward(i).value;
        break;
      }
  return reward.value - before;
}

int32_t AxXinfaMetaData::GetDiscipline() const {
  const tagres_xinfa* current = Current();
  return current ? current->discipline : 0;
}

int32_t AxXinfaMetaData::GetDisciplineDelta() const {
  const tagres_xinfa* next = Next();
  if (!next) return 0;
  const tagres_xinfa* current = Current();
  // With no current row the next level's whole discipline is the gain.
  return next->discipline - (current ? current->discipline : 0);
}

int32_t AxXinfaMetaData::GetExpectedLevel() const {
  const tagres_xinfa* next = Next();
  return next ? next->expectedLevel : 0;
}

int32_t AxXinfaMetaData::GetNeedActorLvl() const { return Next() ? Next()->requiredActorLevel : 0; }
int32_t AxXinfaMetaData::GetNeedFamilyLevel() const { return Next() ? Next()->requiredFamilyLevel : 0; }
int32_t AxXinfaMetaData::GetTTTRecordRequire() const { return Next() ? Next()->requiredTTTRecord : 0; }
int32_t AxXinfaMetaData::GetQuestCompleteRequire() const { return Next() ? Next()->requiredQuest : 0; }
int32_t AxXinfaMetaData::GetCostType(int32_t index) const { return Next() ? Next()->GetCostType(index) : 0; }

// Finds the cost of the given kind within one option of the next row. Most kinds use the first
// number alone; second asks for the other one. No row or no such cost gives 0.
int64_t AxXinfaMetaData::NextCost(int32_t option, int32_t kind, bool second) const {
  const tagres_xinfa* next = Next();
  tagres_xinfa::CostEntry entry{};
  if (!next || !next->FindCost(option, kind, entry)) return 0;
  return second ? entry.second : entry.first;
}

AxIdType AxXinfaMetaData::GetExpCost() const { return AxIdType::FromValue(uint64_t(NextCost(0, 4))); }
AxIdType AxXinfaMetaData::GetMoneyCost() const { return AxIdType::FromValue(uint64_t(NextCost(0, 2))); }
AxIdType AxXinfaMetaData::GetFamilyContributionCost() const { return AxIdType::FromValue(uint64_t(NextCost(0, 5))); }
AxIdType AxXinfaMetaData::GetFamilyMoneyCost() const { return AxIdType::FromValue(uint64_t(NextCost(0, 6))); }
AxIdType AxXinfaMetaData::GetSealExpCost() const { return AxIdType::FromValue(uint64_t(NextCost(0, 7))); }
// The one cost read from option 1; the other getters here use option 0.
AxIdType AxXinfaMetaData::GetGoldMoneyCost() const { return AxIdType::FromValue(uint64_t(NextCost(1, 1))); }
int32_t AxXinfaMetaData::GetItemCostID() const { return int32_t(NextCost(0, 3)); }
// For items the first number is the item id and the second the count, so this and GetItemCostID
// read the same entry.
int32_t AxXinfaMetaData::GetItemCostCount() const { return int32_t(NextCost(0, 3, true)); }

// Once the xinfa is learned, this is true while levels remain below the maximum. At level 0 it is
// true when the next row demands a spell that the player has not learned to the needed level.
bool AxXinfaMetaData::IsSpellLock() const {
  const int32_t level = GetCurrentLevel();
  if (level > 0) return level < GetMaxLevel();
  const tagres_xinfa* next = Next();
  if (!next || next->requiredSpell == 0) return false;
  const AxDataResSpellTable* spells = SpellTable();
  const tagres_spell* row = spells ? spells->FindRow(next->requiredSpell) : nullptr;
  // If the required spell is level 3 of its group, a learned level of 2 gives true and 3 or more
  // gives false. A required spell missing from the table counts as not learned.
  return !(row && GetSpellBookData()->GetLearnedLevel(row->groupId) >= row->level);
}
