// The GM's bag view (main-layer panel 66, "winGMSeeGoods.fcf"): another player's equipment, bags
// and mounts, or their warehouses, in two lists of containers filled in order by a slot group,
// with the owner's name in the forms' titles, the bag tabs' capacities and the store's counts and
// money.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

class GeContainer;

class ZQUIPanelGMSeeBag : public AxNamedPanel, public GMSeeBagView {
public:
  static constexpr int32_t kControlCount = 31;
  static constexpr int32_t kHorseCount = 6;
  static constexpr int32_t kBagContainers = 166;
  static constexpr int32_t kStoreContainers = 159;

  ZQUIPanelGMSeeBag() : AxNamedPanel("ZQUIPanelGMSeeBag") {}

  // Finds the controls, the breeding marks (hidden) and both container lists; each missing one
  // shows the incomplete-data box with its name and is left out. Keeps the three title templates.
  void OnInit() override;
  // A click answers 1: the close buttons, the bag tabs and the store pages; 0 for the rest.
  int32_t OnMessage(const GeUIMSG& msg) override;

  void ClearContainers() override;
  void ShowItems(GeInfoDataBase* container, bool store) override;
  void ShowBag(const char* playerName, const BagInfo& info) override;
  void ShowStore(const char* playerName, int64_t money, int32_t actorSlots, int32_t accountSlots,
                 int32_t mountSlots) override;
  void ShowHorseBreedText(int32_t index, bool show) override;
  void SetMountFighting(int32_t index, bool fighting) override;

  // The lists' windows in order, null for one gone since.
  std::vector<GeContainer*> GetBagContainers() const { return Live(m_bagContainers); }
  std::vector<GeContainer*> GetStoreContainers() const { return Live(m_storeContainers); }
  const ZQItemSlotGroup& GetSlotGroup() const { return m_group; }

private:
  enum ControlId : int32_t {
    kCloseGoodsPanel, kClosePlayerPanel, kGoodsForm, kPlayerEquipForm, kGoodsTitle, kEquipmentTitle,
    kGoodsTab1, kGoodsTab2, kGoodsTab3, kGoods1, kGoods2, kGoods3, kStoreForm, kStorePanelName,
    kCloseStoreForm, kPage1Button, kPage2Button, kPage3Button, kPage4Button, kPageMount,
    kActorStorePage1, kActorStorePage2, kActorStorePage3, kActorStorePage4, kMountPage, kStoreSlotsText,
    kAccountStoreSlotsText, kMountStoreSlotsText, kStoreMoneyDingNum, kStoreMoneyLiangNum, kStoreMoneyWenNum,
  };
  GeWindow* Window(int32_t which) const { return m_controls[size_t(which)].Get(); }
  static std::vector<GeContainer*> Live(const std::vector<GeWindowLink>& links);
  bool Clicked(const GeUIMSG& msg, int32_t which) const;
  void Show(int32_t which, bool show) const;
  void SetText(int32_t which, const std::string& text) const;
  // Shows the one bag page (0..2) and hides the other two.
  void ShowGoodsPage(int32_t page) const;
  // Shows the one role page (0..3), or the mount page for 4, and hides the rest.
  void ShowStorePage(int32_t page) const;

  std::array<GeWindowLink, kControlCount> m_controls;
  std::array<GeWindowLink, kHorseCount> m_horseBreedTexts;
  std::string m_goodsTitle, m_equipmentTitle, m_storeTitle;
  std::vector<GeWindowLink> m_bagContainers;  // container windows only
  std::vector<GeWindowLink> m_storeContainers;
  ZQItemSlotGroup m_group;
};
