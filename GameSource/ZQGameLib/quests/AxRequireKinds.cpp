// The requirement kinds: the watcher frame, the families and the 43 kinds measured from the
// player's state.
#include <algorithm>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"

namespace {

// Loops over the worn container cover slots 0 to 19, and 19 is also the highest slot SlotOfPart
// returns. The two have to change together.
constexpr int32_t kWornSlots = 20;
constexpr int32_t kBagSlots = 96;
constexpr int32_t kWarehouseSlots = 112;
constexpr int32_t kMountSlots = 6;
constexpr int32_t kSoulGemSlots = 3;
constexpr int32_t kCamps = 40;
constexpr int32_t kColourGrades = 8;
constexpr int32_t kSuitItems = 3;

GeInfoDataBase* PlayerContainers() { return FindContainerData(GetMainPlayerId()); }

// Null container data gives a null item, so callers may scan without a check of their own as long
// as they accept null items.
ZQItem* ItemIn(const GeInfoDataBase* data, int32_t kind, int32_t index) {
  return data ? data->GetItemAt(GeBagInfoData::ToSlot(kind, index)) : nullptr;
}

const AxLocalEquip* LocalEquip(const ZQItem* item) { return ZQItemCast<AxLocalEquip>(item); }

// A script answer read as an integer; anything but a number counts as 0.
int32_t ScriptInt(const char* function, uint32_t handle, bool withHandle) {
  double value = 0;
  GeLuaCall call(function);
  const bool ran = withHandle ? call.Invoke(GeLuaReadNumber, &value, double(handle)) : call.Invoke(GeLuaReadNumber, &value);
  // A NaN is the one value unequal to itself, so it is turned into 0 here. The two range tests
  // below must also come before the cast, because converting an out-of-range double to an integer
  // is undefined. What remains is truncated toward zero: 2.9 becomes 2.
  if (!ran || !(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

// The money slot of a money kind (1 → 3, 2 → 2, 3 → 1, 4 → 0); -1 for others.
int32_t MoneySlotOf(int32_t kind) { return kind >= 1 && kind <= 4 ? 4 - kind : -1; }

}  // namespace

// Marks a state as met and fills in the count to display with it. With param1 at 5, kTarget1
// yields done and 5, while kOne yields done and 1. kNone changes nothing, not even the done mark.
void ApplyAchDoneFlavour(AxAchDoneFlavour flavour, AxAchRequireState& state) {
  switch (flavour) {
    case AxAchDoneFlavour::kTarget1:
      state.done = true;
      state.current = state.param1;
      break;
    case AxAchDoneFlavour::kTarget2:
      state.done = true;
      state.current = state.param2;
      break;
    case AxAchDoneFlavour::kOne:
      state.done = true;
      state.current = 1;
      break;
    case AxAchDoneFlavour::kNone:
      break;
  }
}

// Picks the value for the main player's career from one row of the career table, so one
// requirement can name a different item, quest or set per career. The result is 0 when the table
// row, the hook or the hook's answer is missing, and -1 when the career is outside 0 to 4. Callers
// need to expect both.
int32_t GetAchCareerValue(int32_t row) {
  const AxAchCareerTable* table = FindStoredTable<AxAchCareerTable>();
  const tagres_achv_career* record = table ? table->FindRow(row) : nullptr;
  int32_t career = 0;
  const auto hook = GetAchWorldHooks().mainPlayerCareer;
  if (!record || !hook || !hook(career)) return 0;
  return career >= 0 && career < 5 ? record->values[career] : -1;
}

// ---- frame

void AxClientRequireAdapter::OnChanged() {
  // The adapter is what the channels hold, and it passes a change on only while its requirement
  // still exists.
  if (m_require) m_require->NotifyWatchers(0);
}

AxClientRequire::AxClientRequire(int32_t channel, AxAchDoneFlavour flavour)
    : m_adapter(new AxClientRequireAdapter(this)), m_flavour(flavour) {
  // The adapter is made in the initializer list, so it already exists when AttachTo hands it to
  // the channel. kNoChannel leaves the requirement without a change signal from here.
  if (channel != kNoChannel) AttachTo(channel);
}

AxClientRequire::~AxClientRequire() {
  // Channels were given the adapter and may call it after this object is gone. Its link back is
  // cleared first, so a late change no longer reaches a destroyed requirement.
  m_adapter->ClearRequire();
  m_adapter = nullptr;
}

// May be called more than once for the same requirement, each call handing the one adapter to a
// further channel; AxRequireHasEquip does so. When no attach hook is set, nothing is connected.
void AxClientRequire::AttachTo(int32_t channel) {
  if (const auto attach = GetAchWorldHooks().attachChannel) attach(channel, m_adapter);
}

void AxClientRequire::Evaluate(AxAchRequireState&) {}
GeWindow* AxClientRequire::CreateWidget(const AxAchRequireState&) { return nullptr; }

// An achievement that is already listed is not added again, so one change evaluates it once.
void AxClientRequire::AddWatcher(int64_t achievementId, int32_t) {
  if (std::find(m_watchers.begin(), m_watchers.end(), achievementId) == m_watchers.end())
    m_watchers.push_back(achievementId);
}

void AxClientRequire::NotifyWatchers(int32_t) {
  // A completion inside the walk may notify again; walk a copy.
  const std::vector<int64_t> watchers = m_watchers;
  for (int64_t id : watchers) AxAchModelRef(id).Evaluate();
}

void AxClientRequire::SetDone(AxAchRequireState& state) { ApplyAchDoneFlavour(m_flavour, state); }

// The flavour is chosen from the same targetParam that is stored as the target's source, so
// SetDone fills in the parameter the count is held against.
AxRequireCounted::AxRequireCounted(int32_t channel, AxAchRule rule, int32_t targetParam)
    : AxClientRequire(channel, targetParam == 1 ? AxAchDoneFlavour::kTarget1 : AxAchDoneFlavour::kTarget2),
      m_rule(rule),
      m_targetParam(targetParam) {}

// The rule decides what an earlier result is worth. Take a target of 10 that was met, with the
// measure now down to 8: kSticky returns at once and keeps 10 and done; kRemeasured shows 8 and is
// no longer done; kNeverCleared shows 8 but stays done. A sticky state that is not yet done falls
// through and is measured afresh.
void AxRequireCounted::Evaluate(AxAchRequireState& state) {
  switch (m_rule) {
    case AxAchRule::kSticky:
      if (state.done) return;
      [[fallthrough]];
    case AxAchRule::kRemeasured:
      state.done = false;
      state.current = 0;
      break;
    case AxAchRule::kNeverCleared:
      break;
  }
  // A met count keeps the value measured (level 30 against 29 shows 30); SetDone's flavour is for
  // states marked met without a measurement.
  state.current = Measure(state);
  // Reaching the target exactly is enough, and the done mark is only ever set here; clearing it is
  // left to the switch above.
  if (state.current >= TargetOf(state)) state.done = true;
}

GeWindow* AxRequireCounted::CreateWidget(const AxAchRequireState& state) {
  return MakeAchCounterTextRow(state.current, TargetOf(state));
}

AxRequireMatched::AxRequireMatched(int32_t channel, AxAchRule rule) : AxClientRequire(channel), m_rule(rule) {}

// The yes-or-no counterpart of the counted Evaluate. A failed test leaves the state as the rule
// prepared it: emptied for kRemeasured and for a sticky state not yet done, untouched for
// kNeverCleared.
void AxRequireMatched::Evaluate(AxAchRequireState& state) {
  if (m_rule == AxAchRule::kSticky && state.done) return;
  if (m_rule != AxAchRule::kNeverCleared) {
    state.done = false;
    state.current = 0;
  }
  if (Test(state)) SetDone(state);
}

GeWindow* AxRequireMatched::CreateWidget(const AxAchRequireState& state) { return MakeAchMatchRow(state.done, state.text); }

// ---- equipped parts (1, 2, 20, 22)

int32_t AxRequireSetEquip::SlotOfPart(int32_t part) {
  // Part numbers and worn slots agree for 0 to 8, 11 and 14 to 17. The paired slots have part
  // numbers of their own from 19 up, so 9, 10, 12, 13 and 18 are not single parts and give -1.
  if ((part >= 0 && part <= 8) || part == 11 || (part >= 14 && part <= 17)) return part;
  switch (part) {
    case 19: return 9;
    case 20: return 10;
    case 21: return 12;
    case 22: return 13;
    case 23: return 18;
    case 24: return 19;
    default: return -1;
  }
}

// Parts 9, 12 and 18 stand for either member of a pair. A param1 of 9 tries parts 19 and 20, which
// SlotOfPart maps to worn slots 9 and 10, and one fitting item is enough. The subclasses change
// only TestEquip, so they share this choice of slots.
bool AxRequireSetEquip::Test(const AxAchRequireState& state) const {
  const GeInfoDataBase* data = PlayerContainers();
  if (!data) return false;
  const auto testPart = [&](int32_t part) {
    const int32_t slot = SlotOfPart(part);
    // The slot is checked first, so an unknown part fails without -1 being turned into a container
    // slot.
    return slot >= 0 && TestEquip(ItemIn(data, GeBagInfoData::kWorn, slot), state);
  };
  switch (state.param1) {
    case 9: return testPart(19) || testPart(20);
    case 12: return testPart(21) || testPart(22);
    case 18: return testPart(23) || testPart(24);
    default: return testPart(state.param1);
  }
}

// A param2 of 0 or less accepts whatever local equipment sits in the slot; a positive one asks for
// that exact table id.
bool AxRequireSetEquip::TestEquip(const ZQItem* item, const AxAchRequireState& state) const {
  const AxLocalEquip* equip = LocalEquip(item);
  return equip && (state.param2 <= 0 || equip->GetTableId() == state.param2);
}

bool AxRequireSetEquipLevel::TestEquip(const ZQItem* item, const AxAchRequireState& state) const {
  const GeEquipData* equip = ZQItemCast<GeEquipData>(item);
  // The comparison is unsigned, so a negative param2 becomes a huge number: -1 turns into
  // 4294967295, which no ordinary level reaches.
  return equip && uint32_t(equip->GetUseLevel()) >= uint32_t(state.param2);
}

bool AxRequireSetEquipColor::TestEquip(const ZQItem* item, const AxAchRequireState& state) const {
  const GeEquipData* equip = ZQItemCast<GeEquipData>(item);
  // The unsigned test turns away negative grades as well as those of 8 and above, leaving 0 to 7
  // as grades that can be asked for.
  if (!equip || uint32_t(state.param2) >= uint32_t(kColourGrades)) return false;
  return uint32_t(equip->GetQuality()) >= uint32_t(state.param2);
}

bool AxRequireSetEquipCareer::TestEquip(const ZQItem* item, const AxAchRequireState& state) const {
  // Here param2 is a row of the career table, not an item id; the id to compare comes from the
  // player's career column in that row.
  const AxLocalEquip* equip = LocalEquip(item);
  return equip && equip->GetTableId() == GetAchCareerValue(state.param2);
}

// ---- 21, 42, 3

AxRequireHasEquip::AxRequireHasEquip() : AxRequireMatched(1, AxAchRule::kRemeasured) {
  // Channel 1 is attached by the constructor above; this adds channel 0, the one the
  // worn-equipment quality check listens to, because the search covers worn items as well as the
  // bag.
  AttachTo(0);
}

// Looks through worn items, then the bag, then the warehouse, and stops at the first match.
// Lacking player containers skips only the first two. The warehouse counts only when the hook is
// set and returns its data.
bool AxRequireHasEquip::Test(const AxAchRequireState& state) const {
  const auto matches = [&](const ZQItem* item) {
    const AxLocalEquip* equip = LocalEquip(item);
    return equip && equip->GetTableId() == state.param1;
  };
  if (const GeInfoDataBase* data = PlayerContainers()) {
    for (int32_t i = 0; i < kWornSlots; ++i)
      if (matches(ItemIn(data, GeBagInfoData::kWorn, i))) return true;
    for (int32_t i = 0; i < kBagSlots; ++i)
      if (matches(ItemIn(data, GeBagInfoData::kGoods, i))) return true;
  }
  const auto store = GetAchWorldHooks().storePanelData;
  if (const AxStoreInfoData* warehouse = store ? store() : nullptr)
    for (int32_t i = 0; i < kWarehouseSlots; ++i)
      if (matches(warehouse->GetSlot(i))) return true;
  return false;
}

AxRequireWearQualityEquip::AxRequireWearQualityEquip() : AxRequireMatched(0, AxAchRule::kRemeasured) {}

bool AxRequireWearQualityEquip::Test(const AxAchRequireState& state) const {
  const GeInfoDataBase* data = PlayerContainers();
  if (!data) return false;
  for (int32_t i = 0; i < kWornSlots; ++i) {
    const AxLocalEquip* equip = LocalEquip(ItemIn(data, GeBagInfoData::kWorn, i));
    const tagiteminfo_test* row = equip ? equip->GetTemplate() : nullptr;
    // The cheap table comparison comes first, so the script is asked for a quality id only for
    // items of the wanted attribute level. Param1 is that level and param2 the quality id, and one
    // item has to satisfy both.
    if (!row || row->attributeLevel != state.param1) continue;
    if (ScriptInt("GetEquipQualityId", equip->GetHandle(), true) == state.param2) return true;
  }
  return false;
}

AxRequireHasMount::AxRequireHasMount() : AxRequireMatched(3, AxAchRule::kRemeasured) {}

bool AxRequireHasMount::Test(const AxAchRequireState& state) const {
  const auto matches = [&](const ZQItem* item) {
    if (state.param1 < 1) return true;
    const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item);
    return mount && int32_t(mount->GetPro().kind_id) == state.param1;
  };
  if (const GeInfoDataBase* data = PlayerContainers())
    for (int32_t i = 0; i < kMountSlots; ++i)
      if (matches(ItemIn(data, GeBagInfoData::kMounts, i))) return true;
  // The horse depot is searched only after the carried mounts gave no match, and only when its
  // hook supplies data.
  const auto depot = GetAchWorldHooks().horseDepotData;
  if (const AxStoreInfoData* store = depot ? depot() : nullptr)
    for (int32_t i = 0; i < AxStoreInfoData::kSlotCount; ++i)
      if (matches(store->GetSlot(i))) return true;
  return false;
}

// ---- mounts (4 to 6)

int32_t AxRequireSetMount::Measure(const AxAchRequireState& state) const {
  // Reads the first active mount of the wanted kind, where a param1 of 0 accepts any kind. An
  // active mount of another kind is passed over and the scan goes on. With no fitting mount the
  // measure is 0. Subclasses supply just the stat through ReadMount.
  const GeInfoDataBase* data = PlayerContainers();
  for (int32_t i = 0; data && i < kMountSlots; ++i) {
    const AxMountGoods* mount = ZQItemCast<AxMountGoods>(ItemIn(data, GeBagInfoData::kMounts, i));
    if (!mount || mount->GetPro().state != AxMountGoods::kStateActive) continue;
    if (state.param1 != 0 && int32_t(mount->GetPro().kind_id) != state.param1) continue;
    return ReadMount(mount);
  }
  return 0;
}

int32_t AxRequireSetMountSpeed::ReadMount(const ZQItem* mount) const {
  // The unchecked cast relies on Measure, which passes on only items it has already identified as
  // AxMountGoods. The two readers below depend on the same guarantee.
  return static_cast<const AxMountGoods*>(mount)->GetPro().speed;
}
int32_t AxRequireSetMountStability::ReadMount(const ZQItem* mount) const {
  return static_cast<const AxMountGoods*>(mount)->GetPro().drop_down_rate;
}
int32_t AxRequireSetMountBravery::ReadMount(const ZQItem* mount) const {
  return static_cast<const AxMountGoods*>(mount)->GetPro().bravery;
}

// ---- money (7)

AxRequireMoney::AxRequireMoney() : AxClientRequire(7, AxAchDoneFlavour::kTarget2) {}

// Kind 3 is the one whose total includes the warehouse money as well as the player's own; the
// other kinds count the player's slot alone. An unknown kind has no slot and reads 0.
int64_t AxRequireMoney::ReadMoney(int32_t moneyKind) {
  const int32_t slot = MoneySlotOf(moneyKind);
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  int64_t total = slot >= 0 && data ? data->GetMoney(slot) : 0;
  if (moneyKind == 3) {
    const auto store = GetAchWorldHooks().storePanelData;
    // The sum is made in unsigned arithmetic, since overflow of a signed 64-bit addition would be
    // undefined.
    if (const AxStoreInfoData* warehouse = store ? store() : nullptr) total = int64_t(uint64_t(total) + uint64_t(warehouse->GetMoney()));
  }
  return total;
}

// Unlike the counted kinds, a met target shows the target and not the amount held. With param2 at
// 5000, a total of 1200 shows 1200 and is not done, while 7000 shows 5000 and is done, through the
// kTarget2 flavour.
void AxRequireMoney::Evaluate(AxAchRequireState& state) {
  state.done = false;
  state.current = 0;
  const uint64_t total = uint64_t(ReadMoney(state.param1));
  // The total is kept at 64 bits for the comparison. Narrowing it inside the branch loses nothing
  // for a non-negative param2, because the total is then below a 32-bit number.
  if (total < uint64_t(int64_t(state.param2))) {
    state.current = int32_t(uint32_t(total));
    return;
  }
  SetDone(state);
}

GeWindow* AxRequireMoney::CreateWidget(const AxAchRequireState& state) {
  const int32_t slot = MoneySlotOf(state.param1);
  const int32_t display = slot >= 0 ? slot : 4;
  const std::string text = AxFormatMoneyText(state.current, display, true, false, false) + "/" +
                           AxFormatMoneyText(state.param2, display, true, false, false);
  const float current = float(std::max(state.current, 0));
  // The target is raised to at least 1 to keep the division below defined. With 1200 of 5000 the
  // bar is filled to 0.24.
  const float target = float(std::max(state.param2, 1));
  return MakeAchProgressRow(text, current / target);
}

// ---- social (8, 9, 10, 14)

AxRequireFriendCount::AxRequireFriendCount() : AxRequireCounted(14, AxAchRule::kRemeasured, 1) {}
int32_t AxRequireFriendCount::Measure(const AxAchRequireState&) const {
  const RelationSystem* relations = GetRelationSystem();
  return relations ? int32_t(relations->GetFriends().GetMaster().size()) : 0;
}

AxRequirePrestigeCount::AxRequirePrestigeCount() : AxRequireCounted(19, AxAchRule::kRemeasured, 1) {}
// Param2 is the prestige level and param1 the number of camps that must have it. With param1 at 3
// and param2 at 4, three of camps 1 to 40 have to stand at level 4 or higher.
int32_t AxRequirePrestigeCount::Measure(const AxAchRequireState& state) const {
  const CampSystem* camps = GetCampSystem();
  int32_t count = 0;
  for (int32_t camp = 1; camps && camp <= kCamps; ++camp)
    if (camps->GetPrestigeLevel(camp) >= state.param2) ++count;
  return count;
}

AxRequirePrestige::AxRequirePrestige() : AxRequireMatched(19, AxAchRule::kRemeasured) {}
// Here param1 names a single camp, whereas in the count above it is the number of camps.
bool AxRequirePrestige::Test(const AxAchRequireState& state) const {
  const CampSystem* camps = GetCampSystem();
  return camps && camps->GetPrestigeLevel(state.param1) >= state.param2;
}

// The family system does not hand out the contribution yet.
AxRequireFamilyContribute::AxRequireFamilyContribute() : AxRequireCounted(17, AxAchRule::kRemeasured, 1) {}
int32_t AxRequireFamilyContribute::Measure(const AxAchRequireState&) const { return 0; }

// ---- skills (11, 30 to 33)

AxRequireSkillLevel::AxRequireSkillLevel() : AxRequireCounted(18, AxAchRule::kRemeasured, 1) {}
// Param2 is passed to the hook as the level to count spells at, and param1 is the number needed.
// Without the hook the count is 0.
int32_t AxRequireSkillLevel::Measure(const AxAchRequireState& state) const {
  const auto count = GetAchWorldHooks().countSpellsAtLevel;
  return count ? count(state.param2) : 0;
}

namespace {

int32_t LiveSkillLevel(int32_t skill) {
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  return data ? data->GetLiveSkillLevel(skill) : 0;
}

// The best live-skill level (mastery) among the skills of a root type (any for 0).
int32_t BestGroupLevel(int32_t group) {
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  return data ? data->GetBestLevel(group) : 0;
}
int32_t LiveSkillMastery(int32_t skill) {
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  return data ? data->GetLiveSkillMastery(skill) : 0;
}
int32_t BestGroupMastery(int32_t group) {
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  return data ? data->GetBestMastery(group) : 0;
}

}  // namespace

// The four live-skill kinds share channel 22 and keep their target in param2. Param1 is a skill
// for the single-skill kinds and a root type for the group kinds.
AxRequireCraftSkillLevel::AxRequireCraftSkillLevel() : AxRequireCounted(22, AxAchRule::kRemeasured, 2) {}
int32_t AxRequireCraftSkillLevel::Measure(const AxAchRequireState& state) const { return LiveSkillLevel(state.param1); }

AxRequireCraftSkillGroupLevel::AxRequireCraftSkillGroupLevel() : AxRequireCounted(22, AxAchRule::kRemeasured, 2) {}
int32_t AxRequireCraftSkillGroupLevel::Measure(const AxAchRequireState& state) const { return BestGroupLevel(state.param1); }

AxRequireCraftSkillMastery::AxRequireCraftSkillMastery() : AxRequireCounted(22, AxAchRule::kRemeasured, 2) {}
int32_t AxRequireCraftSkillMastery::Measure(const AxAchRequireState& state) const { return LiveSkillMastery(state.param1); }
AxRequireCraftSkillGroupMastery::AxRequireCraftSkillGroupMastery() : AxRequireCounted(22, AxAchRule::kRemeasured, 2) {}
int32_t AxRequireCraftSkillGroupMastery::Measure(const AxAchRequireState& state) const { return BestGroupMastery(state.param1); }

// ---- the player (16, 26, 29, 37, 27)

AxRequireLevel::AxRequireLevel() : AxRequireCounted(5, AxAchRule::kSticky, 1) {}
int32_t AxRequireLevel::Measure(const AxAchRequireState&) const {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  return info ? int32_t(info->GetLevel()) : 0;
}

// There is no reset and no rule here: without player data the state stays as it was, and a done
// mark set earlier is kept. The gender read is stored as the current value even when it does not
// match.
void AxRequireSex::Evaluate(AxAchRequireState& state) {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  if (!info) return;
  state.current = int32_t(int8_t(info->GetGender()));
  if (state.current == state.param1) SetDone(state);
}

AxRequireGS::AxRequireGS() : AxRequireCounted(8, AxAchRule::kSticky, 1) {}
int32_t AxRequireGS::Measure(const AxAchRequireState&) const {
  const GeFightData* fight = GetOrCreateFightData(GetMainPlayerId());
  return fight ? fight->GetFightingStrength() : 0;
}

AxRequirePropert::AxRequirePropert() : AxRequireCounted(8, AxAchRule::kSticky, 2) {}
int32_t AxRequirePropert::Measure(const AxAchRequireState& state) const {
  // Only attributes 38 to 41 can be asked for; any other param1 measures 0, so a positive target
  // is then not reached.
  if (state.param1 < 38 || state.param1 > 41) return 0;
  const GeFightData* fight = GetOrCreateFightData(GetMainPlayerId());
  return fight ? fight->GetAttribute(state.param1) : 0;
}

AxRequireArenaLevel::AxRequireArenaLevel() : AxRequireCounted(6, AxAchRule::kRemeasured, 1) {}
int32_t AxRequireArenaLevel::Measure(const AxAchRequireState&) const { return GetArenaSystem()->GetArenaLevel(); }

// ---- achievements (12, 13, 17)

AxRequireAchvLevel::AxRequireAchvLevel() : AxRequireCounted(11, AxAchRule::kSticky, 1) {}
int32_t AxRequireAchvLevel::Measure(const AxAchRequireState&) const {
  // The level is worked out from the points of the root category, while the point requirement
  // below reads the category that param1 names and compares against param2.
  return AxAchLevelInfo(AxAchCategoryProxy(AxAchManager::kRootCategory).GetPoints()).GetLevel();
}

AxRequireAchvPoint::AxRequireAchvPoint() : AxRequireCounted(11, AxAchRule::kSticky, 2) {}
int32_t AxRequireAchvPoint::Measure(const AxAchRequireState& state) const {
  return AxAchCategoryProxy(state.param1).GetPoints();
}

// Param1 is the id of another achievement, whose completion is what counts. The same id supplies
// the icon and texts of the row below, and an id with no model behind it gets no row.
bool AxRequireAchievement::Test(const AxAchRequireState& state) const { return AxAchModelRef(int64_t(state.param1)).IsCompleted(); }

GeWindow* AxRequireAchievement::CreateWidget(const AxAchRequireState& state) {
  const AxAchModelRef required{int64_t(state.param1)};
  if (required.IsEmpty()) return nullptr;
  return MakeAchAchievementRow(required.GetIcon(), required.GetName(), required.GetDesc(), required.IsCompleted());
}

// ---- quests (18, 23) and the tower (19)

bool AxRequireQuest::Test(const AxAchRequireState& state) const {
  const ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  // The quest id comes through QuestOf, which lets the career kind below swap in the player's
  // career value while sharing this test.
  return quests && quests->IsQuestFinished(QuestOf(state));
}

int32_t AxRequireCareerQuest::QuestOf(const AxAchRequireState& state) const { return GetAchCareerValue(state.param1); }

// The tower system reports no level yet.
AxRequireTTTFinished::AxRequireTTTFinished() : AxRequireCounted(15, AxAchRule::kSticky, 1) {}
int32_t AxRequireTTTFinished::Measure(const AxAchRequireState&) const { return 0; }

// ---- capitols (24, 25): the family system counts none yet

AxRequireCapitolCount::AxRequireCapitolCount() : AxRequireCounted(21, AxAchRule::kNeverCleared, 2) {}
int32_t AxRequireCapitolCount::Measure(const AxAchRequireState&) const { return 0; }

AxRequireCapitolNum::AxRequireCapitolNum() : AxRequireCounted(21, AxAchRule::kNeverCleared, 1) {}
int32_t AxRequireCapitolNum::Measure(const AxAchRequireState&) const { return 0; }

// ---- equipment set (28)

void AxRequireSuitSoul::Evaluate(AxAchRequireState& state) {
  const GeInfoDataBase* data = PlayerContainers();
  const int32_t set = GetAchCareerValue(state.param1);
  // Both fallback results of GetAchCareerValue, 0 and -1, stop here, so items are not counted
  // against a set that was not found. The state is left unchanged in that case.
  if (!data || set <= 0) return;
  int32_t worn = 0;
  for (int32_t i = 0; i < kWornSlots; ++i) {
    const AxLocalEquip* equip = LocalEquip(ItemIn(data, GeBagInfoData::kWorn, i));
    if (equip && equip->GetSuitId() == set) ++worn;
  }
  // Three worn items of the set are enough. The mark is set directly, without SetDone, so the
  // current value stays untouched, and wearing fewer items later does not take the mark away.
  if (worn >= kSuitItems) state.done = true;
}

// ---- soul gems (34 to 36)

bool AxRequireSKGMGoodsLatentBase::Test(const AxAchRequireState& state) const {
  // One activated gem whose profile reads exactly param1 is enough. ReadProfile is given type,
  // group and level so that each kind can pick its own figure, and a gem that is not activated is
  // passed over.
  const GeInfoDataBase* data = PlayerContainers();
  if (!data || state.param1 <= 0) return false;
  for (int32_t i = 0; i < kSoulGemSlots; ++i) {
    const ZQItem* goods = ItemIn(data, GeBagInfoData::kSoulGem, i);
    if (!goods) continue;
    const AxLatentProfile profile = AxGetLatentProfileBySKGMGoods(goods->GetHandle());
    if (profile.bActivited && ReadProfile(profile.iType, profile.iGroup, profile.iLevel) == state.param1) return true;
  }
  return false;
}

// ---- remoulds (38 to 41)

bool AxRequireEquipRemoldBase::Test(const AxAchRequireState& state) const {
  // A param1 of 0 or less is refused outright; otherwise a reading of 0, which the readers below
  // also return when player data is missing, would satisfy it.
  return state.param1 > 0 && ReadRemould() >= state.param1;
}

// The script function is called without an argument, so the handle of 0 given here is not used.
int64_t AxRequireEquipRemoldLevel::ReadRemould() const { return ScriptInt("GetEquipRemoldExpInfo", 0, false); }
int64_t AxRequireEquipRemoldDailyCount::ReadRemould() const {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  return data ? int64_t(data->GetRemouldExp()) : 0;
}
int64_t AxRequireEquipRemoldTotalCount::ReadRemould() const {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  return data ? int64_t(data->GetRemouldTotal()) : 0;
}
int64_t AxRequireEquipRemoldUpgradeCount::ReadRemould() const {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  return data ? int64_t(data->GetRemouldUpgrades()) : 0;
}

// ---- series rows (43)

GeWindow* AxRequireSerial::CreateWidget(const AxAchRequireState& state) {
  // For a series row the current value holds the id of the member achievement to show, not a
  // count. The row is built from that member, and no row is made when it has no model.
  const AxAchModelRef member{int64_t(state.current)};
  if (member.IsEmpty()) return nullptr;
  return MakeAchSerialRow(member.GetRecordPoints(), member.GetIcon(), member.GetName(), member.GetDesc());
}
