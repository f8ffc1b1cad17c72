/*
 * Gathers the items and rewards of box drop messages and hands them to the scripts when the last
 * part of a group has arrived. OnBoxDropSync drives it: the first part clears the old collection
 * and settles the title and whether a list is shown, later parts append, and the last one fires
 * the script calls and clears again. The items live in the item manager and are held here by
 * handle, so Clear has to remove them there as well.
 */
#include "GameSource/ZQGameLib/items/AxRewardBox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"

namespace {

// Items are added and removed under this same reason, so both places must use the one constant.
constexpr int32_t kReasonBoxDrop = 16;
constexpr int32_t kGiBox = 1, kGiItemGroup = 5;
constexpr int32_t kBusinessGoods = 4;

int32_t I32(const uint8_t* r, size_t at) { return GetLeI32(r, at); }
int32_t Misc(const uint8_t* r, size_t at) { return GetLeI32(r, box_drop::kMisc + at); }

// The count comes from the message: a negative one becomes 0 and a large one is held at the
// capacity, so the item loop stays inside the record.
size_t ItemCount(const uint8_t* r) {
  const int32_t n = I32(r, box_drop::kItemNum);
  return n <= 0 ? 0 : std::min(size_t(n), box_drop::kItemCapacity);
}

size_t CampCount(const uint8_t* r) {
  const int32_t n = Misc(r, box_drop::kCampCount);
  return n <= 0 ? 0 : std::min(size_t(n), box_drop::kCampCapacity);
}

// The reward entries of a result, in the order the scripts read them.
std::vector<AxRewardDropData> RewardsOf(const uint8_t* r) {
  std::vector<AxRewardDropData> out;
  // These rewards put their amount in the second field and 0 in the third. Values of 0 or below
  // give no entry.
  const auto single = [&](int32_t type, size_t at) {
    const int32_t v = Misc(r, at);
    if (v > 0) out.push_back({type, v, 0});
  };
  single(0, box_drop::kExp);
  single(2, box_drop::kFamilyCont);
  single(3, box_drop::kMountExp);
  single(5, box_drop::kSoulExp);
  for (size_t kind = 0; kind < box_drop::kMoneyKinds; ++kind) {
    const int32_t amount = Misc(r, box_drop::kMoney + 4 * kind);
    // Money puts the kind second and the amount third: 30 of kind 2 becomes {1, 2, 30}.
    if (amount > 0) out.push_back({1, int32_t(kind), amount});
  }
  for (size_t i = 0, n = CampCount(r); i < n; ++i) {
    const int32_t camp = Misc(r, box_drop::kCamps + 4 * i);
    const int32_t prestige = Misc(r, box_drop::kCampPrestige + 4 * i);
    // A camp entry needs both a camp and a positive prestige; otherwise the pair is skipped.
    if (camp > 0 && prestige > 0) out.push_back({4, camp, prestige});
  }
  return out;
}

// Display 2 hides the list whatever it holds. Any other value shows it when there are items, and
// display 1 also shows it for rewards alone. A result with experience but no items is thus shown
// for 1 and not for 0.
bool ShowByDisplay(int32_t display, const uint8_t* r) {
  if (display == 2) return false;
  if (ItemCount(r) > 0) return true;
  return display == 1 && !RewardsOf(r).empty();
}

// The name of the box row (table 233, else 234); empty without one.
template <class Row>
const char* NameOf(const Row* row) {
  return row ? GeDataTableBase::TextAt(row->name) : "";
}

bool WorldHoldsItems() { return GetItemManager() && FindContainerData(GetMainPlayerId()); }

}  // namespace

AxRewardBox* AxRewardBox::Instance() {
  static AxRewardBox box;
  return &box;
}

AxRewardBox::AxRewardBox() { Clear(); }
AxRewardBox::~AxRewardBox() { Clear(); }

void AxRewardBox::Clear() {
  // This also runs from the constructor and, for the static instance, at program end, when the
  // item manager or the player's container may not exist. The lists are then emptied without
  // touching any item.
  if (WorldHoldsItems()) {
    ZQItemManager* items = GetItemManager();
    for (uint32_t handle : m_items) items->RemoveItemIfValid(handle, kReasonBoxDrop);
  }
  m_items.clear();
  m_rewards.clear();
}

// An index outside the list gives the shared m_zero entry, so a reference can be returned in each
// case. A reference into the list does not outlive Clear or a further append.
const AxRewardDropData& AxRewardBox::GetReward(int32_t index) const {
  return index >= 0 && size_t(index) < m_rewards.size() ? m_rewards[size_t(index)] : m_zero;
}

uint32_t AxRewardBox::GetItemHandle(int32_t index) const {
  return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)] : 0;
}

bool AxRewardBox::HasRewards(const uint8_t* r) {
  const int32_t kind = I32(r, box_drop::kGiType);
  const int32_t tid = I32(r, box_drop::kBoxTid);
  if (kind == kGiBox) {
    const AxGenBoxTable* boxes = FindStoredTable<AxGenBoxTable>();
    const AxGenCustomLogicTable* logic = FindStoredTable<AxGenCustomLogicTable>();
    if (!boxes || !logic) return false;
    // The box table is asked first and the custom logic table just for ids it lacks, the same
    // order GetTitle uses. An id in neither table shows nothing.
    if (const tagRES_GI_BOX* row = boxes->FindRow(tid)) return ShowByDisplay(row->display, r);
    if (const tagRES_GI_CUSTOM_LOGIC* row = logic->FindRow(tid)) return ShowByDisplay(row->display, r);
    return false;
  }
  if (kind == kGiItemGroup) {
    const AxGenItemGroupTable* groups = FindStoredTable<AxGenItemGroupTable>();
    if (!groups) return false;
    const tagRES_GEN_ITEM_GROUP* row = groups->FindRow(tid);
    // A group without a row counts as display 0, so it is still shown when it brings items.
    return ShowByDisplay(row ? row->display : 0, r);
  }
  return false;
}

std::string AxRewardBox::GetTitle(const uint8_t* r) {
  const int32_t kind = I32(r, box_drop::kGiType);
  const int32_t tid = I32(r, box_drop::kBoxTid);
  if (kind == kGiBox) {
    std::string name;
    const AxGenBoxTable* boxes = FindStoredTable<AxGenBoxTable>();
    const tagRES_GI_BOX* box = boxes ? boxes->FindRow(tid) : nullptr;
    if (box) {
      name = NameOf(box);
    } else if (const AxGenCustomLogicTable* logic = FindStoredTable<AxGenCustomLogicTable>()) {
      name = NameOf(logic->FindRow(tid));
    }
    // A row with an empty name is treated like a missing row: goods boxes fall back to the goods
    // name of the same id, and others to the general text.
    if (!name.empty()) return name;
    if (I32(r, box_drop::kBusiness) == kBusinessGoods) {
      const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
      const char* goodsName = goods ? goods->GetGoodsName(tid) : nullptr;
      return goodsName ? goodsName : "";
    }
    return "获得物品";
  }
  if (kind == kGiItemGroup) {
    const AxGenItemGroupTable* groups = FindStoredTable<AxGenItemGroupTable>();
    return groups ? NameOf(groups->FindRow(tid)) : "";
  }
  return std::string();
}

void AxRewardBox::OnBoxDropSync(const uint8_t* body, size_t length) {
  if (!body) return;
  ZQItemManager* items = GetItemManager();
  if (!items || !FindContainerData(GetMainPlayerId())) return;
  // The record as the cleared receive buffer holds it.
  std::vector<uint8_t> record(box_drop::kSize, 0);
  // A short message leaves the rest of the record zero, which reads as no items and no rewards;
  // bytes beyond the record size are ignored. The reads below can therefore use fixed offsets.
  std::memcpy(record.data(), body, std::min(length, record.size()));
  const uint8_t* r = record.data();
  const int32_t current = I32(r, box_drop::kMergeCurrent);
  const int32_t count = I32(r, box_drop::kMergeCount);
  if (count < current) return;
  // A single box, or the first box of a group, starts a fresh collection: a group that never
  // completed is dropped rather than kept growing.
  if (count == 0 || count == 1 || current <= 1) Clear();

  // The lists are capped: past kMaxItems/kMaxRewards a box's further entries are dropped (the
  // first ones of the group stay), with one log line for the box.
  size_t dropped = 0;
  for (size_t i = 0, n = ItemCount(r); i < n; ++i) {
    if (m_items.size() >= kMaxItems) {
      dropped += n - i;
      break;
    }
    ITEM_PRO item{};
    ReadItemPro(r + box_drop::kItems + i * item_pro::kSize, item_pro::kSize, item);
    // Items the manager does not create are left out, so the count given to the scripts can be
    // lower than the one in the message.
    if (ZQItem* made = items->AddOrUpdateItem(item, kReasonBoxDrop, false)) m_items.push_back(made->GetHandle());
  }
  const std::vector<AxRewardDropData> rewards = RewardsOf(r);
  // The inner min keeps the unsigned subtraction from wrapping if the list were ever above the
  // cap. With room for 2 and 5 new rewards, the first 2 are added and 3 are counted as dropped.
  const size_t room = kMaxRewards - std::min(kMaxRewards, m_rewards.size());
  dropped += rewards.size() - std::min(room, rewards.size());
  m_rewards.insert(m_rewards.end(), rewards.begin(), rewards.begin() + ptrdiff_t(std::min(room, rewards.size())));
  if (dropped)
    g_logZq.Write(GE_LOG_ERROR, ("SCENE_MSGID_BOX_DROP_SYNC: " + std::to_string(dropped) +
                                 " entries dropped, the reward box's lists are full")
                                    .c_str());

  // The first part decides for the whole group, since later parts do not change the title or the
  // flag.
  if (current == 1 || count == 0) {
    m_showList = HasRewards(r);
    m_title = GetTitle(r);
  }
  // In a group of 3, parts 1 and 2 stop here with their entries kept, and part 3 goes on to tell
  // the scripts.
  if (current < count) return;

  const int32_t rewardCount = int32_t(m_rewards.size());
  const int32_t itemCount = int32_t(m_items.size());
  if (m_showList) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RewardBoxDrop", rewardCount, itemCount, m_title);
  // This call is made even when the list is not to be shown; m_showList governs just the event
  // above.
  GeLuaCall("AxRewardBoxDrop").Invoke(nullptr, nullptr, rewardCount, itemCount);
  // The scripts get counts, not the entries, so reads by index have to happen during the calls
  // above. After this line the handles are gone and the items removed.
  Clear();
  m_showList = false;
  m_title.clear();
}
