// What the socket tells its owner (the NetSystem) about the connection, on the main thread,
// once per frame from GeAPISocket::DeliverEvents.
#pragma once

#include "net/INetReceiver.h"

class INetEvent {
public:
  virtual void OnConnected(int userId, const void* signature) = 0;
  virtual void OnConnectFailed(int code) = 0;
  virtual void OnReconnected() = 0;
  virtual void OnResumeFailed() = 0;
  virtual void OnDisconnected(int code) = 0;
  virtual void OnQueueInfo(const LoginQueueInfo* info) = 0;
  virtual void OnConnectStop(int code) = 0;

protected:
  ~INetEvent() = default;
};
