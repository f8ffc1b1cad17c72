/*
 * Turns finished HTTP requests into script events, cache files and images. The HTTP service calls
 * one function per request kind, as set in RegisterWebServiceCallbacks, and each reads the
 * HttpResult it is given: code 0 means the request succeeded, and userData carries what the
 * requester attached, such as an image name or a cache tag. Downloaded bytes are checked or
 * compared first, then written whole, and only then announced to the scripts. The functions share
 * no state of their own, so their order does not matter.
 */
#include "GameSource/ZQGameLib/session/AxWebServices.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileReplace.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/SignedData.h"
#include "net/GeHttpService.h"

namespace {

constexpr int64_t kMaxTagLength = 0x7FFFFFFF;

// A view into the result's buffer, not a copy, so it is good only while that buffer lives. A null
// body and a zero length both come out as an empty view.
std::string_view BodyOf(const HttpResult& r) {
  return r.body && r.bodyLength > 0 ? std::string_view(r.body, r.bodyLength) : std::string_view();
}

// A missing path manager and an unknown folder both give an empty string, which makes the paths
// built on it relative.
std::string Folder(const char* key) {
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder(key) : nullptr;
  return folder ? folder : "";
}

// A decimal length of the tag's head: digits after optional blanks and sign, as atoi reads them;
// -1 for a negative or oversized one.
int64_t HeadLength(std::string_view text) {
  // Text after the digits is ignored and no digits at all give 0, so "12x" is 12 and "" is 0.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so the value cannot grow far enough to overflow 64 bits however
    // long the text is.
    if (value > kMaxTagLength) return -1;
  }
  // "-0" still counts as 0; "-5" gives -1, which makes SplitHttpCacheTag reject the head.
  return negative && value != 0 ? -1 : value;
}

// The folders along the path, then the whole file through a temporary beside it.
bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  CreatePathDirectories(path);
  return WriteFileReplacing(path, bytes.data(), uint32_t(bytes.size()));
}

// True when the file holds exactly the bytes (and is not empty).
bool FileHolds(const std::string& path, std::string_view bytes) {
  // The length is compared before anything is read, so a file of another size costs no buffer and
  // no read.
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size == 0 || size != bytes.size()) return false;
  std::vector<char> stored(size);
  return file->Read(stored.data(), size) == size && std::string_view(stored.data(), size) == bytes;
}

// Chooses the check by the tag's mode: none, a signature inside the body, or an MD5 comparison. A
// tag without a valid head has an empty mode, which can equal no 32-digit MD5 text, so its body is
// refused.
bool CheckCacheBody(const HttpCacheTag& tag, std::string_view body) {
  if (tag.mode == "UNSAFE") return true;
  if (tag.mode == "SIGNED") return VerifySignedBlock(reinterpret_cast<const uint8_t*>(body.data()), int64_t(body.size()));
  uint8_t digest[16];
  return Md5Digest(body.data(), body.size(), digest) && BytesToLowerHex(digest, sizeof digest) == tag.mode;
}

// One component of a path from a player's name: the name itself when it is a plain file name,
// otherwise its MD5 name.
std::string NameComponent(const std::string& name) { return GbkIsPlainFileName(name) ? name : Md5Hex(name); }

// OPENSSL_cleanse is a write the compiler may not drop. It must come before clear(), which sets
// the size to 0 but leaves the old bytes in the buffer.
void Scrub(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

}  // namespace

// Starts with the whole tag as the key and replaces it only after the head has passed every test,
// so a malformed tag still names itself in the failure event. Lengths rather than separators cut
// the fields, so key and path may contain commas and bars.
HttpCacheTag SplitHttpCacheTag(std::string_view tag) {
  HttpCacheTag out;
  out.key = std::string(tag);
  const size_t bar = tag.find('|');
  if (bar == std::string_view::npos) return out;
  const std::string_view head = tag.substr(0, bar);
  const size_t first = head.find(',');
  const size_t second = first == std::string_view::npos ? first : head.find(',', first + 1);
  // Exactly two commas are required before the first bar; fewer or more leave the tag as a bare
  // key.
  if (second == std::string_view::npos || head.find(',', second + 1) != std::string_view::npos) return out;
  const int64_t l1 = HeadLength(head.substr(0, first));
  const int64_t l2 = HeadLength(head.substr(first + 1, second - first - 1));
  const int64_t l3 = HeadLength(head.substr(second + 1));
  // The three lengths, the head and its bar must cover the tag exactly. For "3,5,6|abca/b.cUNSAFE"
  // that is 3+5+6+5+1 = 20, the tag's size, giving "abc", "a/b.c" and "UNSAFE". This also keeps
  // the substr calls below within range.
  if (l1 < 0 || l2 < 0 || l3 < 0 || l1 + l2 + l3 + int64_t(bar) + 1 != int64_t(tag.size())) return out;
  const std::string_view fields = tag.substr(bar + 1);
  out.key = std::string(fields.substr(0, size_t(l1)));
  out.path = std::string(fields.substr(size_t(l1), size_t(l2)));
  out.mode = std::string(fields.substr(size_t(l1 + l2), size_t(l3)));
  return out;
}

// Takes the first place where the name occurs, and the name must include its "=". In
// "access_token=ab&openid=7&" the name "openid=" gives "7"; without the last '&' it would give an
// empty text.
std::string MurmurBodyValue(std::string_view body, std::string_view name) {
  const size_t at = body.find(name);
  if (at == std::string_view::npos) return std::string();
  const size_t start = at + name.size();
  const size_t end = body.find('&', start);
  if (end == std::string_view::npos) return std::string();
  return std::string(body.substr(start, std::min(end - start, kMurmurValueMost)));
}

bool OnWebDynamicImage(HttpResult result) {
  if (result.code != 0) return false;
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeDynamicImageName(result.userData));
  // The name may lead to another kind of image or to none; the cast yields null for both and the
  // answer is dropped.
  auto* dynamic = dynamic_cast<GeDynamicImage*>(image.Get());
  if (!dynamic) return false;
  dynamic->LoadFileData(result.body, result.body ? result.bodyLength : 0);
  return true;
}

// Every outcome fires one event carrying the tag's key: HTTPCacheReady, or HTTPCacheFailed with
// the stage that failed. The ready event comes after the write, so a script can open the file at
// once.
bool OnWebCache(HttpResult result) {
  const HttpCacheTag tag = SplitHttpCacheTag(result.userData);
  if (result.code != 0) {
    GeFireScriptEvent("HTTPCacheFailed", tag.key, "NET_ERROR");
    return false;
  }
  const std::string_view body = BodyOf(result);
  if (!CheckCacheBody(tag, body)) {
    GeFireScriptEvent("HTTPCacheFailed", tag.key, "VERIFY_ERROR");
    return false;
  }
  // The target is an MD5 name inside the cache folder, whatever the path says.
  if (!WriteWholeFile(Folder("HTTPCache") + Md5Hex(tag.path), body)) {
    GeFireScriptEvent("HTTPCacheFailed", tag.key, "WRITE_ERROR");
    return false;
  }
  GeFireScriptEvent("HTTPCacheReady", tag.key, false);
  return true;
}

// Tells the scripts whether this answer equals the one stored for the same account, player and
// userData, and stores it if not. The first answer reports false and an unchanged second one true.
// An empty body always reports false, since FileHolds refuses empty files. The event also goes out
// after a failed request.
bool OnWebIdentical(HttpResult result) {
  bool identical = false;
  if (result.code == 0) {
    std::string folder = Folder("UserData");
    // The separator is added only to a non-empty folder; an empty one would otherwise turn the
    // target into a path from the drive's root.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::string name;
    if (const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId())) name = base->GetName();
    const std::string target = folder + std::to_string(CurrentAccountNumber()) + "\\" + NameComponent(name) + "\\" +
                               Md5Hex(result.userData);
    const std::string_view body = BodyOf(result);
    identical = FileHolds(target, body);
    if (!identical) WriteWholeFile(target, body);  // a failed write only reports "not identical"
  }
  GeFireScriptEvent("CheckWebIdenticalResult", result.userData, identical);
  return true;
}

// The body only has to be present; what the scripts receive is the response header, with a flag
// that is true when userData is "1". The local copy of the header is wiped once the event has
// returned.
bool OnWebLoginKey(HttpResult result) {
  if (result.code != 0 || BodyOf(result).empty() || !result.header) return false;
  std::string header(result.header, result.headerLength);
  GeFireScriptEvent("VqLoginSKeyReady", header, result.userData == "1");
  Scrub(header);
  return true;
}

// A field missing from the body arrives as an empty text and the event still fires, so the scripts
// have to look at all three values.
bool OnWebMurmurAuthorize(HttpResult result) {
  const std::string_view body = BodyOf(result);
  if (result.code != 0 || body.empty()) return false;
  std::string token = MurmurBodyValue(body, "access_token=");
  const std::string openId = MurmurBodyValue(body, "openid=");
  const std::string error = MurmurBodyValue(body, "errorCode=");
  GeFireScriptEvent("MurmurAuthorized", token, openId, error);
  Scrub(token);  // never kept nor logged
  return true;
}

bool OnWebMurmurAdd(HttpResult result) {
  if (result.code != 0) {
    // A failed request is reported with an empty text, whereas a successful one with an empty body
    // fires nothing.
    GeFireScriptEvent("MurmurAddResult", "", result.userData);
    return false;
  }
  const std::string body(BodyOf(result));
  if (body.empty()) return false;
  GeFireScriptEvent("MurmurAddResult", body, result.userData);
  return true;
}

// Unlike the add callback, a failed request here produces no event, only the false return.
bool OnWebMurmurCheckFans(HttpResult result) {
  const std::string body(BodyOf(result));
  if (result.code != 0 || body.empty()) return false;
  GeFireScriptEvent("MurmurCheckFansResult", body);
  return true;
}

bool OnWebMurmurFollow(HttpResult result) {
  const std::string body(BodyOf(result));
  if (result.code != 0 || body.empty()) return false;
  GeFireScriptEvent("MurmurFollowResult", body);
  return true;
}

void RegisterWebServiceCallbacks(GeHttpService& service) {
  service.SetCallback(1, &OnWebDynamicImage);
  service.SetCallback(2, &OnWebCache);
  service.SetCallback(3, &OnWebIdentical);
  service.SetCallback(4, &OnWebLoginKey);
  service.SetCallback(5, &OnWebMurmurAuthorize);
  service.SetCallback(6, &OnWebMurmurAdd);
  // Kinds 6 and 7 share one callback that does not pass on the kind; userData is all that lets the
  // scripts tell the two apart.
  service.SetCallback(7, &OnWebMurmurAdd);
  service.SetCallback(8, &OnWebMurmurCheckFans);
  service.SetCallback(9, &OnWebMurmurFollow);
}
