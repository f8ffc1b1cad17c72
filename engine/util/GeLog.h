// Log channels and the one process-wide log hook.
// Until a hook is installed every line is dropped. The hook runs on the main thread only:
// lines written on other threads are queued and handed over by FlushPendingLogs().
#pragma once
#include <cstdint>

using GeLogHook = void (*)(const char* channel, int32_t level, const char* message);

// Level values in use.
enum : int32_t {
  GE_LOG_STARTUP = 0,
  GE_LOG_ERROR = 300,
  GE_LOG_NET_ERROR = 400,
};

// Installs the hook (replacing any earlier one) and records the calling thread as the main thread.
void SetLogHook(GeLogHook hook);
GeLogHook GetLogHook();
// Records the calling thread as the main thread (the one the hook may run on).
void SetLogMainThread();
// Main thread, once per frame: passes lines queued by other threads to the hook.
void FlushPendingLogs();

// Direct form: channel name and message built by the caller.
void WriteLog(const char* channel, int32_t level, const char* text);

class LogChannel {
public:
  explicit LogChannel(const char* name);
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;
  ~LogChannel();

  // Passes a copy of text to the hook; returns text (null writes nothing and returns null).
  const char* Write(int32_t level, const char* text) const;
  const char* GetName() const { return m_name ? m_name : ""; }

private:
  char* m_name;
};

// The program's channels.
extern const LogChannel g_logAssert;          // "Assert"
extern const LogChannel g_logZq;              // "ZQ_LOG"
extern const LogChannel g_logUI;              // "UI"
extern const LogChannel g_logUIUserControl;   // "UI.UserControl"
extern const LogChannel g_logNet;             // "Net"
extern const LogChannel g_logApp;             // "App"
extern const LogChannel g_logAppInitialized;  // "App.Initialized"
extern const LogChannel g_logAppMoving;       // "App.Moving"
extern const LogChannel g_logAppScriptLib;    // "App.Script.Lib"
extern const LogChannel g_logNdls;            // "NDLS"
