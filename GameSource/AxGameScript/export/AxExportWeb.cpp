/*
 * Starts the scripts' HTTP requests, reads back files of the HTTP cache, and sends a few server
 * messages. Each web function checks its pointers, builds a description through Request and passes
 * it to Start, which calls the replaceable g_starter; a true result means the request was started,
 * not that it has finished. The cache readers share ReadCacheFile, which finds the file by the MD5
 * of its name.
 */
#include "GameSource/AxGameScript/export/AxExportWeb.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeLog.h"
#include "engine/util/SignedData.h"
#include "net/GeHttpMgr.h"
#include "net/LaunchInfo.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr uint32_t kMaxSignatureLength = 1024;

// A null postData, not an empty one, selects the plain request, so an empty body is still posted.
bool StartWithManager(const GeHttpRequestDesc& request, const char* postData) {
  GeHttpMgr& http = GeHttpMgr::Instance();
  return postData ? http.StartPost(&request, postData) : http.StartRequest(&request);
}

// Never null: SetWebRequestStarter turns null back into StartWithManager, so Start can call it
// untested.
AxWebRequestStarter g_starter = &StartWithManager;

GeHttpRequestDesc Request(int kind, const char* url, const char* key) {
  GeHttpRequestDesc r;
  r.type = kind;
  r.url = url;
  r.userData = key;
  r.followRedirects = true;
  return r;
}

bool Start(const GeHttpRequestDesc& request, const char* postData = nullptr) { return g_starter(request, postData); }

// The whole cache file of the name; false when it is missing, empty or read short.
bool ReadCacheFile(const char* name, std::vector<uint8_t>& bytes) {
  if (!name) return false;
  const std::string path = AxHttpCacheFileName(name);
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size == 0) return false;
  bytes.assign(size, 0);
  return file->Read(bytes.data(), size) == size;
}

std::string TextUpToZero(const uint8_t* bytes, size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, size));
}

}  // namespace

void SetWebRequestStarter(AxWebRequestStarter starter) { g_starter = starter ? starter : &StartWithManager; }

bool AxGetDynamicImage(const char* url) { return url && Start(Request(1, url, url)); }

bool AxHttpDownloadToCache(const char* url, const char* name, const char* check, uint32_t speedKiB) {
  if (!url || !name || !check) return false;
  char head[48];
  // The three lengths let the joined strings be split again without separators: a 20-character
  // url, "a.png" and "SIGNED" give "20,5,6|" and then the texts. Three ints of at most 11
  // characters, the punctuation and the final zero need 37 bytes, so 48 are enough.
  std::snprintf(head, sizeof head, "%d,%d,%d|", int(std::strlen(url)), int(std::strlen(name)), int(std::strlen(check)));
  const std::string tag = std::string(head) + url + name + check;
  GeHttpRequestDesc r = Request(2, url, tag.c_str());
  // Widened before the multiplication, since the largest limit, 16777215 * 1024, does not fit 32
  // bits.
  r.maxRecvSpeed = int64_t(speedKiB & 0xFFFFFFu) * 1024;
  return Start(r);
}

bool AxCheckWebIdentical(const char* url, const char* key) { return url && key && Start(Request(3, url, key)); }

bool AxRequestVqloginSKey(const char* url, bool flag) {
  if (!url) return false;
  GeHttpRequestDesc r = Request(4, url, flag ? "1" : "0");
  r.wantHeader = true;
  // Overrides the default set by Request, so that a redirect answer is itself the result and its
  // header can be read.
  r.followRedirects = false;
  r.useBrowserCookie = true;
  return Start(r);
}

bool AxRequestMurmurAccessKey(const char* url, const char* referer, bool sendCookie) {
  if (!url) return false;
  GeHttpRequestDesc r = Request(5, url, url);
  r.referer = referer;
  r.useBrowserCookie = sendCookie;
  return Start(r);
}

// A null key becomes an empty tag, but a null body is refused, because Start would otherwise make
// a request without a post.
bool AxSendMurmurText(const char* url, const char* key, const char* body) {
  return url && body && Start(Request(7, url, key ? key : ""), body);
}

bool AxCheckMurmurIsFans(const char* url) { return url && Start(Request(8, url, url)); }

bool AxMurmurFollow(const char* url, const char* body) { return url && body && Start(Request(9, url, url), body); }

std::string AxHttpCacheFileName(const char* name) {
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("HTTPCache") : nullptr;
  return std::string(folder ? folder : "") + Md5Hex(name ? name : "");
}

// A signed file is a 4-byte length, the signature, then the text. With 300 bytes and a length of
// 128, room is 296 and the text takes up to 168 bytes from offset 132.
std::string AxGetTextFromCache(const char* name, bool signedBlock) {
  std::vector<uint8_t> bytes;
  if (!ReadCacheFile(name, bytes)) return std::string();
  if (!signedBlock) return TextUpToZero(bytes.data(), bytes.size());
  if (bytes.size() <= 4) return std::string();
  uint32_t length = 0;
  std::memcpy(&length, bytes.data(), 4);
  const size_t room = bytes.size() - 4;
  // The test against room also keeps room - length below from wrapping around. A length equal to
  // room passes and gives an empty text.
  if (length == 0 || length > kMaxSignatureLength || length > room) return std::string();
  return TextUpToZero(bytes.data() + 4 + length, room - length);
}

// The check is either the exact word "SIGNED", which has the file tested by its own signature
// block, or the MD5 the whole file must have. A missing or empty file is never valid.
bool AxIsHttpCacheValid(const char* name, const char* check) {
  std::vector<uint8_t> bytes;
  if (!check || !ReadCacheFile(name, bytes)) return false;
  if (std::string_view(check) == "SIGNED") return VerifySignedBlock(bytes.data(), int64_t(bytes.size()));
  return CheckMd5Hex(bytes.data(), int64_t(bytes.size()), check);
}

// The file is read first, so no image is requested for a name without cached data. True means the
// bytes were handed to the image, not that they decoded.
bool AxGetDynamicImageFromCache(const char* name) {
  std::vector<uint8_t> bytes;
  if (!ReadCacheFile(name, bytes)) return false;
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeDynamicImageName(name));
  auto* dynamic = dynamic_cast<GeDynamicImage*>(image.Get());
  if (!dynamic) return false;
  dynamic->LoadFileData(bytes.data(), uint32_t(bytes.size()));
  return true;
}

uint32_t AxGetPZNum() { return CurrentAccountNumber(); }

const char* AxGetPZJumpSig() { return GetJumpSig().c_str(); }

uint32_t AxGetServerZoneId() { return uint32_t(LaunchInfo::GetSelectedZoneId()); }

void AxDynamicResCfgPullReq() {
  const DYNRES_CFG_PULL_REQ request{};
  // The message carries no data of its own; a failed send is only logged, as the caller gets no
  // result.
  if (!SendNetMessage(DYNRES_MSGID_CFG_PULL_REQ, &request, int(sizeof request)))
    WriteLog("Assert", 300, "..\\..\\GameSource\\AxGameScript\\AxExportDynamicResCfg(30)");
}

void AxConsoleScriptReq(const AxCONSOLE_SCRIPT_REQ& request) {
  SendNetMessage(CONSOLE_MSGID_SCRIPT_REQ, &request.data, int(sizeof request.data));
}

void AxGenericReq(const AxSC_GENERIC_CHANNEL_DATA& record) {
  AxSC_GENERIC_CHANNEL_DATA copy(record);
  const SC_GENERIC_CHANNEL data = copy.GetData();
  SendNetMessage(SC_MSGID_GENERIC_GSC_REQ, &data, int(sizeof data));
}
