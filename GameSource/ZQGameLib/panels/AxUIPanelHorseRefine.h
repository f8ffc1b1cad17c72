// The mount refining panel (main-layer panel 43, "winHorsePowerup.fcf", every frame): one of the
// player's mounts with its turning model, values and refine stars, a main refine stone and up to
// two accessory stones, the refine request (14621, type 141) and the result box with the values
// before and after the answer (14622, type 142).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

class AxMountGoods;
class GeInfoDataBase;
class GeWindow;

class AxUIPanelHorseRefine : public AxNamedPanel {
public:
  enum : int32_t {
    kControlCount = 61,
    kClose = 0, kAvatar = 1, kName = 2, kLevel = 3, kSpecies = 4, kSex = 5, kRideLevel = 6, kSpeed = 7,
    kCourage = 8, kStable = 9, kPowerText = 10, kStarEmpty = 11, kStar = 21, kShine = 31, kAccess1 = 41,
    kAccess2 = 42, kMainStone = 43, kPowerButton = 44, kTurnLeft = 45, kTurnRight = 46, kResultBox = 47,
    kResultOk = 48, kResultClose = 49, kResultInfo = 50, kResultText = 51, kStartText = 52, kEndText = 55,
    kMidText = 58,
  };
  // Stone slots of the group.
  enum : int32_t { kSlotAccess1 = 0, kSlotAccess2 = 1, kSlotMain = 2 };
  static constexpr const char* kCanvas = "MountPowerupAvatar";
  static constexpr uint8_t kUsedMark = 1;

  AxUIPanelHorseRefine();
  ~AxUIPanelHorseRefine() override;
  // The live panel, null without one.
  static AxUIPanelHorseRefine* Get();
  static const std::vector<std::string>& ControlNames();

  void Update(float elapsed) override;
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // Selects the mount; the next update shows it.
  void SetMount(uint64_t itemId);
  // A stone right-clicked in the bag while the panel shows.
  void PutStone(uint64_t itemId);
  void OnRefineResult(const MountRefineAnswer& answer);

  uint64_t GetSelectedMount() const { return m_selected; }
  uint64_t GetStone(int32_t slot) const { return m_stones.GetSlotItem(slot); }
  bool CanRefine() const;
  uint32_t GetBindBox() const { return m_bindBox; }
  int32_t GetLitStar() const { return m_litStar; }
  bool LastResultWasSuccess() const { return m_lastSuccess != 0; }
  GeWindow* Control(int32_t index) const;

private:
  GeInfoDataBase* Container() const;
  void BindStones(GeInfoDataBase* live);
  AxMountGoods* SelectedMount() const;
  void ClearDetails();
  void ShowSelectedMount();
  void SetStone(int32_t slot, uint64_t itemId);
  void TakeStone(int32_t slot);
  void MarkStone(uint64_t itemId, bool used);
  bool CheckLevel(int32_t required) const;
  bool CheckAccessoryKind(int32_t kind) const;
  bool PutMainStone(uint64_t itemId);
  bool PutAccessory(uint64_t itemId, int32_t slot);
  void ClickRefine();
  void SendRefine();
  void UpdateRefineButton();
  bool DropFromBag(const GeUIMSG& msg);

  std::array<GeWindowLink, kControlCount> m_controls{};
  uint64_t m_selected = 0;
  uint32_t m_bindBox = 0;
  ZQItemSlotGroup m_stones;
  GeInfoDataBase* m_container = nullptr;
  int64_t m_lastCounter = -1;
  uint8_t m_lastSuccess = 0;
  int32_t m_litStar = 0;
  uint8_t m_multiStone = 0;
  // What the mount was when the request went: its refine level and its three values.
  bool m_captured = false;
  int32_t m_capturedLevel = 0;
  std::array<int32_t, 3> m_capturedValues{};
  std::array<std::string, 3> m_hints, m_texts;
  bool m_textsLoaded = false;
  std::array<std::string, 3> m_sexTexts;
  bool m_sexLoaded = false;
};
