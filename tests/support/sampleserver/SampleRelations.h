// The sample server's relations: on the step word "befriend" the mate asks the role to be friends
// (4771); the role's answer (4613) is logged with its bytes and answered (4611 and 4781, the mate
// named) with the friend list (4711: the mate online). A written mood (4703) is logged with its
// bytes and answered (4701).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RelationBodies.h"
#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace samplerelations {

using Bytes = std::vector<uint8_t>;
inline constexpr size_t kAnswerBytes = 44, kMoodBytes = 112;

inline Bytes FriendRequestBody() {
  return rlt::TellAddFriendReq(sampleworld::kRoleId, sampleworld::kMateId, sampleworld::kMateName);
}

inline std::string BytesOf(const std::vector<uint8_t>& body, size_t n) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < n && i < body.size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02x", unsigned(body[i]));
    out += pair;
  }
  return out;
}

// The answers to the relation requests above; empty for any other message.
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid == RLT_MSGID_RESPONSE_ADD_FRIEND_REQ) {
    // The record's bytes (the unpacked body is the relation messages' whole union).
    std::printf("sample_server: friend answer 4613 bytes %s\n", BytesOf(p.body, kAnswerBytes).c_str());
    std::fflush(stdout);
    const int32_t accept = p.body.size() >= 4 ? int32_t(p.body[0] | p.body[1] << 8 | p.body[2] << 16 | uint32_t(p.body[3]) << 24) : -1;
    if (accept != 0) return {};
    std::printf("sample_server: the friendship is answered (4611, 4781) and the friend list (4711) follows\n");
    std::fflush(stdout);
    return {serverpkt::Merged({{RLT_MSGID_RESPONSE_ADD_FRIEND_RSP, rlt::Answer(0, sampleworld::kMateId, sampleworld::kMateName)},
                               {RLT_MSGID_TELL_ADD_FRIEND_RSP, rlt::Answer(0, sampleworld::kMateId, sampleworld::kMateName)},
                               {RLT_MSGID_SYNC_FRIEND_LIST,
                                rlt::FriendList({{sampleworld::kMateId, sampleworld::kMateName, 1, 0, 2, 1}})}})};
  }
  if (p.msgid == RLT_MSGID_WRITE_MOOD_REQ) {
    std::printf("sample_server: mood 4703 bytes %s\n", BytesOf(p.body, kMoodBytes).c_str());
    std::fflush(stdout);
    Bytes answer(12, 0);  // ret 0, own id
    rlt::Put64(answer, 4, sampleworld::kRoleId);
    return {serverpkt::Merged({{RLT_MSGID_WRITE_MOOD_RSP, answer}})};
  }
  return {};
}

}  // namespace samplerelations
