// The client's one connection end point to the game servers. It turns the transport's thread-side
// notifications into pending events delivered once per frame, wraps and stamps each outgoing
// message in the client packet record and packs it, and unpacks merged server packets and
// dispatches their messages by id. Everything but the transport notifications runs on the main
// thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "lib_src/kdx/KdxCodec.h"
#include "net/INetEvent.h"
#include "net/INetReceiver.h"
#include "platform/win32/winkernel.h"

class AxNetHandler;
class GeAPISocket;

// A server message handler: the body lives in the receive-side record, valid during the call.
using NetMsgHandler = void (*)(const void* body, int length);

// Sizes of the socket module's static records and buffers.
constexpr int kSendHostRecordSize = 33272;   // one client packet in host form
constexpr int kSendBodyOffset = 24;          // after the header and the package selector
constexpr int kSendBodyCapacity = kSendHostRecordSize - kSendBodyOffset;
constexpr int kSendNetBufferSize = 102400;
constexpr int kMergeHostRecordSize = 33840;  // one merged server packet in host form
constexpr int kPacketHostRecordSize = 33252; // one server packet in host form
constexpr int kPacketBodyOffset = 4;         // after the message id and the package selector
constexpr int kMaxMergedPackets = 10;

// Message ids the socket handles itself.
constexpr int kMsgTimeSyncRequest = 8012;
constexpr int kMsgTimeSyncAnswer = 8021;
constexpr int kMsgTimeSyncCommand = 8031;

// The packet receiver: reads merged packets per poll, at most `capacity` messages.
class AxNetReceiver {
public:
  static constexpr uint32_t kMaxCapacity = 1000;
  virtual ~AxNetReceiver() = default;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  // True when at least one message was handled.
  virtual bool Poll() = 0;
  // Stores n held to 1..1000 and returns it.
  virtual uint32_t SetCapacity(uint32_t n);
  virtual void Deliver(int id, const void* body, int length) {}

  uint32_t GetCapacity() const { return m_capacity; }

protected:
  uint32_t m_capacity = kMaxCapacity;
};

class AxNetReceiverFore final : public AxNetReceiver {
public:
  explicit AxNetReceiverFore(GeAPISocket* owner) : m_owner(owner) {}
  void Enable() override { m_enabled.store(true); }
  void Disable() override { m_enabled.store(false); }
  bool Poll() override;
  void Deliver(int id, const void* body, int length) override;
  bool IsEnabled() const { return m_enabled.load(); }
  // Messages handled by the last poll.
  uint32_t GetLastCount() const { return m_lastCount; }

private:
  GeAPISocket* m_owner;
  uint32_t m_lastCount = 0;
  std::atomic<bool> m_enabled{false};
};

// Unpacks one merged packet of `length` received bytes and delivers each sub-packet that unpacks
// to the receiver; returns how many were delivered (0 when the merged packet does not unpack).
int UnpackMergedPacket(AxNetReceiver* receiver, const uint8_t* data, int length);
// Unpacks one server packet and delivers its message; false when it does not unpack or, for an id
// that selects a package, its package selector differs from its message id.
bool UnpackPacket(AxNetReceiver* receiver, const uint8_t* data, int length);

class GeAPISocket final : public INetReceiver {
public:
  enum State { kStateNew = 0, kStateConnected = 1, kStateDisconnected = 2 };
  // PackAndSend results.
  enum SendResult { kSent = 0, kRefused = 1, kPackFailed = 2 };

  GeAPISocket();
  ~GeAPISocket();
  GeAPISocket(const GeAPISocket&) = delete;
  GeAPISocket& operator=(const GeAPISocket&) = delete;

  // The owner that hears the connection events; no event is delivered while it is null.
  void SetEventTarget(INetEvent* target) { m_eventTarget = target; }
  // Looks up the packet records of the game protocol (or of `lib`); false when the client or
  // server packet is missing. On success the bridge forwards its notifications here.
  bool LoadPacketMetas();
  bool LoadPacketMetas(LPKDXLIB lib);

  // Sends one message; false unless connected and sent. A transport refusal also raises a lost
  // connection, delivered next frame.
  bool Send(int id, const void* body, int length);
  // Wraps, stamps and packs one message and hands it to the transport, whatever the state.
  SendResult PackAndSend(int id, const void* body, int length);
  // Per frame: events, the periodic heartbeat, the receive poll, the drift check.
  void Pump();
  void DeliverEvents();

  // Keeps an existing entry.
  void AddHandler(int id, NetMsgHandler handler);
  void RemoveHandler(int id);
  NetMsgHandler GetHandler(int id) const;

  bool Reconnect();
  int Connect(const std::string& host);
  int Resume();
  std::string GetHost() const;
  // Disables the receiver, closes the transport, state 2; no event follows.
  void Close();

  uint32_t GetCapacity() const { return m_receiver->GetCapacity(); }
  uint32_t SetCapacity(uint32_t n) { return m_receiver->SetCapacity(n); }

  int GetState() const;
  bool IsReceiving() const { return m_receiver->IsEnabled(); }
  uint32_t GetLastPollCount() const { return m_receiver->GetLastCount(); }
  void SetActorId(uint32_t low, uint32_t high) {
    m_actorIdLow = low;
    m_actorIdHigh = high;
  }
  AxNetHandler* GetBridge() const { return m_bridge; }

  // ---- the clock exchange
  void SendHeartbeat();
  void ApplyTickSetup(const void* body, int length);       // 8031
  void ApplyTickCorrection(const void* body, int length);  // 8021
  uint32_t GetHeartbeatInterval() const { return m_heartbeatInterval; }
  bool IsAwaitingTimeSync() const { return m_awaitingAnswer; }

  // 8021 and 8031 go to the clock, every other id to the handler map.
  void DispatchPacket(int id, const void* body, int length);

  // ---- INetReceiver: notifications (any thread) and dispatch (main thread)
  void OnConnected(int userId, const void* signature) override;
  void OnConnectFailed(int code) override;
  void OnQueueInfo(const LoginQueueInfo* info) override;
  void OnReconnected() override;
  void OnReconnectFailed() override;
  void OnConnectStop(int code) override;
  void OnConnectionLost(int code) override;
  void Dispatch(int id, const void* body, int length) override;

private:
  struct Pending {
    bool set = false;
    int code = 0;
  };
  void FillPacketHeader(uint8_t* record, int id);
  void CheckHeartbeat();
  void CheckDrift();

  uint32_t m_actorIdLow = 0;
  uint32_t m_actorIdHigh = 0;
  std::map<int, NetMsgHandler> m_handlers;
  mutable CRITICAL_SECTION m_eventLock;
  int m_state = kStateNew;
  INetEvent* m_eventTarget = nullptr;
  AxNetHandler* m_bridge = nullptr;
  AxNetReceiverFore* m_receiver = nullptr;

  // Pending events, guarded by the event lock; each kind is one slot with its latest values.
  Pending m_lost, m_connectFailed, m_connectStop;
  bool m_connectedPending = false;
  int m_connectedUserId = 0;
  const void* m_connectedSignature = nullptr;
  bool m_queuePending = false;
  LoginQueueInfo m_queueInfo;
  bool m_reconnectedPending = false;
  bool m_resumeFailedPending = false;

  // The clock exchange (main thread).
  uint32_t m_lastSyncTick = 0;
  uint32_t m_heartbeatInterval = 0;
  uint32_t m_lastHeartbeatTick = 0;
  bool m_awaitingAnswer = false;
};
