// The quality-of-service client: sends reports as qos_cs packets (one UDP datagram each, never
// waiting) to a report server, and asks a server given as a dotted address for its connection
// servers. The engine's report handle (engine/report/RkasHandle.h) is this client's handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "lib_src/kdx/KdxCodec.h"
#include "net/rkas/RkasSocket.h"
#include "qos_cs.h"

// Server slot states.
enum RkasSlotState {
  RKAS_SLOT_TO_SEND = 2,  // quality request to send
  RKAS_SLOT_SENT = 3,     // quality request sent
  RKAS_SLOT_DONE = 4,
};

// Server record flags.
inline constexpr uint32_t RKAS_RECORD_SCORE = 2;
inline constexpr uint32_t RKAS_RECORD_QOSLIST = 4;
inline constexpr uint32_t RKAS_RECORD_GAMESVR_LIST = 8;
inline constexpr uint32_t RKAS_RECORD_SET_UP = 16;
inline constexpr uint32_t RKAS_RECORD_TIMED_OUT = 0x80000000u;

struct RkasServerSlot {
  SOCKET socket = INVALID_SOCKET;
  int record = 0;
  int state = 0;
  int failures = 0;
  int64_t sentSeconds = 0;
  int32_t sentMicroseconds = 0;
};

struct RkasServerRecord {
  char address[128] = {};
  uint32_t flags = 0;
  QOSGetRes answer{};  // the last answer, of which the lists, score and group are used
};

struct RkasClientHandle {
  // The protocol: the metas of qos_cs and qos_ss the client looks up when it opens.
  LPKDXMETA pkg = nullptr;
  LPKDXMETA head = nullptr;
  LPKDXMETA body = nullptr;
  LPKDXMETA ssPkg = nullptr;
  LPKDXMETA ssHead = nullptr;
  LPKDXMETA ssBody = nullptr;

  uint16_t requestFlags = 0;
  int32_t businessId = 0;
  int home = -1;
  int serverCount = 0;
  std::unique_ptr<RkasServerSlot[]> slots;
  std::unique_ptr<RkasServerRecord[]> records;
  int64_t nowSeconds = 0;
  int32_t nowMicroseconds = 0;
  fd_set readSet{};
  SOCKET maxSocket = 0;
  uint32_t seq = 0;
  bool socketsStarted = false;

  // Scratch of one packet in host form and one datagram.
  std::unique_ptr<QOSCSPkg> packet;
  std::unique_ptr<char[]> datagram;
};

class RkasClient {
public:
  static constexpr int kDatagramSize = static_cast<int>(sizeof(QOSCSPkg));  // 20156
  static constexpr int kProtoVersion = 11;
  static constexpr int kListBusinessId = 100;
  static constexpr int kListTries = 3;
  static constexpr int kListWaitMs = 2000;
  static constexpr int kQualityTimeoutMs = 3000;
  static constexpr int kLoopWaitMs = 10;

  // 0 with *handle set, or -1 with one of "calloc err", "rkas_create_protohandle err",
  // "rkas_get_qosconnd_iplist fail", "rkas_find_connd_by_ip fail" in error (cut to fit and
  // terminated). A server made only of digits and dots is asked for its server list first.
  static int Create(RkasClientHandle** handle, int32_t businessId, const char* server, uint16_t port, char* error,
                    size_t errorSize);
  // Sends the report (Cmd 5) to the home server, or with a client address to the first fitting
  // server from a random start: the bytes sent, 0 when the socket was not ready, a negative
  // value on failure; -1 when no server fits or packing fails. The last byte of CltID and of
  // ServerID is set to NUL first.
  static int PickServer(RkasClientHandle* handle, const char* clientAddress, QOSRep* report);
  static void Destroy(RkasClientHandle** handle);

  // Create's steps, for the tests of the table and the wait loop.
  // Looks the six metas up in the two libraries; false when one is missing.
  static bool LoadProtocol(RkasClientHandle* h, LPKDXLIB cs, LPKDXLIB ss);
  // Request flags 8; slots of the server given are done, the others get a request to send.
  static void SetUpStates(RkasClientHandle* h, const char* server);
  // Runs until every slot is done.
  static void RunWaitLoop(RkasClientHandle* h);
  // The datagram as a packet: the head at the current version, then the whole at the
  // sender's version; 0 or the codec's error.
  static int UnpackAnswer(const RkasClientHandle* h, const char* data, int length, QOSCSPkg* out);
  // Fills the head (Seq = the incremented sequence number), packs and sends on s without
  // waiting.
  static int SendPacket(RkasClientHandle* h, SOCKET s, uint16_t cmd);
  static void RefreshTime(RkasClientHandle* h);
};
