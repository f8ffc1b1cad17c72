// The sample server's zones: the role is of zone 1 ("墨川"), the mate of zone 2 ("云梦"). A server
// name query (2300) is answered by 2301 with the names of the zones it asks for that the sample
// knows, in the order asked.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace sampleservers {

using Bytes = std::vector<uint8_t>;
inline constexpr uint16_t kRoleServer = 1, kMateServer = 2;
// "墨川" and "云梦" in GBK.
inline constexpr char kRoleServerName[] = "\xC4\xAB\xB4\xA8";
inline constexpr char kMateServerName[] = "\xD4\xC6\xC3\xCE";

inline const char* NameOf(uint16_t id) {
  return id == kRoleServer ? kRoleServerName : id == kMateServer ? kMateServerName : nullptr;
}

// The answer to a name query; empty for any other message.
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid != SCENE_MSGID_SERVER_NAME_QUERY_REQ) return {};
  SERVER_NAME_QUERY_REQ asked{};
  if (!p.body.empty()) std::memcpy(&asked, p.body.data(), std::min(p.body.size(), sizeof asked));
  SERVER_NAME_QUERY_RSP names{};
  std::string listed;
  const uint32_t count = std::min<uint32_t>(asked.count, 32);
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t id = asked.server_ids[i];
    listed += (i ? "," : "") + std::to_string(id);
    const char* name = NameOf(id);
    if (!name) continue;
    SERVER_ID_NAME& entry = names.server_id_arr[names.server_id_num++];
    entry.server_id = id;
    std::memcpy(entry.server_name, name, std::strlen(name));
  }
  std::printf("sample_server: server names asked for %s, %u answered (2301)\n", listed.c_str(), names.server_id_num);
  std::fflush(stdout);
  return {serverpkt::Merged({{SCENE_MSGID_SERVER_NAME_QUERY_RSP, serverpkt::BodyOf(names)}})};
}

}  // namespace sampleservers
