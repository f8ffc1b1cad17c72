// The bag (main-layer panel 5, "winMainBag.fcf"): the item page (slots 20-115) and the material
// page (116-155) with their tabs, the item-bag extension slots 162-164 and the material-bag
// extension slot 165, the four money texts, the arrange button (AxSortBagManager) and the lock
// marks other panels put on goods. Tabs, open slots and the form's height follow the bag's
// capacities; the slot group follows its items.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxBagMergeConfirm.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxSortItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/ItemUseChain.h"
#include "ui/framework/GeTweenResizeHelper.h"
#include "ui/widgets/GeEffectImage.h"

class GeBagInfoData;
class GeContainer;
class GeMainPlayerData;
class ZQItem;

class ZQUIPanelGoods;

// The scripts' "AxSwitchGameOperateMode"(mode); its result is ignored.
void CallSwitchGameOperateMode(int32_t mode);

// The bag's observers of the shared topics, attached while the bag lives: 20 (display changes)
// puts the form back at its reference corner, 13 (quest-required items) and 28 (count limits)
// redraw the bag. Each forgets the bag when the bag goes.
class AxGoodsPanelObserver : public AxIObserver {
public:
  explicit AxGoodsPanelObserver(ZQUIPanelGoods* panel) : m_panel(panel) {}
  void Forget() { m_panel = nullptr; }

protected:
  ZQUIPanelGoods* m_panel;
};

class AxGoodsPanelResChangeObserver : public AxGoodsPanelObserver {
public:
  using AxGoodsPanelObserver::AxGoodsPanelObserver;
  void OnChanged() override;
};

class AxGoodsPanelQuestRequiredItemChangeObserver : public AxGoodsPanelObserver {
public:
  using AxGoodsPanelObserver::AxGoodsPanelObserver;
  void OnChanged() override;
};

class AxGoodsPanelCountLimitChangeObserver : public AxGoodsPanelObserver {
public:
  using AxGoodsPanelObserver::AxGoodsPanelObserver;
  void OnChanged() override;
};

class ZQUIPanelGoods : public GeEffectImageStopListener, public AxNamedPanel {
public:
  enum Control : int32_t {
    kGoodsForm, kGoodsTab, kMatsTab, kBagGoodsPage, kBagMatsPage, kCloseButton, kPitchButton, kArrangeButton,
    kSplitButton, kDismantleButton, kGemLickUpButton, kSplitNameText, kSplitNum, kSplitContainer,
    kSplitIncrease, kSplitDecrease, kSplitMax, kSplitConfirm, kSplitCancel, kSplitClose, kMoneySilver,
    kMoneySilverPaper, kMoneyGold, kMoneyGoldPaper, kExtTween, kFormRefRect, kGoodsEffect, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  static constexpr int32_t kGroupSlots = 140, kBagSlots = 169;
  static constexpr int32_t kItemFirst = 20, kItemMax = 96, kMatsFirst = 116, kMatsMax = 40;
  static constexpr int32_t kItemExtFirst = 162, kItemExtMax = 3, kMatsExt = 165, kMatsExtMax = 1;
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  static constexpr const char* kLockedGoodsNotice = "该物品已锁定,无法操作";

  // What the panel reads of the game; replaceable for tests (null members: the game's).
  struct Env {
    int32_t (*roleLevel)() = nullptr;
    bool (*stunnedOrSilenced)() = nullptr;
    int64_t (*seconds)() = nullptr;  // the client seconds counter
    int32_t (*actionState)() = nullptr;  // the main player's action state (15 runs a stall)
    // Whether the player asked to confirm items that bind on pick-up (off without the hook).
    bool (*confirmPickBind)() = nullptr;
  };
  static void SetEnv(const Env& env);
  // Putting on equipment and soul-gem goods by item handle: the script API's AxWearEquip and
  // AxWearSKGMGoods, installed by it (a right click wears nothing without them). True when the
  // item was worn.
  struct WearHooks {
    bool (*wearEquip)(uint32_t handle) = nullptr;
    bool (*wearSKGMGoods)(uint32_t handle) = nullptr;
  };
  static void SetWearHooks(const WearHooks& hooks);
  // The main layer's panel of an id (installed by the interface; null without one).
  using GamePanelFinder = GeUIPanel* (*)(int32_t id);
  static void SetGamePanelFinder(GamePanelFinder finder);
  static GeUIPanel* FindGamePanel(int32_t id);

  ZQUIPanelGoods();
  ~ZQUIPanelGoods() override;
  // The live bag panel (the main layer's panel 5), null without one.
  static ZQUIPanelGoods* Get();

  void OnInit() override;
  void Update(float elapsed) override;
  void OnEndReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;
  // "BagGoodsEffect" stopped: only the form is looked up.
  void OnEffectImageStopped() override;

  int32_t GetEmptyPos() const;
  void UpdateTab();
  void SetGoodsState(const std::vector<uint64_t>& ids, bool set);
  void ClearGoodsMarks();
  void PointAtGoods(int32_t goodsId);
  std::string GetSlotTipText(int32_t slot) const;
  void FillSlotGroup();
  void RefreshOpenSlots();
  void RefreshCapacity();
  void SetTabText(int32_t tab, const char* name, int32_t capacity, int32_t count, bool enabled);
  void SwitchPage(int32_t page);

  // ---- item actions
  // Bag kinds of the extension moves (E_BAG_TYPE).
  enum BagKind : int32_t { kBagItems = 2, kBagMats = 3, kBagItemExt = 5, kBagMatsExt = 6 };
  // Relations of two items: 0 one missing, 1 other goods, 2 same goods of other binding, 3 same.
  static int32_t GetStackRelation(const ZQItem* a, const ZQItem* b);
  // Relation 2 with room left on b: moving a onto b merges stacks of different binding.
  static bool IsBindingMerge(const ZQItem* a, const ZQItem* b);
  // A right click (or the shortcut bar): true when the item was used or handed on.
  bool UseSlotItem(int32_t slot, bool skipHandOver);
  bool HandOver(const ZQItem& item, int32_t slot);
  bool UseExtensionItem(const ZQItem& item);
  void MoveWithExtension(int32_t sourceKind, int32_t targetKind, int32_t sourcePos, int32_t targetPos);
  bool DragBetweenBagAndExtension(GeContainer* source, GeContainer* target);
  bool StartSplit(uint64_t itemId);
  void Discard(int32_t slot);
  // 1 go on, 2 wait for the confirmation box (OK sends 1005).
  int32_t ConfirmBindOnPickUp(int32_t itemKind, int32_t tableId, int32_t ignored, uint64_t entityId, int32_t grade);
  int32_t GetSplitSource() const { return m_splitSource; }
  int32_t GetSplitTarget() const { return m_splitTarget; }
  uint32_t GetWearBox(int32_t i) const { return i >= 0 && i < 2 ? m_wearBoxes[i] : 0; }
  uint32_t GetDiscardBox() const { return m_discardBox; }
  uint32_t GetSplitMergeBox() const { return m_splitMergeBox; }
  uint32_t GetMoveBox() const { return m_moveBox; }
  uint32_t GetPickBox() const { return m_pickBox; }
  GeWindow* GetSplitForm() const;

  // The arrange button's click.
  void ArrangeCurrentPage();
  // The server merged the stacks: the sorter sends the order of the stored range.
  void ContinueArrange();

  GeWindow* GetControl(int32_t index) const;
  GeContainer* GetSlotWindow(int32_t slot) const;
  GeWindow* GetTipWindow(int32_t extension) const;  // 1..4
  ZQItemSlotGroup& GetSlotGroup() { return m_group; }
  AxSortBagManager& GetSorter() { return m_sorter; }
  ItemUseConfirmFlow& GetUseFlow() { return m_useFlow; }
  int32_t GetPage() const { return m_page; }
  int64_t GetArrangeTime() const { return m_arrangeTime; }
  int32_t GetItemCapacity() const { return m_itemCap; }
  int32_t GetMatsCapacity() const { return m_matsCap; }

private:
  friend class AxGoodsPanelResChangeObserver;

  GeBagInfoData* Bag() const;
  void Missing(const char* name) const;
  void ShowControl(int32_t index, bool shown);
  void EnableControl(int32_t index, bool enabled);
  void ResizeForm(int32_t from, int32_t to);
  void RewriteMoney();
  void MoveFormToRefRect();
  // The item actions' message parts.
  void OnSplitButton(int32_t control);
  void OnSplitTyped();
  void OnLeftClick(const GeUIMSG& msg);
  void OnDrop(const GeUIMSG& msg);
  void OnBoxAnswer(const GeUIMSG& msg);
  int32_t SplitNumber() const;
  ZQItem* ItemOfId(uint64_t id) const;
  bool SlotMarkedLocked(int32_t slot) const;
  uint32_t AskByKey(const char* key);
  int32_t CountOpenItems(int32_t first, int32_t capacity) const;

  uint32_t m_discardBox = 0;
  int32_t m_discardSlot = -1;
  uint32_t m_controls[kControlCount] = {};
  std::map<uint32_t, int32_t> m_controlIndex;
  GeWindowRef m_slots[kBagSlots] = {};
  GeWindowRef m_tips[4] = {};
  GeWindowRef m_splitForm;
  int32_t m_splitSource = -1, m_splitTarget = -1;
  uint32_t m_seenMoney = 0, m_seenItems = 0, m_seenCapacity = 0;
  int32_t m_seenLevel = -1;
  bool m_seenStunned = false;
  bool m_seenAny = false;
  bool m_moneyKnown = false;
  uint32_t m_pickBox = 0;
  uint64_t m_pickEntity = 0;
  GeTweenResizeHelper m_resizer;
  AxSortBagManager m_sorter;
  AxBagMergeConfirm m_confirm;
  int32_t m_itemCap = 0, m_itemCount = 0, m_matsCap = 0, m_matsCount = 0;
  int32_t m_page = 0;
  int64_t m_arrangeTime = 0;
  ZQItemSlotGroup m_group;
  uint32_t m_moveBox = 0;
  uint32_t m_splitMergeBox = 0;
  uint32_t m_wearBoxes[2] = {};
  uint32_t m_wearHandle = 0;
  ItemUseConfirmFlow m_useFlow;
  AxObservableProxy m_observed[3];
  NiPointer<AxGoodsPanelObserver> m_observers[3];
  float m_refreshElapsed = 0.0f;
  struct ExtensionMove {
    int32_t sourceKind = 0, targetKind = 0, sourcePos = 0, targetPos = 0;
  } m_pendingExtension;
};
