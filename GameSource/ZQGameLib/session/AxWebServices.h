// The game's answers to finished HTTP requests, one callback per request kind, registered with the
// HTTP service: web images (1), the HTTP cache (2), the web identity check (3), the web login key
// (4) and the microblog's authorisation, posts, fan check and follow (5-9). Each answer reaches
// the scripts through "FireEvent".
//
// Cache tag (kind 2): "L1,L2,L3|" then the key (L1 bytes), the cache path (L2) and the check mode
// (L3: "UNSAFE", "SIGNED" or the body's MD5 in lower-case hexadecimal); any other tag is the key
// alone. The file goes to the "HTTPCache" folder under the MD5 name of the path.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "net/GeHttpMgr.h"

class GeHttpService;

struct HttpCacheTag {
  std::string key, path, mode;
};
HttpCacheTag SplitHttpCacheTag(std::string_view tag);

// The value after "name=" in the body up to the next '&', at most its first kMurmurValueMost
// bytes; empty when the name or the '&' after it is missing.
inline constexpr size_t kMurmurValueMost = 4095;
std::string MurmurBodyValue(std::string_view body, std::string_view name);

bool OnWebDynamicImage(HttpResult result);     // 1
bool OnWebCache(HttpResult result);            // 2
bool OnWebIdentical(HttpResult result);        // 3
bool OnWebLoginKey(HttpResult result);         // 4
bool OnWebMurmurAuthorize(HttpResult result);  // 5
bool OnWebMurmurAdd(HttpResult result);        // 6, 7
bool OnWebMurmurCheckFans(HttpResult result);  // 8
bool OnWebMurmurFollow(HttpResult result);     // 9

// Puts the callbacks above in place of the service's own.
void RegisterWebServiceCallbacks(GeHttpService& service);
