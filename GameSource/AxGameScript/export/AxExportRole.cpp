/*
 * Gives scripts the main player's state, a few facts about other characters by id, and values from
 * the game's tables. Getters look up the base, fight or main-player record afresh on each call and
 * keep no pointer to it, so they can be called before the records exist and then give a fallback.
 * That fallback differs from function to function (0, -1, nil, an empty text or even true), so
 * check it before relying on a value. Composite results are copies that do not follow later
 * changes. The hot relative functions also write, to a list held by the player manager.
 */
#include "GameSource/AxGameScript/export/AxExportRole.h"

#include <cstring>

#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/AxCombatFormulaTables.h"
#include "GameSource/ZQGameLib/tables/AxTitleTexts.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/LaunchInfo.h"

namespace {

// Tables store factors as whole numbers in ten-thousandths: 12500 stands for 1.25.
constexpr double kFactor = 0.0001;
// Equal to a signed -1 converted to 32 unsigned bits, which is why lost types are cast to uint32_t
// before they are compared with it.
constexpr uint32_t kNoLostType = 0xFFFFFFFFu;
constexpr float kTargetRange = 4500.0f;
constexpr const char* kUnknownCamp = "未知阵营";

// Fields of rows kept as bytes: a keyed row's 32-bit field n (1 the first after the key), an
// unkeyed row's field n (0 the first).
template <class Row>
int32_t KeyedField(const Row& row, size_t n) {
  // The row's bytes begin after its key, so field n starts at (n - 1) * 4: field 3 is bytes 8 to
  // 11 and needs at least 12 bytes. Field 0 is refused because n - 1 would wrap round. A field
  // that does not fit gives 0.
  if (n == 0 || n * 4 > sizeof row.rest.unused) return 0;
  return GetLeI32(row.rest.unused, (n - 1) * 4);
}
template <class Row>
int32_t RowField(const Row& row, size_t n) {
  // There is no key to skip here, so field 2 is bytes 8 to 11. The test uses n + 1 because the
  // field's last byte must fit as well.
  if ((n + 1) * 4 > sizeof row.bytes.unused) return 0;
  return GetLeI32(row.bytes.unused, n * 4);
}

// Null while there is no record for the main player's id, so every caller tests it.
GeBaseInfoData* Base() { return FindBaseInfoData(GetMainPlayerId()); }
GeFightData* Fight() { return FindFightData(GetMainPlayerId()); }
GeMainPlayerData* MainData() { return FindMainPlayerData(GetMainPlayerId()); }

// A missing fight record reads as 0, which a script cannot tell from an attribute that really is
// 0.
int32_t FightValue(GeFightData::Attribute attribute) {
  const GeFightData* fight = Fight();
  return fight ? fight->GetAttribute(attribute) : 0;
}

// Keeps a maximum at 1 or more, so a script working out current / maximum does not divide by zero.
int32_t AtLeastOne(int32_t value) { return value <= 0 ? 1 : value; }


// The list belongs to the player manager. Null until both the world and its player manager exist,
// in which case nothing is marked and marking does nothing.
HotRelativeList* HotRelatives() {
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  return players ? &players->GetHotRelatives() : nullptr;
}

// The product is taken in double and only then narrowed to float.
float Scaled(int32_t value) { return float(value * kFactor); }

// The scar record's family id (bytes 0..7), name (8..23) and flag, and its time.
AxScarInfo ScarInfoOf(const GeBaseInfoData::ScarRecord& scar) {
  AxScarInfo info;
  uint64_t family = 0;
  // Builds the id from the highest byte down, which reads it as little-endian: bytes 34 12
  // followed by six zeros (hexadecimal) give 0x1234.
  for (int i = 7; i >= 0; --i) family = family << 8 | scar.data[i];
  info.ullFamily_rid = AxIdType::FromValue(family);
  const char* name = reinterpret_cast<const char*>(scar.data + 8);
  // The name can fill its 16 bytes with no terminator, so the length is capped; the flag text
  // below is bounded by its own size in the same way.
  info.szFamily_name.assign(name, strnlen(name, 16));
  info.szFamily_flag.assign(scar.text, strnlen(scar.text, sizeof scar.text));
  info.dwAppear_time = scar.startTime;
  return info;
}

// The twelve fight values the stats and the profile share.
template <class R>
void CopyFightValues(const GeFightData& fight, R& out) {
  out.MaxHP = fight.GetAttribute(GeFightData::kMaxHp);
  out.MaxMP = fight.GetAttribute(GeFightData::kMaxMp);
  out.MaxPhyAttack = fight.GetAttribute(GeFightData::kMaxPhyAttack);
  out.MinPhyAttack = fight.GetAttribute(GeFightData::kMinPhyAttack);
  out.MaxMagAttack = fight.GetAttribute(GeFightData::kMaxMagAttack);
  out.MinMagAttack = fight.GetAttribute(GeFightData::kMinMagAttack);
  out.PhyHit = fight.GetAttribute(GeFightData::kPhyHit);
  out.MagHit = fight.GetAttribute(GeFightData::kMagHit);
  out.PhyDef = fight.GetAttribute(GeFightData::kPhyDef);
  out.MagDef = fight.GetAttribute(GeFightData::kMagDef);
  out.CriticalStrikeRate = fight.GetAttribute(GeFightData::kCriticalStrike);
  out.Dodge = fight.GetAttribute(GeFightData::kDodge);
}

}  // namespace

// ---- identity, career and level

const char* AxGetRoleName() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetName().c_str() : nullptr;
}

uint32_t AxGetRoleAccount() { return CurrentAccountNumber(); }

std::string AxGetRoleLoginedServerName() { return LaunchInfo::GetLauncherText(); }

AxIdType AxGetRoleId() { return AxIdType::FromValue(GetMainPlayerId()); }

AxIdType AxGetTargetId() { return AxIdType::FromValue(GetMainPlayerTargetId()); }

bool AxIsRoleTarget(AxIdType id) {
  const ManPlayer* player = GetMainPlayer();
  return player && player->GetTargetId() == id.ToValue();
}

bool AxIsRole(AxIdType id) {
  // The main player's id is 0 when there is none, and without this test an id of 0 would then
  // count as the player.
  const uint64_t self = GetMainPlayerId();
  return self != 0 && id.ToValue() == self;
}

bool AxIsRole(AxIdType id, const char* name) {
  // A nonzero id decides alone and the name is ignored: another character's id with the player's
  // own name gives false. The name is compared only when the id is 0.
  if (id.ToValue() != 0) return AxIsRole(id);
  const GeBaseInfoData* base = Base();
  return base && name && base->GetName() == name;
}

int32_t AxGetRoleJob() {
  const GeBaseInfoData* base = Base();
  return base ? int32_t(base->GetCareer()) : -1;
}

const char* AxGetRoleJobName(int32_t career) {
  // Any negative career means the player's own. Without a base record that is still -1, which goes
  // on to the name lookup.
  if (career < 0) career = AxGetRoleJob();
  return AxGetCareerName(career);
}

int32_t AxGetRoleLevel() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetLevel() : 0;
}

int32_t AxGetRoleGender() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetGender() : 0;
}

bool AxGetPlayerAlive() {
  const GeBaseInfoData* base = Base();
  // With no base record the player counts as alive, so this is no test of whether the record has
  // arrived.
  return !base || base->GetDeadFlag() == 0;
}

bool AxGetPlayerInBattle() { return false; }

int32_t AxGetGoodsNum(int32_t goodsId) {
  const ManPlayer* player = GetMainPlayer();
  if (!player || !GetItemManager()) return 0;
  // The container lookup returns a more general type, so the cast checks that it really is a bag.
  // A missing container or one of another kind counts as 0 items.
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(player->GetId()));
  return bag ? bag->CountItem(goodsId, 0) : 0;
}

int32_t AxGetRoleBasicState() {
  const ManPlayer* player = GetMainPlayer();
  return player ? player->GetBasicStateId() : 0;
}

int32_t AxGetRoleLocalState() {
  const ManPlayer* player = GetMainPlayer();
  return player ? player->GetActionStateId() : 0;
}

// Turns the login flag into exactly 0 or 1.
int32_t AxGetServerType() { return GetLoginServerFlag(1) ? 1 : 0; }

int32_t AxGetRoleHeadImageIndex() {
  const GeBaseInfoData* base = Base();
  return base ? int32_t(base->GetHeadImageIndex()) : 0;
}

const char* AxGetRoleHeadIcon() {
  // Static so that the returned pointer outlives the call. Clearing it first means an earlier icon
  // is not returned when the record is missing or the Lua function supplies no text. The next call
  // overwrites it, so copy the text to keep it.
  static std::string icon;
  icon.clear();
  const GeBaseInfoData* base = Base();
  if (!base) return icon.c_str();
  // The Lua function chooses the icon from the head image index and the gender, passed in that
  // order.
  GeLuaCall("GetPlayerHeadIcon")
      .Invoke(GeLuaReadText, &icon, int32_t(base->GetHeadImageIndex()), int32_t(base->GetGender()));
  return icon.c_str();
}

int32_t AxGetPlayerMap() {
  const GeBaseInfoData* base = Base();
  return base ? int32_t(base->GetMapId()) : 0;
}

uint32_t AxGetRoleLostType() {
  const GeBaseInfoData* base = Base();
  return base ? uint32_t(base->GetLostType()) : kNoLostType;
}

bool AxIsRoleLostPlayer() {
  const GeBaseInfoData* base = Base();
  // Without a record or with the no-lost-type mark, the player is not a returning one and the
  // level is not looked at.
  if (!base || uint32_t(base->GetLostType()) == kNoLostType) return false;
  const AxOldFriendCfgTable* table = FindStoredTable<AxOldFriendCfgTable>();
  // Without the table there is no level condition, so the mark alone decides. A table with no
  // first row works the same way for levels of 0 and up, as the required level is then 0.
  if (!table) return true;
  // The returning-player level: the first row's third field.
  const tagRES_FRIENDS_RETURN_MISC* first = table->GetRecord(0);
  return int32_t(base->GetLevel()) >= (first ? RowField(*first, 2) : 0);
}

bool AxRoleWithBuff(int32_t buffId) {
  const GeBaseInfoData* base = Base();
  return base && base->FindBuff(buffId).IsValid();
}

std::string AxGetRoleCurTitle() {
  const GeBaseInfoData* base = Base();
  const AxTitleTable* table = FindStoredTable<AxTitleTable>();
  // The row is looked up only when both the record and the table exist; lacking either, or the
  // row, gives an empty title.
  const tagTITLE_CONFIG* row = base && table ? table->FindRow(base->GetTitleId()) : nullptr;
  std::string title;
  return row ? GetTitleText(title, row, base) : title;
}

bool AxGetRoleOnceRewardAcquired(int32_t rewardId) {
  const AxOnceRewardTable* table = FindStoredTable<AxOnceRewardTable>();
  // An unknown reward, like a missing table or base record, is reported as already acquired. True
  // therefore does not prove that the player took it.
  if (!table || !table->FindRow(rewardId)) return true;
  const GeBaseInfoData* base = Base();
  if (!base) return true;
  // The acquired set holds 64 bits; an id beyond them was never acquired.
  if (rewardId < 0 || rewardId > 63) return false;
  // One bit for each reward, counted from the lowest: with bits 0x20, id 5 gives 0x20 >> 5 = 1 and
  // is acquired, while id 4 gives 2, whose lowest bit is 0.
  return (base->GetOnceRewardBits() >> rewardId) & 1u;
}

int32_t AxGetOnceRewardLevel(int32_t rewardId) {
  const AxOnceRewardTable* table = FindStoredTable<AxOnceRewardTable>();
  const tagRES_ONCE_REWARD* row = table ? table->FindRow(rewardId) : nullptr;
  // Here -1 means there is no such reward, while a level of 0 comes from the row itself.
  return row ? KeyedField(*row, 1) : -1;
}

// ---- hit points, mana and PK

int32_t AxGetHP() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetHp() : -1;
}

int32_t AxGetMaxHP() {
  const GeBaseInfoData* base = Base();
  // A present record gives at least 1, so -1 can only mean that the record is missing.
  return base ? AtLeastOne(base->GetMaxHp()) : -1;
}

int32_t AxGetMP() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetMp() : -1;
}

int32_t AxGetMaxMP() {
  const GeBaseInfoData* base = Base();
  return base ? AtLeastOne(base->GetMaxMp()) : -1;
}

int32_t AxGetRolePKValue() {
  const GeBaseInfoData* base = Base();
  return base ? base->GetPkValue() : 0;
}

int32_t AxGetRolePKRule() {
  const GeBaseInfoData* base = Base();
  // The rule is read as a signed byte, so a stored 0xFF reaches the script as -1 and not 255. The
  // name colour is treated the same way.
  return base ? int32_t(int8_t(base->GetPkRule())) : 0;
}

int32_t AxGetRolePKNameColor() {
  const GeBaseInfoData* base = Base();
  return base ? int32_t(int8_t(base->GetPkNameColour())) : 0;
}

// ---- experience

AxIdType AxGetRoleExp() {
  const GeBaseInfoData* base = Base();
  return AxIdType::FromValue(base ? base->GetExp() : 0);
}

AxIdType AxGetRoleMaxExp() {
  const GeBaseInfoData* base = Base();
  return AxIdType::FromValue(base ? base->GetMaxExp() : 0);
}

AxIdType AxGetRoleOfflineExp() {
  const GeBaseInfoData* base = Base();
  return AxIdType::FromValue(base ? base->GetExpValue2() : 0);
}

AxIdType AxGetRoleGrowthExp() {
  const GeBaseInfoData* base = Base();
  return AxIdType::FromValue(base ? base->GetGrowthExp() : 0);
}

AxIdType AxGetRoleSealExp() {
  const GeBaseInfoData* base = Base();
  return AxIdType::FromValue(base ? base->GetSealExp() : 0);
}

bool AxGetRoleCanLevelup() {
  const GeBaseInfoData* base = Base();
  // Reaching the maximum exactly is enough: 500 of 500 gives true, 499 of 500 false.
  return base && base->GetExp() >= base->GetMaxExp();
}

// ---- fight record

int32_t AxGetRolePhy() { return FightValue(GeFightData::kPhy); }
int32_t AxGetRoleEng() { return FightValue(GeFightData::kEng); }
int32_t AxGetRoleSkillDiscipline() { return FightValue(GeFightData::kSkillDiscipline); }
int32_t AxGetRoleCharm() { return FightValue(GeFightData::kCharm); }
int32_t AxGetRoleFightExponentValue() { return FightValue(GeFightData::kFightExponent); }

// ---- main-player record

AxIdType AxGetMoney(int32_t kind) {
  const GeMainPlayerData* data = MainData();
  return AxIdType::FromValue(data ? uint64_t(data->GetMoney(kind)) : 0);
}

int32_t AxGetExpRate() {
  const GeMainPlayerData* data = MainData();
  // The rate comes from the main-player record's weak-protect value, so look there when this
  // number has to change.
  return data ? data->GetWeakProtectRate() : 0;
}

int32_t AxGetLimitLevel() {
  const GeMainPlayerData* data = MainData();
  return data ? data->GetLevelSeal() : 0;
}

int32_t AxGetDaysToNextLimitLevel() {
  const GeMainPlayerData* data = MainData();
  return data ? data->GetLevelSealValue() : 0;
}

// ---- composite records

AxActorFightStats AxGetActorFightStats() {
  AxActorFightStats stats;
  const GeBaseInfoData* base = Base();
  // The two records are tested separately, so either half can be filled without the other. Current
  // hit points and mana come from the base record, the maxima from the fight record.
  if (const GeFightData* fight = Fight()) {
    CopyFightValues(*fight, stats);
    // The shield value is set only for career 3, from the caster table row keyed by the player's
    // level. If the table lacks that level, it is 0.
    if (base && base->GetCareer() == 3) {
      const AxSpellCasterLevelIndexTable* table = FindStoredTable<AxSpellCasterLevelIndexTable>();
      const tagcaster_level_index* row = table ? table->FindRow(base->GetLevel()) : nullptr;
      stats.ShildHp = row ? KeyedField(*row, 1) : 0;
    }
  }
  if (base) {
    stats.CurHP = base->GetHp();
    stats.CurMP = base->GetMp();
  }
  return stats;
}

AxPlayerProfile AxGetActorProfile() {
  AxPlayerProfile profile;
  if (const GeFightData* fight = Fight()) {
    // The id is set together with the fight values. Without a fight record it keeps its initial
    // value, even if the career and level below are filled in.
    profile.Id = AxIdType::FromValue(GetMainPlayerId());
    CopyFightValues(*fight, profile);
    profile.Strength = fight->GetAttribute(GeFightData::kStrength);
    profile.Stamina = fight->GetAttribute(GeFightData::kStamina);
    profile.Nimbus = fight->GetAttribute(GeFightData::kNimbus);
    profile.Spirit = fight->GetAttribute(GeFightData::kSpirit);
    profile.Luck = fight->GetAttribute(GeFightData::kLuck);
    profile.Phy = fight->GetAttribute(GeFightData::kPhy);
    profile.Eng = fight->GetAttribute(GeFightData::kEng);
    profile.Penetration = fight->GetAttribute(GeFightData::kPenetration);
    profile.Toughness = fight->GetAttribute(GeFightData::kToughness);
    profile.PhyAttackStrength = fight->GetAttribute(GeFightData::kPhyAttackStrength);
    profile.PhyAttackResist = fight->GetAttribute(GeFightData::kPhyAttackResist);
    profile.MagAttackStrength = fight->GetAttribute(GeFightData::kMagAttackStrength);
    profile.MagAttackResist = fight->GetAttribute(GeFightData::kMagAttackResist);
    // GS is the same attribute that AxGetRoleFightExponentValue returns.
    profile.GS = fight->GetAttribute(GeFightData::kFightExponent);
    profile.SkillDiscipline = fight->GetAttribute(GeFightData::kSkillDiscipline);
    profile.Charm = fight->GetAttribute(GeFightData::kCharm);
  }
  if (const GeBaseInfoData* base = Base()) {
    profile.Career = int32_t(base->GetCareer());
    profile.Level = base->GetLevel();
    profile.ScarInfo = ScarInfoOf(base->GetScarRecord());
  }
  return profile;
}

AxMarriageInfo AxGetPlayerMarriageInfo(AxIdType id) {
  AxMarriageInfo info;
  const GeBaseInfoData* base = FindBaseInfoData(id.ToValue());
  if (!base) {
    // Marks a character without a record, leaving the other fields at their initial values. Any
    // character's id is accepted, not just the player's own.
    info.MarriageType = -1;
    return info;
  }
  info.MarriageType = base->GetMarriageState();
  info.MateName = base->GetSpouseName();
  info.LastMarriageChangeTime = base->GetMarriage().time;
  info.LastMarriageDuelRegisterTime = base->GetMarriage().value;
  return info;
}

// ---- other characters by id

int32_t AxGetPlayerGender(AxIdType id) {
  const GeBaseInfoData* base = FindBaseInfoData(id.ToValue());
  return base ? base->GetGender() : 0;
}

int32_t AxGetPlayerJob(AxIdType id) {
  // NPCs are ruled out first, so one that also has a base record does not report a career.
  if (FindNPCData(id.ToValue())) return -1;
  const GeBaseInfoData* base = FindBaseInfoData(id.ToValue());
  return base ? int32_t(base->GetCareer()) : -1;
}

int32_t AxGetPlayerTempCamp(AxIdType id, int32_t index) {
  const GeBaseInfoData* base = FindBaseInfoData(id.ToValue());
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  return base && index >= 0 ? base->GetTempCamp(uint32_t(index)) : 0;
}

bool AxIsPlayerType(AxIdType id) { return IsKindOf(FindManById(id.ToValue()), ManOther::kClassDesc); }

bool AxIsPlayerVisible(AxIdType id) {
  const Man* man = FindManById(id.ToValue());
  return man && man->IsVisible();
}

bool AxIsTargetValid(AxIdType id) {
  const ManPlayer* player = GetMainPlayer();
  // Without a main player there is nothing to measure the distance from, so the search is skipped
  // and the null test below covers both cases.
  const Man* man = player ? FindManById(id.ToValue()) : nullptr;
  if (!man) return false;
  const int32_t action = man->GetActionStateId();
  // A target already in either dying action is refused, however near it is.
  if (action == kActionDying || action == kActionFlyDying) return false;
  // The limit is inclusive: a distance of exactly 4500 still passes.
  return UnitDistance(player, man) <= kTargetRange;
}

bool AxIsTargetInvisibleForStalk(AxIdType id) {
  const Man* man = FindManById(id.ToValue());
  // Both conditions are needed: a unit hidden for some reason other than stealth gives false, and
  // so does a stealthed one that is still visible.
  return man && !man->IsVisible() && man->IsStealthed();
}

int32_t AxGetManHorse(AxIdType id) {
  const Man* man = FindManById(id.ToValue());
  // This is the mount that was requested, which need not be the one on show at the moment.
  return man ? man->GetRequestedMountId() : 0;
}

// ---- hot relatives

void AxSetHotRelative(AxIdType id, bool on) {
  HotRelativeList* list = HotRelatives();
  // Without a list the mark is dropped and not kept for later, so a script has to set it again
  // once the player manager exists.
  if (!list) return;
  if (on) list->Add(id.ToValue());
  else list->Remove(id.ToValue());
}

bool AxIsHotRelative(AxIdType id) {
  const HotRelativeList* list = HotRelatives();
  return list && list->Contains(id.ToValue());
}

void AxResetHotRelative() {
  if (HotRelativeList* list = HotRelatives()) list->Clear();
}

// ---- fight formulas

AxAttrTransferFactors AxGetAttrTransferFactors(int32_t row) {
  AxAttrTransferFactors f;
  const AxAttribTransferTable* table = FindStoredTable<AxAttribTransferTable>();
  const tagattr_transfer* r = table ? table->GetRow(row) : nullptr;
  if (!r) return f;
  // The order must follow the table's columns, since column i goes to the i-th pointer. Moving an
  // entry gives a factor the wrong value with no compile error.
  float* out[12] = {&f.StrToPhyAttack, &f.StrToPhyDef, &f.StaToMaxHp,  &f.StaToPhyDef, &f.IntToMagAck, &f.IntToMagDef,
                    &f.SprToMaxMp,     &f.SprToMagDef, &f.SprToResist, &f.LuckToHit,   &f.LuckToDodge, &f.LuckToCriticalStrike};
  // Stored values are ten-thousandths, so a 500 in column 0 makes StrToPhyAttack 0.05.
  for (int i = 0; i < 12; ++i) *out[i] = Scaled(r->r[i]);
  return f;
}

AxCriticalAttackInfo AxGetCriticalAttackInfo(float level) {
  AxCriticalAttackInfo info;
  const AxCriticalAttackTable* table = FindStoredTable<AxCriticalAttackTable>();
  // The row is chosen by a float ratio and not an exact key. When none is found, the result keeps
  // its initial values.
  const tagattack_level* row = table ? table->FindByRatio(level) : nullptr;
  if (!row) return info;
  info.Rate = Scaled(row->firstFactor);
  info.ExtraDamage = Scaled(row->secondFactor);
  return info;
}

float AxGetAttackResistDeltaEffect(int32_t key) {
  const AxAttackResistDeltaEffectTable* table = FindStoredTable<AxAttackResistDeltaEffectTable>();
  // The fallback without the table is 1, which leaves a value multiplied by it unchanged.
  return table ? table->GetFactor(key) : 1.0f;
}

int32_t AxGetLevelupDisciplineRequirement(int32_t level) {
  const AxActorLevelup* table = FindStoredTable<AxActorLevelup>();
  const taglevelup_value* row = table ? table->FindRow(level) : nullptr;
  // Field 3 is the third number after the level key, bytes 8 to 11 of the rest of the row. An
  // unknown level requires 0.
  return row ? KeyedField(*row, 3) : 0;
}

AxIdType AxGetDecExpByLevel(int32_t level) {
  const AxDecExpByLevelTable* table = FindStoredTable<AxDecExpByLevelTable>();
  const tagDEC_EXP_BY_LEVEL_CFG* row = table ? table->FindRow(level) : nullptr;
  // The 64-bit amount is spread over two 32-bit fields, which go in as unsigned halves in table
  // order. An unknown level gives a default id value.
  return row ? AxIdType(uint32_t(KeyedField(*row, 1)), uint32_t(KeyedField(*row, 2))) : AxIdType();
}

// ---- other systems

bool AxRoleWithFamily() {
  const FamilySystem* family = GetFamilySystem();
  return family && family->HasFamily() == 1;
}

int32_t AxGetRoleFamilyLevel() { return FamilySystem::GetFamilyLevel(); }

// The family system keeps no family data yet (AxRoleWithFamily is false), so no family holds a
// territory.
bool AxRoleWithFamilyLigeance() { return false; }

// A row with an empty name answers its empty name; only a missing table or row is unknown.
const char* AxGetCampName(int32_t camp) {
  const char* name = CampSystem::GetCampName(camp);
  return name ? name : kUnknownCamp;
}

int32_t AxGetRoleTeamNum() {
  const TeamSystem* team = GetTeamSystem();
  // A player outside a team counts as a group of one, so the result is 1 and not 0.
  return team && team->IsInTeam() ? team->GetMemberCount() : 1;
}

bool AxIsRoleLeader() {
  const TeamSystem* team = GetTeamSystem();
  return team && team->IsSelfLeader();
}

int32_t AxGetMailCount() {
  const MailSystem* mail = GetMailSystem();
  return mail ? mail->GetMailCount() : 0;
}

int32_t AxGetMailAttachCount() {
  const MailSystem* mail = GetMailSystem();
  if (!mail) return 0;
  int32_t count = 0;
  const int32_t mails = mail->GetMailCount();
  // Counts mails of type 2 by walking the whole box: types 1, 2, 2 give 2. The cost grows with the
  // number of mails, so a script should not call this more often than it needs to.
  for (int32_t i = 0; i < mails; ++i)
    if (mail->GetMailAt(i).iMail_type == 2) ++count;
  return count;
}

int32_t AxGetRolePrestigeLv(int32_t camp) {
  const CampSystem* camps = GetCampSystem();
  return camps ? camps->GetPrestigeLevel(camp) : 0;
}

bool AxRolePrestigeLesser(int32_t value, int32_t camp) { return RolePrestigeLesser(value, camp); }
bool AxRolePrestigeGreater(int32_t value, int32_t camp) { return RolePrestigeGreater(value, camp); }

bool AxGetRoleHasTitle(int32_t titleId) {
  const TitleSystem* titles = GetTitleSystem();
  if (!titles) return false;
  // Zero or a negative id asks a different question: whether the player holds any title at all.
  if (titleId <= 0) return titles->HasAnyTitle();
  // The remainder keeps the number below ACTOR_TITLE_MAX_COUNT before it is cut to a byte, so an
  // id of that maximum plus 3 is looked up as 3.
  return titles->HasTitle(uint8_t(titleId % ACTOR_TITLE_MAX_COUNT));
}

int32_t AxGetRoleXinfaBaseLevel(int32_t xinfaId) {
  const AxPlayerXinfaData* xinfa = GetPlayerXinfaData();
  // A result of 0 also covers the time before the xinfa data exists.
  return xinfa ? xinfa->GetCurrentLevel(xinfaId) : 0;
}
