/*
 * Plays the server side of a request and answer exchange over a real UDP socket, driven by a list
 * of steps. Serve drains the socket: it unpacks and records each datagram, picks the next step,
 * and packs and sends the reply that step asks for. The script position lasts across calls, so one
 * script can span several rounds of serving. The socket never blocks, so Serve returns as soon as
 * nothing is waiting.
 */
#include "QosLoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "lib_src/kdx/KdxCodec.h"
#include "platform/win32/windows.h"

namespace {

// Fields that nobody sets afterwards read as zero, both in recorded requests and in answers.
std::shared_ptr<QOSCSPkg> QosZeroedPacket() {
  auto p = std::make_shared<QOSCSPkg>();
  std::memset(static_cast<void*>(p.get()), 0, sizeof(QOSCSPkg));
  return p;
}

// Cuts text that is too long and always ends it with a zero: with size 4, "mask" is stored as
// "mas". The size must be at least 1, or size - 1 wraps around.
void QosCopyText(char* out, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

QosLoopbackServer::QosLoopbackServer() {
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_fd < 0) throw std::runtime_error("QosLoopbackServer: socket");
  // The port stays zero, which lets the system choose one; getsockname then reads back the choice
  // for Port().
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    ::close(m_fd);
    throw std::runtime_error("QosLoopbackServer: bind");
  }
  m_port = ntohs(a.sin_port);
}

QosLoopbackServer::~QosLoopbackServer() {
  if (m_fd >= 0) ::close(m_fd);
}

// Starts again at the first of the new steps; what was received before is kept.
void QosLoopbackServer::Script(std::vector<Step> steps) {
  m_steps = std::move(steps);
  m_next = 0;
}

void QosLoopbackServer::Serve() {
  LPKDXMETA meta = KdxCodec::FindMeta(KdxLib_qos_cs(), "QOSCSPkg");
  std::vector<char> buffer(65536);
  for (;;) {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) return;  // nothing more waiting
    Received r;
    r.packet = QosZeroedPacket();
    r.bytes = static_cast<size_t>(n);
    r.tick = GetTickCount();
    KdxBuffer host{reinterpret_cast<char*>(r.packet.get()), sizeof(QOSCSPkg)};
    KdxBuffer net{buffer.data(), static_cast<uint32_t>(n)};
    r.unpackResult = KdxCodec::Unpack(meta, &host, &net, 0);
    // A failed unpack may leave some fields filled, so the packet is cleared again. The Seq taken
    // below is then 0.
    if (r.unpackResult != 0) std::memset(static_cast<void*>(r.packet.get()), 0, sizeof(QOSCSPkg));
    const uint32_t seq = r.packet->Head.Seq;
    m_received.push_back(r);

    const Step step = m_next < m_steps.size() ? m_steps[m_next] : Step{};
    // Each datagram uses up a step, including one that did not unpack or gets silence.
    ++m_next;
    if (step.reply == Reply::Silence) continue;
    std::vector<char> out(65536);
    KdxBuffer outNet{out.data(), static_cast<uint32_t>(out.size())};
    if (step.reply == Reply::Garbage) {
      const char junk[] = "not a quality packet";
      std::memcpy(out.data(), junk, sizeof junk);
      // Counts the closing zero too, so 21 bytes are sent.
      outNet.iBuff = sizeof junk;
    } else {
      auto answer = QosZeroedPacket();
      answer->Head.Magic = static_cast<uint16_t>(QOS_CS_MAGIC);
      answer->Head.Cmd = static_cast<uint16_t>(step.reply == Reply::WrongCmd ? QOS_GET_REQ : QOS_GET_RES);
      answer->Head.ProtoVer = step.reply == Reply::Version10 ? 10 : 11;
      // For a request with Seq 5, OlderSeq answers with 4 and the other packed replies with 5.
      answer->Head.Seq = step.reply == Reply::OlderSeq ? seq - 1 : seq;
      if (step.fill && step.reply != Reply::WrongCmd) step.fill(answer->Body.QOSGetRes);
      KdxBuffer outHost{reinterpret_cast<char*>(answer.get()), sizeof(QOSCSPkg)};
      // Packs at the version written in the header, so the two agree for Version10 as well.
      if (KdxCodec::Pack(meta, &outNet, &outHost, answer->Head.ProtoVer) != 0)
        throw std::runtime_error("QosLoopbackServer: the scripted answer does not pack");
    }
    ::sendto(m_fd, out.data(), outNet.iBuff, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
  }
}

std::function<void(QOSGetRes&)> QosLoopbackServer::ConnectionServer(const std::string& ip, uint32_t port,
                                                                     const std::string& mask,
                                                                     std::vector<std::string> gameServers) {
  // Captures by value, since the step calls this long after the arguments are gone.
  return [=](QOSGetRes& res) {
    res.QosResFlag = static_cast<uint16_t>(QOS_RESFLAG_GAMESVR_LIST | QOS_RESFLAG_CONNDIP_LIST);
    res.GroupID = 7;
    res.ConndIPPortNum = 1;
    QosCopyText(res.ConndIPPortList[0].ConndIP, sizeof res.ConndIPPortList[0].ConndIP, ip);
    res.ConndIPPortList[0].ConndPort = port;
    QosCopyText(res.GameSvrList.Mask, sizeof res.GameSvrList.Mask, mask);
    res.GameSvrList.GameSvrNum = static_cast<int32_t>(gameServers.size());
    for (size_t i = 0; i < gameServers.size() && i < QOS_CS_MAX_GAMESVR; ++i)
      QosCopyText(res.GameSvrList.GameSvrIPList[i], sizeof res.GameSvrList.GameSvrIPList[i], gameServers[i]);
  };
}
