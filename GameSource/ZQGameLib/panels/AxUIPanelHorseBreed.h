// The mount breeding panel (main-layer panel 42, "winHorseBreed.fcf", every frame): two team
// mates side by side, each with a mount in a turning view, its name, species and sex, breeding
// stones with the chance of the baby, and a confirmation. Side 1 is the player, side 2 the
// partner. The requests are 14621's breeding types; the mount service's answers and events
// (14622, 14632) drive it through HorseBreedViews.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

class GeInfoDataBase;
class ZQItem;

class AxUIPanelHorseBreed : public AxNamedPanel, public HorseBreedViews {
public:
  static constexpr int32_t kSlots = 3;
  static constexpr int32_t kPanelId = 42;
  static constexpr uint8_t kUsedMark = 1;
  static constexpr const char* kCanvas[2] = {"MountBreedAvatar1", "MountBreedAvatar2"};
  // Windows of side k (1, 2) are at base + k - 1.
  enum Control : int32_t {
    kClose = 0, kAvatar = 1, kName = 3, kSpecies = 5, kSex = 7, kTurnLeft = 9, kTurnRight = 11, kStone = 13,
    kHorse = 15, kPlayerName = 17, kHeadIcon = 19, kBaby = 21, kRatio = 23, kOkButton = 25, kOkMask = 27,
    kControlCount = 29
  };
  static const char* ControlName(int32_t index);

  AxUIPanelHorseBreed();
  ~AxUIPanelHorseBreed() override;

  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // ---- HorseBreedViews
  void OnBreedOpen() override;
  void SetOwnHorse(int32_t flag, uint64_t itemId) override;
  void SetBreedSlot(int32_t slot, uint32_t itemHandle) override;
  void SetOwnConfirmed() override;
  void SetOwnUnconfirmed() override;
  void SetPartnerConfirmed() override;
  void SetPartnerUnconfirmed() override;
  int32_t GetOfferedStoneCount() const override { return m_stoneCount; }
  int32_t GetOwnHorseKind() const override;
  void OnBreedEnded() override;

  // The player's mount goes in (14621 type 61); true.
  bool PutMount(uint32_t itemHandle);
  // The stones the player counted go in (type 81).
  void PutStuff(uint32_t itemHandle, int32_t count);
  // A bag item dropped or right-clicked onto the panel: a breeding stone the player's level
  // allows asks for its count ("ShowSplitter"); anything else is refused with its game text.
  void DropItemToBreed(uint64_t itemId);

  // The chance in percent (integer part) of a stone of that success percentage counted n times.
  static int32_t BreedChance(int32_t percent, int32_t count);

  uint64_t GetOwnHorse() const { return m_own.GetSlotItem(0); }
  uint32_t GetBreedSlot(int32_t slot) const;
  GeWindow* GetControl(int32_t index) const;

private:
  GeInfoDataBase* PlayerContainer() const;
  void Bind();
  void MarkOwn(uint64_t itemId, uint8_t mark);
  void ClearSide(int32_t side);
  void ClearBaby(int32_t side);
  void ClearAll();
  void ShowMount(int32_t side, const ZQItem& mount);
  void ShowChance(int32_t side, const ZQItem& stone);
  void SendQuit();

  std::array<GeWindowLink, kControlCount> m_controls{};
  ZQItemSlotGroup m_own, m_breed;
  std::unique_ptr<GeHorseBreedInfoData> m_breedData;
  GeInfoDataBase* m_container = nullptr;
  int32_t m_stoneCount = 0;
  // A breeding is open: the quit goes once when the panel hides.
  bool m_inSession = false;
  std::array<std::string, 3> m_sexTexts;
  bool m_sexLoaded = false;
};
