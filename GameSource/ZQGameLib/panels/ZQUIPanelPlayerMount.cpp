// The character sheet's mount page (page 51): the six mount slots 156..161, the selected mount's
// details, stars and model, its training box and the deploy, rest, ride, rename, release, train
// and power-up buttons.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxPanelWindows.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeEffectImage.h"
#include "ui/widgets/GeProgress.h"

namespace {

using axpanelwindows::ContainerOf;
using axpanelwindows::Enable;
using axpanelwindows::Show;
using axpanelwindows::SetText;

// Message ids the page acts on. OnMountMessage answers -1 for every other message, which leaves it
// to the sheet.
enum : uint32_t {
  kMsgKeyDown = 201, kMsgButtonClick = 401, kMsgGoodsLeftClick = 502, kMsgGoodsDragPosition = 507,
  kMsgGoodsExchange = 508, kMsgMsgBox = 10003,
};
constexpr uint32_t kVkReturn = 0x0D;
constexpr int32_t kMountBag = 4, kMountSlots = 6;
// Mount states compared with the pro record's state field. RefreshMountList uses 0 for a slot
// without a mount, so 0 has to stay outside these values.
constexpr int32_t kStateRest = 1, kStateFighting = 2, kStateBreed = 3;
constexpr int32_t kRefinePanel = 43, kPlayerPanel = 1;
constexpr float kModelSize = 250.0f;

// The page's controls in the sheet's table.
enum : int32_t {
  // Several entries are the first index of a run that the code reaches by adding an offset. The
  // three star runs hold ten each (cStarEmpty 75..84, cStar 85..94, cShine 95..104) and lie back
  // to back with cHorse 105..110 and cBreedText 111..116. The trainer controls come in threes,
  // except cTrainItemText and cTrainItemNumText, which have two per trainer: trainer index 1 uses
  // 139 and 140, and 145 and 146. Changing one index means checking every loop that steps from it.
  cAvatar = 52, cTurnLeft = 53, cTurnRight = 54, cBreedProgress = 55, cExpProgress = 56, cBreedProgressText = 57,
  cExpProgressText = 58, cName = 59, cLevel = 60, cSpecies = 61, cSex = 62, cPowerupText = 63, cSpeed = 64,
  cCourage = 65, cStable = 66, cRideLevel = 67, cFoster = 68, cMountButton = 69, cStateButton = 70,
  cReleaseButton = 71, cTrainButton = 72, cPowerupButton = 73, cChangeNameButton = 74, cStarEmpty = 75,
  cStar = 85, cShine = 95, cHorse = 105, cBreedText = 111, cNameBox = 117, cNameInput = 118, cNameApply = 119,
  cNameCancel = 120, cTrainBox = 121, cTrainItem = 122, cTrainBG = 125, cTrainEffect = 128, cTrainer = 131,
  cTrainItemButton = 134, cTrainItemText = 137, cTrainItemNumText = 143, cTrainApply = 149, cTrainClose = 150,
};
constexpr const char* kCanvas = "HorseAvatar";

GeUIModuleImpl* UI() { return GeUIModuleImpl::Peek(); }
void SetStyle(GeWindow* w, const char* style) {
  if (w) w->SetStyle(style);
}
// Does nothing when the control is missing or is not a GeProgress, because the cast then gives
// null.
void SetProgress(GeWindow* w, float fraction) {
  if (auto* bar = dynamic_cast<GeProgress*>(w)) bar->SetProgress(fraction);
}
std::string Pair(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

// Values from 3 up give an empty text instead of reading past the table: 1 gives the second entry,
// 3 gives "".
const char* SexText(uint8_t sex) {
  static const char* const kTexts[] = {"未定义", "雄性", "雌性"};
  return sex < 3 ? kTexts[sex] : "";
}


}  // namespace

// Compares each slot's goods id with the selection, so at most the slots showing that mount are
// marked and the others are unmarked in the same pass. The test against 0 keeps a slot whose goods
// id is 0 from being marked while nothing is selected.
void ZQUIPanelPlayer::HighlightMount() {
  for (int32_t i = 0; i < kMountSlots; ++i)
    if (auto* c = dynamic_cast<GeContainer*>(Control(cHorse + i)))
      c->SetGoodsSelected(m_selectedMount != 0 && c->GetGoodsId() == m_selectedMount);
}

// The id is stored first because RefreshMountDetails reads m_selectedMount, and it also redraws
// the highlight, so no separate HighlightMount call is needed. The refine panel is told only when
// Get() finds one.
void ZQUIPanelPlayer::SelectMount(uint64_t id) {
  m_selectedMount = id;
  RefreshMountDetails();
  if (AxUIPanelHorseRefine* refine = AxUIPanelHorseRefine::Get()) refine->SetMount(id);
}

// Picks a default mount only while none is selected, so returning to the page keeps the player's
// choice. A deployed mount wins over the first one found: with a resting mount in slot 0 and a
// deployed one in slot 2, slot 2 is chosen; without a deployed one, slot 0 is.
void ZQUIPanelPlayer::EnterMountPage() {
  if (m_selectedMount || !m_containerData) return;
  uint64_t first = 0, deployed = 0;
  // The loop ends at the first deployed mount, while first keeps the earliest occupied slot as the
  // fallback.
  for (int32_t i = 0; i < kMountSlots && !deployed; ++i) {
    const auto* mount = ZQItemCast<AxMountGoods>(m_containerData->GetItemAt(GeBagInfoData::ToSlot(kMountBag, i)));
    if (!mount) continue;
    if (!first) first = mount->GetId();
    if (mount->GetPro().state == kStateFighting) deployed = mount->GetId();
  }
  if (!deployed && !first) return;
  m_selectedMount = deployed ? deployed : first;
  HighlightMount();
  if (AxUIPanelHorseRefine* refine = AxUIPanelHorseRefine::Get()) refine->SetMount(m_selectedMount);
  RefreshMountDetails();
}

// Refreshes the slot decorations and the ride button, then the details. The details come last
// because their final step may disable the ride button again for a locked or marked mount; in the
// other order this method would undo that.
void ZQUIPanelPlayer::RefreshMountList() {
  const AxMountInfoTable* infos = FindStoredTable<AxMountInfoTable>();
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // Without the player's base record the level counts as 0, so a mount that requires level 1 or
  // more does not enable riding.
  const int32_t level = self ? int32_t(self->GetLevel()) : 0;
  bool rideable = false;
  // 1.
  for (int32_t i = 0; i < kMountSlots; ++i) {
    GeWindow* slot = Control(cHorse + i);
    Enable(slot, true);
    Show(Control(cBreedText + i), false);
    const auto* mount = m_containerData ? ZQItemCast<AxMountGoods>(m_containerData->GetItemAt(GeBagInfoData::ToSlot(kMountBag, i)))
                                        : nullptr;
    // An empty slot gets state 0, which matches neither the fighting nor the breeding test below.
    const int32_t state = mount ? mount->GetPro().state : 0;
    if (mount && infos && state == kStateFighting) {
      const tagRES_MOUNT_INFO* grade = mount->GetLevelRow();
      // Riding needs a deployed mount whose level row asks for no more than the player's level: at
      // level 40 a requirement of 40 passes and 41 does not. The result covers all six slots and
      // does not depend on which mount is selected.
      if (grade && level >= grade->reqLevel) rideable = true;
    }
    if (state == kStateBreed) Show(Control(cBreedText + i), true);
    // Called for resting mounts too, with false, so that the animation is turned off once a mount
    // is no longer deployed.
    if (mount) AxShowGoodsAni(slot, state == kStateFighting, "AutoSpellAni");
  }
  // 2.
  Enable(Control(cMountButton), rideable);
  // 3.
  RefreshMountDetails();
}

// First puts every detail control into its blank state, then fills in what the selected mount
// provides. The early return therefore leaves an empty page and nothing from the previous mount.
// The lock and mark check has to stay last, because it disables buttons that the steps before it,
// RefreshTrainBox included, may have enabled.
void ZQUIPanelPlayer::RefreshMountDetails() {
  GameInterface& gi = GetGameInterface();
  // 1.
  SetProgress(Control(cBreedProgress), 0.0f);
  SetProgress(Control(cExpProgress), 0.0f);
  Show(Control(cBreedProgressText), false);
  Show(Control(cExpProgressText), false);
  for (int32_t i : {cName, cLevel, cSpecies, cSex, cSpeed, cCourage, cStable, cRideLevel, cFoster}) SetText(Control(i), "");
  // Twenty steps cover both the empty stars (75..84) and the filled ones (85..94), which relies on
  // the two runs being adjacent.
  for (int32_t i = 0; i < 20; ++i) Show(Control(cStarEmpty + i), false);
  Show(Control(cPowerupText), false);
  for (int32_t i : {cStateButton, cReleaseButton, cTrainButton, cPowerupButton, cChangeNameButton}) Enable(Control(i), false);
  Show(Control(cNameBox), false);
  // Hides the box without touching m_trainBoxOpen. RefreshTrainBox shows it again when the flag is
  // set and the mount has trainers, so a refresh does not close a box the player opened.
  Show(Control(cTrainBox), false);
  Show(Control(cTurnLeft), false);
  Show(Control(cTurnRight), false);
  static const char* const kStyles[] = {"V4_Text01_Middle_Middle", "V4_Text01", "V4_Text01_Middle_Right",
                                        "V4_Text01_Middle_Right"};
  // Resets the three trainer rows in full, including the text styles, since RefreshTrainBox turns
  // them red or green and sets no neutral style itself. It also relies on the buttons being
  // disabled here and only enables those that qualify.
  for (int32_t k = 0; k < 3; ++k) {
    Show(Control(cTrainItem + k), false);
    Show(Control(cTrainBG + k), false);
    Enable(Control(cTrainItemButton + k), false);
    SetText(Control(cTrainItemButton + k), "培养");
    const int32_t texts[] = {cTrainItemText + 2 * k, cTrainItemText + 2 * k + 1, cTrainItemNumText + 2 * k,
                             cTrainItemNumText + 2 * k + 1};
    for (int32_t t = 0; t < 4; ++t) {
      SetText(Control(texts[t]), "");
      SetStyle(Control(texts[t]), kStyles[t]);
    }
  }
  SetText(Control(cStateButton), "休息");
  gi.ShowAvatarCanvas(kCanvas, false);
  // 2.
  HighlightMount();
  ZQItem* item = m_containerData && m_selectedMount ? m_containerData->GetItemById(m_selectedMount) : nullptr;
  const auto* mount = ZQItemCast<AxMountGoods>(item);
  // The index entry is fetched besides the item because its mark is needed at the end, where a
  // nonzero mark disables the buttons just as the lock flag does.
  GeInfoDataBase::IndexEntry* entry = mount ? m_containerData->FindEntryByItemId(m_selectedMount) : nullptr;
  if (!mount || !entry) return;
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  const tagRES_MOUNT_KIND* species = mount->GetKindRow();
  const tagRES_MOUNT_INFO* grade = mount->GetLevelRow();
  // 3.
  gi.InitAvatarCanvas(kCanvas, 0);
  gi.ShowAvatarCanvasModel(kCanvas, species ? species->appearanceId : 0, kModelSize);
  gi.ShowAvatarCanvas(kCanvas, true);
  Show(Control(cTurnLeft), true);
  Show(Control(cTurnRight), true);
  // 4.
  const int32_t breedMax = grade ? grade->breedLimit : 0;
  // Only a positive limit is used as a divisor. A missing level row or a limit of 0 shows the text
  // for a mount that cannot breed and leaves the bar at 0.
  if (breedMax > 0) {
    SetProgress(Control(cBreedProgress), float(pro.breed_capability) / float(breedMax));
    SetText(Control(cBreedProgressText), Pair(pro.breed_capability, breedMax));
  } else {
    SetText(Control(cBreedProgressText), "不能繁殖");
  }
  Show(Control(cBreedProgressText), true);
  // 5.
  const int64_t needed = mount->GetLevelUpExp();
  const int64_t exp = int64_t(pro.exp);
  // Without a positive requirement there is nothing to divide by. The bar is filled only when the
  // level equals the row's maxLevel; otherwise it stays at 0 with its text hidden, as the reset
  // left it.
  if (needed < 1) {
    if (grade && int32_t(pro.level) == grade->maxLevel) {
      SetProgress(Control(cExpProgress), 1.0f);
      SetText(Control(cExpProgressText), "已经是最高等级");
      Show(Control(cExpProgressText), true);
    }
  } else {
    // Experience may exceed the requirement, so the bar is capped while the text is not: 50 of 200
    // gives 0.25 and "50/200", 300 of 200 gives 1.0 and "300/200".
    SetProgress(Control(cExpProgress), std::min(1.0f, float(double(exp) / double(needed))));
    std::string text = Pair(exp, needed);
    // At the species' transform level with enough experience, the error text replaces the numbers,
    // so a full bar there explains itself.
    if (exp >= needed && species && int32_t(pro.level) == species->transformLevel) {
      text.clear();
      FormatGameErrorTextV(text, 29, "ZQERR_MOUNT_NOFOSTER_CLIENT");
    }
    SetText(Control(cExpProgressText), text);
    Show(Control(cExpProgressText), true);
  }
  // 6.
  const std::string name = mount->GetMountName();
  SetText(Control(cName), name);
  SetText(Control(cLevel), std::to_string(pro.level) + "级");
  SetText(Control(cSpecies), mount->GetKindName());
  SetText(Control(cSex), SexText(pro.gender));
  const int32_t m = pro.refine_limit;
  if (m == 0 || m > 10) {
    Show(Control(cPowerupText), true);
  } else {
    // Centres the m stars within the row of ten. With a limit of 6 first is 2, so empty stars 2..7
    // are shown, and a count of 4 fills 2..5. A limit of 5 also starts at 2 and ends at 6. The
    // filled part is capped at m so that it cannot run past the empty stars.
    const int32_t first = (10 - m) / 2;
    for (int32_t i = first; i < first + m; ++i) Show(Control(cStarEmpty + i), true);
    for (int32_t i = first; i < first + std::min<int32_t>(pro.refine_count, m); ++i) Show(Control(cStar + i), true);
  }
  SetText(Control(cSpeed), std::to_string(pro.speed));
  SetText(Control(cCourage), std::to_string(pro.bravery));
  SetText(Control(cStable), std::to_string(pro.drop_down_rate));
  SetText(Control(cRideLevel), "需玩家" + std::to_string(grade ? grade->reqLevel : 0) + "级");
  // 7.
  Enable(Control(cStateButton), true);
  Enable(Control(cReleaseButton), true);
  // Renaming is open only while the mount has no name of its own: the name is empty or still
  // equals the name in its level row. Without a level row only an empty name qualifies.
  Enable(Control(cChangeNameButton), name.empty() || (grade && name == grade->name.Get()));
  if (pro.state == kStateRest) SetText(Control(cStateButton), "出战");
  // A breeding mount can be neither deployed nor released, so this has to follow the lines that
  // enabled both buttons.
  if (pro.state == kStateBreed) Enable(Control(cStateButton), false), Enable(Control(cReleaseButton), false);
  // Equal count and limit means every star is filled, so power-up is offered only below the limit.
  Enable(Control(cPowerupButton), pro.refine_count < pro.refine_limit);
  // 8.
  RefreshTrainBox();
  // 9.
  if ((mount->GetFlags() & ZQItem::kFlagLocked) != 0 || entry->mark != 0)
    for (int32_t i : {cStateButton, cReleaseButton, cMountButton, cChangeNameButton, cPowerupButton, cTrainButton})
      Enable(Control(i), false);
}

// Fills the trainer rows for the selected mount and expects the rows to have been reset by
// RefreshMountDetails just before. A requirement of kind 1 is a number of goods in the bag and
// kind 2 an amount of money; any other kind enables the button without a check.
void ZQUIPanelPlayer::RefreshTrainBox() {
  const auto* mount = m_containerData && m_selectedMount ? ZQItemCast<AxMountGoods>(m_containerData->GetItemById(m_selectedMount))
                                                         : nullptr;
  if (!mount) return;
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  const GeMainPlayerData* self = FindMainPlayerData(GetMainPlayerId());
  const auto* bag = dynamic_cast<const GeBagInfoData*>(m_containerData);
  const int32_t n = int32_t(mount->GetFosterList().size());
  // The page has controls for three trainers, so entries beyond the third are not drawn, although
  // the done/total text below still counts them through n.
  for (int32_t i = 0; i < n && i < 3; ++i) {
    const int32_t k = i;  // trainer k + 1
    GeWindow* nameText = Control(cTrainItemText + 2 * k);
    GeWindow* needText = Control(cTrainItemText + 2 * k + 1);
    GeWindow* numText = Control(cTrainItemNumText + 2 * k + 1);
    GeWindow* button = Control(cTrainItemButton + k);
    // 1.
    Show(Control(cTrainItem + k), true);
    const AxMountGoods::FosterReward need = mount->GetFosterReward(i, 0);
    if (auto* trainer = dynamic_cast<GeContainer*>(Control(cTrainer + k))) {
      const char* icon = goods && need.kind == 1 && goods->FindRow(need.id)
                             ? goods->GetBasicText(*goods->FindRow(need.id), kGoodsIconAt)
                             : "";
      // The cast through uint32_t keeps the upper half of the goods id zero even for a negative
      // id. The train button's handler takes the id back from the low half.
      trainer->SetGoods(uint64_t(uint32_t(mount->GetFosterId(i))), icon, 1, 0);
      trainer->SetGoodsTooltipText(mount->GetFosterText(i, 0).c_str());
    }
    SetText(nameText, mount->GetFosterName(i));
    const char* goodsName = goods && need.kind == 1 ? goods->GetGoodsName(need.id) : nullptr;
    // 2.
    if (mount->IsFosterDone(i)) {
      // A finished row shows the full amount, such as "5/5", whatever the bag holds now. It skips
      // the checks below, so its button stays disabled from the reset.
      SetText(button, "已完成");
      Show(Control(cTrainBG + k), true);
      if (need.kind == 1) {
        SetText(needText, goodsName ? goodsName : "");
        SetText(numText, Pair(need.count, need.count));
      } else if (need.kind == 2) {
        // A negative count is raised to 0 before the unsigned cast, which would otherwise turn it
        // into a huge number.
        SetText(needText, AxFormatGroupedNumber(uint64_t(std::max(0, need.count))));
      }
      continue;
    }
    // 3.
    if (need.kind == 1) {
      const int32_t have = bag ? bag->CountItem(need.id, 0) : 0;
      SetText(needText, goodsName ? goodsName : "");
      if (!goodsName) Enable(button, true);
      // With 5 needed, 3 in the bag shows "3/5" in red and leaves the button as it is. With 7 in
      // the bag it shows "5/5" in green, the needed count standing in for the surplus, and enables
      // the button.
      if (have < need.count) {
        SetStyle(needText, "Text_Red_Left");
        SetStyle(numText, "Text_Red_Right");
        SetText(numText, Pair(have, need.count));
      } else {
        SetStyle(needText, "Text_Green_Left");
        SetStyle(numText, "Text_Green_Right");
        SetText(numText, Pair(need.count, need.count));
        Enable(button, true);
      }
    } else if (need.kind == 2) {
      SetText(needText, AxFormatGroupedNumber(uint64_t(std::max(0, need.count))));
      // Without the player's record the money counts as 0, so any positive price is shown in red.
      const int64_t money = self ? self->GetMoney(0) : 0;
      if (money < need.count) {
        SetStyle(needText, "Text_Red_Left");
      } else {
        SetStyle(needText, "Text_Green_Left");
        Enable(button, true);
      }
    } else {
      Enable(button, true);
    }
  }
  // 4.
  if (n < 1) {
    SetText(Control(cFoster), "不能培养");
    return;
  }
  SetText(Control(cFoster), Pair(mount->GetDoneFosterCount(), n));
  Enable(Control(cTrainButton), true);
  // Restores the box hidden by RefreshMountDetails. This is reached only with at least one
  // trainer, so a mount without any keeps it hidden even while the flag is set.
  if (m_trainBoxOpen) Show(Control(cTrainBox), true);
}

// Looks the mount up by slot index instead of using the selection, then matches the trainer's id
// against the first three entries, so the effect plays in the matching row's position. Id 0 is
// excluded so that it cannot match an entry whose id is 0.
void ZQUIPanelPlayer::PlayTrainEffect(int32_t mountIndex, int32_t trainerId) {
  if (!m_containerData || mountIndex < 0 || mountIndex >= kMountSlots) return;
  const auto* mount = ZQItemCast<AxMountGoods>(m_containerData->GetItemAt(GeBagInfoData::ToSlot(kMountBag, mountIndex)));
  if (!mount) return;
  for (int32_t i = 0; i < 3; ++i)
    if (mount->GetFosterId(i) == trainerId && trainerId != 0)
      if (auto* effect = dynamic_cast<GeEffectImage*>(Control(cTrainEffect + i))) {
        effect->SetVisible(true);
        effect->Restart();
      }
}

void ZQUIPanelPlayer::PlayPowerupShine(uint32_t starIndex) {
  // Index 10 would already reach cHorse, the first mount slot. As the parameter is unsigned, a
  // negative value passed in becomes large and is rejected here too.
  if (starIndex > 9) return;
  if (auto* shine = dynamic_cast<GeEffectImage*>(Control(cShine + int32_t(starIndex)))) {
    shine->SetVisible(true);
    shine->Restart();
  } else {
    // A shine control that is not an effect image has no animation to restart, so it is only made
    // visible.
    Show(Control(cShine + int32_t(starIndex)), true);
  }
}

void ZQUIPanelPlayer::PutMountInFirstFreeSlot(const ZQItem& item) {
  for (int32_t i = 0; i < kMountSlots; ++i) {
    auto* c = dynamic_cast<GeContainer*>(Control(cHorse + i));
    // A slot counts as free when its container has no goods button. The return after the first
    // request keeps one mount from being asked into several slots.
    if (c && !c->GetGoodsButton()) {
      RequestUseItemAt(item.GetHandle(), c->GetSlotIndex(), 0);
      return;
    }
  }
}

// Shared by the apply button and the Enter key, which both hide the name box afterwards whether or
// not the name was accepted. An empty input sends nothing. An invalid name brings up a message box
// instead of a request, and the input is cleared in either case.
void ZQUIPanelPlayer::RenameMount() {
  GeWindow* input = Control(cNameInput);
  const std::string name = input ? input->GetText() : std::string();
  if (name.empty()) return;
  ZQItem* mount = m_containerData && m_selectedMount ? m_containerData->GetItemById(m_selectedMount) : nullptr;
  if (AxCheckNameValidImpl(name.c_str())) {
    if (mount) RequestMountSetName(mount->GetHandle(), name.c_str());
  } else {
    GetGameInterface().ShowMessageBox("坐骑名字非法", MBT_YES, 0);
  }
  // The pointer needs no test here: a missing input gives an empty name, and that has already
  // returned.
  input->SetText("");
}

bool ZQUIPanelPlayer::DropOnMountSlot(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = UI();
  GeWindow* dragged = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  GeContainer* from = ContainerOf(msg.SrcWindowId);
  GeContainer* to = ContainerOf(msg.DestWindowId);
  // A drop is ignored when either container is missing or when the source id names the container
  // itself.
  if (!dragged || !from || !to || dragged == from) return true;
  const uint32_t form = dragged->GetFormHandle();
  if (m_mainForm.Get() && form == m_mainForm->GetHandle()) {
    // Within the sheet's own form the source slot index identifies the item in the container data,
    // and the move is requested by handle and target slot.
    if (ZQItem* item = m_containerData ? m_containerData->GetItemAt(from->GetSlotIndex()) : nullptr)
      AxRequestMoveItem(item->GetHandle(), to->GetSlotIndex(), 0, 0);
    return true;
  }
  // From the stable's form: its mount is taken into the target slot.
  auto* depot = dynamic_cast<GeUIPanel*>(GetGameInterface().GetHorseDepotPanel());
  ZQItemManager* items = GetItemManager();
  // A stable mount is found by its goods id through the item manager, not by slot index in the
  // sheet's container data. The form comparison keeps drags from other forms out.
  if (depot && items && form == depot->GetMainForm() && from->GetGoodsId())
    if (ZQItem* item = items->FindById(from->GetGoodsId())) RequestUseItemAt(item->GetHandle(), to->GetSlotIndex(), 0);
  return true;
}

// UMR_HANDLE means the page has consumed the message. Goods clicks and drops are taken only while
// the mount page is current, because the sheet's other pages produce the same messages; buttons
// are told apart by their control instead.
int32_t ZQUIPanelPlayer::OnMountMessage(const GeUIMSG& msg, GeWindow* src) {
  // Requires a source window, so a missing source never equals a missing control.
  const auto is = [&](int32_t index) { return src && src == Control(index); };
  switch (msg.Msg) {
    case kMsgGoodsLeftClick: {
      // While the training box is visible, clicks on the slots do not change the selection, so the
      // box keeps showing the mount it was opened for.
      if (m_currentPage != kPageMount || (Control(cTrainBox) && Control(cTrainBox)->IsVisible(false))) return -1;
      if (msg.wParam || msg.lParam) return -1;  // shift and ctrl clicks are the sheet's
      GeContainer* c = ContainerOf(msg.SrcWindowId);
      for (int32_t i = 0; c && i < kMountSlots; ++i)
        if (c == Control(cHorse + i) && c->GetGoodsId()) {
          SelectMount(c->GetGoodsId());
          return UMR_HANDLE;
        }
      return -1;
    }
    case kMsgGoodsDragPosition:
    case kMsgGoodsExchange:
      if (m_currentPage != kPageMount) return -1;
      DropOnMountSlot(msg);
      return UMR_HANDLE;
    case kMsgButtonClick: {
      ZQItem* mount = m_containerData && m_selectedMount ? m_containerData->GetItemById(m_selectedMount) : nullptr;
      if (is(cTrainButton)) {
        m_trainBoxOpen = true;
        Show(Control(cTrainBox), true);
      } else if (is(cTrainApply) || is(cTrainClose)) {
        m_trainBoxOpen = false;
        Show(Control(cTrainBox), false);
      } else if (is(cChangeNameButton)) {
        // Only prepares the input; the rename request is sent by RenameMount on apply or Enter.
        if (UI() && Control(cNameInput)) UI()->SetFocusWindow(Control(cNameInput)->GetHandle());
        Show(Control(cNameBox), true);
      } else if (is(cNameApply)) {
        RenameMount();
        Show(Control(cNameBox), false);
      } else if (is(cNameCancel)) {
        Show(Control(cNameBox), false);
      } else if (is(cStateButton)) {
        // The button's caption decides the request: with the deploy caption set by
        // RefreshMountDetails for a resting mount it asks for the fighting state, with any other
        // for rest. Both places must use the same literal, or the button would ask for rest every
        // time.
        if (mount) RequestMountSetState(mount->GetHandle(), src->GetText() == "出战" ? kStateFighting : kStateRest);
      } else if (is(cReleaseButton)) {
        // Nothing is released yet. The box's handle is kept so that the answer can be recognised
        // in the message box case below.
        m_releaseBox = GetGameInterface().ShowMessageBox("你确认要释放这匹坐骑！", MBT_YESNO, GetMainForm());
      } else if (is(cMountButton)) {
        int32_t spell = 0;
        const AxMountConfigTable* config = FindStoredTable<AxMountConfigTable>();
        // A spell id of 0 or a missing table row casts nothing.
        if (config && config->ReadFirst(AxMountConfigTable::kMountSpellAt, spell) && spell)
          if (USpellManager* spells = GetCurrentSpellManager()) spells->FireSpell(spell);
      } else if (is(cPowerupButton)) {
        GameInterface& gi = GetGameInterface();
        gi.SetGamePanelVisible(kPlayerPanel, GUPSS_HIDE);
        gi.SetGamePanelVisible(kRefinePanel, GUPSS_SHOW);
        // The selection is passed again because SelectMount and EnterMountPage reach the refine
        // panel only when it is live at that moment.
        if (AxUIPanelHorseRefine* refine = AxUIPanelHorseRefine::Get()) refine->SetMount(m_selectedMount);
      } else {
        for (int32_t k = 0; k < 3; ++k)
          if (is(cTrainItemButton + k)) {
            auto* trainer = dynamic_cast<GeContainer*>(Control(cTrainer + k));
            // The trainer's id is the low half of its container's goods id (the entry's own when
            // the container shows no icon).
            const int32_t id = trainer && trainer->GetGoodsId() ? int32_t(uint32_t(trainer->GetGoodsId())) : 0;
            const auto* horse = ZQItemCast<AxMountGoods>(mount);
            if (horse) RequestMountFoster(horse->GetHandle(), id ? id : horse->GetFosterId(k));
            return UMR_HANDLE;
          }
        return -1;
      }
      return UMR_HANDLE;
    }
    case kMsgKeyDown:
      // Enter is consumed only while the name box is visible; otherwise it is left to the sheet.
      // The key code is accepted from either message field.
      if ((msg.MsgData == kVkReturn || msg.wParam == kVkReturn) && Control(cNameBox) && Control(cNameBox)->IsVisible(false)) {
        RenameMount();
        Show(Control(cNameBox), false);
        return UMR_HANDLE;
      }
      return -1;
    case kMsgMsgBox:
      // Answers to other boxes fall through to the sheet. The nonzero test keeps a message with
      // wParam 0 from matching when no question is open, and clearing the handle lets one question
      // be answered once. Only answer 1 sends the release request.
      if (m_releaseBox && msg.wParam == m_releaseBox) {
        m_releaseBox = 0;
        ZQItem* mount = m_containerData && m_selectedMount ? m_containerData->GetItemById(m_selectedMount) : nullptr;
        if (msg.MsgData == 1 && mount) RequestMountFree(mount->GetHandle());
        return UMR_HANDLE;
      }
      return -1;
    default:
      return -1;
  }
}
