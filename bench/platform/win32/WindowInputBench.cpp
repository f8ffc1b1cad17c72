// The window system's input path: 10,000 mouse moves of the display (SDL events) turned into
// WM_MOUSEMOVE (and the WM_SETCURSOR the system sends first) and delivered to the window
// procedure, per event against the same number of bare PostMessage calls taken and dispatched.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include "platform/win32/PlatformTest.h"
#include "platform/win32/SdlLibrary.h"

namespace {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int g_moves = 0;
LRESULT CALLBACK InputBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE) ++g_moves;
  return DefWindowProcW(h, m, w, l);
}

constexpr int kEvents = 10000;

void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void BM_WindowMouseMoves(benchmark::State& state) {
  platform::test::ResetWindowSystem();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = InputBenchProc;
  wc.lpszClassName = u"GEINPUTBENCH";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"GEINPUTBENCH", u"", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
  std::vector<SDL_Event> moves(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    moves[i] = SDL_Event{};
    moves[i].type = SDL_MOUSEMOTION;
    moves[i].motion.x = i % 1000;
    moves[i].motion.y = (i / 1000) * 7;
  }
  // The bare queue: the same moves posted, taken and dispatched.
  double bare = 1e30;
  for (int round = 0; round < 5; ++round) {
    const double start = Seconds();
    for (int i = 0; i < kEvents; ++i) PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(i % 1000, (i / 1000) * 7));
    Drain();
    bare = std::min(bare, (Seconds() - start) / kEvents);
  }
  g_moves = 0;
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    for (const SDL_Event& e : moves) platform::test::FeedWindowEvent(window, e);
    Drain();
    spent += Seconds() - start;
  }
  const double perEvent = spent / (double(state.iterations()) * kEvents);
  state.counters["ns_per_event"] = perEvent * 1e9;
  state.counters["x_bare_post"] = perEvent / bare;
  state.counters["delivered"] = double(g_moves) / double(state.iterations());
  DestroyWindow(window);
  platform::test::ResetWindowSystem();
}
BENCHMARK(BM_WindowMouseMoves)->Unit(benchmark::kMillisecond);

}  // namespace
