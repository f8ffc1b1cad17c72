// The web, channel and sound functions of "GameScript" as scripts call them: the committed names
// and prototypes, the HTTP requests each call starts, the cache readers over files of every
// shape, downloads and web answers over a loopback server, the launcher's values, the records of
// 800, 17000 and 5122 byte for byte and the 5123 answer's, and the sound, version and login-queue
// functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSound.h"
#include "GameSource/AxGameScript/export/AxExportWeb.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxWebServices.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileReplace.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeLog.h"
#include "engine/util/SignedData.h"
#include "net/GeHttpMgr.h"
#include "net/GeHttpService.h"
#include "net/LaunchInfo.h"
#include "platform/png/PngWriter.h"
#include "platform/selproxy/LaunchFile.h"
#include "platform/selproxy/SelProxy.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NullRendererScope.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/TestSignatureKey.h"

namespace gamescript_web_test {

using namespace scriptworld;
using bindingtest::Bytes;
using bindingtest::ExpectListed;
using bindingtest::Registered;

const std::vector<std::vector<const char*>> kWebAndSoundFunctions = {
    {"AxGetPZJumpSig", "AxGetPZJumpSig()"},
    {"AxGetServerZoneId", "AxGetServerZoneId()"},
    {"AxGetDynamicImage", "AxGetDynamicImage(char const *)"},
    {"AxHttpDownloadToCache", "AxHttpDownloadToCache(char const *,char const *,char const *,unsigned int)",
     "AxHttpDownloadToCache(char const *,char const *,char const *)"},
    {"AxCheckWebIdentical", "AxCheckWebIdentical(char const *,char const *)"},
    {"AxGetDynamicImageFromCache", "AxGetDynamicImageFromCache(char const *)"},
    {"AxGetTextFromCache", "AxGetTextFromCache(char const *,bool)", "AxGetTextFromCache(char const *)"},
    {"AxIsHttpCacheValid", "AxIsHttpCacheValid(char const *,char const *)", "AxIsHttpCacheValid(char const *)"},
    {"AxRequestVqloginSKey", "AxRequestVqloginSKey(char const *,bool)"},
    {"AxRequestMurmurAccessKey", "AxRequestMurmurAccessKey(char const *,char const *,bool)"},
    {"AxSendMurmurText", "AxSendMurmurText(char const *,char const *,char const *)"},
    {"AxSendMurmurUrlPic", "AxSendMurmurUrlPic(char const *,char const *,char const *)"},
    {"AxCheckMurmurIsFans", "AxCheckMurmurIsFans(char const *)"},
    {"AxMurmurFollow", "AxMurmurFollow(char const *,char const *)"},
    {"AxDynamicResCfgPullReq", "AxDynamicResCfgPullReq()"},
    {"AxGenericReq", "AxGenericReq(AxSC_GENERIC_CHANNEL_DATA)"},
    {"AxConsoleScriptReq", "AxConsoleScriptReq(AxCONSOLE_SCRIPT_REQ)"},
    {"AxSC_GENERIC_CHANNEL_DATA", "AxSC_GENERIC_CHANNEL_DATA()", "AxSC_GENERIC_CHANNEL_DATA(tagSC_GENERIC_CHANNEL const &)"},
    {"AxCONSOLE_SCRIPT_REQ", "AxCONSOLE_SCRIPT_REQ()"},
    {"AxPlay2DSound", "AxPlay2DSound(char const *,int)", "AxPlay2DSound(char const *)"},
    {"AxChange2DSoundSegment", "AxChange2DSoundSegment(int,float)"},
    {"AxSet3DSoundListenerMode", "AxSet3DSoundListenerMode(int)"},
    {"AxGetSoundLength", "AxGetSoundLength(char const *)"},
    {"AxGetBgSoundInstance", "AxGetBgSoundInstance()"},
    {"GetCurVersionString", "GetCurVersionString()"},
    {"AxRkasReportLoginQueueInfo", "AxRkasReportLoginQueueInfo(unsigned int,unsigned int,bool)"},
    {"SetNetReceiverCapacity", "SetNetReceiverCapacity(unsigned int)"},
};

TEST(GameScriptWebList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  ExpectListed(kWebAndSoundFunctions, Registered(true));
}

// One started request as the HTTP manager would have received it.
struct Started {
  int kind;
  std::string url, tag, referer, post;
  bool headers, redirects, cookie;
  int64_t speed;
};
std::vector<Started>& StartedRequests() {
  static std::vector<Started> started;
  return started;
}
bool g_refuse = false;
bool RecordStart(const HttpRequest& r, const char* post) {
  if (g_refuse) return false;
  StartedRequests().push_back({r.type, r.url ? r.url : "(null)", r.userData ? r.userData : "(null)",
                               r.referer ? r.referer : "", post ? post : "(get)", r.wantHeader, r.followRedirects,
                               r.useBrowserCookie, r.maxRecvSpeed});
  return true;
}

std::vector<std::string> g_log;
void KeepLog(const char* channel, int32_t level, const char* text) {
  g_log.push_back(std::string(channel) + " " + std::to_string(level) + " " + text);
}

struct WebWorld : ScriptTestWorld, bindingtest::HostCalls {
  using HostCalls::Check;
  using HostCalls::Held;
  using HostCalls::Run;
  using HostCalls::OwnOf;
  WebWorld() : ScriptTestWorld({"FireEvent"}) {
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    char cwd[4096];
    previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
    EXPECT_EQ(chdir(tabletest::DiskRoot().c_str()), 0);
    FcfDocument folders;
    const std::string table = "HTTPCache = UserData\\HttpCache\\\nUserData = UserData\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    platform::test::SetResource("RSA_PUBLIC_KEY", 134, signtest::Signer().publicDer);
    net.Clear();
  }
  ~WebWorld() {
    SetWebRequestStarter(nullptr);
    platform::test::ClearResources();
    if (chdir(previous.c_str()) != 0) ADD_FAILURE() << previous;
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  // Writes a cache entry of the name as a download would.
  void Cache(const std::string& name, const std::string& bytes) {
    const std::string path = AxHttpCacheFileName(name.c_str());
    CreatePathDirectories(path);
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), uint32_t(bytes.size())));
    GeFileSystem::Instance()->ClearCache();
  }
  lua_State* L = nullptr;
  std::string previous;
};

TEST(GameScriptWeb, EachCallStartsItsKindWithItsTagAndOptions) {
  WebWorld world;
  SetWebRequestStarter(&RecordStart);
  const std::string u = "http://a/b";  // 10 characters
  struct Case {
    std::string code, result;
    std::vector<Started> started;
  };
  const Case cases[] = {
      {"return G.AxHttpDownloadToCache('" + u + "', 'name', 'UNSAFE')", "ok:true",
       {{2, u, "10,4,6|" + u + "nameUNSAFE", "", "(get)", false, true, false, 0}}},
      {"return G.AxHttpDownloadToCache('" + u + "', 'n', 'SIGNED', 16777217)", "ok:true",
       {{2, u, "10,1,6|" + u + "nSIGNED", "", "(get)", false, true, false, 1024}}},
      {"return G.AxHttpDownloadToCache('" + u + "', 'n', 'x', 3)", "ok:true",
       {{2, u, "10,1,1|" + u + "nx", "", "(get)", false, true, false, 3072}}},
      {"return G.AxGetDynamicImage('" + u + "')", "ok:true", {{1, u, u, "", "(get)", false, true, false, 0}}},
      {"return G.AxCheckWebIdentical('" + u + "', 'notice')", "ok:true",
       {{3, u, "notice", "", "(get)", false, true, false, 0}}},
      {"return G.AxRequestVqloginSKey('" + u + "', true)", "ok:true", {{4, u, "1", "", "(get)", true, false, true, 0}}},
      {"return G.AxRequestVqloginSKey('" + u + "', false)", "ok:true", {{4, u, "0", "", "(get)", true, false, true, 0}}},
      {"return G.AxRequestMurmurAccessKey('" + u + "', 'http://r/', false)", "ok:true",
       {{5, u, u, "http://r/", "(get)", false, true, false, 0}}},
      {"return G.AxRequestMurmurAccessKey('" + u + "', nil, true)", "ok:true", {{5, u, u, "", "(get)", false, true, true, 0}}},
      {"return G.AxSendMurmurText('" + u + "', 'post1', 'text=hi')", "ok:true",
       {{7, u, "post1", "", "text=hi", false, true, false, 0}}},
      {"return G.AxSendMurmurUrlPic('" + u + "', 'post2', 'pic=1')", "ok:true",
       {{7, u, "post2", "", "pic=1", false, true, false, 0}}},
      {"return G.AxCheckMurmurIsFans('" + u + "')", "ok:true", {{8, u, u, "", "(get)", false, true, false, 0}}},
      {"return G.AxMurmurFollow('" + u + "', 'uid=5')", "ok:true", {{9, u, u, "", "uid=5", false, true, false, 0}}},
      // Null texts start nothing.
      {"return G.AxGetDynamicImage(nil)", "ok:false", {}},
      {"return G.AxHttpDownloadToCache('" + u + "', nil, 'UNSAFE')", "ok:false", {}},
      {"return G.AxHttpDownloadToCache('" + u + "', 'n', nil, 4)", "ok:false", {}},
      {"return G.AxCheckWebIdentical('" + u + "', nil)", "ok:false", {}},
      {"return G.AxRequestVqloginSKey(nil, true)", "ok:false", {}},
      {"return G.AxSendMurmurText('" + u + "', 'k', nil)", "ok:false", {}},
      {"return G.AxSendMurmurUrlPic(nil, 'k', 'b')", "ok:false", {}},
      {"return G.AxMurmurFollow('" + u + "', nil)", "ok:false", {}},
      {"return G.AxCheckMurmurIsFans(nil)", "ok:false", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    StartedRequests().clear();
    EXPECT_EQ(world.Eval(c.code), c.result);
    const std::vector<Started>& got = StartedRequests();
    ASSERT_EQ(got.size(), c.started.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const Started &g = got[i], &w = c.started[i];
      EXPECT_EQ(g.kind, w.kind);
      EXPECT_EQ(g.url, w.url);
      EXPECT_EQ(g.tag, w.tag);
      EXPECT_EQ(g.referer, w.referer);
      EXPECT_EQ(g.post, w.post);
      EXPECT_EQ(g.headers, w.headers);
      EXPECT_EQ(g.redirects, w.redirects);
      EXPECT_EQ(g.cookie, w.cookie);
      EXPECT_EQ(g.speed, w.speed);
    }
  }
  // A request the manager cannot start (no free task) answers false.
  g_refuse = true;
  EXPECT_EQ(world.Eval("return G.AxGetDynamicImage('" + u + "')"), "ok:false");
  g_refuse = false;
  // The overloaded names raise their messages whole.
  EXPECT_EQ(world.Eval("return G.AxHttpDownloadToCache('a', 'b')"),
            "err:Wrong arguments for overloaded function 'AxHttpDownloadToCache'\n  Possible C/C++ prototypes are:\n"
            "    AxHttpDownloadToCache(char const *,char const *,char const *,unsigned int)\n"
            "    AxHttpDownloadToCache(char const *,char const *,char const *)\n");
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache()"),
            "err:Wrong arguments for overloaded function 'AxGetTextFromCache'\n  Possible C/C++ prototypes are:\n"
            "    AxGetTextFromCache(char const *,bool)\n    AxGetTextFromCache(char const *)\n");
  EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('a', 'b', 'c')"),
            "err:Wrong arguments for overloaded function 'AxIsHttpCacheValid'\n  Possible C/C++ prototypes are:\n"
            "    AxIsHttpCacheValid(char const *,char const *)\n    AxIsHttpCacheValid(char const *)\n");
}

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(uint8_t(v >> (8 * i)));
  return s;
}

// Cache files of every shape through the three readers.
TEST(GameScriptWeb, TheCacheReadersTakeOnlyWhatTheFileHolds) {
  WebWorld world;
  const std::string page = "<p>notice</p>";
  const std::string signedPage = [&] {
    const std::vector<uint8_t> b = signtest::SignedBlock(signtest::Signer(), page);
    return std::string(b.begin(), b.end());
  }();
  struct Case {
    const char* what;
    std::string bytes;  // "(none)": no file
    std::string plain, prefixed;
    std::string md5Check;  // the check text given to AxIsHttpCacheValid
    bool valid;
  };
  const std::string zero = std::string("ab\0cd", 5);
  const Case cases[] = {
      {"plain text", page, page, "", Md5Hex(page), true},
      {"a zero byte inside", zero, "ab", "", Md5Hex(zero), true},
      {"unsafe is a digest text", page, page, "", "UNSAFE", false},
      {"upper-case digest", page, page, "", "A" + Md5Hex(page).substr(1), false},
      {"signed block", signedPage, signedPage.substr(0, 1), page, "SIGNED", true},
      {"signature length 5", Le32(5) + "hello" + "world", "\x05", "world", "SIGNED", false},
      {"signature fills the file", Le32(5) + "hello", "\x05", "", "SIGNED", false},
      {"signature length 0", Le32(0) + "hello", "", "", "SIGNED", false},
      {"signature length 2000", Le32(2000) + std::string(2000, 's') + "x", "\xD0\x07", "", "SIGNED", false},
      {"signature one past the file", Le32(6) + "hello", "\x06", "", "SIGNED", false},
      {"four bytes only", Le32(1), "\x01", "", "SIGNED", false},
      {"empty file", "", "", "", Md5Hex(""), false},
      {"no file", "(none)", "", "", Md5Hex(""), false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "entry" + std::to_string(n++);
    if (c.bytes != "(none)") world.Cache(name, c.bytes);
    EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('" + name + "')"), "ok:" + c.plain);
    EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('" + name + "', false)"), "ok:" + c.plain);
    EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('" + name + "', true)"), "ok:" + c.prefixed);
    EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('" + name + "', '" + c.md5Check + "')"),
              c.valid ? "ok:true" : "ok:false");
    // Without a check text nothing is valid.
    EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('" + name + "')"), "ok:false");
    EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('" + name + "', nil)"), "ok:false");
  }
  // A block signed by another key is not valid; a nil name reads nothing.
  const std::vector<uint8_t> stranger = signtest::SignedBlock(signtest::Stranger(), page);
  world.Cache("stranger", std::string(stranger.begin(), stranger.end()));
  EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('stranger', 'SIGNED')"), "ok:false");
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('stranger', true)"), "ok:" + page);
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache(nil)"), "ok:");
  // No dynamic image of the name: false, as for a missing file.
  EXPECT_EQ(world.Eval("return G.AxGetDynamicImageFromCache('entry0')"), "ok:false");
  EXPECT_EQ(world.Eval("return G.AxGetDynamicImageFromCache('missing')"), "ok:false");
}

// A cached picture goes to the dynamic image of its name in "Dynamics", which takes the file's
// size and is held by the imageset alone afterwards; bytes that are no picture still count as
// handed over; no file, an empty one or no imageset hand nothing.
TEST(GameScriptWeb, ACachedPictureFillsTheDynamicImageOfItsName) {
  NullRendererScope renderer;  // a dynamic image takes its size with its texture
  ASSERT_TRUE(renderer.ok);
  WebWorld world;
  // The screen module and its textures go before the renderer, however the test ends.
  struct ScreenEnd {
    bool had = GeScreenModuleImpl::Peek() != nullptr;
    ~ScreenEnd() {
      if (!had) GeScreenModuleImpl::DestroyInstance();
    }
  } screenEnd;
  auto* dynamics = dynamic_cast<GeDynamicImageset*>(GeScreenModuleImpl::Instance()->GetDynamicImageset("Dynamics"));
  ASSERT_NE(dynamics, nullptr);
  std::vector<uint8_t> picture;
  const std::vector<uint8_t> texels(12 * 6 * 4, 0xC0);
  ASSERT_TRUE(platform::png::EncodePng(texels.data(), 12, 6, true, picture));
  world.Cache("notice", std::string(picture.begin(), picture.end()));

  world.Cache("junk", "not a picture");
  world.Cache("blank", "");
  const struct {
    const char* name;
    const char* result;
    float width, height;  // the image afterwards; -1: no image made
  } cases[] = {
      {"notice", "ok:true", 12, 6}, {"junk", "ok:true", 0, 0}, {"blank", "ok:false", -1, -1}, {"absent", "ok:false", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.Eval(std::string("return G.AxGetDynamicImageFromCache('") + c.name + "')"), c.result);
    const auto& images = dynamics->GetImages();
    const auto found = images.find(c.name);
    if (c.width < 0) {
      EXPECT_EQ(found, images.end());
      continue;
    }
    ASSERT_NE(found, images.end());
    EXPECT_EQ(found->second->GetRefCount(), 1) << "no reference kept beyond the imageset's";
    EXPECT_EQ(found->second->GetSize().w, c.width);
    EXPECT_EQ(found->second->GetSize().h, c.height);
  }
  // Without the imageset nothing is handed over.
  GeScreenModuleImpl::Instance()->DestroyImageset(dynamics);
  EXPECT_EQ(world.Eval("return G.AxGetDynamicImageFromCache('notice')"), "ok:false");
}

struct Event {
  std::string name;
  std::vector<std::string> args;
};
std::vector<Event> Events(RecordingScriptModule& scripts) {
  std::vector<Event> out;
  for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) {
    Event e;
    for (size_t i = 0; i < c.args.size(); ++i) (i == 0 ? e.name : e.args.emplace_back()) = c.args[i].text;
    out.push_back(e);
  }
  scripts.Recorder().Clear();
  return out;
}

// However the test ends, a failed assertion included: the server stops (its connections cut),
// so every transfer still running fails at once, and the manager is pumped empty, leaving no
// transfer to a later test.
struct TransfersEnd {
  LoopbackHttpServer& server;
  GeHttpService& service;
  RecordingScriptModule& scripts;
  ~TransfersEnd() {
    server.Stop();
    GeHttpMgr& manager = GeHttpMgr::Instance();
    for (int frame = 0; frame < 10000 && (manager.GetRunningCount() > 0 || manager.HasDoneTasks()); ++frame) {
      service.Pump();
      usleep(1000);
    }
    EXPECT_EQ(manager.GetRunningCount(), 0) << "transfers left running";
    Events(scripts);
  }
};

// Downloads from a loopback server through the real manager: stored when the check passes, the
// older file kept when it fails; 32 transfers in flight refuse the next.
TEST(GameScriptWeb, DownloadsOverLoopbackAreCheckedThenStored) {
  WebWorld world;
  LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  const std::string page = "<p>渡口</p>";
  const std::vector<uint8_t> block = signtest::SignedBlock(signtest::Signer(), page);
  server.Serve("/page", LoopbackHttpServer::Route::Reply(200, page));
  server.Serve("/signed", LoopbackHttpServer::Route::Reply(200, std::string(block.begin(), block.end())));
  server.Serve("/other", LoopbackHttpServer::Route::Reply(200, "other"));
  GeHttpService service;
  RegisterWebServiceCallbacks(service);
  GeHttpMgr& manager = GeHttpMgr::Instance();
  const TransfersEnd ending{server, service, world.scripts};
  // The events of one request, pumped until its transfer has ended: a request that did not start
  // or ended without an event gives none at once.
  const auto run = [&](const std::string& code) {
    Events(world.scripts);
    std::vector<Event> events;
    const std::string started = world.Eval(code);
    EXPECT_EQ(started, "ok:true") << code;
    if (started != "ok:true") return events;
    for (int frame = 0; frame < 10000 && events.empty(); ++frame) {
      service.Pump();
      events = Events(world.scripts);
      if (!events.empty() || (manager.GetRunningCount() == 0 && !manager.HasDoneTasks())) break;
      usleep(1000);
    }
    return events;
  };
  struct Case {
    std::string path, check;
    std::vector<std::string> event;  // name, URL, reason
    std::string stored;
  };
  const std::string md5 = Md5Hex(page);
  const Case cases[] = {
      {"/page", "UNSAFE", {"HTTPCacheReady", server.Url("/page"), "false"}, page},
      {"/page", md5, {"HTTPCacheReady", server.Url("/page"), "false"}, page},
      {"/signed", "SIGNED", {"HTTPCacheReady", server.Url("/signed"), "false"}, std::string(block.begin(), block.end())},
      // The wrong digest keeps the signed file of the case before.
      {"/other", md5, {"HTTPCacheFailed", server.Url("/other"), "VERIFY_ERROR"}, std::string(block.begin(), block.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.check);
    const std::vector<Event> events =
        run("return G.AxHttpDownloadToCache('" + server.Url(c.path) + "', 'board', '" + c.check + "')");
    std::string names;
    for (const Event& e : events) names += " " + e.name;
    ASSERT_EQ(events.size(), 1u) << names;
    std::vector<std::string> got{events[0].name};
    got.insert(got.end(), events[0].args.begin(), events[0].args.end());
    EXPECT_EQ(got, c.event);
    GeFileSystem::Instance()->ClearCache();
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(AxHttpCacheFileName("board").c_str(), 0));
    ASSERT_TRUE(file);
    std::string bytes(file->GetSize(), '\0');
    ASSERT_EQ(file->Read(bytes.data(), uint32_t(bytes.size())), bytes.size());
    EXPECT_EQ(bytes, c.stored);
  }
  EXPECT_EQ(world.Eval("return G.AxIsHttpCacheValid('board', 'SIGNED')"), "ok:true");
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('board', true)"), "ok:" + page);

  // Every task held: the 33rd request is refused.
  server.Serve("/held", LoopbackHttpServer::Route::Reply(200, "late", true));
  const std::string held = server.Url("/held");
  for (size_t i = 0; i < GeHttpMgr::kMaxTasks; ++i)
    ASSERT_EQ(world.Eval("return G.AxCheckMurmurIsFans('" + held + "')"), "ok:true") << i;
  EXPECT_EQ(world.Eval("return G.AxCheckMurmurIsFans('" + held + "')"), "ok:false");
  server.ReleaseHeld();
  for (int frame = 0; frame < 10000 && (manager.GetRunningCount() > 0 || manager.HasDoneTasks()); ++frame) {
    service.Pump();
    usleep(1000);
  }
  EXPECT_EQ(manager.GetRunningCount(), 0);
}

// The record of the one message sent, as long as the expected one (the unpacked body is the
// whole message union).
Bytes Body(const RecordingNetSystem& net, int id, size_t size) {
  const auto sent = net.Sent();
  if (sent.size() != 1 || sent[0].id != id || sent[0].body.size() < size) {
    ADD_FAILURE() << "expected one message " << id << ", got " << sent.size();
    return {};
  }
  return Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(size));
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// 800, 17000 and 5122 as the server reads them.
TEST(GameScriptWeb, TheChannelRecordsLeaveByteForByte) {
  WebWorld world;
  ASSERT_TRUE(world.net.ok());
  EXPECT_EQ(world.Eval("G.AxDynamicResCfgPullReq()"), "ok:nil");
  EXPECT_EQ(Body(world.net, 800, 4), Bytes(4, 0));

  // 17000: a 1030-byte GBK text is cut before the character that would cover the zero byte.
  world.net.Clear();
  EXPECT_EQ(world.Eval("local r = G.AxCONSOLE_SCRIPT_REQ(); r:SetTarget(2); r:SetOpType(1)\n"
                       "r:SetReqData(string.rep('a', 1022) .. string.rep('\\176\\161', 4)); r:SetReqData(nil)\n"
                       "G.AxConsoleScriptReq(r)"),
            "ok:nil");
  Bytes console(1032, 0);
  Put32(console, 0, 2);
  Put32(console, 4, 1);
  for (size_t i = 0; i < 1022; ++i) console[8 + i] = 'a';
  EXPECT_EQ(Body(world.net, 17000, console.size()), console);

  // 5122: counts one past the last entry in use; the outer type, logic id and inner type.
  world.net.Clear();
  EXPECT_EQ(world.Eval("local r = G.AxSC_GENERIC_CHANNEL_DATA()\n"
                       "assert(r:GetMsgType() == 0 and r:GetMsgLogicId() == 0)\n"
                       "r:SetMsgLogicId(9); r:SelectServerChannel(2); r:SetMsgType(3); r:SetMsg32(5, 7)\n"
                       "r:SetMsg32(64, 1); r:SetMsg64(1, G.AxIdType(5, 1)); r:SetMsg64(64, G.AxIdType(1, 1))\n"
                       "r:SetMsgChar(2, 'ab'); r:SetMsgChar(3, nil); r:SetMsgChar(64, 'x')\n"
                       "assert(r:GetMsg32(64) == 0 and r:GetMsgChar(3) == '' and r:GetMsg32Length() == 64)\n"
                       "local id = r:GetMsg64(1); local t = id:ToString(); id:Plus(1)\n"
                       "assert(r:GetMsg64(1):ToString() == t and id:ToString() ~= t)\n"
                       "G.AxGenericReq(r)"),
            "ok:nil");
  Bytes generic(2840, 0);
  Put32(generic, 0, 2);
  Put32(generic, 4, 9);
  Put32(generic, 8, 3);
  Put32(generic, 12, 6);
  Put32(generic, 16 + 5 * 4, 7);
  Put32(generic, 272, 2);
  Put32(generic, 276 + 8, 1);  // AxIdType(high, low)
  Put32(generic, 276 + 12, 5);
  Put32(generic, 788, 3);
  generic[792 + 64] = 'a', generic[792 + 65] = 'b';
  const Bytes sentGeneric = Body(world.net, 5122, generic.size());
  EXPECT_EQ(sentGeneric, generic);

  // A new record goes to the world server with nothing counted; a record copied from GetData.
  world.net.Clear();
  EXPECT_EQ(world.Eval("local r = G.AxSC_GENERIC_CHANNEL_DATA(); r:SetMsg32(0, 4)\n"
                       "local copy = G.AxSC_GENERIC_CHANNEL_DATA(r:GetData()); G.AxGenericReq(copy)\n"
                       "return G.AxSC_GENERIC_CHANNEL_DATA(1)"),
            "err:Wrong arguments for overloaded function 'new_AxSC_GENERIC_CHANNEL_DATA'\n  Possible C/C++ prototypes "
            "are:\n    AxSC_GENERIC_CHANNEL_DATA()\n    AxSC_GENERIC_CHANNEL_DATA(tagSC_GENERIC_CHANNEL const &)\n");
  Bytes fresh(2840, 0);
  Put32(fresh, 0, 1);
  Put32(fresh, 12, 1);
  Put32(fresh, 16, 4);
  EXPECT_EQ(Body(world.net, 5122, fresh.size()), fresh);

  // Without a connection 800 writes its line to "Assert"; the others send nothing.
  world.net.SetConnected(false);
  world.net.Clear();
  const GeLogHook before = GetLogHook();
  SetLogHook(&KeepLog);
  g_log.clear();
  EXPECT_EQ(world.Eval("G.AxDynamicResCfgPullReq(); G.AxGenericReq(G.AxSC_GENERIC_CHANNEL_DATA())"), "ok:nil");
  SetLogHook(before);
  EXPECT_TRUE(world.net.Sent().empty());
  bool found = false;
  for (const std::string& line : g_log)
    found = found || line == "Assert 300 ..\\..\\GameSource\\AxGameScript\\AxExportDynamicResCfg(30)";
  EXPECT_TRUE(found) << ::testing::PrintToString(g_log);
}

// The channel records' constructors and methods check under their own names, their pointer
// failures under the class's; the requests take their records by value; the header's constants.
TEST(GameScriptWeb, TheChannelRecordsCheckUnderTheirOwnNames) {
  WebWorld world;
  world.Run("gr = G.AxSC_GENERIC_CHANNEL_DATA() cr = G.AxCONSOLE_SCRIPT_REQ()");
  world.Check({
      {"return G.AxSC_GENERIC_CHANNEL_DATA(gr:GetData(), 1)",
       "err:Wrong arguments for overloaded function 'new_AxSC_GENERIC_CHANNEL_DATA'\n  Possible C/C++ prototypes are:\n"
       "    AxSC_GENERIC_CHANNEL_DATA()\n    AxSC_GENERIC_CHANNEL_DATA(tagSC_GENERIC_CHANNEL const &)\n"},
      {"return gr:GetMsgLogicId(1)", "err:Error in GetMsgLogicId expected 1..1 args, got 2"},
      {"return gr:SetMsgLogicId()", "err:Error in SetMsgLogicId expected 2..2 args, got 1"},
      {"return gr:SetMsgLogicId(-1)", "err:number must not be negative"},
      {"return gr:SelectServerChannel('x')", "err:Error in SelectServerChannel (arg 2), expected 'int' got 'string'"},
      {"return gr:GetMsg32()", "err:Error in GetMsg32 expected 2..2 args, got 1"},
      {"return gr:SetMsg32(1)", "err:Error in SetMsg32 expected 3..3 args, got 2"},
      {"return gr:GetMsg64(true)", "err:Error in GetMsg64 (arg 2), expected 'unsigned int' got 'boolean'"},
      {"return gr:SetMsg64(0, 5)", "err:Error in SetMsg64 (arg 3), expected 'AxIdType' got 'number'"},
      {"return gr:SetMsgChar(0)", "err:Error in SetMsgChar expected 3..3 args, got 2"},
      {"return gr:GetData(1)", "err:Error in GetData expected 1..1 args, got 2"},
      {"local f = gr.GetMsg32 return f(cr, 0)",
       "err:Error in AxSC_GENERIC_CHANNEL_DATA_GetMsg32 (arg 1), expected 'AxSC_GENERIC_CHANNEL_DATA *' got "
       "'AxCONSOLE_SCRIPT_REQ *'"},
      {"return gr:GetMsg32Length() .. ' ' .. gr:GetMsg64Length() .. ' ' .. gr:GetMsgCharLength()", "ok:64 64 64"},
      {"return G.AxCONSOLE_SCRIPT_REQ(1)", "err:Error in AxCONSOLE_SCRIPT_REQ expected 0..0 args, got 1"},
      {"return cr:SetTarget()", "err:Error in SetTarget expected 2..2 args, got 1"},
      {"return cr:SetOpType('x')", "err:Error in SetOpType (arg 2), expected 'int' got 'string'"},
      {"return cr:SetReqData()", "err:Error in SetReqData expected 2..2 args, got 1"},
      {"return cr:GetData(1)", "err:Error in GetData expected 1..1 args, got 2"},
      // The console copy is a handle without a class or members.
      {"local d = cr:GetData() return tostring(G.tagCONSOLE_SCRIPT_REQ) .. ' ' .. type(d) .. ' ' .. "
       "tostring(pcall(function() return d.target end))",
       "ok:nil userdata false"},
      {"return G.AxGenericReq(nil)", "err:Error in AxGenericReq (arg 1), expected 'AxSC_GENERIC_CHANNEL_DATA' got 'nil'"},
      {"return G.AxConsoleScriptReq(gr)",
       "err:Error in AxConsoleScriptReq (arg 1), expected 'AxCONSOLE_SCRIPT_REQ *' got 'AxSC_GENERIC_CHANNEL_DATA *'"},
      {"return G.AxRkasReportLoginQueueInfo(1, 1, 1)",
       "err:Error in AxRkasReportLoginQueueInfo (arg 3), expected 'bool' got 'number'"},
      {"return G.AXE_GSC_REQ_MSG_WORLD .. ' ' .. G.AXE_GSC_REQ_MSG_SCENE .. ' ' .. G.SC_GENERIC_DATA_STR_LEN",
       "ok:1 2 32"},
  });
  world.Run("gr = nil cr = nil");
}

// The launcher's values: the account number under both names, the jump signature as the
// hand-off wrote it, the selected zone's id or 4294967295 when the selection lies outside the list.
TEST(GameScriptWeb, TheLauncherValuesAnswerFromTheLaunchRecord) {
  WebWorld world;
  SetCurrentAccountNumber(4000000000u);
  SetJumpSig("00FFA1");
  EXPECT_EQ(world.Eval("return G.AxGetPZNum() .. ' ' .. G.AxGetRoleAccount() .. ' ' .. G.AxGetPZJumpSig()"),
            "ok:4000000000 4000000000 00FFA1");
  EXPECT_EQ(world.Eval("return G.AxGetPZNum(1)"), "err:Error in AxGetPZNum expected 0..0 args, got 1");
  SetCurrentAccountNumber(0);
  SetJumpSig("");
  EXPECT_EQ(world.Eval("return G.AxGetPZNum() .. ' [' .. G.AxGetPZJumpSig() .. ']'"), "ok:0 []");

  const struct {
    std::vector<uint32_t> zones;
    uint32_t selected;
    const char* id;
  } cases[] = {
      {{11, 4000000001u}, 1, "ok:4000000001"},
      {{11, 12}, 0, "ok:11"},
      {{11, 12}, 2, "ok:4294967295"},
      {{}, 0, "ok:4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    platform::selproxy::LaunchRecordWriter writer;
    writer.SetUserId(7).SetSelectedZone(c.selected);
    for (uint32_t id : c.zones) writer.AddZone(id, "zone");
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    writer.FillRecord(record.data());
    LaunchInfo::Store(record.data());
    EXPECT_EQ(world.Eval("return G.AxGetServerZoneId()"), c.id);
  }
  std::vector<uint8_t> record(launch_layout::kSize, 0);
  platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
  LaunchInfo::Store(record.data());
}

// The events of the requests started, pumped until count events have come or no transfer is
// left.
std::vector<Event> PumpEvents(WebWorld& world, GeHttpService& service, size_t count) {
  GeHttpMgr& manager = GeHttpMgr::Instance();
  std::vector<Event> events;
  for (int frame = 0; frame < 10000 && events.size() < count; ++frame) {
    service.Pump();
    for (Event& e : Events(world.scripts)) events.push_back(std::move(e));
    if (events.size() >= count || (manager.GetRunningCount() == 0 && !manager.HasDoneTasks())) break;
    usleep(1000);
  }
  return events;
}
std::vector<std::string> Flat(const Event& e) {
  std::vector<std::string> out{e.name};
  out.insert(out.end(), e.args.begin(), e.args.end());
  return out;
}
std::string CachedBytes(const std::string& name) {
  GeFileSystem::Instance()->ClearCache();
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(name.c_str(), 0));
  if (!file) return "(none)";
  std::string bytes(file->GetSize(), '\0');
  return file->Read(bytes.data(), uint32_t(bytes.size())) == bytes.size() ? bytes : "(short)";
}

// Answers over a loopback server: a redirect is followed by every kind but the login key's, which
// hands over the redirect's own headers; a slow body holds its event back, and of two downloads to
// one name the one that ends last is the file; the web copy of a key is new once, then identical
// until the page changes; a token answer's last value without its "&" is empty. Neither the
// tokens nor the jump signature reach the log.
TEST(GameScriptWeb, WebAnswersOverLoopbackRaiseTheirEvents) {
  WebWorld world;
  LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  GeHttpService service;
  RegisterWebServiceCallbacks(service);
  const TransfersEnd ending{server, service, world.scripts};
  // The log kept and the launcher's values set for the test alone, however it ends.
  struct Secrets {
    GeLogHook before = GetLogHook();
    Secrets() {
      SetLogHook(&KeepLog);
      g_log.clear();
      SetJumpSig("5EC2E7A1");
      SetCurrentAccountNumber(42);
    }
    ~Secrets() {
      SetLogHook(before);
      SetJumpSig("");
      SetCurrentAccountNumber(0);
    }
  } secrets;

  LoopbackHttpServer::Route moved = LoopbackHttpServer::Route::Redirect(302, server.Url("/page"));
  moved.body = "moved";
  server.Serve("/moved", moved);
  server.Serve("/page", LoopbackHttpServer::Route::Reply(200, "page"));
  server.Serve("/late", LoopbackHttpServer::Route::Reply(200, "late body", true));
  server.Serve("/quick", LoopbackHttpServer::Route::Reply(200, "quick body"));
  server.Serve("/token", LoopbackHttpServer::Route::Reply(200, "openid=OPEN&access_token=T0KEN-SECRET&errorCode=0"));
  server.Serve("/news", LoopbackHttpServer::Route::Reply(200, "news 1"));
  const std::string moved302 = server.Url("/moved");
  Events(world.scripts);  // the world's own

  // Redirects: the cache download lands on the page, the login key keeps the 302 and its headers.
  EXPECT_EQ(world.Eval("return G.AxHttpDownloadToCache('" + moved302 + "', 'moved', 'UNSAFE')"), "ok:true");
  std::vector<Event> events = PumpEvents(world, service, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Flat(events[0]), (std::vector<std::string>{"HTTPCacheReady", moved302, "false"}));
  EXPECT_EQ(CachedBytes(AxHttpCacheFileName("moved")), "page");
  const size_t pagesBefore = server.Requests().size();
  EXPECT_EQ(world.Eval("return G.AxRequestVqloginSKey('" + moved302 + "', true)"), "ok:true");
  events = PumpEvents(world, service, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "VqLoginSKeyReady");
  ASSERT_EQ(events[0].args.size(), 2u);
  EXPECT_NE(events[0].args[0].find("302"), std::string::npos) << events[0].args[0];
  EXPECT_NE(events[0].args[0].find("Location: " + server.Url("/page")), std::string::npos) << events[0].args[0];
  EXPECT_EQ(events[0].args[1], "true");
  EXPECT_EQ(server.Requests().size(), pagesBefore + 1) << "the redirect is not followed";

  // A slow body: the quick download to the same name ends first, the slow one last and stays.
  EXPECT_EQ(world.Eval("return G.AxHttpDownloadToCache('" + server.Url("/late") + "', 'board', 'UNSAFE')"), "ok:true");
  for (int frame = 0; frame < 10000 && server.HeldCount() == 0; ++frame) {
    service.Pump();
    usleep(1000);
  }
  ASSERT_EQ(server.HeldCount(), 1);
  EXPECT_EQ(world.Eval("return G.AxHttpDownloadToCache('" + server.Url("/quick") + "', 'board', 'UNSAFE')"), "ok:true");
  events = PumpEvents(world, service, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Flat(events[0]), (std::vector<std::string>{"HTTPCacheReady", server.Url("/quick"), "false"}));
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('board')"), "ok:quick body");
  server.ReleaseHeld();
  events = PumpEvents(world, service, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Flat(events[0]), (std::vector<std::string>{"HTTPCacheReady", server.Url("/late"), "false"}));
  EXPECT_EQ(world.Eval("return G.AxGetTextFromCache('board')"), "ok:late body");

  // The web copy per account and role: new, identical, new once the page changed, identical.
  const std::string news = server.Url("/news");
  const std::string copy = PathManager::Instance()->GetFolder("UserData") + std::string("42\\") + kSelfName + "\\" +
                           Md5Hex("notice");
  for (const auto& [body, identical] : std::vector<std::pair<std::string, const char*>>{
           {"news 1", "false"}, {"news 1", "true"}, {"news 2", "false"}, {"news 2", "true"}}) {
    SCOPED_TRACE(body);
    server.Serve("/news", LoopbackHttpServer::Route::Reply(200, body));
    EXPECT_EQ(world.Eval("return G.AxCheckWebIdentical('" + news + "', 'notice')"), "ok:true");
    events = PumpEvents(world, service, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Flat(events[0]), (std::vector<std::string>{"CheckWebIdenticalResult", "notice", identical}));
    EXPECT_EQ(CachedBytes(copy), body);
  }

  // The token answer: its last value has no "&" after it, so it is empty.
  EXPECT_EQ(world.Eval("return G.AxRequestMurmurAccessKey('" + server.Url("/token") + "', 'http://r/', false)"),
            "ok:true");
  events = PumpEvents(world, service, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Flat(events[0]), (std::vector<std::string>{"MurmurAuthorized", "T0KEN-SECRET", "OPEN", ""}));
  EXPECT_EQ(server.Requests().back().Header("referer"), "http://r/");
  EXPECT_EQ(world.Eval("return G.AxGetPZJumpSig()"), "ok:5EC2E7A1");

  for (const std::string& line : g_log) {
    EXPECT_EQ(line.find("T0KEN-SECRET"), std::string::npos) << line;
    EXPECT_EQ(line.find("5EC2E7A1"), std::string::npos) << line;
  }
}

// 5123 hands the scripts the received record as their own object, a short body filling what it
// holds.
TEST(GameScriptWeb, TheServersAnswersReachTheScriptsAsRecords) {
  WebWorld world;
  ASSERT_EQ(world.Eval("function FireEvent(name, a)\n"
                       "  if name == 'OnGenericGscRsp' then answers[#answers + 1] = a end\n"
                       "end\n"
                       "answers = {}"),
            "ok:nil");
  SC_GENERIC_CHANNEL answer{};
  answer.msg_type = 2;
  answer.logic_id = 7;
  answer.msg_data.msg_type = 3;
  answer.msg_data.int_count = 2;
  answer.msg_data.int_data[1] = -5;
  answer.msg_data.u64_data[0] = 0x100000002ull;
  std::memcpy(answer.msg_data.str_data[63].str, "ferry", 6);
  On_SC_MSGID_GENERIC_GSC_RSP(&answer, int(sizeof answer));
  const int32_t shortBody[3] = {1, 9, 4};
  On_SC_MSGID_GENERIC_GSC_RSP(shortBody, int(sizeof shortBody));
  world.Check({
      {"return #answers", "ok:2"},
      {"local r = answers[1] return r:GetMsgLogicId() .. ' ' .. r:GetMsgType() .. ' ' .. r:GetMsg32(1) .. ' ' .. "
       "r:GetMsg64(0):ToString() .. ' ' .. r:GetMsgChar(63)",
       "ok:7 3 -5 4294967298 ferry"},
      {"local r = answers[2] return r:GetMsgLogicId() .. ' ' .. r:GetMsgType() .. ' ' .. r:GetMsg32(0) .. ' [' .. "
       "r:GetMsgChar(0) .. ']'",
       "ok:9 4 0 []"},
  });
  ASSERT_EQ(world.Eval("first = answers[1]"), "ok:nil");
  EXPECT_EQ(world.OwnOf("first"), 1) << "the script's own copy";
  ASSERT_NE(world.Held<AxSC_GENERIC_CHANNEL_DATA>("first"), nullptr);
  EXPECT_EQ(world.Held<AxSC_GENERIC_CHANNEL_DATA>("first")->data.msg_type, 2);

  ASSERT_EQ(world.Eval("first = nil answers = nil"), "ok:nil");
  world.scripts.Recorder().Define("FireEvent");
}

}  // namespace gamescript_web_test
