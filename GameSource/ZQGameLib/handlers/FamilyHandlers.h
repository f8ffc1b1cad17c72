// The family messages of the world server (9502-9643, the messenger groups' 16801-16805 and the
// family monster counter 5021): forwarded into the family system, the family data applied to the
// main player and the characters in view, and the invitation, challenge, gathering and tournament
// texts and events made here. Bound in the in-game handler table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class NetMsgBody;
class NetSystem;

// The records' fields the handlers read.
namespace family_msg {
// FAMILY_INVITE_NOTIFY (9567, 80 bytes)
constexpr size_t kInvitorName = 8, kInvitorNameBytes = 32, kInviteFamilyId = 40, kInviteFamilyName = 48,
                 kInviteFamilyNameBytes = 32;
// FAMILY_CHALLENGE_PAIR (9544, 9545; 55 bytes)
constexpr size_t kSrcFamilyId = 0, kSrcFamilyName = 8, kDstFamilyId = 24, kDstFamilyName = 32, kFamilyNameBytes = 16,
                 kEventTime = 48;
// FAMILY_BC_GATHER_MONSTER (9538, 80 bytes)
constexpr size_t kGatherFamilyName = 0, kGatherMemberName = 16, kGatherMemberNameBytes = 32, kGatherTime = 48,
                 kGatherExp = 56, kGatherMapId = 64, kGatherMapLine = 68, kGatherX = 72, kGatherY = 76;
// FAMILY_RELATION_LIST_RSP (9537, 968 bytes)
constexpr size_t kRelationKind = 0, kRelationCount = 4, kRelationList = 8;
// FAMILY_TOURNAMENT_GET_RSP (9639, 7224 bytes)
constexpr size_t kTournamentType = 0, kTournamentLevel = 4, kTournamentState = 8, kSignCount = 12, kSignNames = 16,
                 kSignNamesBytes = 3200, kResultCount = 3216, kResults = 3220, kResultsBytes = 4000,
                 kTournamentMapId = 7220;
constexpr int32_t kMaxSigned = 200, kMaxResults = 100;
// FAMILY_FORT_TOURNAMENT_SYNC (9547): tournament_level, kof_tournament_level, tournament_score
constexpr size_t kFortTournamentLevel = 0, kKofTournamentLevel = 4, kTournamentScore = 8;
// FAMILY_TOURNAMENT_SIGN_RSP (9641) and FAMILY_TOURNAMENT_SCORE_EXCHANGE_RSP (9643)
constexpr size_t kSignType = 0, kSignLevel = 4, kSignResult = 8, kExchangeType = 0, kExchangeResult = 4;
}  // namespace family_msg

inline constexpr size_t kFamilyTextBytes = 511;  // the handlers' 512-byte text buffers
inline constexpr int32_t kFamilyCellSize = 104;  // world units of a map cell

// A record time as local hour and minute texts ("%d"); "0" and "0" without a time.
void FamilyTimeTexts(uint32_t time, std::string& hour, std::string& minute);

// 9524: the family record onto the main player, the members in view and the family system, then
// "AxNetFamilySyncInfo"; the family system's renames pass their record here too.
void On_FAMILY_MSGID_INFO_RSP(const NetMsgBody& body);

void BindFamilyHandlers(NetSystem& net);
