// A scripted download library for the glue's tests: "ndls\ndls.dll" beside the program is
// overridden (platform::test) with exports handing out one in-process resource manager whose
// files, tasks, packages, rates and results the test sets, and which records every call.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/ndls/ndls.h"

// Plays the download library's resource manager from plain fields: a test fills the script part,
// the code under test calls the virtual methods, and calls that act leave a line in calls or
// reads, while polling queries such as GetFileSize and GetTaskInfo leave none. A file's id is its
// index in files, and a task started by StartDownload keeps that index. Nothing advances by
// itself: the test edits tasks or calls EndTask. FakeNdlsLibrary owns one manager and hands it out
// through a DLL override, so it must be constructed before the code under test loads the library.
class FakeNdlsManager final : public NdlsResourceManager {
public:
  struct File {
    std::string name;  // as the library spells it
    std::vector<uint8_t> bytes;
    // IsFileComplete reports this, but ReadFile does not look at it, so the bytes of an incomplete
    // file can be read too.
    bool complete = false;
  };
  struct Task {
    // -1 means no file: TaskOf passes over such a task and GetTaskInfo reports a total of 0.
    int file = -1;
    std::string name;  // reported name (a test may change its spelling)
    uint32_t status = kNdlsTaskRunning;
    uint32_t received = 0;
    int priority = 0;
  };
  struct Package {
    uint64_t present = 0, total = 0;
  };
  struct Read {
    int file;
    uint32_t offset, length;
  };

  // Script.
  std::vector<File> files;
  // Keyed by task id in ascending order, which TaskOf relies on to find the newest.
  std::map<int, Task> tasks;
  std::vector<Package> packages;
  int startResult = 1;
  // Used up before startResult counts: with 2 here and startResult 1, two calls return 0 and the
  // third returns 1.
  int failStarts = 0;  // so many first starts fail
  uint32_t lastError = 0;
  bool postStarted = false;  // Start posts 20589 (wParam startedOk) to the notify window
  WPARAM startedOk = 1;
  bool startDownloadFails = false;
  uint32_t rateA = 0, rateB = 0;
  uint32_t readShortBy = 0;  // ReadFile delivers this many bytes fewer
  int listCountOverride = -1;  // ListPackages' count (null buffer), when set
  int listFillOverride = -1;   // ListPackages' result with a buffer, when set

  // Record.
  std::vector<std::string> calls;
  std::vector<Read> reads;
  HWND window = nullptr;
  std::string account;
  // StartDownload only counts this up, so the id of a cancelled task is not handed out again.
  int nextTask = 1;

  // Returns the file's id. Append only: removing or reordering files would shift the ids that
  // tasks hold.
  int AddFile(const std::string& name, std::vector<uint8_t> bytes, bool complete) {
    files.push_back({name, std::move(bytes), complete});
    return static_cast<int>(files.size()) - 1;
  }
  // The task's end, as the library would report it.
  void EndTask(int task, uint32_t status) {
    // An unknown id creates a task here with file -1, hence the check on f before it indexes
    // files.
    tasks[task].status = status;
    // Any other status leaves the file incomplete. The task itself stays listed until CancelTask.
    if (status == kNdlsTaskFinished) {
      const int f = tasks[task].file;
      if (f >= 0) files[static_cast<size_t>(f)].complete = true;
    }
  }
  // The newest task of a file (the library's spelling, compared as the library does), -1 when none.
  int TaskOf(const std::string& name) const {
    int found = -1;
    for (const auto& [id, task] : tasks) {
      // Later matches overwrite earlier ones, and ids ascend, so the highest id remains.
      if (task.file >= 0 && Key(files[static_cast<size_t>(task.file)].name) == Key(name)) found = id;
    }
    return found;
  }
  // Matches by prefix, so the separating space matters: "Start" also counts "StartDownload 0 1 0",
  // while "Start " does not.
  size_t Count(const std::string& prefix) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.compare(0, prefix.size(), prefix) == 0;
    }));
  }

  // Folds ASCII letters and slashes only: "Data/Map.PAK" becomes "data\map.pak". Other bytes stay
  // as they are.
  static std::string Key(std::string name) {
    for (char& c : name) {
      if (c == '/') c = '\\';
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
  }

  int Reserved0() override { return 0; }
  int Start(const char* address) override {
    calls.push_back(std::string("Start ") + (address ? address : ""));
    if (failStarts > 0) {
      --failStarts;
      return 0;
    }
    // Posted rather than sent, so the handler runs when messages are pumped, after Start has
    // returned. SetNotifyWindow has to come first: with a null window the message goes to the
    // calling thread's queue instead.
    if (startResult && postStarted) PostMessageW(window, kNdlsMsgStarted, startedOk, 0);
    return startResult;
  }
  void Stop() override { calls.push_back("Stop"); }
  int GetFileId(const char* name) override {
    calls.push_back(std::string("GetFileId ") + name);
    for (size_t i = 0; i < files.size(); ++i) {
      if (Key(files[i].name) == Key(name)) return static_cast<int>(i);
    }
    return -1;
  }
  int ReadFile(int fileId, uint32_t offset, void* buffer, uint32_t* length) override {
    // Logged before the checks and before *length is overwritten, so it holds what the caller
    // asked for, even for a refused read.
    reads.push_back({fileId, offset, *length});
    if (fileId < 0 || static_cast<size_t>(fileId) >= files.size()) return 0;
    const auto& b = files[static_cast<size_t>(fileId)].bytes;
    // An offset equal to the size passes and succeeds with 0 bytes.
    if (offset > b.size()) return 0;
    uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(b.size() - offset));
    // For 100 bytes, offset 90 and length 32, n is 10; readShortBy 4 makes it 6. A shortfall of 10
    // or more gives 0 instead of wrapping around.
    n = n > readShortBy ? n - readShortBy : 0;
    std::memcpy(buffer, b.data() + offset, n);
    *length = n;
    return 1;
  }
  int GetFileSize(int fileId, uint32_t* size) override {
    if (fileId < 0 || static_cast<size_t>(fileId) >= files.size()) return 0;
    *size = static_cast<uint32_t>(files[static_cast<size_t>(fileId)].bytes.size());
    return 1;
  }
  int IsFileComplete(int fileId) override {
    return fileId >= 0 && static_cast<size_t>(fileId) < files.size() && files[static_cast<size_t>(fileId)].complete;
  }
  int StartDownload(int fileId, HWND, int priority, int extra) override {
    calls.push_back("StartDownload " + std::to_string(fileId) + " " + std::to_string(priority) + " " +
                    std::to_string(extra));
    // Failure is -1 here, not 0. The attempt is already in calls, and no id is used up.
    if (startDownloadFails || fileId < 0 || static_cast<size_t>(fileId) >= files.size()) return -1;
    const int id = nextTask++;
    tasks[id] = Task{fileId, files[static_cast<size_t>(fileId)].name, kNdlsTaskRunning, 0, priority};
    return id;
  }
  void CancelTask(int task) override {
    calls.push_back("CancelTask " + std::to_string(task));
    tasks.erase(task);
  }
  int GetTaskInfo(int task, void* info) override {
    auto it = tasks.find(task);
    if (it == tasks.end()) return 0;
    auto* p = static_cast<uint8_t*>(info);
    std::memset(p, 0, kNdlsTaskInfoSize);
    // The zeroed block ends a shorter name.
    std::memcpy(p, it->second.name.data(), std::min<size_t>(it->second.name.size(), 256));  // may fill all 256
    const int file = it->second.file;
    const uint32_t total = file >= 0 ? static_cast<uint32_t>(files[static_cast<size_t>(file)].bytes.size()) : 0;
    Put(p + 256, total);
    Put(p + 260, it->second.received);
    Put(p + 272, it->second.status);
    return 1;
  }
  void SetTaskPriority(int task, int priority, int flag) override {
    calls.push_back("SetTaskPriority " + std::to_string(task) + " " + std::to_string(priority) + " " +
                    std::to_string(flag));
    // The lookup keeps operator[] from creating a task for an unknown id.
    if (tasks.count(task)) tasks[task].priority = priority;
  }
  uint32_t GetLastError(int, int) override { return lastError; }
  uint32_t GetRateA() override { return rateA; }
  uint32_t GetRateB() override { return rateB; }
  void SetAccount(const char* text) override {
    account = text;
    calls.push_back(std::string("SetAccount ") + text);
  }
  void SetNotifyWindow(HWND w) override {
    window = w;
    calls.push_back("SetNotifyWindow");
  }
  int ListPackages(void* buffer, int capacity, int kind) override {
    calls.push_back("ListPackages " + std::to_string(capacity) + " " + std::to_string(kind));
    // A null buffer asks for the count, a second call fills the buffer. With listCountOverride 5
    // and two packages, the first call returns 5 and the second writes two entries.
    const int count = listCountOverride >= 0 ? listCountOverride : static_cast<int>(packages.size());
    if (!buffer) return count;
    const int n = std::min<int>(capacity, static_cast<int>(packages.size()));
    auto* p = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < n; ++i, p += kNdlsPackageInfoSize) {
      std::memset(p, 0, kNdlsPackageInfoSize);
      Put64(p + 1048, packages[static_cast<size_t>(i)].present);
      Put64(p + 1056, packages[static_cast<size_t>(i)].total);
    }
    // The override changes the reported number, not how many entries were written.
    return listFillOverride >= 0 ? listFillOverride : n;
  }
  void SetSpeedLimitA(int v) override { calls.push_back("SetSpeedLimitA " + std::to_string(v)); }
  void SetSpeedLimitB(int v) override { calls.push_back("SetSpeedLimitB " + std::to_string(v)); }
  void SetSpeedMode(int zero, int mode) override {
    calls.push_back("SetSpeedMode " + std::to_string(zero) + " " + std::to_string(mode));
  }

private:
  static void Put(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  static void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

// Overrides "ndls\ndls.dll" beside the program while it lives; the manager is the one above.
// `missingExport` leaves "GetResourceManagerII" out; `nullManager` makes it return null.
class FakeNdlsLibrary {
public:
  explicit FakeNdlsLibrary(bool missingExport = false, bool nullManager = false) {
    // The exports are plain functions without a context pointer, so they reach this object through
    // statics. That allows one live instance at a time.
    s_current = this;
    s_null = nullManager;
    platform::test::DllOverride entry;
    if (!missingExport)
      entry.exports["GetResourceManagerII"] = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Get));
    entry.exports["ReleaseResourceManagerII"] = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Release));
    platform::test::OverrideDll(GetExeFolder() + "ndls\\ndls.dll", entry);
  }
  ~FakeNdlsLibrary() {
    // Clears all overrides, not just the one set by this object.
    platform::test::ClearDllOverrides();
    s_current = nullptr;
  }
  FakeNdlsLibrary(const FakeNdlsLibrary&) = delete;
  FakeNdlsLibrary& operator=(const FakeNdlsLibrary&) = delete;

  FakeNdlsManager manager;
  // gets also counts calls answered with null because of nullManager.
  int gets = 0, releases = 0;

  // "ndls\ndls.dll" absent beside the program.
  static void OverrideMissing() {
    platform::test::DllOverride entry;
    // No object owns this override; it stays until ClearDllOverrides is called.
    entry.missing = true;
    platform::test::OverrideDll(GetExeFolder() + "ndls\\ndls.dll", entry);
  }

private:
  static NdlsResourceManager* Get() {
    if (!s_current) return nullptr;
    ++s_current->gets;
    return s_null ? nullptr : &s_current->manager;
  }
  // Only counts: the manager is a member of the library object and lives as long as it does.
  static void Release(NdlsResourceManager*) {
    if (s_current) ++s_current->releases;
  }
  static inline FakeNdlsLibrary* s_current = nullptr;
  static inline bool s_null = false;
};
