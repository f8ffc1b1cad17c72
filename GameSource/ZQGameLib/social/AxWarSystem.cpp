/*
 * Turns server messages and script calls into two lists of records, forts and capitols, and sends
 * the family's war requests as fixed little-endian records. Requests only report whether they were
 * sent; the outcome comes back later through the On... handlers, which show a game text or fire a
 * script event. Full records are filled by the two SetValue methods, while owner syncs patch the
 * existing records in place. The indexes of the player's own fort and capitol are positions in
 * those lists, with -1 for none, so they have meaning only together with the list they were set
 * against.
 */
#include "GameSource/ZQGameLib/social/AxWarSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numeric>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace {
constexpr int32_t kGlobalCategory = -1;
constexpr int32_t kCapitolCategory = 39;
constexpr int32_t kClientWarCategory = 38;
constexpr int32_t kFortSignUpEvent = 1;  // E_FORT_EVENT_SIGN_UP
constexpr size_t kFortNameBytes = 127;
constexpr size_t kEventTextBytes = 511;
// An invited name gets 15 bytes of its 16-byte field, so the last byte stays zero and ends the
// text.
constexpr size_t kFamilyNameBytes = 16, kLordNameBytes = 32, kInvitedNameBytes = 15;
constexpr uint32_t kMaxSyncCapitols = 6;
// FORT_OWNER_CHANGE_SYNC and CAPITOL_OWNER_SYNC_INFO: id 4, family id 8, name 16, lord id 8,
// lord name 32.
constexpr size_t kOwnerFamily = 4, kOwnerName = 12, kOwnerLord = 28, kOwnerLordName = 36;

enum : uint16_t {
  kAllFortInfoReq = 13163,   // FORT_MSGID_GET_ALL_FORT_INFO_REQ
  kAllCapitolReq = 14064,    // CAPITOL_WAR_MSGID_SYNC_ALL_REQ
  kFortSignUpReq = 13173,    // FORT_MSGID_SIGN_UP_REQ
  kFortInviteReq = 13177,    // FORT_MSGID_INVITE_REQ
  kCapitolSignUpReq = 14012,  // CAPITOL_WAR_MSGID_SIGN_UP_REQ
  kEnterFortReq = 13186,     // FORT_MSGID_ENTER_FORT_REQ
  kEnterCapitolReq = 14003,  // CAPITOL_WAR_MSGID_ENTER_REQ
};

// The display hooks are optional. While one is not installed, the text is dropped silently and the
// caller carries on.
void ShowByCode(int32_t category, int32_t code, const char* const* args, int32_t count) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(category, code, args, count);
}
void ShowByKey(int32_t category, const char* key, const char* const* args, int32_t count) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(category, key, args, count);
}
// Result 0 is success and has a text key of its own; any other value is itself the code of the
// text to show in the given category.
void ShowResult(int32_t category, int32_t result) {
  if (result != 0) ShowByCode(category, result, nullptr, 0);
  else ShowByKey(category, "FAMILY_SIGN_UP_OK", nullptr, 0);
}
// False covers both a missing net system and a failed send, so callers can't tell the two apart.
bool SendWarRequest(uint16_t id, const uint8_t* record, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, record, int(size));
}
uint32_t CurrentMap() {
  const auto current = GetSocialWorldHooks().currentMapId;
  return current ? current() : 0;
}
// The flag separates a player whose base data is not found from a player with family id 0. Both
// return 0, but only the first must keep callers from drawing conclusions about ownership.
uint64_t PlayerFamily(bool& known) {
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  known = self != nullptr;
  return self ? self->GetFamilyId() : 0;
}
const char* MapNameOf(int32_t mapId) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  // The row is looked up first so that an unknown map gives null, which callers take as "no name"
  // and answer with their own fallback.
  return maps && maps->Find(mapId) ? maps->GetMapName(mapId) : nullptr;
}
// Returns 0 when the table or the row is missing; EnterWar then compares that 0 with the current
// map.
int32_t FortMapId(int32_t fortId) {
  const AxDataFortConfigTable* forts = FindStoredTable<AxDataFortConfigTable>();
  const tagRES_FORT_CONFIG* fort = forts ? forts->FindRow(fortId) : nullptr;
  return fort ? fort->map_id : 0;
}
int32_t CapitolMapId(int32_t capitolTid) {
  const AxDataCapitolTable* capitols = FindStoredTable<AxDataCapitolTable>();
  const tagCAPITOL_BASIC_CFG* capitol = capitols ? capitols->FindRow(capitolTid) : nullptr;
  return capitol ? capitol->map_id : 0;
}
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. Low
// 5 and high 1 give 4294967301.
uint64_t FromHalves(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

template <typename T>
T At(const std::vector<T>& list, int32_t index) {
  // The sign is tested before the cast, because -1 as a size_t would be a huge index. Outside the
  // list the result is a default value: 0 for numbers, an empty string for names.
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : T();
}
// The order of entries by a 64-bit key, larger first.
std::vector<size_t> Descending(const std::vector<int64_t>& keys) {
  // Sorts positions, not entries, so that a caller can fill several parallel lists in one order
  // and leave the source untouched. Keys 10, 30, 30, 20 give the order 1, 2, 3, 0; the stable sort
  // keeps equal keys in their received order.
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] > keys[b]; });
  return order;
}
}  // namespace

// ---- AxFortInfo

namespace {
// A text field up to its first zero byte, never past the field.
template <size_t N>
std::string WarFieldText(const char (&field)[N]) {
  // A 16-byte field filled to the end without a zero gives all 16 bytes; a plain C string
  // conversion would read on into the next member.
  return std::string(field, strnlen(field, N));
}
// A count of the record's entries: 0 to the entries it has.
size_t FortEntryCount(int32_t count, int32_t capacity) { return size_t(std::clamp(count, 0, capacity)); }
}  // namespace

// Scalars and texts are overwritten while the family lists only grow, so a fresh AxFortInfo is
// needed for lists that hold just this record. A null name or icon keeps the earlier one.
void AxFortInfo::SetValue(const FORT_INFO& r, int32_t mapId, const char* name, const char* icon) {
  if (name) sFortName = name;
  if (icon) sFortIcon = icon;
  iMapId = mapId;
  iFortId = r.fort_id;
  iFortLevel = r.fort_level;
  sOccFamilyName = WarFieldText(r.ocpd_family_name);
  ullOccFamilyId = r.ocpd_family_rid;
  ullOccActorName = WarFieldText(r.ocpd_actor_name);
  ullOccActorRID = r.ocpd_actor_rid;
  sAssitFamilyName = WarFieldText(r.assist_family.family_name);
  ullAssitFamilyId = r.assist_family.family_rid;
  iOccTime = r.ocpd_time;
  iLastActiveTime = r.last_actived;
  iState = r.state;
  uiSignCloseTime = uint32_t(r.sign_close_time);
  // Appended: a record filled twice lists its families twice.
  for (size_t i = 0; i < FortEntryCount(r.attack_count, FORT_MAX_ATTACK_NUM); ++i) {
    vecAttackFamilyId.push_back(r.attack_list[i].family_rid);
    vecAttackFamilyName.push_back(WarFieldText(r.attack_list[i].family_name));
  }
  // The amounts are collected in record order first, so that each position Descending returns is
  // also the position in signed_list. Bids of 100, 300 and 200 are therefore stored from entries
  // 1, 2 and 0.
  std::vector<int64_t> amounts;
  for (size_t i = 0; i < FortEntryCount(r.signed_count, FORT_MAX_SIGN_UP_NUM); ++i)
    amounts.push_back(r.signed_list[i].money);
  for (size_t i : Descending(amounts)) {
    const FORT_SIGN_UP_INFO& sign = r.signed_list[i];
    vecSignFamilyName.push_back(WarFieldText(sign.family_name));
    vecSignFamilyMoney.push_back(uint32_t(sign.money));
    vecSignFamilyId.push_back(sign.family_rid);
  }
}

void AxFortInfo::SetSignupMoney(int32_t index, int32_t amount) {
  if (index >= 0 && size_t(index) < vecSignFamilyMoney.size()) vecSignFamilyMoney[size_t(index)] = uint32_t(amount);
}
void AxFortInfo::SetSignupName(int32_t index, const char* name) {
  if (index >= 0 && size_t(index) < vecSignFamilyName.size()) vecSignFamilyName[size_t(index)] = name ? name : "";
}
void AxFortInfo::SetSignupId(int32_t index, uint32_t low, uint32_t high) {
  if (index >= 0 && size_t(index) < vecSignFamilyId.size()) vecSignFamilyId[size_t(index)] = FromHalves(low, high);
}
// The limit is tested before anything is resized, so a refusal changes nothing. The three lists
// are resized together because one index addresses the same family in each; added elements start
// as 0 or empty, and entries below the new size keep their values.
bool AxFortInfo::SetSignupGuildSize(int32_t count) {
  if (count > kMaxScriptFamilies) return false;
  const size_t n = size_t(std::max(count, 0));
  vecSignFamilyMoney.resize(n), vecSignFamilyName.resize(n), vecSignFamilyId.resize(n);
  return true;
}
bool AxFortInfo::SetAttackGuildSize(int32_t count) {
  if (count > kMaxScriptFamilies) return false;
  const size_t n = size_t(std::max(count, 0));
  vecAttackFamilyId.resize(n), vecAttackFamilyName.resize(n);
  return true;
}
// Writes only inside the list, so SetAttackGuildSize has to come first; an index beyond it is
// ignored and does not grow the list.
void AxFortInfo::SetAttackerId(int32_t index, uint32_t low, uint32_t high) {
  if (index >= 0 && size_t(index) < vecAttackFamilyId.size()) vecAttackFamilyId[size_t(index)] = FromHalves(low, high);
}
void AxFortInfo::SetAttackerName(int32_t index, const char* name) {
  if (index >= 0 && size_t(index) < vecAttackFamilyName.size()) vecAttackFamilyName[size_t(index)] = name ? name : "";
}
std::string AxFortInfo::GetSignFamilyName(int32_t index) const { return At(vecSignFamilyName, index); }
uint64_t AxFortInfo::GetSignFamilyId(int32_t index) const { return At(vecSignFamilyId, index); }
uint32_t AxFortInfo::GetSignFamilyMoney(int32_t index) const { return At(vecSignFamilyMoney, index); }
std::string AxFortInfo::GetAttackFamilyName(int32_t index) const { return At(vecAttackFamilyName, index); }
uint64_t AxFortInfo::GetAttackFamilyId(int32_t index) const { return At(vecAttackFamilyId, index); }

// ---- AxCapitolInfo

static_assert(sizeof(CAPITOL_SYNC_PRO) == capitol_info::kSize &&
              offsetof(CAPITOL_SYNC_PRO, ocpd_family_rid) == capitol_info::kOccFamilyId &&
              offsetof(CAPITOL_SYNC_PRO, ocpd_actor_id) == capitol_info::kOccActorId &&
              offsetof(CAPITOL_SYNC_PRO, sign_state) == capitol_info::kState &&
              offsetof(CAPITOL_SYNC_PRO, state_data) == capitol_info::kStateRecord);

// The layout of the state part depends on both the capitol id and the state, so these are read
// before it is interpreted. For an id other than the two handled here, iSignState and the lists
// stay as they were.
void AxCapitolInfo::SetValue(const CAPITOL_SYNC_PRO& record, const char* name, const char* icon) {
  using namespace capitol_info;
  if (name) sCapitolName = name;
  if (icon) sCapitolIcon = icon;
  iCapitolId = record.capitol_tid;
  iCapitolLevel = record.capitol_level;
  iMapId = record.map_tid;
  iOccTime = record.ocpd_time;
  ullOccFamilyId = record.ocpd_family_rid;
  sOccFamilyName = WarFieldText(record.ocpd_family_name);
  ullOccActorName = WarFieldText(record.ocpd_actor_name);
  ullOccActorRID = record.ocpd_actor_id;
  const int32_t state = record.sign_state;
  // Limits the reads below to the record's own state bytes, with offsets counted from the start of
  // that part.
  const NetMsgBody part(record.state_data, int(sizeof record.state_data));
  // Reads a 4-byte count followed by 24-byte entries. With the count at 0, the second family's id
  // is at 4 + 24 = 28 and its name at 36.
  auto families = [&](size_t countAt, uint32_t capacity) {
    const size_t n = part.Count(part.U32(countAt), capacity, countAt + 4, kFamilyBytes);
    for (size_t i = 0; i < n; ++i) {
      const size_t at = countAt + 4 + i * kFamilyBytes;
      vecAttackFamilyId.push_back(part.U64(at));
      vecAttackFamilyName.push_back(part.Text(at + 8, 16));
    }
  };
  if (iCapitolId == E_CAP_YH) {
    iSignState = state;
    // Byte 12 is where the first name of a family list would stand: past the 4 leading bytes and
    // an 8-byte family id.
    if (state == 1) sDefeatFamilyName = part.Text(4 + 8, 16);
    else if (state == 3 || state == 4) families(0, kMaxYhFamilies);
  } else if (iCapitolId == E_CAP_HS) {
    iSignState = state;
    if (state == ENM_CAPITOL_STATE_SIGNING) {
      uiSignCloseTime = part.U32(0);
      // Here the close time takes the first 4 bytes, so the bid block starts after it. In the
      // signed state the block starts at 0, which is why that branch passes the whole part.
      StoreBids(part.From(4), false);
    } else if (state == ENM_CAPITOL_STATE_SIGNED) {
      StoreBids(part, true);
    } else if (state == ENM_CAPITOL_STATE_WAR) {
      families(0, kMaxWarFamilies);
    }
  }
}

// Offsets are relative to the bid block, not to the state part. The lists are appended to, with
// the highest price first.
void AxCapitolInfo::StoreBids(const NetMsgBody& bids, bool alsoAttackers) {
  using namespace capitol_info;
  const size_t n = bids.Count(bids.U8(kBidCount), kMaxBids, kBids, kBidBytes);
  std::vector<int64_t> prices;
  // The price follows the 8-byte id and the 16-byte name, hence + 24. For the second bid that is 5
  // + 32 + 24 = 61. The full 64 bits are kept, unlike a fort's 32-bit money.
  for (size_t i = 0; i < n; ++i) prices.push_back(int64_t(bids.U64(kBids + i * kBidBytes + 24)));
  for (size_t i : Descending(prices)) {
    const size_t at = kBids + i * kBidBytes;
    vecSignFamilyId.push_back(bids.U64(at));
    vecSignFamilyMoney.push_back(prices[i]);
    vecSignFamilyName.push_back(bids.Text(at + 8, 16));
    // Once sign-up is over, the bidders are also listed as attackers, in the same price order, so
    // both lists give the same family for an index when they started empty.
    if (alsoAttackers) {
      vecAttackFamilyId.push_back(vecSignFamilyId.back());
      vecAttackFamilyName.push_back(vecSignFamilyName.back());
    }
  }
}

std::string AxCapitolInfo::GetAttackFamilyName(int32_t index) const { return At(vecAttackFamilyName, index); }
uint64_t AxCapitolInfo::GetAttackFamilyId(int32_t index) const { return At(vecAttackFamilyId, index); }
uint64_t AxCapitolInfo::GetSignFamilyId(int32_t index) const { return At(vecSignFamilyId, index); }
std::string AxCapitolInfo::GetSignFamilyName(int32_t index) const { return At(vecSignFamilyName, index); }
int64_t AxCapitolInfo::GetSignFamilyMoney(int32_t index) const { return At(vecSignFamilyMoney, index); }

// ---- AxWarSystem

AxWarSystem* AxWarSystem::Instance() {
  // Created on the first call and shared by every caller afterwards, so the lists last until Reset
  // or the next fill.
  static AxWarSystem system;
  return &system;
}

void AxWarSystem::Reset() {
  m_forts.clear();
  m_capitols.clear();
  // The indexes are cleared along with the lists; a stale one could point at another record after
  // the next fill. With -1, GetMyFortInfo and GetMyCapitolInfo return the default record.
  m_myFort = m_myCapitol = -1;
}

std::string AxWarSystem::FortMapName(int32_t fortId) {
  const AxDataFortConfigTable* forts = FindStoredTable<AxDataFortConfigTable>();
  const tagRES_FORT_CONFIG* fort = forts ? forts->FindRow(fortId) : nullptr;
  const char* name = fort ? MapNameOf(fort->map_id) : nullptr;
  return name ? std::string(name) : std::string();
}

bool AxWarSystem::RequestAllFortInfo() {
  const uint8_t record[4] = {};
  return SendWarRequest(kAllFortInfoReq, record, sizeof(record));
}
bool AxWarSystem::RequestAllCapitolInfo() {
  const uint8_t record[4] = {};
  return SendWarRequest(kAllCapitolReq, record, sizeof(record));
}

// The record is family id at 0, fort id at 8 and amount at 12. True means only that it was sent;
// the server's verdict arrives in OnSignUpRsp.
bool AxWarSystem::SignUpFortReq(int32_t fortId, int32_t amount) {
  uint8_t record[16] = {};
  PutLeU64(record, 0, FamilySystem::GetFamilyId());
  PutLeU32(record, 8, uint32_t(fortId));
  PutLeU32(record, 12, uint32_t(amount));
  if (SendWarRequest(kFortSignUpReq, record, sizeof(record))) return true;
  OutputDebugStringA("报名据点战发送失败!\n");
  return false;
}

bool AxWarSystem::InviteFortReq(int32_t fortId, const char* familyName) {
  if (!familyName) return false;
  uint8_t record[20] = {};
  // The cut falls on a character boundary: eight two-byte characters are 16 bytes, so seven of
  // them, 14 bytes, are kept. The zeroed record supplies the padding after the name.
  const std::string_view name = GbkCut(familyName, kInvitedNameBytes);
  std::memcpy(record, name.data(), name.size());
  PutLeU32(record, 16, uint32_t(fortId));
  if (SendWarRequest(kFortInviteReq, record, sizeof(record))) return true;
  OutputDebugStringA("发送失败!\n");
  return false;
}

bool AxWarSystem::SignUpCapitolReq(int32_t capitolTid, uint32_t priceLow, uint32_t priceHigh) {
  uint8_t record[20] = {};
  PutLeU64(record, 0, FamilySystem::GetFamilyId());
  PutLeU32(record, 8, uint32_t(capitolTid));
  // The price is 64 bits wide and starts at byte 12, right after the capitol id, which makes the
  // record 20 bytes against 16 for a fort.
  PutLeU64(record, 12, FromHalves(priceLow, priceHigh));
  if (SendWarRequest(kCapitolSignUpReq, record, sizeof(record))) return true;
  OutputDebugStringA("报名城战发送失败!\n");
  return false;
}

namespace {
// Shared by forts and capitols, which differ only in message id and in the table that gives the
// map. Being on the target map already is answered locally with a text, and nothing is sent.
bool EnterWar(uint16_t message, int32_t id, int32_t mapId) {
  if (uint32_t(mapId) == CurrentMap()) {
    ShowByKey(kClientWarCategory, "CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP", nullptr, 0);
    return false;
  }
  uint8_t record[4] = {};
  PutLeU32(record, 0, uint32_t(id));
  return SendWarRequest(message, record, sizeof(record));
}
}  // namespace

bool AxWarSystem::RequestEnterFort(int32_t fortId) { return EnterWar(kEnterFortReq, fortId, FortMapId(fortId)); }
bool AxWarSystem::RequestEnterCapitol(int32_t capitolTid) {
  return EnterWar(kEnterCapitolReq, capitolTid, CapitolMapId(capitolTid));
}

bool AxWarSystem::SetFortCount(int32_t count) {
  if (count > kMaxFortCount) return false;
  // Records below the new count keep their contents and added ones are default records. References
  // obtained from GetFortInfo must not be held across this call, since resizing can move or
  // destroy the records.
  m_forts.resize(size_t(std::max(count, 0)));
  return true;
}
void AxWarSystem::SetFortInfo(int32_t index, const AxFortInfo& info) {
  if (index >= 0 && index < GetFortCount()) m_forts[size_t(index)] = info;
}
void AxWarSystem::SetFortOwnerInfo(int32_t index, const char* familyName, uint32_t low, uint32_t high) {
  if (index < 0 || index >= GetFortCount()) return;
  m_forts[size_t(index)].sOccFamilyName = familyName ? familyName : "";
  m_forts[size_t(index)].ullOccFamilyId = FromHalves(low, high);
}
void AxWarSystem::SetFortAssistantInfo(int32_t index, const char* familyName, uint32_t low, uint32_t high) {
  if (index < 0 || index >= GetFortCount()) return;
  m_forts[size_t(index)].sAssitFamilyName = familyName ? familyName : "";
  m_forts[size_t(index)].ullAssitFamilyId = FromHalves(low, high);
}
// Each setter checks signIndex by itself and none appends, so the fort's sign-up lists must
// already have been sized; otherwise the call changes nothing.
void AxWarSystem::SetFortSignInfo(int32_t fortIndex, int32_t signIndex, uint32_t low, uint32_t high,
                                  const char* familyName, int32_t amount) {
  if (fortIndex < 0 || fortIndex >= GetFortCount()) return;
  AxFortInfo& fort = m_forts[size_t(fortIndex)];
  fort.SetSignupId(signIndex, low, high);
  fort.SetSignupName(signIndex, familyName);
  fort.SetSignupMoney(signIndex, amount);
}

const AxFortInfo& AxWarSystem::GetFortInfo(int32_t index) const {
  // One constant default record serves every bad index, so the returned reference is valid even
  // for -1 or an empty list.
  static const AxFortInfo none;
  return index >= 0 && index < GetFortCount() ? m_forts[size_t(index)] : none;
}
const AxCapitolInfo& AxWarSystem::GetCapitolInfo(int32_t index) const {
  static const AxCapitolInfo none;
  return index >= 0 && index < GetCapitolCount() ? m_capitols[size_t(index)] : none;
}

void AxWarSystem::OnSignUpRsp(const NetMsgBody& body) { ShowResult(kGlobalCategory, body.I32(0)); }
void AxWarSystem::OnCapitolSignUpRsp(const NetMsgBody& body) { ShowResult(kCapitolCategory, body.I32(0)); }

void AxWarSystem::OnInviteRsp(const NetMsgBody& body) {
  const int32_t result = body.I32(0);
  const std::string family = body.Text(8, kFamilyNameBytes);
  const std::string map = FortMapName(body.I32(4));
  // The pointers refer to the local strings above, which live until the text has been shown. An
  // unknown map is passed as null rather than as an empty name.
  const char* args[2] = {family.c_str(), map.empty() ? nullptr : map.c_str()};
  if (result != 0) ShowByCode(kGlobalCategory, result, args, 2);
  else ShowByKey(kGlobalCategory, "FAMILY_INVITE_FORT_OK", args, 2);
}

void AxWarSystem::OnFortNotifyEvent(const NetMsgBody& body) {
  // The event type is checked before any lookup, so other events cost nothing and reach no script.
  if (body.I32(4) != kFortSignUpEvent) return;
  std::string name = FortMapName(body.I32(0));
  name = name.empty() ? "未知据点" : std::string(GbkCut(name, kFortNameBytes));
  const char* args[1] = {name.c_str()};
  const auto format = GetSocialWorldHooks().formatTextByKey;
  std::string text = format ? format(kGlobalCategory, "FAMILY_FORT_EVENT_SIGN_UP_INFO", args, 1) : std::string();
  // An empty result stands for both a missing format hook and a missing text, so the script event
  // always carries a message.
  if (text.empty()) text = "血盟报名据点【" + name + "】成功！";
  // Cut again as a whole, because the name's own limit of 127 bytes says nothing about the length
  // of the text around it. This applies to the formatted text and the fallback alike.
  text = std::string(GbkCut(text, kEventTextBytes));
  GeLuaCall("FireEvent").CallStringString("FortSignUpEvent", text.c_str());
}

namespace {
// The owner sync on one list: every record of the id takes the new owner; my index follows the
// player's family.
template <typename Info>
void ApplyOwnerSync(std::vector<Info>& list, int32_t Info::*idField, int32_t& mine, const NetMsgBody& body) {
  const int32_t id = body.I32(0);
  const uint64_t owner = body.U64(kOwnerFamily);
  bool known = false;
  const uint64_t family = PlayerFamily(known);
  for (size_t i = 0; i < list.size(); ++i) {
    Info& info = list[i];
    if (info.*idField != id) continue;
    // The previous owner has to be read before it is overwritten, as it decides below whether the
    // player's family has just lost this record.
    const uint64_t old = info.ullOccFamilyId;
    info.ullOccFamilyId = owner;
    info.sOccFamilyName = body.Text(kOwnerName, kFamilyNameBytes);
    info.ullOccActorRID = body.U64(kOwnerLord);
    info.ullOccActorName = body.Text(kOwnerLordName, kLordNameBytes);
    // Without the player's data the owner is still updated, but the index is left alone, because
    // gain and loss can't be told.
    if (!known) continue;
    // Clearing comes before setting, so a sync that repeats the same owner clears the index and
    // sets it right back. With index 2, losing record 2 gives -1, losing another record changes
    // nothing, and gaining record 3 moves the index to 3. Family id 0 never counts as a match.
    if (old == family && old != 0 && mine == int32_t(i)) mine = -1;
    if (owner == family && owner != 0) mine = int32_t(i);
  }
}
}  // namespace

void AxWarSystem::OnOwnerSync(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  ApplyOwnerSync(m_forts, &AxFortInfo::iFortId, m_myFort, body);
}
void AxWarSystem::OnOwnerSyncInfo(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  ApplyOwnerSync(m_capitols, &AxCapitolInfo::iCapitolId, m_myCapitol, body);
}

void AxWarSystem::OnSyncAll(const NetMsgBody& body) {
  // An empty body leaves the old list in place, whereas a body whose count is 0 empties the list
  // and still fires the event.
  if (body.Size() == 0) return;
  m_myCapitol = -1;
  m_capitols.clear();
  bool known = false;
  const uint64_t family = PlayerFamily(known);
  const size_t n = body.Count(body.U8(0), kMaxSyncCapitols, 1, capitol_info::kSize);
  const AxDataCapitolTable* capitols = FindStoredTable<AxDataCapitolTable>();
  for (size_t i = 0; i < n; ++i) {
    // Each record on its own, so its lists never read into the next one.
    auto record = std::make_unique<CAPITOL_SYNC_PRO>();
    // Records follow the count byte without gaps: the first starts at 1, the second at 1 + 3155 =
    // 3156.
    body.Copy(1 + i * capitol_info::kSize, record.get(), sizeof(CAPITOL_SYNC_PRO));
    const int32_t capitolTid = record->capitol_tid, mapTid = record->map_tid;
    const tagCAPITOL_BASIC_CFG* config = capitols ? capitols->FindRow(capitolTid) : nullptr;
    AxCapitolInfo info;
    // The capitol shows the name of its map, while the icon comes from its own table row; where
    // either is missing, the new record keeps an empty string.
    info.SetValue(*record, MapNameOf(mapTid), config ? config->icon.Get() : nullptr);
    m_capitols.push_back(info);
    if (known && info.ullOccFamilyId == family && family != 0) m_myCapitol = int32_t(i);
  }
  // Fired last, so a script that reads the list or the player's own capitol from its handler sees
  // the finished state.
  GeLuaCall("FireEvent").CallStringInt("CapitolInfoUpdate", GetCapitolCount());
}
