/*
 * Asks the server for another player's details and turns the answer into the records and items
 * that the inspect panels read. WatchOtherPlayer notes the name and marks a request pending;
 * OnWatchActorInfoRsp takes an answer only while one is pending and only under that name. It then
 * drops the previous player's items, spreads the info records over the profile and base record
 * through ReadInfo, makes the equipment and fires a script event. The items live in the item
 * manager and are held here by handle, so ReleaseItems must run before the handle lists are
 * refilled.
 */
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxBadgeInfoProvider.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/tables/AxTitleTexts.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Each pointer may be null until the hooks are installed, so every call through it tests it first.
OtherPlayerInfoHooks g_hooks;

// Indexes into the answer's attribute values.
struct AttrField {
  // Counted in 4-byte values from kAttrValues, not in bytes.
  size_t index;
  int32_t AxPlayerProfile::*field;
};
// Indexes missing from the table, such as 8, 16 and 17, are values of the answer that go into no
// profile field. Each target has to be an int32_t member, since ReadInfo writes them all through
// the same member pointer type.
constexpr AttrField kAttrFields[] = {
    {0, &AxPlayerProfile::MaxHP},          {1, &AxPlayerProfile::MaxMP},
    {2, &AxPlayerProfile::Strength},       {3, &AxPlayerProfile::Stamina},
    {4, &AxPlayerProfile::Nimbus},         {5, &AxPlayerProfile::Spirit},
    {6, &AxPlayerProfile::Luck},           {7, &AxPlayerProfile::Dodge},
    {9, &AxPlayerProfile::CriticalStrikeRate}, {10, &AxPlayerProfile::PhyDef},
    {11, &AxPlayerProfile::MagDef},        {12, &AxPlayerProfile::MinPhyAttack},
    {13, &AxPlayerProfile::MaxPhyAttack},  {14, &AxPlayerProfile::MinMagAttack},
    {15, &AxPlayerProfile::MaxMagAttack},  {18, &AxPlayerProfile::MagHit},
    {19, &AxPlayerProfile::PhyHit},        {20, &AxPlayerProfile::Phy},
    {21, &AxPlayerProfile::Eng},           {33, &AxPlayerProfile::GS},
    {36, &AxPlayerProfile::Penetration},   {37, &AxPlayerProfile::Toughness},
    {38, &AxPlayerProfile::PhyAttackStrength}, {39, &AxPlayerProfile::PhyAttackResist},
    {40, &AxPlayerProfile::MagAttackStrength}, {41, &AxPlayerProfile::MagAttackResist},
    {42, &AxPlayerProfile::SkillDiscipline}, {43, &AxPlayerProfile::FameValue},
    {45, &AxPlayerProfile::Charm},
};
// The info kinds read here besides the basic and attribute records, and their fields within the
// data union.
enum : uint8_t { kWatchFamily = 2, kWatchTitle = 3, kWatchTower = 5, kWatchScar = 6, kWatchBadges = 8,
                 kWatchMarriage = 9, kWatchMount = 11 };
constexpr size_t kAttrPk = offsetof(WATCH_ACTOR_INFO_ATTR, pk_value);
constexpr size_t kBasicId = offsetof(WATCH_ACTOR_INFO_BASIC, actor_id), kBasicName = offsetof(WATCH_ACTOR_INFO_BASIC, actor_name);
constexpr size_t kFamilyName = offsetof(WATCH_ACTOR_INFO_FAMILY, family_name),
                 kFamilyFlag = offsetof(WATCH_ACTOR_INFO_FAMILY, flag_name);
constexpr size_t kScarName = offsetof(ACTOR_SCAR_INFO, family_name), kScarFlag = offsetof(ACTOR_SCAR_INFO, family_flag),
                 kScarTime = offsetof(ACTOR_SCAR_INFO, appear_time);
constexpr size_t kBadgeList = offsetof(WATCH_ACTOR_INFO_BADGES, badges), kMaxBadges = 96;
constexpr size_t kMateName = offsetof(WATCH_ACTOR_INFO_MARRIAGE, mate_name),
                 kMateTime = offsetof(WATCH_ACTOR_INFO_MARRIAGE, last_change_ts);
constexpr size_t kMounts = 6;
// kSoulGemGoods is measured from the start of the equipment record, so a reader of the whole
// message has to add kWatchEquip to it.
constexpr size_t kSoulGemGoods = offsetof(WATCH_ACTOR_INFO_EQUIP, skgm_goods), kSoulGemSlot = 17, kSoulGemCount = 3;
// These checks tie the offsets written out by hand to the protocol structs: a changed layout stops
// the build instead of shifting every field that is read.
static_assert(kAttrPk == team_record::kAttrValues + 63 * 4, "pk_value follows the attribute values");
static_assert(offsetof(WATCH_ACTOR_INFO_BASIC, actor_model) == team_record::kBasicModel);
static_assert(offsetof(WATCH_ACTOR_INFO_RSP, equip_info) == team_record::kWatchEquip);
static_assert(sizeof(BADGE_INFO) == GeBaseInfoData::kBadgeSize);
// The mount record is nothing but six item records in a row, which lets ReadInfo step through it
// by sizeof(ITEM_PRO).
static_assert(sizeof(WATCH_ACTOR_INFO_MOUNT) == kMounts * sizeof(ITEM_PRO));

// The marriage line of the inspect panel.
std::string MarriageText(int32_t state, const std::string& mate) {
  switch (state) {
    case 1:
      return "<img|image=Marrage_V50.Marrage_Heart_01>" + mate + "<img|image=Marrage_V50.Marrage_Heart_02>";
    case 2:
      return "冥思";
    case 0:
      return "未婚";
    default:
      return std::string();
  }
}

// An item of a 194-byte record through the item manager; 0 when none is made.
uint32_t MakeItem(const NetMsgBody& body, size_t at) {
  ZQItemManager* items = GetItemManager();
  // Asks for the whole record up front, so an answer that ends early gives handle 0 rather than an
  // item made from part of a record.
  if (!items || !body.Has(at, sizeof(ITEM_PRO))) return 0;
  ITEM_PRO record;
  body.Copy(at, &record, sizeof record);
  // From here the caller has to see to the item's removal, through ReleaseItems or directly.
  ZQItem* item = items->AddItem(record, AxOtherPlayerInfoProvider::kItemReason);
  return item ? item->GetHandle() : 0;
}

}  // namespace

// Replaces the whole set: a hook left null in the argument is switched off, not kept from before.
void SetOtherPlayerInfoHooks(const OtherPlayerInfoHooks& hooks) { g_hooks = hooks; }

AxOtherPlayerInfoProvider& AxOtherPlayerInfoProvider::Instance() {
  // The initialiser runs once, so the equipment source is registered on first use only. The source
  // asks for the container anew on each call because every accepted answer replaces it. It must
  // not be called during the registration itself, as it would enter Instance while this static is
  // still being made.
  static AxOtherPlayerInfoProvider& instance = []() -> AxOtherPlayerInfoProvider& {
    static AxOtherPlayerInfoProvider made;
    SetOtherPlayerEquipSource([] { return AxOtherPlayerInfoProvider::Instance().GetEquipContainer(); });
    return made;
  }();
  return instance;
}

AxOtherPlayerInfoProvider::AxOtherPlayerInfoProvider() : m_container(std::make_unique<GeOtherBagInfoData>()) {
  m_container->SetSlotCount(kEquipSlots);
  m_equipItems.reserve(kEquipSlots);
}

void AxOtherPlayerInfoProvider::Reset() {
  // Goes first, while the handles of the items to remove are still known.
  ReleaseItems();
  // Destroys the old container, so a pointer taken earlier from GetEquipContainer is no longer
  // valid.
  m_container = std::make_unique<GeOtherBagInfoData>();
  m_container->SetSlotCount(kEquipSlots);
  m_pending = false;
  m_requestedName.clear();
  m_base = GeBaseInfoData();
  m_figure = GeFigureInfoData();
  m_showBitmap = 0;
  m_profile = AxPlayerProfile();
  m_badgeIcons.clear();
  m_summary.ClearAll();
  m_hasData = false;
}

void AxOtherPlayerInfoProvider::WatchOtherPlayer(const char* name, uint64_t id) {
  if (!name || !*name) return;
  const uint64_t own = GetMainPlayerId();
  const GeBaseInfoData* ownBase = own ? FindBaseInfoData(own) : nullptr;
  // The name counts only when the id is 0: a request with another player's id goes out even if the
  // name equals the own one. Without a main player (own is 0) neither test can match.
  if ((own && id == own) || (id == 0 && ownBase && ownBase->GetName() == name)) {
    if (g_hooks.openOwnPage) g_hooks.openOwnPage(kOwnPage, kOwnPageItem);
    return;
  }
  // A newer request overwrites the name, and an answer to the earlier one under a different name
  // is then ignored.
  m_pending = true;
  m_requestedName = name;
  WATCH_ACTOR_INFO_REQ request;
  // Clears the whole record, so the bytes after a short name go out as zeros and not as leftover
  // stack contents.
  std::memset(&request, 0, sizeof request);
  request.target_rid = id;
  // At most 31 bytes, never half a character.
  const std::string_view cut = GbkCut(m_requestedName, kNameBytes);
  std::memcpy(request.target_name, cut.data(), cut.size());
  // The list holds single bytes, so its size is also its count: 9 kinds.
  request.need_info_count = uint8_t(sizeof kAskedKinds);
  std::memcpy(request.need_info_list, kAskedKinds, sizeof kAskedKinds);
  if (NetSystem* net = GetNetSystem()) net->SendMessage(kRequestMessage, &request, int(sizeof request));
}

void AxOtherPlayerInfoProvider::OnWatchActorInfoRsp(const void* body, size_t length) {
  // The body takes an int length; a larger size_t is capped, as a plain cast could turn it
  // negative.
  OnWatchActorInfoRsp(NetMsgBody(body, int(std::min<size_t>(length, size_t(INT32_MAX)))));
}

void AxOtherPlayerInfoProvider::ReleaseItems() {
  if (ZQItemManager* items = GetItemManager()) {
    // Handle 0 stands for a place whose item was not made; it is kept in the list only to hold the
    // position.
    for (uint32_t handle : m_equipItems)
      if (handle) items->RemoveItem(handle, kItemReason);
    for (uint32_t handle : m_mountItems)
      if (handle) items->RemoveItem(handle, kItemReason);
  }
  m_equipItems.clear();
  m_mountItems.clear();
}

// Spreads one info record over the profile and the base record. The offsets count from the byte
// after the kind, and an unknown kind changes nothing.
void AxOtherPlayerInfoProvider::ReadInfo(uint8_t kind, const NetMsgBody& data) {
  using namespace team_record;
  switch (kind) {
    case kWatchBasic:
      m_profile.Id = AxIdType::FromValue(data.U64(kBasicId));
      m_profile.Name = data.Text(kBasicName, 32);
      // The byte is read as signed: 255 becomes -1 here, and the base record below gets the same
      // value widened to 4294967295.
      m_profile.Career = int8_t(data.U8(kBasicCareer));
      m_profile.Level = data.U8(kBasicLevel);
      m_base.SetLevel(data.U8(kBasicLevel));
      m_base.SetCareer(uint32_t(int8_t(data.U8(kBasicCareer))));
      // A negative body number becomes 0; cast directly, -1 would turn into 4294967295.
      m_base.SetBodyKind(uint8_t(data.I32(kBasicModel + kModelGender)),
                         uint32_t(std::max(data.I32(kBasicModel + kModelBody), 0)));
      m_base.SetLook(uint32_t(data.I32(kBasicModel + kModelHead)), uint32_t(data.I32(kBasicModel + kModelFace)));
      break;
    case kWatchAttr:
      m_base.SetHp(data.I32(kAttrHp));
      m_base.SetMp(data.I32(kAttrMp));
      m_base.SetGuardedCounter(data.U32(kAttrAchvPoint));
      m_profile.PK = data.I32(kAttrPk);
      // Index 45, for example, is read 180 bytes after kAttrValues.
      for (const AttrField& f : kAttrFields) m_profile.*f.field = data.I32(kAttrValues + f.index * 4);
      m_profile.TodayExpLeft = AxIdType();
      m_profile.ForzenExp = AxIdType();
      break;
    case kWatchFamily:
      m_profile.FamilyName = data.Text(kFamilyName, 16);
      m_profile.FlagName = data.Text(kFamilyFlag, 3);
      break;
    case kWatchTitle:
      m_profile.Title = data.I32(0);
      break;
    case kWatchTower:
      m_profile.TTTLevel = data.I32(0);
      break;
    case kWatchScar: {
      m_profile.ScarInfo.ullFamily_rid = AxIdType::FromValue(data.U64(0));
      m_profile.ScarInfo.szFamily_name = data.Text(kScarName, 16);
      m_profile.ScarInfo.szFamily_flag = data.Text(kScarFlag, 3);
      m_profile.ScarInfo.dwAppear_time = data.U32(kScarTime);
      break;
    }
    case kWatchBadges: {
      // The count is signed in the message. A negative one is raised to 0 before widening, because
      // -1 as uint64_t would be a huge claim that passes for the full 96 badges.
      const int32_t claimed = data.I32(0);
      const size_t count = data.Count(uint64_t(std::max(claimed, 0)), kMaxBadges, kBadgeList, sizeof(BADGE_INFO));
      std::vector<int32_t> ids;
      // Only the first four bytes of each badge record, its id, are used.
      for (size_t b = 0; b < count; ++b) ids.push_back(data.I32(kBadgeList + b * sizeof(BADGE_INFO)));
      m_badgeIcons = AxBadgeInfoProvider::Instance().BuildBadgeIconTexts(ids);
      break;
    }
    case kWatchMarriage: {
      GeBaseInfoData::MarriageRecord marriage;
      marriage.spouseId = data.U64(0);
      marriage.spouseName = data.Text(kMateName, 32);
      marriage.time = data.U32(kMateTime);
      m_base.SetMarriage(marriage);
      // The state is worked out by the base record, so SetMarriage has to come before this. The
      // title lookup after the last record reads the same base record.
      m_profile.nMarriageType = m_base.GetMarriageState();
      m_profile.LastMarriageTime = uint32_t(marriage.time);
      m_profile.MarriageText = MarriageText(m_profile.nMarriageType, marriage.spouseName);
      break;
    }
    case kWatchMount:
      // A second mount record in one answer replaces the first one's items.
      if (ZQItemManager* items = GetItemManager())
        for (uint32_t handle : m_mountItems)
          if (handle) items->RemoveItem(handle, kItemReason);
      m_mountItems.clear();
      // A record that makes no item still adds a 0, so the list has six entries and its index is
      // the mount's position.
      for (size_t m = 0; m < kMounts; ++m) m_mountItems.push_back(MakeItem(data, m * sizeof(ITEM_PRO)));
      break;
    default:
      break;
  }
}

void AxOtherPlayerInfoProvider::OnWatchActorInfoRsp(const NetMsgBody& body) {
  using namespace team_record;
  // Counts every answer, including those dropped by the checks below.
  ++m_answers;
  if (!m_pending) return;
  if (const int32_t ret = body.I32(kWatchRet); ret != 0) {
    if (g_hooks.showError) g_hooks.showError(ret);
    return;
  }
  // Leaves m_pending set, so the answer still awaited gets through. Up to this point nothing held
  // has changed, and a rejected answer keeps the player shown before.
  if (body.Text(kWatchName, 32) != m_requestedName) return;
  ReleaseItems();
  // The old container's slots name items gone; a new one starts empty.
  m_container = std::make_unique<GeOtherBagInfoData>();
  m_container->SetSlotCount(kEquipSlots);

  const size_t count = body.Count(body.U8(kWatchInfoCount), kMaxWatchInfos, kWatchInfos, kWatchInfoSize);
  for (size_t i = 0; i < count; ++i) {
    // The first byte of each record is its kind; the fields start one byte later.
    const NetMsgBody info = body.From(kWatchInfos + i * kWatchInfoSize);
    ReadInfo(info.U8(0), info.From(1));
  }

  // Title texts from the title table, a marriage title naming the watched player's spouse.
  TitleDisplayInfo title;
  // Has to wait until all records are read: the title number and the spouse come from different
  // records, in whatever order the answer holds them.
  GetTitleDisplayInfo(title, m_profile.Title, &m_base);
  m_profile.TitleName = title.text;
  m_profile.TitleStyle = title.style;
  m_profile.TitleTip = title.desc;
  // The server's level limit as the own record holds it.
  const GeMainPlayerData* own = FindMainPlayerData(GetMainPlayerId());
  m_profile.ServerLevelLimit = own ? own->GetLevelSeal() : 0;
  m_profile.DaysToNextServerLevelLimit = own ? own->GetLevelSealValue() : 0;

  std::vector<uint8_t> equipment(size_t(kEquipSlots) * kItemProSize);
  body.Copy(kWatchEquip, equipment.data(), equipment.size());
  m_figure.SetSlotsFromItems(equipment.data(), equipment.size());
  m_showBitmap = body.U32(kWatchShowBitmap);
  ZQItemManager* items = GetItemManager();
  for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
    const uint32_t handle = MakeItem(body, kWatchEquip + size_t(slot) * kItemProSize);
    // Without an item the container's slot stays empty, but the handle list and the summary below
    // are still filled for it.
    if (ZQItem* item = handle && items ? items->FindItem(handle) : nullptr) {
      // SetItem is given nothing but the item, so the slot must be on it beforehand.
      item->SetSlot(slot);
      m_container->SetItem(item);
    }
    // Added even when 0, which keeps the index in the list equal to the slot.
    m_equipItems.push_back(handle);
    m_summary.SetFromServerItem(slot, equipment.data() + size_t(slot) * kItemProSize, kItemProSize);
  }
  // Needs slot 17 filled by the loop, and comes before the refresh so that observers see the goods
  // already attached.
  AttachSoulGemGoods(body);
  m_container->RefreshObservers();
  // Both flags change before the event: a script that queries at once finds the data ready, and
  // one that starts a new request from its handler does not have its pending mark wiped
  // afterwards.
  m_hasData = true;
  m_pending = false;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OtherPlayerInfoReady", m_requestedName.c_str());
}

// Slot 17's soul-gem equipment takes the goods of the three records; the items made to read
// them go again.
void AxOtherPlayerInfoProvider::AttachSoulGemGoods(const NetMsgBody& body) {
  ZQItemManager* items = GetItemManager();
  AxShikigamiEquip* equip = items ? ZQItemCast<AxShikigamiEquip>(m_container->GetItemAt(int32_t(kSoulGemSlot))) : nullptr;
  if (!equip) return;
  // A record that makes no item leaves its 0 here, so the other goods keep their positions.
  int32_t goods[kSoulGemCount] = {0, 0, 0};
  for (size_t i = 0; i < kSoulGemCount; ++i) {
    const uint32_t handle = MakeItem(body, team_record::kWatchEquip + kSoulGemGoods + i * sizeof(ITEM_PRO));
    if (!handle) continue;
    if (const ZQItem* item = items->FindItem(handle)) goods[i] = item->GetTableId();
    // This handle is in neither list, so ReleaseItems would not find it later.
    items->RemoveItem(handle, kItemReason);
  }
  equip->SetAttachedGoods(goods);
}

// The item only supplies the set id; the level comes from the inspected player's slots in
// m_summary and is worked out anew on each call.
int32_t AxOtherPlayerInfoProvider::GetEquipSetPieces(const ZQItem* item) const {
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  if (!m_hasData || !equip || equip->GetSuitId() == 0) return 0;
  EquipSetVisualState state;
  m_summary.CalcActiveSets(state);
  return state.GetLevel(equip->GetSuitId());
}

void AxOtherPlayerInfoProvider::UpdateOtherPlayerAvatar(const char* window) const {
  if (window && g_hooks.showAvatar) g_hooks.showAvatar(window, m_base, m_figure);
}

uint64_t GetPlayerMoneyTotal(int32_t kind) {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return 0;
  // Widened before the sums, which are therefore formed in 64 bits. With 500 silver and 200 in
  // notes, kind 0 gives 500 and kind 1 gives 700.
  const auto money = [data](int32_t k) { return uint64_t(data->GetMoney(k)); };
  switch (kind) {
    case AX_MONEY_SILVER:
      return money(0);
    case AX_MONEY_SILVER_TICKET:
      return money(0) + money(1);
    case AX_MONEY_GOLD:
      return money(2);
    case AX_MONEY_GOLD_TICKET:
      return money(2) + money(3);
    default:
      return 0;
  }
}

void AxScarInfo::SetInfo(const tagACTOR_SCAR_INFO* source) {
  if (!source) return;
  // Copied out first: the record is packed.
  char name[sizeof source->family_name];
  char flag[sizeof source->family_flag];
  std::memcpy(name, source->family_name, sizeof name);
  std::memcpy(flag, source->family_flag, sizeof flag);
  ullFamily_rid = AxIdType::FromValue(source->family_rid);
  // The length is bounded by the field: a name that fills all 16 bytes has no zero byte and is
  // taken whole.
  szFamily_name.assign(name, strnlen(name, sizeof name));
  szFamily_flag.assign(flag, strnlen(flag, sizeof flag));
  dwAppear_time = source->appear_time;
}
