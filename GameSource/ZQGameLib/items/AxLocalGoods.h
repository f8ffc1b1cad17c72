// Goods items: the branch that answers the item interface from the goods entry (table 11: the
// basic record and its use record), and its classes: stacking goods (GeGoodsData), shop rows
// (AxShopGoods), positioning goods (AxPositionGoods), dynamic goods (GeDynamicItem), gems
// (GeGemsData) and soul-gem goods (AxSKGMGoods). Mounts are in AxMountGoods.h.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"

struct taggoods_info;
struct tagMAP_CONFIG;
struct tagRES_SKGM_GOODS_CONFIG;
struct tagRES_SKGM_GOODS_INIT_ATTR;
struct AxSKGMMergeStep;

class AxLocalGoods : public ZQItem {
  ZQDeclareItemRTTI
public:
  std::string GetPrimalName() const override;
  std::string GetName() const override { return GetPrimalName(); }
  std::string GetBgDesc() const override;
  // Lua "GetGoodsDynamicIcon"(handle) when it returns a non-empty text, else the template icon.
  std::string GetIcon() const override;
  std::string GetTemplateText1() const override;
  std::string GetTemplateText2() const override;
  std::string GetTemplateValue() const override;
  std::string GetTemplateText3() const override;
  int32_t GetUseLevel() const override;
  bool CanBeUsed() const override;
  bool CheckUseEffect() const override;
  bool HasTemplateFlagA() const override;
  int32_t GetCount() const override { return 1; }
  int32_t GetMaxAddNum() const override;
  int32_t GetQuality() const override;
  bool HasTemplateFlagB() const override;
  bool IsBuyBind() const override;
  bool IsUseBind() const override;
  bool IsPickBind() const override;
  bool HasTemplateFlagC() const override;
  std::string GetLinkData() const override { return std::string(); }
  int32_t GetTimeLimit() const override;

  const taggoods_info* GetGoodsEntry() const { return m_goods; }
  int32_t GetCooldownGroup() const { return m_cooldownGroup; }
  int32_t GetCooldownTableId() const { return m_cooldownTableId; }

  // ---- goods record queries (0 or false without a goods entry)
  int32_t GetGoodsType() const;
  int32_t GetBagKind() const;
  int32_t GetUseType() const;
  int32_t GetUseValue() const;
  bool IsUseType(int32_t type) const { return m_goods && GetUseType() == type; }
  // Use type 20: the limit configuration id (the use value).
  int32_t GetLimitConfigId() const { return IsUseType(20) ? GetUseValue() : 0; }
  bool IsFamilyGatheringGoods() const { return IsUseType(5); }
  // The use record's first two entries (index 0 or 1) as positions: their state (the entry
  // type: 1, 3 or 2 name position kinds) and their second and third values; 0 otherwise.
  int32_t GetPositionState(int32_t index) const;
  bool GetPositionValues(int32_t index, int32_t& first, int32_t& second) const;
  // The use record's confirmation pair (index 0 or 1); false without one.
  bool GetConfirmPair(int32_t index, int32_t& first, int32_t& second) const;
  // Whether its gem row (table 78) marks a soul-gem skill gem.
  bool IsSkillGem() const;
  // Money kind and sale price from table 164.
  void UpdateSalePrice();
  // Goods test of CanBeUsed (use record career, level, prestige conditions).
  bool PassesGoodsUseTest() const;

protected:
  explicit AxLocalGoods(int32_t kind);
  AxLocalGoods(const AxLocalGoods& other) = default;
  // Goods entry, sale price, cooldown group and table id copy.
  void LoadGoods();
  // A 32-bit field of the basic record; 0 without one.
  int32_t BasicField(uint32_t at) const;
  int32_t UseField(uint32_t at) const;
  std::string BasicText(uint32_t at) const;

  const taggoods_info* m_goods = nullptr;
  int32_t m_cooldownGroup = 0;
  int32_t m_cooldownTableId = 0;
};

class GeGoodsData : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit GeGoodsData(const ITEM_PRO& record);
  explicit GeGoodsData(int32_t tableId);
  GeGoodsData(const GeGoodsData& other) = default;
  ZQItem* Clone() const override { return new GeGoodsData(*this); }
  int32_t GetCount() const override { return m_stackCount; }
  // A stall's purchase of part of the stack lowers it.
  void SetStackCount(uint8_t count) { m_stackCount = count; }
  std::string GetLinkData() const override;
  uint8_t GetUseCount() const { return m_useCount; }

private:
  uint8_t m_stackCount = 0;
  uint8_t m_useCount = 0;
};

class AxShopGoods : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit AxShopGoods(int32_t tableId);
  AxShopGoods(const AxShopGoods& other);
  ZQItem* Clone() const override { return new AxShopGoods(*this); }
  // Goods of a mount type: the mount record's quality.
  int32_t GetQuality() const override;

private:
  AxShopItem m_shopItem;
};

class AxPositionGoods : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit AxPositionGoods(const ITEM_PRO& record);
  AxPositionGoods(const AxPositionGoods& other) = default;
  ZQItem* Clone() const override { return new AxPositionGoods(*this); }
  std::string GetLinkData() const override;
  const POSITION_GOODS_PRO& GetPro() const { return m_pro; }
  const tagMAP_CONFIG* GetMapRecord() const { return m_map; }
  // The map name of its map record; empty without one.
  std::string GetMapName() const;

private:
  POSITION_GOODS_PRO m_pro{};
  const tagMAP_CONFIG* m_map = nullptr;
};

class GeDynamicItem : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit GeDynamicItem(const ITEM_PRO& record);
  GeDynamicItem(const GeDynamicItem& other) = default;
  ZQItem* Clone() const override { return new GeDynamicItem(*this); }
  std::string GetLinkData() const override;
  const DYNAMIC_GOODS_PRO& GetPro() const { return m_pro; }
  // {attribute name, value} pairs of its tooltip.
  const std::vector<std::pair<std::string, int32_t>>& GetTipsAttributes() const { return m_tips; }
  void LoadTipsAttributes();

private:
  DYNAMIC_GOODS_PRO m_pro{};
  std::vector<std::pair<std::string, int32_t>> m_tips;
};

class GeGemsData : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit GeGemsData(const ITEM_PRO& record);
  explicit GeGemsData(int32_t tableId);
  GeGemsData(const GeGemsData& other) = default;
  ZQItem* Clone() const override { return new GeGemsData(*this); }
  std::string GetLinkData() const override;
  const GEM_GOODS_PRO& GetGem() const { return m_gem; }
  void SetExp(uint32_t exp) { m_gem.exp = exp; }

private:
  GEM_GOODS_PRO m_gem{};
};

class AxSKGMGoods : public AxLocalGoods {
  ZQDeclareItemRTTI
public:
  explicit AxSKGMGoods(const ITEM_PRO& record);
  explicit AxSKGMGoods(int32_t tableId);
  AxSKGMGoods(const AxSKGMGoods& other);
  ZQItem* Clone() const override { return new AxSKGMGoods(*this); }
  // The goods test, then worn soul-gem equipment of at least the minimum level whose slot for
  // the goods's part is open at that level.
  bool CanBeUsed() const override;
  bool CheckUseEffect() const override { return false; }

  std::string GetLinkData() const override;
  const SKGM_GOODS_PRO& GetValues() const { return m_values; }
  const tagRES_SKGM_GOODS_CONFIG* GetGoodsRecord() const { return m_record; }
  const tagRES_SKGM_GOODS_INIT_ATTR* GetInitRecord() const { return m_init; }
  // The part index it fits, -1 without a record.
  int32_t GetPart() const;
  int32_t GetMinEquipLevel() const;
  int32_t GetMergeGroup() const;
  // The merge step of its merge group (table 240) for a level; zeros without one.
  AxSKGMMergeStep GetMergeAttrConfig(int32_t level) const;
  // The goods record's quality level text; "" without a record.
  std::string GetQualityLevel() const;
  // What merging costs (table 240, the merge group's row); zeros without a record or row.
  struct MergeCost {
    int32_t material = 0;
    int32_t moneyType = 0;
    int32_t moneyAmount = 0;
    bool operator==(const MergeCost&) const = default;
  };
  MergeCost GetMergeCost() const;
  // Strength, endurance, intelligence, spirit, luck, latent id ("AxSetSKGMGoodsProfile").
  void SetProfileValues(int32_t strength, int32_t endurance, int32_t intelligence, int32_t spirit, int32_t luck,
                        int32_t latentId);

private:
  void LoadRecords();

  SKGM_GOODS_PRO m_values{};
  const tagRES_SKGM_GOODS_CONFIG* m_record = nullptr;
  const tagRES_SKGM_GOODS_INIT_ATTR* m_init = nullptr;
  AxShopItem m_shopItem;
};

// The latent abilities of soul-gem goods (table 242) and their awakening conditions.
enum {
  E_LATENT_AWAKE_TYPE_STR = 1,
  E_LATENT_AWAKE_TYPE_NIM = 2,
  E_LATENT_AWAKE_TYPE_SPR = 3,
  E_LATENT_AWAKE_TYPE_LUCK = 4,
  E_LATENT_AWAKE_TYPE_STA = 5,
  E_LATENT_AWAKE_TYPE_PRIMARY = 6,  // the greater of strength and nimbus
};

struct AxLatentAwakeCondition {
  AxLatentAwakeCondition() = default;
  AxLatentAwakeCondition(int32_t type, int32_t value) : iType(type), iValue(value) {}
  int32_t iType = -1;
  int32_t iValue = -1;
  bool bAchieved = false;
};

struct AxLatentProfile {
  int32_t iType = 0;
  std::string kName;
  std::string kDesc;
  std::string kIcon;
  int32_t iGroup = 0;
  int32_t iLevel = 0;
  bool bActivited = false;

  // The new count.
  int32_t AddCondition(const AxLatentAwakeCondition& condition);
  // A copy; (-1, -1, false) outside 0..count-1.
  AxLatentAwakeCondition GetConditionAt(int32_t index) const;
  int32_t GetConditionCount() const { return int32_t(m_conditions.size()); }

private:
  std::vector<AxLatentAwakeCondition> m_conditions;
};

// From the latent's row; no condition achieved, not activated; empty without the row.
AxLatentProfile AxGetLatentProfileByLatentType(int32_t latentId);
// The goods' latent with each condition checked against the goods' attributes; activated when
// all are achieved. Empty for no goods, latent 0 or a latent without a row.
AxLatentProfile AxGetLatentProfileBySKGMGoods(uint32_t handle);

// The exchange value of an item from table 132; -1 without a row.
int32_t GetItemExchangeValue(const ZQItem& item);
