/*
 * Carries game messages between the transport bridge and the handlers registered by id. Outgoing,
 * PackAndSend fills one static client record, packs it and passes the bytes to the bridge.
 * Incoming, Poll hands each received block to UnpackMergedPacket, which splits it for
 * UnpackPacket, and DispatchPacket routes the result to the clock exchange or the handler map.
 * Transport notifications record state and pending slots under the event lock, and Pump delivers
 * them. LoadPacketMetas has to succeed before anything can be packed or unpacked. All sockets
 * share the static records, so sending and receiving belong to one thread.
 */
#include "net/GeAPISocket.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <utility>

#include "net/AxNetHandler.h"
#include "net/GeNetClock.h"
#include "zqproto.h"

namespace {

// These tie the header's sizes and offsets to the protocol structs, so a protocol change that
// moves a body stops the build instead of shifting bytes. The 2 is the selector that leads each
// body.
static_assert(sizeof(ZQPKG_CS) <= kSendHostRecordSize, "the client packet fits its record");
static_assert(sizeof(ZQPKG_SC) <= kPacketHostRecordSize, "the server packet fits its record");
static_assert(sizeof(ZQPKG_SC_MERGE) == kMergeHostRecordSize, "the merged packet fills its record");
static_assert(offsetof(ZQPKG_CS, body) + 2 == kSendBodyOffset, "the body follows the selector");
static_assert(offsetof(ZQPKG_SC, body) + 2 == kPacketBodyOffset, "the body follows the selector");
static_assert(sizeof(TIME_SYN) == 20, "the time sync record");

// Host offsets of the fields the socket writes and reads.
constexpr size_t kCsMsgId = offsetof(ZQPKG_CS, header.msgid);
constexpr size_t kCsTimestamp = offsetof(ZQPKG_CS, header.timestamp);
constexpr size_t kCsActorId = offsetof(ZQPKG_CS, header.actor_id);
constexpr size_t kCsSelector = offsetof(ZQPKG_CS, body);
constexpr size_t kCsLoginUid = offsetof(ZQPKG_CS, body.login_pkg.uid);
constexpr size_t kCsLoginConnectId = offsetof(ZQPKG_CS, body.login_pkg.connect_id);
constexpr size_t kScMsgId = offsetof(ZQPKG_SC, header.msgid);
constexpr size_t kScSelector = offsetof(ZQPKG_SC, body);
constexpr size_t kMergeCount = offsetof(ZQPKG_SC_MERGE, pkg_cnt);
constexpr size_t kMergeLengths = offsetof(ZQPKG_SC_MERGE, pkg_len);
constexpr size_t kMergeTotal = offsetof(ZQPKG_SC_MERGE, total_len);
constexpr size_t kMergeBuffer = offsetof(ZQPKG_SC_MERGE, pkg_buff);
constexpr int kLoginIdLast = 799;  // the login package's range starts at 1

// The socket module's records, main thread only.
alignas(8) uint8_t g_sendHost[kSendHostRecordSize];
alignas(8) uint8_t g_sendNet[kSendNetBufferSize];
alignas(8) uint8_t g_mergeHost[kMergeHostRecordSize];
alignas(8) uint8_t g_packetHost[kPacketHostRecordSize];
TIME_SYN g_heartbeat = {};
// Body bytes the last send copied: bytes of a longer earlier body are cleared before the next.
int g_sendBodyBytes = 0;

LPKDXMETA g_metaCs = nullptr;
LPKDXMETA g_metaSc = nullptr;
LPKDXMETA g_metaMerge = nullptr;
LPKDXMETA g_metaBody = nullptr;

// Whether the id picks a package of the body union; ids in the gaps between the ranges pick none.
bool SelectsPackage(int id) {
  return !g_metaBody || KdxCodec::SelectUnionEntry(g_metaBody, id) != nullptr;
}

template <class T>
void Put(uint8_t* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

template <class T>
T Get(const uint8_t* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

TIME_SYN ReadTimeSync(const void* body) {
  TIME_SYN t;
  std::memcpy(&t, body, sizeof t);
  return t;
}

// Holds the event lock for a scope.
class EventLockScope {
public:
  explicit EventLockScope(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
  ~EventLockScope() { LeaveCriticalSection(m_cs); }
  EventLockScope(const EventLockScope&) = delete;
  EventLockScope& operator=(const EventLockScope&) = delete;

private:
  CRITICAL_SECTION* m_cs;
};

}  // namespace

// ---- the receiver

uint32_t AxNetReceiver::SetCapacity(uint32_t n) {
  m_capacity = n == 0 ? 1 : (n > kMaxCapacity ? kMaxCapacity : n);
  return m_capacity;
}

bool AxNetReceiverFore::Poll() {
  m_lastCount = 0;
  if (!m_enabled.load() || m_capacity == 0) return false;
  AxNetHandler* bridge = m_owner->GetBridge();
  uint32_t count = 0;
  for (;;) {
    int error = 0;
    const int received = bridge->Recv(&error);
    if (received == 0) {
      // A failed receive means the connection is gone.
      if (error < 0) m_owner->OnConnectionLost(error);
      break;
    }
    const int handled = UnpackMergedPacket(this, GetNetReceiveBuffer(), received);
    if (handled == 0) break;
    count += static_cast<uint32_t>(handled);
    // Tested after a whole merged packet, so a poll can pass the capacity: with 15 and packets of
    // ten messages it stops at 20.
    if (count >= m_capacity) break;
  }
  m_lastCount = count;
  return count > 0;
}

void AxNetReceiverFore::Deliver(int id, const void* body, int length) { m_owner->DispatchPacket(id, body, length); }

int UnpackMergedPacket(AxNetReceiver* receiver, const uint8_t* data, int length) {
  if (!g_metaMerge || !data || length <= 0) return 0;
  // Only the bytes received: a short packet must not reach stale bytes of an earlier one.
  KdxBuffer host{reinterpret_cast<char*>(g_mergeHost), static_cast<uint32_t>(kMergeHostRecordSize)};
  KdxBuffer net{reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(length)};
  if (KdxCodec::Unpack(g_metaMerge, &host, &net, KdxCodec::GetMetaVersion(g_metaMerge)) != KDX_SUCCESS) return 0;
  int32_t count = Get<int32_t>(g_mergeHost, kMergeCount);
  if (count > kMaxMergedPackets) count = kMaxMergedPackets;
  const int64_t total = Get<int32_t>(g_mergeHost, kMergeTotal);
  const uint8_t* buffer = g_mergeHost + kMergeBuffer;
  int64_t offset = 0;
  int delivered = 0;
  for (int32_t i = 0; i < count; ++i) {
    // With a total of 100 and lengths 40 and 70, the first is taken, then 70 exceeds the remaining
    // 60 and the walk ends.
    const int32_t size = Get<int32_t>(g_mergeHost, kMergeLengths + 4 * static_cast<size_t>(i));
    // The walk stops at a length that is negative or runs past the packed bytes.
    if (size < 0 || size > total - offset) break;
    // Sub-packets unpack into g_packetHost, so the merged record stays intact for the rest of the
    // walk. One that fails is skipped by its length and the next is still tried.
    if (UnpackPacket(receiver, buffer + offset, size)) ++delivered;
    offset += size;
  }
  return delivered;
}

bool UnpackPacket(AxNetReceiver* receiver, const uint8_t* data, int length) {
  if (!g_metaSc || length < 0 || (length > 0 && !data)) return false;
  // Clears the previous message, so fields this packet does not carry read as zero.
  std::memset(g_packetHost, 0, sizeof(ZQPKG_SC));
  KdxBuffer host{reinterpret_cast<char*>(g_packetHost), static_cast<uint32_t>(kPacketHostRecordSize)};
  KdxBuffer net{reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(length)};
  if (KdxCodec::Unpack(g_metaSc, &host, &net, KdxCodec::GetMetaVersion(g_metaSc)) != KDX_SUCCESS) return false;
  const int16_t id = Get<int16_t>(g_packetHost, kScMsgId);
  // A body packed for another message than the header names is not trusted; an id outside every
  // package has no body and so no selector.
  if (SelectsPackage(id) && Get<int16_t>(g_packetHost, kScSelector) != id) return false;
  // Unpack leaves the host size in iBuff, which includes the 2-byte id and the 2-byte selector: 24
  // bytes mean a 20-byte body, exactly one TIME_SYN. A size of 4 or less gives length 0 rather
  // than a negative one.
  const int bodyLength = host.iBuff > static_cast<uint32_t>(kPacketBodyOffset)
                             ? static_cast<int>(host.iBuff) - kPacketBodyOffset
                             : 0;
  if (receiver) receiver->Deliver(id, g_packetHost + kPacketBodyOffset, bodyLength);
  return true;
}

// ---- the socket

GeAPISocket::GeAPISocket() {
  m_bridge = new AxNetHandler();
  InitializeCriticalSectionAndSpinCount(&m_eventLock, 4000);
  m_receiver = new AxNetReceiverFore(this);
}

GeAPISocket::~GeAPISocket() {
  // Detached first: no notification may reach the socket once the lock is gone.
  m_bridge->SetSocket(nullptr);
  m_bridge->Close();
  delete m_bridge;
  // Notifications switch the receiver on and off, so it outlives the bridge; the lock they enter
  // goes last.
  delete m_receiver;
  DeleteCriticalSection(&m_eventLock);
}

bool GeAPISocket::LoadPacketMetas() { return LoadPacketMetas(KdxLib_zqproto()); }

bool GeAPISocket::LoadPacketMetas(LPKDXLIB lib) {
  LPKDXMETA cs = KdxCodec::FindMeta(lib, "ZQPKG_CS");
  LPKDXMETA sc = KdxCodec::FindMeta(lib, "ZQPKG_SC");
  m_bridge->SetPacketMetas(cs, sc);
  // On failure the static descriptions keep their earlier values. Only these two packets are
  // required: without ZQPKG_SC_MERGE loading still succeeds, but UnpackMergedPacket returns 0 for
  // everything.
  if (!cs || !sc) return false;
  m_bridge->SetSocket(this);
  g_metaCs = cs;
  g_metaSc = sc;
  g_metaMerge = KdxCodec::FindMeta(lib, "ZQPKG_SC_MERGE");
  g_metaBody = KdxCodec::FindMeta(lib, "ZQPKG_BODY");
  return true;
}

int GeAPISocket::GetState() const {
  EventLockScope lock(&m_eventLock);
  return m_state;
}

void GeAPISocket::FillPacketHeader(uint8_t* record, int id) {
  Put<int16_t>(record, kCsMsgId, static_cast<int16_t>(id));
  Put<uint32_t>(record, kCsTimestamp, NextPacketStamp());
}

GeAPISocket::SendResult GeAPISocket::PackAndSend(int id, const void* body, int length) {
  // The record holds at most kSendBodyCapacity body bytes.
  if (length < 0 || length > kSendBodyCapacity || (length > 0 && !body) || !g_metaCs) return kPackFailed;
  FillPacketHeader(g_sendHost, id);
  Put<int16_t>(g_sendHost, kCsSelector, static_cast<int16_t>(id));
  if (length > 0) std::memcpy(g_sendHost + kSendBodyOffset, body, static_cast<size_t>(length));
  // The record is reused, so leftovers have to go: after a 100-byte body, a 20-byte one clears
  // bytes 20 to 99.
  if (g_sendBodyBytes > length)
    std::memset(g_sendHost + kSendBodyOffset + length, 0, static_cast<size_t>(g_sendBodyBytes - length));
  g_sendBodyBytes = length;
  // Done after the body copy, so a login message goes out with zero uid and connect id, whatever
  // the caller put there.
  if (id >= 1 && id <= kLoginIdLast) {
    Put<uint32_t>(g_sendHost, kCsLoginUid, 0);
    Put<int32_t>(g_sendHost, kCsLoginConnectId, 0);
  }
  Put<uint32_t>(g_sendHost, kCsActorId, m_actorIdLow);
  Put<uint32_t>(g_sendHost, kCsActorId + 4, m_actorIdHigh);
  KdxBuffer net{reinterpret_cast<char*>(g_sendNet), static_cast<uint32_t>(kSendNetBufferSize)};
  KdxBuffer host{reinterpret_cast<char*>(g_sendHost), static_cast<uint32_t>(kSendHostRecordSize)};
  if (KdxCodec::Pack(g_metaCs, &net, &host, KdxCodec::GetMetaVersion(g_metaCs)) != KDX_SUCCESS) return kPackFailed;
  return m_bridge->Send(g_sendNet, static_cast<int>(net.iBuff)) < 1 ? kRefused : kSent;
}

bool GeAPISocket::Send(int id, const void* body, int length) {
  if (GetState() != kStateConnected) return false;
  const SendResult result = PackAndSend(id, body, length);
  // Only a refusal by the transport counts as a lost connection; a message that cannot be packed
  // is simply not sent.
  if (result == kRefused) OnConnectionLost(0);
  return result == kSent;
}

void GeAPISocket::Pump() {
  // Events already recorded reach the owner ahead of this frame's messages. The drift check
  // follows the poll so that it sees the clock as the messages just received have set it.
  DeliverEvents();
  CheckHeartbeat();
  m_receiver->Poll();
  CheckDrift();
}

void GeAPISocket::DeliverEvents() {
  INetEvent* target = m_eventTarget;
  if (!target) return;
  // Taken as one step under the lock, handled without it: a handler may close or reconnect, and a
  // close waits for the transport's notifications in progress, which take the lock. What arrives
  // meanwhile waits for the next frame.
  Pending lost, connectFailed, connectStop;
  bool connected, queued, reconnected, resumeFailed;
  int connectedUserId;
  const void* connectedSignature;
  LoginQueueInfo queueInfo;
  {
    EventLockScope lock(&m_eventLock);
    lost = std::exchange(m_lost, Pending{});
    connectFailed = std::exchange(m_connectFailed, Pending{});
    connectStop = std::exchange(m_connectStop, Pending{});
    connected = std::exchange(m_connectedPending, false);
    connectedUserId = m_connectedUserId;
    connectedSignature = m_connectedSignature;
    queued = std::exchange(m_queuePending, false);
    queueInfo = m_queueInfo;
    reconnected = std::exchange(m_reconnectedPending, false);
    resumeFailed = std::exchange(m_resumeFailedPending, false);
  }
  // The order is fixed by kind, not by arrival: a loss and then a resume within one frame are
  // heard as lost, then reconnected. Two losses in one frame give one call with the later code.
  if (lost.set) target->OnDisconnected(lost.code);
  if (connectFailed.set) target->OnConnectFailed(connectFailed.code);
  if (connectStop.set) target->OnConnectStop(connectStop.code);
  if (connected) target->OnConnected(connectedUserId, connectedSignature);
  if (queued) target->OnQueueInfo(&queueInfo);
  if (reconnected) target->OnReconnected();
  if (resumeFailed) target->OnResumeFailed();
}

void GeAPISocket::AddHandler(int id, NetMsgHandler handler) { m_handlers.emplace(id, handler); }

void GeAPISocket::RemoveHandler(int id) { m_handlers.erase(id); }

NetMsgHandler GeAPISocket::GetHandler(int id) const {
  auto it = m_handlers.find(id);
  return it == m_handlers.end() ? nullptr : it->second;
}

bool GeAPISocket::Reconnect() { return m_bridge->Reconnect(); }
int GeAPISocket::Connect(const std::string& host) { return m_bridge->Connect(host); }
int GeAPISocket::Resume() { return m_bridge->Resume(); }
std::string GeAPISocket::GetHost() const { return m_bridge ? m_bridge->GetHost() : std::string(); }

void GeAPISocket::Close() {
  m_receiver->Disable();
  m_bridge->Close();
  // Locked only after the transport has closed: held across Close, the lock would block a
  // notification that Close waits for. Setting the state last also overrides what such a
  // notification wrote.
  EventLockScope lock(&m_eventLock);
  m_state = kStateDisconnected;
}

// ---- notifications: recorded under the lock, delivered by the next pump

void GeAPISocket::OnConnected(int userId, const void* signature) {
  EventLockScope lock(&m_eventLock);
  // The state changes at once while the event waits for the pump, so Send can work before the
  // owner hears of the connection.
  m_state = kStateConnected;
  m_receiver->Enable();
  m_connectedPending = true;
  m_connectedUserId = userId;
  // Just the pointer is kept, so the signature has to stay valid until DeliverEvents has passed it
  // on.
  m_connectedSignature = signature;
}

void GeAPISocket::OnConnectFailed(int code) {
  EventLockScope lock(&m_eventLock);
  m_state = kStateDisconnected;
  m_connectFailed = {true, code};
}

void GeAPISocket::OnQueueInfo(const LoginQueueInfo* info) {
  if (!info) return;
  EventLockScope lock(&m_eventLock);
  m_queuePending = true;
  m_queueInfo = *info;
}

void GeAPISocket::OnReconnected() {
  EventLockScope lock(&m_eventLock);
  m_state = kStateConnected;
  m_receiver->Enable();
  m_reconnectedPending = true;
}

void GeAPISocket::OnReconnectFailed() {
  EventLockScope lock(&m_eventLock);
  m_state = kStateDisconnected;
  m_receiver->Disable();
  m_resumeFailedPending = true;
}

void GeAPISocket::OnConnectStop(int code) {
  EventLockScope lock(&m_eventLock);
  m_state = kStateDisconnected;
  m_connectStop = {true, code};
}

void GeAPISocket::OnConnectionLost(int code) {
  EventLockScope lock(&m_eventLock);
  m_state = kStateDisconnected;
  m_receiver->Disable();
  m_lost = {true, code};
  // A resume that succeeded before this loss is over: the owner hears only the loss.
  m_reconnectedPending = false;
}

void GeAPISocket::Dispatch(int id, const void* body, int length) {
  auto it = m_handlers.find(id);
  // Messages without a handler are dropped. The entry is not touched after the call, so a handler
  // may remove itself.
  if (it != m_handlers.end() && it->second) it->second(body, length);
}

void GeAPISocket::DispatchPacket(int id, const void* body, int length) {
  // Both clock ids are taken before the map is consulted, so a handler added for 8021 or 8031 is
  // not called from here.
  if (id == kMsgTimeSyncAnswer)
    ApplyTickCorrection(body, length);
  else if (id == kMsgTimeSyncCommand)
    ApplyTickSetup(body, length);
  else
    Dispatch(id, body, length);
}

// ---- the clock exchange

void GeAPISocket::SendHeartbeat() {
  const uint32_t tick = GetClientTick();
  g_heartbeat.client_time = tick;
  g_heartbeat.server_time = tick;
  // The flag holds off CheckDrift until the answer comes; m_lastSyncTick marks the start from
  // which ApplyTickCorrection measures the round trip.
  m_awaitingAnswer = true;
  m_lastHeartbeatTick = tick;
  m_lastSyncTick = tick;
  PackAndSend(kMsgTimeSyncRequest, &g_heartbeat, sizeof g_heartbeat);
}

void GeAPISocket::ApplyTickSetup(const void* body, int length) {
  if (!body || length < static_cast<int>(sizeof(TIME_SYN))) return;
  const TIME_SYN t = ReadTimeSync(body);
  const uint32_t tick = t.server_time - 1u;
  SetClientTick(tick);
  // Ticks of 15 give an interval of 900. Ticks of 1 give 60, which CheckHeartbeat treats as off.
  m_heartbeatInterval = static_cast<uint32_t>(static_cast<int64_t>(t.ticks) * 60);
  m_awaitingAnswer = true;
  // The clock was just set, so both marks take its new value; marks on the old clock would make
  // the next differences meaningless.
  m_lastHeartbeatTick = tick;
  m_lastSyncTick = tick;
  PackAndSend(kMsgTimeSyncRequest, body, sizeof(TIME_SYN));
  StartTickTimer(t.ticks);
  StartSecondsTimer(t.time);
}

void GeAPISocket::ApplyTickCorrection(const void* body, int length) {
  if (!body || length < static_cast<int>(sizeof(TIME_SYN))) return;
  const TIME_SYN t = ReadTimeSync(body);
  m_awaitingAnswer = false;
  // Must be computed before SetClientTick moves the clock. The unsigned difference read as signed
  // also holds across a wrap of the tick counter.
  const int32_t elapsed = static_cast<int32_t>(GetClientTick() - m_lastSyncTick);
  const uint32_t tick = t.server_time - 1u;
  SetClientTick(tick);
  const int32_t delay = t.delay_time > 0 ? t.delay_time : 1;
  SetMeasuredDelay(delay);
  // Compares the round trip seen locally with the reported delay. Elapsed 9 against delay 4
  // differs by 5 and is accepted; elapsed 12 differs by 8, so another exchange starts, and this
  // repeats until the two agree within 5.
  const int64_t off = static_cast<int64_t>(elapsed) - delay;
  if (off > 5 || off < -5) {
    m_awaitingAnswer = true;
    m_lastHeartbeatTick = tick;
    m_lastSyncTick = tick;
    PackAndSend(kMsgTimeSyncRequest, body, sizeof(TIME_SYN));
  }
  StartSecondsTimer(t.time);
  GetMoveLatencyWindow().Clear();
}

void GeAPISocket::CheckHeartbeat() {
  // Off until ApplyTickSetup gives an interval above 60. The unsigned difference survives a wrap:
  // last 4294967290 and now 10 give 16.
  if (m_heartbeatInterval > 60 && GetClientTick() - m_lastHeartbeatTick > m_heartbeatInterval) SendHeartbeat();
}

void GeAPISocket::CheckDrift() {
  const uint32_t stamp = TakeLatestServerStamp();
  // Zero means there is no stamp to compare. While an answer is awaited the clock is about to be
  // corrected, and testing it could send a heartbeat every frame.
  if (stamp == 0 || m_awaitingAnswer) return;
  // Wraps through unsigned arithmetic, then read as signed.
  const int32_t drift = static_cast<int32_t>(GetClientTick() - stamp + static_cast<uint32_t>(GetMeasuredDelay()) + 1u);
  // Clock 1000, stamp 998 and delay 3 give 6, within range; clock 990 gives -4 and starts an
  // exchange. The clock may run ahead far more than behind.
  if (drift < -1 || drift > 200) SendHeartbeat();
}
