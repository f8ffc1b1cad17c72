// The sample server's secondary password: the account has none (the initial sync after the login
// says so), a query is answered with the state and no countdowns, and a password set is accepted
// (logged by its size only, never its bytes). Answers go out on the login table's messages.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace samplepassport {

using Bytes = std::vector<uint8_t>;
inline constexpr int32_t kNoPassword = 2, kHasPassword = 1;

// SEC_PASSWD_QUERY_RSP: type (0 the query's answer, 1 the initial sync), state, no countdowns.
inline Bytes QueryAnswer(uint8_t type, int32_t state, int32_t callbackData) {
  SEC_PASSWD_QUERY_RSP answer{};
  answer.type = type;
  answer.ret = state;
  answer.cb_data = callbackData;
  return serverpkt::BodyOf(answer);
}

// The answers to the passport's requests; empty for any other message. state is the account's.
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p, std::atomic<int32_t>& state) {
  if (p.msgid == SEC_PASSWD_MSGID_QUERY_REQ) {
    int32_t callbackData = 0;
    if (p.body.size() >= 4) std::memcpy(&callbackData, p.body.data(), 4);
    std::printf("sample_server: passport query (%d)\n", callbackData);
    std::fflush(stdout);
    return {serverpkt::Merged({{SEC_PASSWD_MSGID_QUERY_RSP, QueryAnswer(0, state.load(), callbackData)}})};
  }
  if (p.msgid == SEC_PASSWD_MSGID_ADD_REQ) {
    // The record's size as it arrived (the unpacked body is the feature's whole union).
    std::printf("sample_server: passport set (%zu bytes)\n", std::min(p.body.size(), sizeof(SEC_PASSWD_ADD_REQ)));
    std::fflush(stdout);
    state = kHasPassword;
    SEC_PASSWD_ADD_RSP answer{};
    return {serverpkt::Merged({{SEC_PASSWD_MSGID_ADD_RSP, serverpkt::BodyOf(answer)}})};
  }
  return {};
}

}  // namespace samplepassport
