// The receiver of the transport's connection notifications and of the dispatched messages: the
// socket implements it; the protocol bridge and the socket itself call it.
#pragma once
#include <cstdint>

// The login queue notice: three values as the server sends them.
struct LoginQueueInfo {
  uint32_t values[3] = {};
};

class INetReceiver {
public:
  virtual void OnConnected(int userId, const void* signature) = 0;
  virtual void OnConnectFailed(int code) = 0;
  virtual void OnQueueInfo(const LoginQueueInfo* info) = 0;
  virtual void OnReconnected() = 0;
  virtual void OnReconnectFailed() = 0;
  virtual void OnConnectStop(int code) = 0;
  virtual void OnConnectionLost(int code) = 0;
  virtual void Dispatch(int id, const void* body, int length) = 0;

protected:
  ~INetReceiver() = default;
};
