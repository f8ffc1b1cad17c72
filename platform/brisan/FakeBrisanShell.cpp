// The platform shell's fake: records what the game hands it, answers room requests at the next
// Update as the voice module would, and fires the events tests queue.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/brisan/FakeBrisan.h"

namespace brisan_fake {
namespace {

// Records each call on a shell as text and plays the platform's side back to the game's event
// sink. SendCommand stores the command and lets Answer put a reply in the due list; Update then
// hands the due replies, followed by the events queued by tests, to the sink. All shells and the
// test hooks share the one ShellState, which has no lock, so they belong on one thread. The sink
// must be set before Update, or the events of that round are lost.
struct Event {
  int32_t module;
  int32_t event;
  std::vector<uint8_t> data;
};

struct ShellState {
  int32_t initResult = 1;
  bool answers = true;
  std::vector<UINT> claims;
  std::vector<std::string> calls;
  std::vector<ShellCommand> commands;
  std::deque<Event> due;     // answers of requests made before this Update
  std::deque<Event> queued;  // from the tests
  int32_t updates = 0;
  int32_t live = 0;
  int32_t privateRooms = 0;
};
ShellState& Shell_() {
  static ShellState state;
  return state;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  return out;
}
// Builds a block that starts with two numbers. The work buffer has at least 8 bytes so that both
// copies fit, then it is cut to size: Int(0) keeps 4 bytes and drops second, while Int(0, 104, 8)
// keeps both.
std::vector<uint8_t> Int(int32_t first, int32_t second = 0, size_t size = 4) {
  std::vector<uint8_t> d(std::max<size_t>(size, 8), 0);
  std::memcpy(d.data(), &first, 4);
  std::memcpy(d.data() + 4, &second, 4);
  d.resize(size);
  return d;
}
// Cuts the text to width - 1 bytes and writes no terminator: it relies on the field being zero
// already, as the resize leaves it. Width must be at least 1.
void PutText(std::vector<uint8_t>& d, size_t at, size_t width, const char* text) {
  const size_t n = std::min(std::strlen(text), width - 1);
  if (d.size() < at + width) d.resize(at + width, 0);
  std::memcpy(d.data() + at, text, n);
}

class Shell final : public IBrisanShell {
public:
  Shell() { ++Shell_().live; }
  ~Shell() { --Shell_().live; }
  // Reads 20, 20 and 152 bytes whatever they hold, so the three pointers must cover blocks of
  // those sizes.
  int32_t Init(HWND, const uint8_t* first, const uint8_t* second, const uint8_t* third) override {
    Shell_().calls.push_back("Init(" + Hex(first, kBrisanFirstBlockSize) + "," + Hex(second, kBrisanSecondBlockSize) + "," +
                        Hex(third, kBrisanThirdBlockSize) + ")");
    return Shell_().initResult;
  }
  void SetEventSink(Selvo::IBrisanEvent* sink, uint32_t flags) override {
    m_sink = sink;
    Shell_().calls.push_back("SetEventSink(" + std::to_string(flags) + ")");
  }
  void SetUserInfo(const uint8_t* block, uint32_t size) override {
    Shell_().calls.push_back("SetUserInfo(" + Hex(block, size) + ")");
  }
  void SendCommand(int32_t module, int32_t command, const void* data, uint32_t size) override {
    ShellCommand c;
    c.module = module;
    c.command = command;
    if (data && size) c.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    Shell_().commands.push_back(c);
    Shell_().calls.push_back("Command(" + std::to_string(module) + "," + std::to_string(command) + ")");
    // The reply only joins the due list, so the sink is not called back from inside SendCommand.
    if (Shell_().answers) Answer(c);
  }
  int32_t HandleWindowMessage(HWND, UINT message, WPARAM, LPARAM) override {
    const auto& claims = Shell_().claims;
    if (std::find(claims.begin(), claims.end(), message) == claims.end()) return 0;
    Shell_().calls.push_back("Message(" + std::to_string(message) + ")");
    return 1;
  }
  void DeviceLost() override { Shell_().calls.push_back("DeviceLost"); }
  void DeviceRestored() override { Shell_().calls.push_back("DeviceRestored"); }
  void SetScreenSize(uint32_t width, uint32_t height, int32_t flag) override {
    Shell_().calls.push_back("ScreenSize(" + std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(flag) + ")");
  }
  void Update() override {
    ++Shell_().updates;
    std::deque<Event> events;
    // Both lists are emptied into a local one before any callback. A command sent from OnEvent
    // therefore adds its reply to the fresh due list, for the next Update, without disturbing this
    // loop.
    events.swap(Shell_().due);
    for (Event& e : Shell_().queued) events.push_back(std::move(e));
    Shell_().queued.clear();
    for (const Event& e : events) {
      // Tested for each event because a callback may call Destroy, which clears the sink; the rest
      // of the round is dropped.
      if (!m_sink) break;
      m_sink->OnEvent(e.module, e.event, e.data.data(), static_cast<uint32_t>(e.data.size()));
    }
  }
  void Render() override { Shell_().calls.push_back("Render"); }
  void Destroy() override {
    Shell_().calls.push_back("Destroy");
    m_sink = nullptr;
    // Replies not yet delivered end here; events queued by tests stay.
    Shell_().due.clear();
  }

private:
  void Answer(const ShellCommand& c) {
    auto due = [](int32_t module, int32_t event, std::vector<uint8_t> data) {
      Shell_().due.push_back(Event{module, event, std::move(data)});
    };
    if (c.module == 0 && c.command == 12) {
      due(0, 13, Int(0, 104, 8));
    } else if (c.module == 104) {
      switch (c.command) {
        case 0: due(104, 1, Int(0)); break;
        case 4: {
          std::vector<uint8_t> d(32, 0);
          // Echoes the first 32 bytes of the request; a shorter request is answered with zeros.
          if (c.data.size() >= 32) std::copy_n(c.data.begin(), 32, d.begin());
          due(104, 17, d);
          break;
        }
        case 7: {
          std::vector<uint8_t> d = Int(0, 0, 516);
          char room[16];
          // Counts from 1 after each reset, so the first room is "P0001". The name follows 516
          // zero bytes, which makes a block of 516 + 16 = 532.
          std::snprintf(room, sizeof room, "P%04d", ++Shell_().privateRooms);
          PutText(d, 516, 16, room);
          due(104, 8, d);
          break;
        }
        case 11: {
          std::vector<uint8_t> d = Int(0, 0, 516);
          PutText(d, 516, 128, "family");
          due(104, 12, d);
          break;
        }
        case 13: due(104, 14, Int(0, 0, 520)); break;
        case 15: due(104, 16, Int(0, 0, 520)); break;
        case 44: due(104, 3, Int(0)); break;
        default: break;
      }
    }
  }
  Selvo::IBrisanEvent* m_sink = nullptr;
};

}  // namespace

void SetShellInitResult(int32_t result) { Shell_().initResult = result; }
void SetShellAnswers(bool on) { Shell_().answers = on; }
void QueueShellEvent(int32_t module, int32_t event, std::vector<uint8_t> data) {
  Shell_().queued.push_back(Event{module, event, std::move(data)});
}
void SetShellClaims(std::vector<UINT> messages) { Shell_().claims = std::move(messages); }
void ResetShell() {
  // Shells still alive will lower the count when they are deleted, so it must survive the reset or
  // it would fall below zero.
  const int32_t live = Shell_().live;
  Shell_() = ShellState{};
  Shell_().live = live;
}
std::vector<std::string> ShellCalls() { return Shell_().calls; }
std::vector<ShellCommand> ShellCommands() { return Shell_().commands; }
int32_t ShellUpdates() { return Shell_().updates; }
int32_t LiveShells() { return Shell_().live; }
IBrisanShell* ShellCreateObject() {
  Shell_().calls.push_back("CreateObject");
  return new Shell;
}
void ShellReleaseObject(IBrisanShell* shell) {
  Shell_().calls.push_back("ReleaseObject");
  // The interface's destructor is protected, so the delete needs the concrete type; the pointer
  // must come from ShellCreateObject.
  delete static_cast<Shell*>(shell);
}

}  // namespace brisan_fake
