// A NetSystem for the tests of code that sends requests. While it lives it is the process-wide
// one, connected over a recording transport, and every message that leaves is kept as its id and
// body bytes. SetConnected(false) drops the connection: sends then fail as they do with no
// connection, and nothing leaves.
#pragma once
#include <cstdint>
#include <vector>

#include "PlatformTest.h"
#include "net/LaunchInfo.h"
#include "net/NetSystem.h"
#include "platform/selproxy/LaunchFile.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/ServerPacketBuilder.h"

class RecordingNetSystem {
public:
  struct Message {
    int id;
    std::vector<uint8_t> body;  // the unpacked body, as the server reads it
  };

  RecordingNetSystem() {
    nettest::InstallVendorLibraries();
    nettest::TransportFactory() = [this] { return static_cast<Selvo::IGameServerProtocalHandler*>(&transport_); };
    ownsLaunchInfo_ = LaunchInfo::Get() == nullptr;
    if (ownsLaunchInfo_) {
      std::vector<uint8_t> record(launch_layout::kSize, 0);
      platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
      LaunchInfo::Store(record.data());
    }
    platform::test::SetManualTimers(true);  // the tick timer started on connect fires only by hand
    previous_ = GetNetSystem();
    initialised_ = net_.Init();
    SetNetSystem(&net_);
    SetConnected(true);
  }
  ~RecordingNetSystem() {
    SetNetSystem(previous_);
    net_.Disconnect();
    nettest::TransportFactory() = nullptr;
    if (ownsLaunchInfo_) ReleaseLaunchInfo();
    platform::test::SetManualTimers(false);
  }
  RecordingNetSystem(const RecordingNetSystem&) = delete;
  RecordingNetSystem& operator=(const RecordingNetSystem&) = delete;

  bool ok() const { return initialised_; }
  NetSystem& Net() { return net_; }

  // Connecting sends the login request; the record starts empty after it.
  void SetConnected(bool connected) {
    if (!initialised_) return;
    if (!connected) {
      net_.Disconnect();
      return;
    }
    net_.Connect("127.0.0.1");
    if (transport_.sink) transport_.sink->OnConnected(&transport_);
    net_.Pump(0.0f);
    Clear();
  }

  std::vector<Message> Sent() const {
    std::vector<Message> out;
    for (const std::vector<uint8_t>& bytes : transport_.sent) {
      const serverpkt::ClientPacket p = serverpkt::UnpackClientPacket(bytes);
      out.push_back({p.rc == 0 ? p.msgid : -1, p.body});
    }
    return out;
  }
  // The packed packets as they left for the transport, in order.
  const std::vector<std::vector<uint8_t>>& SentWire() const { return transport_.sent; }
  std::vector<int> SentIds() const {
    std::vector<int> ids;
    for (const Message& m : Sent()) ids.push_back(m.id);
    return ids;
  }
  void Clear() { transport_.sent.clear(); }

  // Hands one packed server packet (serverpkt::Merged) to the net system and pumps it, so that the
  // handlers of the registered tables run.
  void Receive(const std::vector<uint8_t>& packet) {
    transport_.incoming.push_back(packet);
    net_.Pump(0.0f);
  }

private:
  nettest::FakeTransport transport_;
  NetSystem net_;
  NetSystem* previous_ = nullptr;
  bool initialised_ = false;
  bool ownsLaunchInfo_ = false;
};
