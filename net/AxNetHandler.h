// The bridge to the protocol library "ProtocalHandler.dll": the transport object under a lock,
// the connection context (host, port, user id, the addresses a resume needs), and the event sink
// that forwards the transport's notifications to the socket.
//
// Contract of the sink: the transport reports a peer close as "stopped" (slot 5), which reaches
// the socket as OnConnectStop and restarts the start reconnector. A connection that drops in the
// game is learnt of only from a failed send (the socket's own OnConnectionLost), which starts the
// game reconnector; the transport raises no separate "lost" event.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/INetReceiver.h"
#include "platform/protocalhandler/ProtocalHandler.h"
#include "platform/win32/winkernel.h"

constexpr const char* kSelProxyDllName = "SelProxy.dll";
constexpr const char* kProtocolDllName = "ProtocalHandler.dll";

// Loads "SelProxy.dll" or "ProtocalHandler.dll" (exact names) from the executable's folder, each
// at most once and never unloaded; returns the module, null for another name or a failed load.
HMODULE LoadProtocolDll(const char* name);
// A new transport from "Invoke" (1420) of the protocol library; null without the library, its
// export or an object.
Selvo::IGameServerProtocalHandler* GetProtocolHandler();

// The socket module's receive buffer: one whole packet per receive.
constexpr int kNetPacketCapacity = 102400;
uint8_t* GetNetReceiveBuffer();

class AxNetHandler final : public Selvo::IGameServerProtocalHandlerEvent {
public:
  AxNetHandler();
  // Detaches the socket, closes the transport and waits for sink calls still running.
  ~AxNetHandler();
  AxNetHandler(const AxNetHandler&) = delete;
  AxNetHandler& operator=(const AxNetHandler&) = delete;

  // The socket the notifications go to; null detaches it and waits for forwards in progress
  // (never call it holding a lock the socket's notifications take).
  void SetSocket(INetReceiver* socket);
  // Metadata handles of the client and server packets, passed to the transport's initialise.
  void SetPacketMetas(const void* clientPacketMeta, const void* serverPacketMeta);

  // Closes, then takes and initialises a new transport; false without one or when it refuses.
  bool Open();
  // Releases the transport, if any; returns once its sink calls in progress have ended.
  void Close();
  // One received packet into GetNetReceiveBuffer(): its byte count, 0 when none; a transport
  // error gives 0 with *error set to it.
  int Recv(int* error);
  // Hands one packed packet to the transport: the bytes it accepted, 0 without a transport.
  int Send(const void* bytes, int length);
  // Opens, fetches the login ticket when the launcher supplied none, connects to the server
  // list entry the user id selects.
  bool Reconnect();
  // Connects to the server list entry of the user id; false without one or when it fails.
  bool PickServerFromList();
  // The transport's connect result; remembers host and port.
  int ConnectHost(const std::string& host, uint32_t port);
  // Opens and connects to host (the remembered one when empty) on the remembered port.
  int Connect(const std::string& host);
  // 0 the resume started, 3 the transport refused it, 1 nothing to resume at or no transport.
  int Resume();
  std::string GetHost() const;
  uint32_t GetPort() const;

  // The transport's notifications.
  void OnQueueInfo(Selvo::IGameServerProtocalHandler* transport, const uint32_t* values) override;
  void OnConnected(Selvo::IGameServerProtocalHandler* transport) override;
  void OnConnectFailed(Selvo::IGameServerProtocalHandler* transport, int code) override;
  void OnResumed(Selvo::IGameServerProtocalHandler* transport) override;
  void OnResumeFailed(Selvo::IGameServerProtocalHandler* transport, int code) override;
  void OnStopped(Selvo::IGameServerProtocalHandler* transport, int code) override;
  void OnEvent6(Selvo::IGameServerProtocalHandler*, int, int, int, int) override {}
  void OnEvent7(Selvo::IGameServerProtocalHandler*) override {}
  void OnEvent8(Selvo::IGameServerProtocalHandler*, int) override {}
  void OnEvent9(Selvo::IGameServerProtocalHandler*, int, int) override {}

private:
  template <class F>
  void Forward(F call);
  // Whether the reporting transport is the bridge's: a released one's late notifications are
  // dropped.
  bool IsCurrent(Selvo::IGameServerProtocalHandler* transport) const;
  // Reads the connection data and the peer address of the reporting transport.
  void FetchAddresses(Selvo::IGameServerProtocalHandler* transport);

  CRITICAL_SECTION m_receiveLock;  // guards the transport pointer
  Selvo::IGameServerProtocalHandler* m_transport = nullptr;
  // The transport pointer as the notification threads read it.
  std::atomic<Selvo::IGameServerProtocalHandler*> m_current{nullptr};
  std::atomic<INetReceiver*> m_socket{nullptr};
  std::atomic<int> m_forwards{0};
  std::atomic<int> m_sinkCalls{0};

  mutable std::mutex m_contextLock;  // the context below
  std::string m_host;
  uint32_t m_port = 0;
  uint32_t m_userId = 0;
  uint8_t m_connectionData[kProtocalConnectionDataSize] = {};
  int m_addressLength = 0;
  uint8_t m_peerAddress[kProtocalPeerAddressSize] = {};

  const void* m_clientPacketMeta = nullptr;
  const void* m_serverPacketMeta = nullptr;
};
