/*
 * Sends the activity requests and copies activity and lottery rows into records that scripts can
 * keep. The requests start from a zeroed message, and their result tells only about the sending,
 * not about the server's answer. The queries build a new set on each call and return it by value,
 * so changing a set does not touch the table.
 */
#include "GameSource/AxGameScript/export/AxExportActivity.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "net/NetSystem.h"
#include "zqproto.h"

AxActivityRewardBox AxActivityConfigItem::get_reward_item(unsigned index) const {
  // The index is unsigned, so a script's -1 arrives as a huge number and fails this one test.
  return index < kRewards ? reward_obj[index] : AxActivityRewardBox();
}

AxActivityConfigItem AxActivityConfigItemSet::get_item(int index) const {
  // The sign is tested before the cast, which would turn a negative index into a large one.
  return index >= 0 && size_t(index) < objs.size() ? objs[size_t(index)] : AxActivityConfigItem();
}

AxActivityLotteryBox AxActivityLotteryBoxSet::getAt(unsigned index) const {
  return index < m_boxes.size() ? m_boxes[index] : AxActivityLotteryBox();
}

bool AxQueryActivity() {
  ONLINE_ACTIVITY_QUERY_REQ req{};
  req._reserve = 0;
  return SendNetMessage(SCENE_MSGID_ONLINE_ACTIVITY_QUERY_REQ, &req, int(sizeof req));
}

bool AxRequestActivityReward(int rewardIndex) {
  ONLINE_ACTIVITY_GET_REWARD_REQ req{};
  req.reward_id = rewardIndex;
  return SendNetMessage(SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_REQ, &req, int(sizeof req));
}

bool AxRequestGetOnceReward(int rewardId) {
  GET_ONCE_REWARD_REQ req{};
  req.reward_id = rewardId;
  return SendNetMessage(SCENE_MSGID_ONCE_REWARD_REQ, &req, int(sizeof req));
}

bool AxRequestOpenLottery(int activityId, int boxIndex) {
  AFFIX_ONLINE_ACTIVITY_GET_REWARD_REQ req{};
  req.act_id = activityId;
  // The type goes with the part of affix_avt_data that is filled below, so the two must be changed
  // together.
  req.affix_avt_type = AFFIX_ONLINE_ACTIVITY_TYPE_JGG;
  req.affix_avt_data.jgg.acquire_idx = boxIndex;
  return SendNetMessage(SCENE_MSGID_AFFIX_ONLINE_ACTIVITY_GET_REWARD_REQ, &req, int(sizeof req));
}

AxActivityConfigItemSet AxQueryActivityConfigSet() {
  AxActivityConfigItemSet set;
  const AxOnlineActivityTable* table = FindStoredTable<AxOnlineActivityTable>();
  if (!table) return set;
  for (const tagRES_ONLINE_ACTIVITY& row : *table) {
    AxActivityConfigItem item;
    item.icon_start_time = row.iconStart.Get();
    item.icon_end_time = row.iconEnd.Get();
    item.activity_start_tiem = row.activityStart.Get();
    item.activity_end_tiem = row.activityEnd.Get();
    item.min_level = unsigned(row.minLevel);
    item.max_level = unsigned(row.maxLevel);
    item.affix_activity = row.affixActivity;
    item.id = unsigned(row.id);
    item.valid = true;
    for (unsigned i = 0; i < AxActivityConfigItem::kRewards; ++i) {
      item.reward_obj[i].time = row.rewardTimes[i];
      item.reward_obj[i].id = row.rewardIds[i];
      // Each of the three boxes is marked valid, even when the row holds zeros for it.
      item.reward_obj[i].valid = true;
    }
    set.objs.push_back(item);
  }
  return set;
}

AxActivityLotteryBoxSet AxQueryActivityLotteryData(int lotteryId) {
  AxActivityLotteryBoxSet set;
  const AxOnlineActivityLottery* table = FindStoredTable<AxOnlineActivityLottery>();
  const tagRES_ONLIE_ACTIVITY_JGG* row = table ? table->FindRow(lotteryId) : nullptr;
  // Without the row the set goes back with valid still false and no boxes.
  if (!row) return set;
  set.valid = true;
  set.consumeItemId = row->consumeItemId;
  // Boxes are pushed in the order of the row, so getAt(0) is the row's first prize.
  for (const tagRES_ONLIE_ACTIVITY_JGG::Prize& prize : row->prizes) {
    AxActivityLotteryBox box;
    box.valid = true;
    box.itemId = prize.itemId;
    box.count = prize.count;
    set.push(box);
  }
  return set;
}
