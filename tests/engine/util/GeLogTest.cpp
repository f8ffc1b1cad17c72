/*
 * Checks that log calls on the main thread reach the installed hook at once, while calls from
 * other threads wait in a bounded queue until the main thread flushes it. The hook here appends to
 * g_lines, which has no lock and relies on delivery on the main thread only. A second group of
 * checks drives a recycler by time steps, independent of the log.
 */
#include "engine/util/GeAutoRecycle.h"
#include "engine/util/GeLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Line {
  std::string channel;
  int32_t level;
  std::string text;
  std::thread::id thread;
};
std::vector<Line> g_lines;

// Keeps its own copies of channel and text, so a record holds even if the caller changes its
// buffer later. The message must not be null, since a string is built from it.
void Record(const char* channel, int32_t level, const char* message) {
  g_lines.push_back(Line{channel, level, message, std::this_thread::get_id()});
}

class GeLogTest : public ::testing::Test {
protected:
  void SetUp() override { g_lines.clear(); }
  // Flushes while the hook is still set, so lines left in the queue go into g_lines, which the
  // next SetUp clears, and do not turn up in a later test.
  void TearDown() override {
    FlushPendingLogs();
    SetLogHook(nullptr);
  }
};

TEST_F(GeLogTest, DroppedBeforeHookAndNullTextIgnored) {
  SetLogHook(nullptr);
  WriteLog("UBinaryReader", 300, "ReadArray is out of range!!! Read data fail!!!");
  const char* t = "early";
  // The text pointer comes back even when nothing is logged, so the call can stand inside an
  // expression.
  EXPECT_EQ(g_logApp.Write(0, t), t);
  // Installing the hook and flushing brings nothing back: lines written without a hook are
  // dropped, not queued.
  SetLogHook(Record);
  FlushPendingLogs();
  EXPECT_TRUE(g_lines.empty());
  EXPECT_EQ(g_logApp.Write(300, nullptr), nullptr);
  WriteLog("X", 1, nullptr);
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(GeLogTest, HookGetsChannelLevelAndText) {
  SetLogHook(Record);
  char buf[] = "载入失败";
  EXPECT_EQ(g_logAppInitialized.Write(0, buf), buf);
  buf[0] = 'x';  // the hook saw a copy; the caller's text is handed back unchanged
  WriteLog("UBinaryReader", 300, "ReadArray is out of range!!! Read data fail!!!");
  LogChannel custom("My.Channel");
  custom.Write(400, "NetSystem::OnConnectFailed, error code(10061)");
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0].channel, "App.Initialized");
  EXPECT_EQ(g_lines[0].level, 0);
  EXPECT_EQ(g_lines[0].text, "载入失败");
  EXPECT_EQ(g_lines[1].channel, "UBinaryReader");
  EXPECT_EQ(g_lines[1].level, 300);
  EXPECT_EQ(g_lines[2].channel, "My.Channel");
}

TEST_F(GeLogTest, ProgramChannelNames) {
  const LogChannel* channels[] = {&g_logAssert, &g_logZq, &g_logUI, &g_logUIUserControl, &g_logNet,
                                  &g_logApp, &g_logAppInitialized, &g_logAppMoving, &g_logAppScriptLib, &g_logNdls};
  const char* names[] = {"Assert", "ZQ_LOG", "UI", "UI.UserControl", "Net",
                         "App", "App.Initialized", "App.Moving", "App.Script.Lib", "NDLS"};
  for (size_t i = 0; i < 10; ++i) EXPECT_STREQ(channels[i]->GetName(), names[i]);
}

TEST_F(GeLogTest, OtherThreadsAreQueuedUntilTheMainThreadFlushes) {
  SetLogHook(Record);
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([w] {
      // The string is a temporary that dies right after the call, so a queued line needs its own
      // copy of the text.
      for (int i = 0; i < 50; ++i) g_logNdls.Write(300, ("worker " + std::to_string(w)).c_str());
    });
  for (auto& t : workers) t.join();
  EXPECT_TRUE(g_lines.empty());  // nothing reached the hook off the main thread
  // A write on the main thread goes straight to the hook and does not flush, so this line
  // overtakes the 200 queued before it.
  g_logApp.Write(1, "main");
  ASSERT_EQ(g_lines.size(), 1u);

  std::thread([] { FlushPendingLogs(); }).join();  // flushing elsewhere does nothing
  EXPECT_EQ(g_lines.size(), 1u);
  FlushPendingLogs();
  // The one direct line plus 4 threads times 50 lines.
  ASSERT_EQ(g_lines.size(), 201u);
  for (const Line& l : g_lines) EXPECT_EQ(l.thread, std::this_thread::get_id());
  EXPECT_EQ(g_lines[1].channel, "NDLS");
  FlushPendingLogs();
  EXPECT_EQ(g_lines.size(), 201u);
}

TEST_F(GeLogTest, QueueIsBoundedAndReportsDrops) {
  SetLogHook(Record);
  std::thread([] {
    for (int i = 0; i < 9000; ++i) WriteLog("Spam", 1, "x");
  }).join();
  FlushPendingLogs();
  // The queue keeps 8192 lines and one more reports the loss: 9000 - 8192 = 808 dropped. The
  // report comes after the queued lines.
  ASSERT_EQ(g_lines.size(), 8193u);
  EXPECT_EQ(g_lines.back().channel, "Log");
  EXPECT_NE(g_lines.back().text.find("808"), std::string::npos);
}

// The test sets whether the resource is needed, and the counters show how often each transition
// ran.
class Recycler : public GeAutoRecycle {
public:
  explicit Recycler(float delay) : GeAutoRecycle(delay) {}
  bool needed = true;
  int restores = 0, recycles = 0;
  bool IsNeeded() override { return needed; }
  void Restore() override { ++restores; }
  void Recycle() override { ++recycles; }
};

TEST(GeAutoRecycle, ReleasesAtOnceAndRestoresAfterUnbrokenDelay) {
  Recycler r(2.0f);
  r.Update(0.5f);
  EXPECT_EQ(r.GetState(), GeAutoRecycle::kActive);
  r.needed = false;
  r.Update(0.5f);
  EXPECT_EQ(r.recycles, 1);
  EXPECT_EQ(r.GetState(), GeAutoRecycle::kRecycled);
  r.needed = true;
  // The elapsed time must exceed the delay: 1 + 1 = 2 is not enough.
  r.Update(1.0f);
  r.Update(1.0f);  // exactly 2: not yet
  EXPECT_EQ(r.restores, 0);
  r.needed = false;
  r.Update(1.0f);  // a break resets the accumulation
  EXPECT_EQ(r.GetElapsed(), 0.0f);
  r.needed = true;
  // Counts from zero after the break, so 1.5 does not restore but 1.5 + 1.0 = 2.5 does.
  r.Update(1.5f);
  EXPECT_EQ(r.restores, 0);
  r.Update(1.0f);
  EXPECT_EQ(r.restores, 1);
  EXPECT_EQ(r.GetState(), GeAutoRecycle::kActive);
  // In a state that is neither active nor recycled, Update does nothing, so the recycle count
  // stays at 1.
  r.SetState(7);
  r.needed = false;
  r.Update(5.0f);
  EXPECT_EQ(r.recycles, 1);
  r.SetState(GeAutoRecycle::kRecycled);
  EXPECT_EQ(r.GetElapsed(), 0.0f);
}

}  // namespace
