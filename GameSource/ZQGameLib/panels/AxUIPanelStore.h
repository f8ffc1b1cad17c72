// The warehouse panel (main-layer panel 27) in least form: what the warehouse messages tell it
// (the money text, the character page's capacity, the open extension slots) and the two page
// titles with their fill styles, written to the page buttons when the layout has them. Opening,
// paging, moving items and sorting are its own work.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelStore : public AxNamedPanel, public StorePanelViews {
public:
  static constexpr int32_t kPageSlots = 112;
  static constexpr int32_t kAccountSlots = 32;
  static constexpr int32_t kExtensionSlots = 6;

  AxUIPanelStore() : AxNamedPanel("AxUIPanelStore") {}
  void OnWarehouse(int64_t silver) override;
  void RefreshCapacity(int32_t capacity) override;
  void OnWarehouseCapacity(int32_t openExtraSlots) override;
  void OnAccountWarehouse() override;

  // A page title: "%s %d/%d" of the page's name, its items and its capacity; its style
  // "V5_Bag_Tab_02" when full, "V5_Bag_Tab_00" with more than 7 free slots, else "V5_Bag_Tab_01".
  static std::string PageTitle(const char* name, int32_t items, int32_t capacity);
  static const char* PageStyle(int32_t items, int32_t capacity);

  const std::string& GetMoneyText() const { return m_moneyText; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetOpenExtraSlots() const { return m_openExtraSlots; }
  const std::string& GetActorTitle() const { return m_actorTitle; }
  const std::string& GetAccountTitle() const { return m_accountTitle; }

private:
  std::string m_moneyText;
  int32_t m_capacity = 0;
  int32_t m_openExtraSlots = 0;
  std::string m_actorTitle, m_accountTitle;
};

// The mount depot panel (main-layer panel 41) in least form: the stable's slot count, its pages
// of six and the page shown (1 after every new count). Its slots, views and moves are its own work.
class AxUIPanelHorseDepot : public AxNamedPanel, public HorseDepotViews {
public:
  static constexpr int32_t kPageSlots = 6;
  AxUIPanelHorseDepot() : AxNamedPanel("AxUIPanelHorseDepot", 0.0f) {}
  void OnRspMountWarehouse(int32_t slotCount) override {
    m_slotCount = slotCount;
    m_page = 1;
    const int32_t pages = slotCount > 0 ? (slotCount + kPageSlots - 1) / kPageSlots : 0;
    m_pageCount = pages > 1 ? pages : 1;
  }
  int32_t GetSlotCount() const { return m_slotCount; }
  int32_t GetPage() const { return m_page; }
  int32_t GetPageCount() const { return m_pageCount; }

private:
  int32_t m_slotCount = 0;
  int32_t m_page = 1;
  int32_t m_pageCount = 1;
};
