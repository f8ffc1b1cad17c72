// The quest tests' world: quest rows from the table writer, the main player at level 30 and the
// world's hooks over a quest root.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"

using tabletest::StoredTables;

namespace {

// Test quests are described as plain structs, written into table records at fixed offsets, and
// served to a quest root that the fixture owns. SetUp installs the player, the hooks and the
// recorders but leaves the root empty, so a test loads its tables first, then calls Enter, and
// then Sync if it needs server state. The hooks reach the root through a static pointer to the
// running fixture. Traced steps and notified indices collect in two static lists that SetUp
// empties.
constexpr uint64_t kPlayer = 77;
// Day 20000 plus four hours is 04:00 UTC, which is noon in a zone eight hours ahead.
constexpr uint32_t kNoon = 20000u * 86400u + 4u * 3600u;  // server day 20000, 12:00 in the server's zone

// The extra flag sends the objective to a second block of the record, with its own numbering.
struct Objective {
  int32_t type, key, count;
  bool extra = false;
};

// The defaults describe a quest without objectives, rewards or time limit, so a test names just
// the fields it needs.
struct Quest {
  int32_t id;
  int32_t category = 0;
  int32_t commitNpc = 7;
  std::vector<Objective> objectives{};
  std::vector<int32_t> amounts{};       // 9 amounts at +392
  std::vector<int32_t> entries{};       // reward entries at +428
  std::vector<int32_t> extraAmounts{};  // 4 at +476
  int32_t timeLimit = -1;
  const char* name = "";
  const char* groupTitle = "";
  int32_t groupKey = 0;
  int32_t level = 0;
  const char* auxText = "";
};

template <class C>
rbin::RbinTableWriter QuestWriter(const std::vector<Quest>& quests) {
  auto w = StoredTables::Writer<C>();
  for (const Quest& q : quests) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, q.id);
    w.PutText(r, 8, q.name);
    w.PutI32(r, 12, q.commitNpc);
    w.PutI32(r, 16, q.category);
    w.PutI32(r, 20, q.level);
    if (*q.auxText) w.PutText(r, 24, q.auxText);
    if (*q.groupTitle) w.PutText(r, 32, q.groupTitle);
    w.PutI32(r, 36, q.groupKey);
    // A limit of 0 is still written; only a negative one leaves both fields untouched.
    if (q.timeLimit >= 0) {
      w.PutI32(r, 196, 13);
      w.PutI32(r, 200, q.timeLimit);
    }
    int32_t normal = 0, extra = 0;
    for (const Objective& o : q.objectives) {
      // Objectives are 16 bytes apart and each block counts separately: the second normal one
      // starts at 244, the first extra one at 312. At most five normal ones fit, since a sixth
      // would start at 308 and run into the extra block.
      const uint32_t at = o.extra ? 312 + 16 * extra++ : 228 + 16 * normal++;
      w.PutI32(r, at, o.type);
      w.PutI32(r, at + 4, o.key);
      w.PutI32(r, at + 8, o.count);
    }
    // Nine amounts fill 392 to 427, so a tenth would overwrite the first reward entry at 428.
    for (size_t i = 0; i < q.amounts.size(); ++i) w.PutI32(r, uint32_t(392 + 4 * i), q.amounts[i]);
    for (size_t i = 0; i < q.entries.size(); ++i) w.PutI32(r, uint32_t(428 + 4 * i), q.entries[i]);
    for (size_t i = 0; i < q.extraAmounts.size(); ++i) w.PutI32(r, uint32_t(476 + 4 * i), q.extraAmounts[i]);
  }
  return w;
}

// Little-endian bytes of a request record.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& I32(int32_t v) {
    // The value is shifted as unsigned, so -1 comes out as four FF bytes.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Bytes& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
};

// The record's bytes of a sent body (the unpacked body runs on with zeros).
inline std::vector<uint8_t> Head(const std::vector<uint8_t>& body, size_t n) {
  // A body shorter than n is returned whole, so a short message fails the comparison without
  // reading past its end.
  return std::vector<uint8_t>(body.begin(), body.begin() + std::min(n, body.size()));
}

std::vector<std::string>& Trace() {
  static std::vector<std::string> steps;
  return steps;
}
std::vector<int32_t>& Notified() {
  static std::vector<int32_t> v;
  return v;
}

inline size_t Count(const std::string& step) {
  size_t n = 0;
  for (const std::string& s : Trace()) n += s == step;
  return n;
}

// Tables in a store, the main player at level 30 and the world's hooks over a quest root.
class QuestWorld : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kPlayer);
    GetOrCreateBaseInfoData(kPlayer)->SetLevel(30);
    Trace().clear();
    Notified().clear();
    SetGameCallTraceSink([](const char* step) { Trace().push_back(step); });
    // The hook lambdas capture nothing and find the fixture through this pointer, so it must be
    // set before any of them runs.
    s_root = this;
    QuestWorldHooks hooks;
    hooks.dayChanged = &m_day;
    hooks.notify = [](int32_t i) { Notified().push_back(i); };
    // The manager hooks give null until Enter has made the root, and again once TearDown has
    // dropped it.
    hooks.instanceManager = [] { return s_root->m_root ? s_root->m_root->GetInstanceManager().Get() : nullptr; };
    hooks.trigManager = [] { return s_root->m_root ? s_root->m_root->GetTrigManager().Get() : nullptr; };
    hooks.uiManager = [] { return s_root->m_root ? s_root->m_root->GetUIManager().Get() : nullptr; };
    SetQuestWorldHooks(hooks);
  }
  // The root is released while the hooks are still in place. They are reset afterwards because
  // they point at this fixture's day event.
  void TearDown() override {
    m_root = nullptr;
    SetQuestWorldHooks(QuestWorldHooks());
    SetGameCallTraceSink(nullptr);
    SetTestMainPlayerId(0);
  }
  void Enter() { m_root = new ZQQuestGlobalManager(); }
  ZQQuestInstanceManager& M() { return *m_root->GetInstanceManager(); }
  void Sync(QuestInfoBuilder& info) {
    std::vector<uint8_t>& b = info.Bytes();
    // Each call takes its own section of the builder's buffer with its size in bytes. Enter must
    // have run, since M() goes through the root.
    M().OnQuestInfo(b.data() + QuestInfoBuilder::kBasic, 3004, b.data() + QuestInfoBuilder::kCommitted, 0);
    M().OnCircleInfo(b.data() + QuestInfoBuilder::kCircles, 4 + 60 * 154);
    M().SetDailyCounters(b.data() + QuestInfoBuilder::kDaily, 1028);
    M().SetTeamRandFlags(b.data() + QuestInfoBuilder::kTeamRand, 1028);
    M().GetDailyExp().Import(b.data() + QuestInfoBuilder::kDailyExp, 400);
  }

  static inline QuestWorld* s_root = nullptr;
  StoredTables m_tables;
  ServerClock m_clock{kNoon};
  Event<void(int32_t)> m_day;
  NiPointer<ZQQuestGlobalManager> m_root;
};

}  // namespace
