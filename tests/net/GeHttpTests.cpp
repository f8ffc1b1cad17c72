#include <gtest/gtest.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/app/GcGameModule.h"
#include "engine/app/GeApplication.h"
#include "net/GeHttpService.h"
#include "platform/win32/wininet.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingReportSink.h"

namespace {

// What a callback saw, copied out while the buffers were alive.
struct Delivered {
  int type = 0;
  std::string userData;
  int code = -1;
  bool hasBody = false;
  std::string body;
  uint32_t bodyLength = 0;
  bool bodyTerminated = false;
  bool hasHeader = false;
  std::string header;
};

std::vector<Delivered>& DeliveredResults() {
  static std::vector<Delivered> results;
  return results;
}

bool RecordResult(HttpResult result) {
  Delivered d;
  d.type = result.type;
  d.userData = result.userData;
  d.code = result.code;
  d.hasBody = result.body != nullptr;
  d.bodyLength = result.bodyLength;
  if (result.body) {
    d.body.assign(result.body, result.bodyLength);
    d.bodyTerminated = result.body[result.bodyLength] == 0;
  }
  d.hasHeader = result.header != nullptr;
  if (result.header) d.header.assign(result.header, result.headerLength);
  DeliveredResults().push_back(d);
  return true;
}

bool ThrowingCallback(HttpResult) { throw std::runtime_error("callback failed"); }

class FixedLaunch : public GeLaunchContext {
public:
  bool Receive() override { return true; }
  std::string GetLauncherText() override { return {}; }
  uint32_t GetUserId() override { return 4321; }
  void NotifyLauncherStarted() override {}
};

class HttpTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLaunchContext(&launch);
    DeliveredResults().clear();
    for (int type = 1; type <= 9; ++type) saved[type] = service.GetCallback(type);
    for (int type : {1, 2, 3, 6, 7, 50}) service.SetCallback(type, &RecordResult);
    platform::test::ClearInternetCookies();
    GeHttpMgr::SetPeerVerification(true);
  }
  void TearDown() override {
    Drain();
    for (int type = 1; type <= 9; ++type) service.SetCallback(type, saved[type]);
    service.SetCallback(50, nullptr);
    platform::test::ClearInternetCookies();
    GeHttpMgr::SetPeerVerification(true);
    GeHttpTask::SetStreamLimit(0);
    GeHttpMgr::SetTransferLimits(HttpTransferLimits());
    SetLaunchContext(nullptr);
  }
  // Pumps frames until n results arrived (or about 10 s passed).
  void PumpUntil(size_t n) {
    for (int frame = 0; frame < 10000 && DeliveredResults().size() < n; ++frame) {
      service.Pump();
      if (DeliveredResults().size() < n) usleep(1000);
    }
  }
  // Lets every transfer still running end and hands it out.
  void Drain() {
    for (int frame = 0; frame < 10000 && (manager.GetRunningCount() > 0 || manager.HasDoneTasks()); ++frame) {
      service.Pump();
      usleep(1000);
    }
  }
  HttpRequest Get(const std::string& url, int type = 1) {
    urls.push_back(url);
    HttpRequest r;
    r.type = type;
    r.url = urls.back().c_str();
    return r;
  }

  FixedLaunch launch;
  GeHttpMgr& manager = GeHttpMgr::Instance();
  GeHttpService service;
  HttpCompletionCallback saved[10] = {};
  std::vector<std::string> urls{std::vector<std::string>()};
};

TEST_F(HttpTest, TheServiceMapsTheNineTypes) {
  HttpTest::TearDown();  // the service's own callbacks
  for (int type = 1; type <= 9; ++type) EXPECT_NE(service.GetCallback(type), nullptr) << type;
  EXPECT_EQ(service.GetCallback(6), service.GetCallback(7));
  EXPECT_EQ(service.GetCallback(0), nullptr);
  EXPECT_EQ(service.GetCallback(10), nullptr);
  EXPECT_TRUE(service.GetCallback(4)(HttpResult{}));  // the stand-in callbacks answer true
  HttpTest::SetUp();
}

TEST_F(HttpTest, RequestsReachTheServerAndResultsTheirCallback) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  server.Serve("/five", LoopbackHttpServer::Route::Reply(200, "hello"));
  server.Serve("/missing-is-404", LoopbackHttpServer::Route::Reply(404, "nope"));
  // Tasks are never freed: earlier tests in this process may have made some already.
  const size_t tasks = std::max<size_t>(manager.GetTaskCount(), 1);

  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> adjust;
    const char* path;
    std::function<void(const LoopbackHttpServer::Request&, const Delivered&)> check;
  };
  const Case cases[] = {
      {"body of five bytes, no header unless asked", [](HttpRequest& r) { r.userData = "img/7"; }, "/five",
       [](const LoopbackHttpServer::Request& q, const Delivered& d) {
         EXPECT_EQ(q.method, "GET");
         EXPECT_EQ(d.code, 0);
         EXPECT_EQ(d.body, "hello");
         EXPECT_EQ(d.bodyLength, 5u);
         EXPECT_TRUE(d.bodyTerminated);
         EXPECT_FALSE(d.hasHeader);
         EXPECT_EQ(d.userData, "img/7");
       }},
      {"header when asked", [](HttpRequest& r) { r.wantHeader = true; }, "/five",
       [](const LoopbackHttpServer::Request&, const Delivered& d) {
         EXPECT_TRUE(d.hasHeader);
         EXPECT_EQ(d.header.rfind("HTTP/1.1 200", 0), 0u) << d.header;
         EXPECT_NE(d.header.find("Content-Length: 5"), std::string::npos);
         EXPECT_EQ(d.userData, "");
       }},
      {"empty referer sends none", [](HttpRequest& r) { r.referer = ""; }, "/five",
       [](const LoopbackHttpServer::Request& q, const Delivered&) { EXPECT_FALSE(q.Has("referer")); }},
      {"referer sent", [](HttpRequest& r) { r.referer = "http://game/page"; }, "/five",
       [](const LoopbackHttpServer::Request& q, const Delivered&) { EXPECT_EQ(q.Header("referer"), "http://game/page"); }},
      {"type 7 reaches the callback of 6", [](HttpRequest& r) { r.type = 7; }, "/five",
       [](const LoopbackHttpServer::Request&, const Delivered& d) { EXPECT_EQ(d.type, 7); }},
      {"an HTTP error status is no transfer error", [](HttpRequest&) {}, "/missing-is-404",
       [](const LoopbackHttpServer::Request&, const Delivered& d) {
         EXPECT_EQ(d.code, 0);
         EXPECT_EQ(d.body, "nope");
       }},
      {"speed limit accepted", [](HttpRequest& r) { r.maxRecvSpeed = 1024 * 1024; }, "/five",
       [](const LoopbackHttpServer::Request&, const Delivered& d) { EXPECT_EQ(d.body, "hello"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeliveredResults().clear();
    const size_t before = server.Requests().size();
    HttpRequest request = Get(server.Url(c.path));
    c.adjust(request);
    ASSERT_TRUE(manager.StartRequest(&request));
    PumpUntil(1);
    ASSERT_EQ(DeliveredResults().size(), 1u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    c.check(requests.back(), DeliveredResults()[0]);
  }
  EXPECT_EQ(manager.GetTaskCount(), tasks);  // one task, reused
}

TEST_F(HttpTest, PostsSendACopyOfTheirData) {
  LoopbackHttpServer server;
  server.Serve("/post", LoopbackHttpServer::Route::Reply(200, "ok"));
  char data[] = "status=hello&pic=1";
  HttpRequest request = Get(server.Url("/post"), 6);
  ASSERT_TRUE(manager.StartPost(&request, data));
  std::memset(data, 'x', sizeof data - 1);  // the caller's buffer is free after the call
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].type, 6);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "POST");
  EXPECT_EQ(server.Requests()[0].body, "status=hello&pic=1");

  // The next GET on the same task is a GET again.
  DeliveredResults().clear();
  request.type = 1;
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  EXPECT_EQ(server.Requests().back().method, "GET");
}

TEST_F(HttpTest, RefusedStartsLeaveTheTaskFree) {
  LoopbackHttpServer server;
  HttpRequest noUrl;
  noUrl.type = 1;
  EXPECT_FALSE(manager.StartRequest(&noUrl));
  EXPECT_FALSE(manager.StartRequest(nullptr));
  HttpRequest request = Get(server.Url("/x"));
  EXPECT_FALSE(manager.StartPost(&request, nullptr));
  EXPECT_EQ(manager.GetRunningCount(), 0);
  GeHttpTask* task = manager.GetFreeTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->m_state, GeHttpTask::STATE_FREE);
  EXPECT_FALSE(manager.SetUpTask(&noUrl, task));
  EXPECT_EQ(task->m_state, GeHttpTask::STATE_FREE);
  EXPECT_FALSE(manager.StartTask(task));  // not prepared
  EXPECT_FALSE(service.Pump());           // nothing finished
}

TEST_F(HttpTest, TransferErrorsReachTheCallbackWithTheirCode) {
  uint16_t closedPort;
  {
    LoopbackHttpServer gone;
    closedPort = gone.Port();
  }
  HttpRequest request = Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", 2);
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].code, CURLE_COULDNT_CONNECT);
  EXPECT_FALSE(DeliveredResults()[0].hasBody);
}

TEST_F(HttpTest, ThirtyThreeAtOnceAndTasksAreReused) {
  ScopedReportRecorder reports;
  LoopbackHttpServer server;
  server.Serve("/slow", LoopbackHttpServer::Route::Reply(200, "late", true));
  for (size_t i = 0; i < GeHttpMgr::kMaxTasks; ++i) {
    HttpRequest request = Get(server.Url("/slow"), 3);
    ASSERT_TRUE(manager.StartRequest(&request)) << i;
  }
  HttpRequest extra = Get(server.Url("/slow"), 3);
  EXPECT_FALSE(manager.StartRequest(&extra));
  ASSERT_EQ(reports.sink.records.size(), 1u);
  EXPECT_EQ(reports.sink.records[0].Numbers(), (std::vector<int32_t>{13, 2, 4321}));
  EXPECT_EQ(manager.GetTaskCount(), GeHttpMgr::kMaxTasks);

  server.ReleaseHeld();
  PumpUntil(GeHttpMgr::kMaxTasks);
  ASSERT_EQ(DeliveredResults().size(), GeHttpMgr::kMaxTasks);
  for (const Delivered& d : DeliveredResults()) EXPECT_EQ(d.body, "late");
  EXPECT_TRUE(manager.StartRequest(&extra));
  EXPECT_EQ(manager.GetTaskCount(), GeHttpMgr::kMaxTasks);
  EXPECT_EQ(reports.sink.records.size(), 1u);
}

TEST_F(HttpTest, StalledAndLoopingServersEndTheirTransferAndFreeTheTask) {
  LoopbackHttpServer server;
  server.Serve("/stall", LoopbackHttpServer::Route::Reply(200, "never", true));  // the body is held for good
  server.Serve("/loop", LoopbackHttpServer::Route::Redirect(302, server.Url("/loop")));
  server.Serve("/ok", LoopbackHttpServer::Route::Reply(200, "ok"));
  HttpTransferLimits limits;
  limits.lowSpeedSeconds = 1;
  limits.maxRedirects = 3;
  GeHttpMgr::SetTransferLimits(limits);
  // All tasks stalled: each ends, reaches its callback as a failure and is free again.
  for (size_t i = 0; i < GeHttpMgr::kMaxTasks; ++i) {
    HttpRequest request = Get(server.Url("/stall"), 2);
    ASSERT_TRUE(manager.StartRequest(&request)) << i;
  }
  HttpRequest loop = Get(server.Url("/loop"), 3);
  loop.followRedirects = true;
  PumpUntil(GeHttpMgr::kMaxTasks);
  ASSERT_EQ(DeliveredResults().size(), GeHttpMgr::kMaxTasks);
  for (const Delivered& d : DeliveredResults()) EXPECT_EQ(d.code, CURLE_OPERATION_TIMEDOUT);
  ASSERT_TRUE(manager.StartRequest(&loop));
  PumpUntil(GeHttpMgr::kMaxTasks + 1);
  ASSERT_EQ(DeliveredResults().size(), GeHttpMgr::kMaxTasks + 1);
  EXPECT_EQ(DeliveredResults().back().code, CURLE_TOO_MANY_REDIRECTS);
  size_t loops = 0;
  for (const LoopbackHttpServer::Request& r : server.Requests()) loops += r.target == "/loop";
  EXPECT_EQ(loops, 4u);  // the request and three redirects
  HttpRequest ok = Get(server.Url("/ok"), 1);
  ASSERT_TRUE(manager.StartRequest(&ok));
  PumpUntil(GeHttpMgr::kMaxTasks + 2);
  ASSERT_EQ(DeliveredResults().size(), GeHttpMgr::kMaxTasks + 2);
  EXPECT_EQ(DeliveredResults().back().body, "ok");
  EXPECT_EQ(manager.GetTaskCount(), GeHttpMgr::kMaxTasks);
}

TEST_F(HttpTest, AFinishedTransferIsDeliveredInAFrameWherePerformFindsNothingNew) {
  LoopbackHttpServer server;
  server.Serve("/a", LoopbackHttpServer::Route::Reply(200, "a"));
  HttpRequest request = Get(server.Url("/a"));
  ASSERT_TRUE(manager.StartRequest(&request));
  int finished = 0;
  for (int frame = 0; frame < 10000 && finished == 0; ++frame) {
    finished = manager.Perform();  // a frame of some other pump
    if (!finished) usleep(1000);
  }
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(manager.Perform(), 0);
  EXPECT_TRUE(service.Pump());
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].body, "a");
}

TEST_F(HttpTest, ResultsWithoutCallbackAndFailingCallbacksFreeTheirBuffers) {
  ScopedReportRecorder reports;
  LoopbackHttpServer server;
  server.Serve("/a", LoopbackHttpServer::Route::Reply(200, "body"));
  HttpRequest orphan = Get(server.Url("/a"), 77);  // no callback: dropped, buffers freed
  ASSERT_TRUE(manager.StartRequest(&orphan));
  Drain();
  EXPECT_TRUE(DeliveredResults().empty());
  EXPECT_TRUE(reports.sink.records.empty());

  service.SetCallback(50, &ThrowingCallback);
  HttpRequest failing = Get(server.Url("/a"), 50);
  failing.wantHeader = true;
  ASSERT_TRUE(manager.StartRequest(&failing));
  bool answer = true;
  for (int frame = 0; frame < 10000 && reports.sink.records.empty(); ++frame) {
    answer = service.Pump();
    usleep(1000);
  }
  EXPECT_FALSE(answer);
  ASSERT_EQ(reports.sink.records.size(), 1u);
  EXPECT_EQ(reports.sink.records[0].Numbers(), (std::vector<int32_t>{13, 1, 4321}));
  EXPECT_FALSE(manager.HasDoneTasks());
}

TEST_F(HttpTest, ABodyPastTheStreamLimitStopsTheTransfer) {
  LoopbackHttpServer server;
  server.Serve("/big", LoopbackHttpServer::Route::Reply(200, "0123456789"));
  GeHttpTask::SetStreamLimit(4);
  HttpRequest request = Get(server.Url("/big"));
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].code, CURLE_WRITE_ERROR);
  EXPECT_LE(DeliveredResults()[0].bodyLength, 4u);

  GeHttpTask task(nullptr);
  EXPECT_TRUE(task.AppendBody("abcd", 4));
  EXPECT_FALSE(task.AppendBody("e", 1));
  EXPECT_EQ(task.m_body, "abcd");
  GeHttpTask::SetStreamLimit(0);
  EXPECT_EQ(GeHttpTask::GetStreamLimit(), GeHttpTask::kMaxStreamBytes);
}

TEST_F(HttpTest, BrowserCookiesGoOnlyToTheUrlsHost) {
  LoopbackHttpServer server;
  LoopbackHttpServer other;
  server.Serve("/c", LoopbackHttpServer::Route::Reply(200, "c"));
  other.Serve("/landing", LoopbackHttpServer::Route::Reply(200, "elsewhere"));
  server.Serve("/same", LoopbackHttpServer::Route::Redirect(302, server.Url("/c")));
  server.Serve("/away", LoopbackHttpServer::Route::Redirect(302, other.Url("/landing", "localhost")));
  for (const char* path : {"/c", "/same", "/away"})
    platform::test::SetInternetCookie(server.Url(path), "sid=s3cret; lang=zh");

  struct Case {
    const char* path;
    bool useCookie;
    bool follow;
    bool cookieAtServer;  // on the last request the first server saw
    bool otherSawRequest;
  };
  const Case cases[] = {
      {"/c", false, false, false, false},
      {"/c", true, false, true, false},
      {"/same", true, true, true, false},
      {"/away", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DeliveredResults().clear();
    HttpRequest request = Get(server.Url(c.path));
    request.useBrowserCookie = c.useCookie;
    request.followRedirects = c.follow;
    ASSERT_TRUE(manager.StartRequest(&request));
    PumpUntil(1);
    ASSERT_EQ(DeliveredResults().size(), 1u);
    EXPECT_EQ(DeliveredResults()[0].code, 0);
    const auto seen = server.Requests();
    EXPECT_EQ(seen.back().Header("cookie"), c.cookieAtServer ? "sid=s3cret; lang=zh" : "");
    EXPECT_EQ(!other.Requests().empty(), c.otherSawRequest);
  }
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_FALSE(other.Requests()[0].Has("cookie"));
  EXPECT_EQ(DeliveredResults()[0].body, "elsewhere");
}

TEST_F(HttpTest, TheGameModulePumpsTheServiceEachFrame) {
  LoopbackHttpServer server;
  server.Serve("/frame", LoopbackHttpServer::Route::Reply(200, "framed"));
  GetHttpService().SetCallback(60, &RecordResult);
  alignas(8) char application[8];  // the module only needs to be given one
  GcGameModule* game = CreateBuiltinGameModule(reinterpret_cast<GeApplication*>(application));
  ASSERT_NE(game, nullptr);
  HttpRequest request = Get(server.Url("/frame"), 60);
  ASSERT_TRUE(manager.StartRequest(&request));
  for (int frame = 0; frame < 10000 && DeliveredResults().empty(); ++frame) {
    game->Update(0.025f);
    if (DeliveredResults().empty()) usleep(1000);
  }
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].body, "framed");
  GetHttpService().SetCallback(60, nullptr);
  delete game;
}

TEST(HttpCookieStore, AnswersTheRetryProtocol) {
  platform::test::ClearInternetCookies();
  DWORD size = 64;
  char buffer[64];
  SetLastError(0);
  EXPECT_FALSE(InternetGetCookieA("http://a/", "", buffer, &size));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
  EXPECT_EQ(GeHttpMgr::GetBrowserCookie("http://a/"), "");

  platform::test::SetInternetCookie("http://a/", "k=v; other=2");
  size = 4;
  EXPECT_FALSE(InternetGetCookieA("http://a/", "", buffer, &size));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 13u);
  size = sizeof buffer;
  EXPECT_TRUE(InternetGetCookieA("http://a/", "", buffer, &size));
  EXPECT_STREQ(buffer, "k=v; other=2");
  size = sizeof buffer;
  EXPECT_TRUE(InternetGetCookieA("http://a/", "other", buffer, &size));
  EXPECT_STREQ(buffer, "other=2");

  const std::string longCookie = "t=" + std::string(5000, 'z');  // past the first buffer
  platform::test::SetInternetCookie("http://a/", longCookie);
  EXPECT_EQ(GeHttpMgr::GetBrowserCookie("http://a/"), longCookie);
  platform::test::ClearInternetCookies();
}

TEST_F(HttpTest, SelfSignedPeersAreRefusedUnlessVerificationIsOff) {
  LoopbackHttpServer server(true);
  ASSERT_TRUE(server.IsRunning());
  server.Serve("/tls", LoopbackHttpServer::Route::Reply(200, "secure"));
  HttpRequest request = Get(server.Url("/tls", "localhost"));
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].code, CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_TRUE(server.Requests().empty());

  DeliveredResults().clear();
  GeHttpMgr::SetPeerVerification(false);
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].code, 0);
  EXPECT_EQ(DeliveredResults()[0].body, "secure");
}

TEST_F(HttpTest, FileUrlsServePlainBodies) {
  TempDir dir;
  const std::string path = dir.path() + "/page.txt";
  TempDir::Write("page.txt", "from disk");
  HttpRequest request = Get("file://" + path);
  ASSERT_TRUE(manager.StartRequest(&request));
  PumpUntil(1);
  ASSERT_EQ(DeliveredResults().size(), 1u);
  EXPECT_EQ(DeliveredResults()[0].code, 0);
  EXPECT_EQ(DeliveredResults()[0].body, "from disk");
}

}  // namespace
