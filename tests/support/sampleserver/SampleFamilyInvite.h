// The sample server's family invitation: "墨客" invites the role into his family "墨客盟" (9567)
// some seconds into the world; the role's answer (9631) is logged with its agreement and the two
// ids, and an agreement is answered with the family's entry (9568).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace samplefamilyinvite {

using Bytes = std::vector<uint8_t>;
inline constexpr double kDelay = 4.0;  // seconds from entering the world (--family-invite)
inline constexpr uint64_t kInvitorId = 0x0000000000007A10ull;
inline constexpr uint64_t kFamilyId = 0x0000000000005D01ull;
inline constexpr char kInvitorName[] = "\xC4\xAB\xBF\xCD";          // 墨客
inline constexpr char kFamilyName[] = "\xC4\xAB\xBF\xCD\xC3\xCB";  // 墨客盟

inline void Put64(Bytes& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline uint64_t Get64(const Bytes& b, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8 && at + size_t(i) < b.size(); ++i) v |= uint64_t(b[at + size_t(i)]) << (8 * i);
  return v;
}

// FAMILY_INVITE_NOTIFY {invitor_rid, invitor_name[32], family_rid, family_name[32]}.
inline Bytes NoticeBody() {
  Bytes b(80, 0);
  Put64(b, 0, kInvitorId);
  std::memcpy(b.data() + 8, kInvitorName, sizeof kInvitorName - 1);
  Put64(b, 40, kFamilyId);
  std::memcpy(b.data() + 48, kFamilyName, sizeof kFamilyName - 1);
  return b;
}
inline Bytes Notice() { return serverpkt::Merged({{FAMILY_MSGID_INVITE_NOTIFY, NoticeBody()}}); }

// The role's answer: logged; an agreement is answered with the family's entry (ret 0).
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid != FAMILY_MSGID_DEAL_INVITE_REQ) return {};
  const unsigned agree = p.body.empty() ? 255u : unsigned(p.body[0]);
  std::printf("sample_server: family invitation answer 9631 is_agree=%u invitor=%llx family=%llx\n", agree,
              static_cast<unsigned long long>(Get64(p.body, 1)), static_cast<unsigned long long>(Get64(p.body, 9)));
  std::fflush(stdout);
  if (agree != 1) return {};
  Bytes entered(29, 0);  // {ret, is_agree, family_rid, family_name[16]}
  entered[4] = 1;
  Put64(entered, 5, kFamilyId);
  std::memcpy(entered.data() + 13, kFamilyName, sizeof kFamilyName - 1);
  return {serverpkt::Merged({{FAMILY_MSGID_DEAL_INVITE_RSP, entered}})};
}

}  // namespace samplefamilyinvite
