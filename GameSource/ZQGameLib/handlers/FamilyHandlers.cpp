/*
 * Turns the world server's family messages into changes of the family system, name plates, bubble
 * texts and script events. BindFamilyHandlers registers three constexpr row tables, and most rows
 * go through ToFamily straight to a FamilySystem method. The remaining handlers read fields by
 * fixed offset from the NetMsgBody, build a text or an event here, and then call the same family
 * system. Texts come from the game's text table first, and several handlers fall back to a
 * built-in sentence when it yields nothing. The static_asserts tie the offsets to the protocol
 * structs, so both must change together.
 */
#include "GameSource/ZQGameLib/handlers/FamilyHandlers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace fm = family_msg;
namespace fb = family_block;

// The records as the protocol declares them.
static_assert(sizeof(FAMILY_INFO_RSP) == fb::kSize && sizeof(FAMILY_MEMBER_INFO) == fb::kEntrySize);
// The handlers read by offset and not through the struct, so a field moved in the protocol would
// shift their reads silently. These checks stop the build instead.
static_assert(offsetof(FAMILY_INFO_RSP, family_name) == fb::kName &&
              offsetof(FAMILY_INFO_RSP, member_count) == fb::kMemberCount && offsetof(FAMILY_INFO_RSP, member) == fb::kMembers);
// The layout adds up without gaps: the name at 8 takes 32 bytes, the id at 40 takes 8, and the
// family name at 48 takes 32, which ends at 80.
static_assert(sizeof(FAMILY_INVITE_NOTIFY) == 80 && offsetof(FAMILY_INVITE_NOTIFY, invitor_name) == fm::kInvitorName &&
              offsetof(FAMILY_INVITE_NOTIFY, family_rid) == fm::kInviteFamilyId &&
              offsetof(FAMILY_INVITE_NOTIFY, family_name) == fm::kInviteFamilyName);
// Launch (9544) and refusal (9545) are both read with these offsets. The source half is 8 + 16
// bytes, so the target id starts at 24, its name at 32 and the time at 48.
static_assert(sizeof(FAMILY_CHALLENGE_PAIR) == 55 && offsetof(FAMILY_CHALLENGE_PAIR, dst_family_rid) == fm::kDstFamilyId &&
              offsetof(FAMILY_CHALLENGE_PAIR, dst_family_name) == fm::kDstFamilyName &&
              offsetof(FAMILY_CHALLENGE_PAIR, event_time) == fm::kEventTime);
// The time at 48 is read as 4 bytes, while the 8-byte experience starts at 56. The offsets can't
// be derived by adding up field widths here.
static_assert(sizeof(FAMILY_BC_GATHER_MONSTER) == 80 && offsetof(FAMILY_BC_GATHER_MONSTER, exp_count) == fm::kGatherExp &&
              offsetof(FAMILY_BC_GATHER_MONSTER, map_idx) == fm::kGatherMapLine &&
              offsetof(FAMILY_BC_GATHER_MONSTER, pos_y) == fm::kGatherY);
static_assert(sizeof(FAMILY_RELATION_LIST_RSP) == 968 && offsetof(FAMILY_RELATION_LIST_RSP, list) == fm::kRelationList &&
              sizeof(FAMILY_RELATION_LIST_NODE) == fb::kRelationSize);
// The sign names lie inside a nested record, so their offset is the sum of two offsetof values.
// The blocks follow each other: 16 + 3200 = 3216 is the result count, and 3220 + 4000 = 7220 is
// the map id, whose 4 bytes end the record at 7224.
static_assert(sizeof(FAMILY_TOURNAMENT_GET_RSP) == 7224 &&
              offsetof(FAMILY_TOURNAMENT_GET_RSP, sign_list) + offsetof(FAMILY_TOURNAMENT_SIGN_LIST, family) == fm::kSignNames &&
              offsetof(FAMILY_TOURNAMENT_GET_RSP, result_list) == fm::kResultCount &&
              offsetof(FAMILY_TOURNAMENT_GET_RSP, map_id) == fm::kTournamentMapId);
// The answer is an 8-byte head followed by 200 entries of fixed size, so the first entry starts at
// 8.
static_assert(sizeof(FAMILY_EVENT_LIST_NODE) == fb::kEventSize && sizeof(FAMILY_EVENT_LIST_RSP) == 8 + 200 * fb::kEventSize &&
              offsetof(FAMILY_EVENT_LIST_RSP, event_list) == 8);
// The search answer has a 16-byte head and room for 14 summaries of 156 bytes, 2200 bytes in all.
static_assert(sizeof(SUMMARY_INFO) == FamilySummaryRow::kSize && offsetof(SUMMARY_INFO, public_notice) == 88 &&
              offsetof(FAMILY_SEARCH_RSP, family_list) == 16 && sizeof(FAMILY_SEARCH_RSP) == 16 + 14 * 156);
static_assert(offsetof(FAMILY_TOURNAMENT_SIGN_RSP, result) == fm::kSignResult &&
              offsetof(FAMILY_TOURNAMENT_SCORE_EXCHANGE_RSP, result) == fm::kExchangeResult);

// Both texts are set to "0" first, so a zero time and a failed conversion leave the same result.
// Hours and minutes aren't padded: 09:05 gives "9" and "5". The time zone is that of the running
// system, not one sent by the server.
void FamilyTimeTexts(uint32_t time, std::string& hour, std::string& minute) {
  hour = minute = "0";
  if (time == 0) return;
  const std::time_t t = std::time_t(time);
  std::tm local{};
  // localtime_r writes into the caller's own struct, so the result doesn't depend on the shared
  // buffer that localtime uses.
  if (!localtime_r(&t, &local)) return;
  hour = std::to_string(local.tm_hour);
  minute = std::to_string(local.tm_min);
}

namespace {

// Text category of the invitation. The challenge and gathering texts are looked up under
// GAME_ERROR_GLOBE instead, so a key moved between the categories would no longer be found.
constexpr int32_t kFamilyCategory = GAME_ERROR_FAMILY;
// Notified after the main player's family has been set, so that observers read the new values.
constexpr int32_t kFamilyObservable = 17;
// Title of the bubbles for both launched and refused challenges.
constexpr const char* kChallengeTitle = "血盟宣战";

// Each FamilySystem method given as template argument yields its own plain function, which fits
// the function pointer of a constexpr ForwardRow. The family system is fetched when a message
// arrives, not when the rows are bound.
template <void (FamilySystem::*Operation)(const NetMsgBody&)>
void ToFamily(const NetMsgBody& body) {
  (GetFamilySystem()->*Operation)(body);
}

// For events that carry no arguments. Events with values use the typed GeLuaCall methods in the
// tournament handlers.
void FireEvent(const char* name) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name); }

// The text cut to the handlers' buffer, never inside a character.
std::string Cut(const std::string& text) { return std::string(GbkCut(text, kFamilyTextBytes)); }

// The main player's family and name; the members' too when their records exist, their plates
// refreshed.
void ApplyFamilyRecord(const NetMsgBody& body) {
  // Id and name are read once from the record's head and given to the main player and to the
  // listed members alike. A member entry supplies nothing but its own id here.
  const uint64_t familyId = body.U64(fb::kId);
  const std::string familyName = body.Text(fb::kName, fb::kNameWidth);
  // Without a data record for the main player the notification is skipped too, but the member loop
  // below still runs.
  if (GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId())) {
    self->SetFamily(familyId, familyName);
    AxObservableProxy proxy(kFamilyObservable);
    proxy.Notify();
  }
  // The count within the list's 100 entries and the entries the body holds.
  const size_t members = body.Count(uint64_t(std::max(body.I32(fb::kMemberCount), 0)), fb::kMaxMembers, fb::kMembers,
                                    fb::kEntrySize);
  // A negative count was raised to 0 before its cast to unsigned; otherwise -1 would become a huge
  // number and pass as a full list. With a count of 150 the loop ends at 100 at the latest, or
  // earlier when the body holds fewer entries.
  for (size_t i = 0; i < members; ++i) {
    // An id of 0 marks an entry without a member. It is skipped, not taken as the end of the list,
    // so later entries still count.
    const uint64_t id = body.U64(fb::kMembers + i * fb::kEntrySize + fb::kEntryId);
    if (id == 0) continue;
    if (GeBaseInfoData* member = FindBaseInfoData(id)) member->SetFamily(familyId, familyName);
    // The data record and the character are looked up separately, since one can exist without the
    // other. The plate refresh comes after SetFamily so that it can show the new family.
    if (Man* man = FindManById(id)) man->UpdateNameFromInfo();
  }
}

// 9567: the invitation's text, the built-in one when the table has none; names are arguments.
void On_FAMILY_MSGID_INVITE_NOTIFY(const NetMsgBody& body) {
  // These strings must stay alive until the text has been formatted, because args holds pointers
  // into them.
  const std::string invitor = body.Text(fm::kInvitorName, fm::kInvitorNameBytes);
  const std::string family = body.Text(fm::kInviteFamilyName, fm::kInviteFamilyNameBytes);
  const char* args[2] = {invitor.c_str(), family.c_str()};
  std::string text;
  FormatGameErrorText(text, kFamilyCategory, "FAMILY_ASK_INVITION", args, 2);
  // The family name is passed twice because the FAMILY link tag has two fields after its keyword.
  if (text.empty()) text = FillBuiltInText("%s邀请你加入他的血盟<FAMILY,%s,%s>, 是否同意？", {invitor, family, family});
  // The cut comes before the link conversion, so the byte limit applies to the text with its raw
  // tags. The temporary string from Cut lives until the whole call has ended, which keeps its
  // c_str pointer valid.
  GetFamilySystem()->OnInviteNotify(AxConvertLinkTags(Cut(text).c_str()), body);
}

// 9537: friends (1) or enemies (2), other kinds change no list; then the main player's plate.
void On_FAMILY_MSGID_RELATION_LIST_RSP(const NetMsgBody& body) {
  const int32_t relation = body.I32(fm::kRelationKind);
  FamilySystem* family = GetFamilySystem();
  const int32_t count = body.I32(fm::kRelationCount);
  // This view starts at the first node, so offsets inside the list methods count from there and
  // not from the record's start. The count goes along as it was read.
  const NetMsgBody list = body.From(fm::kRelationList);
  if (relation == 1) family->OnRelationListRsp(count, list);
  else if (relation == 2) family->OnEnemyListRsp(count, list);
  if (ManPlayer* self = GetMainPlayer()) self->UpdateNameFromInfo();
}

void On_FAMILY_MSGID_BC_DONATE(const NetMsgBody&) { GetFamilySystem(); }

// The two levels and the score go on as separate integers in this order. All three have the same
// type, so the compiler wouldn't notice a swap.
void On_FAMILY_MSGID_FORT_TOURNAMENT_INFO_SYNC(const NetMsgBody& body) {
  GetFamilySystem()->OnFortTournamentInfoSync(body.I32(fm::kFortTournamentLevel), body.I32(fm::kKofTournamentLevel),
                                              body.I32(fm::kTournamentScore));
}

// A family id that names a family: neither 0 nor all bits set.
bool ValidFamily(uint64_t id) { return id != 0 && id != ~uint64_t(0); }

// An empty result means that the table gave no text, and the callers decide whether to use a
// built-in one. The pointers in the list need to live just for the duration of the call, so c_str
// of a caller's local string is enough.
std::string FormatByKey(const char* key, std::initializer_list<const char*> args) {
  std::string text;
  FormatGameErrorText(text, GAME_ERROR_GLOBE, key, args.begin(), int32_t(args.size()));
  return text;
}

// 9544: the side of the player's family says which text; a third family sees nothing.
void On_FAMILY_MSGID_BC_CHALLENGE_LAUNCH(const NetMsgBody& body) {
  std::string hour, minute;
  FamilyTimeTexts(body.U32(fm::kEventTime), hour, minute);
  FamilySystem* family = GetFamilySystem();
  // The message is compared with the player's own family as the family system knows it at this
  // moment, so the same message gives different texts to the two sides.
  const uint64_t own = family->GetFamilyId();
  std::string text;
  // The text names the opposite side. If the player's family is 7 and the message says 7
  // challenges 9, the key is FAMILY_CHALLENGE_OUT with the name of 9; a member of 9 gets
  // FAMILY_CHALLENGE_IN with the name of 7.
  if (own == body.U64(fm::kSrcFamilyId)) {
    const std::string dst = body.Text(fm::kDstFamilyName, fm::kFamilyNameBytes);
    text = FormatByKey("FAMILY_CHALLENGE_OUT", {hour.c_str(), minute.c_str(), dst.c_str()});
  } else if (own == body.U64(fm::kDstFamilyId)) {
    const std::string src = body.Text(fm::kSrcFamilyName, fm::kFamilyNameBytes);
    text = FormatByKey("FAMILY_CHALLENGE_IN", {hour.c_str(), minute.c_str(), src.c_str()});
  } else {
    return;
  }
  // This handler has no built-in sentence, so a missing table text means no bubble. The event
  // below is fired all the same, and the scripts learn of the challenge either way.
  if (!text.empty()) family->AddFamilyBubble(Cut(text).c_str(), kChallengeTitle);
  FireEvent("FamilyChallengeChanged");
}

// 9545: the refusing side, the refused side; a third family sees nothing (no bubble, no event).
void On_FAMILY_MSGID_BC_CHALLENGE_REFUSE(const NetMsgBody& body) {
  std::string hour, minute;
  FamilyTimeTexts(body.U32(fm::kEventTime), hour, minute);
  const uint64_t src = body.U64(fm::kSrcFamilyId), dst = body.U64(fm::kDstFamilyId);
  // A refusal needs a valid refusing family, which is the target of the challenge. Without one
  // neither side can be told anything.
  if (!ValidFamily(dst)) return;
  FamilySystem* family = GetFamilySystem();
  const uint64_t own = family->GetFamilyId();
  std::string text;
  // The target is the family that refused. Its members see the OUT text, with the challenger's
  // name if there is a valid source.
  if (own == dst) {
    if (ValidFamily(src)) {
      const std::string name = body.Text(fm::kSrcFamilyName, fm::kFamilyNameBytes);
      text = FormatByKey("FAMILY_CHALLENGE_REFUSE_OUT", {hour.c_str(), minute.c_str(), name.c_str()});
      if (text.empty())
        text = FillBuiltInText("%s时%s分，我盟面对【<FAMILY,%s,%s>】血盟宣战，使用了免战牌，忍辱负重，卧薪尝胆",
                               {hour, minute, name, name});
    } else {
      // A refusal without a valid source isn't tied to one challenger, so this text takes the time
      // alone and has no name argument.
      text = FormatByKey("FAMILY_CHALLENGE_REFUSE_OUT_NONE", {hour.c_str(), minute.c_str()});
      if (text.empty()) text = FillBuiltInText("%s时%s分，我盟使用了免战牌，要与其他血盟和平共处", {hour, minute});
    }
  } else if (ValidFamily(src) && own == src) {
    // Here the player's family is the challenger, so the name shown is that of the family that
    // refused.
    const std::string name = body.Text(fm::kDstFamilyName, fm::kFamilyNameBytes);
    text = FormatByKey("FAMILY_CHALLENGE_REFUSE_IN", {hour.c_str(), minute.c_str(), name.c_str()});
    if (text.empty())
      text = FillBuiltInText("%s时%s分，【<FAMILY,%s,%s>】盟面对我盟宣战，使用了免战牌，避而不战，无能至极",
                             {hour, minute, name, name});
  } else {
    return;
  }
  // No check for an empty text as in the launch handler: all three branches that reach this line
  // have a built-in sentence.
  family->AddFamilyBubble(Cut(text).c_str(), kChallengeTitle);
  FireEvent("FamilyChallengeChanged");
}

// The map's name (table 19), else its id; "%s%d线" on a multi-line map past line 0.
std::string GatherMapText(int32_t mapId, int32_t line) {
  // The table may not be loaded. Then the id stands in for the name, and no line number is added.
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  std::string text = maps && maps->Find(mapId) ? std::string(maps->GetMapName(mapId)) : std::to_string(mapId);
  if (maps && line > 0 && maps->IsMultiLineMap(mapId)) text += std::to_string(line) + "线";
  return text;
}

// 9538: nine placeholders; the player's own alarm or another member's.
void On_FAMILY_MSGID_BC_GATHER_MONSTER(const NetMsgBody& body) {
  std::string hour, minute;
  FamilyTimeTexts(body.U32(fm::kGatherTime), hour, minute);
  const int32_t mapId = int32_t(body.U32(fm::kGatherMapId));
  // Negative positions (a signed reading) count as 0.
  const auto cell = [&](size_t at) { return std::to_string(std::max(body.I32(at), 0) / kFamilyCellSize); };
  // Read as unsigned and then taken as signed, so a value with its top bit set becomes negative
  // and counts as no experience.
  const int64_t exp = int64_t(body.U64(fm::kGatherExp));
  // The order of this array is the placeholder order for the table texts, so it can't change
  // without those texts. The built-in sentences pick entries by index instead: 4 is the map text
  // for display, 5 the bare map id for the link, 6 and 7 the cell, and 8 the experience.
  const std::string a[9] = {hour,
                            minute,
                            body.Text(fm::kGatherFamilyName, fm::kFamilyNameBytes),
                            body.Text(fm::kGatherMemberName, fm::kGatherMemberNameBytes),
                            GatherMapText(mapId, int32_t(body.U32(fm::kGatherMapLine))),
                            std::to_string(mapId),
                            cell(fm::kGatherX),
                            cell(fm::kGatherY),
                            std::to_string(exp)};
  const char* args[9];
  // The pointers refer to the strings in a, which must not be changed after this loop.
  for (size_t i = 0; i < 9; ++i) args[i] = a[i].c_str();
  const bool withExp = exp > 0;
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // The offsets listed for this record include no member id, so the player's own alarm is
  // recognised by name. An empty name never counts as a match, even if the player's own name is
  // still empty.
  const bool own = self && !a[3].empty() && self->GetName() == a[3];
  // Two yes/no questions, own alarm and experience to gain, choose one of four keys. All nine
  // arguments are passed for each of them, also to the texts without experience.
  const char* key = own ? (withExp ? "FAMILY_GATHER_SELF_INFO" : "FAMILY_GATHER_SELF_INFO_NO_EXP")
                        : (withExp ? "FAMILY_GATHER_INFO" : "FAMILY_GATHER_INFO_NO_EXP");
  std::string text;
  FormatGameErrorText(text, GAME_ERROR_GLOBE, key, args, 9);
  if (text.empty()) {
    // The built-in sentences follow the same four cases. For another member's alarm the cell is
    // used twice, once as readable text and once in the link's data. At world position 1040 a
    // coordinate is 1040 / 104 = cell 10, and at 103 it is cell 0.
    if (own && withExp) text = FillBuiltInText("您遇到了同盟集结怪，杀死它有有%s的经验！", {a[8]});
    else if (own) text = "您遇到了同盟集结怪，本次集结怪，你得不到任何经验！";
    else if (withExp)
      text = FillBuiltInText(
          "%s点%s分，%s血盟的%s玩家正在攻击同盟集结怪，请迅速赶到<POS,[%s %s %s],%s %s %s>，协同作战，参战，你将得到%s的经验回报",
          {a[0], a[1], a[2], a[3], a[4], a[6], a[7], a[5], a[6], a[7], a[8]});
    else
      text = FillBuiltInText(
          "%s点%s分，%s血盟的%s玩家正在攻击同盟集结怪，请迅速赶到<POS,[%s %s %s],%s %s %s>，协同作战，本次集结怪，你得不到任何经验",
          {a[0], a[1], a[2], a[3], a[4], a[6], a[7], a[5], a[6], a[7]});
  }
  // The family system gets the finished text and also the whole body, so it can read the place
  // from the record itself instead of from the text.
  GetFamilySystem()->OnBcGatherMonster(AxConvertLinkTags(Cut(text).c_str()), body);
}

// 9639: by state the sign list (1) or the results (0, 2, 3) in a script buffer; other states none.
void On_FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP(const NetMsgBody& body) {
  const int32_t state = body.I32(fm::kTournamentState);
  // Stays without data when the state selects no list. The event is fired in that case too, with a
  // count of 0.
  auto info = std::make_unique<UNION_INFO_MSG>();
  int32_t count = 0;
  // The count is held between 0 and the block's capacity, so 250 signed families count as 200 and
  // -1 counts as 0. The buffer has the full block size and starts as zeros, so bytes that aren't
  // filled read as 0. It ends with this lambda, so info must not keep a pointer into it.
  const auto fill = [&](size_t countAt, size_t at, size_t bytes, int32_t most) {
    count = std::clamp(body.I32(countAt), 0, most);
    std::vector<uint8_t> data(bytes, 0);
    body.Copy(at, data.data(), data.size());
    info->SetData(data.data(), uint32_t(data.size()));
  };
  // The capacities match the block sizes: 3200 bytes hold 200 names of 16 bytes, and 4000 bytes
  // hold 100 results of 40 bytes.
  if (state == 1) fill(fm::kSignCount, fm::kSignNames, fm::kSignNamesBytes, fm::kMaxSigned);
  else if (state == 0 || state == 2 || state == 3) fill(fm::kResultCount, fm::kResults, fm::kResultsBytes, fm::kMaxResults);
  GeLuaCall("FireEvent").CallUnionInfo("FamilyTournamentInfoGetted", body.I32(fm::kTournamentType), state,
                                       body.I32(fm::kTournamentLevel), count, *info,
                                       body.I32(fm::kTournamentMapId));
}

void On_FAMILY_MSGID_TOURNAMENT_SIGN_RSP(const NetMsgBody& body) {
  // Any result other than 0 is an error code. It is shown as an error, and the scripts get no
  // event, so they can take the event as success.
  if (const int32_t result = body.I32(fm::kSignResult)) return GetFamilySystem()->ShowTournamentError(result);
  GeLuaCall("FireEvent").CallStringIntInt("FamilyTournamentSigned", body.I32(fm::kSignType), body.I32(fm::kSignLevel));
}

void On_FAMILY_MSGID_TOURNAMENT_SCORE_EXCHANGE_RSP(const NetMsgBody& body) {
  // Same rule as for signing: a non-zero result ends in the error text, and the rank event is
  // fired for 0 alone.
  if (const int32_t result = body.I32(fm::kExchangeResult)) return GetFamilySystem()->ShowTournamentError(result);
  GeLuaCall("FireEvent").CallStringInt("FamilyTournamentRankExchanged", body.I32(fm::kExchangeType));
}

void On_FAMILY_MSGID_BC_TOTEM_INFO(const NetMsgBody& body) {
  // The effect's call takes no body, so this message reaches it through nothing passed here. Keep
  // the family system first, so that its data is up to date when the effect runs.
  GetFamilySystem()->OnBcTotemInfo(body);
  GetFamilyTotemEffect()->OnBcTotemInfo();
}

using FS = FamilySystem;
// All rows of the three tables below bind into this one handler table. When adding a row, raise
// the array's size as well: too many rows don't compile, but too few leave empty rows at the end
// without an error.
constexpr int kB = NetSystem::kGameTable;

// Membership, creation and family data.
constexpr std::array<ForwardRow, 41> kMembershipRows{{
    {kB, FAMILY_MSGID_CHECK_NAME_RSP, &ToFamily<&FS::OnCheckNameRsp>},
    {kB, FAMILY_MSGID_PRECREATE_RSP, &ToFamily<&FS::OnPrecreateRsp>},
    {kB, FAMILY_MSGID_CREATE_RSP, &ToFamily<&FS::OnCreateRsp>},
    {kB, FAMILY_MSGID_CREATE_LIST_RSP, &ToFamily<&FS::OnCreateListRsp>},
    {kB, FAMILY_MSGID_CREATE_INFO_RSP, &ToFamily<&FS::OnCreateInfoRsp>},
    {kB, FAMILY_MSGID_CREATE_ACTOR_INFO_RSP, &ToFamily<&FS::OnCreateActorInfoRsp>},
    {kB, FAMILY_MSGID_CREATE_INC_RESPONSE_RSP, &ToFamily<&FS::OnCreateIncResponseRsp>},
    {kB, FAMILY_MSGID_CREATE_DEC_RESPONSE_RSP, &ToFamily<&FS::OnCreateDecResponseRsp>},
    {kB, FAMILY_MSGID_CREATE_INVITE_RSP, &ToFamily<&FS::OnCreateInviteRsp>},
    {kB, FAMILY_MSGID_CREATE_INVITE_NOTIFY, &ToFamily<&FS::OnCreateInviteNotify>},
    {kB, FAMILY_MSGID_CREATE_INVITE_RESULT_RSP, &ToFamily<&FS::OnCreateInviteResultRsp>},
    {kB, FAMILY_MSGID_SEARCH_RSP, &ToFamily<&FS::OnSearchRsp>},
    {kB, FAMILY_MSGID_MINI_INFO_RSP, &ToFamily<&FS::OnMiniInfoRsp>},
    {kB, FAMILY_MSGID_JOIN_RSP, &ToFamily<&FS::OnJoinRsp>},
    {kB, FAMILY_MSGID_JOIN_RESULT, &ToFamily<&FS::OnJoinResult>},
    {kB, FAMILY_MSGID_JOIN_NOTIFY, &ToFamily<&FS::OnJoinNotify>},
    {kB, FAMILY_MSGID_JOIN_LIST_RSP, &ToFamily<&FS::OnJoinListRsp>},
    {kB, FAMILY_MSGID_DEAL_JOIN_LIST_RSP, &ToFamily<&FS::ShowResultText>},
    {kB, FAMILY_MSGID_ACTOR_LEAVE_TS_RSP, &ToFamily<&FS::OnActorLeaveTsRsp>},
    {kB, FAMILY_MSGID_INVITE_RSP, &ToFamily<&FS::OnInviteRsp>},
    {kB, FAMILY_MSGID_INVITE_RESULT, &ToFamily<&FS::OnInviteResult>},
    {kB, FAMILY_MSGID_DEAL_INVITE_RSP, &ToFamily<&FS::OnDealInviteRsp>},
    {kB, FAMILY_MSGID_APPLICATION_LIST_JOIN_RSP, &ToFamily<&FS::OnApplicationListJoinRsp>},
    {kB, FAMILY_MSGID_APPLICATION_LIST_INFO_RSP, &ToFamily<&FS::OnApplicationListInfoRsp>},
    {kB, FAMILY_MSGID_APPLICATION_STATE_RSP, &ToFamily<&FS::OnApplicationStateRsp>},
    {kB, FAMILY_MSGID_LEAVE_RSP, &ToFamily<&FS::OnLeaveRsp>},
    {kB, FAMILY_MSGID_BC_LEAVE, &ToFamily<&FS::OnBcLeave>},
    {kB, FAMILY_MSGID_KICKOUT_RSP, &ToFamily<&FS::OnKickoutRsp>},
    {kB, FAMILY_MSGID_BC_KICKOUT, &ToFamily<&FS::OnBcKickout>},
    {kB, FAMILY_MSGID_DISMISS_RSP, &ToFamily<&FS::OnDismissRsp>},
    {kB, FAMILY_MSGID_BC_DISMISS, &ToFamily<&FS::OnBcDismiss>},
    {kB, FAMILY_MSGID_CHANGE_MEMBER_DUTY_RSP, &ToFamily<&FS::OnChangeMemberDutyRsp>},
    {kB, FAMILY_MSGID_BC_CHANGE_MEMBER_DUTY, &ToFamily<&FS::OnBcChangeMemberDuty>},
    {kB, FAMILY_MSGID_CHANGE_SHAIKH_RSP, &ToFamily<&FS::OnChangeShaikhRsp>},
    {kB, FAMILY_MSGID_BC_CHANGE_SHAIKH, &ToFamily<&FS::OnBcChangeShaikh>},
    {kB, FAMILY_MSGID_BC_MEMBER, &ToFamily<&FS::OnBcMember>},
    {kB, FAMILY_MSGID_RENAME_RSP, &ToFamily<&FS::OnRenameRsp>},
    {kB, FAMILY_MSGID_BC_RENAME, &ToFamily<&FS::OnBcRename>},
    {kB, FAMILY_MSGID_MEMBER_MIN_LEVEL_RSP, &ToFamily<&FS::OnMemberMinLevelRsp>},
    {kB, FAMILY_MSGID_INFO_RSP, &On_FAMILY_MSGID_INFO_RSP},
    {kB, FAMILY_MSGID_INVITE_NOTIFY, &On_FAMILY_MSGID_INVITE_NOTIFY},
}};

// Relations, events, permissions and settings.
constexpr std::array<ForwardRow, 24> kSettingRows{{
    {kB, FAMILY_MSGID_RELATION_LIST_RSP, &On_FAMILY_MSGID_RELATION_LIST_RSP},
    {kB, FAMILY_MSGID_CHANGE_RELATION_RSP, &ToFamily<&FS::ShowResultText>},
    {kB, FAMILY_MSGID_BC_CHANGE_RELATION, &ToFamily<&FS::OnBcChangeRelation>},
    {kB, FAMILY_MSGID_RELATION_WATCH_RSP, &ToFamily<&FS::OnRelationWatchRsp>},
    {kB, FAMILY_MSGID_EVENT_LIST_RSP, &ToFamily<&FS::OnEventListRsp>},
    {kB, FAMILY_MSGID_EVENT_LIST_NOTIFY, &ToFamily<&FS::OnEventListNotify>},
    {kB, FAMILY_MSGID_UPDATE_NOTICE_RSP, &ToFamily<&FS::OnUpdateNoticeRsp>},
    {kB, FAMILY_MSGID_LEVELUP_RSP, &ToFamily<&FS::OnLevelupRsp>},
    {kB, FAMILY_MSGID_DONATE_RSP, &ToFamily<&FS::OnDonateRsp>},
    {kB, FAMILY_MSGID_BC_DONATE, &On_FAMILY_MSGID_BC_DONATE},
    {kB, FAMILY_MSGID_ATTRIBUTE_UPDATE, &ToFamily<&FS::OnAttributeUpdate>},
    {kB, FAMILY_MSGID_PERMISSION_CHANGE_RSP, &ToFamily<&FS::OnPermissionChangeRsp>},
    {kB, FAMILY_MSGID_PERMISSION_INFO_RSP, &ToFamily<&FS::OnPermissionInfoRsp>},
    {kB, FAMILY_MSGID_PERMISSION_RESET_RSP, &ToFamily<&FS::OnPermissionResetRsp>},
    {kB, FAMILY_MSGID_UPDATE_PZTALK_RSP, &ToFamily<&FS::OnUpdatePztalkRsp>},
    {kB, FAMILY_MSGID_CONTRIBUTION_INFO, &ToFamily<&FS::OnContributionInfo>},
    {kB, FAMILY_MSGID_CONCIL_INFO_RSP, &ToFamily<&FS::OnConcilInfoRsp>},
    {kB, FAMILY_MSGID_CONCIL_SAVE_RSP, &ToFamily<&FS::OnConcilSaveRsp>},
    {kB, FAMILY_MSGID_CUSTOM_RSP, &ToFamily<&FS::OnCustomRsp>},
    {kB, FAMILY_MSGID_LEGION_INFO_RSP, &ToFamily<&FS::OnLegionInfoRsp>},
    {kB, PZGROUP_MSGID_CS_GET_LIST_RSP, &ToFamily<&FS::OnCsGetListRsp>},
    {kB, PZGROUP_MSGID_CS_BIND_RSP, &ToFamily<&FS::OnCsUnbindRsp>},
    {kB, PZGROUP_MSGID_CS_UNBIND_RSP, &ToFamily<&FS::OnCsUnbindRsp>},
    {kB, SC_MSGID_FLCSC_INFO_SYNC, &ToFamily<&FS::OnFlcscInfoSync>},
}};

// Challenges, gathering, buildings, totems and tournaments.
constexpr std::array<ForwardRow, 22> kWarSideRows{{
    {kB, FAMILY_MSGID_BC_CHALLENGE_LAUNCH, &On_FAMILY_MSGID_BC_CHALLENGE_LAUNCH},
    {kB, FAMILY_MSGID_BC_CHALLENGE_REFUSE, &On_FAMILY_MSGID_BC_CHALLENGE_REFUSE},
    {kB, FAMILY_MSGID_CHALLENGE_LAUNCH_RSP, &ToFamily<&FS::OnChallengeLaunchRsp>},
    {kB, FAMILY_MSGID_CHALLENGE_REFUSE_RSP, &ToFamily<&FS::OnChallengeRefuseRsp>},
    {kB, FAMILY_MSGID_CHALLENGE_COUNTERATTACK_RSP, &ToFamily<&FS::OnChallengeCounterattackRsp>},
    {kB, FAMILY_MSGID_BC_GATHER_MONSTER, &On_FAMILY_MSGID_BC_GATHER_MONSTER},
    {kB, FAMILY_MSGID_MONSTER_SPAWN_RSP, &ToFamily<&FS::OnMonsterSpawnRsp>},
    {kB, FAMILY_MSGID_BUILD_RSP, &ToFamily<&FS::OnBuildRsp>},
    {kB, FAMILY_MSGID_NPC_LIST_RSP, &ToFamily<&FS::OnNpcListRsp>},
    {kB, FAMILY_MSGID_REVIVE_NPC_RSP, &ToFamily<&FS::OnReviveNpcRsp>},
    {kB, FAMILY_MSGID_AVAILABLE_FLAG_NAME_RSP, &ToFamily<&FS::OnAvailableFlagNameRsp>},
    {kB, FAMILY_MSGID_CREATE_FLAG_NAME_RSP, &ToFamily<&FS::OnCreateFlagNameRsp>},
    {kB, FAMILY_MSGID_FORT_INFO_RSP, &ToFamily<&FS::OnFortInfoRsp>},
    {kB, FAMILY_MSGID_FORT_TOURNAMENT_INFO_SYNC, &On_FAMILY_MSGID_FORT_TOURNAMENT_INFO_SYNC},
    {kB, FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP, &On_FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP},
    {kB, FAMILY_MSGID_TOURNAMENT_SIGN_RSP, &On_FAMILY_MSGID_TOURNAMENT_SIGN_RSP},
    {kB, FAMILY_MSGID_TOURNAMENT_SCORE_EXCHANGE_RSP, &On_FAMILY_MSGID_TOURNAMENT_SCORE_EXCHANGE_RSP},
    {kB, FAMILY_MSGID_TOTEM_PLACE_RSP, &ToFamily<&FS::OnTotemPlaceRsp>},
    {kB, FAMILY_MSGID_TOTEM_INFO_RSP, &ToFamily<&FS::OnTotemInfoRsp>},
    {kB, FAMILY_MSGID_TOTEM_ACTIVATE_RSP, &ToFamily<&FS::OnTotemActivateRsp>},
    {kB, FAMILY_MSGID_BC_TOTEM_INFO, &On_FAMILY_MSGID_BC_TOTEM_INFO},
    {kB, FAMILY_MSGID_TOTEM_EXP_DISTRIBUTE, &ToFamily<&FS::OnTotemExpDistribute>},
}};

}  // namespace

// 9524: without the main player nothing happens; a record cut before its member list is refused.
void On_FAMILY_MSGID_INFO_RSP(const NetMsgBody& body) {
  // The length check covers the fixed head. A body that ends inside the member list is still
  // accepted, and the member loop then stops at the entries it holds.
  if (!GetMainPlayer() || !body.Has(0, fb::kMembers)) return;
  ApplyFamilyRecord(body);
  // The record has already been applied to the characters at this point, even if OnInfoRsp returns
  // false. Its result decides whether the scripts hear of the change, and they hear of it after
  // both updates.
  if (GetFamilySystem()->OnInfoRsp(body)) FireEvent("AxNetFamilySyncInfo");
}

void BindFamilyHandlers(NetSystem& net) {
  // Gives the family system a way to send a record through the same path as a received 9524
  // message, so characters, system and event stay in step.
  FamilySystem::SetInfoStub(&On_FAMILY_MSGID_INFO_RSP);
  BindRows<kMembershipRows, RunForwardRow>(net);
  BindRows<kSettingRows, RunForwardRow>(net);
  BindRows<kWarSideRows, RunForwardRow>(net);
}
