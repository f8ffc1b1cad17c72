// The mount stable (main-layer panel 41, "winHorseDepot.fcf"), opened at a stable keeper: the
// stable's slots six a page over the world's stable container, the selected mount's details,
// refine stars and turning model, and the moves between the stable and the character's mount
// slots (7982).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

class AxMountGoods;
class GeContainer;
class GeInfoDataBase;
class ZQItem;

class AxUIPanelHorseDepot : public GeUINPCPanel, public HorseDepotViews {
public:
  static constexpr int32_t kPageSlots = 6;
  // What the stable's answer can hold.
  static constexpr int32_t kStableSlots = GeHorseStoreInfoData::kSlotCount;
  static constexpr const char* kCanvas = "HorseDepotAvatar";
  enum Control : int32_t {
    kAvatar, kTurnLeft, kTurnRight, kBreedProgress, kExpProgress, kBreedProgressText, kExpProgressText, kName,
    kLevel, kSpecies, kSex, kPowerupText, kSpeed, kCourage, kStable, kRideLevel, kFoster, kPageText, kPageLeft,
    kPageRight, kStarEmpty, kStar = kStarEmpty + 10, kSlot = kStar + 10, kCloseButton = kSlot + kPageSlots,
    kControlCount
  };
  static const char* ControlName(int32_t index);

  AxUIPanelHorseDepot();
  ~AxUIPanelHorseDepot() override;

  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // The stable's answer: its slot count (clamped to the container), page 1 shown.
  void OnRspMountWarehouse(int32_t slotCount) override;
  // A mount of the character's slots into the first free slot of the shown page.
  void StoreMount(const ZQItem& item);

  int32_t GetSlotCount() const { return m_slotCount; }
  int32_t GetPage() const { return m_page; }
  int32_t GetPageCount() const { return m_pageCount; }
  uint64_t GetSelectedMount() const { return m_selected; }
  GeWindow* GetControl(int32_t index) const;
  ZQItemSlotGroup& GetSlotGroup() { return m_group; }

private:
  GeInfoDataBase* Stable() const;
  void Bind();
  void ShowPage();
  void RefillSlots();
  void ClearDetails(bool canvas);
  void ShowDetails();
  void Select(uint64_t id);
  void DropOnSlot(const GeUIMSG& msg);

  std::array<GeWindowLink, kControlCount> m_controls{};
  ZQItemSlotGroup m_group;
  GeInfoDataBase* m_bound = nullptr;
  uint64_t m_selected = 0;
  int32_t m_slotCount = 0;
  int32_t m_page = 1;
  int32_t m_pageCount = 1;
  int64_t m_seenChanges = -1;
  std::array<std::string, 3> m_sexTexts;
  bool m_sexLoaded = false;
};
