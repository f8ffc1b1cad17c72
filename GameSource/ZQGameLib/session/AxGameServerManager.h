// Whether the client is on its local server or on the game-transfer server, which server each
// player met there comes from, and the display names of servers, asked for with message 2300
// and cached. A process-lifetime singleton; main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

// Message 2300, the server name query: a 32-bit count (1 to 32), then 32 server ids of 16 bits
// in ascending order, the unused ones zero.
namespace server_name_query {
constexpr int kMessageId = 2300;
constexpr size_t kSize = 68;
constexpr size_t kMaxIds = 32;
}  // namespace server_name_query

class AxGameServerManager {
public:
  static AxGameServerManager& Instance();

  // The first value of message 2205: not 0 while the player is on the game-transfer server.
  void OnServerInfo(uint32_t value);
  // A scene was entered (message 2001).
  void OnEnterScene();

  // The own leader id, written by the handler of message 2206.
  uint64_t GetSelfLeaderId() const { return m_selfLeaderId; }
  void SetSelfLeaderId(uint64_t id) { m_selfLeaderId = id; }
  bool IsInLocalServer() const { return m_inLocalServer; }

  // The cached name; empty, with a query sent for this id, when it is not known yet.
  std::string GetServerName(uint16_t serverId);
  // The answer to 2300: adds the names not held yet and fires "WorldNameListUpdate" when any was.
  void MergeServerNames(const std::map<uint16_t, std::string>& names);

  // From forwarded chat messages: ignored for player id 0 or server id 0.
  void SetRoleServer(uint64_t playerId, uint16_t serverId);
  // The stored server, else the player's base record's, else the local player's; 0 without any.
  uint16_t GetRoleServer(uint64_t playerId) const;

  // Sends one 2300 for 1 to 32 ids; nothing for an empty or a larger set.
  void SendQuery(const std::set<uint16_t>& ids) const;

private:
  AxGameServerManager() = default;

  std::map<uint16_t, std::string> m_serverNames;
  std::map<uint64_t, uint16_t> m_playerServers;
  bool m_inLocalServer = true;
  uint64_t m_selfLeaderId = 0;
};

// ---- message bodies (the network layer unpacks them; the first values are read here)
// 2205: svr_state, the first 32-bit value; a body shorter than that is ignored.
void HandleServerInfoSync(const void* body, size_t length);
// 2206: self_leader, the first two 32-bit values, low half first, becomes the own leader id.
void HandleGtsInstanceInfoSync(const void* body, size_t length);

// ---- script functions
bool AxIsInLocalServer();
uint64_t AxGetSelfLeaderID();
// "" for 0; the cached name, else (while it is asked for) the "macro" text of "GTS",
// "DefaultServerName".
std::string AxGetServerNameByServerId(uint16_t serverId);

// ---- server-aware names over the base records
// The home server's name of a character; empty without its record or while the name is asked for.
std::string GetServerName(uint64_t characterId);
bool IsOnSameServer(uint64_t characterId);
// The record's name (or the default when it is empty), with "@" and the server name for a
// character of another server; empty when both names are empty.
std::string GetNameWithServer(uint64_t characterId, const char* defaultName);
// As above, but "@" + name for a character of another server.
std::string GetNameWithServerShort(uint64_t characterId, const char* defaultName);
