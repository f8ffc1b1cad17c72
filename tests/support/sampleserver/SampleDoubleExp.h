// The sample server's double-experience query: the ferryman's query row (the NPC function
// request 5402 of the sample's query function) is answered by 2147 with a stored time of 3600 s
// (and 7200 s of the first time, which the client keeps but does not show).
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampledoubleexp {

using Bytes = std::vector<uint8_t>;
inline constexpr uint32_t kFirstTime = 7200, kSecondTime = 3600;

inline uint32_t Le32(const Bytes& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24) : 0;
}

// The answer to the query row; empty for any other message.
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid != NPC_MSGID_NPC_FUNC_REQ || Le32(p.body, 8) != uint32_t(rbin::kSampleDoubleExpFunc)) return {};
  Bytes body(16, 0);
  for (int i = 0; i < 4; ++i) {
    body[8 + i] = uint8_t(kFirstTime >> (8 * i));
    body[12 + i] = uint8_t(kSecondTime >> (8 * i));
  }
  std::printf("sample_server: the double-experience query (5402) is answered (2147) with %u s\n", kSecondTime);
  std::fflush(stdout);
  return {serverpkt::Merged({{SCENE_MSGID_QUERY_EXTRA_EXP_RSP, body}})};
}

}  // namespace sampledoubleexp
