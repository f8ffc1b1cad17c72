// The HTTP transfers of the game: one libcurl multi handle, one share handle (cookies, DNS
// cache, TLS sessions) and at most 32 reused tasks, each with one easy handle. Main thread only;
// nothing blocks: the work happens inside Perform, once per frame.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Filled by the caller, read only during the start call.
struct HttpRequest {
  int type = 0;                    // selects the completion callback
  const char* url = nullptr;       // required
  const char* userData = nullptr;  // copied, handed back with the result
  bool wantHeader = false;
  bool followRedirects = false;
  const char* referer = nullptr;   // sent when not empty
  bool useBrowserCookie = false;   // the system browser's cookie for the URL
  int64_t maxRecvSpeed = 0;        // bytes per second, used when above 0
};
// The same description under the name the web functions use.
using GeHttpRequestDesc = HttpRequest;

// One finished transfer. body and header end in a zero byte not counted in their lengths; the
// service frees them after the callback returns.
struct HttpResult {
  int type = 0;
  std::string userData;
  int code = 0;  // libcurl's result code, 0 = success
  char* body = nullptr;
  uint32_t bodyLength = 0;
  char* header = nullptr;
  uint32_t headerLength = 0;
};

// Bounds of every transfer, so that a server that stalls, drips or redirects in a loop cannot hold
// a task for good; a transfer past one ends with libcurl's code (28 timed out, 47 too many
// redirects), which reaches its callback like any other failure.
struct HttpTransferLimits {
  int32_t connectMs = 10000;       // to open the connection
  int32_t lowSpeedSeconds = 30;    // this long below one byte a second ends the transfer
  int32_t totalMs = 300000;        // the whole transfer, redirects included
  int32_t maxRedirects = 5;        // when redirects are followed
};

// Frees a result's buffers and clears them.
void FreeHttpResultBuffers(HttpResult& result);

class GeHttpTask {
public:
  enum State : int { STATE_FREE = 0, STATE_PREPARED = 1, STATE_RUNNING = 2, STATE_DONE = 3 };

  // A new easy handle bound to the share handle, or with its own cookie engine without one.
  explicit GeHttpTask(void* share);
  ~GeHttpTask();
  GeHttpTask(const GeHttpTask&) = delete;
  GeHttpTask& operator=(const GeHttpTask&) = delete;

  // Appends response bytes; false (nothing taken) when the stream would pass the limit.
  bool AppendBody(const char* data, size_t size);
  bool AppendHeader(const char* data, size_t size);
  // The largest stream a task keeps: its length and the final 0 must fit 32 bits.
  static constexpr uint32_t kMaxStreamBytes = 0xFFFFFFFEu;
  // Tests only: a smaller limit (0 restores kMaxStreamBytes).
  static void SetStreamLimit(uint32_t bytes);
  static uint32_t GetStreamLimit();

  std::string m_body;
  std::string m_header;
  void* m_easy = nullptr;
  void* m_headerList = nullptr;  // curl_slist of the request headers, kept until the next set-up
  int m_type = 0;
  std::string m_userData;
  bool m_wantHeader = false;
  int m_state = STATE_FREE;
  int m_curlResult = 0;
};

class GeHttpMgr {
public:
  static constexpr size_t kMaxTasks = 32;
  // Failure codes of ReportError.
  enum : int { FAIL_INIT = 0, FAIL_PUMP = 1, FAIL_NO_TASK = 2 };

  // The process-wide manager, created on first use, destroyed at process exit.
  static GeHttpMgr& Instance();
  // Whether Instance has made it: until a request, nothing needs curl started.
  static bool Exists();

  bool StartRequest(const HttpRequest* request);
  // A POST whose body is a copy of postData; null post data fails.
  bool StartPost(const HttpRequest* request, const char* postData);
  // The system browser's cookie string for the URL; "" when there is none.
  static std::string GetBrowserCookie(const char* url);
  // Runs the transfers; returns how many finished in this call.
  int Perform();
  // A quality-of-service report whose numbers are 13, the failure code and the user id.
  static void ReportError(int code);

  GeHttpTask* GetFreeTask();
  bool SetUpTask(const HttpRequest* request, GeHttpTask* task);
  bool StartTask(GeHttpTask* task);
  // Moves a finished task's response into result and frees the task; false unless it was done.
  bool TakeResult(GeHttpTask* task, HttpResult* result);
  // The tasks waiting in the done map, in no particular order.
  std::vector<GeHttpTask*> GetDoneTasks() const;
  bool HasDoneTasks() const { return !m_done.empty(); }

  bool IsInitialized() const;
  size_t GetTaskCount() const { return m_tasks.size(); }
  int GetRunningCount() const { return m_running; }

  // TLS peers and host names are verified against the system's certificate store; tests of a
  // self-signed server switch that off here, and nothing else does.
  static void SetPeerVerification(bool verify);
  static const HttpTransferLimits& GetTransferLimits();
  // Tests only: other bounds for the transfers set up from now on.
  static void SetTransferLimits(const HttpTransferLimits& limits);

private:
  GeHttpMgr();
  ~GeHttpMgr();
  GeHttpMgr(const GeHttpMgr&) = delete;
  GeHttpMgr& operator=(const GeHttpMgr&) = delete;
  void InitCurl();
  bool Start(const HttpRequest* request, const char* postData, bool post);

  void* m_multi = nullptr;
  void* m_share = nullptr;
  int m_running = 0;
  std::vector<GeHttpTask*> m_tasks;
  std::map<void*, GeHttpTask*> m_runningTasks;
  std::map<void*, GeHttpTask*> m_done;
};
