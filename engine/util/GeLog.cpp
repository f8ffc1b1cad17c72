/*
 * Routes log lines from any thread to one hook that is called on the main thread. WriteLog and
 * LogChannel::Write both end in Dispatch, which calls the hook directly on the main thread and
 * otherwise queues the line under the lock. FlushPendingLogs later empties that queue on the main
 * thread, so queued lines can appear after newer main-thread ones.
 */
#include "engine/util/GeLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Bound on lines waiting for the main thread; later ones are counted and dropped.
constexpr size_t kMaxPendingLogLines = 8192;

// Owns copies of both strings, as the caller's pointers need not outlive the logging call.
struct PendingLine {
  std::string channel;
  int32_t level;
  std::string text;
};

struct LogState {
  std::atomic<GeLogHook> hook{nullptr};
  std::atomic<bool> mainKnown{false};
  std::atomic<std::thread::id> mainThread{};  // read by every thread that logs
  std::mutex lock;
  std::deque<PendingLine> pending;
  size_t dropped = 0;
};

LogState& State() {
  static LogState* s = new LogState;  // never destroyed: static channels may log during exit
  return *s;
}

// Until a main thread is recorded, every thread counts as it.
bool OnMainThread(LogState& s) {
  if (!s.mainKnown.load(std::memory_order_acquire)) return true;
  return std::this_thread::get_id() == s.mainThread.load(std::memory_order_acquire);
}

void Dispatch(const char* channel, int32_t level, const char* text) {
  LogState& s = State();
  GeLogHook hook = s.hook.load(std::memory_order_acquire);
  if (!hook) return;
  if (OnMainThread(s)) {
    hook(channel, level, text);
    return;
  }
  std::lock_guard<std::mutex> g(s.lock);
  if (s.pending.size() >= kMaxPendingLogLines) {
    ++s.dropped;
    return;
  }
  s.pending.push_back(PendingLine{channel, level, text});
}

}  // namespace

void SetLogMainThread() {
  LogState& s = State();
  // The id is stored before the flag, so a thread that sees mainKnown set also sees the id.
  s.mainThread.store(std::this_thread::get_id(), std::memory_order_release);
  s.mainKnown.store(true, std::memory_order_release);
}

void SetLogHook(GeLogHook hook) {
  // Done before the hook is published, so no thread can find a hook while the main thread is still
  // unknown.
  SetLogMainThread();
  State().hook.store(hook, std::memory_order_release);
}

GeLogHook GetLogHook() { return State().hook.load(std::memory_order_acquire); }

void FlushPendingLogs() {
  LogState& s = State();
  if (!OnMainThread(s)) return;
  std::deque<PendingLine> lines;
  size_t dropped = 0;
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Only the swap happens under the lock; other threads can go on logging while the hook works
    // through the lines.
    lines.swap(s.pending);
    dropped = s.dropped;
    s.dropped = 0;
  }
  GeLogHook hook = s.hook.load(std::memory_order_acquire);
  // Without a hook, the lines and the count just taken are discarded.
  if (!hook) return;
  for (const PendingLine& l : lines) hook(l.channel.c_str(), l.level, l.text.c_str());
  // Reported last because lines are refused only once the queue is full, so they came after the
  // queued ones.
  if (dropped) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "%zu log lines from other threads were dropped", dropped);
    hook("Log", 300, msg);
  }
}

void WriteLog(const char* channel, int32_t level, const char* text) {
  if (!text) return;
  Dispatch(channel ? channel : "", level, text);
}

LogChannel::LogChannel(const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  // A null name still gets a one-byte empty string, so m_name is null only after destruction.
  m_name = new char[n + 1];
  if (n) std::memcpy(m_name, name, n);
  m_name[n] = '\0';
}

LogChannel::~LogChannel() {
  // Cleared, so a static channel used during exit after its destruction writes with an empty name.
  char* name = m_name;
  m_name = nullptr;
  delete[] name;
}

const char* LogChannel::Write(int32_t level, const char* text) const {
  if (!text) return nullptr;
  std::string copy(text);
  Dispatch(m_name ? m_name : "", level, copy.c_str());
  return text;
}

const LogChannel g_logAssert("Assert");
const LogChannel g_logZq("ZQ_LOG");
const LogChannel g_logUI("UI");
const LogChannel g_logUIUserControl("UI.UserControl");
const LogChannel g_logNet("Net");
const LogChannel g_logApp("App");
const LogChannel g_logAppInitialized("App.Initialized");
const LogChannel g_logAppMoving("App.Moving");
const LogChannel g_logAppScriptLib("App.Script.Lib");
const LogChannel g_logNdls("NDLS");
