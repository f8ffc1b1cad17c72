// The game's connection manager and its one door to the network: it owns the game socket and the
// two reconnectors, turns the socket's connection events into login, retry and interface actions,
// pumps the network each frame, keeps the two server-message handler tables (0 for the login
// phase, lent for the whole run; 1 in game, lent while the main procedure is active) and fires the
// disconnect event. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/util/Event.h"
#include "net/GeAPISocket.h"
#include "net/INetEvent.h"

class AxGameReconnector;
class AxStartReconnector;

// The login layer's listener.
class ILoginListener {
public:
  virtual ~ILoginListener() = default;
  virtual void OnConnectFailed(int code) = 0;
  virtual void OnQueueInfo(const LoginQueueInfo* info) = 0;
};

// The game's side of the connection steps, registered by the game (the network includes no game
// code): the login request once connected, the relay report after a resume, the connection error,
// the disconnect prompt and the reconnect notice. A slot left empty does nothing.
struct NetGameHooks {
  void (*sendLoginWorld)(int userId, const void* signature) = nullptr;
  void (*sendRelayReport)() = nullptr;
  void (*showConnectionError)(int textIndex, int code) = nullptr;
  void (*showDisconnectPrompt)() = nullptr;
  void (*showReconnectNotice)() = nullptr;
};
void SetNetGameHooks(const NetGameHooks& hooks);
const NetGameHooks& GetNetGameHooks();

class NetSystem final : public INetEvent {
public:
  static constexpr int kLoginTable = 0;
  static constexpr int kGameTable = 1;
  static constexpr int kConnectFailedText = 136;
  static constexpr int kConnectStopText = 137;

  NetSystem();
  ~NetSystem();
  NetSystem(const NetSystem&) = delete;
  NetSystem& operator=(const NetSystem&) = delete;

  // Loads the packet metadata, fills both tables and lends table 0; false leaves it uninitialised.
  bool Init();
  bool IsInitialised() const { return m_initialised; }

  bool SendMessage(int id, const void* body, int length);
  // Per frame: the socket, then the game and the start reconnector.
  void Pump(float seconds);
  // Sets the start reconnector idle and connects to the launcher's server list entry.
  bool Reconnect();
  void Connect(const std::string& host);
  void Resume();
  void Disconnect();

  void SetEventListener(ILoginListener* listener) { m_listener = listener; }
  void ClearEventListener() { m_listener = nullptr; }
  ILoginListener* GetEventListener() const { return m_listener; }

  void SetGameReconnectEnabled(bool enabled);
  void SetSessionValues(uint32_t low, uint32_t high);
  uint32_t GetReceiverCapacity() const;
  void SetReceiverCapacity(uint32_t n);
  std::string GetServerHost() const;
  // Packets received in the last frame.
  uint32_t GetPacketsPerFrame() const { return m_packetsPerFrame; }

  void RegisterHandlerTable(int index);
  void UnregisterHandlerTable(int index);
  // The handler a table binds to an id, null when the table has no row for it.
  NetMsgHandler GetTableHandler(int index, int id) const;
  size_t GetTableSize(int index) const;
  // Replaces the handler of a table row (handler owners bind their rows this way).
  void BindHandler(int index, int id, NetMsgHandler handler);

  Event<void()>& GetDisconnectEvent() { return m_disconnectEvent; }
  GeAPISocket* GetSocket() const { return m_socket; }
  AxGameReconnector* GetGameReconnector() const { return m_gameReconnector; }
  AxStartReconnector* GetStartReconnector() const { return m_startReconnector; }

  // ---- INetEvent
  void OnConnected(int userId, const void* signature) override;
  void OnConnectFailed(int code) override;
  void OnReconnected() override;
  void OnResumeFailed() override;
  void OnDisconnected(int code) override;
  void OnQueueInfo(const LoginQueueInfo* info) override;
  void OnConnectStop(int code) override;

private:
  struct HandlerTable {
    GeAPISocket* socket = nullptr;
    std::map<int, NetMsgHandler> handlers;
  };
  void RegisterHandlers();

  GeAPISocket* m_socket = nullptr;
  AxGameReconnector* m_gameReconnector = nullptr;
  AxStartReconnector* m_startReconnector = nullptr;
  ILoginListener* m_listener = nullptr;
  bool m_initialised = false;
  HandlerTable m_tables[2];
  Event<void()> m_disconnectEvent;
  uint32_t m_packetsPerFrame = 0;
};

// The process-wide NetSystem, null when there is none.
NetSystem* GetNetSystem();
void SetNetSystem(NetSystem* net);
// Sends through the process-wide NetSystem; false without one.
bool SendNetMessage(int id, const void* body, int length);

// The handler rows start with: counts the message and logs its id and length.
uint64_t GetPlaceholderCount(int id);
void ResetPlaceholderCounts();
// The handler of the ignored in-game ids.
void IgnoreNetMessage(const void* body, int length);
