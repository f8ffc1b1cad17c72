// The NPC shop panel (main-layer panel 17, "winShop.fcf"), opened at a shop NPC: the goods the shop
// sells, eight to a page (the goods the player can use first), buying one or a batch with the
// tax, the notes-then-coins split and the purchase limits; selling bag items, the last twelve
// sold items for buying back, and repairing equipment all at once or one by one in repair mode.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "zqproto.h"

class GeContainer;
class ZQItem;
class ZQUIPanelShop;

class ZQUIPanelShop : public GeUINPCPanel, public ShopPanelAnswers {
public:
  static constexpr int32_t kPageSlots = 8;
  static constexpr int32_t kMaxGoods = SHOP_ITEM_MAX_NUM;
  static constexpr int32_t kMaxSold = SHOP_MAX_SOLD_ITEM;
  // Slot indices of the containers: goods 0..7, buy-back 8..19, the latest sold 20.
  static constexpr int32_t kBuyBackFirstSlot = 8, kLatestSoldSlot = 20;
  // Removal reasons of the display items.
  static constexpr int32_t kReasonUsable = 40, kReasonOther = 41, kReasonSold = 42, kReasonLink = 43;
  // The game-error category of the shop's answers and texts.
  static constexpr int32_t kErrorCategory = 20;
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  static constexpr const char* kRepairFullText = "装备耐久已满，不用修理";
  static constexpr const char* kBoundNote = "<style|value=V5_Glob_TextValue_Red_Left>注意：所购物品全部为 [已绑定]";
  enum Control : int32_t {
    kMainForm, kGoodsGroup, kBuyBackGroup, kGoodsTab, kBuyBackTab, kTitle, kCloseButton, kPrevPage, kNextPage,
    kPageText, kRepairOne, kRepairAll,
    kBatchForm, kBatchTitle, kBatchOk, kBatchCancel, kBatchDecrease, kBatchIncrease, kBatchNum, kBatchMax, kBatchMin,
    kBatchPrice, kBatchCost, kBatchCost01, kBatchPriceText, kBatchCostText, kBatchCostTips, kBatchClose,
    kControlCount
  };
  static const char* const kControlNames[kControlCount];

  // Redraws the page when the player's money changes (observable 7).
  class MoneyChangedObserver : public AxIObserver {
  public:
    explicit MoneyChangedObserver(ZQUIPanelShop* panel) : m_panel(panel) {}
    void Forget() { m_panel = nullptr; }
    void OnChanged() override;

  private:
    ZQUIPanelShop* m_panel;
  };

  ZQUIPanelShop();
  ~ZQUIPanelShop() override;

  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // ---- the shop's answers (14301), each from the whole message body
  void ApplyShopRsp(const void* body, int length) override;
  void SetGoodsTabCaption(const void* body, int length) override;
  void OnBuyRsp(const void* body, int length) override;
  void OnSellRsp(const void* body, int length) override;
  void OnBuyBackRsp(const void* body, int length) override;
  void ApplyShopRsp(const SHOP_RSP_OPEN& rsp, uint32_t records);
  void OnBuyRsp(const SHOP_RSP_BUY& rsp);
  void OnSellRsp(const SHOP_RSP_SELL& rsp);
  void OnBuyBackRsp(const SHOP_RSP_BUYBACK& rsp);

  // ---- the shop
  void SetNpc(uint64_t npc) { m_npcRid = npc; }
  void SetShopId(uint32_t shopId) { m_shopId = shopId; }
  uint64_t GetNpc() const { return m_npcRid; }
  uint32_t GetShopId() const { return m_shopId; }
  void RequestOpen();
  bool CanUseGoods(const SHOP_ITEM_DESC& goods) const;
  bool IsLimitMet(const SHOP_BUY_LIMIT& limit) const;
  // Units of the goods one cost entry allows; -1 for an empty entry or one without a count.
  int64_t GetAffordableCount(const SHOP_ITEM_COST& cost) const;
  std::string BuildCostText(int32_t kind, uint32_t id, uint64_t amount, bool withLink) const;
  std::string BuildGoodsLinkText(int32_t goodsId, uint64_t amount) const;
  // The name cut to 7 characters and "..." past 8.
  static std::string GetShortItemName(const std::string& name);
  void RefreshGoodsPage();
  void FillGoodsSlot(int32_t slot, int32_t index);
  std::string BuildSlotStatusText(const SHOP_ITEM_DESC& goods) const;
  std::string BuildGoodsTipText(const SHOP_ITEM_DESC& goods) const;
  void OpenBatchBuy(int32_t slot);
  void SetBatchCount(int32_t count);
  void UpdateBatchCost();
  void BuyWithMoneyCheck(int32_t slot, int32_t count);
  void RequestBuy(int32_t index, int32_t count);

  // ---- selling, buying back, repairs
  void RequestSell(int32_t globalSlot);
  // 12 stands for the latest sold item.
  void RequestBuyBack(int32_t index);
  void ClearBuyBack();
  void AddBuyBack(ZQItem* item);
  void RemoveBuyBackAt(int32_t position);
  void RefreshBuyBack();
  void RepairAll();
  void RepairItem(uint32_t itemHandle);
  void EnterRepairMode();
  int32_t EnterSoulRepairMode();
  // The sum of the repair prices of the worn, carried and materials-bag equipment (slots 0..155)
  // into "RepairAll"'s tooltip; the button flashes while the scripts see worn-down equipment.
  void UpdateRepairPrice() override;
  // The bag's and the sheet's equipment redrawn (the repair look follows the operate mode).
  static void RefreshEquipSlots();

  // ---- what tests and the client run read
  GeWindow* GetControl(int32_t index) const;
  GeContainer* GetSlotWindow(int32_t slot) const;
  GeWindow* GetSlotText(int32_t slot) const;
  int32_t GetPage() const { return m_page; }
  int32_t GetPageCount() const { return m_pageCount; }
  int32_t GetGoodsCount() const { return m_total; }
  int32_t GetUsableCount() const { return m_usableCount; }
  float GetTaxFactor() const { return m_taxFactor; }
  bool IsExchangeShop() const { return m_exchange; }
  bool HasLimitedGoods() const { return m_hasLimited; }
  // The goods at a global index (usable first); null past the end.
  const SHOP_ITEM_DESC* GoodsAt(int32_t index) const;
  ZQItem* GoodsItemAt(int32_t index) const;
  int32_t GetBatchCount() const { return m_batchCount; }
  int32_t GetBatchMax() const { return m_batchMax; }
  int32_t GetBuyBackCount() const { return m_soldCount; }
  ZQItem* GetBuyBackItem(int32_t position) const;
  uint64_t GetRepairPrice() const { return m_repairPrice; }
  uint32_t GetPurchaseBox() const { return m_purchase.box; }
  uint32_t GetRepairBox() const { return m_repair.box; }
  bool IsBuyPending() const { return m_buyPending; }

private:
  void ShowControl(int32_t index, bool shown);
  void EnableControl(int32_t index, bool enabled);
  void SetControlText(int32_t index, const std::string& text);
  void ClearGoodsSlots();
  void ClearGoods();
  int32_t ControlOf(uint32_t handle) const;
  int32_t SlotIndexOf(uint32_t handle) const;
  void SendBuy(int32_t index, int32_t count);
  // The cost text of count units and "<br>"; empty for an entry without text.
  std::string CostLine(const SHOP_ITEM_COST& cost, int64_t count) const;
  void OnBatchEdit();
  void OnDrag(const GeUIMSG& msg);
  void OnBox(const GeUIMSG& msg);
  void ShowItemIn(GeContainer* container, GeWindow* text, const ZQItem& item, uint64_t goodsId, bool latest);

  uint32_t m_controls[kControlCount] = {};
  std::map<uint32_t, int32_t> m_controlIndex;
  GeWindowRef m_goodsSlots[kPageSlots] = {}, m_goodsTexts[kPageSlots] = {};
  // Buy-back slots 1..12 at 0..11, the latest sold at 12.
  GeWindowRef m_soldSlots[kMaxSold + 1] = {}, m_soldTexts[kMaxSold + 1] = {};

  int32_t m_page = 1, m_pageCount = 1;
  int16_t m_total = 0, m_usableCount = 0;
  float m_taxFactor = 1.0f;
  std::vector<SHOP_ITEM_DESC> m_usable, m_other;
  std::vector<uint32_t> m_usableItems, m_otherItems;  // display item handles

  int32_t m_batchSlot = 0, m_batchMax = 0, m_batchCount = 1;
  uint64_t m_npcRid = 0;
  uint32_t m_shopId = 0;
  bool m_exchange = false, m_hasLimited = false;
  // A buy sent and not yet answered: a second one waits for the answer.
  bool m_buyPending = false;
  struct Purchase {
    uint32_t box = 0;
    int32_t index = -1, count = 0;
  } m_purchase;
  float m_refreshElapsed = 0.0f;

  uint32_t m_sold[kMaxSold] = {};  // display item handles, position 0 the oldest
  int16_t m_soldCount = 0;

  uint64_t m_repairPrice = 0;
  struct Repair {
    uint32_t box = 0;
    bool all = false;
    uint32_t item = 0;
  } m_repair;

  AxObservableProxy m_money;
  NiPointer<MoneyChangedObserver> m_moneyObserver;
  bool m_observing = false;
};
