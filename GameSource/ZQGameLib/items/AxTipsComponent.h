// Item tooltip components: each named component turns one item into one rich-text fragment (a
// name line, the bind state, a price, attributes, gem holes, a suit, a mount's figures ...). The
// scripts choose which components a tooltip kind has (AxItemTips.h) and supply the style names
// ("GetTipsLayout") and most words; the components compute numbers and structure. Script texts are
// only ever format arguments, never formats. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class ZQItem;

class AxTipsComponent {
public:
  AxTipsComponent() = default;
  AxTipsComponent(const AxTipsComponent&) = delete;
  AxTipsComponent& operator=(const AxTipsComponent&) = delete;
  virtual ~AxTipsComponent() = default;

protected:
  // The last result; valid until the component builds again.
  std::string m_text;
};

class AxItemTipsComponent : public AxTipsComponent {
public:
  // The fragment of the item (null gives "") in a display context.
  virtual const std::string& BuildText(const ZQItem* item, int32_t context) = 0;
};

class ITipsComponentFactory {
public:
  virtual ~ITipsComponentFactory() = default;
  // A new component the caller owns; null when out of memory.
  virtual AxItemTipsComponent* Create() = 0;
};

// Factories by component name (exact, case-sensitive); owns them.
class AxTipsComponentRegistry {
public:
  static AxTipsComponentRegistry& Instance();
  ~AxTipsComponentRegistry();

  // Keeps the first factory of a name; a later one is deleted at once.
  void Register(const char* name, ITipsComponentFactory* factory);
  // A new component of the named factory; null for an unknown name.
  AxItemTipsComponent* CreateComponent(const char* name) const;
  void Clear();
  // All 72 factories, each under its component's class name, in the components' order.
  void RegisterFactories();
  void Reload();
  size_t Size() const { return m_factories.size(); }

private:
  AxTipsComponentRegistry() = default;
  std::map<std::string, ITipsComponentFactory*> m_factories;
};

// The 72 components in registration order.
#define AX_TIPS_COMPONENTS(X)                                                                               \
  X(AxTipsItemBackImage) X(AxTipsIcon) X(AxTipsBind) X(AxTipsCareerAndDressPart) X(AxTipsUseLevel)          \
  X(AxTipsQulityLevel) X(AxTipsEndure) X(AxTipsEquipNormalDesc) X(AxTipsGoodsNormalDesc) X(AxTipsGoodsBGDesc) \
  X(AxTipsGoodsCDLeftTime) X(AxTipsGoodsCountLimit) X(AxTipsPriceDesc) X(AxTipsEquipPreInfo)                 \
  X(AxTipsEquipName) X(AxTipsEquipEnhanceLevel) X(AxTipsEquipBaseAttr) X(AxTipsEquipSkgmBaseAttr)            \
  X(AxTipsAppendAttr) X(AxTipsSkgmAppendAttr) X(AxTipsEquipGS) X(AxTipsSkgmEquipGS) X(AxTipsGemEnchaseAttr)  \
  X(AxTipsGodAttr) X(AxTipsSuitAttr) X(AxTipsGoodsPreInfo) X(AxTipsGoodsRemarks) X(AxTipsGoodsDescPos)       \
  X(AxTipsNormalGoodsExtraInfo) X(AxTipsShopItemExtraInfo) X(AxTipsLine) X(AxTipsGoodsIcon)                  \
  X(AxTipsEquipRepairPrice) X(AxTipsPosGoodsPosInfo) X(AxTipsNormalGoodsPosInfo) X(AxTipsPortalEndure)       \
  X(AxTipsMountGoodsExtraInfo) X(AxTipsDynamicGoodsExtraInfo) X(AxTipsGoodsUseTime) X(AxTipsItemExpireTime) \
  X(AxTipsEquipHolesCount) X(AxTipsMountName) X(AxTipsMountBindAndKindName) X(AxTipsMountPowerInfo)         \
  X(AxTipsMountReqLevel) X(AxTipsMountLevel) X(AxTipsMountSex) X(AxTipsMountBreedInfo) X(AxTipsMountSpeed)  \
  X(AxTipsMountBravery) X(AxTipsMountStable) X(AxTipsMountNextKindName) X(AxTipsSkgmTipBase)                 \
  X(AxTipsSkgmTipEot) X(AxTipsSkgmTipDesc) X(AxTipsSkgmTipMiji) X(AxTipsSkgmTipAoyi) X(AxTipsSkgmTipMatrix) \
  X(AxTipsSkgmTipMatrixEndure) X(AxTipsSkgmTipQuality) X(AxTipsSkgmTipName) X(AxTipsSkgmTipAttachedGoods)    \
  X(AxTipsSKGMGoodsPreInfo) X(AxTipsSKGMGoodsPartName) X(AxTipsSKGMGoodsGS) X(AxTipsSKGMGoodsMinSKGMLevel)   \
  X(AxTipsSKGMGoodsQuality) X(AxTipsSKGMGoodsAttr) X(AxTipsSKGMGoodsLatent) X(AxTipsSKGMGoodsBGDesc)         \
  X(AxTipsGemExp) X(AxTipsRightFunc)

#define AX_TIPS_DECLARE_COMPONENT(Name)                                              \
  class Name : public AxItemTipsComponent {                                          \
  public:                                                                            \
    const std::string& BuildText(const ZQItem* item, int32_t context) override;      \
  };                                                                                 \
  class Name##Factory : public ITipsComponentFactory {                               \
  public:                                                                            \
    AxItemTipsComponent* Create() override;                                          \
  };
AX_TIPS_COMPONENTS(AX_TIPS_DECLARE_COMPONENT)
#undef AX_TIPS_DECLARE_COMPONENT

// The component names in registration order.
const char* const* GetTipsComponentNames(size_t& count);

// ---- layout values: "GetTipsLayout"(key)
// The string answer; "" for a null key, a failed call or another type.
std::string GetTipsLayoutString(const char* key);
// The number answer as an integer (saturated); 0 for a null key, a failed call or another type.
int32_t GetTipsLayoutInt(const char* key);
// 1.0 for an index above 7 (unsigned) without asking, else "GetEquipBaseAttrRatio"(index) (0 on
// failure).
float GetEquipBaseAttrRatio(int32_t index);

// ---- the scripts' tooltip texts; "" on any failure
namespace tips_script {
std::string GetEquipTipString(const char* key, uint32_t handle, int32_t context);
std::string GetGoodsTipString(const char* key, uint32_t handle, int32_t context);
std::string GetSKGMGoodsTipString(const char* key, uint32_t handle, int32_t context);
std::string GetSkgmEquipTips(const char* key, uint32_t handle);
std::string GetTimeLimitTipString(int32_t timeLimit, uint32_t expire);
std::string GetSecondLevelAddAttrAffixName(int32_t type);
std::string GetSKGMSecondLevelAddAttrAffixName(int32_t type);
std::string EquipBaseAttrName(int32_t number);
std::string GetEquipAddAttrName(int32_t id);
bool CheckItemHasGuide(uint32_t handle);
}  // namespace tips_script

// (base + growth x (level + 1)) / 10000 in 64-bit integer division, saturated to 32 bits.
int32_t TipsGrowthValue(int32_t base, int32_t growth, int32_t level);
// value x ratio truncated toward zero, saturated to the int range (NaN gives 0).
int32_t TipsScaled(double value, float ratio);
