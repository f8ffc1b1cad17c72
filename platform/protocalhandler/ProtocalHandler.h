// The protocol library "ProtocalHandler.dll": its export, its transport object and the event
// sink through which the transport reports connection events. Slot orders are fixed.
#pragma once
#include <cstdint>

namespace Selvo {

class IGameServerProtocalHandler;

// Connection events; each slot gets the reporting transport first. The transport may call them
// on any of its threads.
class IGameServerProtocalHandlerEvent {
 public:
  virtual void OnQueueInfo(IGameServerProtocalHandler* transport, const uint32_t* values) = 0;  // 0: three
  virtual void OnConnected(IGameServerProtocalHandler* transport) = 0;                          // 1
  virtual void OnConnectFailed(IGameServerProtocalHandler* transport, int code) = 0;            // 2
  virtual void OnResumed(IGameServerProtocalHandler* transport) = 0;                            // 3
  virtual void OnResumeFailed(IGameServerProtocalHandler* transport, int code) = 0;             // 4
  virtual void OnStopped(IGameServerProtocalHandler* transport, int code) = 0;                  // 5
  virtual void OnEvent6(IGameServerProtocalHandler* transport, int a, int b, int c, int d) = 0;  // 6
  virtual void OnEvent7(IGameServerProtocalHandler* transport) = 0;                             // 7
  virtual void OnEvent8(IGameServerProtocalHandler* transport, int a) = 0;                      // 8
  virtual void OnEvent9(IGameServerProtocalHandler* transport, int a, int b) = 0;               // 9

 protected:
  ~IGameServerProtocalHandlerEvent() = default;
};

// The transport. Connect and resume only start the attempt; the outcome arrives at the sink.
class IGameServerProtocalHandler {
 public:
  // 0: nonzero on success. The two metadata handles describe the client and server packets.
  virtual int Initialize(int a, int bufferSize, int c, int d, int e, const void* clientPacketMeta,
                         const void* serverPacketMeta, uint32_t launchValue) = 0;
  virtual void SetNumber(uint32_t value) = 0;  // 1
  // 2: host as UTF-16, the 444-byte login context; nonzero when the attempt started.
  virtual int Connect(const char16_t* host, int port, const void* loginContext) = 0;
  virtual void Reserved3() = 0;  // 3
  virtual void Reserved4() = 0;  // 4
  // 5: the login ticket of an account: *keyLength and *ticketLength are capacities in, bytes out.
  virtual int FetchTicket(uint32_t userId, void* key, int* keyLength, void* ticket, int* ticketLength) = 0;
  // 6: resumes a dropped connection at the peer; nonzero when the attempt started.
  virtual int Resume(uint32_t userId, int mode, const char16_t* host, uint16_t port, const void* peerAddress,
                     int addressLength, const void* connectionData) = 0;
  virtual void Close() = 0;  // 7
  // 8: the 20-byte connection data and the peer address (*addressLength: capacity in, bytes out).
  virtual int GetAddresses(void* connectionData, void* peerAddress, int* addressLength) = 0;
  // 9: bytes accepted; below 1 = failure.
  virtual int Send(const void* bytes, int length) = 0;
  // 10: bytes of one whole packet, 0 when none is waiting, negative = error code.
  virtual int Receive(void* buffer, int capacity) = 0;
  virtual void SetEventSink(IGameServerProtocalHandlerEvent* sink) = 0;  // 11: null detaches
  virtual void Release() = 0;                                            // 12: the object is gone

 protected:
  ~IGameServerProtocalHandler() = default;
};

}  // namespace Selvo

// Export "Invoke": with kProtocalInvokeId stores a new transport in *object and returns 0; any
// other id returns -1 and stores null.
using ProtocalInvokeFn = int (*)(int id, void** object);
constexpr int kProtocalInvokeId = 1420;

constexpr int kProtocalConnectionDataSize = 20;
constexpr int kProtocalPeerAddressSize = 16;
