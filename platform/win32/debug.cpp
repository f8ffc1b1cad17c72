// Debug output and message boxes: recorded and written to stderr, never modal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "TextConv.h"
#include "internal.h"

namespace {
std::mutex g_lock;
bool g_capture = false;
std::string g_captured;
std::vector<platform::test::MessageBoxRecord> g_boxes;
std::deque<int> g_answers;
bool g_boxEcho = true;
constexpr size_t kMaxBoxRecords = 1000;

bool DebugToStderr() {
  static const bool on = [] {
    const char* v = std::getenv("GE_DEBUG_OUTPUT");
    return !(v && std::strcmp(v, "0") == 0);
  }();
  return on;
}

void WriteStderr(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

int DefaultAnswer(UINT type) {
  static const int buttons[6][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
                                    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                    {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
  UINT kind = type & 0xF;
  UINT def = (type >> 8) & 0xF;
  if (kind > 5) kind = 0;
  if (def > 2) def = 0;
  return buttons[kind][def];
}

int RecordBox(std::string text, std::string caption, UINT type) {
  int answer;
  bool echo;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_answers.empty()) {
      answer = g_answers.front();
      g_answers.pop_front();
    } else {
      answer = DefaultAnswer(type);
    }
    if (g_boxes.size() < kMaxBoxRecords) g_boxes.push_back({text, caption, type, answer});
    echo = g_boxEcho;
  }
  if (echo) WriteStderr("[MessageBox] " + platform::GbkToUtf8(caption) + ": " + platform::GbkToUtf8(text) + "\n");
  return answer;
}
}  // namespace

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_capture) {
      g_captured += text;
      return;
    }
  }
  if (DebugToStderr()) WriteStderr(platform::GbkToUtf8(text));
}

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  OutputDebugStringA(platform::Utf16ToGbk(text).c_str());
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  return RecordBox(text ? text : "", caption ? caption : "Error", type);
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  return RecordBox(text ? platform::Utf16ToGbk(text) : std::string(),
                   caption ? platform::Utf16ToGbk(caption) : std::string("Error"), type);
}

namespace platform::test {
void CaptureDebugOutput(bool on) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_capture = on;
}
std::string DebugOutput() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_captured;
}
void ClearDebugOutput() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_captured.clear();
}
std::vector<MessageBoxRecord> MessageBoxes() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_boxes;
}
void ClearMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_boxes.clear();
  g_answers.clear();
}
void QueueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_answers.push_back(answer);
}
void SetMessageBoxEcho(bool toStderr) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_boxEcho = toStderr;
}
}  // namespace platform::test
