// The family's event history: a list answer's 200 events checked against the 1000 held lines (all
// already held: nothing is added) against copying the 1000 held events (aim: at most 5 times), and
// the family's file of 1000 events read back into lines (each formatted) against reading the
// file's bytes (aim: at most 20 times).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace familyhistorybench {

constexpr uint64_t kMain = 0x10000000011ull;
constexpr uint64_t kFamily = 0x5A11;
// kAnswered may not exceed kHeld, because the answer is cut from the tail of the held events.
constexpr int kHeld = 1000, kAnswered = 200;

// 1000 events of member actions, levels and challenges, a minute apart.
std::vector<uint8_t> HeldEvents() {
  // The events depend on the index alone, so a second call yields the same bytes; the answer
  // benchmark relies on this to have its events recognised as held. Each event must fill exactly
  // HistoryEntry::kEventSize bytes, as that benchmark steps through the result by that size.
  std::vector<uint8_t> all;
  for (int i = 0; i < kHeld; ++i) {
    const int32_t time = 1766210400 + 60 * i;
    // The index modulo 3 picks the kind: 3 gives a member action by "member3", 4 a value event
    // with value 4, 5 a name event for "rival5". Rival names repeat after 40.
    const std::vector<uint8_t> e = i % 3 == 0   ? familytest::MemberActionEvent(time, "member" + std::to_string(i), 4, 1000 + i)
                                   : i % 3 == 1 ? familytest::ValueEvent(time, 4, i)
                                                : familytest::NameEvent(time, 8, "rival" + std::to_string(i % 40));
    all.insert(all.end(), e.begin(), e.end());
  }
  return all;
}

// The family record, a "UserData" folder under /tmp and the 1000 held lines with their file.
FamilySystem& Family() {
  // Built on the first call and shared by the benchmarks, so whichever runs first pays for the
  // set-up, before its timed loop.
  static FamilySystem* family = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    // A fixed zone keeps local times independent of the host's setting.
    setenv("TZ", "Asia/Shanghai", 1);
    SetDataStorage(new GeDataStorage());
    SetTestMainPlayerId(kMain);
    char folder[] = "/tmp/ge-family-bench-XXXXXX";
    // mkdtemp writes the final name into the array, so it can't be a string constant. The chdir
    // makes the relative paths below land in the new folder.
    if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
    ::mkdir("User", 0755);
    GeFileSystem::Instance()->AddDirectory();
    FcfDocument folders;
    const std::string table = "UserData = User\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    const std::vector<uint8_t> block = familytest::FamilyBlock(kFamily, {{kMain, "main", 10, 1}}, kMain);
    GetOrCreateFamilyData(kMain)->SetInfo(block.data(), block.size());
    FamilySystem* f = GetFamilySystem();
    const std::vector<uint8_t> events = HeldEvents();
    f->AddNewHistoryEvents(events.data(), kHeld);
    // Writes the file that the two file benchmarks read, so it has to follow the adding of the
    // events.
    f->SaveHistory();
    return f;
  }();
  return *family;
}

void BM_CopyThousandHeldEvents(benchmark::State& state) {
  const std::vector<HistoryEntry>& held = Family().GetHistory();
  // Allocated once, outside the loop, so only the copying is timed.
  std::vector<uint8_t> copy(held.size() * HistoryEntry::kEventSize);
  for (auto _ : state) {
    uint8_t* out = copy.data();
    for (const HistoryEntry& entry : held) out = std::copy(entry.event, entry.event + HistoryEntry::kEventSize, out);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

void BM_AnswerOfTwoHundredAgainstThousandHeld(benchmark::State& state) {
  FamilySystem& family = Family();
  const std::vector<uint8_t> events = HeldEvents();
  // Skips 800 events, leaving those with indexes 800 to 999; the pointer is into events, which
  // must outlive the loop.
  const uint8_t* answer = events.data() + (kHeld - kAnswered) * HistoryEntry::kEventSize;  // the newest 200
  size_t added = 0;
  for (auto _ : state) {
    added += family.AddNewHistoryEvents(answer, kAnswered);
    benchmark::DoNotOptimize(added);
  }
  // The sum covers all iterations, so even one added event fails the run: the list would have
  // grown and the timing would no longer be of duplicates alone.
  if (added != 0) state.SkipWithError("events were added");
}

std::string FileName() { return FamilySystem::HistoryFileName(kFamily); }

void BM_ReadHistoryFileBytes(benchmark::State& state) {
  Family();
  std::string path = FileName();
  // The name may hold backslashes, which are not separators for ifstream here.
  for (char& c : path) c = c == '\\' ? '/' : c;
  std::ifstream probe(path, std::ios::binary);
  if (!probe) path = "User/family" + std::to_string(kFamily) + ".data";
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Opening the
    // file is part of the timed work.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_LoadHistoryFileIntoLines(benchmark::State& state) {
  FamilySystem& family = Family();
  for (auto _ : state) {
    family.LoadHistory();
    benchmark::DoNotOptimize(family.GetHistory().data());
  }
  // Exactly 1000 after repeated loads also shows that a load doesn't append to the lines already
  // held.
  if (family.GetHistory().size() != size_t(kHeld)) state.SkipWithError("the file did not load");
}

}  // namespace familyhistorybench

BENCHMARK(familyhistorybench::BM_CopyThousandHeldEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(familyhistorybench::BM_AnswerOfTwoHundredAgainstThousandHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(familyhistorybench::BM_ReadHistoryFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(familyhistorybench::BM_LoadHistoryFileIntoLines)->Unit(benchmark::kMicrosecond);
