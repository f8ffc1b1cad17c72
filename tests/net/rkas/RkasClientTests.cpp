// The quality-of-service client against a scripted report server on loopback: the host-name and
// dotted-address ways of opening, the wait loop, reports, server choice and the report sink.
// The fake clock runs throughout: every wait of the client moves it instead of sleeping.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/report/RkasHandle.h"
#include "engine/report/RkasReport.h"
#include "net/rkas/RkasClient.h"
#include "net/rkas/RkasReportSink.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/WinsockTest.h"
#include "platform/win32/windows.h"
#include "qos_ss.h"
#include "tests/support/QosLoopbackServer.h"

namespace {

using Reply = QosLoopbackServer::Reply;
using Step = QosLoopbackServer::Step;

template <class T>
constexpr T V(T v) {
  return v;  // a packed member, copied
}

class RkasClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::test::UseFakeClock(0, 100000);
    platform::test::SetSocketWaitHook([this] { server.Serve(); });
    // Report servers anywhere reach the scripted one.
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "127.0.0.1"})
      for (uint16_t port : {8000, 9000}) platform::test::RedirectAddress(ip, port, server.Port());
    sockets = platform::test::OpenSocketCount();
    startups = platform::test::WinsockStartupCount();
  }
  void TearDown() override {
    RkasClient::Destroy(&handle);
    EXPECT_EQ(platform::test::OpenSocketCount(), sockets) << "a socket left open";
    EXPECT_EQ(platform::test::WinsockStartupCount(), startups) << "the socket library left started";
    platform::test::SetSocketWaitHook(nullptr);
    platform::test::ClearAddressRedirects();
    platform::test::UseRealClock();
  }

  int Create(const char* host, int32_t business = 100) {
    error[0] = '\0';
    return RkasClient::Create(&handle, business, host, 8000, error, sizeof error);
  }
  const std::vector<QosLoopbackServer::Received>& Received() {
    server.Serve();
    return server.received();
  }

  QosLoopbackServer server;
  RkasClientHandle* handle = nullptr;
  char error[1024];
  int sockets = 0, startups = 0;
};

TEST_F(RkasClientTest, HostNameIsTheOneHomeServerAndSendsNothing) {
  ASSERT_EQ(Create("localhost"), 0) << error;
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->serverCount, 1);
  EXPECT_EQ(handle->home, 0);
  const RkasServerRecord& r = handle->records[0];
  EXPECT_STREQ(r.address, "localhost");
  EXPECT_EQ(r.flags, RKAS_RECORD_SET_UP | RKAS_RECORD_GAMESVR_LIST);
  EXPECT_STREQ(r.answer.GameSvrList.Mask, "0.0.0.0");
  EXPECT_EQ(V(r.answer.GameSvrList.GameSvrNum), 1);
  EXPECT_STREQ(r.answer.GameSvrList.GameSvrIPList[0], "localhost");
  EXPECT_EQ(handle->slots[0].state, RKAS_SLOT_DONE);
  EXPECT_EQ(handle->requestFlags, 8);
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(GetTickCount(), 100000u) << "the host-name way never waits";
}

TEST_F(RkasClientTest, UnansweredServerGetsThreeListRequestsTwoSecondsApart) {
  EXPECT_EQ(Create("10.0.0.1", 55), -1);
  EXPECT_STREQ(error, "rkas_get_qosconnd_iplist fail");
  EXPECT_EQ(handle, nullptr);
  const auto& got = Received();
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < got.size(); ++i) {
    const QOSCSPkg& p = *got[i].packet;
    EXPECT_EQ(got[i].unpackResult, 0);
    EXPECT_EQ(V(p.Head.Magic), 30066);
    EXPECT_EQ(V(p.Head.Cmd), QOS_GET_REQ);
    EXPECT_EQ(V(p.Head.ProtoVer), 11);
    EXPECT_EQ(V(p.Body.QOSGetReq.BusinessID), 100) << "the list query asks as business 100";
    EXPECT_EQ(V(p.Body.QOSGetReq.QosResFlag), 24);
    EXPECT_EQ(V(p.Body.QOSGetReq.SpdFlag), 0);
    EXPECT_EQ(got[i].tick, 100000u + 2000u * i);
    if (i) {
      EXPECT_EQ(V(p.Head.Seq), V(got[i - 1].packet->Head.Seq) + 1);
    }
  }
  EXPECT_EQ(GetTickCount(), 106000u);
}

// What the list query makes of each kind of answer.
TEST_F(RkasClientTest, ListQueryAnswers) {
  struct Case {
    const char* name;
    std::vector<Step> script;
    int result;
    const char* error;
    size_t requests;
  };
  const auto same = QosLoopbackServer::ConnectionServer("10.0.0.1", 8000);
  const auto other = QosLoopbackServer::ConnectionServer("10.0.0.2", 9000);
  const Case cases[] = {
      {"answered", {{Reply::Answer, same}}, 0, "", 1},
      {"version 10", {{Reply::Version10, same}}, 0, "", 1},
      {"older seq", {{Reply::OlderSeq, same}, {Reply::OlderSeq, same}, {Reply::OlderSeq, same}}, -1,
       "rkas_get_qosconnd_iplist fail", 3},
      {"older, then answered", {{Reply::OlderSeq, same}, {Reply::Answer, same}}, 0, "", 2},
      {"wrong cmd", {{Reply::WrongCmd, same}, {Reply::WrongCmd, same}, {Reply::WrongCmd, same}}, -1,
       "rkas_get_qosconnd_iplist fail", 3},
      {"undecodable ends the query", {{Reply::Garbage, nullptr}}, -1, "rkas_get_qosconnd_iplist fail", 1},
      // The quality request to the other server is answered; that server is not the one asked.
      {"other connection server", {{Reply::Answer, other}, {Reply::Answer, nullptr}}, -1,
       "rkas_find_connd_by_ip fail", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QosLoopbackServer fresh;
    platform::test::SetSocketWaitHook([&fresh] { fresh.Serve(); });
    for (const char* ip : {"10.0.0.1", "10.0.0.2"})
      for (uint16_t port : {8000, 9000}) platform::test::RedirectAddress(ip, port, fresh.Port());
    fresh.Script(c.script);
    EXPECT_EQ(Create("10.0.0.1"), c.result);
    EXPECT_STREQ(error, c.error);
    fresh.Serve();
    EXPECT_EQ(fresh.received().size(), c.requests);
    if (c.result == 0) {
      ASSERT_NE(handle, nullptr);
      EXPECT_EQ(handle->records[0].flags, RKAS_RECORD_SET_UP | RKAS_RECORD_GAMESVR_LIST);
      EXPECT_EQ(V(handle->records[0].answer.GroupID), 7);
      EXPECT_EQ(handle->slots[0].state, RKAS_SLOT_DONE);
    }
    RkasClient::Destroy(&handle);
  }
}

// The wait loop: a slot whose server is not the one given asks it for quality data with the
// handle's business id and the request flags, and is done on an answer or after 3000 ms.
TEST_F(RkasClientTest, WaitLoopCompletesOnAnswerAndTimesOut) {
  server.Script({{Reply::Answer, QosLoopbackServer::ConnectionServer("10.0.0.2", 9000)}, {Reply::Answer, nullptr}});
  EXPECT_EQ(Create("10.0.0.1", 77), -1);
  EXPECT_STREQ(error, "rkas_find_connd_by_ip fail");
  const auto& got = Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(V(got[1].packet->Body.QOSGetReq.BusinessID), 77);
  EXPECT_EQ(V(got[1].packet->Body.QOSGetReq.QosResFlag), 8);
  EXPECT_LT(GetTickCount() - 100000u, 100u) << "an answer ends the wait at once";

  // The records, through the steps: an opened handle whose record is turned into another server.
  server.Script({{Reply::Answer, QosLoopbackServer::ConnectionServer("10.0.0.1", 8000)},
                 {Reply::Answer,
                  [](QOSGetRes& r) {
                    r.QosResFlag = QOS_RESFLAG_SCORE | QOS_RESFLAG_QOSLIST | QOS_RESFLAG_GAMESVR_LIST;
                    r.Score = 90;
                    r.GroupID = 3;
                    r.QosNum = 2;
                    r.QosList[1].QosVal = 44;
                    std::strcpy(r.GameSvrList.Mask, "255.255.0.0");
                    r.GameSvrList.GameSvrNum = 1;
                    std::strcpy(r.GameSvrList.GameSvrIPList[0], "192.168.1.1");
                  }},
                 {Reply::Silence, nullptr}});
  ASSERT_EQ(Create("10.0.0.1"), 0) << error;
  std::strcpy(handle->records[0].address, "10.0.0.9");
  handle->records[0].flags = RKAS_RECORD_SET_UP;
  RkasClient::SetUpStates(handle, "10.0.0.1");
  EXPECT_EQ(handle->slots[0].state, RKAS_SLOT_TO_SEND);
  RkasClient::RunWaitLoop(handle);
  const RkasServerRecord& r = handle->records[0];
  EXPECT_EQ(r.flags, RKAS_RECORD_SET_UP | RKAS_RECORD_SCORE | RKAS_RECORD_QOSLIST | RKAS_RECORD_GAMESVR_LIST);
  EXPECT_EQ(V(r.answer.Score), 90);
  EXPECT_EQ(V(r.answer.GroupID), 3);
  EXPECT_EQ(V(r.answer.QosNum), 2);
  EXPECT_EQ(V(r.answer.QosList[1].QosVal), 44);
  EXPECT_STREQ(r.answer.GameSvrList.Mask, "255.255.0.0");

  // Silence: the slot times out after more than 3000 ms and its record gets the top bit.
  RkasClient::SetUpStates(handle, "10.0.0.1");
  const DWORD before = GetTickCount();
  RkasClient::RunWaitLoop(handle);
  EXPECT_NE(handle->records[0].flags & RKAS_RECORD_TIMED_OUT, 0u);
  EXPECT_GT(GetTickCount() - before, 3000u);
  EXPECT_LE(GetTickCount() - before, 3020u);
  EXPECT_EQ(Received().size(), 5u);
}

TEST_F(RkasClientTest, ReportsGoHomeWithCmd5AndTheNextSeq) {
  server.Script({{Reply::Answer, QosLoopbackServer::ConnectionServer("10.0.0.1", 8000)}});
  ASSERT_EQ(Create("10.0.0.1"), 0) << error;
  auto rep = std::make_unique<QOSRep>();
  rep->BusinessID = 117;
  std::memset(rep->CltID, 'C', sizeof rep->CltID);  // fills all 32 bytes
  std::memset(rep->ServerID, 'S', sizeof rep->ServerID);
  rep->QosNum = 1;
  rep->QosList[0].QosID = 5001;
  rep->QosList[0].AppendDescFlag = QOS_APPEND_DESC_COMM;
  rep->QosList[0].AppendDesc.Comm.IntNum = 1;
  rep->QosList[0].AppendDesc.Comm.IntList[0] = 14;
  EXPECT_GT(RkasClient::PickServer(handle, nullptr, rep.get()), 0);
  EXPECT_GT(RkasClient::PickServer(handle, nullptr, rep.get()), 0);
  const auto& got = Received();
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    const QOSCSPkg& p = *got[i].packet;
    ASSERT_EQ(got[i].unpackResult, 0);
    EXPECT_EQ(V(p.Head.Cmd), QOS_REP);
    EXPECT_EQ(V(p.Head.ProtoVer), 11);
    EXPECT_EQ(V(p.Head.Seq), V(got[i - 1].packet->Head.Seq) + 1);
    EXPECT_EQ(std::string(p.Body.QOSRep.CltID), std::string(31, 'C'));
    EXPECT_EQ(std::string(p.Body.QOSRep.ServerID), std::string(31, 'S'));
    EXPECT_EQ(V(p.Body.QOSRep.QosList[0].AppendDesc.Comm.IntList[0]), 14);
  }
  // A report that does not pack is dropped with -1 (and nothing leaves).
  rep->QosNum = 9;
  EXPECT_EQ(RkasClient::PickServer(handle, nullptr, rep.get()), -1);
  EXPECT_EQ(Received().size(), 3u);
}

TEST_F(RkasClientTest, ClientAddressesMatchByMaskOrByList) {
  server.Script({{Reply::Answer, QosLoopbackServer::ConnectionServer("10.0.0.1", 8000, "255.255.255.0", {"192.168.5.5"})}});
  ASSERT_EQ(Create("10.0.0.1"), 0) << error;
  auto rep = std::make_unique<QOSRep>();
  const std::pair<const char*, bool> clients[] = {
      {"10.0.0.99", true}, {"192.168.5.5", true}, {"10.0.1.1", false}, {"192.168.5.6", false}, {"", false}};
  size_t sent = 1;
  for (const auto& [client, fits] : clients) {
    const int rc = RkasClient::PickServer(handle, client, rep.get());
    if (fits) {
      EXPECT_GT(rc, 0) << client;
      ++sent;
    } else {
      EXPECT_EQ(rc, -1) << client;
    }
  }
  EXPECT_EQ(Received().size(), sent);
  // Without the game-server list no server fits.
  handle->records[0].flags &= ~RKAS_RECORD_GAMESVR_LIST;
  EXPECT_EQ(RkasClient::PickServer(handle, "10.0.0.99", rep.get()), -1);
}

TEST_F(RkasClientTest, AnswersUnpackAtTheSendersVersion) {
  ASSERT_EQ(Create("localhost"), 0);
  LPKDXMETA meta = KdxCodec::FindMeta(KdxLib_qos_cs(), "QOSCSPkg");
  auto pkg = std::make_unique<QOSCSPkg>();
  pkg->Head.Magic = QOS_CS_MAGIC;
  pkg->Head.Cmd = QOS_REP;
  pkg->Head.ProtoVer = 10;
  pkg->Body.QOSRep.Flag = 1;
  pkg->Body.QOSRep.BusinessID = 5;
  std::vector<char> net(30000);
  for (int version : {10, 11}) {
    pkg->Head.ProtoVer = version;
    KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
    KdxBuffer h{reinterpret_cast<char*>(pkg.get()), sizeof(QOSCSPkg)};
    ASSERT_EQ(KdxCodec::Pack(meta, &n, &h, version), 0);
    auto out = std::make_unique<QOSCSPkg>();
    out->Body.QOSRep.Flag = 0x55;
    ASSERT_EQ(RkasClient::UnpackAnswer(handle, net.data(), static_cast<int>(n.iBuff), out.get()), 0);
    EXPECT_EQ(V(out->Body.QOSRep.BusinessID), 5);
    EXPECT_EQ(V(out->Body.QOSRep.Flag), version == 10 ? 0 : 1) << version;
    // Every cut of the datagram fails to unpack, never reads past it.
    for (uint32_t cut = 0; cut < n.iBuff; ++cut) {
      std::vector<char> part(net.begin(), net.begin() + cut);
      EXPECT_NE(RkasClient::UnpackAnswer(handle, part.empty() ? nullptr : part.data(), static_cast<int>(cut),
                                         out.get()),
                0)
          << cut;
    }
  }
}

TEST_F(RkasClientTest, ErrorTextsAreCutToTheirBuffer) {
  server.Script({});
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(RkasClient::Create(&handle, 100, "10.0.0.1", 8000, small, sizeof small), -1);
  EXPECT_STREQ(small, "rkas");
  char none[1] = {'x'};
  EXPECT_EQ(RkasClient::Create(&handle, 100, "10.0.0.1", 8000, none, 0), -1);
  EXPECT_EQ(none[0], 'x');
  EXPECT_EQ(RkasClient::Create(&handle, 100, "10.0.0.1", 8000, nullptr, 0), -1);

  RkasClientHandle bare;
  EXPECT_FALSE(RkasClient::LoadProtocol(&bare, KdxLib_qos_cs(), nullptr));
  EXPECT_TRUE(RkasClient::LoadProtocol(&bare, KdxLib_qos_cs(), KdxLib_qos_ss()));
}

// The engine's reports leave through the sink the network installs.
TEST_F(RkasClientTest, EngineReportsLeaveThroughTheSink) {
  server.Script({{Reply::Answer, QosLoopbackServer::ConnectionServer("10.0.0.1", 8000)}});
  {
    ScopedRkasReportSink sink;
    SetRkasReportsEnabled(true);
    OpenRkasHandle("10.0.0.1");
    ASSERT_TRUE(IsRkasHandleOpen());
    RkasReport report;
    report.Begin(0);
    report.SetType(3);
    report.AddText("mac");
    report.Send();
    CloseRkasHandle();
  }
  const auto& got = Received();
  ASSERT_EQ(got.size(), 2u);
  const QOSRep& rep = got[1].packet->Body.QOSRep;
  EXPECT_EQ(V(got[1].packet->Head.Cmd), QOS_REP);
  EXPECT_EQ(V(rep.BusinessID), 117);
  EXPECT_EQ(V(rep.QosNum), 1);
  EXPECT_EQ(V(rep.QosList[0].QosID), 5001);
  EXPECT_EQ(V(rep.QosList[0].AppendDesc.Comm.IntList[0]), 3);
  EXPECT_STREQ(rep.QosList[0].AppendDesc.Comm.StrList[0], "mac");

  RkasReportSink sink;
  uint8_t shortRecord[16] = {};
  EXPECT_EQ(sink.PickServer(nullptr, nullptr, shortRecord, sizeof shortRecord), -1);
}

}  // namespace
