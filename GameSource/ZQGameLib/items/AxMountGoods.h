// A mount item, built from the server's mount record (MOUNT_GOODS_PRO, kind 5) or from a goods
// table id (kind 11): its record copy, its kind row (table 145) and mount row (table 144), and
// its foster entries (table 143).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"

struct tagRES_MOUNT_KIND;
struct tagRES_MOUNT_INFO;
struct tagRES_MOUNT_FOSTER;

class AxMountGoods : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  static constexpr uint8_t kStateActive = 2;  // the mount being ridden

  struct Foster {
    const tagRES_MOUNT_FOSTER* record = nullptr;
    bool done = false;
  };

  explicit AxMountGoods(const ITEM_PRO& record);
  explicit AxMountGoods(int32_t tableId);
  AxMountGoods(const AxMountGoods& other);
  ZQItem* Clone() const override { return new AxMountGoods(*this); }

  // The mount record's level.
  int32_t GetUseLevel() const override;
  int32_t GetQuality() const override { return m_pro.color; }
  std::string GetLinkData() const override;
  // "[(kind)name]" forms, always link type 3; the empty text for a mount name that fails the check.
  std::string BuildChatLink(int32_t count) const override;
  // The level reaches the mount record's level.
  bool CanBeUsed() const override;

  const MOUNT_GOODS_PRO& GetPro() const { return m_pro; }
  const tagRES_MOUNT_KIND* GetKindRow() const { return m_kind; }
  const tagRES_MOUNT_INFO* GetLevelRow() const { return m_info; }
  const std::vector<Foster>& GetFosterList() const { return m_fosters; }
  int32_t GetDoneFosterCount() const { return m_doneFosters; }
  // The record's 16-byte name.
  std::string GetMountName() const;
  std::string GetKindName() const;
  // The name of the kind it becomes next, or "E_STRING_MOUNT_HIGHEST_KIND".
  std::string GetNextKindName() const;
  // The refine slots as stars in style mark-up, or "E_STRING_MOUNT_CANT_REFINE".
  std::string GetRefineStars() const;
  // The level has reached its kind's level limit; false without a kind row.
  bool IsAtKindLevelLimit() const;
  // The experience the next level needs (table 146); 0 without a row.
  int64_t GetNextLevelExp() const;
  // The experience to the next level (the same as GetNextLevelExp).
  int64_t GetLevelUpExp() const { return GetNextLevelExp(); }
  void LoadFosterList();

  // A foster entry's reward: kind, id and count.
  struct FosterReward {
    int32_t kind = 0;
    int32_t id = 0;
    int32_t count = 0;
    bool operator==(const FosterReward&) const = default;
  };
  // Foster entry queries by list index; 0, false or "" for an index outside the list.
  int32_t GetFosterId(int32_t entry) const;
  bool IsFosterDone(int32_t entry) const;
  std::string GetFosterName(int32_t entry) const;
  // The entry's first (0) or second (1) text.
  std::string GetFosterText(int32_t entry, int32_t which) const;
  // The entry's reward 0..2.
  FosterReward GetFosterReward(int32_t entry, int32_t index) const;

private:
  void LoadRows();
  const Foster* FosterAt(int32_t entry) const;

  MOUNT_GOODS_PRO m_pro{};
  const tagRES_MOUNT_KIND* m_kind = nullptr;
  const tagRES_MOUNT_INFO* m_info = nullptr;
  int32_t m_doneFosters = 0;
  std::vector<Foster> m_fosters;
  AxShopItem m_shopItem;
};
