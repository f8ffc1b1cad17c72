#include "net/GeHttpMgr.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "engine/app/GeApplication.h"
#include "engine/report/RkasReport.h"
#include "platform/win32/wininet.h"

namespace {

bool g_curlInitialized = false;
bool g_verifyPeers = true;
uint32_t g_streamLimit = GeHttpTask::kMaxStreamBytes;
HttpTransferLimits g_transferLimits;

size_t WriteBodyFunction(char* data, size_t size, size_t count, void* target) {
  const size_t bytes = size * count;
  return static_cast<GeHttpTask*>(target)->AppendBody(data, bytes) ? bytes : 0;
}

size_t WriteHeaderFunction(char* data, size_t size, size_t count, void* target) {
  const size_t bytes = size * count;
  return static_cast<GeHttpTask*>(target)->AppendHeader(data, bytes) ? bytes : 0;
}

bool AppendLimited(std::string& stream, const char* data, size_t size) {
  if (size > g_streamLimit || stream.size() > g_streamLimit - size) return false;
  try {
    stream.append(data, size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A copy of the stream with a final 0, or null for an empty stream.
char* CopyStream(const std::string& stream, uint32_t& length) {
  length = 0;
  if (stream.empty()) return nullptr;
  char* buffer = new (std::nothrow) char[stream.size() + 1];
  if (!buffer) return nullptr;
  std::memcpy(buffer, stream.data(), stream.size());
  buffer[stream.size()] = 0;
  length = static_cast<uint32_t>(stream.size());
  return buffer;
}

void FreeHeaderList(GeHttpTask* task) {
  curl_slist_free_all(static_cast<curl_slist*>(task->m_headerList));
  task->m_headerList = nullptr;
}

// A cookie from the store goes into a request header only when it cannot end the header.
bool IsHeaderSafe(const std::string& text) {
  return text.find_first_of("\r\n", 0) == std::string::npos && text.find('\0') == std::string::npos;
}

}  // namespace

void FreeHttpResultBuffers(HttpResult& result) {
  delete[] result.body;
  delete[] result.header;
  result.body = nullptr;
  result.header = nullptr;
  result.bodyLength = 0;
  result.headerLength = 0;
}

// ---- GeHttpTask

GeHttpTask::GeHttpTask(void* share) {
  m_easy = curl_easy_init();
  if (!m_easy) return;
  if (share)
    curl_easy_setopt(m_easy, CURLOPT_SHARE, static_cast<CURLSH*>(share));
  else
    curl_easy_setopt(m_easy, CURLOPT_COOKIEFILE, "");
}

GeHttpTask::~GeHttpTask() {
  if (m_easy) curl_easy_cleanup(m_easy);
  FreeHeaderList(this);
}

bool GeHttpTask::AppendBody(const char* data, size_t size) { return AppendLimited(m_body, data, size); }

bool GeHttpTask::AppendHeader(const char* data, size_t size) { return AppendLimited(m_header, data, size); }

void GeHttpTask::SetStreamLimit(uint32_t bytes) { g_streamLimit = bytes ? std::min(bytes, kMaxStreamBytes) : kMaxStreamBytes; }

uint32_t GeHttpTask::GetStreamLimit() { return g_streamLimit; }

// ---- GeHttpMgr

namespace {
std::atomic<bool> g_managerMade{false};
}

GeHttpMgr& GeHttpMgr::Instance() {
  static GeHttpMgr manager;
  g_managerMade.store(true, std::memory_order_release);
  return manager;
}

bool GeHttpMgr::Exists() { return g_managerMade.load(std::memory_order_acquire); }

GeHttpMgr::GeHttpMgr() { InitCurl(); }

GeHttpMgr::~GeHttpMgr() {
  m_runningTasks.clear();
  m_done.clear();
  for (GeHttpTask* task : m_tasks) {
    if (m_multi && task->m_easy && task->m_state == GeHttpTask::STATE_RUNNING) curl_multi_remove_handle(m_multi, task->m_easy);
  }
  if (m_multi) curl_multi_cleanup(m_multi);
  m_multi = nullptr;
  // A share handle in use by easy handles refuses clean-up: the tasks go first.
  for (GeHttpTask* task : m_tasks) delete task;
  m_tasks.clear();
  if (m_share) curl_share_cleanup(m_share);
  m_share = nullptr;
  if (g_curlInitialized) curl_global_cleanup();
  g_curlInitialized = false;
}

void GeHttpMgr::InitCurl() {
  if (g_curlInitialized) return;
  try {
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) return;
    g_curlInitialized = true;
    m_multi = curl_multi_init();
    m_share = curl_share_init();
    if (m_share) {
      curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
      curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
      curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
  } catch (...) {
    ReportError(FAIL_INIT);
  }
}

bool GeHttpMgr::IsInitialized() const { return g_curlInitialized; }

void GeHttpMgr::SetPeerVerification(bool verify) { g_verifyPeers = verify; }

const HttpTransferLimits& GeHttpMgr::GetTransferLimits() { return g_transferLimits; }

void GeHttpMgr::SetTransferLimits(const HttpTransferLimits& limits) { g_transferLimits = limits; }

void GeHttpMgr::ReportError(int code) {
  GeLaunchContext* launch = GetLaunchContext();
  RkasReport report;
  report.Begin(0);
  report.AddThreeValues(13, code, launch ? static_cast<int32_t>(launch->GetUserId()) : 0);
  report.Send();
}

std::string GeHttpMgr::GetBrowserCookie(const char* url) {
  if (!url) return {};
  std::string cookie(256, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(cookie.size());
    if (InternetGetCookieA(url, "", cookie.data(), &size)) {
      cookie.resize(std::min<size_t>(std::strlen(cookie.c_str()), cookie.size()));
      return cookie;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= cookie.size()) return {};
    cookie.assign(size, '\0');
  }
  return {};
}

GeHttpTask* GeHttpMgr::GetFreeTask() {
  for (GeHttpTask* task : m_tasks) {
    if (task->m_state == GeHttpTask::STATE_FREE) return task;
  }
  if (m_tasks.size() >= kMaxTasks) {
    ReportError(FAIL_NO_TASK);
    return nullptr;
  }
  GeHttpTask* task = new (std::nothrow) GeHttpTask(m_share);
  if (!task) return nullptr;
  m_tasks.push_back(task);
  return task;
}

bool GeHttpMgr::SetUpTask(const HttpRequest* request, GeHttpTask* task) {
  if (!request || !task || !task->m_easy || task->m_state != GeHttpTask::STATE_FREE || !request->url) return false;
  CURL* easy = task->m_easy;
  task->m_type = request->type;
  task->m_wantHeader = request->wantHeader;
  task->m_userData = request->userData ? request->userData : "";
  task->m_body.clear();
  task->m_header.clear();
  FreeHeaderList(task);

  curl_easy_reset(easy);
  if (!m_share) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(easy, CURLOPT_URL, request->url);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBodyFunction);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, task);
  if (request->wantHeader) {
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeaderFunction);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, task);
  }
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, g_verifyPeers ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, g_verifyPeers ? 2L : 0L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request->followRedirects ? 1L : 0L);
  const HttpTransferLimits& limits = g_transferLimits;
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMs));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: other threads run
  if (request->referer && *request->referer) curl_easy_setopt(easy, CURLOPT_REFERER, request->referer);
  if (request->useBrowserCookie) {
    // As a request header, which libcurl drops when a redirect leaves the URL's host, port or
    // scheme: the cookie belongs to the URL's host only.
    const std::string cookie = GetBrowserCookie(request->url);
    if (!cookie.empty() && IsHeaderSafe(cookie)) {
      const std::string line = "Cookie: " + cookie;
      task->m_headerList = curl_slist_append(nullptr, line.c_str());
      if (task->m_headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(task->m_headerList));
    }
  }
  if (request->maxRecvSpeed > 0)
    curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(request->maxRecvSpeed));
  return true;
}

bool GeHttpMgr::StartTask(GeHttpTask* task) {
  if (!task || task->m_state != GeHttpTask::STATE_PREPARED || !g_curlInitialized || !m_multi || !task->m_easy) return false;
  if (curl_multi_add_handle(m_multi, task->m_easy) != CURLM_OK) return false;
  m_runningTasks[task->m_easy] = task;
  ++m_running;
  task->m_state = GeHttpTask::STATE_RUNNING;
  return true;
}

bool GeHttpMgr::Start(const HttpRequest* request, const char* postData, bool post) {
  if (!g_curlInitialized || !request || !request->url) return false;
  if (post && !postData) return false;
  GeHttpTask* task = GetFreeTask();
  if (!task || !SetUpTask(request, task)) return false;
  if (post) {
    curl_easy_setopt(task->m_easy, CURLOPT_POST, 1L);
    curl_easy_setopt(task->m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::strlen(postData)));
    curl_easy_setopt(task->m_easy, CURLOPT_COPYPOSTFIELDS, postData);
  } else {
    curl_easy_setopt(task->m_easy, CURLOPT_HTTPGET, 1L);
  }
  task->m_state = GeHttpTask::STATE_PREPARED;
  if (StartTask(task)) return true;
  task->m_state = GeHttpTask::STATE_FREE;
  return false;
}

bool GeHttpMgr::StartRequest(const HttpRequest* request) { return Start(request, nullptr, false); }

bool GeHttpMgr::StartPost(const HttpRequest* request, const char* postData) { return Start(request, postData, true); }

int GeHttpMgr::Perform() {
  if (!g_curlInitialized || m_running == 0 || !m_multi) return 0;
  const int before = m_running;
  int running = m_running;
  while (curl_multi_perform(m_multi, &running) == CURLM_CALL_MULTI_PERFORM) {
  }
  m_running = running;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const auto found = m_runningTasks.find(easy);
    if (found != m_runningTasks.end()) {
      GeHttpTask* task = found->second;
      m_runningTasks.erase(found);
      if (task->m_state == GeHttpTask::STATE_RUNNING) {
        task->m_curlResult = message->data.result;
        task->m_state = GeHttpTask::STATE_DONE;
        m_done[easy] = task;
      }
    }
    curl_multi_remove_handle(m_multi, easy);
  }
  return before - m_running;
}

bool GeHttpMgr::TakeResult(GeHttpTask* task, HttpResult* result) {
  if (!task || !result || task->m_state != GeHttpTask::STATE_DONE) return false;
  result->body = CopyStream(task->m_body, result->bodyLength);
  if (task->m_wantHeader) {
    result->header = CopyStream(task->m_header, result->headerLength);
  } else {
    result->header = nullptr;
    result->headerLength = 0;
  }
  result->type = task->m_type;
  result->userData = task->m_userData;
  result->code = task->m_curlResult;
  std::string().swap(task->m_body);
  std::string().swap(task->m_header);
  FreeHeaderList(task);
  task->m_type = 0;
  task->m_curlResult = 0;
  task->m_userData.clear();
  task->m_wantHeader = false;
  task->m_state = GeHttpTask::STATE_FREE;
  return m_done.erase(task->m_easy) > 0;
}

std::vector<GeHttpTask*> GeHttpMgr::GetDoneTasks() const {
  std::vector<GeHttpTask*> tasks;
  tasks.reserve(m_done.size());
  for (const auto& entry : m_done) tasks.push_back(entry.second);
  return tasks;
}
