#include "net/AxNetHandler.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/modules/PendingModules.h"
#include "engine/util/GeCodePage.h"
#include "net/LaunchInfo.h"
#include "platform/selproxy/SelProxy.h"

namespace {

HMODULE g_selProxyModule = nullptr;
HMODULE g_protocolModule = nullptr;

uint8_t g_receiveBuffer[kNetPacketCapacity];

namespace L = launch_layout;

// Initialise arguments and the numeric settings the transport gets.
constexpr int kTransportBufferSize = 1024000;
constexpr int kTransportMode = 3;
constexpr uint32_t kSettingAfterOpen = 5242880;
constexpr uint32_t kSettingBeforeResume = 800000;
constexpr int kResumeMode = 2;

// atoi: leading blanks, a sign, decimal digits; saturates instead of overflowing.
int ParsePortText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

HMODULE LoadProtocolDll(const char* name) {
  if (!name) return nullptr;
  // Only from the executable's own folder, never a search path.
  if (std::strcmp(name, kSelProxyDllName) == 0) {
    if (!g_selProxyModule) g_selProxyModule = LoadLibraryBesideExe(name);
    return g_selProxyModule;
  }
  if (std::strcmp(name, kProtocolDllName) == 0) {
    if (!g_protocolModule) g_protocolModule = LoadLibraryBesideExe(name);
    return g_protocolModule;
  }
  return nullptr;
}

Selvo::IGameServerProtocalHandler* GetProtocolHandler() {
  HMODULE module = LoadProtocolDll(kProtocolDllName);
  if (!module) return nullptr;
  auto invoke = reinterpret_cast<ProtocalInvokeFn>(reinterpret_cast<void (*)()>(GetProcAddress(module, "Invoke")));
  if (!invoke) return nullptr;
  void* object = nullptr;
  invoke(kProtocalInvokeId, &object);
  return static_cast<Selvo::IGameServerProtocalHandler*>(object);
}

uint8_t* GetNetReceiveBuffer() { return g_receiveBuffer; }

AxNetHandler::AxNetHandler() { InitializeCriticalSectionAndSpinCount(&m_receiveLock, 4000); }

AxNetHandler::~AxNetHandler() {
  SetSocket(nullptr);
  Close();
  // Calls the transport began before it was closed may still be running on its threads.
  while (m_sinkCalls.load() != 0) Sleep(1);
  DeleteCriticalSection(&m_receiveLock);
}

void AxNetHandler::SetSocket(INetReceiver* socket) {
  m_socket.store(socket);
  if (!socket)
    while (m_forwards.load() != 0) Sleep(1);
}

void AxNetHandler::SetPacketMetas(const void* clientPacketMeta, const void* serverPacketMeta) {
  m_clientPacketMeta = clientPacketMeta;
  m_serverPacketMeta = serverPacketMeta;
}

bool AxNetHandler::Open() {
  Close();
  Selvo::IGameServerProtocalHandler* transport = GetProtocolHandler();
  if (!transport) return false;
  EnterCriticalSection(&m_receiveLock);
  m_transport = transport;
  m_current.store(transport);
  LeaveCriticalSection(&m_receiveLock);
  // A refusal leaves the object to the next close.
  if (!transport->Initialize(0, kTransportBufferSize, kTransportMode, 0, 0, m_clientPacketMeta, m_serverPacketMeta,
                             L::ReadU32(LaunchInfo::Get(), L::kTransportValue)))
    return false;
  transport->SetNumber(kSettingAfterOpen);
  transport->SetEventSink(this);
  return true;
}

void AxNetHandler::Close() {
  EnterCriticalSection(&m_receiveLock);
  if (m_transport) {
    // Both wait for the sink calls still running; those never take the receive lock.
    m_transport->SetEventSink(nullptr);
    m_transport->Release();
    m_transport = nullptr;
    m_current.store(nullptr);
  }
  LeaveCriticalSection(&m_receiveLock);
}

int AxNetHandler::Recv(int* error) {
  int bytes = 0;
  EnterCriticalSection(&m_receiveLock);
  if (m_transport) {
    const int result = m_transport->Receive(g_receiveBuffer, kNetPacketCapacity);
    if (result >= 0) {
      if (error) *error = 0;
      bytes = result > kNetPacketCapacity ? kNetPacketCapacity : result;
    } else if (error) {
      *error = result;
    }
  }
  LeaveCriticalSection(&m_receiveLock);
  return bytes;
}

int AxNetHandler::Send(const void* bytes, int length) {
  int result = 0;
  EnterCriticalSection(&m_receiveLock);
  if (m_transport) result = m_transport->Send(bytes, length);
  LeaveCriticalSection(&m_receiveLock);
  return result;
}

bool AxNetHandler::Reconnect() {
  if (!Open()) return false;
  uint8_t* record = LaunchInfo::Get();
  const uint32_t userId = L::ReadU32(record, L::kUserId);
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    m_userId = userId;
  }
  if (record[L::kTicketLength] == 0) {
    // The fetched ticket stays in the launch record for every later connect.
    int keyLength = static_cast<int>(L::kTicketKeySize);
    int ticketLength = static_cast<int>(L::kTicketSize);
    m_transport->FetchTicket(userId, record + L::kTicketKey, &keyLength, record + L::kTicket, &ticketLength);
    if (ticketLength < 0) ticketLength = 0;
    if (ticketLength > static_cast<int>(L::kTicketSize)) ticketLength = static_cast<int>(L::kTicketSize);
    record[L::kTicketLength] = static_cast<uint8_t>(ticketLength);
  }
  return PickServerFromList();
}

bool AxNetHandler::PickServerFromList() {
  const std::vector<std::string>& servers = GetServerList();
  if (servers.empty()) return false;
  uint32_t userId;
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    userId = m_userId;
  }
  const std::string& entry = servers[userId % servers.size()];
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) return false;
  const size_t next = entry.find(':', colon + 1);
  const std::string host = entry.substr(0, colon);
  const std::string port = entry.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
  return ConnectHost(host, static_cast<uint32_t>(ParsePortText(port))) != 0;
}

int AxNetHandler::ConnectHost(const std::string& host, uint32_t port) {
  const std::u16string wide = ToWide(host, GE_CP_GBK);
  const int result =
      m_transport ? m_transport->Connect(wide.c_str(), static_cast<int>(port), LaunchInfo::Get() + L::kLoginContext)
                  : 0;
  std::lock_guard<std::mutex> lock(m_contextLock);
  m_host = host;
  m_port = port;
  return result;
}

int AxNetHandler::Connect(const std::string& host) {
  if (!Open() || !m_transport) return 0;
  std::string target;
  uint32_t port;
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    target = host.empty() ? m_host : host;
    port = m_port;
  }
  return ConnectHost(target, port);
}

int AxNetHandler::Resume() {
  std::string host;
  uint32_t port, userId;
  uint8_t peer[kProtocalPeerAddressSize], data[kProtocalConnectionDataSize];
  {
    std::lock_guard<std::mutex> lock(m_contextLock);
    host = m_host;
    port = m_port;
    userId = m_userId;
    std::memcpy(peer, m_peerAddress, sizeof peer);
    std::memcpy(data, m_connectionData, sizeof data);
  }
  if (host.empty() || port == 0 || userId == 0 || !Open()) return 1;
  m_transport->SetNumber(kSettingBeforeResume);
  const std::u16string wide = ToWide(host, GE_CP_GBK);
  return m_transport->Resume(userId, kResumeMode, wide.c_str(), static_cast<uint16_t>(port), peer,
                             kProtocalPeerAddressSize, data)
             ? 0
             : 3;
}

std::string AxNetHandler::GetHost() const {
  std::lock_guard<std::mutex> lock(m_contextLock);
  return m_host;
}

uint32_t AxNetHandler::GetPort() const {
  std::lock_guard<std::mutex> lock(m_contextLock);
  return m_port;
}

// ---- the transport's notifications (any thread)

namespace {

// Counts a sink call while it runs, so that the bridge outlives it.
class SinkCallScope {
public:
  explicit SinkCallScope(std::atomic<int>& count) : m_count(count) { m_count.fetch_add(1); }
  ~SinkCallScope() { m_count.fetch_sub(1); }
  SinkCallScope(const SinkCallScope&) = delete;
  SinkCallScope& operator=(const SinkCallScope&) = delete;

private:
  std::atomic<int>& m_count;
};

}  // namespace

template <class F>
void AxNetHandler::Forward(F call) {
  m_forwards.fetch_add(1);
  if (INetReceiver* socket = m_socket.load()) call(socket);
  m_forwards.fetch_sub(1);
}

bool AxNetHandler::IsCurrent(Selvo::IGameServerProtocalHandler* transport) const {
  return transport && transport == m_current.load();
}

void AxNetHandler::FetchAddresses(Selvo::IGameServerProtocalHandler* transport) {
  uint8_t data[kProtocalConnectionDataSize] = {};
  uint8_t peer[kProtocalPeerAddressSize] = {};
  int length = kProtocalPeerAddressSize;
  // Without the receive lock: a close holds it while it waits for this call. The reporting
  // transport lives until its sink calls have returned.
  if (transport->GetAddresses(data, peer, &length) == 0) return;
  std::lock_guard<std::mutex> lock(m_contextLock);
  std::memcpy(m_connectionData, data, sizeof data);
  std::memcpy(m_peerAddress, peer, sizeof peer);
  m_addressLength = length;
}

void AxNetHandler::OnQueueInfo(Selvo::IGameServerProtocalHandler* transport, const uint32_t* values) {
  SinkCallScope scope(m_sinkCalls);
  if (!values || !IsCurrent(transport)) return;
  LoginQueueInfo info;
  for (int i = 0; i < 3; ++i) info.values[i] = values[i];
  Forward([&](INetReceiver* socket) { socket->OnQueueInfo(&info); });
}

void AxNetHandler::OnConnected(Selvo::IGameServerProtocalHandler* transport) {
  SinkCallScope scope(m_sinkCalls);
  if (!IsCurrent(transport)) return;
  FetchAddresses(transport);
  const uint8_t* record = LaunchInfo::Get();
  const int userId = static_cast<int>(L::ReadU32(record, L::kUserId));
  Forward([&](INetReceiver* socket) { socket->OnConnected(userId, record + L::kSignature); });
}

void AxNetHandler::OnConnectFailed(Selvo::IGameServerProtocalHandler* transport, int code) {
  SinkCallScope scope(m_sinkCalls);
  if (!IsCurrent(transport)) return;
  Forward([&](INetReceiver* socket) { socket->OnConnectFailed(code); });
}

void AxNetHandler::OnResumed(Selvo::IGameServerProtocalHandler* transport) {
  SinkCallScope scope(m_sinkCalls);
  if (!IsCurrent(transport)) return;
  FetchAddresses(transport);
  Forward([&](INetReceiver* socket) { socket->OnReconnected(); });
}

void AxNetHandler::OnResumeFailed(Selvo::IGameServerProtocalHandler* transport, int) {
  SinkCallScope scope(m_sinkCalls);
  if (!IsCurrent(transport)) return;
  Forward([&](INetReceiver* socket) { socket->OnReconnectFailed(); });
}

void AxNetHandler::OnStopped(Selvo::IGameServerProtocalHandler* transport, int code) {
  SinkCallScope scope(m_sinkCalls);
  if (!IsCurrent(transport)) return;
  Forward([&](INetReceiver* socket) { socket->OnConnectStop(code); });
}
