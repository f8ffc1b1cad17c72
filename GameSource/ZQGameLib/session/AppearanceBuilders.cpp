/*
 * Builds character looks in layers: a primary look asked from the scripts and cached per career
 * and gender, equipment items applied over it, and a face module written last. An item id leads
 * through its equipment row to an appearance id and a slot, and the appearance row then supplies
 * that slot's module and textures. The builders differ mainly in where the item ids come from:
 * creation scripts, a figure record, role list bytes or the local player's container. Each dresses
 * its own copy, so the cache never changes. An item that is refused is skipped and the rest of the
 * look is still built.
 */
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"

#include <algorithm>
#include <climits>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"

namespace {

using Roles = AxPlayerServerConfig;
// BuildRoleListAppearance reads the items and the mask at fixed offsets, so the item array must
// end before the mask and the mask's four bytes inside the entry.
static_assert(Roles::kRoleEquipAt + kEquipSlotCount * Roles::kRoleEquipSize <= Roles::kRoleEquipMaskAt);
static_assert(Roles::kRoleEquipMaskAt + 4 <= Roles::kRoleSize);

// The flag is separate from the description because an empty answer is cached too; it stays until
// ForgetPrimaryAppearances.
struct PrimaryEntry {
  bool built = false;
  AxAppearanceDesc desc;
};
PrimaryEntry g_primary[kPrimaryCareers][kPrimaryGenders];

// The number n picks the answer: 1..4 the model folder by gender, 5..28 the body parts, 29..36 the
// creation scene's dress items.
std::string PrimaryModule(int32_t career, int32_t n) {
  return AskScriptTextOfInts("ZQGetChaPrimaryModuleEx", career, n);
}
std::string FaceModule(int32_t gender, int32_t face) { return AskScriptTextOfInts("ZQGetChaFaceModule", gender, face); }

// The leading decimal digits of a text (saturated); 0 without any.
int32_t LeadingNumber(const std::string& text) {
  // Held in 64 bits so that ten times the saturated value plus a digit cannot overflow before the
  // limit applies. "12ab" gives 12; "-5" gives 0, which ApplyItemFromTables refuses.
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  return int32_t(value);
}

const char* TextOrNull(const GeRbinText& text) { return text.Get(); }

// The two tables an item's look is read from, looked up once per build.
struct AppearanceTables {
  // Either pointer stays null when its table is not stored; the functions that take them test for
  // that.
  const GeDataEquipTable* equipment = nullptr;
  const AxNPCAppearConTable* looks = nullptr;
  static AppearanceTables Find() {
    return {FindStoredTable<GeDataEquipTable>(), FindStoredTable<AxNPCAppearConTable>()};
  }
};

bool SetSlotFromTable(AxAppearanceDesc& desc, int32_t appearanceId, int32_t slot, const AxNPCAppearConTable* table) {
  // Indexed by appearance slot, so the entries must stay in the order of the slot numbers.
  static constexpr int kColumnOfSlot[kAppearSlotCount] = {
      tagnpc_appearance_config::kHead,  tagnpc_appearance_config::kShoulder, tagnpc_appearance_config::kChest,
      tagnpc_appearance_config::kHands, tagnpc_appearance_config::kLegs,     tagnpc_appearance_config::kFeet,
      tagnpc_appearance_config::kWeapon, tagnpc_appearance_config::kBack};
  // Must come before the array is indexed. It also turns away kAppearNoSlot, so an item type
  // without a slot ends here with false.
  if (slot < 0 || slot >= kAppearSlotCount) return false;
  const tagnpc_appearance_config* row = table ? table->FindRow(appearanceId) : nullptr;
  if (!row) return false;
  const int column = kColumnOfSlot[slot];
  AxAppearanceDesc::SlotFields fields = desc.FieldsOfSlot(slot);
  *fields.module = TextOrNull(row->module[column]);
  *fields.texture = TextOrNull(row->texture[column]);
  *fields.texture2 = TextOrNull(row->texture2[column]);
  if (slot == kAppearChest) {
    desc.chestParams[0] = {row->chestValue0, row->chestFactor0};
    desc.chestParams[1] = {row->chestValue1, row->chestFactor1};
    desc.chestParams[2] = {row->chestValue2, row->chestFactor2};
  }
  return true;
}

bool ApplyItemFromTables(AxAppearanceDesc& desc, int32_t itemId, const AppearanceTables& tables) {
  if (itemId <= 0) return false;
  const tagiteminfo_test* row = tables.equipment ? tables.equipment->FindRow(itemId) : nullptr;
  if (!row) return false;
  // The career and gender tested are those in the description, which GetPrimaryAppearance has
  // already limited to its ranges.
  if (!IsEquipVocationValid(desc.career, row->profession)) return false;
  if (desc.gender < 0 || desc.gender >= kPrimaryGenders) return false;
  const int32_t appearanceId = row->AppearanceFor(desc.gender);
  const int32_t slot = EquipTypeToAppearanceSlot(row->part);
  // The refusals above leave the description untouched; from here on it may change even if a later
  // step returns false.
  if (slot != kAppearNoSlot) SetEffectName(desc, slot, row->effectName.Get());
  // A costume is drawn in the chest slot and removes the back part put on so far. A back item
  // applied after it fills the back again, so the order of the items matters.
  if (row->part == kEquipTypeCostume) {
    desc.costumeItem = itemId;
    desc.back.clear();
    desc.backTex.clear();
    desc.backTex2.clear();
  } else if (row->part == kEquipTypeCostumeBack && desc.costumeItem == 0) {
    // The costume has to be applied before its back part, since costumeItem is set only by the
    // branch above.
    return false;
  }
  return SetSlotFromTable(desc, appearanceId, slot, tables.looks);
}

}  // namespace

AxAppearanceDesc BuildPrimaryAppearance(int32_t career, int32_t gender) {
  AxAppearanceDesc desc;
  desc.gender = gender;
  desc.career = career;
  // Genders count from 0 here but from 1 in the script's numbers. An answer "abc" becomes the
  // model file abc\abc.KFM; one that is no plain name leaves the model empty, which makes
  // AppearPlayerAvatar::ApplyTo return false.
  const std::string folder = PrimaryModule(career, gender + 1);
  // Six parts per gender: gender 0 asks for 5..10, gender 1 for 11..16 and gender 3 for 23..28,
  // just below kCreateDressFirst.
  const int32_t base = 5 + 6 * gender;
  // The order of these pointers is the order of the script's numbers, head first and feet last.
  std::string* modules[] = {&desc.head, &desc.face, &desc.chest, &desc.hands, &desc.legs, &desc.feet};
  for (int32_t i = 0; i < 6; ++i) *modules[i] = PrimaryModule(career, base + i);
  // The folder names one path component of the model's file.
  if (GbkIsPlainFileName(folder)) desc.model = folder + "\\" + folder + ".KFM";
  for (int32_t k = 0; k < AxAppearanceDesc::kWeaponAttachCount; ++k)
    desc.weaponAttach[k] = AskScriptTextOfInts("GetWeaponAttachInfo", career, k);
  return desc;
}

void ForgetPrimaryAppearances() {
  // Looks handed out earlier are copies and keep their old content.
  for (auto& row : g_primary)
    for (PrimaryEntry& entry : row) entry = PrimaryEntry();
}

AxAppearanceDesc GetPrimaryAppearance(int32_t career, int32_t gender) {
  // Keeps the cache index in range: career 7 becomes 4 and -1 becomes 0. The returned description
  // carries the limited values, not the caller's.
  career = std::clamp(career, 0, kPrimaryCareers - 1);
  gender = std::clamp(gender, 0, kPrimaryGenders - 1);
  PrimaryEntry& entry = g_primary[career][gender];
  if (!entry.built) {
    entry.desc = BuildPrimaryAppearance(career, gender);
    entry.built = true;
  }
  return entry.desc;
}

int32_t EquipTypeToAppearanceSlot(int32_t equipType) {
  // Types that share a slot overwrite each other, so of a type 4 chest and a costume the one
  // applied later shows.
  switch (equipType) {
    case 1: return kAppearWeapon;
    case 2:
    case 18: return kAppearHead;
    case 3: return kAppearShoulder;
    case 4:
    case kEquipTypeCostume: return kAppearChest;
    case 6: return kAppearHands;
    case 7: return kAppearLegs;
    case 8: return kAppearFeet;
    case 14:
    case kEquipTypeCostumeBack: return kAppearBack;
    default: return kAppearNoSlot;
  }
}

bool SetEffectName(AxAppearanceDesc& desc, int32_t slot, const char* name) {
  if (slot < 0 || slot >= kAppearSlotCount) return false;
  desc.effects[slot] = name ? name : "";
  return true;
}

bool SetAppearanceSlot(AxAppearanceDesc& desc, int32_t appearanceId, int32_t slot) {
  // Looks its table up on every call; the builders that apply many items find both tables once and
  // pass them along.
  return SetSlotFromTable(desc, appearanceId, slot, FindStoredTable<AxNPCAppearConTable>());
}

bool ApplyItemToAppearance(AxAppearanceDesc& desc, int32_t itemId) {
  return ApplyItemFromTables(desc, itemId, AppearanceTables::Find());
}

AxAppearanceDesc BuildCreateCharAppearance(int32_t career, int32_t gender, int32_t faceIndex) {
  // Done first so that the primary look and the face module are both asked with gender 3.
  if (gender == 2 && career == 3) gender = 3;
  AxAppearanceDesc desc = GetPrimaryAppearance(career, gender);
  const AppearanceTables tables = AppearanceTables::Find();
  // The script answers each number with a text that starts with the item id; an empty answer reads
  // as 0 and is skipped.
  for (int32_t k = kCreateDressFirst; k <= kCreateDressLast; ++k)
    ApplyItemFromTables(desc, LeadingNumber(PrimaryModule(career, k)), tables);
  desc.face = FaceModule(gender, faceIndex);
  return desc;
}

AxAppearanceDesc BuildEquippedAppearance(int32_t career, int32_t gender, int32_t face,
                                         const GeFigureInfoData* figure, bool shownOnly) {
  AxAppearanceDesc desc = GetPrimaryAppearance(career, gender);
  const AppearanceTables tables = AppearanceTables::Find();
  if (figure)
    for (int32_t i = 0; i < kEquipSlotCount; ++i) {
      if (shownOnly && !figure->IsSlotVisible(i)) continue;
      // Slots are dressed in rising order, which the costume rules depend on. An id above
      // INT32_MAX turns negative in the cast and is refused.
      if (const uint32_t item = figure->GetSlotEquipmentId(i)) ApplyItemFromTables(desc, int32_t(item), tables);
    }
  desc.face = FaceModule(gender, face);
  return desc;
}

AxAppearanceDesc BuildAppearanceFromRecords(const GeBaseInfoData* base, const GeFigureInfoData* figure) {
  if (!base) return AxAppearanceDesc();
  // shownOnly keeps its default of false, so items in hidden slots are worn here as well.
  return BuildEquippedAppearance(int32_t(base->GetCareer()), int32_t(base->GetGender()),
                                 int32_t(base->GetHeadImageIndex()), figure);
}

AxAppearanceDesc BuildPlayerAppearance(uint64_t id) {
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base) return AxAppearanceDesc();
  // The base record's face index counts only on this path; without a figure record the primary
  // look keeps the face its own script answer gave.
  if (const GeFigureInfoData* figure = FindFigureInfoData(id)) return BuildAppearanceFromRecords(base, figure);
  return GetPrimaryAppearance(int32_t(base->GetCareer()), int32_t(base->GetGender()));
}

std::string ChaFaceModule(int32_t gender, int32_t face) { return FaceModule(gender, face); }

AxAppearanceDesc BuildRoleListAppearance(int32_t index) {
  // The sign is tested before the cast, because -1 as a size_t would be a huge index.
  const uint8_t* role = index < 0 ? nullptr : Roles::Instance()->GetRoleEntry(size_t(index));
  if (!role) return AxAppearanceDesc();
  const int32_t career = GetLeI32(role, Roles::kRoleCareerAt);
  const int32_t gender = GetLeI32(role, Roles::kRoleGenderAt);
  AxAppearanceDesc desc = GetPrimaryAppearance(career, gender);
  desc.face = FaceModule(gender, GetLeI32(role, Roles::kRoleFaceAt));
  // Bit i stands for slot i: a mask of 5 dresses slots 0 and 2 only. Item ids in unmarked slots
  // are ignored.
  const uint32_t mask = GetLeU32(role, Roles::kRoleEquipMaskAt);
  const AppearanceTables tables = AppearanceTables::Find();
  for (int32_t i = 0; i < kEquipSlotCount; ++i)
    if (mask >> i & 1u)
      ApplyItemFromTables(desc, GetLeI32(role, Roles::kRoleEquipAt + size_t(i) * Roles::kRoleEquipSize), tables);
  return desc;
}

AxAppearanceDesc BuildRoleAppearanceById(uint64_t roleId) {
  const Roles* roles = Roles::Instance();
  for (size_t i = 0; i < roles->GetRoleCount(); ++i)
    if (GetLeU64(roles->GetRoleEntry(i), Roles::kRoleIdAt) == roleId) return BuildRoleListAppearance(int32_t(i));
  return AxAppearanceDesc();
}

void RefreshMainPlayerAppearance() {
  // Career and gender come from the enter-world values, while the face index comes from the base
  // record.
  const AxEnterWorldValues& values = GetEnterWorldValues();
  AxAppearanceDesc desc = GetPrimaryAppearance(values.career, values.gender);
  const uint64_t id = GetMainPlayerId();
  GeInfoDataBase* container = FindContainerData(id);
  GeFigureInfoData* figure = FindFigureInfoData(id);
  GeBaseInfoData* base = FindBaseInfoData(id);
  ManPlayer* player = GetMainPlayer();
  // Until this check only a local copy has been worked on, so an early return leaves the shown
  // look as it was.
  if (!container || !figure || !base || !player) return;
  const AppearanceTables tables = AppearanceTables::Find();
  // The local player's worn items are its container's; the figure record's show bits say which
  // of them are shown.
  for (int32_t i = 0; i < kEquipSlotCount; ++i) {
    if (!figure->IsSlotVisible(i)) continue;
    if (const ZQItem* item = container->GetItemAt(i)) ApplyItemFromTables(desc, item->GetTableId(), tables);
  }
  desc.face = FaceModule(values.gender, int32_t(base->GetHeadImageIndex()));
  // The same description goes to the player and to the window, so the two show the same look.
  player->ApplyAppearance(desc);
  GetGameInterface().SetPlayerAppearance(kPlayerAvatarWindow, desc);
}

bool AppearPlayerAvatar::ApplyTo(Unit* unit) {
  if (!unit) return false;
  const AxAppearanceDesc desc = BuildEquippedAppearance(m_career, m_gender, m_face, &m_figure, true);
  // Checked before the unit is touched, so a look without a model leaves its current model in
  // place.
  if (desc.model.empty()) return false;
  GeActor::KfmDesc model;
  model.kfmFile = desc.model;
  // The model is changed first and the holder fetched afterwards, so the parts go to the holder
  // the unit has after the change.
  unit->ChangeModel(model, 1);
  ApplyAppearance(unit->GetModelHolder(), desc, true, 1);
  return true;
}

// The two calls differ only in where the id is looked up; ApplyTo turns a null unit into false.
bool AppearPlayerAvatar::Apply2Unit(uint64_t id) { return ApplyTo(FindAnyUnitById(id)); }
bool AppearPlayerAvatar::Apply2ClientMan(uint64_t id) { return ApplyTo(FindClientManById(id)); }
