/*
 * Builds a client handle for a quality server and sends reports through it over UDP. Create takes
 * one of two ways: a dotted address is asked for its connection servers, while a host name is
 * entered directly as its own only server. Both ways fill one record and one slot with an open
 * socket; slot states then drive the wait loop, and the record's address decides the home server.
 * PickServer later chooses a slot for a client address and sends the report. Requests, answers and
 * reports share the handle's single packet and datagram buffer, so an answer must be used before
 * the next send.
 */
#include "net/rkas/RkasClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/win32/windows.h"
#include "qos_ss.h"

namespace {

constexpr const char* kDottedChars = "1234567890.";

bool IsDottedServer(const char* server) {
  for (const char* p = server; *p; ++p)
    if (!std::strchr(kDottedChars, *p)) return false;
  return true;
}

// Bounded, always terminated (nothing when there is no room at all).
void WriteError(char* error, size_t size, const char* text) {
  // The zero test must come first, since size - 1 would wrap to a huge value. With size 8, at most
  // 7 characters and the terminator are written.
  if (!error || size == 0) return;
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(error, text, n);
  error[n] = '\0';
}

// Copies a text of at most sourceSize bytes into a buffer of size bytes, cut and terminated.
void CopyText(char* out, size_t size, const char* text, size_t sourceSize) {
  // strnlen keeps the read inside a source field that may lack its zero byte. size must be at
  // least 1; the callers pass the sizeof of an array.
  const size_t n = std::min(strnlen(text, sourceSize), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The game-server list of an answer, counts clamped and texts terminated.
void CopyGameServers(QosCSGameSvrList& to, const QosCSGameSvrList& from) {
  CopyText(to.Mask, sizeof to.Mask, from.Mask, sizeof from.Mask);
  // The count is signed and comes from the datagram: -1 becomes 0 and a value above the array size
  // becomes that size, so the loop stays inside both arrays.
  const int32_t count = std::clamp<int32_t>(from.GameSvrNum, 0, QOS_CS_MAX_GAMESVR);
  to.GameSvrNum = count;
  for (int32_t i = 0; i < count; ++i)
    CopyText(to.GameSvrIPList[i], sizeof to.GameSvrIPList[i], from.GameSvrIPList[i], sizeof from.GameSvrIPList[i]);
}

void CopyConnectionServers(QOSGetRes& to, const QOSGetRes& from) {
  // This count is unsigned, so an upper bound is enough.
  const uint32_t count = std::min<uint32_t>(from.ConndIPPortNum, QOS_CS_MAX_CONNDIP);
  to.ConndIPPortNum = count;
  for (uint32_t i = 0; i < count; ++i) {
    CopyText(to.ConndIPPortList[i].ConndIP, sizeof to.ConndIPPortList[i].ConndIP, from.ConndIPPortList[i].ConndIP,
             sizeof from.ConndIPPortList[i].ConndIP);
    to.ConndIPPortList[i].ConndPort = from.ConndIPPortList[i].ConndPort;
  }
}

SOCKET OpenUdp(const char* host, long port) {
  char url[256];
  const int n = std::snprintf(url, sizeof url, "udp://%s:%ld", host, port);
  // snprintf returns the length it wanted to write, so 256 or more means the address was cut; it
  // is refused rather than opened with a shortened host or port.
  if (n < 0 || static_cast<size_t>(n) >= sizeof url) return INVALID_SOCKET;
  return RkasSocket::Open(url, 0);
}

// A table of one server with its slot's socket.
bool MakeOneServerTable(RkasClientHandle* h) {
  // The trailing parentheses value-initialise the entries. serverCount is raised only after both
  // allocations succeed, because Destroy walks that many slots.
  h->slots.reset(new (std::nothrow) RkasServerSlot[1]());
  h->records.reset(new (std::nothrow) RkasServerRecord[1]());
  if (!h->slots || !h->records) return false;
  h->serverCount = 1;
  h->slots[0].record = 0;
  return true;
}

// Host-name way: the server itself is the only server, home of every game server.
bool SetUpHostServer(RkasClientHandle* h, const char* server, uint16_t port) {
  // No request is sent on this way: the record is filled as if the server had answered for itself.
  if (!MakeOneServerTable(h)) return false;
  RkasServerRecord& r = h->records[0];
  CopyText(r.address, sizeof r.address, server, sizeof r.address);
  r.answer.GroupID = 0;
  r.answer.ConndIPPortNum = 1;
  CopyText(r.answer.ConndIPPortList[0].ConndIP, sizeof r.answer.ConndIPPortList[0].ConndIP, server,
           sizeof r.answer.ConndIPPortList[0].ConndIP);
  r.answer.ConndIPPortList[0].ConndPort = port;
  r.flags = RKAS_RECORD_SET_UP;
  // Differs only when the name was too long for the address field and was cut. The record then
  // gets no game-server list, and the home search in Create finds no match either.
  if (std::strcmp(r.address, server) == 0) {
    std::strcpy(r.answer.GameSvrList.Mask, "0.0.0.0");
    r.answer.GameSvrList.GameSvrNum = 1;
    CopyText(r.answer.GameSvrList.GameSvrIPList[0], sizeof r.answer.GameSvrList.GameSvrIPList[0], server,
             sizeof r.answer.GameSvrList.GameSvrIPList[0]);
    r.flags |= RKAS_RECORD_GAMESVR_LIST;
  }
  h->slots[0].socket = OpenUdp(server, port);
  return h->slots[0].socket != INVALID_SOCKET;
}

int SendQualityRequest(RkasClientHandle* h, SOCKET s, int32_t businessId, uint16_t flags) {
  // The same packet receives answers, so this wipes the last one along with any leftover request
  // fields.
  std::memset(static_cast<void*>(h->packet.get()), 0, sizeof(QOSCSPkg));
  QOSGetReq& req = h->packet->Body.QOSGetReq;
  req.BusinessID = businessId;
  req.QosResFlag = flags;
  req.SpdFlag = 0;
  return RkasClient::SendPacket(h, s, static_cast<uint16_t>(QOS_GET_REQ));
}

// Reads one datagram from s without waiting and unpacks it into the handle's packet.
bool ReceiveAnswer(RkasClientHandle* h, SOCKET s) {
  const int n = RkasSocket::Recv(s, h->datagram.get(), RkasClient::kDatagramSize, 0);
  if (n <= 0) return false;
  return RkasClient::UnpackAnswer(h, h->datagram.get(), n, h->packet.get()) == 0;
}

// Dotted-address way: the server's list of connection servers; the first one makes the table.
bool QueryServerList(RkasClientHandle* h, const char* server, uint16_t port) {
  // This socket serves the list query alone and is closed below on success and failure alike; the
  // slot gets its own socket to the address in the answer.
  const SOCKET query = OpenUdp(server, port);
  if (query == INVALID_SOCKET) return false;
  bool accepted = false;
  for (int attempt = 0; attempt < RkasClient::kListTries && !accepted; ++attempt) {
    SendQualityRequest(h, query, RkasClient::kListBusinessId,
                       static_cast<uint16_t>(QOS_RESFLAG_GAMESVR_LIST | QOS_RESFLAG_CONNDIP_LIST));
    // A timeout or a failed wait uses up one try, and the next try sends a fresh request with a
    // new sequence number.
    if (RkasSocket::Wait(query, false, RkasClient::kListWaitMs) <= 0) continue;
    const int n = RkasSocket::Recv(query, h->datagram.get(), RkasClient::kDatagramSize, 0);
    if (n <= 0) continue;
    if (RkasClient::UnpackAnswer(h, h->datagram.get(), n, h->packet.get()) != 0) break;  // ends the query
    const QOSCSPkgHead head = h->packet->Head;
    // h->seq is the number of the latest request, so a late answer to an earlier try is refused:
    // after sending 101 and then 102, an answer with 101 does not count and the next try follows.
    accepted = head.Seq == h->seq && head.Cmd == QOS_GET_RES;
  }
  RkasSocket::Close(query);
  if (!accepted || !MakeOneServerTable(h)) return false;

  // Still the accepted answer, since nothing has been sent or unpacked since the loop.
  const QOSGetRes& answer = h->packet->Body.QOSGetRes;
  RkasServerRecord& r = h->records[0];
  CopyText(r.address, sizeof r.address, answer.ConndIPPortList[0].ConndIP, sizeof answer.ConndIPPortList[0].ConndIP);
  r.answer.GroupID = answer.GroupID;
  CopyConnectionServers(r.answer, answer);
  r.flags = RKAS_RECORD_SET_UP;
  // The game-server list is kept only if the first connection server is the very server that was
  // asked.
  if (std::strcmp(r.address, server) == 0) {
    CopyGameServers(r.answer.GameSvrList, answer.GameSvrList);
    r.flags |= RKAS_RECORD_GAMESVR_LIST;
  }
  h->slots[0].socket = OpenUdp(r.address, static_cast<long>(answer.ConndIPPortList[0].ConndPort));
  return h->slots[0].socket != INVALID_SOCKET;
}

// An answer for the slot of socket s in the wait loop.
void TakeQualityAnswer(RkasClientHandle* h, SOCKET s) {
  const QOSCSPkgHead head = h->packet->Head;
  if (head.Cmd != QOS_GET_RES) return;
  for (int i = 0; i < h->serverCount; ++i) {
    RkasServerSlot& slot = h->slots[i];
    // Only a slot still waiting takes an answer, so a duplicate, or one arriving after the
    // timeout, changes nothing.
    if (slot.socket != s || slot.state != RKAS_SLOT_SENT) continue;
    slot.state = RKAS_SLOT_DONE;
    const QOSGetRes& answer = h->packet->Body.QOSGetRes;
    RkasServerRecord& r = h->records[slot.record];
    r.answer.GroupID = answer.GroupID;
    // Each optional part is copied and flagged only when the answer's flags announce it; otherwise
    // the record keeps what it had.
    if (answer.QosResFlag & QOS_RESFLAG_SCORE) {
      r.answer.Score = answer.Score;
      r.flags |= RKAS_RECORD_SCORE;
    }
    if (answer.QosResFlag & QOS_RESFLAG_GAMESVR_LIST) {
      CopyGameServers(r.answer.GameSvrList, answer.GameSvrList);
      r.flags |= RKAS_RECORD_GAMESVR_LIST;
    }
    if (answer.QosResFlag & QOS_RESFLAG_QOSLIST) {
      const uint16_t count = std::min<uint16_t>(answer.QosNum, QOS_CS_MAX_QOSLIST);
      r.answer.QosNum = count;
      for (uint16_t k = 0; k < count; ++k) r.answer.QosList[k] = answer.QosList[k];
      r.flags |= RKAS_RECORD_QOSLIST;
    }
  }
}

int64_t ElapsedMs(const RkasClientHandle* h, const RkasServerSlot& slot) {
  // Measures up to the last RefreshTime, not the present moment. Sent at 10 s 200000 us with now
  // at 12 s 700000 us gives 2000 + 500 = 2500 ms.
  return (h->nowSeconds - slot.sentSeconds) * 1000 + (h->nowMicroseconds - slot.sentMicroseconds) / 1000;
}

// Whether the client address belongs to the record's game servers.
bool Fits(const RkasServerRecord& r, const char* clientAddress) {
  if (!(r.flags & RKAS_RECORD_GAMESVR_LIST)) return false;
  const QosCSGameSvrList& list = r.answer.GameSvrList;
  char mask[sizeof list.Mask];
  CopyText(mask, sizeof mask, list.Mask, sizeof list.Mask);
  const uint32_t m = inet_addr(mask);
  if ((inet_addr(r.address) & m) == (inet_addr(clientAddress) & m)) return true;
  const int32_t count = std::clamp<int32_t>(list.GameSvrNum, 0, QOS_CS_MAX_GAMESVR);
  // Outside that network an exact match in the list is needed. The length test matters because
  // strncmp stops at the field width and would accept a longer address with the same beginning.
  for (int32_t i = 0; i < count; ++i)
    if (strncmp(list.GameSvrIPList[i], clientAddress, sizeof list.GameSvrIPList[i]) == 0 &&
        std::strlen(clientAddress) < sizeof list.GameSvrIPList[i])
      return true;
  return false;
}

}  // namespace

bool RkasClient::LoadProtocol(RkasClientHandle* h, LPKDXLIB cs, LPKDXLIB ss) {
  h->pkg = KdxCodec::FindMeta(cs, "QOSCSPkg");
  h->head = KdxCodec::FindMeta(cs, "QOSCSPkgHead");
  h->body = KdxCodec::FindMeta(cs, "QOSCSPkgBody");
  h->ssPkg = KdxCodec::FindMeta(ss, "QOSSSPkg");
  h->ssHead = KdxCodec::FindMeta(ss, "QOSSSPkgHead");
  h->ssBody = KdxCodec::FindMeta(ss, "QOSSSPkgBody");
  return h->pkg && h->head && h->body && h->ssPkg && h->ssHead && h->ssBody;
}

void RkasClient::RefreshTime(RkasClientHandle* h) { RkasSocket::GetTimeOfDay(&h->nowSeconds, &h->nowMicroseconds); }

int RkasClient::Create(RkasClientHandle** handle, int32_t businessId, const char* server, uint16_t port, char* error,
                       size_t errorSize) {
  if (!handle || !server) {
    WriteError(error, errorSize, "rkas_get_qosconnd_iplist fail");
    return -1;
  }
  RkasClientHandle* h = new (std::nothrow) RkasClientHandle;
  if (h) {
    h->packet.reset(new (std::nothrow) QOSCSPkg);
    h->datagram.reset(new (std::nothrow) char[kDatagramSize]);
  }
  if (!h || !h->packet || !h->datagram) {
    // Plain delete is enough here, as no socket or socket library has been started; later failures
    // go through Destroy. The caller's pointer is written only on success.
    delete h;
    WriteError(error, errorSize, "calloc err");
    return -1;
  }
  std::memset(static_cast<void*>(h->packet.get()), 0, sizeof(QOSCSPkg));

  srand(static_cast<unsigned>(std::time(nullptr)));
  // SendPacket raises the number before using it, so a start of 41 makes the first request 42.
  h->seq = static_cast<uint32_t>(rand());
  h->businessId = businessId;
  // Remembered so that Destroy calls Cleanup only to match a successful Startup.
  h->socketsStarted = RkasSocket::Startup(2, 0) == 0;

  if (!LoadProtocol(h, KdxLib_qos_cs(), KdxLib_qos_ss())) {
    WriteError(error, errorSize, "rkas_create_protohandle err");
    Destroy(&h);
    return -1;
  }
  const bool dotted = IsDottedServer(server);
  if (!(dotted ? QueryServerList(h, server, port) : SetUpHostServer(h, server, port))) {
    WriteError(error, errorSize, "rkas_get_qosconnd_iplist fail");
    Destroy(&h);
    return -1;
  }
  SetUpStates(h, server);
  // The host-name way needs no loop, because its record was filled in without asking.
  if (dotted) RunWaitLoop(h);

  // home is found as a record index but PickServer uses it as a slot index; the two agree because
  // slot 0 refers to record 0.
  h->home = -1;
  for (int i = 0; i < h->serverCount && h->home < 0; ++i)
    if (std::strcmp(h->records[i].address, server) == 0) h->home = i;
  if (h->home < 0) {
    WriteError(error, errorSize, "rkas_find_connd_by_ip fail");
    Destroy(&h);
    return -1;
  }
  *handle = h;
  return 0;
}

void RkasClient::SetUpStates(RkasClientHandle* h, const char* server) {
  h->requestFlags = static_cast<uint16_t>(QOS_RESFLAG_GAMESVR_LIST);
  for (int i = 0; i < h->serverCount; ++i) {
    RkasServerSlot& slot = h->slots[i];
    // The asked server's own slot starts as done, since its data is already in the record; other
    // slots still need a request.
    slot.state = std::strcmp(h->records[slot.record].address, server) == 0 ? RKAS_SLOT_DONE : RKAS_SLOT_TO_SEND;
  }
  // Gives the first pass of the wait loop a valid time to stamp its sends with.
  RefreshTime(h);
}

// Moves each slot from to-send through sent to done, and returns once a pass finds them all done.
// Every slot ends by an answer, a timeout or repeated send failures, so the loop cannot wait
// forever on a silent server.
void RkasClient::RunWaitLoop(RkasClientHandle* h) {
  for (;;) {
    bool pending = false;
    for (int i = 0; i < h->serverCount; ++i) {
      RkasServerSlot& slot = h->slots[i];
      if (slot.state == RKAS_SLOT_TO_SEND) {
        if (SendQualityRequest(h, slot.socket, h->businessId, h->requestFlags) > 0) {
          slot.state = RKAS_SLOT_SENT;
          slot.sentSeconds = h->nowSeconds;
          slot.sentMicroseconds = h->nowMicroseconds;
        } else if (++slot.failures > 3) {
          // Counting from zero, three failed sends are retried on later passes and the fourth
          // gives the slot up.
          slot.state = RKAS_SLOT_DONE;
        }
      } else if (slot.state == RKAS_SLOT_SENT && ElapsedMs(h, slot) > kQualityTimeoutMs) {
        slot.state = RKAS_SLOT_DONE;
        h->records[slot.record].flags |= RKAS_RECORD_TIMED_OUT;
      }
      pending = pending || slot.state != RKAS_SLOT_DONE;
    }
    if (!pending) return;

    RefreshTime(h);
    // select overwrites the set with the ready sockets, so it must be rebuilt on every pass.
    FD_ZERO(&h->readSet);
    h->maxSocket = 0;
    for (int i = 0; i < h->serverCount; ++i) {
      const SOCKET s = h->slots[i].socket;
      // Skips slots without a socket, sockets already in the set, and whatever exceeds the set's
      // fixed capacity.
      if (s == INVALID_SOCKET || FD_ISSET(s, &h->readSet) || h->readSet.fd_count >= FD_SETSIZE) continue;
      FD_SET(s, &h->readSet);
      h->maxSocket = std::max(h->maxSocket, s);
    }
    if (h->readSet.fd_count == 0) {
      // Winsock's select fails at once on empty sets, so the pause is made here instead.
      SleepEx(kLoopWaitMs, TRUE);
      continue;
    }
    timeval wait{0, kLoopWaitMs * 1000};
    const int ready = select(static_cast<int>(h->maxSocket) + 1, &h->readSet, nullptr, nullptr, &wait);
    if (ready < 0) {
      SleepEx(kLoopWaitMs, TRUE);  // a failing wait does not spin
      continue;
    }
    // Only ready sockets remain in the set now; after a timeout it is empty, and the next pass
    // checks the slots' ages.
    for (u_int k = 0; k < h->readSet.fd_count; ++k) {
      const SOCKET s = h->readSet.fd_array[k];
      if (ReceiveAnswer(h, s)) TakeQualityAnswer(h, s);
    }
  }
}

// Unpacks twice: first the head alone to learn the sender's protocol version, then the whole
// packet by that version. Returns 0 on success.
int RkasClient::UnpackAnswer(const RkasClientHandle* h, const char* data, int length, QOSCSPkg* out) {
  if (!h || !data || length <= 0 || !out) return KDX_ERR_INVALID_PARAM;
  // Cleared before decoding, so fields the datagram does not carry read as zero and a failed call
  // leaves no older answer behind.
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  QOSCSPkgHead head{};
  KdxBuffer headHost{reinterpret_cast<char*>(&head), sizeof head};
  KdxBuffer net{const_cast<char*>(data), static_cast<uint32_t>(length)};
  int rc = KdxCodec::Unpack(h->head, &headHost, &net, 0);
  if (rc != 0) return rc;
  KdxBuffer host{reinterpret_cast<char*>(out), sizeof *out};
  // Set up again so that the second pass starts at the first byte with the full length.
  net = KdxBuffer{const_cast<char*>(data), static_cast<uint32_t>(length)};
  const int32_t version = head.ProtoVer;
  if (version <= 0) return KDX_ERR_CUTOFF_VERSION;  // 0 would mean the current version
  return KdxCodec::Unpack(h->pkg, &host, &net, version);
}

// The caller fills the body first; this adds the head, packs and sends. The sequence number rises
// even if packing fails. Returns -1 on a packing failure, otherwise the result of the send.
int RkasClient::SendPacket(RkasClientHandle* h, SOCKET s, uint16_t cmd) {
  QOSCSPkgHead& head = h->packet->Head;
  head.Magic = static_cast<uint16_t>(QOS_CS_MAGIC);
  head.Cmd = cmd;
  head.ProtoVer = kProtoVersion;
  head.Seq = ++h->seq;
  KdxBuffer host{reinterpret_cast<char*>(h->packet.get()), sizeof(QOSCSPkg)};
  KdxBuffer net{h->datagram.get(), static_cast<uint32_t>(kDatagramSize)};
  if (KdxCodec::Pack(h->pkg, &net, &host, 0) != 0) return -1;
  return RkasSocket::Send(s, h->datagram.get(), static_cast<int>(net.iBuff), 0);
}

int RkasClient::PickServer(RkasClientHandle* h, const char* clientAddress, QOSRep* report) {
  if (!h || !report || h->serverCount <= 0) return -1;
  // Written into the caller's own report, so both texts are terminated before the report is
  // copied.
  report->CltID[sizeof report->CltID - 1] = '\0';
  report->ServerID[sizeof report->ServerID - 1] = '\0';
  int chosen = -1;
  if (!clientAddress) {
    chosen = h->home;
  } else {
    // Starts at a random slot and visits each one once, so several fitting servers share the
    // reports: with 3 servers and start 2 the order is 2, 0, 1.
    const int start = rand() % h->serverCount;
    for (int i = 0; i < h->serverCount && chosen < 0; ++i) {
      const int at = (start + i) % h->serverCount;
      if (Fits(h->records[h->slots[at].record], clientAddress)) chosen = at;
    }
  }
  // Covers both a client that fits no server and a home that was never set.
  if (chosen < 0 || chosen >= h->serverCount) return -1;
  std::memset(static_cast<void*>(h->packet.get()), 0, sizeof(QOSCSPkg));
  std::memcpy(static_cast<void*>(&h->packet->Body.QOSRep), report, sizeof *report);
  return SendPacket(h, h->slots[chosen].socket, static_cast<uint16_t>(QOS_REP));
}

void RkasClient::Destroy(RkasClientHandle** handle) {
  if (!handle || !*handle) return;
  RkasClientHandle* h = *handle;
  // Sockets are closed before Cleanup shuts the library down. A handle whose setup failed early
  // has serverCount 0, so its missing slot table is not touched.
  for (int i = 0; i < h->serverCount; ++i) RkasSocket::Close(h->slots[i].socket);
  if (h->socketsStarted) RkasSocket::Cleanup();
  delete h;
  *handle = nullptr;
}
