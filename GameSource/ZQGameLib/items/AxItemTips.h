// Item tooltips by kind: each item kind that can be shown has one tooltip kind, a list of
// components the scripts choose ("AxGetTipsComponentConfigNum", "AxGetTipsComponentConfigName"
// under the kind's layout name), and AxItemTipsRegistry answers the tooltip text of any item
// through its kind. Main thread only; a returned text is valid until the same kind builds again.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZQItem;
class AxItemTipsComponent;

class AxTipsBase {
public:
  AxTipsBase() = default;
  AxTipsBase(const AxTipsBase&) = delete;
  AxTipsBase& operator=(const AxTipsBase&) = delete;
  virtual ~AxTipsBase() = default;

protected:
  std::string m_text;  // the last tooltip this kind built
};

class AxItemTips : public AxTipsBase {
public:
  ~AxItemTips() override;
  // Appends the components the scripts list for the layout; unknown or missing names are left out.
  void LoadLayout(const char* layoutName);
  // The components' fragments of the item, in list order.
  const std::string& GetTipsText(const ZQItem* item, int32_t context);
  size_t GetComponentCount() const { return m_components.size(); }
  const AxItemTipsComponent* GetComponent(size_t index) const {
    return index < m_components.size() ? m_components[index] : nullptr;
  }

private:
  std::vector<AxItemTipsComponent*> m_components;
};

#define AX_ITEM_TIPS_KIND(Name)                 \
  class Name : public AxItemTips {              \
  public:                                       \
    Name() { LoadLayout(#Name); }               \
  };
AX_ITEM_TIPS_KIND(AxNormalEquipTips)
AX_ITEM_TIPS_KIND(AxNormalGoodsTips)
AX_ITEM_TIPS_KIND(AxShopEquipTips)
AX_ITEM_TIPS_KIND(AxShopGoodsTips)
AX_ITEM_TIPS_KIND(AxMountGoodsTips)
AX_ITEM_TIPS_KIND(AxSKGMEquipTips)
AX_ITEM_TIPS_KIND(AxPosGoodsTips)
AX_ITEM_TIPS_KIND(AxDynamicGoodsTips)
AX_ITEM_TIPS_KIND(AxShopSKGMEquipTips)
AX_ITEM_TIPS_KIND(AxShopMountGoodsTips)
AX_ITEM_TIPS_KIND(AxGemsGoodsTips)
AX_ITEM_TIPS_KIND(AxSKGMGoodsTips)
AX_ITEM_TIPS_KIND(AxShopSKGMGoodsTips)
#undef AX_ITEM_TIPS_KIND

class AxItemTipsRegistry {
public:
  // Ways of naming the item of GetTipsTextById.
  static constexpr int32_t kByHandle = 1, kByEquipConfig = 2, kByGoodsTable = 3;
  // Reasons of the temporary display items.
  static constexpr int32_t kReasonEquipTips = 36, kReasonGoodsTips = 37;

  // Created on first call with every kind registered; null only when out of memory.
  static AxItemTipsRegistry* Instance();
  // Deletes the registry and its kinds; the next Instance makes a new one.
  static void Destroy();

  // One kind of each of the 13 tooltip kinds under its item kind.
  void RegisterTipsKinds();
  const std::string& GetTipsText(const ZQItem* item, int32_t context);
  // The low 32 bits of the number name the item: by handle (1), an equipment configuration id (2)
  // or a goods table id (3); a temporary item is removed again after its text is built.
  const std::string& GetTipsTextById(uint64_t number, int32_t how, int32_t context);
  void ClearKinds();
  void Reload();
  AxItemTips* FindKind(uint8_t itemKind) const;

private:
  AxItemTipsRegistry() = default;
  ~AxItemTipsRegistry();
  std::map<uint8_t, AxItemTips*> m_kinds;
};

// Refills the component registry, then the tooltip kinds ("ReloadTipsLayout").
void ReloadTipsLayout();
