// Equipment items: the branch that answers the item interface from the equipment template (table
// 1) and derives its sale price, display text and scores, and its four classes: equipment of a
// server record or a table id (GeEquipData), previews of a table id (AxFakeEquip), shop rows of
// a configuration id (AxShopEquip) and soul-gem equipment (AxShikigamiEquip).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

#include "GameSource/ZQGameLib/items/ZQItem.h"

struct tagiteminfo_test;
struct tagequipment_config;
struct tagEQUIP_REPAIR_PRICE_RES;
struct tagRES_SHIKIGAMI;
struct tagResEnhanceMatrix;
struct tagequipment_append_params;

class AxLocalEquip : public ZQItem {
  ZQDeclareItemRTTI
public:
  std::string GetPrimalName() const override;
  // Lua "GetRealEquipName"(handle, display text); the empty text unless it returns a text.
  std::string GetName() const override;
  std::string GetBgDesc() const override;
  std::string GetIcon() const override;
  std::string GetTemplateText1() const override;
  std::string GetTemplateText2() const override;
  std::string GetTemplateValue() const override;
  std::string GetTemplateText3() const override;
  int32_t GetUseLevel() const override;
  bool CanBeUsed() const override;
  bool CheckUseEffect() const override { return false; }
  bool HasTemplateFlagA() const override;
  int32_t GetCount() const override { return 1; }
  int32_t GetMaxAddNum() const override { return 1; }
  int32_t GetQuality() const override { return GetAttributeNum(); }
  bool HasTemplateFlagB() const override;
  bool IsBuyBind() const override;
  bool IsUseBind() const override;
  bool IsPickBind() const override;
  bool HasTemplateFlagC() const override;
  std::string GetLinkData() const override { return std::string(); }
  int32_t GetTimeLimit() const override;

  // ---- the six operations of equipment
  virtual int32_t GetSuitId() const = 0;
  virtual int32_t GetAttributeNum() const = 0;
  virtual int32_t GetEndure() const = 0;
  virtual int32_t GetEnhanceLevel() const = 0;
  // The hole count of table 90 for the enhance level, capped at the template hole count.
  virtual int32_t GetValidHole() const;
  virtual int32_t GetAttributeLevel() const;

  const tagiteminfo_test* GetTemplate() const { return m_template; }
  const std::vector<int32_t>& GetAttributeIds() const { return m_attributeIds; }
  const std::vector<int32_t>& GetGemIds() const { return m_gemIds; }
  const std::vector<int32_t>& GetGemExps() const { return m_gemExps; }
  const std::vector<int32_t>& GetExtraAttributeIds() const { return m_extraAttributeIds; }
  const std::vector<uint32_t>& GetElementAttributes() const { return m_elements; }
  const std::string& GetDisplayName() const { return m_displayName; }
  float GetEnhancedScore() const { return m_enhancedScore; }
  float GetBaseScore() const { return m_baseScore; }
  float GetGodScore() const { return m_godScore; }
  int32_t GetGodId() const { return m_godId; }
  void SetGodId(int32_t id) { m_godId = id; }
  // The gem of a hole inside the gem list; false (nothing changed) for any other hole.
  bool SetGemId(int32_t hole, int32_t gemId) {
    if (hole < 0 || size_t(hole) >= m_gemIds.size()) return false;
    m_gemIds[size_t(hole)] = gemId;
    return true;
  }
  // The remould preview: the product's appended attributes, and its type's static record (the
  // scores recomputed).
  void SetAttributeIds(std::vector<int32_t> ids) { m_attributeIds = std::move(ids); }
  void SetTemplateRecord(const tagiteminfo_test* record);

  // ---- derived values
  // Money kind and sale price from table 163.
  void UpdateSalePrice();
  // The template name, " +%d" with the enhance level, "[%s]" with the set name in front.
  void BuildDisplayName();
  // The enhanced, base and god scores.
  void UpdateScores();
  // The score level: table 110's value for the enhance level (1..15) less 1, at least 0; the
  // attribute level without a row.
  int32_t GetScoreLevel() const;
  // The append attributes' level: the attribute level, or table 110's value for the enhance level
  // (1..15), less 1 and at least 0.
  int32_t GetEffectiveAttributeLevel() const;
  float CalcStaticScore(int32_t level, bool withoutGems) const;
  float CalcDynamicScore(int32_t level, bool withoutGems) const;
  // The template's career (0..4 for the score tables).
  int32_t GetCareer() const;

protected:
  explicit AxLocalEquip(int32_t kind);
  AxLocalEquip(const AxLocalEquip& other) = default;
  // Template record, then sale price, display text and scores.
  void LoadTemplate();
  // The lists of a configuration row: attribute ids > 0 in order, the four gem ids; gem
  // experience emptied.
  void TakeConfigLists(const tagequipment_config& config);

  const tagiteminfo_test* m_template = nullptr;
  std::vector<int32_t> m_attributeIds;
  std::vector<int32_t> m_gemIds;
  std::vector<int32_t> m_gemExps;
  std::vector<int32_t> m_extraAttributeIds;
  std::vector<uint32_t> m_elements;
  std::string m_displayName;
  float m_enhancedScore = 0;
  float m_baseScore = 0;
  float m_godScore = 0;
  int32_t m_godId = 0;
};

class GeEquipData : public AxLocalEquip {
  ZQDeclareItemRTTI
public:
  explicit GeEquipData(const ITEM_PRO& record);
  explicit GeEquipData(int32_t tableId);
  GeEquipData(const GeEquipData& other) = default;
  ZQItem* Clone() const override { return new GeEquipData(*this); }

  int32_t GetSuitId() const override { return int32_t(m_pro.set_id); }
  int32_t GetAttributeNum() const override { return m_pro.attribute_num; }
  int32_t GetEndure() const override { return int32_t(m_pro.durability); }
  int32_t GetEnhanceLevel() const override { return m_pro.enhance_level; }
  // The larger of the enhance-level count and valid_slot_num, capped at the template hole count.
  int32_t GetValidHole() const override;
  std::string GetLinkData() const override;

  const NORMAL_EQUIP_PRO& GetPro() const { return m_pro; }
  const tagEQUIP_REPAIR_PRICE_RES* GetRepairRecord() const { return m_repair; }
  // Table 110's value for the enhance level when that is 1..15, else the attribute level.
  int32_t GetRepairLevel() const;
  // What repairing the lost durability costs; 0 at full durability or without a repair row.
  int32_t CalcRepairPrice() const;
  // Writes the enhance level, then rebuilds the display text and scores ("SetItemEnhanceLevel").
  void SetEnhanceLevel(uint8_t level);
  // The durability the server sends (a repair or wear, message 2056).
  void SetEndure(uint32_t durability) { m_pro.durability = durability; }

private:
  void FindRepairRecord();

  NORMAL_EQUIP_PRO m_pro{};
  const tagEQUIP_REPAIR_PRICE_RES* m_repair = nullptr;
};

class AxFakeEquip : public AxLocalEquip {
  ZQDeclareItemRTTI
public:
  explicit AxFakeEquip(int32_t tableId);
  AxFakeEquip(const AxFakeEquip& other) = default;
  ZQItem* Clone() const override { return new AxFakeEquip(*this); }
  int32_t GetSuitId() const override { return 0; }
  int32_t GetAttributeNum() const override { return 0; }
  int32_t GetEndure() const override { return 0; }
  int32_t GetEnhanceLevel() const override { return 0; }
};

class AxShopEquip : public AxLocalEquip {
  ZQDeclareItemRTTI
public:
  explicit AxShopEquip(int32_t configId);
  AxShopEquip(const AxShopEquip& other);
  ZQItem* Clone() const override { return new AxShopEquip(*this); }
  int32_t GetSuitId() const override;
  int32_t GetAttributeNum() const override { return int32_t(m_attributeIds.size()); }
  int32_t GetEndure() const override;
  int32_t GetEnhanceLevel() const override;
  const tagequipment_config* GetConfig() const { return m_config; }

private:
  const tagequipment_config* m_config = nullptr;
  AxShopItem m_shopItem;
};

// The attached goods of soul-gem equipment: three entries and five attribute sums.
struct AxAttachedGoods {
  struct Entry {
    int32_t goodsId = 0;
    int32_t latentValue = 0;
    bool active = false;
  };
  Entry entries[3];
  int32_t strength = 0, endurance = 0, intelligence = 0, spirit = 0, luck = 0;
};

class AxShikigamiEquip : public AxLocalEquip {
  ZQDeclareItemRTTI
public:
  explicit AxShikigamiEquip(const ITEM_PRO& record);
  // From an equipment configuration id (table 26).
  explicit AxShikigamiEquip(int32_t configId);
  AxShikigamiEquip(const AxShikigamiEquip& other);
  ZQItem* Clone() const override { return new AxShikigamiEquip(*this); }

  std::string GetName() const override { return GetPrimalName(); }
  int32_t GetUseLevel() const override;
  int32_t GetSuitId() const override { return int32_t(m_pro.set_id); }
  int32_t GetAttributeNum() const override;
  int32_t GetEndure() const override { return int32_t(m_pro.durability); }
  int32_t GetEnhanceLevel() const override { return m_pro.enhance_level; }
  int32_t GetValidHole() const override;
  int32_t GetAttributeLevel() const override;
  // Copies the attached-goods block when the block type is not 0.
  void SetExtraInfo(const CHAT_OBJ_COMMON& block) override;
  std::string GetLinkData() const override;

  const SHIKIGAMI_EQUIP_PRO& GetPro() const { return m_pro; }
  // The matrix durability the server synchronises.
  void SetMatrixDurability(uint32_t duration) { m_pro.matrix_durability = duration; }
  const tagRES_SHIKIGAMI* GetShikigamiRecord() const { return m_shikigami; }
  const tagResEnhanceMatrix* GetMatrixRecord() const { return m_matrix; }
  const std::vector<const tagequipment_append_params*>& GetMatrixAttributes() const { return m_matrixAttributes; }
  const AxAttachedGoods& GetAttachedGoods() const { return m_attached; }
  // The matrix row's maximum durability; 0 without a row.
  int32_t GetMatrixMaxDurability() const;
  // The matrix row's name; "" without a row.
  std::string GetMatrixName() const;
  // The matrix row whose four gem ids equal gemmy_ids.
  void MatchMatrixRecord();
  // The attribute records (table 25) of the matrix row's five attribute ids.
  void LoadAttributeRecords();
  // Fills the attached goods of three goods ids (0: none); returns the entries filled.
  int32_t SetAttachedGoods(const int32_t goodsIds[3]);
  // The three goods of the main player's soul-gem container (7, slots 0..2).
  int32_t RefreshAttachedGoods();
  // A configuration row's item id and attribute ids, then template, display text and scores
  // again ("AxSetSKGMEquipType").
  void SetFromTable(int32_t configId);

private:
  SHIKIGAMI_EQUIP_PRO m_pro{};
  const tagRES_SHIKIGAMI* m_shikigami = nullptr;
  const tagResEnhanceMatrix* m_matrix = nullptr;
  std::vector<const tagequipment_append_params*> m_matrixAttributes;
  AxShopItem m_shopItem;
  AxAttachedGoods m_attached;
};
