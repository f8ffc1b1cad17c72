/*
 * Keeps the client's view of which server it is on and answers scripts and name helpers from a
 * cache of server names. The message handlers decode raw bodies and pass the values to the
 * singleton. A lookup that misses the cache sends a query and returns empty at once; the answer
 * comes later through MergeServerNames, whose event tells scripts to ask again. The name helpers
 * build on that lookup, so the same call can give a plain name first and a name with its server
 * later.
 */
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"

#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"

namespace {

void FireEvent(const char* name) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name); }

}  // namespace

AxGameServerManager& AxGameServerManager::Instance() {
  static AxGameServerManager instance;
  return instance;
}

// The events mark a change of side, so two non-zero values in a row fire "EnterGTS" once. The flag
// changes after the event: a script that asks during the event still reads the old side. A zero
// drops the cached names even when the client already counted as local.
void AxGameServerManager::OnServerInfo(uint32_t value) {
  if (value != 0) {
    if (m_inLocalServer) FireEvent("EnterGTS");
    m_inLocalServer = false;
    return;
  }
  if (!m_inLocalServer) FireEvent("LeaveGTS");
  m_inLocalServer = true;
  m_serverNames.clear();
}

// Every scene starts out as local until a non-zero server info value arrives. Unlike a zero in
// OnServerInfo, this also forgets the players' servers and the leader id.
void AxGameServerManager::OnEnterScene() {
  if (!m_inLocalServer) FireEvent("LeaveGTS");
  m_inLocalServer = true;
  m_serverNames.clear();
  m_playerServers.clear();
  m_selfLeaderId = 0;
}

std::string AxGameServerManager::GetServerName(uint16_t serverId) {
  const auto found = m_serverNames.find(serverId);
  // A stored empty name counts as found and sends no query. On a miss nothing records that a query
  // is under way, so each further call sends another until the name is merged.
  if (found != m_serverNames.end()) return found->second;
  SendQuery({serverId});
  return std::string();
}

void AxGameServerManager::MergeServerNames(const std::map<uint16_t, std::string>& names) {
  bool added = false;
  // The |= always evaluates its right side, so every name is inserted; a short-circuiting || would
  // stop inserting after the first new one. emplace leaves a name already held unchanged.
  for (const auto& [id, name] : names) added |= m_serverNames.emplace(id, name).second;
  if (added) FireEvent("WorldNameListUpdate");
}

void AxGameServerManager::SetRoleServer(uint64_t playerId, uint16_t serverId) {
  if (playerId == 0 || serverId == 0) return;
  m_playerServers[playerId] = serverId;
}

// A player with neither a stored server nor a record is taken to come from the local player's
// server.
uint16_t AxGameServerManager::GetRoleServer(uint64_t playerId) const {
  const auto found = m_playerServers.find(playerId);
  if (found != m_playerServers.end()) return found->second;
  if (const GeBaseInfoData* record = FindBaseInfoData(playerId)) return record->GetServerId();
  if (const GeBaseInfoData* own = FindBaseInfoData(GetMainPlayerId())) return own->GetServerId();
  return 0;
}

void AxGameServerManager::SendQuery(const std::set<uint16_t>& ids) const {
  // Checked before the body is filled: the 4 count bytes plus 32 ids of 2 bytes use up all 68
  // bytes, so a 33rd id would be written past the end.
  if (ids.empty() || ids.size() > server_name_query::kMaxIds) return;
  uint8_t body[server_name_query::kSize] = {};
  PutLeU32(body, 0, static_cast<uint32_t>(ids.size()));
  // Ids follow the count directly. For {7, 300} the body is 02 00 00 00, 07 00, 2C 01 and then
  // zeros, and all 68 bytes are sent.
  size_t at = 4;
  for (uint16_t id : ids) {  // a set walks in ascending order
    PutLeU16(body, at, id);
    at += 2;
  }
  if (!SendNetMessage(server_name_query::kMessageId, body, static_cast<int>(sizeof body))) {
    WriteLog("Assert", GE_LOG_ERROR, "..\\..\\GameSource\\ZQGameLib\\AxGameServerManager(113)");
  }
}

// ---- message bodies

void HandleServerInfoSync(const void* body, size_t length) {
  if (!body || length < 4) return;
  AxGameServerManager::Instance().OnServerInfo(GetLeU32(static_cast<const uint8_t*>(body), 0));
}

void HandleGtsInstanceInfoSync(const void* body, size_t length) {
  if (!body || length < 8) return;
  const auto* b = static_cast<const uint8_t*>(body);
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // Low 5 and high 1 give 0x100000005.
  AxGameServerManager::Instance().SetSelfLeaderId(GetLeU32(b, 0) | uint64_t(GetLeU32(b, 4)) << 32);
}

// ---- script functions

bool AxIsInLocalServer() { return AxGameServerManager::Instance().IsInLocalServer(); }
uint64_t AxGetSelfLeaderID() { return AxGameServerManager::Instance().GetSelfLeaderId(); }
std::string AxGetServerNameByServerId(uint16_t serverId) {
  if (serverId == 0) return std::string();
  std::string name = AxGameServerManager::Instance().GetServerName(serverId);
  // The default text is not put in the cache, so a later call returns the real name once it has
  // been merged.
  if (name.empty()) name = CallLuaMacroText2("GTS", "DefaultServerName");
  return name;
}

// ---- server-aware names

std::string GetServerName(uint64_t characterId) {
  const GeBaseInfoData* record = FindBaseInfoData(characterId);
  return record ? AxGameServerManager::Instance().GetServerName(record->GetServerId()) : std::string();
}

// Compares display names, not server ids. A character whose server name is still unknown counts as
// being on the same server, so no suffix appears until the name is there.
bool IsOnSameServer(uint64_t characterId) {
  const uint64_t own = GetMainPlayerId();
  if (own == 0 || own == characterId) return true;
  const std::string other = GetServerName(characterId);
  return other.empty() || other == GetServerName(own);
}

namespace {

// The record's name or the default; the server name of another server's character in *server.
std::string NameAndServer(uint64_t characterId, const char* defaultName, std::string* server) {
  const GeBaseInfoData* record = FindBaseInfoData(characterId);
  std::string name = record ? record->GetName() : std::string();
  if (name.empty() && defaultName) name = defaultName;
  // *server is written only for a named character of another server, so callers pass in an empty
  // string and test it afterwards.
  if (!name.empty() && !IsOnSameServer(characterId)) *server = GetServerName(characterId);
  return name;
}

}  // namespace

std::string GetNameWithServer(uint64_t characterId, const char* defaultName) {
  std::string server;
  const std::string name = NameAndServer(characterId, defaultName, &server);
  // "Ann" from server "North" becomes "Ann@North"; the short form below gives "@Ann".
  return server.empty() ? name : name + "@" + server;
}

std::string GetNameWithServerShort(uint64_t characterId, const char* defaultName) {
  std::string server;
  const std::string name = NameAndServer(characterId, defaultName, &server);
  return server.empty() ? name : "@" + name;
}
