/*
 * Runs a timed retry loop that a connection problem sets off. Update drives it with the frame
 * time: each full interval counts one attempt and calls the subclass's Attempt, and once the limit
 * is passed, GiveUp ends the loop. One subclass resumes the current connection, the other connects
 * to a host picked by script and ping. A stopped reconnector shows further problems to the user
 * and retries nothing until Reset or Start is called.
 */
#include "net/AxReconnector.h"

#include <cstdlib>
#include <cstring>

#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/util/GeSaturate.h"
#include "net/NetSystem.h"
#include "platform/win32/icmpapi.h"
#include "platform/win32/winsock2.h"

namespace {

constexpr const char* kReconnectConfigType = "struct AxReconnectorConfig *";  // its run-time type name
constexpr char kEchoData[] = "Data Buffer";  // sent with its terminating zero: 12 bytes

bool ReadReconnectorConfig(lua_State* L, void* out) {
  void* object = nullptr;
  // An answer of another type leaves the caller's config untouched, so the defaults apply:
  // interval 0 and limit 0 allow no timed attempt.
  if (!ScriptGetObjectByTypeName(L, &object, kReconnectConfigType, -1) || !object) return false;
  *static_cast<AxReconnectorConfig*>(out) = *static_cast<const AxReconnectorConfig*>(object);
  return true;
}

// A dotted IPv4 text (four decimal parts), in network order.
bool ParseDottedIPv4(const char* text, IPAddr* out) {
  if (!text) return false;
  in_addr a{};
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  *out = a.s_addr;
  return true;
}

}  // namespace

AxReconnectorConfig FetchReconnectorConfig() {
  AxReconnectorConfig config;
  GeLuaCall("GetReconnectConfig").Invoke(&ReadReconnectorConfig, &config);
  return config;
}

// ---- AxReconnector

AxReconnector::AxReconnector(NetSystem* net, float AxReconnectorConfig::*interval,
                             unsigned AxReconnectorConfig::*limit)
    : m_net(net), m_config(FetchReconnectorConfig()) {
  m_interval = m_config.*interval;
  m_limit = m_config.*limit;
}

void AxReconnector::Start() {
  if (!m_enabled) return;
  m_state = kRetrying;
  // A full interval is preloaded, so the first Update attempts at once instead of waiting.
  m_elapsed = m_interval;
  m_attempts = 0;
}

void AxReconnector::Stop() {
  m_state = kStopped;
  m_elapsed = 0.0f;
  m_attempts = 0;
}

void AxReconnector::Reset() {
  m_state = kIdle;
  m_elapsed = 0.0f;
  m_attempts = 0;
}

void AxReconnector::Update(float seconds) {
  if (m_state == kRetrying) {
    m_elapsed += seconds;
    if (m_elapsed < m_interval) return;
    ++m_attempts;
    m_elapsed = 0.0f;
    // With interval 5 and limit 3, attempts fall at 0, 5 and 10 seconds; at 15 the count reaches 4
    // and the state turns to exhausted, and the next Update calls GiveUp.
    if (m_attempts <= m_limit)
      Attempt();
    else
      m_state = kExhausted;
  } else if (m_state == kExhausted) {
    GiveUp();
  }
}

void AxReconnector::OnConnectProblem(int textId, int code) {
  // Problems while retrying or exhausted are ignored, because the timer already governs the next
  // attempt.
  if (m_state == kIdle)
    Start();
  else if (m_state == kStopped)
    if (const auto show = GetNetGameHooks().showConnectionError) show(textId, code);
}

void AxReconnector::StopIfActive() {
  if (m_state != kIdle) Stop();
}

// ---- AxGameReconnector

AxGameReconnector::AxGameReconnector(NetSystem* net)
    : AxReconnector(net, &AxReconnectorConfig::GameInterval, &AxReconnectorConfig::GameTimes) {}

void AxGameReconnector::Attempt() {
  if (m_net) m_net->Resume();
  ShowReconnectText();
}

void AxGameReconnector::ShowReconnectText() {
  if (const auto show = GetNetGameHooks().showReconnectNotice) show();
}

// ---- AxStartReconnector

AxStartReconnector::AxStartReconnector(NetSystem* net)
    : AxReconnector(net, &AxReconnectorConfig::StartInterval, &AxReconnectorConfig::StartTimes) {}

void AxStartReconnector::Start() {
  AxReconnector::Start();
  if (!m_enabled) return;
  m_lastServer = m_net ? m_net->GetServerHost() : std::string();
}

void AxStartReconnector::Attempt() {
  if (m_net) m_net->Connect(ChooseServer());
}

void AxStartReconnector::GiveUp() {
  // One more attempt beyond the limit; as Stop follows it, a failure reported later shows the
  // connection error.
  Attempt();
  Stop();
}

std::string AxStartReconnector::ChooseServer() {
  double counted = 0;
  GeLuaCall("GetReconnectIpsCount").Invoke(&GeLuaReadNumber, &counted, m_lastServer);
  const int n = SaturateToInt32(counted);
  if (n <= 0) return m_lastServer;
  GeLuaCall candidates("GetReconnectIps");
  if (n == 1) {
    std::string host = m_lastServer;
    candidates.Invoke(&GeLuaReadText, &host, m_lastServer, 0);
    return host;
  }
  GePinger pinger;
  std::string best = m_lastServer;
  // Starting at the failure value with a strict comparison, a failed host never wins and a tie
  // keeps the earlier candidate.
  uint32_t lowest = GePinger::kFailed;
  for (int i = 0; i < n; ++i) {
    std::string candidate;
    candidates.Invoke(&GeLuaReadText, &candidate, m_lastServer, i);
    const uint32_t t = pinger.Ping(candidate, m_config.PingTimeOut, m_config.PingRepeatTime);
    if (t < lowest) {
      lowest = t;
      best = candidate;
    }
  }
  return best;
}

// ---- GePinger

GePinger::GePinger() : m_reply(std::calloc(1, kReplySize)), m_replySize(m_reply ? kReplySize : 0) {}

GePinger::~GePinger() { std::free(m_reply); }

uint32_t GePinger::Ping(const std::string& host) { return Ping(host, 1000); }

uint32_t GePinger::Ping(const std::string& host, DWORD timeout) {
  IPAddr address = 0;
  // c_str() text ends at the first zero byte, so a host with more text after one would otherwise
  // parse as its leading part.
  if (host.find('\0') != std::string::npos || !ParseDottedIPv4(host.c_str(), &address)) return kFailed;
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE || !m_reply) {
    if (icmp != INVALID_HANDLE_VALUE) IcmpCloseHandle(icmp);
    return kFailed;
  }
  char data[sizeof kEchoData];
  std::memcpy(data, kEchoData, sizeof data);
  uint32_t result;
  if (IcmpSendEcho2(icmp, nullptr, nullptr, nullptr, address, data, sizeof data, nullptr, m_reply, m_replySize,
                    timeout) != 0) {
    ICMP_ECHO_REPLY reply;
    std::memcpy(&reply, m_reply, sizeof reply);
    result = reply.RoundTripTime;
  } else {
    // The error is read before IcmpCloseHandle, which may change it. A timeout counts as the full
    // timeout, so a silent host ranks ahead of one that failed outright.
    result = GetLastError() == IP_REQ_TIMED_OUT ? timeout : kFailed;
  }
  IcmpCloseHandle(icmp);
  return result;
}

uint32_t GePinger::Ping(const std::string& host, DWORD timeout, int count) {
  if (count <= 0) return 0;
  // Every echo failed: the failure value itself, so such a host never beats one that answered
  // (the sum of quotients alone would come out just below it).
  uint32_t sum = 0;
  bool answered = false;
  for (int i = 0; i < count; ++i) {
    const uint32_t t = Ping(host, timeout);
    answered |= t != kFailed;
    // Dividing each term first keeps the sum within 32 bits but truncates: three echoes of 50 give
    // 16 + 16 + 16 = 48. One failure in three adds 1431655765, which puts the host behind those
    // with ordinary times.
    sum += t / static_cast<uint32_t>(count);
  }
  return answered ? sum : kFailed;
}
