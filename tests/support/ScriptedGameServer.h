// A game server for tests at frame level, speaking the loopback wire of "ProtocalHandler.dll".
//
// It listens on 127.0.0.1 at a free port and serves on its own thread: a hello is acknowledged
// with fresh connection data when its user id is the expected one (any, until ExpectUser) and
// its ticket is the one DeriveLoginTicket gives that user, else rejected; a resume is
// acknowledged when resumes are accepted and its user id and connection data were issued here,
// else refused with a nak. The test sends data, queue and stop frames and closes the client.
// Every frame either way is recorded. The codec layer: the client's data frames reach the test's
// packet script unpacked as client packets (ZQPKG_CS), and what the script returns (builder
// output, ServerPacketBuilder.h) goes back as data frames.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/protocalhandler/ProtocalWire.h"
#include "tests/support/ServerPacketBuilder.h"

class ScriptedGameServer {
 public:
  using FrameKind = platform::protocal::FrameKind;
  struct Record {
    int connection;   // 1 for the first client connection, then 2, ...
    bool fromClient;  // false: sent by the server
    FrameKind kind;
    std::vector<uint8_t> payload;
  };

  // Port 0: a free port; another: that loopback port (ok() is false when it is taken).
  explicit ScriptedGameServer(uint16_t port = 0);
  ~ScriptedGameServer();
  ScriptedGameServer(const ScriptedGameServer&) = delete;
  ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

  // A loopback port nobody listens on, held by this process (one port, the same every call):
  // connects to it are refused, and no other process can listen on it.
  static uint16_t UnusedPort();

  bool ok() const { return listenFd_ >= 0; }
  uint16_t Port() const { return port_; }
  std::string Address() const;  // "127.0.0.1:<port>"

  void ExpectUser(uint32_t userId);
  void SetRejectCode(int32_t code);
  void SetAcceptResume(bool accept, int32_t nakCode = 1);

  // To the newest open client connection; false when there is none.
  bool SendData(const std::vector<uint8_t>& packet);
  bool SendQueue(uint32_t a, uint32_t b, uint32_t c);
  bool SendStop(int32_t code);
  bool SendRaw(const std::vector<uint8_t>& bytes);  // bytes as they are, e.g. a bad frame header
  bool CloseClient();                               // the server end closes the connection

  // Runs on the serving thread for every data frame from a client; each returned packet is sent
  // back on that connection as a data frame.
  using PacketScript = std::function<std::vector<std::vector<uint8_t>>(const serverpkt::ClientPacket&)>;
  void SetPacketScript(PacketScript script);
  // The client's data frames so far, unpacked.
  std::vector<serverpkt::ClientPacket> ClientPackets() const;

  // Waits until `count` frames of the kind came from clients (or the timeout passed).
  bool WaitForFrames(FrameKind kind, size_t count, int timeoutMs = 5000) const;
  // Waits until `count` client connections have ended.
  bool WaitForClosed(int count, int timeoutMs = 5000) const;
  size_t Count(FrameKind kind) const;  // frames from clients
  // The payload of the newest frame of the kind from a client (empty when none came).
  std::vector<uint8_t> Last(FrameKind kind) const;
  std::vector<Record> Records() const;
  int Connections() const;             // accepted so far

 private:
  struct Connection;
  void Serve();
  void Handle(const std::shared_ptr<Connection>& c, const platform::protocal::Frame& f);
  bool Write(const std::shared_ptr<Connection>& c, FrameKind kind, const std::vector<uint8_t>& payload);
  bool WriteBytes(const std::shared_ptr<Connection>& c, const std::vector<uint8_t>& bytes);
  std::shared_ptr<Connection> Newest() const;
  void Drop(const std::shared_ptr<Connection>& c);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::thread thread_;

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<Record> records_;
  std::vector<std::vector<uint8_t>> issued_;  // connection data handed out
  bool anyUser_ = true;
  uint32_t expectedUser_ = 0;
  int32_t rejectCode_ = 5;
  bool acceptResume_ = true;
  int32_t nakCode_ = 1;
  int closed_ = 0;
  PacketScript script_;
};
