/*
 * Connects one game socket to the rest of the client. Init loads the packet descriptions, fills
 * both handler maps from the row list and lends the login map to the socket, while the game map
 * waits for RegisterHandlerTable. Each frame Pump runs the socket first and then the two
 * reconnectors. The socket reports back through the event methods, which call the registered hooks
 * and start or stop the reconnectors. m_initialised is the shared gate: while it is false,
 * sending, pumping and the event methods do nothing.
 */
#include "net/NetSystem.h"

#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "net/AxReconnector.h"
#include "net/GeNetClock.h"

namespace {

NetSystem* g_netSystem = nullptr;
NetGameHooks g_netGameHooks;

std::map<int, uint64_t>& PlaceholderCounts() {
  static std::map<int, uint64_t> counts;
  return counts;
}

// Counts the message and logs its id and length, never its body.
template <int Id>
void PlaceholderHandler(const void*, int length) {
  ++PlaceholderCounts()[Id];
  g_logNet.Write(0, GeFormat("NetSystem: message %d (%d bytes) has no handler yet", Id, length).c_str());
}

struct TableRow {
  int table;
  int id;
  NetMsgHandler handler;
};

// A handler is not told the message id, so each placeholder row gets its own template instance
// with the id compiled in; the ids in the row list must therefore be constants.
#define NET_LOGIN_ROW(id) {NetSystem::kLoginTable, id, &PlaceholderHandler<id>},
#define NET_GAME_ROW(id) {NetSystem::kGameTable, id, &PlaceholderHandler<id>},
#define NET_IGNORED_ROW(id) {NetSystem::kGameTable, id, &IgnoreNetMessage},
const TableRow kTableRows[] = {
#include "net/NetHandlerRows.inc"
};
#undef NET_LOGIN_ROW
#undef NET_GAME_ROW
#undef NET_IGNORED_ROW

}  // namespace

void IgnoreNetMessage(const void*, int) {}

uint64_t GetPlaceholderCount(int id) {
  // Looking up with find keeps a query from adding a zero entry for an id that never arrived.
  auto it = PlaceholderCounts().find(id);
  return it == PlaceholderCounts().end() ? 0 : it->second;
}
void ResetPlaceholderCounts() { PlaceholderCounts().clear(); }

void SetNetGameHooks(const NetGameHooks& hooks) { g_netGameHooks = hooks; }
const NetGameHooks& GetNetGameHooks() { return g_netGameHooks; }

NetSystem* GetNetSystem() { return g_netSystem; }
void SetNetSystem(NetSystem* net) { g_netSystem = net; }
bool SendNetMessage(int id, const void* body, int length) {
  return g_netSystem && g_netSystem->SendMessage(id, body, length);
}

NetSystem::NetSystem() {
  m_socket = new GeAPISocket;
  m_socket->SetEventTarget(this);
  m_gameReconnector = new AxGameReconnector(this);
  m_startReconnector = new AxStartReconnector(this);
  m_tables[0].socket = m_socket;
  m_tables[1].socket = m_socket;
}

NetSystem::~NetSystem() {
  // Closing the gate first makes an event raised during teardown return at its guard. The
  // reconnectors go before the socket, and the event target is cleared before the socket is
  // deleted, so the deletion cannot call into a half-destroyed object.
  m_initialised = false;
  m_listener = nullptr;
  m_tables[0].socket = nullptr;
  m_tables[1].socket = nullptr;
  if (g_netSystem == this) g_netSystem = nullptr;
  delete m_startReconnector;
  m_startReconnector = nullptr;
  delete m_gameReconnector;
  m_gameReconnector = nullptr;
  m_socket->SetEventTarget(nullptr);
  delete m_socket;
  m_socket = nullptr;
}

bool NetSystem::Init() {
  if (!m_socket->LoadPacketMetas()) return false;
  RegisterHandlers();
  m_initialised = true;
  return true;
}

void NetSystem::RegisterHandlers() {
  // If a table lists an id twice, the later row wins, since each row overwrites the map entry.
  for (const TableRow& row : kTableRows) m_tables[row.table].handlers[row.id] = row.handler;
  RegisterHandlerTable(kLoginTable);
}

bool NetSystem::SendMessage(int id, const void* body, int length) {
  return m_initialised && m_socket->Send(id, body, length);
}

void NetSystem::Pump(float seconds) {
  if (!m_initialised) return;
  m_socket->Pump();
  // Stored before the gate is tested again, so the count is kept even for a frame whose events end
  // the run.
  m_packetsPerFrame = m_socket->GetLastPollCount();
  // An event of this frame may have ended the run of this NetSystem.
  if (!m_initialised) return;
  m_gameReconnector->Update(seconds);
  m_startReconnector->Update(seconds);
}

bool NetSystem::Reconnect() {
  m_startReconnector->Reset();
  return m_socket->Reconnect();
}

void NetSystem::Connect(const std::string& host) {
  if (!m_initialised) return;
  m_socket->Close();
  m_socket->Connect(host);
}

void NetSystem::Resume() {
  if (m_initialised) m_socket->Resume();
}

void NetSystem::Disconnect() {
  if (m_initialised) m_socket->Close();
}

void NetSystem::SetGameReconnectEnabled(bool enabled) {
  m_gameReconnector->SetEnabled(enabled);
  // Switching off also stops a retry that is already under way.
  if (!enabled) m_gameReconnector->Stop();
}

void NetSystem::SetSessionValues(uint32_t low, uint32_t high) { m_socket->SetActorId(low, high); }

uint32_t NetSystem::GetReceiverCapacity() const { return m_initialised ? m_socket->GetCapacity() : 0; }

void NetSystem::SetReceiverCapacity(uint32_t n) {
  if (m_initialised) m_socket->SetCapacity(n);
}

std::string NetSystem::GetServerHost() const { return m_socket ? m_socket->GetHost() : std::string(); }

void NetSystem::RegisterHandlerTable(int index) {
  if (index != kLoginTable && index != kGameTable) return;
  HandlerTable& t = m_tables[index];
  if (!t.socket) return;
  for (const auto& [id, handler] : t.handlers) t.socket->AddHandler(id, handler);
}

void NetSystem::UnregisterHandlerTable(int index) {
  if (index != kLoginTable && index != kGameTable) return;
  HandlerTable& t = m_tables[index];
  if (!t.socket) return;
  for (const auto& row : t.handlers) t.socket->RemoveHandler(row.first);
}

NetMsgHandler NetSystem::GetTableHandler(int index, int id) const {
  if (index != kLoginTable && index != kGameTable) return nullptr;
  auto it = m_tables[index].handlers.find(id);
  return it == m_tables[index].handlers.end() ? nullptr : it->second;
}

size_t NetSystem::GetTableSize(int index) const {
  return index == kLoginTable || index == kGameTable ? m_tables[index].handlers.size() : 0;
}

void NetSystem::BindHandler(int index, int id, NetMsgHandler handler) {
  if ((index != kLoginTable && index != kGameTable) || !handler) return;
  auto it = m_tables[index].handlers.find(id);
  // Binding only replaces: an id without a row is ignored, so the row list alone decides which ids
  // a table has.
  if (it == m_tables[index].handlers.end()) return;
  // Must be read before the row changes, because it compares the socket's current handler with the
  // old one. On a match the socket is updated too; otherwise only the row changes, and the next
  // RegisterHandlerTable passes the new handler on.
  const bool lent = m_tables[index].socket && m_tables[index].socket->GetHandler(id) == it->second;
  it->second = handler;
  if (lent) {
    m_tables[index].socket->RemoveHandler(id);
    m_tables[index].socket->AddHandler(id, handler);
  }
}

// ---- connection events

void NetSystem::OnConnected(int userId, const void* signature) {
  if (!m_initialised) return;
  StartTickTimer(50);
  if (g_netGameHooks.sendLoginWorld) g_netGameHooks.sendLoginWorld(userId, signature);
  m_startReconnector->StopIfActive();
}

void NetSystem::OnConnectFailed(int code) {
  if (!m_initialised) return;
  g_logNet.Write(GE_LOG_NET_ERROR, GeFormat("NetSystem::OnConnectFailed, error code(%d)", code).c_str());
  if (m_listener) m_listener->OnConnectFailed(code);
  m_startReconnector->OnConnectProblem(kConnectFailedText, code);
}

void NetSystem::OnConnectStop(int code) {
  if (!m_initialised) return;
  g_logNet.Write(GE_LOG_NET_ERROR, GeFormat("NetSystem::OnConnectStop, error code(%d)", code).c_str());
  m_startReconnector->OnConnectProblem(kConnectStopText, code);
}

void NetSystem::OnReconnected() {
  if (!m_initialised) return;
  if (g_netGameHooks.sendRelayReport) g_netGameHooks.sendRelayReport();
  m_gameReconnector->Stop();
}

void NetSystem::OnResumeFailed() {}

void NetSystem::OnDisconnected(int) {
  if (!m_initialised) return;
  // The retry is started before the event is raised, so subscribers run after that step.
  m_gameReconnector->Start();
  m_disconnectEvent.Raise();
}

void NetSystem::OnQueueInfo(const LoginQueueInfo* info) {
  if (!m_initialised) return;
  if (m_listener) {
    m_listener->OnQueueInfo(info);
    return;
  }
  // Without a listener this message ends the run. The gate closes before the prompt is shown, so
  // anything the prompt sends through here is refused, and Pump skips the reconnectors when the
  // socket returns.
  m_initialised = false;
  if (g_netGameHooks.showDisconnectPrompt) g_netGameHooks.showDisconnectPrompt();
}
