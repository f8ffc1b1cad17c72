/*
 * Turns the server's arena messages into the player's record, the recent results and one page of
 * the sign-up queue, and sends the requests that ask for them. The handlers read fields at fixed
 * byte offsets; those that fill the record or a list store everything first and fire the script
 * event last, so a script that then calls the getters sees the new values. Match offers and fight
 * messages are not held: their values are built locally and handed to the event. Paging starts
 * from the offset held from the last page.
 */
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"

#include <string>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Record sizes and offsets of the arena messages.
constexpr size_t kResultListOffset = 12, kResultEntry = 76;
constexpr size_t kSignedListOffset = 12, kSignedEntry = 44;
constexpr size_t kNameBytes = 32;
constexpr size_t kFightActorsAt = 12, kFightActorEntry = 36, kFightActors = 2;  // within the fight's record
// The fight message's kinds.
enum : int32_t { E_AARES_SYNC_EVENT = 1, E_AARES_SYNC_INFO = 2, E_AARES_SYNC_RESULT = 3 };

// Ties the offsets above to the protocol structs: 12 + 20 * 76 = 1532 bytes of results, 12 + 16 *
// 44 = 716 of sign-ups. A struct that changes size stops the build instead of shifting fields at
// run time; a reordering of equal size would pass.
static_assert(sizeof(ARES_LEVEL_INFO_RSP) == kResultListOffset + AxArenaSystem::kResultRows * kResultEntry);
static_assert(sizeof(ARES_LEVEL_SIGN_RSP) == kSignedListOffset + AxArenaSystem::kSignedRows * kSignedEntry);
static_assert(sizeof(ACTOR_ARES_SYNC) == 101 && sizeof(ARES_ACTOR_INFO_SYNC) == 28);

// Sends the record's own bytes, so it must be a flat message struct without pointers or strings.
// Without the network the request is dropped silently.
template <class Record>
void SendArena(int id, const Record& record) {
  if (NetSystem* net = GetNetSystem()) net->SendMessage(id, &record, int(sizeof record));
}

// For requests that carry no data: the body is four zero bytes.
void SendArenaReserve(int id) {
  const int32_t reserve = 0;
  SendArena(id, reserve);
}

// A signed count of the message, not below 0, within its array and the body.
size_t ArenaRows(const NetMsgBody& body, int32_t count, size_t capacity, size_t offset, size_t entry) {
  // The sign is tested before the cast, since -1 would become a huge unsigned count.
  return count <= 0 ? 0 : body.Count(uint64_t(count), capacity, offset, entry);
}

// Numbers that match no enumerator pass through unchanged.
ArenaResultType ArenaResultOf(int32_t value) { return ArenaResultType(value); }

template <class... A>
void FireArenaEvent(const A&... args) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, args...);
}

}  // namespace

AxArenaSystem* GetArenaSystem() { return &AxArenaSystem::Get(); }

AxArenaSystem::AxArenaSystem() {
  m_results.reserve(kResultRows);
  m_signed.reserve(kSignedRows);
}

// Sets the sign state directly, so no "ArenaSignStateChanged" follows, unlike in OnLeaveSign().
void AxArenaSystem::ResetRecord() {
  m_totalRewardTimes = m_usedRewardTimes = 0;
  m_level = m_score = m_leftTimes = 0;
  m_signedOffset = m_signedTotal = 0;
  m_signState = E_ARENA_UNSIGNED;
}

void AxArenaSystem::OnEnterWorld() { ResetRecord(); }

void AxArenaSystem::OnLeaveWorld() {
  m_results.clear();
  m_signed.clear();
}

// Without an NPC control the request still goes out, with NPC id 0.
void AxArenaSystem::RequestArenaSignUp() {
  AxNPCControl* npc = GetNPCControl();
  ARES_ACTOR_SIGN_REQ record{};
  record.npc_rid = npc ? npc->GetCurrentNpcId() : 0;
  SendArena(ARES_MSGID_ACTOR_SIGN_REQ, record);
}

void AxArenaSystem::ConfirmEnterArena() { SendArenaReserve(ARES_MSGID_ACTOR_ENTER_REQ); }
void AxArenaSystem::CancelEnterArena() { SendArenaReserve(ARES_MSGID_ACTOR_REFUSE_REQ); }
void AxArenaSystem::RequestExitArena() { SendArenaReserve(ARES_MSGID_QUIT_ARES); }

// The offset counts queue rows, not pages.
void AxArenaSystem::SendSignedPage(int32_t offset) {
  ARES_LEVEL_SIGN_REQ record{};
  record.offset = offset;
  record.size = int32_t(kSignedRows);
  SendArena(ARES_MSGID_LEVEL_SIGN_REQ, record);
}

void AxArenaSystem::RefreshArenaAllInfo() {
  // The board's number falls as the level rises, and level 0, held until the first actor sync,
  // asks for RANK_MARS_MAX itself.
  AxRankListSystem::Instance().ReqMyRank(RANK_TYPE_MARS, RANK_MARS_MAX - m_level);
  SendArenaReserve(ARES_MSGID_LEVEL_INFO_REQ);
  // Emptied before the request, so the size sent as offset is 0. Until the answer comes the
  // getters report no rows and page 1 of 0.
  m_signed.clear();
  m_signedOffset = m_signedTotal = 0;
  SendSignedPage(int32_t(m_signed.size()));
}

void AxArenaSystem::RequestArenaSignedInfo(bool next) {
  // With offset 16 and 16 rows held, next asks for 32 and previous for 0; from offset 20, previous
  // asks for 4. The comparison keeps the unsigned subtraction from wrapping. The held offset does
  // not move here, so two calls before an answer ask for the same page.
  const uint32_t offset = next ? m_signedOffset + uint32_t(m_signed.size())
                               : (m_signedOffset <= kSignedRows ? 0 : m_signedOffset - uint32_t(kSignedRows));
  SendSignedPage(int32_t(offset));
}

// Returns a copy, which outlives the next refill of the list.
ArenaResultItem AxArenaSystem::GetArenaResultItem(uint32_t index) const {
  return index < m_results.size() ? m_results[index] : ArenaResultItem();
}

ArenaSignedItem AxArenaSystem::GetArenaSignedItem(uint32_t index) const {
  return index < m_signed.size() ? m_signed[index] : ArenaSignedItem();
}

ArenaRewardInfo AxArenaSystem::GetResultAwardInfo(int32_t level, int32_t kind) const {
  ArenaRewardInfo award;
  const AxInstanceArenaTable* levels = FindStoredTable<AxInstanceArenaTable>();
  const tagRES_ACTOR_ARES* row = levels ? levels->FindRow(level) : nullptr;
  // The kind is checked before it serves as index kind - 1. The award also stays empty while there
  // is no item manager.
  if (!row || kind < 1 || kind > 4 || !GetItemManager()) return award;
  // A mail id of -1 stands for no mail and skips the lookup.
  const int32_t mailId = row->awardMailIds[kind - 1];
  const AxSystemMailTable* mails = FindStoredTable<AxSystemMailTable>();
  const tagRES_MAIL_INFO* mail = mailId != -1 && mails ? mails->FindRow(mailId) : nullptr;
  if (!mail) return award;
  award.SetMoneyType(mail->moneyType);
  award.SetMoneyNum(mail->moneyNum);
  // The attachments are four groups of three numbers: type, id, count. Groups of type 0 are
  // skipped, so the award's entries close up and their index can differ from the group's. Types 1
  // and 2 trade places and other types become 0: {1, 500, 3} is added as type 2, id 500, number 3.
  for (size_t i = 0; i < 4; ++i) {
    const int32_t* attachment = mail->attachments + 3 * i;
    if (attachment[0] == 0) continue;
    award.AddAccInfo({attachment[0] == 1 ? 2 : attachment[0] == 2 ? 1 : 0, attachment[1], attachment[2]});
  }
  return award;
}

void AxArenaSystem::OnActorInfoSync(const NetMsgBody& body) {
  m_level = body.I32(0);
  // Marked on every sync, even when the level is the same.
  MarkObservableChanged(kLevelObservable);
  m_score = body.I32(8);
  m_leftTimes = body.I32(4);
  m_totalRewardTimes = body.I32(20);
  m_usedRewardTimes = body.I32(24);
  FireArenaEvent("ArenaBaseUpdated");
}

void AxArenaSystem::OnLevelInfo(const NetMsgBody& body) {
  m_results.clear();
  const size_t count = ArenaRows(body, body.I32(8), kResultRows, kResultListOffset, kResultEntry);
  for (size_t i = 0; i < count; ++i) {
    // Row 1 starts at 12 + 76 = 88. Within a row the time is at 0, the names at 4 and 40, and each
    // result directly after its name's 32 bytes, at 36 and 72.
    const size_t at = kResultListOffset + i * kResultEntry;
    const std::string first = body.Text(at + 4, kNameBytes), second = body.Text(at + 40, kNameBytes);
    m_results.emplace_back(body.U32(at), first.c_str(), ArenaResultOf(body.I32(at + 36)), second.c_str(),
                           ArenaResultOf(body.I32(at + 72)));
  }
  FireArenaEvent("ArenaResultListUpdated");
}

void AxArenaSystem::OnLevelSignInfo(const NetMsgBody& body) {
  m_signed.clear();
  m_signedTotal = uint32_t(body.I32(0));
  m_signedOffset = uint32_t(body.I32(4));
  const size_t count = ArenaRows(body, body.I32(8), kSignedRows, kSignedListOffset, kSignedEntry);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kSignedListOffset + i * kSignedEntry;
    const std::string name = body.Text(at, kNameBytes);
    // The place is counted over the whole queue: at offset 16 the first row gets 17.
    m_signed.emplace_back(m_signedOffset + uint32_t(i) + 1, name.c_str(), body.U32(at + 32), body.U32(at + 36),
                          body.U32(at + 40));
  }
  FireArenaEvent("ArenaSignedUpdated");
}

void AxArenaSystem::OnSignUpAnswer(const NetMsgBody& body) { FireArenaEvent("ArenaSignUpRsp", body.I32(0)); }

void AxArenaSystem::OnLeaveSign() {
  // Several messages lead here; only the first one after a sign-up fires the event.
  if (m_signState == E_ARENA_UNSIGNED) return;
  m_signState = E_ARENA_UNSIGNED;
  FireArenaEvent("ArenaSignStateChanged", int32_t(E_ARENA_UNSIGNED));
}

// Fires on the change only: a call while already signed sends nothing, whatever its wait.
void AxArenaSystem::SetSigned(int32_t wait) {
  if (m_signState == E_ARENA_SIGNED) return;
  m_signState = E_ARENA_SIGNED;
  FireArenaEvent("ArenaSignStateChanged", int32_t(E_ARENA_SIGNED), 0, wait);
}

// The scripts get the offer first and the end of the sign-up after it. Both enter states keep
// their waiting default; only the timeout is read from the message.
void AxArenaSystem::OnArrange(const NetMsgBody& body) {
  ArenaEnterInfo offer;
  offer.m_nTimeOut = body.I32(8);
  FireArenaEvent("ArenaArrangeNotify", GeLuaCopy<ArenaEnterInfo>{offer, "struct ArenaEnterInfo *"});
  OnLeaveSign();
}

void AxArenaSystem::OnOpponentState(const NetMsgBody& body) {
  FireArenaEvent("ArenaEnterStateSync", body.I32(0), body.I32(4));
}

void AxArenaSystem::OnEnterTimeout() { FireArenaEvent("ArenaEnterTimeOut"); }
void AxArenaSystem::OnResign() { FireArenaEvent("ArenaResignSync"); }

void AxArenaSystem::OnLevelChange(const NetMsgBody& body) { FireArenaEvent("ArenaLevelChanged", body.I32(0), body.I32(4)); }

void AxArenaSystem::OnSelfSignInfo(const NetMsgBody& body) {
  // The message holds a point in time on the clock of DateTime, and the scripts get what is left:
  // 1000 at 940 gives 60, a past time 0.
  const int64_t estimate = body.I32(4), now = DateTime::Now().GetValue();
  SetSigned(estimate > now ? int32_t(estimate - now) : 0);
}

void AxArenaSystem::OnFight(const NetMsgBody& body) {
  // The first four bytes choose the kind; offsets into data count from after them.
  const NetMsgBody data = body.From(4);
  switch (body.I32(0)) {
    case E_AARES_SYNC_EVENT:
      // The first three 64-bit values are cut to their low 32 bits; the last goes out whole.
      FireArenaEvent("SceneEvent", data.I32(0), uint32_t(data.U64(4)), uint32_t(data.U64(12)), uint32_t(data.U64(20)),
           data.U64(28));
      break;
    case E_AARES_SYNC_INFO: {
      // Capped at two actors, the second starting at 12 + 36 = 48. The fight is sized by this
      // count, so the setters below stay in range.
      const size_t actors = ArenaRows(data, data.I32(8), kFightActors, kFightActorsAt, kFightActorEntry);
      ArenaInternalInfo fight(data.U32(0), data.I32(4), int32_t(actors));
      for (size_t i = 0; i < actors; ++i) {
        const size_t at = kFightActorsAt + i * kFightActorEntry;
        fight.SetActorName(uint32_t(i), data.Text(at, kNameBytes).c_str());
        fight.SetActorScore(uint32_t(i), data.I32(at + kNameBytes));
      }
      FireArenaEvent("ArenaInternalUpdated", GeLuaCopy<ArenaInternalInfo>{fight, "struct ArenaInternalInfo *"});
      break;
    }
    case E_AARES_SYNC_RESULT: {
      // The players' blocks lie 40 bytes apart: name at 12 and 52, result at 44 and 84, damage at
      // 48 and 88. The reward flag at 96 is the message's last byte, as 4 + 97 = 101.
      const std::string first = data.Text(12, kNameBytes), second = data.Text(52, kNameBytes);
      const ArenaResultInfo result(data.I32(8), data.I32(4), ArenaResultOf(data.I32(0)), first.c_str(),
                                   ArenaResultOf(data.I32(44)), data.I32(48), second.c_str(), ArenaResultOf(data.I32(84)),
                                   data.I32(88), data.I32(92), data.U8(96) != 0);
      FireArenaEvent("ArenaResultUpdated", GeLuaCopy<ArenaResultInfo>{result, "struct ArenaResultInfo *"});
      break;
    }
    default: break;
  }
}
