// The answers of finished HTTP requests: the cache with its checks and files, the web identity
// copies, the login key and the microblog answers, each as script events.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxWebServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeFileName.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/SignedData.h"
#include "net/GeHttpService.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/TestSignatureKey.h"

namespace webservices {
namespace {

namespace pt = platform::test;

// One FireEvent call as the tests compare it: the call's first argument becomes the name and the
// rest follow in order, each in its text form.
struct Event {
  std::string name;
  std::vector<std::string> args;  // texts, booleans as "true"/"false"
};

// Returns the events recorded since the previous call and empties the recorder, so each check sees
// only what its own callback fired. Calling it twice in a row gives an empty list the second time.
std::vector<Event> Events(RecordingScriptModule& scripts) {
  std::vector<Event> out;
  for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) {
    Event e;
    // emplace_back returns a reference to the new string, so the one assignment fills either the
    // name (argument 0) or a fresh entry of args.
    for (size_t i = 0; i < c.args.size(); ++i) (i == 0 ? e.name : e.args.emplace_back()) = c.args[i].text;
    out.push_back(e);
  }
  scripts.Recorder().Clear();
  return out;
}

// A result as the service hands it over; the buffers point into the given texts.
HttpResult Result(int type, const std::string& tag, int code, std::string& body, std::string* header = nullptr) {
  // The text behind body and header is borrowed, not copied, which is why they are taken as
  // non-const references: the strings must outlive the use of the result.
  HttpResult r;
  r.type = type;
  r.userData = tag;
  r.code = code;
  // An empty text is handed over as a null pointer with length 0, which is how the tests below
  // express an answer without a body.
  r.body = body.empty() ? nullptr : body.data();
  r.bodyLength = uint32_t(body.size());
  // Without a header argument the result keeps the header fields of a default HttpResult; the
  // login key test uses this for its refused call.
  if (header) {
    r.header = header->data();
    r.headerLength = uint32_t(header->size());
  }
  return r;
}

// Reads a whole file through the game's file system. The markers "(none)" and "(short)" stand in
// for content, so a missing file can be compared before and after a callback just like an existing
// one.
std::string ReadBack(const std::string& path) {
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return "(none)";
  std::string bytes(file->GetSize(), '\0');
  if (!bytes.empty() && file->Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) return "(short)";
  return bytes;
}

// Looks the key up at each call, so it gives the test folders only after SetUp has added them to
// the PathManager.
std::string Folder(const char* key) { return PathManager::Instance()->GetFolder(key); }

// The disk path the file system writes a name to (its folders made).
std::string DiskPathOf(const std::string& name) {
  // The folders must exist before the probe is opened. The probe is a neighbour of the wanted
  // name, so the wanted file itself is not touched while its source is found out.
  CreatePathDirectories(name);
  const std::string probe = name + ".probe";
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(probe.c_str(), 1));
  if (!file) return std::string();
  // The source is fetched while the file is open but used after the file is closed; it has to
  // belong to the file system and not to the file.
  GeFileSource* source = file->GetSource();
  file.reset();
  std::string normalized = name, full, probeName = probe, probeFull;
  // Normalising changes the string in place, hence the copy of name. An empty result means that
  // the path could not be found, and the caller has to check for it.
  if (!NormalizeSafeFileName(normalized) || !source->GetFullPath(normalized, full)) return std::string();
  // The probe has served its purpose and is removed from the disk by its own full path.
  if (NormalizeSafeFileName(probeName) && source->GetFullPath(probeName, probeFull)) unlink(probeFull.c_str());
  return full;
}

// Gives each test recorded script events, stored tables and a working directory inside the test
// disk root. The player id, the account number and the resources outlive a test object, so
// TearDown resets them.
class WebServicesTest : public ::testing::Test {
protected:
  // The file system's folder source and the folders the callbacks make are one folder.
  void SetUp() override {
    // The old directory is remembered before anything can fail, because TearDown runs even when an
    // assertion in SetUp stops it. The folders below are relative names, so the change of
    // directory decides where they lie.
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(tabletest::DiskRoot().c_str()), 0);
    FcfDocument folders;
    const std::string table = "HTTPCache = UserData\\HttpCache\\\nUserData = UserData\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    // The callbacks check signatures against this key: blocks signed by Signer() pass and those of
    // Stranger() do not.
    pt::SetResource("RSA_PUBLIC_KEY", 134, signtest::Signer().publicDer);
  }
  void TearDown() override {
    // ADD_FAILURE records the problem without leaving the function, so the resets after it still
    // run.
    if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << previous_;
    pt::ClearResources();
    SetTestMainPlayerId(0);
    SetCurrentAccountNumber(0);
  }
  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent"}};
  std::string previous_;
};

// Builds a well-formed cache tag: three byte lengths, a bar, then the fields joined without
// separators. Key "k1", path "a" and mode "UNSAFE" give "2,1,6|k1aUNSAFE".
std::string Lengths(const std::string& key, const std::string& path, const std::string& mode) {
  return std::to_string(key.size()) + "," + std::to_string(path.size()) + "," + std::to_string(mode.size()) + "|" + key +
         path + mode;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Overwrites the first four bytes of a signed block, which hold the signature's length with the
// lowest byte first: 1025 (0x401) becomes 01 04 00 00. The block is a copy, so the caller's stays
// intact, and it must hold at least four bytes.
std::string WithSignatureLength(std::string block, uint32_t length) {
  for (int i = 0; i < 4; ++i) block[i] = char(uint8_t(length >> (8 * i)));
  return block;
}

// A tag is split only if its header has two commas and a bar and the three lengths add up to what
// follows the first bar. Otherwise the whole tag comes back as the key, with path and mode empty.
TEST(HttpCacheTag, SplitsOnlyWellFormedTags) {
  struct Case {
    std::string tag, key, path, mode;
  };
  const Case cases[] = {
      {"3,4,6|keyp/a1UNSAFE", "key", "p/a1", "UNSAFE"},         // 19 characters, bar at 5
      {"3,4,6|keyp/aUNSAFE", "3,4,6|keyp/aUNSAFE", "", ""},     // 18: the whole tag is the key
      {"0,0,0|", "", "", ""},
      {"1,1|ab", "1,1|ab", "", ""},                             // one comma
      {"1,1,1,0|abc", "1,1,1,0|abc", "", ""},                   // three
      {"1,1,1abc", "1,1,1abc", "", ""},                         // no bar
      {"-1,2,2|abcd", "-1,2,2|abcd", "", ""},
      {"99999999999,1,1|ab", "99999999999,1,1|ab", "", ""},
      {"1,1,3|a|b|c", "a", "|", "b|c"},                         // bars inside the fields
      {" 2,x,3|abSIG", "ab", "", "SIG"},                        // atoi reads "x" as 0
  };
  for (const Case& c : cases) {
    const HttpCacheTag t = SplitHttpCacheTag(c.tag);
    EXPECT_EQ(t.key, c.key) << c.tag;
    EXPECT_EQ(t.path, c.path) << c.tag;
    EXPECT_EQ(t.mode, c.mode) << c.tag;
  }
}

// Each answer of kind 2: the event, its reason and the file under the MD5 name of the path.
TEST_F(WebServicesTest, CacheChecksThenWritesUnderTheMd5Name) {
  // The page holds multi-byte characters, so sizes and digests here are counted over bytes, not
  // letters.
  const std::string page = "<html>墨川</html>";
  const std::string signedPage = Text(signtest::SignedBlock(signtest::Signer(), page));
  const std::string strangerPage = Text(signtest::SignedBlock(signtest::Stranger(), page));
  struct Case {
    const char* what;
    std::string tag;
    int code;
    std::string body;
    std::vector<std::string> event;  // name, key, reason
    // Serves twice: as the expected return value of OnWebCache and as whether the target file then
    // holds the body.
    bool stored;
  };
  const std::string path = "web\\..\\..\\notice.html";  // a path only names the file
  // The order matters, since the cases share one target file and a refused answer must leave the
  // content of the last accepted one. In the malformed tag the lengths add up to 10 but only 9
  // characters follow the bar, so the event carries the whole tag as its key.
  const Case cases[] = {
      {"unsafe", Lengths("k1", path, "UNSAFE"), 0, page, {"HTTPCacheReady", "k1", "false"}, true},
      {"md5 match", Lengths("k2", path, Md5Hex(page)), 0, page, {"HTTPCacheReady", "k2", "false"}, true},
      {"md5 upper-case", Lengths("k3", path, "D41D8CD98F00B204E9800998ECF8427E"), 0, "", {"HTTPCacheFailed", "k3", "VERIFY_ERROR"}, false},
      {"md5 mismatch", Lengths("k4", path, Md5Hex("other")), 0, page, {"HTTPCacheFailed", "k4", "VERIFY_ERROR"}, false},
      {"malformed tag", "2,2,6|k5xxUNSAF", 0, page, {"HTTPCacheFailed", "2,2,6|k5xxUNSAF", "VERIFY_ERROR"}, false},
      {"signed", Lengths("k6", path, "SIGNED"), 0, signedPage, {"HTTPCacheReady", "k6", "false"}, true},
      {"signature length 0", Lengths("k7", path, "SIGNED"), 0, WithSignatureLength(signedPage, 0), {"HTTPCacheFailed", "k7", "VERIFY_ERROR"}, false},
      {"signature length 1025", Lengths("k8", path, "SIGNED"), 0, WithSignatureLength(signedPage, 1025), {"HTTPCacheFailed", "k8", "VERIFY_ERROR"}, false},
      {"body shorter than S + 5", Lengths("k9", path, "SIGNED"), 0, signedPage.substr(0, 4 + 128), {"HTTPCacheFailed", "k9", "VERIFY_ERROR"}, false},
      {"another key", Lengths("ka", path, "SIGNED"), 0, strangerPage, {"HTTPCacheFailed", "ka", "VERIFY_ERROR"}, false},
      {"network failure", Lengths("kb", path, "UNSAFE"), 28, page, {"HTTPCacheFailed", "kb", "NET_ERROR"}, false},
  };
  const std::string target = Folder("HTTPCache") + Md5Hex(path);
  for (const Case& c : cases) {
    std::string body = c.body;
    GeFileSystem::Instance()->ClearCache();
    // Taken before the callback, because a refused answer is judged by the file being unchanged,
    // not by its being absent.
    const std::string before = ReadBack(target);
    EXPECT_EQ(OnWebCache(Result(2, c.tag, c.code, body)), c.stored) << c.what;
    const std::vector<Event> events = Events(scripts);
    ASSERT_EQ(events.size(), 1u) << c.what;
    std::vector<std::string> got{events[0].name};
    got.insert(got.end(), events[0].args.begin(), events[0].args.end());
    EXPECT_EQ(got, c.event) << c.what;
    // An accepted signed answer is stored whole, with its length and signature in front, so the
    // comparison is with the full body and not with the page inside it.
    EXPECT_EQ(ReadBack(target), c.stored ? c.body : before) << c.what;
  }

  // The target cannot be written (a folder stands at its temporary name): WRITE_ERROR.
  const std::string blocked = DiskPathOf(Folder("HTTPCache") + Md5Hex("blocked") + ".tmp");
  ASSERT_FALSE(blocked.empty());
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  std::string body = page;
  // The mode UNSAFE asks for no check of the content, so the blocked write is the only step left
  // that can fail.
  EXPECT_FALSE(OnWebCache(Result(2, Lengths("kc", "blocked", "UNSAFE"), 0, body)));
  const std::vector<Event> events = Events(scripts);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "HTTPCacheFailed");
  EXPECT_EQ(events[0].args, (std::vector<std::string>{"kc", "WRITE_ERROR"}));
  // The folder has to go again: left in place, it would make the mkdir above fail on a later run
  // in the same root.
  rmdir(blocked.c_str());
}

// Kind 3: the first fetch stores the content and reports it new, the same content again is
// identical, a failed fetch reports not identical and keeps the copy.
TEST_F(WebServicesTest, IdentityCheckKeepsAPerRoleCopy) {
  constexpr uint64_t kRole = 0x1234;
  // The copy's path is made of the account number, the role's name and the MD5 name of the tag, so
  // player, account and name must all be set before the first callback.
  SetTestMainPlayerId(kRole);
  SetCurrentAccountNumber(42);
  GetOrCreateBaseInfoData(kRole)->SetName("墨客");
  std::string first = "news 1", second = "news 2";
  struct Step {
    std::string* body;
    int code;
    const char* identical;
  };
  // The third step fails with code 28 while carrying the second text; the fourth then finds the
  // first text identical, which shows that the failed body was not stored. The fifth replaces the
  // copy and the sixth confirms it.
  const Step steps[] = {{&first, 0, "false"}, {&first, 0, "true"}, {&second, 28, "false"}, {&first, 0, "true"},
                        {&second, 0, "false"}, {&second, 0, "true"}};
  const std::string copy = Folder("UserData") + "42\\墨客\\" + Md5Hex("notice");
  for (const Step& s : steps) {
    GeFileSystem::Instance()->ClearCache();
    // Unlike the cache callback, this one returns true for a failed fetch too, since the scripts
    // get their answer either way.
    EXPECT_TRUE(OnWebIdentical(Result(3, "notice", s.code, *s.body)));
    const std::vector<Event> events = Events(scripts);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "CheckWebIdenticalResult");
    EXPECT_EQ(events[0].args, (std::vector<std::string>{"notice", s.identical})) << *s.body << " " << s.code;
  }
  EXPECT_EQ(ReadBack(copy), second);

  // A name that cannot stand as a folder is used by its MD5 name.
  GetOrCreateBaseInfoData(kRole)->SetName("..\\up");
  EXPECT_TRUE(OnWebIdentical(Result(3, "notice", 0, first)));
  EXPECT_EQ(ReadBack(Folder("UserData") + "42\\" + Md5Hex("..\\up") + "\\" + Md5Hex("notice")), first);
}

TEST_F(WebServicesTest, LoginKeyAndMicroblogAnswers) {
  std::string body = "ok", empty, header = "skey=abc";
  // The tag decides the event's second argument, "1" giving true and "0" false. The first argument
  // is the header text; the body only has to be there.
  EXPECT_TRUE(OnWebLoginKey(Result(4, "1", 0, body, &header)));
  EXPECT_FALSE(OnWebLoginKey(Result(4, "1", 0, body)));            // no header data
  EXPECT_FALSE(OnWebLoginKey(Result(4, "1", 0, empty, &header)));  // no body
  EXPECT_FALSE(OnWebLoginKey(Result(4, "1", 7, body, &header)));
  EXPECT_TRUE(OnWebLoginKey(Result(4, "0", 0, body, &header)));
  std::vector<Event> events = Events(scripts);
  // Five calls but two events: the three refused ones fire nothing.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].args, (std::vector<std::string>{"skey=abc", "true"}));
  EXPECT_EQ(events[1].args, (std::vector<std::string>{"skey=abc", "false"}));

  struct Auth {
    std::string body;
    // In the order of the event's arguments, access token, open ID and error code, whatever their
    // order in the body.
    std::vector<std::string> values;
  };
  const Auth auths[] = {
      {"access_token=T0K&openid=ID9&errorCode=0&", {"T0K", "ID9", "0"}},
      {"access_token=T0K&openid=ID9", {"T0K", "", ""}},  // the open ID last: no '&' after it
      {"openid=&errorCode=5&", {"", "", "5"}},
      {"nothing", {"", "", ""}},
      // A value is cut at 4095 bytes.
      {"errorCode=1&access_token=" + std::string(5000, 't') + "&openid=" + std::string(4095, 'o') + "&",
       {std::string(4095, 't'), std::string(4095, 'o'), "1"}},
  };
  for (const Auth& a : auths) {
    std::string b = a.body;
    // A body with none of the three keys still counts as handled and fires the event with three
    // empty texts; only a missing body or a failed request is refused, as checked below.
    EXPECT_TRUE(OnWebMurmurAuthorize(Result(5, "", 0, b)));
    events = Events(scripts);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "MurmurAuthorized");
    EXPECT_EQ(events[0].args, a.values) << a.body;
  }
  EXPECT_FALSE(OnWebMurmurAuthorize(Result(5, "", 0, empty)));
  EXPECT_FALSE(OnWebMurmurAuthorize(Result(5, "", 6, body)));
  EXPECT_TRUE(Events(scripts).empty());

  struct Answer {
    bool (*callback)(HttpResult);
    int type, code;
    std::string body;
    bool handled;
    std::vector<std::string> event;  // name and arguments; empty: none
  };
  // Failures differ by kind. A failed add still tells the scripts, with an empty answer and the
  // tag, yet returns false; an add that succeeds without a body fires nothing. The fans and follow
  // answers stay silent in both situations.
  const Answer answers[] = {
      {&OnWebMurmurAdd, 6, 0, "{\"ret\":0}", true, {"MurmurAddResult", "{\"ret\":0}", "tag"}},
      {&OnWebMurmurAdd, 7, 35, "{\"ret\":0}", false, {"MurmurAddResult", "", "tag"}},
      {&OnWebMurmurAdd, 6, 0, "", false, {}},
      {&OnWebMurmurCheckFans, 8, 0, "fans", true, {"MurmurCheckFansResult", "fans"}},
      {&OnWebMurmurCheckFans, 8, 1, "fans", false, {}},
      {&OnWebMurmurFollow, 9, 0, "followed", true, {"MurmurFollowResult", "followed"}},
      {&OnWebMurmurFollow, 9, 0, "", false, {}},
  };
  for (const Answer& a : answers) {
    std::string b = a.body;
    EXPECT_EQ(a.callback(Result(a.type, "tag", a.code, b)), a.handled) << a.type << " " << a.code;
    events = Events(scripts);
    // Stays empty when nothing was fired, which matches the empty event of the silent cases.
    std::vector<std::string> got;
    if (!events.empty()) {
      got.push_back(events[0].name);
      got.insert(got.end(), events[0].args.begin(), events[0].args.end());
    }
    EXPECT_EQ(got, a.event) << a.type << " " << a.code;
  }
}

// Compares the registered function pointers themselves. Kinds 6 and 7 share one callback; the
// others each have their own.
TEST(WebServiceRegistration, EveryKindGetsTheGamesCallback) {
  GeHttpService service;
  RegisterWebServiceCallbacks(service);
  EXPECT_EQ(service.GetCallback(1), &OnWebDynamicImage);
  EXPECT_EQ(service.GetCallback(2), &OnWebCache);
  EXPECT_EQ(service.GetCallback(3), &OnWebIdentical);
  EXPECT_EQ(service.GetCallback(4), &OnWebLoginKey);
  EXPECT_EQ(service.GetCallback(5), &OnWebMurmurAuthorize);
  EXPECT_EQ(service.GetCallback(6), &OnWebMurmurAdd);
  EXPECT_EQ(service.GetCallback(7), &OnWebMurmurAdd);
  EXPECT_EQ(service.GetCallback(8), &OnWebMurmurCheckFans);
  EXPECT_EQ(service.GetCallback(9), &OnWebMurmurFollow);
  HttpResult unknown;
  unknown.userData = "no such image";
  EXPECT_FALSE(OnWebDynamicImage(unknown)) << "no dynamic image of that name";
}

}  // namespace
}  // namespace webservices
