// The warehouse panel (main-layer panel 27, "winStore.fcf"), opened at a warehouse keeper: the
// character page (slots 0-111, its first "capacity" open), the account page (112-143) and the six
// extension slots (144-149) over the world's warehouse container; moving items between them and
// the bag, silver in and out, arranging a page and the two pages' titles with their fill styles.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxSortItemManager.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "ui/framework/GeTweenResizeHelper.h"

class AxStoreInfoData;
class AxUIPanelStore;
class GeContainer;

// Observers of the quest-required items (13) and the count limits (28): each redraws the slots.
class AxStorePanelObserver : public AxIObserver {
public:
  explicit AxStorePanelObserver(AxUIPanelStore* panel) : m_panel(panel) {}
  void Forget() { m_panel = nullptr; }
  void OnChanged() override;

private:
  AxUIPanelStore* m_panel;
};
class AxStorePanelQuestRequiredItemChangeObserver : public AxStorePanelObserver {
public:
  using AxStorePanelObserver::AxStorePanelObserver;
};
class AxStorePanelCountLimitChangeObserver : public AxStorePanelObserver {
public:
  using AxStorePanelObserver::AxStorePanelObserver;
};

// An NPC panel: it closes with the other NPC panels when the conversation ends (the player walks
// away from the keeper).
class AxUIPanelStore : public GeUINPCPanel, public StorePanelViews {
public:
  static constexpr int32_t kPageSlots = 112;
  static constexpr int32_t kAccountFirst = 112, kAccountSlots = 32;
  static constexpr int32_t kExtensionFirst = 144, kExtensionSlots = 6;
  static constexpr int32_t kSlotCount = 150;
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  static constexpr const char* kDepositPrompt = "请输入要存入的银币数量";
  // Goods use type of a warehouse extension bag.
  static constexpr int32_t kUseExtendsWarehouse = 8;
  // The move kinds of MoveWithMergeCheck.
  enum MoveKind : int32_t { kBagToActor = 1, kBagToAccount = 2, kActorToBag = 4, kAccountToBag = 6, kInside = 9 };
  enum Control : int32_t {
    kArrange, kExtendSlot, kAddboxForm, kAddboxNotes, kAddboxSilver, kAddboxSilverNum, kAddboxOk, kAddboxCancel,
    kAddboxClose, kStoreForm, kActorStoreBag, kExtTween, kFormRefRect, kActorPage, kAccountPage, kPageActorButton,
    kPageAccountButton, kCloseButton, kMoneyText, kDepositButton, kWithdrawButton, kDepositForm, kDepositMax,
    kDepositNum, kDepositOk, kDepositCancel, kDepositClose, kWithdrawForm, kWithdrawMax, kWithdrawNum, kWithdrawOk,
    kWithdrawCancel, kWithdrawClose, kControlCount
  };
  static const char* const kControlNames[kControlCount];

  // What the panel reads of the game; replaceable for tests (null members: the game's).
  struct Env {
    int64_t (*seconds)() = nullptr;  // the client seconds counter
  };
  static void SetEnv(const Env& env);

  AxUIPanelStore();
  ~AxUIPanelStore() override;

  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // The warehouse keeper's function: both open requests with the talked-to NPC.
  static void OpenWarehouse();

  void OnWarehouse(int64_t silver) override;
  // Capacities above the 112 slots of the page change nothing.
  void RefreshCapacity(int32_t capacity) override;
  void OnWarehouseCapacity(int32_t openExtraSlots) override;
  void OnAccountWarehouse() override;
  void ShowPage(bool character);
  void FillSlotGroup();

  void MoveWithMergeCheck(int32_t kind, int32_t source, int32_t target);
  void PutIntoWarehouse(int32_t bagSlot, int32_t target);
  void PutIntoAccountWarehouse(int32_t bagSlot, int32_t target);
  void TakeToBag(int32_t storeSlot, int32_t bagSlot);
  void MoveInsideWarehouses(int32_t source, int32_t target);
  void TakeOut(int32_t storeSlot);
  void PutBagExtension(int32_t bagSlot, int32_t target);
  bool MoveExtension(int32_t source, int32_t target);
  void DepositMoney();
  // Shows the price of the next extension slot (table 54) in the buying dialog.
  void OpenAddBox();
  void WithdrawMoney();
  void Arrange();

  // A page title: "%s %d/%d" of the page's name, its items and its capacity; its style
  // "V5_Bag_Tab_02" when full, "V5_Bag_Tab_00" with more than 7 free slots, else "V5_Bag_Tab_01".
  static std::string PageTitle(const char* name, int32_t items, int32_t capacity);
  static const char* PageStyle(int32_t items, int32_t capacity);

  GeWindow* GetControl(int32_t index) const;
  GeContainer* GetSlotWindow(int32_t slot) const;
  ZQItemSlotGroup& GetSlotGroup() { return m_group; }
  const std::string& GetMoneyText() const { return m_moneyText; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetOpenExtraSlots() const { return m_openExtraSlots; }
  const std::string& GetActorTitle() const { return m_actorTitle; }
  const std::string& GetAccountTitle() const { return m_accountTitle; }
  bool IsCharacterPage() const { return m_characterPage; }
  uint32_t GetMergeBox() const { return m_merge.box; }
  uint32_t GetExtensionBox() const { return m_extension.box; }

private:
  AxStoreInfoData* Store() const;
  void ShowControl(int32_t index, bool shown);
  void EnableControl(int32_t index, bool enabled);
  void SetControlText(int32_t index, const std::string& text);
  void SendExtend(int32_t sourceType, int32_t sourcePos, int32_t targetType, int32_t targetPos, bool bound);
  void RunMove(int32_t kind, int32_t source, int32_t target);

  uint32_t m_controls[kControlCount] = {};
  std::map<uint32_t, int32_t> m_controlIndex;
  GeWindowRef m_slots[kSlotCount] = {};
  GeWindowRef m_extTips[kExtensionSlots] = {}, m_extBacks[kExtensionSlots] = {};
  GeTweenResizeHelper m_resizer;
  struct PendingExtension {
    int32_t sourceType = 0, sourcePos = 0, targetType = 0, targetPos = 0;
    uint32_t box = 0;
  } m_extension;
  ZQItemSlotGroup m_group;
  AxSortStoreManager m_sorter;
  int64_t m_arrangeTime = 0;
  int32_t m_lastCapacity = 0;
  struct PendingMerge {
    int32_t kind = 0, source = -1, target = -1;
    uint32_t box = 0;
  } m_merge;
  uint32_t m_seenChanges = 0;
  bool m_seenAny = false;
  float m_refreshElapsed = 0.0f;
  AxObservableProxy m_observed[2];
  NiPointer<AxStorePanelObserver> m_observers[2];

  std::string m_moneyText;
  int32_t m_capacity = 0;
  int32_t m_openExtraSlots = 0;
  bool m_characterPage = true;
  std::string m_actorTitle, m_accountTitle;
};
