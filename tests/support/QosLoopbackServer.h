// A report server on loopback UDP for the quality-of-service client's tests: unpacks every
// datagram it receives as a qos_cs packet and answers from a script, one step per datagram.
// It serves only when asked (Serve), which the Winsock stand-in's wait hook does while the fake
// clock runs, so answers arrive without any real waiting.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qos_cs.h"

class QosLoopbackServer {
public:
  enum class Reply {
    Answer,     // QOS_GET_RES with the request's Seq
    OlderSeq,   // QOS_GET_RES with the Seq before the request's
    WrongCmd,   // QOS_GET_REQ instead of an answer
    Garbage,    // bytes that do not unpack
    Version10,  // QOS_GET_RES packed at version 10
    Silence,
  };
  struct Step {
    Reply reply = Reply::Silence;
    std::function<void(QOSGetRes&)> fill;  // the answer's body (zeroed before)
  };
  struct Received {
    std::shared_ptr<QOSCSPkg> packet;  // zeroed when it did not unpack
    int unpackResult = 0;
    size_t bytes = 0;
    uint32_t tick = 0;  // GetTickCount when served
  };

  QosLoopbackServer();  // bound to 127.0.0.1 on a free port
  ~QosLoopbackServer();
  QosLoopbackServer(const QosLoopbackServer&) = delete;
  QosLoopbackServer& operator=(const QosLoopbackServer&) = delete;

  uint16_t Port() const { return m_port; }
  // Steps taken in order; once they run out, silence.
  void Script(std::vector<Step> steps);
  // Takes every datagram waiting and answers each from the script.
  void Serve();

  const std::vector<Received>& received() const { return m_received; }

  // A QOS_GET_RES body naming one connection server and its game servers.
  static std::function<void(QOSGetRes&)> ConnectionServer(const std::string& ip, uint32_t port,
                                                            const std::string& mask = "0.0.0.0",
                                                            std::vector<std::string> gameServers = {});

private:
  int m_fd = -1;
  uint16_t m_port = 0;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  std::vector<Received> m_received;
};
