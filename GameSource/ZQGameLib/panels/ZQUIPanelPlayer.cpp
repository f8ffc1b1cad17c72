/*
 * Runs the character sheet: one main form whose equipment, mount, prestige, title and badge pages
 * are shown one at a time. OnInit looks up the windows by name, ties item containers to slots of
 * the player's container list and fills the pages. From then on Update compares change counts with
 * the last ones it saw and redraws what has changed, while OnMessage turns clicks, drags and
 * scrolling into page switches, local selection changes and requests through the net, item and
 * title systems. Selections such as the camp, title and badge index live in the panel and the
 * refresh methods read them back, so handlers set them before refreshing.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxBadgeInfoProvider.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxBagMergeConfirm.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/AxTitleTexts.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/config/GeIniDocument.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeUINif.h"

namespace {

// Set by the constructor and cleared by the destructor. While it is null, OpenLive and SwitchLive
// do nothing.
ZQUIPanelPlayer* g_playerPanel = nullptr;


// The values are compared with the Msg field of incoming messages. kMsgScrollbarValue and
// kMsgScrollbarRange go the other way: the title code sends them to the scrollbar, and OnMessage
// has no case for them.
enum : uint32_t {
  kMsgLButtonDown = 101, kMsgLButtonUp = 103, kMsgMouseEnter = 107, kMsgMouseWheel = 109, kMsgKeyDown = 201,
  kMsgButtonClick = 401, kMsgGoodsLeftClick = 502, kMsgGoodsRightClick = 503, kMsgGoodsDragPosition = 507,
  kMsgGoodsExchange = 508, kMsgScrollbarValue = 1402, kMsgScrollbarNotify = 1403, kMsgScrollbarRange = 1404,
  kMsgLinkCakeClick = 2001, kMsgNifPlayFinish = 2400, kMsgMsgBox = 10003,
};
constexpr uint32_t kVkReturn = 0x0D;

// Control indices used by name in the code.
enum : int32_t {
  // Each value is a position in the list built by BuildControlNames, so a name inserted or removed
  // there shifts the later entries and these constants must move with it.
  cPlayerAvatar = 0, cTurnAvatarLeft = 1, cTurnAvatarRight = 2, cName = 3, cJob = 4, cLevel = 5, cFight = 6,
  cDiscipline = 7, cCurExp = 8, cLevelupExp = 9, cLevelupBtn = 10, cLevelupMask = 11, cTTTIconBG = 12,
  cTTTIcon = 13, cScarIcon = 14, cScarText = 15, cSideContainer = 16, cAttrPanel = 17, cAttrClose = 18,
  cTitle = 19, cFamilyText = 20, cMarriage = 21, cMarriageText = 22, cMarriageName = 23, cMarriageNameText = 24,
  cGrowth = 34, cSeal = 35, cServerLevelLimit = 36, cServerLevelLimitGroup = 37, cClosePanel = 50,
  cHorsePanel = 51, cHorseAvatar = 52, cTurnHorseLeft = 53, cTurnHorseRight = 54,
  cHorseChangeNameBox = 117, cHorseTrainBox = 121,
  cCurTitleText = 151, cTitleScrollbar = 152, cTitleProp = 153, cTitleInfo = 154,
  cPresInfoPanel = 164, cPrestigeInfo = 165, cClosePrestigeInfo = 166, cBadgeGroup = 167, cBadgePageGroup = 168,
  cBadgePrePage = 169, cBadgeNextPage = 170, cEquipBadgeRef = 171, cBadgePageBadgeRef = 172, cBadgeSelectNif = 173,
  cBadgeSelectPre = 174, cBadgeSelectNext = 175, cBadgeCurrentName = 176, cBadgeCurrentDesc = 177,
  cBadgeEmptyTip = 178, cBadgeEmptyImage = 179, cCastellanBtn = 180, cLordBtn = 181,
};
// Fight value controls in the order of the attribute page, with their value positions.
constexpr struct {
  // Index into the control list, as taken by Control().
  int32_t control;
  // Index into PlayerAttrSnapshot::fight. The pair {25, 2} writes fight[2] into control 25,
  // "stPowerPoint". Controls 31, 38 and 40 are absent because RefreshAttributes fills them by
  // hand.
  int32_t value;
} kFightTexts[] = {{25, 2}, {26, 3}, {27, 4}, {28, 5}, {29, 6}, {30, 9}, {32, 43}, {33, 45}, {44, 36}, {45, 37},
                   {46, 38}, {47, 39}, {48, 40}, {49, 41}, {39, 10}, {41, 11}, {42, 20}, {43, 21}};

// Both ends are included: "Horse%d" with 1 and 6 adds Horse1 to Horse6. The format must take
// exactly one int, and a name longer than 47 characters would be cut by the buffer.
void AppendRange(std::vector<std::string>& out, const char* format, int first, int last) {
  for (int i = first; i <= last; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, format, i);
    out.push_back(name);
  }
}

// The order is the contract here. The literal list fills positions 0 to 74 and the three star
// ranges 75 to 104, so "Horse1" lands on 105, the index from which OnInit takes the mount
// containers. The strings are lookup keys handed to FindWindow unchanged, so their spelling has to
// agree with the layout.
std::vector<std::string> BuildControlNames() {
  std::vector<std::string> n = {
      "PlayerAvatar", "TrunAvatarLeft", "TrunAvatarRight", "stPlayerName_Panel", "PlayerJob", "PlayerLevel",
      "PlayerFightingCapacityText", "PlayerDiscipline", "CurExpText", "LevelupExpText", "LevelupBtn",
      "LevelupBtnMask", "PlayerTTTIconBG", "PlayerTTTIcon", "PlayerScarIcon", "PlayerScarText", "SideContainer",
      "PlayerAttrPanel", "AttrContainerClose", "stPlayerTitle", "stFamilyText", "stMarriage", "stMarriageText",
      "stMarriageName", "stMarriageNameText", "stPowerPoint", "stPatiencePoint", "stIntellgencePoint",
      "stEnergyPoint", "stLuckyPoint", "stCriticalStrike", "stPKPoint", "stFamePoint", "stCharmValue",
      "stGrowthPoint", "stSealPoint", "stServerLevelLimit", "ServerLevelLimitGroup", "stFzkHurtPoint",
      "stFzkResistPoint", "stMgkHurtPoint", "stMgkResistPoint", "stPhysicalPoint", "stVigorPoint", "stPenetration",
      "stToughness", "stPhyAttackStrength", "stPhyAttackResist", "stMagAttackStrength", "stMagAttackResist",
      "btnClosePlayerPanel", "HorsePanel", "HorseAvatar", "TrunHorseLeft", "TrunHorseRight", "HorseBreedProgress",
      "HorseExpProgress", "HorseBreedProgressText", "HorseExpProgressText", "HorseNameText", "HorseLevelText",
      "HorseSpeciesText", "HorseSexText", "HorsePowerupText", "HorseSpeedText", "HorseCourageText",
      "HorseStableText", "HorseRidelevelText", "HorseForsterText", "HorseMountButton", "HorseStateButton",
      "HorseReleaseButton", "HorseTrainButton", "HorsePowerupButton", "HorseChangeNameButton"};
  AppendRange(n, "Mount_Star_Empty%02d", 1, 10);
  AppendRange(n, "Mount_Star%02d", 1, 10);
  AppendRange(n, "Mount_Shine%02d", 1, 10);
  AppendRange(n, "Horse%d", 1, 6);
  AppendRange(n, "HorseBreedText%d", 1, 6);
  for (const char* s : {"HorseChangeNameBox", "HorseNameInputText", "HorseNameChangedApplyButton",
                        "HorseNameChangedCancelButton", "HorseTrainBox"})
    n.push_back(s);
  AppendRange(n, "HorseTrainItem%d", 1, 3);
  AppendRange(n, "HorseTrainBG%d", 1, 3);
  AppendRange(n, "HorseTrainEffectImage%d", 1, 3);
  AppendRange(n, "HorseTrainer%d", 1, 3);
  AppendRange(n, "HorseTrainItemButton%d", 1, 3);
  AppendRange(n, "HorseTrainItemText%d", 1, 6);
  AppendRange(n, "HorseTrainItemNumText%d", 1, 6);
  // These names take positions 149 to 181, which makes 182 in all. OnInit reads one name for each
  // index below kControlCount, so the list must be at least that long.
  for (const char* s :
       {"HorseTrainApplyButton", "HorseTrainCloseButton", "CurChengHaoText", "ChengHaoListScrollbar", "ChengHaoProp",
        "ChengHaoInfo", "EquipPanel", "ShengWangPanel", "ChengHaoPanel", "BadgePanel", "Overview", "HorseView",
        "ShengwangView", "ChengHaoView", "BadgeView", "PlayerPresInfoPanel", "PrestigeInfo",
        "btnClosePrestigeInfoPanel", "PlayerBadgeGroup", "BadgeIconPageGroup", "BadgeIconPrePage",
        "BadgeIconNextPage", "EquipBadgeRef", "BadgePageBadgeRef", "BadgeSelectNif", "BadgeSelectPre",
        "BadgeSelectNext", "BadgeCurrentName", "BadgeCurrentDesc", "BadgeEmptyTip", "BadgeEmptyImage",
        "PlayerCastellanBtn", "PlayerLordBtn"})
    n.push_back(s);
  return n;
}

// May be null, which is why the callers test it before use.
GeUIModuleImpl* UI() { return GeUIModuleImpl::Peek(); }

// A null window is skipped here and in the two helpers below, so a refresh can run through a
// layout that lacks some controls.
void SetText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}
void SetTip(GeWindow* w, const std::string& text) {
  if (w) w->SetTooltipText(text.c_str());
}
void Show(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}
std::string Num(int64_t v) { return std::to_string(v); }

// Mark-up delimiters in names that go into a link's data.
std::string EscapeLinkField(const std::string& text) {
  // The delimiters are dropped, not encoded, so nothing has to decode them later: "A|B<x>" becomes
  // "ABx".
  std::string out;
  for (char c : text) {
    if (c == '|' || c == '<' || c == '>') continue;
    out += c;
  }
  return out;
}

// The call's result is not checked. The text simply stays empty unless the reader fills it.
std::string LuaText(const char* function) {
  std::string r;
  GeLuaCall(function).Invoke(GeLuaReadText, &r);
  return r;
}

// Null when the table is not stored or has no such id. Callers must allow for that, as an id of a
// player without a title may have no row.
const tagTITLE_CONFIG* TitleRow(int32_t id) {
  const AxTitleTable* table = FindStoredTable<AxTitleTable>();
  return table ? table->FindRow(id) : nullptr;
}

// The title's display text as the player sees his own.
std::string TitleDisplay(const tagTITLE_CONFIG* row) {
  std::string text;
  return GetMainPlayerTitleText(text, row);
}

// Gives the ids in the order of the base record's badge list, and an empty list while that record
// is absent.
std::vector<int32_t> OwnBadgeIds() {
  std::vector<int32_t> ids;
  if (const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId()))
    for (const GeBaseInfoData::Badge& b : self->GetBadges()) {
      // The id is the first four bytes of the badge's raw bytes. Copying them avoids reading an
      // int through a pointer that may not be aligned for it.
      int32_t id = 0;
      std::memcpy(&id, b.bytes, sizeof id);
      ids.push_back(id);
    }
  return ids;
}

}  // namespace

// ---- PlayerAttrWatch

void PlayerAttrWatch::Fill(PlayerAttrSnapshot& s, bool remember) {
  // Starting from a fresh snapshot keeps values of an earlier fill from surviving when one of the
  // three records is missing. The records are read independently, but the valid flag depends on
  // the base record alone.
  s = PlayerAttrSnapshot();
  const uint64_t id = GetMainPlayerId();
  const GeBaseInfoData* base = FindBaseInfoData(id);
  const GeFightData* fight = FindFightData(id);
  const GeMainPlayerData* main = FindMainPlayerData(id);
  // Remembering the counts makes HasChanged answer false until a record changes again. A missing
  // record is remembered as 0, so it is noticed once it appears with any other count.
  if (remember) {
    m_base = base ? base->GetChangeCount() : 0;
    m_fight = fight ? fight->GetChangeCount() : 0;
    m_main = main ? main->GetChangeCount() : 0;
  }
  if (base) {
    s.valid = true;
    s.level = base->GetLevel();
    s.career = int32_t(base->GetCareer());
    s.hp = base->GetHp();
    s.mp = base->GetMp();
    s.titleId = base->GetTitleId();
    s.exp = base->GetExp();
    s.needExp = base->GetMaxExp();
    s.storedExp = base->GetExpValue3();
    s.growth = base->GetGrowthExp();
    s.seal = base->GetSealExp();
    s.name = base->GetName();
    // Without a family id a fixed text stands in for the name, so the family line of the sheet is
    // not left blank.
    s.familyName = base->GetFamilyId() ? base->GetFamilyName() : "还未加入血盟";
    s.familyShortName = "没有旗号";
    s.pk = base->GetPkValue();
    s.marriageState = base->GetMarriageState();
    s.spouseName = base->GetSpouseName();
    s.marriageNumber = base->GetMarriage().value;
    s.bodyKind = base->GetGender();
  }
  // The whole attribute array is copied by position, which is what lets kFightTexts refer to
  // attributes by plain index.
  if (fight)
    for (int32_t i = 0; i < GeFightData::kAttributeCount; ++i) s.fight[i] = fight->GetAttribute(i);
  if (main) {
    s.expRate = main->GetWeakProtectRate();
    s.serverLevelLimit = main->GetLevelSeal();
    s.daysToNextLimit = main->GetLevelSealValue();
  }
  // The scripts decide whether levelling up is limited, and no answer counts as not limited. The
  // two texts are fetched just for the limited case. Otherwise they stay empty, and
  // RefreshAttributes then clears the tips of the button and its mask.
  bool limited = false;
  GeLuaCall("IsLevelupLimited").Invoke(GeLuaReadBool, &limited);
  s.levelupLimited = limited;
  if (limited) {
    s.levelupTip = LuaText("GetLevelupLimitedTipString");
    s.levelupDetail = LuaText("GetLevelupLimitedDetailString");
  }
}

// A record that is missing does not count as a change, so the sheet keeps its last values while
// the player's data is away. The answer stays true until Fill is called with remember set.
bool PlayerAttrWatch::HasChanged() const {
  const uint64_t id = GetMainPlayerId();
  const GeBaseInfoData* base = FindBaseInfoData(id);
  const GeFightData* fight = FindFightData(id);
  const GeMainPlayerData* main = FindMainPlayerData(id);
  return (base && base->GetChangeCount() != m_base) || (fight && fight->GetChangeCount() != m_fight) ||
         (main && main->GetChangeCount() != m_main);
}

// A node owns its children, so deleting a root frees its camps too. A child must therefore not be
// deleted on its own or entered in m_prestigeNodes as well.
ITVNode_DataPrestige::~ITVNode_DataPrestige() {
  for (ITVNode_DataPrestige* child : children) delete child;
}

// ---- the panel

ZQUIPanelPlayer::ZQUIPanelPlayer() : AxNamedPanel("ZQUIPanelPlayer", 0.0f) {
  // All titles start as unseen until LoadTitleSeenFlags replaces the marks with the stored ones.
  m_titleUnseen.fill(1);
  g_playerPanel = this;
}

// The order matters: the canvases go first, then the tree lets go of this panel as its layouter
// and of the nodes, and after that the nodes themselves are deleted.
ZQUIPanelPlayer::~ZQUIPanelPlayer() {
  FollowContainerData();
  GameInterface& gi = GetGameInterface();
  gi.DestroyAvatarCanvas("PlayerAvatar");
  gi.DestroyAvatarCanvas("HorseAvatar");
  if (auto* tree = dynamic_cast<GeUITTreeView*>(m_tree.Get())) {
    // The layouter is taken back only if it is still this panel, so one set by somebody else stays
    // in place.
    if (tree->GetLayouter() == this) tree->SetLayouter(nullptr);
    // The tree is cleared only when the name still leads to the window this panel linked, not to
    // another tree loaded under the same name.
    if (UI() && UI()->FindWindow("ShengWangTree", "") == m_tree) tree->Clear();
  }
  ClearPrestigeNodes();
  // If a newer panel has already taken the pointer, destroying this one leaves the newer one
  // reachable.
  if (g_playerPanel == this) g_playerPanel = nullptr;
}

// The tree view calls this for its nodes because OnInit made the panel its layouter.
void ZQUIPanelPlayer::LayoutNode(GeUITTreeViewNode* nodeWindow, ITVNode_Data* data) {
  LayoutPrestigeNode(nodeWindow, data);
}

ZQUIPanelPlayer* ZQUIPanelPlayer::Get() { return g_playerPanel; }

// The page and the tab are both control indices: the page's window and the checkbox that stands
// for it.
void ZQUIPanelPlayer::OpenLive(int32_t page, int32_t tab) {
  if (g_playerPanel) g_playerPanel->OpenAtPage(page, tab);
}
void ZQUIPanelPlayer::SwitchLive(int32_t page, int32_t tab) {
  if (g_playerPanel) g_playerPanel->SwitchPage(page, tab);
}

// Built at the first call and shared from then on, since the names do not depend on the panel.
const std::vector<std::string>& ZQUIPanelPlayer::ControlNames() {
  static const std::vector<std::string> names = BuildControlNames();
  return names;
}

// Null for an index outside the list as well as for a control that was not found, so results go
// through the null-tolerant helpers or are tested.
GeWindow* ZQUIPanelPlayer::Control(int32_t index) const {
  return index >= 0 && index < kControlCount ? m_controls[size_t(index)] : nullptr;
}

// A missing window is reported by name but does not stop the initialisation. The caller stores the
// null and carries on.
GeWindow* ZQUIPanelPlayer::FindRequired(const char* name) {
  GeWindow* w = UI() ? UI()->FindWindow(name, "") : nullptr;
  if (!w) AxShowLayoutWindowMissing(name);
  return w;
}

void ZQUIPanelPlayer::OnInit() {
  // 1.
  m_titleBg.clear(), m_titleBtn.clear(), m_titleText.clear();
  // With 0 here the next Update refills the slots as soon as the list's count is anything else.
  // FollowContainerData below sets -1 instead when the list itself is new, which forces the refill
  // even at a count of 0.
  m_lastContainerCounter = 0;
  m_lastMountSlotCounter = 0;
  m_selectedCamp = -1;
  m_currentPage = -1;
  // Makes SetScrollbar send the range again, even when the number of positions is the same as
  // before the layout was loaded again.
  m_lastSentRange = -1;
  m_attrWatch.Reset();
  // 2.
  const std::vector<std::string>& names = ControlNames();
  for (int32_t i = 0; i < kControlCount; ++i) m_controls[size_t(i)] = FindRequired(names[size_t(i)].c_str());
  m_mainForm = FindRequired("PlayerMainForm");
  if (GeWindow* icon = Control(cTTTIcon)) {
    m_towerX = icon->GetPosition().x, m_towerY = icon->GetPosition().y;
    m_towerW = icon->GetSize().w, m_towerH = icon->GetSize().h;
  }
  m_tree = FindRequired("ShengWangTree");
  if (auto* tree = dynamic_cast<GeUITTreeView*>(m_tree.Get())) tree->SetLayouter(this);
  // These names count from 0, unlike the title rows and badge icons, so the number in the name is
  // also the equipment slot.
  for (int32_t i = 0; i < kEquipSlots; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Equip%02d", i);
    m_equip[size_t(i)] = FindRequired(name);
  }
  // 3.
  int32_t rows = 5;
  // The layout tells how many title rows it has. A text that is not a number reads as 0 and the
  // clamp below lifts it to 5, so "12" gives 12 rows, "30" gives 20 and an empty property gives 5.
  if (GeWindow* page = Control(kPageTitle)) rows = std::atoi(page->GetUserProperty("ItemNum").c_str());
  m_titleRowCount = std::clamp(rows, 5, 20);
  // Each of the three vectors gets one entry per row, null or not, so code that keeps its row
  // below m_titleRowCount can index them without a size check.
  for (int32_t r = 1; r <= m_titleRowCount; ++r) {
    char name[32];
    std::snprintf(name, sizeof name, "ChengHaoItemBG%02d", r);
    m_titleBg.push_back(FindRequired(name));
    std::snprintf(name, sizeof name, "ChengHaoItemBtn%02d", r);
    m_titleBtn.push_back(FindRequired(name));
    std::snprintf(name, sizeof name, "ChengHaoItemText%02d", r);
    m_titleText.push_back(FindRequired(name));
  }
  for (int32_t i = 0; i < kBadgeIcons; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BadgeIcon%02d", i + 1);
    m_badgeIcons[size_t(i)] = FindRequired(name);
  }
  // 4.
  m_mountContainers.clear(), m_equipContainers.clear();
  // The six mount containers are controls 105 to 110 and stand for places 0 to 5 of bag 4. The
  // slot index stored in a container is what click and drag handlers later use to find its item in
  // the list.
  for (int32_t i = 0; i < 6; ++i) {
    auto* c = dynamic_cast<GeContainer*>(Control(105 + i));
    if (c) c->SetSlotIndex(GeBagInfoData::ToSlot(4, i));
    // A missing container is still entered, as null, so that positions keep matching slots and
    // BindSlotGroups can tell that the set is incomplete.
    m_mountContainers.emplace_back(c);
  }
  for (int32_t i = 0; i < kEquipSlots; ++i) {
    auto* c = dynamic_cast<GeContainer*>(m_equip[size_t(i)].Get());
    if (c) c->SetSlotIndex(i);
    m_equipContainers.emplace_back(c);
  }
  // Must come before the binding, which uses m_containerData, and both need the container vectors
  // built just above.
  FollowContainerData();
  BindSlotGroups();
  // 5.
  RefreshAttributes();
  // The tree is built from these groups, so they have to exist first.
  BuildPrestigeGroups();
  RebuildPrestigeTree();
  LoadTitleSeenFlags();
  m_badgeIconPage = 0, m_badgeIndex = 0, m_badgePrevIndex = 0;
  // 6.
  GameInterface& gi = GetGameInterface();
  // A canvas is created on a window handle. Those made for an earlier layout are removed before
  // new ones take the same names.
  gi.DestroyAvatarCanvas("PlayerAvatar");
  gi.DestroyAvatarCanvas("HorseAvatar");
  gi.CreateAvatarCanvas("PlayerAvatar", "AvatarDistance", "AvatarHeight",
                        Control(cPlayerAvatar) ? Control(cPlayerAvatar)->GetHandle() : 0, 100, true);
  gi.CreateAvatarCanvas("HorseAvatar", "HorseDistance", "HorseHeight",
                        Control(cHorseAvatar) ? Control(cHorseAvatar)->GetHandle() : 0, 100, false);
  gi.InitAvatarCanvas("PlayerAvatar", GetMainPlayerId());
  gi.ShowAvatarCanvas("PlayerAvatar", true);
  gi.ShowAvatarCanvas("HorseAvatar", false);
  // 7.
  ShowPage(kPageEquip);
  if (auto* tab = dynamic_cast<GeCheckbox*>(Control(kTabOverview))) tab->SetChecked(true);
  m_releaseBox = 0;
  RefreshMountList();
}

// The page is changed before the form is shown, so the sheet does not open on the page that was
// last in use.
void ZQUIPanelPlayer::OpenAtPage(int32_t page, int32_t tab) {
  ShowPage(page);
  if (auto* box = dynamic_cast<GeCheckbox*>(Control(tab))) box->SetChecked(true);
  ShowForm(GUPSS_SHOW);
}

// Works as a toggle: asking for the page already in view closes the sheet. If the sheet is hidden,
// m_currentPage may still hold that page, so visibility is tested too and the call opens it.
void ZQUIPanelPlayer::SwitchPage(int32_t page, int32_t tab) {
  if (page == m_currentPage && IsMainFormVisible()) {
    ShowForm(GUPSS_HIDE);
    return;
  }
  OpenAtPage(page, tab);
}

// Everything that belongs to a single page is hidden first, whatever was open before, and then the
// wanted page is built up. Callers therefore need not know the previous page.
void ZQUIPanelPlayer::ShowPage(int32_t page) {
  static constexpr int32_t kHidden[] = {kPageEquip, kPagePrestige, kPageTitle, kPageBadge, kPageMount,
                                        cHorseChangeNameBox, cHorseTrainBox, cPresInfoPanel};
  for (int32_t i : kHidden)
    Show(Control(i), false);
  // Cleared before the tree is rebuilt, because MakeCampNode copies the selection into each node
  // as it creates it.
  m_selectedCamp = -1;
  RebuildPrestigeTree();
  Show(Control(cAttrPanel), false);
  m_currentPage = page;
  m_trainBoxOpen = false;
  Show(Control(page), true);
  // The equipment and badge pages share this one group. PlaceBadgeGroup moves it to the anchor of
  // the page being shown and makes it visible again, and on the other pages it stays hidden.
  Show(Control(cBadgeGroup), false);
  if (page == kPageEquip) {
    Show(Control(cAttrPanel), true);
    PlaceBadgeGroup(cEquipBadgeRef);
  } else if (page == kPageBadge) {
    PlaceBadgeGroup(cBadgePageBadgeRef);
  } else if (page == kPageMount) {
    EnterMountPage();
  }
}

// Closing the sheet also closes the horse depot panel. Opening it has no counterpart here.
void ZQUIPanelPlayer::OnSwitch(uint32_t, bool shown) {
  if (!shown) GetGameInterface().SetGamePanelVisible(APGT_HORSEDEPOT, GUPSS_HIDE);
}

void ZQUIPanelPlayer::FollowContainerData() {
  GeInfoDataBase* live = FindContainerData(GetMainPlayerId());
  if (live == m_containerData) return;
  // The groups leave the old list when they bind again or go; a list that was freed told them so.
  m_containerData = live;
  // Both comparisons in Update then fail, so the new list is shown in full even if its counts
  // happen to equal those of the old one.
  m_lastContainerCounter = -1;
  m_lastMountSlotCounter = -1;
}

void ZQUIPanelPlayer::BindSlotGroups() {
  // A container the layout lacks leaves its group unbound; one a script destroyed since keeps its
  // slot, which shows nothing.
  const auto bind = [this](ZQItemSlotGroup& group, const std::vector<GeWindowLink>& containers, uint8_t kind) {
    const bool complete = std::all_of(containers.begin(), containers.end(),
                                      [](const GeWindowLink& c) { return c.Ref().handle != 0 || c.Get(); });
    if (complete) group.BindLinks(containers, m_containerData, kind);
    else group.Bind({nullptr}, m_containerData, kind);
  };
  bind(m_mountGroup, m_mountContainers, 1);
  bind(m_equipGroup, m_equipContainers, 2);
  m_equipGroup.refreshAll = 1;
  m_equipGroup.skipEquipSound = 1;
}

// Polls instead of being told: each part compares a change count with the last one handled, so an
// unchanged tick does little more than these comparisons and setting the level-up button.
void ZQUIPanelPlayer::Update(float) {
  GeInfoDataBase* bound = m_containerData;
  FollowContainerData();
  // The groups are bound again only when the list was replaced by another one. While there is
  // none, Update ends on the next line and the sheet keeps what it shows.
  if (m_containerData != bound && m_containerData) BindSlotGroups();
  if (!m_containerData) return;
  // RefreshAttributes remembers the new counts, so this runs once per change. The event is fired
  // after it, when the sheet already shows the new values.
  if (m_attrWatch.HasChanged()) {
    RefreshAttributes();
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PlayerInfoReady");
  }
  if (int64_t(m_containerData->GetChangeCount()) != m_lastContainerCounter) {
    for (int32_t i = 0; i < 6; ++i) {
      // Slots are filled by item id, with 0 for an empty place.
      ZQItem* item = m_containerData->GetItemAt(GeBagInfoData::ToSlot(4, i));
      m_mountGroup.SetSlotItem(i, item ? item->GetId() : 0);
    }
    // A selected mount that left the container is no longer shown.
    if (m_selectedMount && !m_containerData->GetItemById(m_selectedMount)) {
      m_selectedMount = 0;
      RefreshMountDetails();
    }
    RefreshTrainBox();
    RefreshEquipSlots();
    // The list's count also moves for items that are not worn, such as the mounts above. The
    // appearance is rebuilt and the scripts are told only when the equipment group itself reports
    // a change.
    if (m_equipGroup.CommitChanges()) {
      RefreshMainPlayerAppearance();
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipChange", true);
    }
    m_lastContainerCounter = m_containerData->GetChangeCount();
  }
  if (auto* bag = dynamic_cast<GeBagInfoData*>(m_containerData)) {
    if (int64_t(bag->GetSizeChangeCount()) != m_lastMountSlotCounter) {
      int32_t open = 0, total = 0;
      // The mount tab is visible only while bag 4 has at least one open place, and the size count
      // keeps this from being worked out each tick.
      bag->GetSizes(4, open, total);
      Show(Control(kTabMount), open != 0);
      m_lastMountSlotCounter = bag->GetSizeChangeCount();
    }
  }
  if (m_mountGroup.CommitChanges()) RefreshMountList();
  // 6.
  GeWindow* button = Control(cLevelupBtn);
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Set at each tick rather than with the attributes, because being in the instance and the
  // LEVELUP check can change without any of the watched records changing. Experience equal to the
  // maximum is enough: 1000 of 1000 enables the button, 999 does not. The mask is the exact
  // opposite of the button.
  const bool enabled = base && !GetTTTSystem()->IsInTTTInstance() && CheckUseableInGTS("LEVELUP") &&
                       base->GetExp() >= base->GetMaxExp();
  if (button) button->SetEnable(enabled);
  Show(Control(cLevelupMask), !enabled);
}

void ZQUIPanelPlayer::RefreshEquipSlots() {
  if (!m_containerData) return;
  m_equippedHandles.clear();
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    ZQItem* item = m_containerData->GetItemAt(slot);
    // Items of other classes are displayed in their slot by the second loop but are left out of
    // this list.
    if (item && ZQItemCast<AxLocalEquip>(item)) m_equippedHandles.push_back(item->GetHandle());
  }
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    ZQItem* item = m_containerData->GetItemAt(slot);
    m_equipGroup.SetSlotItem(slot, item ? item->GetId() : 0);
    ZQItemSlot record;
    record.values[0] = 0, record.values[1] = -1, record.values[2] = -1, record.values[3] = 1;
    m_equipGroup.SetSlotRecord(slot, record);
    // SetSlotItem receives nothing but the item's id, so a change inside the same item would not
    // show in it. Such an item is therefore marked at every refresh.
    if (item && ZQItemCast<AxShikigamiEquip>(item)) m_equipGroup.MarkChanged(item->GetId());
  }
}

// Rewrites the whole sheet from one snapshot and ends with the parts that also depend on the base
// record: tower tip, titles, badges and standing buttons.
void ZQUIPanelPlayer::RefreshAttributes() {
  PlayerAttrSnapshot s;
  m_attrWatch.Fill(s, true);
  // Without the base record nothing is written and the texts already on the sheet stay.
  if (!s.valid) return;
  SetText(Control(cName), s.name);
  SetText(Control(cLevel), Num(s.level));
  const char* career = AxGetCareerName(s.career);
  SetText(Control(cJob), career ? career : " ");
  // 3. marriage
  if (s.marriageState == 1) {
    Show(Control(cMarriage), false), Show(Control(cMarriageText), false);
    Show(Control(cMarriageName), true), Show(Control(cMarriageNameText), true);
    // The names are put inside link mark-up below, where a delimiter in a name would end the field
    // early.
    const std::string self = EscapeLinkField(s.name), spouse = EscapeLinkField(s.spouseName);
    // The partner whose body kind is 0 comes first, whoever is looking, and the viewer's own name
    // is added at the end. If A has kind 0 and is married to B with number 7, A's sheet gives
    // "A,B,7,A", while B's sheet, with another kind, gives "A,B,7,B".
    const std::string& first = s.bodyKind == 0 ? self : spouse;
    const std::string& second = s.bodyKind == 0 ? spouse : self;
    const std::string data = first + "," + second + "," + std::to_string(s.marriageNumber) + "," + self;
    // Link type 21 is the one OnMessage answers when the link is clicked.
    SetText(Control(cMarriageNameText), "<img|image=Marrage_V50.Marrage_Heart_01><superlink|type=21|text=" + spouse +
                                            "|data=" + data + "><img|image=Marrage_V50.Marrage_Heart_02>");
  } else {
    Show(Control(cMarriage), true), Show(Control(cMarriageText), true);
    Show(Control(cMarriageName), false), Show(Control(cMarriageNameText), false);
    SetText(Control(cMarriageText), s.marriageState == 2 ? "冥思" : "未婚");
    // The tooltip is a script call stored as text, for example "AxCreateMarriageDynTips(true, 2,
    // 0)". The values are written into it now, so it has to be set again whenever they change.
    if (GeWindow* w = Control(cMarriageText))
      w->SetDynamicTooltipText(("AxCreateMarriageDynTips(true, " + Num(s.marriageState) + ", " +
                                Num(s.marriageNumber) + ")").c_str());
  }
  // 4.
  for (const auto& f : kFightTexts) SetText(Control(f.control), Num(s.fight[f.value]));
  // The three values the table cannot express: PK comes from the base record, and the two below
  // join a pair of attributes, so 120 and 150 read "120~150".
  SetText(Control(31), Num(s.pk));
  SetText(Control(38), Num(s.fight[12]) + "~" + Num(s.fight[13]));
  SetText(Control(40), Num(s.fight[14]) + "~" + Num(s.fight[15]));
  // 5.
  SetText(Control(cFight), std::string(FormatUIString(75)) + Num(s.fight[33]));
  SetText(Control(cDiscipline), std::string(FormatUIString(84)) + Num(s.fight[42]));
  // 6.
  const tagTITLE_CONFIG* title = TitleRow(s.titleId);
  const std::string titleText = TitleDisplay(title);
  if (GeWindow* w = Control(cTitle)) {
    w->SetText(titleText.c_str());
    // Without a title row the control keeps its previous style, while its tooltip is cleared.
    if (title) w->SetStyle(std::to_string(title->style).c_str());
    w->SetTooltipText(title ? title->desc.Get() : "");
  }
  SetText(Control(cCurTitleText), titleText);
  SetText(Control(cFamilyText), s.familyName);
  // 7.
  SetText(Control(cCurExp), std::to_string(s.exp));
  SetText(Control(cLevelupExp), std::to_string(s.needExp));
  SetTip(Control(cLevelupBtn), s.levelupTip);
  SetTip(Control(cLevelupMask), s.levelupTip);
  SetText(Control(cGrowth), std::to_string(s.growth));
  SetText(Control(cSeal), std::to_string(s.seal));
  SetText(Control(cServerLevelLimit), Num(s.serverLevelLimit));
  // 8.
  std::string limitTip;
  // Reaching the limit comes first, then a limit with days left, then one without. With a limit of
  // 60, level 60 takes the first text. Level 55 takes the second if 3 days remain and the third if
  // none do.
  if (s.level >= s.serverLevelLimit)
    limitTip = FormatStringTableText("E_STRING_PLAYERINFO_LEVEL_REACH_LIMIT");
  else if (s.daysToNextLimit > 0)
    limitTip = FormatStringTableText("E_STRING_PLAYERINFO_LEVEL_LIMIT");
  else
    limitTip = FormatStringTableText("E_STRING_PLAYERINFO_LEVEL_MAX");
  // Added under the first text as well as the second, as it depends on the days alone. The break
  // is put in only if there is a text above it.
  if (s.daysToNextLimit > 0) {
    if (!limitTip.empty()) limitTip += "<br>";
    limitTip += FormatStringTableText("E_STRING_PLAYERINFO_DAYS_TO_NEXT_LEVEL", int64_t(s.daysToNextLimit));
  }
  // A temporary limit replaces the whole tip, including the line about days. If it is 70 and
  // equals the server's limit, the text receives 70 and 71.
  const int32_t temp = CallLuaMacro("Temp.Level", "MaxLevelLimit");
  if (temp > 0 && temp == s.serverLevelLimit)
    limitTip = FormatStringTableText("E_STRING_PLAYERINFO_LEVEL_TEMP_MAX", int64_t(temp), int64_t(temp) + 1);
  SetTip(Control(cServerLevelLimitGroup), limitTip);
  // 9.
  std::string expTip = FormatStringTableText("E_STRING_PLAYERINFO_EXP_STORE_LIMIT", s.storedExp);
  if (s.expRate > 0) expTip += FormatStringTableText("E_STRING_PLAYERINFO_EXPRATE", s.expRate);
  SetTip(Control(cCurExp), expTip);
  // 10. no tier image yet: the badge background stays hidden.
  Show(Control(cTTTIconBG), false);
  // 11.
  UpdateTowerTip();
  RefreshTitleList();
  RefreshBadgeIcons();
  // Passed as a first show, not a move: the player has not stepped through the badges here.
  RefreshBadgeCarousel(false, true);
  UpdateWarStandingButtons();
}

void ZQUIPanelPlayer::UpdateTowerTip() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return;
  const std::string tier = Num(base->GetTowerValue());
  const int64_t remaining = base->GetScarRemaining();
  const std::string scarText = base->GetScarText();
  std::string tip;
  // The scar is shown only if its record has text, the display text is not empty and time remains.
  // If any of these fails, the plain tower text is used and the scar controls are hidden.
  if (base->GetScarRecord().text[0] != '\0' && !scarText.empty() && remaining > 0) {
    Show(Control(cScarIcon), true), Show(Control(cScarText), true);
    SetText(Control(cScarText), scarText);
    m_scarShown = true;
    // Seconds are rounded up to whole minutes before the split. 3661 seconds give 3720, which is 1
    // hour and 2 minutes, 3541 give 1 hour and 0 minutes, and a single second still reads as 1
    // minute.
    const std::string hours = Num((remaining + 59) / 3600), minutes = Num((remaining + 59) / 60 % 60);
    tip = FormatStringTableText("FAMILY_SCAR_TEXT_SHOW", tier.c_str(), scarText.c_str(), hours.c_str(), minutes.c_str());
    // The built-in wording steps in when the string table gives nothing.
    if (tip.empty())
      tip = FormatTemp("通天塔%s阶勇士<br><br>被%s血盟留下了耻辱刀疤<br>刀疤结束时间：%s小时%s分<br>可以通过击杀该标记的血盟来消除刀疤",
                       tier.c_str(), scarText.c_str(), hours.c_str(), minutes.c_str());
  } else {
    m_scarShown = false;
    tip = FormatStringTableText("FAMILY_SCAR_TEXT_HIDE", tier.c_str());
    if (tip.empty()) tip = FormatTemp("通天塔%s阶勇士<br>", tier.c_str());
    Show(Control(cScarIcon), false), Show(Control(cScarText), false);
  }
  SetTip(Control(cTTTIconBG), tip);
}

void ZQUIPanelPlayer::UpdateWarStandingButtons() {
  const uint64_t id = GetMainPlayerId();
  std::string kind;
  // The script's answer is matched exactly, so at most one of the two buttons is shown, and any
  // other text, also an empty one, hides both.
  GeLuaCall("AxGetWarStandingType").Invoke(GeLuaReadText, &kind, double(id));
  const bool castellan = kind == "Castellan", lord = kind == "Lord";
  Show(Control(cCastellanBtn), castellan);
  Show(Control(cLordBtn), lord);
  if (!castellan && !lord) return;
  const GeBaseInfoData* base = FindBaseInfoData(id);
  std::string tip;
  // The tip is written only if the call succeeds, and to the button that is visible.
  if (GeLuaCall("AxGetWarStandingTip").Invoke(GeLuaReadText, &tip, double(id), base ? base->GetName() : std::string()))
    SetTip(Control(castellan ? cCastellanBtn : cLordBtn), tip);
}

void ZQUIPanelPlayer::ClickLevelup() {
  PlayerAttrSnapshot s;
  // The limit is asked for again at the moment of the click, since the scripts' answer may have
  // changed since the sheet was last refreshed.
  m_attrWatch.Fill(s, true);
  if (!s.levelupLimited) {
    // The player's id fills the first 8 bytes and the remaining 4 stay zero. The level itself is
    // not raised here. The sheet follows when the records change.
    uint8_t body[12] = {};
    const uint64_t id = GetMainPlayerId();
    std::memcpy(body, &id, sizeof id);
    if (NetSystem* net = GetNetSystem()) net->SendMessage(kLevelupMessage, body, sizeof body);
    return;
  }
  GeWindow* button = Control(cLevelupBtn);
  // Disabling the button before the box opens keeps a second click from opening another one.
  // Update sets the button's state anew at its next run.
  if (button && button->IsEnabled(false)) {
    button->SetEnable(false);
    GetGameInterface().ShowMessageBox(s.levelupDetail.c_str(), 1, 0);
  }
}

// Turns a drop into a move request and changes no slot itself. The windows follow once the
// container list's count moves and Update refills them. The result is true in every case, also
// when nothing was requested.
bool ZQUIPanelPlayer::DropOnEquipSlot(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = UI();
  GeWindow* dragged = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  GeWindow* target = ui ? ui->GetWindow(msg.DestWindowId) : nullptr;
  if (!dragged || !target || !m_containerData) return true;
  const uint32_t form = dragged->GetFormHandle();
  // From the sheet itself or from the bag's form.
  ZQUIPanelGoods* bag = ZQUIPanelGoods::Get();
  const uint32_t bagForm = bag ? bag->GetMainForm() : 0;
  const GeWindow* mainForm = m_mainForm;
  // The zero tests matter: without a bag panel bagForm is 0, and a dragged window whose form
  // handle is 0 would otherwise pass as coming from the bag.
  const bool ours = (mainForm && form == mainForm->GetHandle()) || (bagForm && form == bagForm);
  if (!ours) return true;
  // Either window may be a container or something lying inside one. For the dragged window the
  // parent is tried first, for the target the window itself.
  auto* from = dynamic_cast<GeContainer*>(dragged->GetParent());
  if (!from) from = dynamic_cast<GeContainer*>(dragged);
  auto* to = dynamic_cast<GeContainer*>(target);
  if (!to) to = dynamic_cast<GeContainer*>(target->GetParent());
  if (!from || !to) return true;
  // The item is looked up by slot in the container list, so dragging from a slot that is empty by
  // now requests nothing.
  if (ZQItem* item = m_containerData->GetItemAt(from->GetSlotIndex())) AxRequestMoveItem(item->GetHandle(), to->GetSlotIndex(), 0, 0);
  return true;
}

int32_t ZQUIPanelPlayer::OnMessage(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = UI();
  GeWindow* src = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  GameInterface& gi = GetGameInterface();
  // The mount handlers see each message first. A negative answer means they did not take it,
  // anything else is final.
  if (const int32_t mount = OnMountMessage(msg, src); mount >= 0) return mount;
  switch (msg.Msg) {
    case kMsgLButtonDown:
      if (src == Control(cTurnAvatarLeft)) gi.TurnAvatarCanvas("PlayerAvatar", true, true);
      if (src == Control(cTurnAvatarRight)) gi.TurnAvatarCanvas("PlayerAvatar", false, true);
      if (src == Control(cTurnHorseLeft)) gi.TurnAvatarCanvas("HorseAvatar", true, true);
      if (src == Control(cTurnHorseRight)) gi.TurnAvatarCanvas("HorseAvatar", false, true);
      return UMR_HANDLE;
    case kMsgLButtonUp: {
      const char* canvas = (src && (src == Control(cTurnAvatarLeft) || src == Control(cTurnAvatarRight))) ? "PlayerAvatar"
                           : (src && (src == Control(cTurnHorseLeft) || src == Control(cTurnHorseRight))) ? "HorseAvatar"
                                                                                                           : nullptr;
      // Turning is stopped in both directions, so the release need not know which arrow started
      // it.
      if (canvas) gi.TurnAvatarCanvas(canvas, true, false), gi.TurnAvatarCanvas(canvas, false, false);
      for (int32_t r = 0; src && r < m_titleRowCount; ++r) {
        // The row's button wears or takes off the title as well as selecting it, whereas the row's
        // text only selects.
        if (src == m_titleBtn[size_t(r)]) ClickTitleRow(r, true);
        if (src == m_titleText[size_t(r)]) ClickTitleRow(r, false);
      }
      return UMR_HANDLE;
    }
    case kMsgMouseEnter:
      if (src && src == Control(cTTTIconBG) && m_scarShown) UpdateTowerTip();
      return UMR_HANDLE;
    case kMsgButtonClick: {
      // Pairs of tab and page control. ShowPage does the rest, so a new page needs an entry here
      // and one in its hidden list.
      static constexpr int32_t kTabs[][2] = {{kTabOverview, kPageEquip}, {kTabMount, kPageMount},
                                             {kTabPrestige, kPagePrestige}, {kTabTitle, kPageTitle}, {kTabBadge, kPageBadge}};
      for (const auto& t : kTabs)
        if (src && src == Control(t[0])) ShowPage(t[1]);
      if (src && src == Control(cClosePanel)) ShowForm(GUPSS_HIDE);
      if (src && src == Control(cAttrClose)) Show(Control(cAttrPanel), false), Show(Control(cSideContainer), false);
      if (src && src == Control(cLevelupBtn)) ClickLevelup();
      if (src && src == Control(cClosePrestigeInfo)) {
        Show(Control(cPresInfoPanel), false), Show(Control(cSideContainer), false);
        // The selection has to go before the rebuild, otherwise the node would be created as
        // selected again.
        m_selectedCamp = -1;
        RebuildPrestigeTree();
      }
      // The page number may leave its range here. RefreshBadgeIcons brings it back before using
      // it.
      if (src && src == Control(cBadgePrePage)) --m_badgeIconPage, RefreshBadgeIcons();
      if (src && src == Control(cBadgeNextPage)) ++m_badgeIconPage, RefreshBadgeIcons();
      if (src && src == Control(cBadgeSelectPre)) BadgeMove(-1);
      if (src && src == Control(cBadgeSelectNext)) BadgeMove(1);
      return UMR_HANDLE;
    }
    case kMsgGoodsLeftClick: {
      // The click may come from the item's window inside the container or from the container
      // itself, so the parent is tried before the source.
      auto* container = src ? dynamic_cast<GeContainer*>(src->GetParent()) : nullptr;
      if (!container) container = dynamic_cast<GeContainer*>(src);
      ZQItem* item = container && container->GetGoodsId() && m_containerData
                         ? m_containerData->GetItemAt(container->GetSlotIndex())
                         : nullptr;
      if (!item) return UMR_HANDLE;
      // wParam alone gives 2, lParam alone gives 1, both or neither give 0. Here only 2 has an
      // effect: it puts the item's link into the chat input.
      const int32_t kind = (msg.wParam && !msg.lParam) ? 2 : (!msg.wParam && msg.lParam) ? 1 : 0;
      if (kind == 2) AddChatInputText(item->BuildChatLink(1).c_str());
      if (m_currentPage == kPageEquip) {
        // With an operate mode active, clicking worn equipment repairs it: mode 1 passes 0 and
        // mode 2 passes 1. Without a mode object the mode is 0 and nothing is repaired.
        const int32_t mode = AxGameOperateMode::Peek() ? AxGameOperateMode::Peek()->GetMode() : 0;
        if (mode == 1 || mode == 2) gi.RepairItem(item->GetHandle(), mode == 1 ? 0 : 1);
      }
      return UMR_HANDLE;
    }
    case kMsgGoodsRightClick: {
      auto* container = src ? dynamic_cast<GeContainer*>(src->GetParent()) : nullptr;
      if (!container) container = dynamic_cast<GeContainer*>(src);
      ZQItem* item = container && m_containerData ? m_containerData->GetItemAt(container->GetSlotIndex()) : nullptr;
      // Unlike the left click, an empty slot is reported too, with 0 as the handle, so scripts
      // listening for this event must expect that.
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RightClickPlayerEquip", item ? double(item->GetHandle()) : 0.0);
      return UMR_HANDLE;
    }
    case kMsgGoodsDragPosition:
    case kMsgGoodsExchange:
      if (m_currentPage != kPageMount) DropOnEquipSlot(msg);
      return UMR_HANDLE;
    case kMsgScrollbarNotify:
      if (src && src == Control(cTitleScrollbar)) ScrollTitlesTo(msg.MsgData);
      return UMR_HANDLE;
    case kMsgMouseWheel:
      // The amount arrives unsigned, and the cast restores its sign: 0xFFFFFFFF becomes -1 and
      // moves the list one row down.
      ScrollTitles(int32_t(msg.MsgData));
      return UMR_PASS;
    case kMsgLinkCakeClick:
      if (auto* cake = dynamic_cast<GeUILinkCake*>(src); cake && cake->GetLinkType() == 21) {
        // With lParam set the link's text goes into the chat input, otherwise the click is handed
        // to the scripts.
        if (msg.lParam) AddChatInputText(cake->GetText().c_str());
        else
          GeLuaCall("Ax_OnSuperLinkClick")
              .Invoke(nullptr, nullptr, double(msg.SrcWindowId), double(msg.MsgData), double(msg.wParam), 0.0);
      }
      return UMR_HANDLE;
    case kMsgNifPlayFinish:
      // The end of the animation only settles the previous index. The first argument keeps the
      // carousel from being drawn and played again.
      if (src && src == Control(cBadgeSelectNif)) RefreshBadgeCarousel(true, false);
      return UMR_HANDLE;
    case kMsgMsgBox:
      return UMR_HANDLE;
    case kMsgKeyDown:
      // While the rename box is open, Return counts as handled and goes no further. The key is
      // accepted from either field of the message, and other keys pass on.
      return (msg.MsgData == kVkReturn || msg.wParam == kVkReturn) && Control(cHorseChangeNameBox) &&
                     Control(cHorseChangeNameBox)->IsVisible(false)
                 ? UMR_HANDLE
                 : UMR_PASS;
    default:
      return UMR_PASS;
  }
}

// ---- titles

void ZQUIPanelPlayer::RefreshTitleList() {
  // Row backgrounds end up shown for the listed rows only; each is set once, so a shown row does
  // not go through hidden (and its "UIVisible" event) on every refresh.
  size_t listed = 0;
  const auto showListed = [&] {
    for (size_t r = 0; r < m_titleBg.size(); ++r) Show(m_titleBg[r], r < listed);
  };
  TitleSystem* titles = GetTitleSystem();
  // Without the title system no row is listed, so all row backgrounds are hidden.
  if (!titles) return showListed();
  const AxTitleTable* table = FindStoredTable<AxTitleTable>();
  bool clamped = false;
  if (table) {
    // The worn title as the attribute snapshot has it: the base record's.
    const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
    const int32_t worn = self ? int32_t(self->GetTitleId()) : 0;
    // Owned titles with their rows, largest sort value first, equal ones in id order (a stable
    // sort of the ids in order); the list's storage is kept between refreshes.
    std::vector<OwnedTitle>& rows = m_ownedTitles;
    rows.clear();
    const uint8_t* owned = titles->GetData().titles;
    for (int32_t id = 0; id < kTitleIdCount; ++id) {
      // The ownership data is one bit per title, so a zero byte rules out eight ids at once. With
      // byte 2 zero, id 16 jumps to 23 and the loop's own step goes on to 24.
      if (id % 8 == 0 && owned[id / 8] == 0) {
        id += 7;
        continue;
      }
      if (!titles->HasTitle(uint8_t(id))) continue;
      // An owned title without a table row is left out, as there would be neither text nor sort
      // value for it.
      if (const tagTITLE_CONFIG* row = table->FindRow(id)) rows.push_back(OwnedTitle{row, id});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const OwnedTitle& a, const OwnedTitle& b) { return a.row->sort > b.row->sort; });
    m_titleIds.clear();
    // The sorted ids are kept beyond this refresh because ClickTitleRow turns a clicked row into a
    // title through them.
    for (const OwnedTitle& t : rows) m_titleIds.push_back(t.id);
    const int32_t count = int32_t(m_titleIds.size());
    // The number of offsets at which the window of rows can stand. 12 titles in 5 rows give 8
    // positions, offsets 0 to 7. 3 titles give 1, never less, so the clamps that use this value
    // minus one keep a valid range.
    m_scrollPositions = std::max(1, count - m_titleRowCount + 1);
    // Happens when the list became shorter than the place scrolled to. The flag tells SetScrollbar
    // that the thumb has to be moved as well.
    if (m_scrollOffset > m_scrollPositions - 1) m_scrollOffset = m_scrollPositions - 1, clamped = true;
    // p is the place in the sorted list and r the row on the screen: at offset 3, row 0 shows the
    // fourth title.
    for (int32_t p = m_scrollOffset; p < m_scrollOffset + m_titleRowCount && p < count; ++p) {
      const size_t r = size_t(p - m_scrollOffset);
      const int32_t id = m_titleIds[size_t(p)];
      const tagTITLE_CONFIG* row = rows[size_t(p)].row;
      listed = r + 1;
      if (auto* box = dynamic_cast<GeCheckbox*>(m_titleBtn[r].Get())) box->SetChecked(id == worn);
      // The selection follows the title's id, so when new titles reorder the list the highlight
      // moves along with a title that is in view.
      if (id == m_selectedTitle) m_selectedRow = p;
      if (GeWindow* text = m_titleText[r]) {
        text->SetText(TitleDisplay(row).c_str());
        text->SetStyle(std::to_string(row->style).c_str());
        // An unseen title flashes until its row is clicked, and passing false also stops a flash
        // left in this row by another title.
        GetGameInterface().FlashWindow(text->GetHandle(), m_titleUnseen[size_t(id)] != 0);
      }
    }
  }
  showListed();
  SetScrollbar(clamped);
  const int32_t count = int32_t(m_titleIds.size());
  // With fewer titles than the selected place, the selection is dropped and the two description
  // texts below become empty.
  if (m_selectedRow >= count) m_selectedRow = -1, m_selectedTitle = -1;
  const tagTITLE_CONFIG* selected = m_selectedTitle >= 0 && table ? table->FindRow(m_selectedTitle) : nullptr;
  SetText(Control(cTitleProp), selected ? selected->desc.Get() : "");
  SetText(Control(cTitleInfo), selected ? selected->desc.Get() : "");
  // The check mark of the text control shows the selection, that of the button the worn title.
  // Place 6 at offset 4 marks row 2. A selection scrolled out of view matches no row.
  for (int32_t r = 0; r < m_titleRowCount; ++r)
    if (auto* box = dynamic_cast<GeCheckbox*>(m_titleText[size_t(r)].Get()))
      box->SetChecked(m_selectedRow >= 0 && m_selectedRow - m_scrollOffset == r);
}

void ZQUIPanelPlayer::SetScrollbar(bool clamped) {
  GeWindow* bar = Control(cTitleScrollbar);
  Show(bar, m_scrollPositions > 1);
  // A single position needs no bar, and returning here also protects the division by
  // m_scrollPositions - 1 below.
  if (m_scrollPositions <= 1 || !bar || !UI()) return;
  if (m_scrollPositions != m_lastSentRange) {
    UI()->SendUIMessage(kMsgScrollbarRange, 0, bar->GetHandle(), uint32_t(m_scrollPositions), 0, 0, 0);
    m_lastSentRange = m_scrollPositions;
  }
  // The thumb is moved only if the offset was corrected. Otherwise it already stands where the
  // player or ScrollTitles put it. The value is in thousandths of the way: of 8 positions, offset
  // 3 gives 428 and offset 7 gives 1000.
  if (clamped)
    UI()->SendUIMessage(kMsgScrollbarValue, 0, bar->GetHandle(),
                        uint32_t(int64_t(m_scrollOffset) * 1000 / (m_scrollPositions - 1)), 0, 0, 0);
}

void ZQUIPanelPlayer::ClickTitleRow(int32_t row, bool button) {
  const int32_t p = row + m_scrollOffset;
  // A click below the last title clears the selection, and nothing is requested or marked as seen.
  if (p < 0 || p >= int32_t(m_titleIds.size())) {
    m_selectedRow = -1, m_selectedTitle = -1;
    return;
  }
  m_selectedRow = p;
  m_selectedTitle = m_titleIds[size_t(p)];
  if (button) {
    const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
    const bool worn = base && base->GetTitleId() == m_selectedTitle;
    // Choosing the title already worn asks for title 0, which takes it off. The mark for the worn
    // title changes only when the base record reports the new id.
    if (TitleSystem* titles = GetTitleSystem()) titles->RequestChangeTitle(uint8_t(worn ? 0 : m_selectedTitle));
  }
  // Must be cleared before MarkTitleSeen, which stores 1 or 0 according to this flag.
  m_titleUnseen[size_t(m_selectedTitle)] = 0;
  MarkTitleSeen(m_selectedTitle);
}

void ZQUIPanelPlayer::ScrollTitles(int32_t delta) {
  // A positive amount moves towards the start of the list. The clamp keeps the offset between 0
  // and the last position.
  m_scrollOffset = std::clamp(m_scrollOffset - delta, 0, m_scrollPositions - 1);
  if (GeWindow* bar = Control(cTitleScrollbar); bar && UI())
    UI()->SendUIMessage(kMsgScrollbarValue, 0, bar->GetHandle(),
                        m_scrollPositions > 1 ? uint32_t(int64_t(m_scrollOffset) * 1000 / (m_scrollPositions - 1)) : 0,
                        0, 0, 0);
  RefreshTitleList();
}

void ZQUIPanelPlayer::ScrollTitlesTo(uint32_t value) {
  // Turns the bar's thousandths back into an offset. With 8 positions, 500 gives 4, and 1000 gives
  // 8, which the clamp below lowers to 7.
  const int64_t offset = int64_t(value) * m_scrollPositions / 1000;
  if (offset == m_scrollOffset) return;
  m_scrollOffset = int32_t(std::clamp<int64_t>(offset, 0, m_scrollPositions - 1));
  RefreshTitleList();
}

GeIniDocument* ZQUIPanelPlayer::SeenFlagsDocument(std::string& section) const {
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  if (!config) return nullptr;
  // The name and the id together keep the marks of several characters apart within one
  // configuration document.
  section = GetEnterWorldValues().roleName + std::to_string(static_cast<long long>(GetMainPlayerId()));
  return &config->GetPlayerConfig();
}

void ZQUIPanelPlayer::LoadTitleSeenFlags() {
  std::string section;
  GeIniDocument* doc = SeenFlagsDocument(section);
  // Only a stored 1 counts as seen. A missing entry, or no document at all, leaves the title
  // unseen.
  for (int32_t id = 0; id < kTitleIdCount; ++id)
    m_titleUnseen[size_t(id)] = !doc || doc->GetInt(section, "title" + std::to_string(id)) != 1;
}

void ZQUIPanelPlayer::MarkTitleSeen(int32_t id) {
  if (id < 0 || id >= kTitleIdCount) return;
  std::string section;
  GeIniDocument* doc = SeenFlagsDocument(section);
  if (!doc) return;
  doc->SetInt(section, "title" + std::to_string(id), m_titleUnseen[size_t(id)] ? 0 : 1);
  // Saved at once, so the mark does not depend on the panel being closed properly.
  AxPlayerServerConfig::Instance()->SavePlayerConfig();
}

// ---- prestige

void ZQUIPanelPlayer::AddCamp(int32_t campId) {
  const AxCampInfoTable* table = FindStoredTable<AxCampInfoTable>();
  const tagCAMP_INFO* row = table ? table->FindRow(campId) : nullptr;
  // A camp without a row and one whose row names no group are treated alike: both go to the
  // ungrouped list.
  const std::string group = row && row->group.Get() ? row->group.Get() : "";
  auto addOnce = [campId](std::vector<int32_t>& list) {
    // The display table may name a camp more than once, and a second entry would give it two nodes
    // in the tree.
    if (std::find(list.begin(), list.end(), campId) == list.end()) list.push_back(campId);
  };
  if (group.empty()) return addOnce(m_ungroupedCamps);
  for (PrestigeGroup& g : m_prestigeGroups)
    if (g.name == group) return addOnce(g.camps);
  m_prestigeGroups.push_back({group, {campId}});
}

// Groups and camps appear in the order of the display table. Camps it does not name follow in
// order of their number, so none from 1 to kCampCount is lost.
void ZQUIPanelPlayer::BuildPrestigeGroups() {
  m_prestigeGroups.clear();
  m_ungroupedCamps.clear();
  bool marked[GeBaseInfoData::kCampCount + 1] = {};
  if (const AxCampDisplayTable* display = FindStoredTable<AxCampDisplayTable>()) {
    for (int32_t i = 0; i < display->GetCount(); ++i) {
      const int32_t camp = display->GetRecord(i)->value2;
      // The range is tested because the number comes from table data and is used as an array
      // index. The extra element lets camp numbers index directly from 1.
      if (camp >= 1 && camp <= int32_t(GeBaseInfoData::kCampCount)) marked[camp] = true;
      AddCamp(camp);
    }
  }
  for (int32_t camp = 1; camp <= int32_t(GeBaseInfoData::kCampCount); ++camp)
    if (!marked[camp]) AddCamp(camp);
}

void ZQUIPanelPlayer::ClearPrestigeNodes() {
  // The list holds the roots alone, and their destructors delete the camps. The tree must have
  // been cleared before, since it was given the same nodes.
  for (ITVNode_DataPrestige* node : m_prestigeNodes) delete node;
  m_prestigeNodes.clear();
}

ITVNode_DataPrestige* ZQUIPanelPlayer::MakeCampNode(int32_t campId, ITVNode_DataPrestige* root) {
  const AxCampInfoTable* table = FindStoredTable<AxCampInfoTable>();
  const tagCAMP_INFO* row = table ? table->FindRow(campId) : nullptr;
  // No leaf is made for a camp unknown to the table, so callers must accept null.
  if (!row) return nullptr;
  auto* node = new ITVNode_DataPrestige;
  node->parent = root;
  node->campId = campId;
  node->selected = campId == m_selectedCamp;
  node->campRow = row;
  node->name = row->name.Get() ? row->name.Get() : "";
  if (CampSystem* camps = GetCampSystem()) {
    int32_t progress = 0, range = 0;
    node->level = camps->GetPrestigeInfo(campId, progress, range, node->levelName);
    node->current = progress, node->maximum = range;
  }
  // This hands the node over to the root, which deletes it.
  root->children.push_back(node);
  return node;
}

void ZQUIPanelPlayer::RebuildPrestigeTree() {
  auto* tree = dynamic_cast<GeUITTreeView*>(m_tree.Get());
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Checked before anything is cleared, so the existing tree survives if the data needed to build
  // a new one is absent.
  if (!tree || !base || !FindStoredTable<AxCampInfoTable>()) return;
  // The tree lets go of its nodes before they are deleted.
  tree->Clear();
  ClearPrestigeNodes();
  auto addRoot = [&](const std::string& name, const std::vector<int32_t>& camps) {
    std::vector<int32_t> held;
    for (int32_t camp : camps) {
      const GeBaseInfoData::PrestigeEntry* entry = base->GetPrestigeEntry(uint32_t(camp));
      // Only camps with a state other than 0 are listed, and a group left with none gets no root.
      if (entry && entry->state != 0) held.push_back(camp);
    }
    if (held.empty()) return;
    auto* root = new ITVNode_DataPrestige;
    root->name = name;
    m_prestigeNodes.push_back(root);
    tree->AddNode(root);
    for (int32_t camp : held)
      if (ITVNode_DataPrestige* child = MakeCampNode(camp, root)) tree->AddNode(child);
  };
  for (const PrestigeGroup& g : m_prestigeGroups) addRoot(g.name, g.camps);
  addRoot("未知阵营组", m_ungroupedCamps);
  tree->LayoutNodes();
}

// Keeps a nearly empty or nearly full bar distinguishable from the real ends: 1 of 1000 shows as
// 0.02 and 995 of 1000 as 0.98, while 0 and 1000 stay exact. A maximum of 0 gives 0 and avoids the
// division.
float ZQUIPanelPlayer::PrestigeProgress(int32_t current, int32_t maximum) {
  if (maximum <= 0) return 0.0f;
  float v = float(current) / float(maximum);
  if (v > 0.0f && v < 0.02f) v = 0.02f;
  if (v > 0.98f && v < 1.0f) v = 0.98f;
  return v;
}

void ZQUIPanelPlayer::LayoutPrestigeNode(GeWindow* nodeWindow, ITVNode_Data* data) {
  auto* node = dynamic_cast<ITVNode_DataPrestige*>(data);
  if (!node || !nodeWindow) return;
  auto find = [nodeWindow](const char* name) { return nodeWindow->FindChild(name); };
  // A node without a parent is a group's heading, which has just a caption and the open or closed
  // mark.
  if (!node->parent) {
    SetText(find("ShengWangRootCaption"), node->name);
    Show(find("ShengWangRootOpen"), node->expanded);
    Show(find("ShengWangRootClose"), !node->expanded);
    return;
  }
  GeWindow* normal = find("ShengWangLeafNormalBG");
  GeWindow* hover = find("ShengWangLeafHoverBG");
  GeWindow* pushed = find("ShengWangLeafPushedBG");
  GeWindow* text = find("ShengWangText");
  SetText(find("ShengWangName"), node->name);
  if (GeWindow* progress = find("ShengWangProgress")) {
    if (auto* bar = dynamic_cast<GeProgress*>(progress); bar && node->maximum > 0)
      bar->SetProgress(PrestigeProgress(node->current, node->maximum));
    std::string image;
    GeLuaCall("Prestige_GetBackgroundImg").Invoke(GeLuaReadText, &image, node->level);
    progress->SetProperty("Image", image.c_str());
  }
  if (normal) {
    std::string image;
    GeLuaCall("Prestige_GetProgressImg").Invoke(GeLuaReadText, &image, node->level);
    normal->SetProperty("Image", image.c_str());
    normal->SetVisible(true);
  }
  auto* view = dynamic_cast<GeUITTreeViewNode*>(nodeWindow);
  const std::string values = Num(node->current) + "/" + Num(node->maximum);
  // Tested in order of precedence: pressed, hovered, selected, plain. Hovered and selected leaves
  // show figures such as "300/1000", a plain one shows the level's name.
  if (view && view->IsPressed()) {
    Show(hover, false), Show(pushed, true);
    const auto* row = static_cast<const tagCAMP_INFO*>(node->campRow);
    SetText(Control(cPrestigeInfo), row && row->desc.Get() ? row->desc.Get() : "");
    Show(Control(cPresInfoPanel), true), Show(Control(cSideContainer), true);
    // Remembered so that the node made for this camp at the next rebuild starts as selected.
    m_selectedCamp = node->campId;
  } else if (view && view->IsHover()) {
    SetText(text, values);
    Show(hover, true), Show(pushed, false);
  } else if (node->selected) {
    SetText(text, values);
    Show(hover, false), Show(pushed, true);
  } else {
    SetText(text, node->levelName);
    Show(hover, false), Show(pushed, false);
  }
}

// ---- badges

void ZQUIPanelPlayer::RefreshBadgeIcons() {
  const std::vector<std::string> texts = AxBadgeInfoProvider::Instance().BuildBadgeIconTexts(OwnBadgeIds());
  // Three texts per badge in a row: the tooltip, the normal image, and the image used for both
  // hovering and pressing.
  const int32_t n = int32_t(texts.size() / 3);
  // Rounded up, so one badge more than fits on a page opens a second page, and no badges give 0
  // pages.
  const int32_t pages = (n + kBadgeIcons - 1) / kBadgeIcons;
  Show(Control(cBadgePageGroup), pages > 1);
  if (GeWindow* w = Control(cBadgeNextPage)) w->SetEnable(true);
  if (GeWindow* w = Control(cBadgePrePage)) w->SetEnable(true);
  // The inner maximum keeps the upper bound from being -1 when there are no pages, as clamp needs
  // bounds in order.
  m_badgeIconPage = std::clamp(m_badgeIconPage, 0, std::max(0, pages - 1));
  // Also true for 0 pages, so with no badges both arrows end up disabled.
  if (m_badgeIconPage >= pages - 1)
    if (GeWindow* w = Control(cBadgeNextPage)) w->SetEnable(false);
  if (m_badgeIconPage == 0)
    if (GeWindow* w = Control(cBadgePrePage)) w->SetEnable(false);
  for (int32_t i = 0; i < kBadgeIcons; ++i) {
    GeWindow* icon = m_badgeIcons[size_t(i)];
    const int32_t b = m_badgeIconPage * kBadgeIcons + i;
    if (!icon) continue;
    if (b >= n) {
      icon->SetVisible(false);
      continue;
    }
    icon->SetVisible(true);
    icon->SetTooltipText(texts[size_t(b) * 3].c_str());
    icon->SetProperty("NormalImage", texts[size_t(b) * 3 + 1].c_str());
    icon->SetProperty("HoverImage", texts[size_t(b) * 3 + 2].c_str());
    icon->SetProperty("PushedImage", texts[size_t(b) * 3 + 2].c_str());
  }
}

// If the group or the anchor is missing, the group stays hidden, as ShowPage left it.
void ZQUIPanelPlayer::PlaceBadgeGroup(int32_t anchorIndex) {
  GeWindow* group = Control(cBadgeGroup);
  GeWindow* anchor = Control(anchorIndex);
  if (!group || !anchor) return;
  group->SetPosition(anchor->GetPosition());
  group->SetVisible(true);
  RefreshBadgeIcons();
}

void ZQUIPanelPlayer::BadgeMove(int32_t delta) {
  // May step outside the list. RefreshBadgeCarousel clamps the index before it is used.
  m_badgeIndex += delta;
  RefreshBadgeCarousel(false, false);
}

void ZQUIPanelPlayer::RefreshBadgeCarousel(bool animationFinished, bool firstShow) {
  if (animationFinished) {
    m_badgePrevIndex = m_badgeIndex;
    return;
  }
  const AxBadgeTable* table = FindStoredTable<AxBadgeTable>();
  std::vector<const tagres_badges*> badges;
  // Badges without a table row are skipped, so the index counts the badges that can be shown, not
  // those owned.
  for (int32_t id : OwnBadgeIds())
    if (const tagres_badges* row = table ? table->FindRow(id) : nullptr) badges.push_back(row);
  const int32_t n = int32_t(badges.size());
  if (GeWindow* w = Control(cBadgeSelectNext)) w->SetEnable(true);
  if (GeWindow* w = Control(cBadgeSelectPre)) w->SetEnable(true);
  m_badgeIndex = std::clamp(m_badgeIndex, 0, std::max(0, n - 1));
  if (m_badgeIndex >= n - 1)
    if (GeWindow* w = Control(cBadgeSelectNext)) w->SetEnable(false);
  if (m_badgeIndex == 0)
    if (GeWindow* w = Control(cBadgeSelectPre)) w->SetEnable(false);
  if (n < 1) {
    SetText(Control(cBadgeCurrentName), ""), SetText(Control(cBadgeCurrentDesc), "");
    Show(Control(cBadgeEmptyTip), true);
  } else {
    SetText(Control(cBadgeCurrentName), badges[size_t(m_badgeIndex)]->name.Get());
    SetText(Control(cBadgeCurrentDesc), badges[size_t(m_badgeIndex)]->desc.Get());
    Show(Control(cBadgeEmptyTip), false);
  }
  Show(Control(cBadgeEmptyImage), n < 1);
  const bool left = m_badgeIndex < m_badgePrevIndex;
  // Places the six planes around the current badge: on plane 3 after a step back, on plane 4
  // otherwise. Arriving at badge 5 by a step forward shows badges 2 to 7, and by a step back
  // badges 3 to 8.
  const int32_t base = left ? m_badgeIndex - 3 : m_badgeIndex - 4;
  auto* nif = dynamic_cast<GeUINif*>(Control(cBadgeSelectNif));
  static constexpr const char* kPlanes[] = {"Plane01", "Plane02", "Plane03", "Plane04", "Plane05", "Plane06"};
  static constexpr const char* kEffects[] = {"FX_01", "FX_02", "FX_03", "FX_04", "FX_05", "FX_06"};
  for (int32_t k = 1; k <= 6; ++k) {
    const int32_t g = base + k;
    // Near the ends some planes have no badge and are hidden. At badge 0 without a step back,
    // planes 1 to 3 would need badges -3 to -1, and plane 4 shows badge 0.
    const bool shown = g >= 0 && g < n;
    if (nif) {
      if (shown) nif->SetBaseMap(kPlanes[k - 1], badges[size_t(g)]->picture.Get());
      nif->SetNodeVisible(kEffects[k - 1], shown);
    }
  }
  // A step back gives sequence 2 at speed 1 without the jump. A step forward gives sequence 1 at
  // speed -1 with it. A first show reverses the jump and nothing else.
  m_carouselPlay.sequence = left ? 2 : 1;
  m_carouselPlay.speed = left ? 1.0f : -1.0f;
  m_carouselPlay.jumpToEnd = left ? firstShow : !firstShow;
  if (nif) nif->Replay(true);
  // Needed for the next comparison: a refresh without a move then finds equal indices and does not
  // count as a step back.
  m_badgePrevIndex = m_badgeIndex;
}
