// A family's summary asked for by name: the answer goes to the family panel (callback value 0)
// or, as an event, to the script that asked; the player's own family also refreshes its record.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
constexpr uint16_t kMiniInfoReq = 9610;  // FAMILY_MSGID_MINI_INFO_REQ
// FAMILY_MINI_INFO_RSP {ret, cbdata, info FAMILY_MINI_INFO (767 bytes)}.
constexpr size_t kMiniRet = 0, kMiniCbData = 4, kMiniInfo = 12;
namespace mi {  // FAMILY_MINI_INFO
// The record is packed: the flag name takes three bytes at 24, so the creator name starts at 27
// and the integers from 59 on are unaligned. They are read through NetMsgBody by offset, not
// through a struct pointer.
constexpr size_t kRid = 0, kName = 8, kFlagName = 24, kCreatorName = 27, kLevel = 59, kExp = 63, kCreateTime = 67,
                 kMineral = 71, kShaikhName = 75, kMemberCount = 107, kInstances = 111, kCurExp = 151,
                 kPublicNotice = 155, kWarNum = 223, kFortCount = 231, kForts = 235, kCapitolCount = 375,
                 kCapitols = 379, kMemberOnline = 479, kBuildings = 483, kTotems = 547, kScarFlagName = 643,
                 kScarFamilyName = 646, kScarAppearTime = 662, kChallengeRefuseTime = 666, kSkillNum = 698,
                 kSkills = 699, kMemberAverLevel = 763;
// Strides of the repeated rows; with the slot counts they must land on the next field. Five forts
// give 235 + 5 * 28 = 375, the capitol count, and five capitols 379 + 5 * 20 = 479, the online
// members.
constexpr size_t kInstanceSize = 20, kFortSize = 28, kCapitolSize = 20, kTotemSize = 48, kSkillSize = 8;
constexpr int32_t kInstanceCount = 2, kFortSlots = 5, kCapitolSlots = 5;
}  // namespace mi
}  // namespace

// The offsets as the protocol declares the record.
static_assert(offsetof(FAMILY_MINI_INFO, creator_name) == mi::kCreatorName && offsetof(FAMILY_MINI_INFO, war_num) == mi::kWarNum &&
              offsetof(FAMILY_MINI_INFO, capitol_count) == mi::kCapitolCount &&
              offsetof(FAMILY_MINI_INFO, capitol_list) == mi::kCapitols &&
              offsetof(FAMILY_MINI_INFO, member_online) == mi::kMemberOnline &&
              offsetof(FAMILY_MINI_INFO, scar_flag_name) == mi::kScarFlagName &&
              offsetof(FAMILY_MINI_INFO, scar_family_name) == mi::kScarFamilyName &&
              offsetof(FAMILY_MINI_INFO, scar_appear_time) == mi::kScarAppearTime &&
              offsetof(FAMILY_MINI_INFO, challenge_refuse_time) == mi::kChallengeRefuseTime &&
              offsetof(FAMILY_MINI_INFO, craft_skill_list) == mi::kSkillNum &&
              offsetof(FAMILY_MINI_INFO, member_aver_level) == mi::kMemberAverLevel);
// Not carried to the scripts: challenge_dst_family_rid, challenge_dst_family_name, challenge_launch_time.
static_assert(offsetof(FAMILY_MINI_INFO, challenge_dst_family_rid) + 8 == offsetof(FAMILY_MINI_INFO, challenge_dst_family_name) &&
              offsetof(FAMILY_MINI_INFO, challenge_launch_time) + 4 == mi::kSkillNum);

bool FamilySystem::RequestFamilyMiniInfo(const char* name, uint64_t cbdata) {
  uint8_t record[24] = {};
  // Fifteen bytes at most in a field of 16, so the zeroed record supplies the terminator. A null
  // name is sent as an empty one.
  const std::string_view kept = GbkCut(name ? name : "", 15);
  std::memcpy(record, kept.data(), kept.size());
  // The callback value goes into the last eight bytes, low half first. The answer handler reads
  // such a value back to choose between the panel, for 0, and the script event.
  PutLeU32(record, 16, uint32_t(cbdata));
  PutLeU32(record, 20, uint32_t(cbdata >> 32));
  NetSystem* net = GetNetSystem();
  const bool sent = net && net->SendMessage(kMiniInfoReq, record, int(sizeof record));
  // Kept in its cut form, because the answer's name is compared with it; the full text of an
  // overlong name would not match. It is stored even if sending failed, and a later request
  // replaces it.
  strMiniInfoFamilyName.assign(kept);
  return sent;
}

void FamilySystem::OnMiniInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnMiniInfoRsp", body);
  if (const int32_t ret = body.I32(kMiniRet)) {
    const SocialWorldHooks& hooks = GetSocialWorldHooks();
    // The hint display is preferred and the plain text is the fallback; with neither hook the
    // failure passes silently.
    if (hooks.showHintByCode) hooks.showHintByCode(kTextCategory, ret);
    else if (hooks.showTextByCode) hooks.showTextByCode(kTextCategory, ret, nullptr, 0);
    return;
  }
  const uint64_t cbdata = body.U64(kMiniCbData);
  // A view that starts behind the result code and the callback value, so the offsets in mi count
  // from 0 of the summary.
  const NetMsgBody info = body.From(kMiniInfo);
  const uint64_t familyId = info.U64(mi::kRid);
  const std::string name = info.Text(mi::kName, 16);
  GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  // The stored record is refreshed only for a panel request about the player's own family. Another
  // family's summary must not overwrite it.
  if (cbdata == 0 && family && family->GetFamilyId() == familyId) {
    FamilyMiniInfo own;
    own.name = name;
    own.value59 = info.I32(mi::kLevel);
    own.value67 = info.I32(mi::kExp);
    own.value75 = info.I32(mi::kCreateTime);
    own.value79 = info.I32(mi::kMineral);
    own.leaderName = info.Text(mi::kShaikhName, 32);
    own.memberCount = info.U32(mi::kMemberCount);
    info.Copy(mi::kInstances, own.block, sizeof own.block);
    own.value8575 = info.I32(mi::kCurExp);
    own.value8859 = info.I32(mi::kWarNum);
    own.publicNotice = info.Text(mi::kPublicNotice, 68);
    // Room for five rows of 28 bytes, 140 in all, zeroed beforehand. The summary below holds a
    // bare pointer to this buffer, so it has to live until SetMiniInfo has returned.
    uint8_t forts[mi::kFortSlots * mi::kFortSize] = {};
    info.Copy(mi::kForts, forts, sizeof forts);
    // Limited to the five rows actually copied: a count of 9 becomes 5. The unsigned comparison
    // treats a negative count as huge and limits it as well.
    own.fortCount = std::min<uint32_t>(info.U32(mi::kFortCount), mi::kFortSlots);
    own.forts = forts;
    own.fortBytes = sizeof forts;
    family->SetMiniInfo(own);
    family->MarkChanged();
    // After the refresh, so that the quests are checked against the new family values.
    ReacceptFamilyQuests();
  }

  const LUA_FAMILY_MINI_INFO record = MiniInfoRecord(info);
  if (cbdata == 0) {
    FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView();
    // Without a panel the rank request is skipped too, as it follows the panel's update.
    if (!panel) return;
    panel->OnFamilyMiniInfoRsp(record);
    if (const auto rank = GetFamilyWorldHooks().requestFamilyRank) rank(familyId);
    return;
  }
  // Script requests are matched by name: if A was asked for and then B, the answer for A no longer
  // equals the remembered name and raises no event.
  if (name == strMiniInfoFamilyName)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyMiniInfoRsp",
                                  GeLuaCopy<LUA_FAMILY_MINI_INFO>{record, "struct LUA_FAMILY_MINI_INFO *"});
}

// Converts the packed summary into the script's record. It reads nothing but the body passed in,
// which must already start at the summary and not at the result code.
LUA_FAMILY_MINI_INFO FamilySystem::MiniInfoRecord(const NetMsgBody& info) {
  LUA_FAMILY_MINI_INFO record;
  // The field is taken by reference so that sizeof gives the array's real size; a decayed pointer
  // would give the pointer's size. The width bounds the reading, the field size the writing.
  const auto text = [&info](auto& field, size_t at, size_t width) {
    CopyStringTruncated(field, sizeof field, info.Text(at, width).c_str());
  };
  record.ullFamily_rid = AxIdType::FromValue(info.U64(mi::kRid));
  text(record.szFamily_name, mi::kName, 16);
  text(record.szCreator_name, mi::kCreatorName, 32);
  text(record.szFamily_flag_name, mi::kFlagName, 3);
  text(record.szShaikh_name, mi::kShaikhName, 32);
  text(record.szPublic_notice, mi::kPublicNotice, 68);
  text(record.szScar_flag_name, mi::kScarFlagName, 3);
  text(record.szScar_family_name, mi::kScarFamilyName, 16);
  record.iLevel = info.I32(mi::kLevel);
  record.iExp = info.I32(mi::kExp);
  record.iCreate_time = info.I32(mi::kCreateTime);
  record.mineral = info.I32(mi::kMineral);
  record.iMember_count = info.I32(mi::kMemberCount);
  record.iCur_exp = info.I32(mi::kCurExp);
  record.iWar_num = info.I32(mi::kWarNum);
  // Passed on as sent, while the family's own record gets it limited to five. The fort loop below
  // does not depend on it and fills the five slots in any case.
  record.dwFort_count = info.I32(mi::kFortCount);
  record.dwCapitol_count = info.I32(mi::kCapitolCount);
  record.dwScar_appear_time = info.I32(mi::kScarAppearTime);
  record.dwChallenge_refuse_time = info.I32(mi::kChallengeRefuseTime);
  record.iMember_online = info.I32(mi::kMemberOnline);
  record.iAverage_level = info.I32(mi::kMemberAverLevel);
  // A single byte, unlike the other counts, which is why the skill rows begin at 699.
  record.iSkill_num = info.U8(mi::kSkillNum);
  for (int32_t i = 0; i < mi::kInstanceCount; ++i) {
    // The second row starts at 111 + 20 = 131, with an eight-byte id followed by integers at 139,
    // 143 and 147. It ends at 151, where the current experience begins.
    const size_t at = mi::kInstances + size_t(i) * mi::kInstanceSize;
    record.SetInstanceInfo(i, {AxIdType::FromValue(info.U64(at)), info.I32(at + 8), info.I32(at + 12), info.I32(at + 16)});
  }
  for (int32_t i = 0; i < mi::kFortSlots; ++i) {
    // Seven integers to a row; slot 2, for instance, starts at 235 + 2 * 28 = 291.
    const size_t at = mi::kForts + size_t(i) * mi::kFortSize;
    record.SetFortInfo(i, {info.I32(at), info.I32(at + 4), info.I32(at + 8), info.I32(at + 12), info.I32(at + 16),
                           info.I32(at + 20), info.I32(at + 24)});
  }
  for (int32_t i = 0; i < mi::kCapitolSlots; ++i) {
    const size_t at = mi::kCapitols + size_t(i) * mi::kCapitolSize;
    record.SetCapitolInfo(i, {info.I32(at), info.I32(at + 4), info.I32(at + 8), info.I32(at + 12), info.I32(at + 16)});
  }
  for (int32_t i = 0; i < LUA_FAMILY_MINI_INFO::kBuildings; ++i)
    record.SetBuildingLv(i, info.I32(mi::kBuildings + 4 * size_t(i)));
  for (int32_t i = 0; i < LUA_FAMILY_MINI_INFO::kTotems; ++i) {
    // The totem row is handed over as raw bytes for FromRow to interpret, so it is copied into a
    // zeroed buffer of exactly one row, 48 bytes.
    uint8_t row[mi::kTotemSize] = {};
    info.Copy(mi::kTotems + size_t(i) * mi::kTotemSize, row, sizeof row);
    record.SetTotemInfo(i, LUA_FAMILY_TOTEM_INFO::FromRow(row));
  }
  // All eight skill slots, whatever skill_num says.
  for (int32_t i = 0; i < LUA_FAMILY_MINI_INFO::kSkills; ++i) {
    // Two unsigned integers to a slot. The last one, index 7, starts at 699 + 7 * 8 = 755 and ends
    // at 763, right before the average level.
    const size_t at = mi::kSkills + size_t(i) * mi::kSkillSize;
    record.SetSkillInfo(i, {info.U32(at), info.U32(at + 4)});
  }

  return record;
}
