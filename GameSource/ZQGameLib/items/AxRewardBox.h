// The reward box: the box-drop results of opened treasure boxes (SCENE_BOX_DROP_RESULT, message
// 2177) become display items and reward entries that the scripts read in one moment
// ("RewardBoxDrop", "AxRewardBoxDrop"); right afterwards both lists are emptied and the items
// removed. Boxes opened together are gathered until the last result arrives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// SCENE_BOX_DROP_RESULT (12828 bytes) and BOX_DROP_MISC offsets.
namespace box_drop {
inline constexpr size_t kBusiness = 0, kGiType = 4, kBoxTid = 8, kBoxGid = 12, kItemNum = 20, kItems = 24;
inline constexpr size_t kItemCapacity = 64;
inline constexpr size_t kMisc = 12440, kMerge = 12820, kSize = 12828;
inline constexpr size_t kMergeCurrent = kMerge, kMergeCount = kMerge + 4;
// BOX_DROP_MISC, from kMisc.
inline constexpr size_t kExp = 0, kMoney = 4, kFamilyCont = 44, kMountExp = 48, kCampCount = 52, kCamps = 56,
                        kCampPrestige = 216, kSoulExp = 376;
inline constexpr size_t kMoneyKinds = 10, kCampCapacity = 40;
}  // namespace box_drop

struct AxRewardDropData {
  int32_t type = 0;  // 0 experience, 1 money, 2 contribution, 3 mount experience, 4 prestige, 5 soul-gem experience
  int32_t val1 = 0;
  int32_t val2 = 0;
};

class AxRewardBox {
public:
  // The most items and rewards one collection (a box, or a group of boxes) keeps.
  static constexpr size_t kMaxItems = 1024;
  static constexpr size_t kMaxRewards = 1024;

  static AxRewardBox* Instance();
  ~AxRewardBox();

  // The handler body of 2177; a body shorter than the record reads as zero beyond its end, a
  // longer one is cut to the record.
  void OnBoxDropSync(const uint8_t* body, size_t length);
  // The zero entry for an index out of range.
  const AxRewardDropData& GetReward(int32_t index) const;
  // 0 for an index out of range.
  uint32_t GetItemHandle(int32_t index) const;
  // Removes the items (reason 16) when the world holds them, then empties both lists.
  void Clear();

  // Whether the result's box row lets the reward list show.
  // result: a whole record (box_drop::kSize bytes).
  static bool HasRewards(const uint8_t* result);
  static std::string GetTitle(const uint8_t* result);

  size_t GetRewardCount() const { return m_rewards.size(); }
  size_t GetItemCount() const { return m_items.size(); }

private:
  AxRewardBox();

  std::vector<uint32_t> m_items;
  std::vector<AxRewardDropData> m_rewards;
  AxRewardDropData m_zero;
  bool m_showList = false;
  std::string m_title;
};
