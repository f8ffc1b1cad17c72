#include "net/GeHttpService.h"

#include <exception>
#include <string>

#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"

namespace {

// Frees a result's buffers however the callback ends.
struct ResultBuffers {
  HttpResult& result;
  ~ResultBuffers() { FreeHttpResultBuffers(result); }
};

bool LogHttpResult(const char* feature, const HttpResult& result) {
  g_logNet.Write(100, GeFormat("HTTP %s: type %d, code %d", feature, result.type, result.code).c_str());
  return true;
}

}  // namespace

// The game's web features take these over; until then each one logs what arrived.
bool OnHttpDynamicImage(HttpResult result) { return LogHttpResult("dynamic image", result); }
bool OnHttpCacheDownload(HttpResult result) { return LogHttpResult("cache download", result); }
bool OnHttpWebIdentical(HttpResult result) { return LogHttpResult("web identity", result); }
bool OnHttpVqLoginSKey(HttpResult result) { return LogHttpResult("login key", result); }
bool OnHttpMurmurAccessKey(HttpResult result) { return LogHttpResult("microblog access key", result); }
bool OnHttpMurmurAddResult(HttpResult result) { return LogHttpResult("microblog post", result); }
bool OnHttpMurmurCheckFans(HttpResult result) { return LogHttpResult("microblog fans", result); }
bool OnHttpMurmurFollow(HttpResult result) { return LogHttpResult("microblog follow", result); }

GeHttpService::GeHttpService() {
  m_callbacks[1] = &OnHttpDynamicImage;
  m_callbacks[2] = &OnHttpCacheDownload;
  m_callbacks[3] = &OnHttpWebIdentical;
  m_callbacks[4] = &OnHttpVqLoginSKey;
  m_callbacks[5] = &OnHttpMurmurAccessKey;
  m_callbacks[6] = &OnHttpMurmurAddResult;
  m_callbacks[7] = &OnHttpMurmurAddResult;
  m_callbacks[8] = &OnHttpMurmurCheckFans;
  m_callbacks[9] = &OnHttpMurmurFollow;
}

HttpCompletionCallback GeHttpService::GetCallback(int type) const {
  const auto found = m_callbacks.find(type);
  return found == m_callbacks.end() ? nullptr : found->second;
}

void GeHttpService::SetCallback(int type, HttpCompletionCallback callback) {
  if (callback)
    m_callbacks[type] = callback;
  else
    m_callbacks.erase(type);
}

bool GeHttpService::Pump() {
  try {
    if (!GeHttpMgr::Exists()) return false;  // no request made yet: curl not started for nothing
    GeHttpMgr& manager = GeHttpMgr::Instance();
    manager.Perform();
    // Whatever has finished is handed out, also in a frame where nothing new finished: a
    // result left waiting would hold its task.
    if (!manager.HasDoneTasks()) return false;
    bool answer = true;
    for (GeHttpTask* task : manager.GetDoneTasks()) {
      HttpResult result;
      ResultBuffers buffers{result};
      if (!manager.TakeResult(task, &result)) continue;
      if (HttpCompletionCallback callback = GetCallback(result.type)) answer = callback(result) && answer;
    }
    return answer;
  } catch (...) {
    GeHttpMgr::ReportError(GeHttpMgr::FAIL_PUMP);
    return false;
  }
}
