// Retries of lost or failed connections, driven by the NetSystem's per-frame pump: the start
// reconnector reconnects during login to a host chosen among the scripts' candidates by echo
// time, the game reconnector resumes a connection lost in play. Intervals and limits come from
// the script function "GetReconnectConfig". Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32/windows.h"

class NetSystem;

// Script-visible: one instance per reconnector, fetched at construction.
struct AxReconnectorConfig {
  float StartInterval = 0.0f;
  unsigned int StartTimes = 0;
  float GameInterval = 0.0f;
  unsigned int GameTimes = 0;
  DWORD PingTimeOut = 1000;
  int PingRepeatTime = 0;
};

// "GetReconnectConfig"'s answer when it is an AxReconnectorConfig object, else the default.
AxReconnectorConfig FetchReconnectorConfig();

class AxReconnector {
public:
  enum State { kIdle = 0, kRetrying = 1, kExhausted = 2, kStopped = 3 };

  virtual ~AxReconnector() = default;
  virtual void Start();
  virtual void Stop();
  virtual void Reset();
  virtual void Attempt() {}
  virtual void GiveUp() { Stop(); }

  void Update(float seconds);
  // On a connect failure (text 136) or stop (137): an idle reconnector starts, a stopped one
  // shows the connection error.
  void OnConnectProblem(int textId, int code);
  void StopIfActive();

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  int GetState() const { return m_state; }
  unsigned GetAttempts() const { return m_attempts; }
  float GetInterval() const { return m_interval; }
  unsigned GetLimit() const { return m_limit; }
  const AxReconnectorConfig& GetConfig() const { return m_config; }

protected:
  AxReconnector(NetSystem* net, float AxReconnectorConfig::*interval, unsigned AxReconnectorConfig::*limit);

  bool m_enabled = true;
  int m_state = kIdle;
  float m_interval = 0.0f;
  float m_elapsed = 0.0f;
  unsigned m_limit = 0;
  unsigned m_attempts = 0;
  NetSystem* m_net = nullptr;
  AxReconnectorConfig m_config;
};

class AxGameReconnector final : public AxReconnector {
public:
  explicit AxGameReconnector(NetSystem* net);
  void Attempt() override;
  // The game text "E_STRING_RECONNECT_TEXT" on the main layer's notice board, kind 3.
  static void ShowReconnectText();
};

class AxStartReconnector final : public AxReconnector {
public:
  explicit AxStartReconnector(NetSystem* net);
  void Start() override;
  void Attempt() override;
  void GiveUp() override;
  // The candidate with the lowest echo time, or the last server.
  std::string ChooseServer();
  const std::string& GetLastServer() const { return m_lastServer; }

private:
  std::string m_lastServer;
};

// ICMP echo probe.
class GePinger {
public:
  static constexpr uint32_t kFailed = 4294967295u;
  static constexpr DWORD kReplySize = 48;

  GePinger();
  ~GePinger();
  GePinger(const GePinger&) = delete;
  GePinger& operator=(const GePinger&) = delete;

  // A host that is no dotted IPv4 address (a zero byte inside included) gives kFailed.
  uint32_t Ping(const std::string& host);
  uint32_t Ping(const std::string& host, DWORD timeout);
  // The sum of count echoes' results, each divided by count; 0 without echoes.
  uint32_t Ping(const std::string& host, DWORD timeout, int count);

private:
  void* m_reply = nullptr;
  DWORD m_replySize = 0;
};
