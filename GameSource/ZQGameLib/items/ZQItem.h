// Root of the client's item classes: the identity and per-instance values of an item built from
// the server's item record (ITEM_PRO) or from a table id, and the item interface that
// containers, tooltips, links and scripts use without knowing the concrete class.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"
#include "scenegraph/core/object/NiObject.h"

// The shop part of a shop-built item: its extra text ("AxSetShopItemExtraInfo").
class AxShopItem {
public:
  AxShopItem() = default;
  AxShopItem(const AxShopItem&) = default;
  AxShopItem& operator=(const AxShopItem&) = default;
  virtual ~AxShopItem() = default;
  const std::string& GetExtraInfo() const { return m_extraInfo; }
  void SetExtraInfo(const std::string& text) { m_extraInfo = text; }

private:
  std::string m_extraInfo;
};

// Items are told of by the reasons 1..65 under which they were added and removal was asked.
using ZQItemReasons = std::bitset<66>;

#define ZQDeclareItemRTTI                 \
public:                                   \
  static const NiClassTypeInfo ms_RTTI;   \
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

class ZQItem {
public:
  // Kind codes, set by the constructors.
  enum Kind : int32_t {
    kEquip = 1,
    kGoods = 2,
    kShopEquip = 3,
    kShopGoods = 4,
    kMountRecord = 5,
    kShikigamiRecord = 6,
    kPosition = 7,
    kDynamic = 8,
    kFakeEquip = 9,
    kShikigamiConfig = 10,
    kMountTable = 11,
    kGems = 12,
    kSkgmRecord = 13,
    kSkgmTable = 14,
  };
  enum Flag : uint32_t { kFlagBound = 1u, kFlagLocked = 2u };
  static constexpr int32_t kLinkTypeEquip = 2;
  static constexpr int32_t kLinkTypeGoods = 3;

  static const NiClassTypeInfo ms_RTTI;

  ZQItem& operator=(const ZQItem&) = delete;
  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  virtual ~ZQItem() = default;

  // ---- the item interface, in slot order
  virtual ZQItem* Clone() const = 0;
  virtual std::string GetPrimalName() const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetBgDesc() const = 0;
  virtual std::string GetIcon() const = 0;
  virtual std::string GetTemplateText1() const = 0;
  virtual std::string GetTemplateText2() const = 0;
  virtual std::string GetTemplateValue() const = 0;
  virtual std::string GetTemplateText3() const = 0;
  virtual std::string GetCreaterName() const { return m_creator; }
  virtual int32_t GetUseLevel() const = 0;
  virtual bool CanBeUsed() const = 0;
  virtual bool CheckUseEffect() const = 0;
  virtual bool HasTemplateFlagA() const = 0;
  // Asks the quest trigger manager with (table id, kind); false outside the world.
  virtual bool IsQuestRequired() const;
  virtual int32_t GetCount() const = 0;
  virtual int32_t GetMaxAddNum() const = 0;
  virtual int32_t GetQuality() const = 0;
  virtual bool HasTemplateFlagB() const = 0;
  virtual bool IsBuyBind() const = 0;
  virtual bool IsUseBind() const = 0;
  virtual bool IsPickBind() const = 0;
  virtual bool HasTemplateFlagC() const = 0;
  virtual std::string GetLinkData() const = 0;
  virtual std::string GetLinkString() const { return BuildChatLink(1); }
  // The item's superlink tag with its name, count (from 2), link data and quality style; the
  // empty text when the tag's brackets do not balance.
  virtual std::string BuildChatLink(int32_t count) const;
  virtual int32_t GetTimeLimit() const = 0;
  virtual void SetExtraInfo(const CHAT_OBJ_COMMON& block) {}

  // ---- class records
  bool IsKindOf(const NiClassTypeInfo& info) const;
  bool IsExactKindOf(const NiClassTypeInfo& info) const { return GetClassInfo() == &info; }

  // ---- fields
  int32_t GetKind() const { return m_kind; }
  bool IsValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }
  uint32_t GetHandle() const { return m_handle; }
  void SetHandle(uint32_t handle) { m_handle = handle; }
  uint64_t GetId() const { return m_id; }
  void SetId(uint64_t id) { m_id = id; }
  int32_t GetTableId() const { return m_tableId; }
  int32_t GetMoneyKind() const { return m_moneyKind; }
  int32_t GetSalePrice() const { return m_salePrice; }
  void SetSalePrice(int32_t moneyKind, int32_t price) {
    m_moneyKind = moneyKind;
    m_salePrice = price;
  }
  int32_t GetLinkType() const { return m_linkType; }
  AxShopItem* GetShopItem() const { return m_shop; }
  bool IsShopItem() const { return m_shop != nullptr; }

  uint32_t GetFlags() const { return m_flags.Get(); }
  void SetFlags(uint32_t flags) { m_flags.Set(flags); }
  // The flags word as it is held; its bit 0 is the bound bit.
  uint32_t GetMaskedFlags() const { return m_flags.GetStored(); }
  bool IsBound() const { return (GetFlags() & kFlagBound) != 0; }
  uint32_t GetExpireTime() const { return m_expire.Get(); }
  void SetExpireTime(uint32_t time) { m_expire.Set(time); }
  int32_t GetSlot() const { return m_slot.Get(); }
  void SetSlot(int32_t slot) { m_slot.Set(slot); }

  // Reasons 1..65; others record nothing.
  void AddAddReason(int32_t reason) { SetReason(m_addReasons, reason); }
  void AddRemovalReason(int32_t reason) { SetReason(m_removalReasons, reason); }
  bool HasAddReason(int32_t reason) const { return TestReason(m_addReasons, reason); }
  bool HasRemovalReason(int32_t reason) const { return TestReason(m_removalReasons, reason); }
  const ZQItemReasons& GetAddReasons() const { return m_addReasons; }
  const ZQItemReasons& GetRemovalReasons() const { return m_removalReasons; }
  void SetAddReasons(const ZQItemReasons& reasons) { m_addReasons = reasons; }
  void ClearReasons() {
    m_addReasons.reset();
    m_removalReasons.reset();
  }

  // The goods and equipment branches.
  bool IsEquip() const;
  bool IsGoods() const;

protected:
  explicit ZQItem(int32_t kind) : m_kind(kind) {}
  // Copies every field; the shop pointer is set by the class that owns the shop object.
  ZQItem(const ZQItem& other);
  // Identity, flags, expire time and creator of a server record.
  void TakeRecord(const ITEM_PRO& record);
  void SetTableId(int32_t id) { m_tableId = id; }
  void SetLinkType(int32_t type) { m_linkType = type; }
  void AttachShop(AxShopItem* shop) { m_shop = shop; }

private:
  static void SetReason(ZQItemReasons& set, int32_t reason) {
    if (reason >= 1 && reason <= 65) set.set(size_t(reason));
  }
  static bool TestReason(const ZQItemReasons& set, int32_t reason) {
    return reason >= 1 && reason <= 65 && set.test(size_t(reason));
  }

  int32_t m_kind = 0;
  bool m_valid = false;
  uint32_t m_handle = 0;
  uint64_t m_id = 0;
  int32_t m_tableId = 0;
  int32_t m_moneyKind = 0;
  int32_t m_salePrice = 0;
  int32_t m_spare32 = 0;  // copied, never read
  int32_t m_linkType = kLinkTypeGoods;
  AxShopItem* m_shop = nullptr;
  GeMasked32<uint32_t, kItemFieldMask32> m_flags;
  GeMasked32<uint32_t, kItemFieldMask32> m_expire;
  GeMasked32<int32_t, kItemFieldMask32> m_slot{-1};
  std::string m_creator;
  uint8_t m_spare8 = 0;  // copied, never read
  ZQItemReasons m_addReasons;
  ZQItemReasons m_removalReasons;
};

// The item as a T when its class record is T's or derives from it; null otherwise.
template <class T>
T* ZQItemCast(ZQItem* item) {
  return item && item->IsKindOf(T::ms_RTTI) ? static_cast<T*>(item) : nullptr;
}
template <class T>
const T* ZQItemCast(const ZQItem* item) {
  return item && item->IsKindOf(T::ms_RTTI) ? static_cast<const T*>(item) : nullptr;
}

// What the item model asks of higher layers: whether a quest needs an item (the quest trigger
// manager) and whether the main player's unit is in either special state. Unset: false.
struct ZQItemHooks {
  bool (*isQuestRequired)(int32_t tableId, int32_t kind) = nullptr;
  bool (*mainPlayerInSpecialState)() = nullptr;
};
void SetItemHooks(const ZQItemHooks& hooks);
const ZQItemHooks& GetItemHooks();

// ---- free helpers of the model
// 13 when the goods base record's type is 13, 2 for other goods, 0 for an unknown id.
int32_t GoodsKindOfTable(int32_t tableId);
// The bind mode of table 1 (kinds 1, 6) or table 11 (kinds 2, 5, 7, 8, 12); else 1.
int32_t GetItemBindModeOfTable(int32_t kind, int32_t tableId);
// True when value is at least 3 and not 8 and the bind mode is 2 ("IsItemPickNeedQuery").
bool IsBindOnPickupGoods(int32_t kind, int32_t tableId, int32_t ignored, int32_t value);
// Goods of base type 4 that table 144 has a row for.
bool IsMountGoodsOfTable(int32_t tableId);
// The quality a chat item record shows in loot lists.
int32_t GetRecordQuality(const ITEM_PRO& record);
