// The family challenge's timers over the challenge part of the main player's family record and
// the first row of table 198 (minutes), in server seconds: which family is an enemy now and how
// long the challenge, the refusal's protection and the portal last; the refuse and counter-attack
// requests and the NPC functions' events.
#include <cstdint>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetSystem.h"

namespace {
constexpr int32_t kRefuseFunc = 59, kCounterAttackFunc = 86;
constexpr uint16_t kChallengeNpcFuncReq = 5402;  // NPC_MSGID_NPC_FUNC_REQ
// The five leading fields take 20 bytes; the other 512 are sent as zeros.
constexpr size_t kChallengeNpcFuncSize = 532;

// The five spans in seconds.
struct ChallengeSpanSet {
  // The first four spans count from the launch of a challenge, refuseProtection from a refusal.
  int32_t startDelay, portalOpen, end, portalClose, refuseProtection;
};
bool ChallengeSpans(ChallengeSpanSet& out) {
  const AxFamilyChallengeCfgTable* table = FindStoredTable<AxFamilyChallengeCfgTable>();
  const tagFAMILY_CHALLENGE_CFG* row = table ? table->GetRecord(0) : nullptr;
  if (!row) return false;
  // The table holds minutes: 30 becomes 1800. On a false return above, out is left as it was.
  out = {row->startDelay * 60, row->portalOpen * 60, row->end * 60, row->portalClose * 60, row->refuseProtection * 60};
  return true;
}
uint32_t ChallengeNow() { return uint32_t(GetSecondsCounter()); }
// now - then in signed 32-bit arithmetic.
int32_t ChallengeSince(uint32_t now, uint32_t then) { return int32_t(now - then); }
// The pointer leads into the family record, so fetch it anew for each calculation instead of
// keeping it.
const FAMILY_CHALLENGE_INFO* OwnChallenge() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? &family->GetChallenge() : nullptr;
}
// Both ends belong to the span. With a delay of 600 and an end of 3600, a launch at 1000 is in
// force from 1600 to 4600.
bool ChallengeInForce(const ChallengeSpanSet& s, uint32_t now, uint32_t launch) {
  const int32_t since = ChallengeSince(now, launch);
  return s.startDelay <= since && since <= s.end;
}

bool SendChallengeFunction(int32_t funcId, int32_t funcType) {
  uint8_t record[kChallengeNpcFuncSize] = {};
  const auto talk = GetSocialWorldHooks().talkNpcId;
  // Without the hook the id is 0 and the request still goes out. The id is written as two 32-bit
  // halves, low half first.
  const uint64_t npc = talk ? talk() : 0;
  PutLeU32(record, 0, uint32_t(npc));
  PutLeU32(record, 4, uint32_t(npc >> 32));
  PutLeU32(record, 8, uint32_t(funcId));
  PutLeU32(record, 12, uint32_t(funcType));
  PutLeU32(record, 16, 8);  // ext_param_len; the parameter stays zero
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(kChallengeNpcFuncReq, record, int(sizeof record));
}
}  // namespace

uint64_t FamilySystem::GetChallengeFamilyRid() {
  ChallengeSpanSet s{};
  const FAMILY_CHALLENGE_INFO* c = OwnChallenge();
  if (!ChallengeSpans(s) || !c) return 0;
  const uint32_t now = ChallengeNow();
  // The family we challenged counts as an enemy once both refusal stamps are at least the
  // protection span old and the launch is in force. A protection of 1800 after a refusal at 5000
  // blocks it until 6800.
  const bool inForce = ChallengeSince(now, c->refuse_time) >= s.refuseProtection &&
                       ChallengeSince(now, c->dst_refuse_time) >= s.refuseProtection && ChallengeInForce(s, now, c->launch_time);
  return inForce ? c->dst_family_rid : 0;
}

uint64_t FamilySystem::GetChallengedFamilyRid() {
  ChallengeSpanSet s{};
  const FAMILY_CHALLENGE_INFO* c = OwnChallenge();
  if (!ChallengeSpans(s) || !c) return 0;
  const uint32_t now = ChallengeNow();
  // The opposite direction: the launch comes from the history part, and just our own refusal stamp
  // is tested. Zero again means no enemy.
  const bool inForce = ChallengeSince(now, c->refuse_time) >= s.refuseProtection && ChallengeInForce(s, now, c->history.launch_time);
  return inForce ? c->history.family_rid : 0;
}

int32_t FamilySystem::GetChallengedRefuseRemainTimes(uint32_t start) {
  ChallengeSpanSet s{};
  if (!ChallengeSpans(s)) return 0;
  const uint32_t now = ChallengeNow();
  // A start of 0 means no refusal, and one ahead of the clock also yields 0. With start 1000,
  // protection 600 and now 1200, 400 seconds are left.
  if (start == 0 || now < start) return 0;
  const int32_t left = int32_t(start + uint32_t(s.refuseProtection) - now);
  return left > 0 ? left : 0;
}

int32_t FamilySystem::GetChallengeLaunchRemainTime(bool ours) {
  ChallengeSpanSet s{};
  const FAMILY_CHALLENGE_INFO* c = OwnChallenge();
  if (!ChallengeSpans(s) || !c) return 0;
  const uint32_t now = ChallengeNow(), t = ours ? c->launch_time : c->history.launch_time;
  if (t == 0 || now < t) return 0;
  // Counts from the launch itself, so the start delay is included. The signed cast makes a span
  // that has run out negative, which becomes 0 below.
  const int32_t left = int32_t(t + uint32_t(s.end) - now);
  return left > 0 ? left : 0;
}

// Gives the seconds until the portal closes, -1 before it opens and -2 once it is closed or the
// challenge decided; 0 also covers a missing table row and a launch still ahead.
int32_t FamilySystem::GetChallengePortalRemainTime(bool ours) {
  ChallengeSpanSet s{};
  if (!ChallengeSpans(s)) return 0;
  const FAMILY_CHALLENGE_INFO none;
  const FAMILY_CHALLENGE_INFO& c = OwnChallenge() ? *OwnChallenge() : none;
  const uint32_t kill = ours ? c.dst_kill_defend_npc_time : c.kill_defend_npc_time;
  const uint32_t launch = ours ? c.launch_time : c.history.launch_time;
  const uint32_t result = ours ? c.success.result_time : c.failure.result_time;
  const uint32_t now = ChallengeNow();
  if (now < launch) return 0;
  const int32_t l = ChallengeSince(now, launch + uint32_t(s.portalOpen));
  if (l < 0) return -1;
  const int32_t open = s.portalClose - s.portalOpen;
  // A result or kill stamp later than the launch means this challenge is already decided. With
  // opening 300, closing 900 and launch 1000, now 1200 gives -1, 1500 gives 600 - 200 = 400, and
  // 2000 gives -2.
  if (launch >= result && launch >= kill && l <= open) return open - l;
  return -2;
}

// Both requests share one record and differ in the function type; false means there was no net
// system or the send failed.
bool FamilySystem::SendFamilyRefuseChallenge(int32_t funcId) { return SendChallengeFunction(funcId, kRefuseFunc); }
bool FamilySystem::SendCounterAttackChallenge(int32_t funcId) { return SendChallengeFunction(funcId, kCounterAttackFunc); }

// Passes the value straight to the script; the challenge record is neither read nor changed.
void FamilySystem::NotifyRefuseChallenge(int32_t value) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "CheckRefuseChallengeEvent", value);
}
void FamilySystem::NotifyCounterAttackChallenge(int32_t value) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "CheckCounterAttackChallengeEvent", value);
}
