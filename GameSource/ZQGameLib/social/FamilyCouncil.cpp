// Two lists of other players for the panels: a family's council gallery ("长老阁": the leader,
// four elders, four ares, with their saved looks) by family id, and the members of one family
// of the player's legion.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {
// FAMILY_CONCIL_INFO_RSP {ret, family_rid, avatar_info 9 x FAMILY_CONCIL_INFO (321 bytes)}.
constexpr size_t kConcilFamily = 4, kConcilRows = 12, kConcilRowSize = 321;
constexpr int32_t kConcilPlaces = 9;
// FAMILY_CONCIL_INFO: actor_rid, actor_name, career, gender, avatar_valid, actor_model {gender,
// body, body_color, hair, hair_color, face, head}, actor_equip 20 x 12, equip_show_bitmap.
constexpr size_t kRowActor = 0, kRowName = 8, kRowCareer = 40, kRowGender = 44, kRowAvatarValid = 45, kRowFace = 69,
                 kRowEquip = 77, kRowEquipCount = 20, kRowEquipSize = 12, kRowShowBitmap = 317;
// FAMILY_LEGION_INFO_RSP {family_rid, info_type, member_list {member_count, 100 x FAMILY_MEMBER_INFO}}.
constexpr size_t kLegionFamily = 0, kLegionType = 8, kLegionCount = 12, kLegionMembers = 16;
constexpr uint16_t kLegionInfoReq = 9651;  // FAMILY_MSGID_LEGION_INFO_REQ
}  // namespace

// Rebuilds the gallery of one family from its answer. Each of the nine rows adds an entry, an
// empty row too, because the getters below take the place number as an index into this vector. Row
// i starts at 12 + i * 321, so place 2 is read from byte 654.
void FamilySystem::SetConcilInfo(const NetMsgBody& record) {
  std::vector<ConcilMember>& places = mapConcil[record.U64(kConcilFamily)];
  places.clear();
  for (int32_t i = 0; i < kConcilPlaces; ++i) {
    const NetMsgBody row = record.From(kConcilRows + size_t(i) * kConcilRowSize);
    ConcilMember& place = places.emplace_back();
    // An actor id of 0 marks an unoccupied place. Its entry stays without bValid, which TakenPlace
    // checks, so the places after it keep their numbers.
    if (row.U64(kRowActor) == 0) continue;
    place.bValid = 1;
    const std::string name = row.Text(kRowName, sizeof place.szName);
    // The cut ends on a whole GBK character and leaves at least the last byte of szName untouched.
    // The copy writes no terminator itself, so it relies on the entry's name starting out as
    // zeros.
    const std::string_view kept = GbkCut(name, sizeof place.szName - 1);
    std::memcpy(place.szName, kept.data(), kept.size());
    place.iCareer = row.I32(kRowCareer);
    place.iGender = row.U8(kRowGender);
    // Without a saved look the name, career and gender already stored still serve the getters,
    // while bNoFigure makes InitFamilyConcilAvatar refuse the place.
    if (row.I32(kRowAvatarValid) == 0) {
      place.bNoFigure = 1;
      continue;
    }
    place.iFace = row.I32(kRowFace);
    // 20 slots of 12 bytes make 240 bytes, from 77 up to 317, where the show bitmap starts. Its
    // four bytes end the row at 321.
    uint8_t equip[kRowEquipCount * kRowEquipSize] = {};
    row.Copy(kRowEquip, equip, sizeof equip);
    place.figure->SetSlots(equip, int32_t(kRowEquipCount), sizeof equip);
    place.uEquipShowBitmap = row.U32(kRowShowBitmap);
  }
}

namespace {
// Common check of the getters: null for an unknown family, a place outside the list such as -1 or
// 9, or an unoccupied place. It uses find rather than operator[], so asking about a family never
// creates an entry. The pointer leads into the stored vector and must not be kept past the next
// SetConcilInfo for that family.
const ConcilMember* TakenPlace(const std::map<uint64_t, std::vector<ConcilMember>>& council, uint64_t familyId,
                               int32_t place) {
  const auto found = council.find(familyId);
  if (found == council.end() || place < 0 || size_t(place) >= found->second.size()) return nullptr;
  const ConcilMember& member = found->second[size_t(place)];
  return member.bValid ? &member : nullptr;
}
}  // namespace

bool FamilySystem::InitFamilyConcilAvatar(const char* canvas, uint64_t familyId, int32_t place) {
  const ConcilMember* member = TakenPlace(mapConcil, familyId, place);
  if (!member || member->bNoFigure) return false;
  // The hook is optional. The result tells whether the place has a figure to show, so it is true
  // even when no hook draws it.
  if (const auto show = GetFamilyWorldHooks().showConcilAvatar)
    show(canvas, member->iCareer, member->iGender, member->iFace, *member->figure);
  return true;
}

std::string FamilySystem::GetFamilyConcilName(uint64_t familyId, int32_t place) const {
  const ConcilMember* member = TakenPlace(mapConcil, familyId, place);
  return member ? std::string(member->szName) : std::string();
}
// 0 is also the answer for an unoccupied or unknown place, here and in GetFamilyConcilJob.
int32_t FamilySystem::GetFamilyConcilSex(uint64_t familyId, int32_t place) const {
  const ConcilMember* member = TakenPlace(mapConcil, familyId, place);
  return member ? member->iGender : 0;
}
int32_t FamilySystem::GetFamilyConcilJob(uint64_t familyId, int32_t place) const {
  const ConcilMember* member = TakenPlace(mapConcil, familyId, place);
  return member ? member->iCareer : 0;
}

void LegionFamily::SetLegionFamilyData(const NetMsgBody& record) {
  const uint64_t familyId = record.U64(kLegionFamily);
  // Members of another family are dropped even when the new record brings no list, so vecMembers
  // never belongs to a family other than ullCurFamilyId.
  if (familyId != ullCurFamilyId) vecMembers.clear();
  ullCurFamilyId = familyId;
  iCurInfoType = record.I32(kLegionType);
  // Only type 1 is read as a member list. Another type for the same family leaves the members
  // already held in place.
  if (iCurInfoType != 1) return;
  vecMembers.clear();
  namespace fb = family_block;
  // A negative count becomes 0 before it is widened; -1 cast straight to 64 bits would turn into a
  // huge count.
  const size_t count =
      record.Count(uint64_t(std::max(record.I32(kLegionCount), 0)), kMaxMembers, kLegionMembers, fb::kEntrySize);
  for (size_t i = 0; i < count; ++i) {
    const NetMsgBody row = record.From(kLegionMembers + i * fb::kEntrySize);
    LegionFamilyMember& m = vecMembers.emplace_back();
    m.ullActor_rid = row.U64(fb::kEntryId);
    m.strActorName = row.Text(fb::kEntryName, fb::kEntryNameWidth);
    m.bOnline = row.I32(fb::kEntryOnline);
    m.iCareer = row.I32(fb::kEntryCareer);
    m.iLevel = row.I32(fb::kEntryLevel);
    m.iCont = row.I32(fb::kEntryContribution);
    m.iSum_cont = row.I32(fb::kEntryTotalContribution);
    m.iMap_id = row.I32(fb::kEntryMapId);
    m.iDuty = row.I32(fb::kEntryDuty);
    m.iEnter_time = row.I32(fb::kEntryJoinTime);
    m.iLast_logout_time = row.I32(fb::kEntryLogoutTime);
    m.iSum_inc_money = row.I32(fb::kEntryMoneyIn);
    m.iSum_dec_money = row.I32(fb::kEntryMoneyOut);
  }
}

// Passes the request on to the family system and changes nothing here: the current family and type
// change when SetLegionFamilyData gets a record.
bool LegionFamily::RequestLegionFamilyData(uint64_t familyId, int32_t infoType) const {
  return GetFamilySystem()->RequestLegionFamilyInfo(familyId, infoType);
}
