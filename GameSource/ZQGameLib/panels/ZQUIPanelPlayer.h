// The own character sheet (main-layer panel 1, "winPlayer.fcf", updated every frame): worn
// equipment beside the character's model, name, level, career, attributes and title, the level-up
// button with its limits, the tower and scar badge, the title list with its seen flags, the
// prestige tree and the badge strip and carousel. Five pages, each a form of the layout.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "ui/widgets/GeUITTreeView.h"

class GeWindow;
class GeInfoDataBase;
class GeIniDocument;
class GeContainer;
struct tagTITLE_CONFIG;
class ZQItem;

// What the attribute page shows, read afresh from the data store.
struct PlayerAttrSnapshot {
  int32_t level = 0;
  int32_t career = 0;
  int32_t hp = 0;
  int32_t mp = 0;
  int32_t fight[63] = {};
  int32_t expRate = 0;
  int32_t titleId = 0;
  uint64_t exp = 0;
  uint64_t needExp = 0;
  uint64_t storedExp = 0;
  uint64_t growth = 0;
  uint64_t seal = 0;
  std::string name;
  std::string familyName;
  std::string familyShortName;
  std::string levelupTip;
  std::string levelupDetail;
  bool levelupLimited = false;
  int32_t pk = 0;
  int32_t serverLevelLimit = 0;
  int32_t daysToNextLimit = 0;
  int32_t marriageState = 0;
  std::string spouseName;
  uint32_t marriageNumber = 0;
  int32_t bodyKind = 0;
  bool valid = false;
};

// The change counters of the three records last shown.
class PlayerAttrWatch {
public:
  void Fill(PlayerAttrSnapshot& out, bool remember);
  bool HasChanged() const;
  void Reset() { m_base = m_fight = m_main = 0; }

private:
  uint32_t m_base = 0;
  uint32_t m_fight = 0;
  uint32_t m_main = 0;
};

// A node of the prestige tree: a group root or a camp leaf.
class ITVNode_DataPrestige : public ITVNode_Data {
public:
  ITVNode_DataPrestige() { expanded = true; }
  ~ITVNode_DataPrestige() override;
  // Answers 0 for these nodes.
  int32_t GetId() override { return 0; }
  int32_t campId = -1;
  const void* campRow = nullptr;
  int32_t level = -1;
  std::string name;
  std::string levelName;
  int32_t maximum = 100;
  int32_t current = 100;
  std::vector<ITVNode_DataPrestige*> children;
};

class ZQUIPanelPlayer : public AxNamedPanel, public ITVNode_Layerout {
public:
  enum : int32_t { kControlCount = 182, kEquipSlots = 20, kBadgeIcons = 10, kTitleIdCount = 256 };
  // Page ids and tabs (control indices).
  enum : int32_t {
    kPageEquip = 155, kPageMount = 51, kPagePrestige = 156, kPageTitle = 157, kPageBadge = 158,
    kTabOverview = 159, kTabMount = 160, kTabPrestige = 161, kTabTitle = 162, kTabBadge = 163,
  };
  static constexpr int32_t kLevelupMessage = 2095;
  static constexpr int32_t kChangeTitleMessage = 1101;

  ZQUIPanelPlayer();
  ~ZQUIPanelPlayer() override;
  // The live panel, null without one.
  static ZQUIPanelPlayer* Get();
  // Opens the live panel at the page (a no-op without one).
  static void OpenLive(int32_t page, int32_t tab);
  static void SwitchLive(int32_t page, int32_t tab);
  // The 182 control names in table order.
  static const std::vector<std::string>& ControlNames();
  void Update(float elapsed) override;
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;
  // ITVNode_Layerout
  void LayoutNode(GeUITTreeViewNode* nodeWindow, ITVNode_Data* data) override;

  void OpenAtPage(int32_t page, int32_t tab);
  void SwitchPage(int32_t page, int32_t tab);
  void ShowPage(int32_t page);
  int32_t GetCurrentPage() const { return m_currentPage; }
  // ---- the mount page (page 51): six mount slots, the selected mount's details and model, its
  // training box and its buttons
  void EnterMountPage();
  void RefreshMountList();
  void RefreshMountDetails();
  void RefreshTrainBox();
  // A training result: the effect of the trainer's entry of the mount in slot 156 + mountIndex.
  void PlayTrainEffect(int32_t mountIndex, int32_t trainerId);
  // The shine of a refine star 0..9.
  void PlayPowerupShine(uint32_t starIndex);
  // Asks to take a stable's mount into the first free mount slot; nothing when all six are filled.
  void PutMountInFirstFreeSlot(const ZQItem& item);
  uint64_t GetSelectedMount() const { return m_selectedMount; }
  bool IsTrainBoxOpen() const { return m_trainBoxOpen; }
  uint32_t GetReleaseBox() const { return m_releaseBox; }
  ZQItemSlotGroup& GetMountGroup() { return m_mountGroup; }

  void RefreshEquipSlots();
  void RefreshAttributes();
  void UpdateTowerTip();
  void UpdateWarStandingButtons();
  void ClickLevelup();
  bool DropOnEquipSlot(const GeUIMSG& msg);

  // Titles.
  void RefreshTitleList();
  void LoadTitleSeenFlags();
  void MarkTitleSeen(int32_t titleId);
  void ClickTitleRow(int32_t row, bool button);
  void ScrollTitles(int32_t wheelDelta);
  void ScrollTitlesTo(uint32_t barValue);
  const std::vector<int32_t>& GetTitleIds() const { return m_titleIds; }
  int32_t GetTitleRowCount() const { return m_titleRowCount; }
  int32_t GetScrollOffset() const { return m_scrollOffset; }
  int32_t GetScrollPositions() const { return m_scrollPositions; }
  int32_t GetSelectedTitle() const { return m_selectedTitle; }
  bool IsTitleUnseen(int32_t id) const { return id >= 0 && id < kTitleIdCount && m_titleUnseen[size_t(id)] != 0; }

  // Prestige.
  struct PrestigeGroup {
    std::string name;
    std::vector<int32_t> camps;
  };
  void BuildPrestigeGroups();
  void RebuildPrestigeTree();
  void LayoutPrestigeNode(GeWindow* nodeWindow, ITVNode_Data* data);
  const std::vector<PrestigeGroup>& GetPrestigeGroups() const { return m_prestigeGroups; }
  const std::vector<int32_t>& GetUngroupedCamps() const { return m_ungroupedCamps; }
  const std::vector<ITVNode_DataPrestige*>& GetPrestigeNodes() const { return m_prestigeNodes; }
  // The drawn share of a progress: 0.02 and 0.98 at the ends' near sides, 0 and 1 kept.
  static float PrestigeProgress(int32_t current, int32_t maximum);

  // Badges.
  void RefreshBadgeIcons();
  void PlaceBadgeGroup(int32_t anchorIndex);
  void RefreshBadgeCarousel(bool animationFinished, bool firstShow);
  int32_t GetBadgeIconPage() const { return m_badgeIconPage; }
  int32_t GetBadgeIndex() const { return m_badgeIndex; }
  // The carousel's last animation: sequence (1 right, 2 left), speed, and whether it jumped to the end.
  struct CarouselPlay {
    int32_t sequence = 0;
    float speed = 0;
    bool jumpToEnd = false;
  };
  const CarouselPlay& GetCarouselPlay() const { return m_carouselPlay; }

  GeWindow* Control(int32_t index) const;
  ZQItemSlotGroup& GetEquipGroup() { return m_equipGroup; }

private:
  GeWindow* FindRequired(const char* name);
  void ClearPrestigeNodes();
  // Follows the main player's container data: a list that went away is forgotten, a new one bound.
  void FollowContainerData();
  void BindSlotGroups();
  void AddCamp(int32_t campId);
  ITVNode_DataPrestige* MakeCampNode(int32_t campId, ITVNode_DataPrestige* root);
  void SetScrollbar(bool clamped);
  GeIniDocument* SeenFlagsDocument(std::string& section) const;
  void BadgeMove(int32_t delta);
  // The mount page's messages; -1 for those it leaves to the sheet.
  int32_t OnMountMessage(const GeUIMSG& msg, GeWindow* src);
  bool DropOnMountSlot(const GeUIMSG& msg);
  void SelectMount(uint64_t id);
  void RenameMount();
  void HighlightMount();

  std::array<GeWindowLink, kControlCount> m_controls{};
  GeWindowLink m_mainForm;
  GeWindowLink m_tree;
  std::array<GeWindowLink, kEquipSlots> m_equip{};
  std::array<GeWindowLink, kBadgeIcons> m_badgeIcons{};
  GeInfoDataBase* m_containerData = nullptr;
  std::vector<GeWindowLink> m_mountContainers, m_equipContainers;
  PlayerAttrWatch m_attrWatch;
  int32_t m_currentPage = kPageEquip;
  // The mount page.
  uint64_t m_selectedMount = 0;
  bool m_trainBoxOpen = false;
  uint32_t m_releaseBox = 0;
  ZQItemSlotGroup m_mountGroup;
  ZQItemSlotGroup m_equipGroup;
  int64_t m_lastContainerCounter = -1;
  int64_t m_lastMountSlotCounter = -1;
  float m_towerX = 0, m_towerY = 0, m_towerW = 0, m_towerH = 0;
  bool m_scarShown = false;
  std::vector<uint32_t> m_equippedHandles;

  // Titles.
  int32_t m_titleRowCount = 5;
  std::vector<GeWindowLink> m_titleBg, m_titleBtn, m_titleText;
  std::vector<int32_t> m_titleIds;
  struct OwnedTitle {
    const tagTITLE_CONFIG* row;
    int32_t id;
  };
  std::vector<OwnedTitle> m_ownedTitles;  // RefreshTitleList's sorted list
  int32_t m_scrollOffset = 0;
  int32_t m_scrollPositions = 1;
  int32_t m_lastSentRange = -1;  // per panel, reset by OnInit
  int32_t m_selectedRow = -1;
  int32_t m_selectedTitle = -1;
  std::array<uint8_t, kTitleIdCount> m_titleUnseen{};

  // Prestige.
  std::vector<PrestigeGroup> m_prestigeGroups;
  std::vector<int32_t> m_ungroupedCamps;
  std::vector<ITVNode_DataPrestige*> m_prestigeNodes;
  int32_t m_selectedCamp = -1;

  // Badges.
  int32_t m_badgeIconPage = 0;
  int32_t m_badgeIndex = 0;
  int32_t m_badgePrevIndex = 0;
  CarouselPlay m_carouselPlay;
};
