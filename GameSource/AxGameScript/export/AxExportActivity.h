// The scripts' online-time activities: the activities of table 231 with their three timed rewards,
// the nine-grid lotteries of table 232, and the requests that ask for the online time, take a
// timed or once-only reward and open a lottery box. The records are the scripts' own copies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AxActivityRewardBox {
  int time = 0;  // the online time that unlocks the reward
  int id = 0;    // the reward's index, as AxRequestActivityReward sends it
  bool valid = false;
  void set_valid() { valid = true; }
  bool is_valid() const { return valid; }
};

struct AxActivityConfigItem {
  static constexpr unsigned kRewards = 3;
  std::string icon_start_time;
  std::string icon_end_time;
  std::string activity_start_tiem;
  std::string activity_end_tiem;
  unsigned min_level = 0;
  unsigned max_level = 0;
  int affix_activity = 0;
  unsigned id = 0;
  bool valid = false;
  AxActivityRewardBox reward_obj[kRewards];

  unsigned get_reward_size() const { return kRewards; }
  bool is_valid() const { return valid; }
  void set_valid() { valid = true; }
  // A copy of reward 0..2; an empty box past them.
  AxActivityRewardBox get_reward_item(unsigned index) const;
};

struct AxActivityConfigItemSet {
  using AxActivityConfigItems = std::vector<AxActivityConfigItem>;
  AxActivityConfigItems objs;
  unsigned get_size() const { return unsigned(objs.size()); }
  // A copy of the item; a default item for an index outside the list.
  AxActivityConfigItem get_item(int index) const;
};

struct AxActivityLotteryBox {
  bool valid = false;
  int itemId = 0;
  int count = 0;
  void set_valid() { valid = true; }
  bool is_valid() const { return valid; }
};

struct AxActivityLotteryBoxSet {
  bool valid = false;
  int consumeItemId = 0;
  void set_valid() { valid = true; }
  bool is_valid() const { return valid; }
  unsigned getCount() const { return unsigned(m_boxes.size()); }
  // A copy of the box; an invalid empty box at or past the count.
  AxActivityLotteryBox getAt(unsigned index) const;
  void push(const AxActivityLotteryBox& box) { m_boxes.push_back(box); }

private:
  std::vector<AxActivityLotteryBox> m_boxes;
};

// An ordered list of integers that scripts build and read.
struct AxActivityAwardData {
  std::vector<int> awardData;
  // The value at the index; 0 outside the list.
  int getAt(int index) const { return index >= 0 && size_t(index) < awardData.size() ? awardData[size_t(index)] : 0; }
  void push(int value) { awardData.push_back(value); }
};

// Requests: true when the message was handed to the network (false without an initialised one).
bool AxQueryActivity();                         // 2239
bool AxRequestActivityReward(int rewardIndex);  // 2241
bool AxRequestGetOnceReward(int rewardId);      // 2248
bool AxRequestOpenLottery(int activityId, int boxIndex);  // 2270: id, the nine-grid kind, the box
// One item per row of table 231 in file order (none without the table); rows are not filtered.
AxActivityConfigItemSet AxQueryActivityConfigSet();
// The lottery row of table 232: valid with its sixteen boxes, or invalid and empty without it.
AxActivityLotteryBoxSet AxQueryActivityLotteryData(int lotteryId);
