// Hands each finished HTTP transfer to the completion callback registered for its request type.
// The game module pumps it once per frame.
#pragma once
#include <map>

#include "net/GeHttpMgr.h"

// Takes the result by value; the service frees its buffers after the call.
using HttpCompletionCallback = bool (*)(HttpResult);

// The game's web features, one callback per request type (types 6 and 7 share one).
bool OnHttpDynamicImage(HttpResult result);       // 1
bool OnHttpCacheDownload(HttpResult result);      // 2
bool OnHttpWebIdentical(HttpResult result);       // 3
bool OnHttpVqLoginSKey(HttpResult result);        // 4
bool OnHttpMurmurAccessKey(HttpResult result);    // 5
bool OnHttpMurmurAddResult(HttpResult result);    // 6, 7
bool OnHttpMurmurCheckFans(HttpResult result);    // 8
bool OnHttpMurmurFollow(HttpResult result);       // 9

class GeHttpService {
public:
  GeHttpService();
  // Delivers the finished transfers; true when every callback answered true. False when
  // nothing was delivered or the pump failed (reported with failure code 1).
  bool Pump();

  HttpCompletionCallback GetCallback(int type) const;
  // Replaces the callback of a type; null removes it (its results are then dropped).
  void SetCallback(int type, HttpCompletionCallback callback);

private:
  std::map<int, HttpCompletionCallback> m_callbacks;
};
