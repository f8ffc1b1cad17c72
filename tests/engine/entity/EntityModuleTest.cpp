/*
 * Tests the entity module through its public calls, with small actor and effect classes that count
 * their own creation steps and deletions. The fixture puts factories for these classes into the
 * kind rows, so whatever the module creates reports to one global journal. Each test then compares
 * three things: what the module returned, the global totals and the journal. The shutdown tests
 * also fix an order: a running load task ends while its actor lives, and only then are the actors
 * deleted. The last tests need no module and check the description records alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeProcedure.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Entities and scene graphs come from the engine's allocator: the engine runs for the program.
class EngineEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  void TearDown() override { NiEngineShutdown(); }
};
// Runs during static initialisation, so the environment is registered before main starts the
// tests. gtest owns the object and deletes it.
const auto* const g_engine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The four counts and initAsync are written by the test classes; failInit and failLoad are set by
// a test to make the next initialisation or load report failure.
struct Journal {
  int actorInits = 0;
  int actorDeletes = 0;
  int effectLoads = 0;
  int effectDeletes = 0;
  bool failInit = false;
  bool failLoad = false;
  bool initAsync = false;
};
Journal g_journal;

class TestActor : public GeActor {
public:
  ~TestActor() override { ++g_journal.actorDeletes; }
  bool InitFromDesc(const Desc& desc, bool async) override {
    // Counted before the result is known, so a failed initialisation still shows up as a call.
    ++g_journal.actorInits;
    g_journal.initAsync = async;
    return !g_journal.failInit;
  }
};

class TestEffect : public GeEffect {
public:
  ~TestEffect() override { ++g_journal.effectDeletes; }
  bool Load(const Desc& desc, bool async) override {
    ++g_journal.effectLoads;
    return !g_journal.failLoad;
  }
};

// A record of any kind number, as scripts might hand one in.
struct AnyEffectDesc : GeEffect::Desc {
  int32_t kind = 0;
  int32_t GetKind() const override { return kind; }
};
struct AnyActorDesc : GeActor::Desc {
  int32_t kind = 0;
  int32_t GetKind() const override { return kind; }
};

class EntityModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Journal and totals are globals that outlive a test. The tests compare exact numbers, so all
    // start from zero.
    g_journal = Journal{};
    TotalActorCount = TotalEffectCount = 0;
    GeEntityKindRows& rows = EntityKindRows();
    // The cast makes the lambda return the base pointer instead of TestActor*.
    for (auto& row : rows.actors) row = [] { return static_cast<GeActor*>(new TestActor); };
    for (int kind = 0; kind < 12; ++kind) {
      // Row 8 is left unfilled on purpose: EffectsByKind uses it as a kind inside the range that
      // has no factory.
      if (kind != 8) rows.effects[kind] = [] { return static_cast<GeEffect*>(new TestEffect); };
    }
    module = GeEntityModuleImpl::Instance();
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // Some tests have already destroyed the module themselves, so this call must also cope with
    // there being no instance.
    GeEntityModuleImpl::DestroyInstance();
    EntityKindRows() = GeEntityKindRows{};
  }
  // Returns null when initialisation fails. On success the test may delete the actor itself or
  // leave it to the module, which deletes those still registered when it is destroyed.
  GeActor* NewActor(uint8_t priority = 1) {
    GeActor::NifDesc desc;
    desc.modelFile = "a.nif";
    return module->CreateActor(desc, 0, priority);
  }
  GeEntityModuleImpl* module = nullptr;
};

TEST_F(EntityModuleTest, HandlesCountUpAndSlotsAreReused) {
  GeActor* first = NewActor();
  GeActor* second = NewActor();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetUserData(), 10001u);
  EXPECT_EQ(second->GetUserData(), 10002u);
  EXPECT_EQ(module->GetActorHandle(second), 10002u);
  EXPECT_EQ(module->GetActorByHandle(10002), second);
  EXPECT_EQ(TotalActorCount, 2);

  // A plain delete is enough: the actor leaves the module's table and the total without any call
  // on the module.
  delete first;
  EXPECT_EQ(TotalActorCount, 1);
  EXPECT_FALSE(module->HasHandle(10001));
  EXPECT_EQ(module->GetActorByHandle(10001), nullptr);

  GeActor* third = NewActor();
  // The slot is reused but the handle is not. The third actor gets 10003 in the slot that 10001
  // had, so the old handle finds nothing rather than the wrong actor.
  EXPECT_EQ(third->GetUserData(), 10003u);
  EXPECT_EQ(module->GetActorInfo().GetSlotCount(), 2u);  // slot 0 again
  EXPECT_EQ(module->GetActorByHandle(10003), third);
  EXPECT_EQ(module->GetActorByHandle(10001), nullptr);
  EXPECT_TRUE(module->IsActorAlive(third));
  delete second;
  delete third;
}

TEST_F(EntityModuleTest, UnknownHandlesAndPointersGiveNothing) {
  GeActor* actor = NewActor();
  TestActor stranger;  // never registered
  // Covers zero, a small number, the values just below and just above the only live handle 10001,
  // and the largest 32-bit value.
  for (uint32_t handle : {0u, 1u, 10000u, 10002u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(module->HasHandle(handle)) << handle;
    EXPECT_EQ(module->GetActorByHandle(handle), nullptr) << handle;
  }
  EXPECT_EQ(module->GetActorHandle(&stranger), 0u);
  EXPECT_EQ(module->GetActorHandle(nullptr), 0u);
  EXPECT_FALSE(module->IsActorAlive(&stranger));
  EXPECT_FALSE(module->IsActorAlive(nullptr));
  EXPECT_EQ(module->GetActorInfo().Register(nullptr), 0u);
  delete actor;
}

TEST_F(EntityModuleTest, PrioritiesAboveOneKeepOne) {
  struct Case {
    uint8_t asked;
    uint8_t kept;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{5, 1}, Case{255, 1}}) {
    GeActor* actor = NewActor(c.asked);
    ASSERT_NE(actor, nullptr);
    // Cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(actor->GetLoadPriority(), c.kept) << int(c.asked);
    delete actor;
  }
}

TEST_F(EntityModuleTest, ActorKindsAndFailedInitialisation) {
  GeActor::KfmDesc kfm;
  GeActor* animated = module->CreateActor(kfm, 1, 1);
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(g_journal.initAsync);
  delete animated;

  AnyActorDesc other;
  // SetUp filled every actor row, so null here means the kind itself was refused. The init count
  // staying at 1, from the animated actor, shows that no actor got as far as InitFromDesc.
  for (int32_t kind : {2, -1, 1000}) {
    other.kind = kind;
    EXPECT_EQ(module->CreateActor(other, 0, 1), nullptr) << kind;
  }
  EXPECT_EQ(g_journal.actorInits, 1);

  g_journal.failInit = true;
  EXPECT_EQ(NewActor(), nullptr);
  // One deletion is the animated actor, the other the actor whose initialisation failed: the
  // module deletes that one itself, and it stays in neither the total nor the table.
  EXPECT_EQ(g_journal.actorDeletes, 2);
  EXPECT_EQ(TotalActorCount, 0);
  EXPECT_EQ(module->GetActorInfo().GetActorCount(), 0u);
}

TEST_F(EntityModuleTest, EffectsByKind) {
  AnyEffectDesc desc;
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
    desc.kind = kind;
    // The pointer holds the only reference, so the effect is deleted at the end of each pass. That
    // is why the total is 1 in every pass and the 11 kinds end with 11 deletions.
    GeEntityPtr effect = module->CreateEffect(desc, 0);
    ASSERT_TRUE(effect) << kind;
    EXPECT_EQ(effect->GetRefCount(), 1u);
    EXPECT_EQ(effect->GetEntityKind(), 1);
    EXPECT_EQ(TotalEffectCount, 1);
  }
  EXPECT_EQ(g_journal.effectDeletes, 11);
  EXPECT_EQ(TotalEffectCount, 0);

  for (int32_t kind : {8, 12, -1}) {
    desc.kind = kind;
    EXPECT_FALSE(module->CreateEffect(desc, 0)) << kind;
  }
  EXPECT_EQ(g_journal.effectLoads, 11);

  g_journal.failLoad = true;
  desc.kind = 0;
  EXPECT_FALSE(module->CreateEffect(desc, 1));
  // The 11 earlier deletions plus the effect that was created but failed to load.
  EXPECT_EQ(g_journal.effectDeletes, 12);
  EXPECT_EQ(TotalEffectCount, 0);
}

TEST_F(EntityModuleTest, EntityPointerCounts) {
  GeEffect::NifDesc desc;
  GeEntityPtr a = module->CreateEffect(desc, 0);
  ASSERT_TRUE(a);
  GeEffect* raw = a.Get();
  GeEntityPtr b = a;
  EXPECT_EQ(raw->GetRefCount(), 2u);
  b = raw;  // already held: unchanged
  EXPECT_EQ(raw->GetRefCount(), 2u);
  // Self-assignment must not drop the reference before taking it again.
  b = b;
  EXPECT_EQ(raw->GetRefCount(), 2u);
  GeEntityPtr empty;
  empty.Release();
  empty = nullptr;
  EXPECT_FALSE(empty);
  b.Release();
  EXPECT_EQ(raw->GetRefCount(), 1u);
  // Drops the last reference, so raw dangles from here on and only the journal may be read.
  a = empty;
  EXPECT_EQ(g_journal.effectDeletes, 1);
}

std::vector<std::string> g_entityLog;
void RecordEntityLog(const char* channel, int32_t, const char* message) {
  g_entityLog.push_back(std::string(channel) + ": " + message);
}

TEST_F(EntityModuleTest, DestructionDeletesRegisteredActors) {
  NewActor();
  GeActor* gone = NewActor();
  NewActor();
  delete gone;
  // Creates the title manager so that the null Peek further down shows it went away together with
  // the module.
  GeActorTitleMgr::Instance();
  g_entityLog.clear();
  const GeLogHook previous = GetLogHook();
  SetLogHook(RecordEntityLog);
  GeEntityModuleImpl::DestroyInstance();
  // Restored before the checks, so that later output no longer goes into g_entityLog.
  SetLogHook(previous);
  EXPECT_EQ(g_entityLog, std::vector<std::string>{"Entity: Entity module: 2 actors still registered deleted"});
  // One deleted by the test plus the two the module still had: 1 + 2 = 3.
  EXPECT_EQ(g_journal.actorDeletes, 3);
  EXPECT_EQ(TotalActorCount, 0);
  EXPECT_EQ(GeActorTitleMgr::Peek(), nullptr);
  // Actors deleted after the module find no table to leave.
  module = GeEntityModuleImpl::Instance();
  // Made with new rather than CreateActor, so the module does not know it and leaves it alive when
  // destroyed.
  TestActor* orphan = new TestActor;
  GeEntityModuleImpl::DestroyInstance();
  delete orphan;
}

// A load task of one actor: it notes what it saw of the module when it ends.
class ActorTask : public GeProcedure {
public:
  // Keeps references to the event list and the mutex, so both must outlive the task.
  ActorTask(std::string name, uint32_t handle, std::vector<std::string>& events, std::mutex& lock)
      : m_name(std::move(name)), m_handle(handle), m_events(events), m_lock(lock) {}
  ~ActorTask() override { Note("delete " + m_name); }
  bool IsValid() override { return true; }
  void Run() override {
    // Signals that the worker is inside the task, then spins until released. Since release starts
    // as true, a task blocks only if the test clears the flag first.
    running = true;
    while (!release.load()) std::this_thread::yield();
    Note("run " + m_name);
  }
  void Finish() override {
    // Peek and not Instance, because Instance would create a new module if the old one were
    // already gone.
    GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
    Note("finish " + m_name + (module && module->GetActorByHandle(m_handle) && module->GetAssetFactory()
                                   ? " with its actor"
                                   : " without its actor"));
  }
  // Locked because the worker writes here from Run while other threads may add events to the same
  // list.
  void Note(const std::string& event) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(event);
  }

  std::atomic<bool> running{false};
  std::atomic<bool> release{true};

private:
  std::string m_name;
  uint32_t m_handle;
  std::vector<std::string>& m_events;
  std::mutex& m_lock;
};

// Quitting while the worker is inside a task: the module waits for it and finishes it while its
// actor lives; the task queued behind it is dropped unrun; then the actors go.
TEST_F(EntityModuleTest, ShutdownWaitsForTheRunningLoadTaskBeforeTheActorsGo) {
  GeFactoryModuleImpl* factories = GeFactoryModuleImpl::Instance();
  factories->ResetLoader();
  ASSERT_TRUE(module->Init());
  GeActor* actor = NewActor();
  ASSERT_NE(actor, nullptr);
  const uint32_t handle = module->GetActorHandle(actor);
  std::vector<std::string> events;
  std::mutex lock;
  auto* blocked = new ActorTask("blocked", handle, events, lock);
  // Must be cleared before the task is added, or the worker could run straight through it.
  blocked->release = false;
  auto* queued = new ActorTask("queued", handle, events, lock);
  factories->AddProcedure(blocked, true);
  factories->AddProcedure(queued, true);
  factories->Update(0.0f);  // both handed to the worker
  while (!blocked->running.load()) std::this_thread::yield();

  // The task goes on once the shutdown has asked the worker to stop (or, failing that, once the
  // module is gone).
  GeThread* worker = factories->GetLoaderQueue()->GetThread();
  std::atomic<bool> gone{false};
  // A second thread is needed because the test thread itself waits inside DestroyInstance until
  // the blocked task ends.
  std::thread releaser([worker, blocked, &gone] {
    while (!worker->IsStopRequested() && !gone.load()) std::this_thread::yield();
    // The last access to the task from this thread: once released it can finish and be deleted at
    // any time.
    blocked->release = true;
  });
  GeEntityModuleImpl::DestroyInstance();
  {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back("module gone, actors deleted: " + std::to_string(g_journal.actorDeletes));
  }
  // Set before the join, so the releaser leaves its loop even if it never saw a stop request.
  gone = true;
  releaser.join();
  // No new task is taken: one added now is dropped at once.
  std::vector<std::string> late;
  factories->AddProcedure(new ActorTask("late", handle, late, lock), true);
  EXPECT_EQ(late, std::vector<std::string>{"delete late"});
  // Destroyed before the events are compared and before the list and mutex go out of scope, as
  // tasks refer to both.
  GeFactoryModuleImpl::DestroyInstance();
  EXPECT_EQ(events, (std::vector<std::string>{"run blocked", "finish blocked with its actor", "delete blocked",
                                              "delete queued", "module gone, actors deleted: 1"}));
}

TEST_F(EntityModuleTest, NoAssetFactoryGivesNull) {
  // SetUp does not call Init, so the module has no asset factory here and each request must give
  // null instead of failing.
  EXPECT_EQ(module->GetTexture("x.dds"), nullptr);
  EXPECT_EQ(module->LoadModel("x.nif"), nullptr);
  EXPECT_EQ(module->GetPixelData("x.dds"), nullptr);
  EXPECT_EQ(module->CloneModel("x.nif"), nullptr);
  EXPECT_EQ(module->CreateActorManager("x.kfm", ""), nullptr);
}

TEST_F(EntityModuleTest, InitMakesTheAssetFactoryAndShutdownReturnsIt) {
  ASSERT_TRUE(module->Init());
  EXPECT_NE(module->GetAssetFactory(), nullptr);
  // A repeated Init succeeds as well.
  EXPECT_TRUE(module->Init());
  GeEntityModuleImpl::DestroyInstance();
  // Without the factory module the asset factory is deleted directly (ASan checks the leak).
  module = GeEntityModuleImpl::Instance();
  ASSERT_TRUE(module->Init());
  GeFactoryModuleImpl::DestroyInstance();
  GeEntityModuleImpl::DestroyInstance();
  // Still null, so shutting down the entity module did not bring the factory module back.
  EXPECT_EQ(GeFactoryModuleImpl::Peek(), nullptr);
}

TEST_F(EntityModuleTest, StatisticsTexts) {
  GeActor* actor = NewActor();
  // SetUp resets only the totals, so the visible counts are set here.
  VisibleActorCount = 0;
  VisibleEffectCount = 0;
  const std::vector<std::string> lines = module->StatisticsText();
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 tests for a prefix; the reference count after it is left unchecked.
  EXPECT_EQ(lines[0].rfind("ActorInfoMgr Count: 1 \n NiRefObject::GetRefCount: ", 0), 0u);
  EXPECT_EQ(lines[1], "TotalActorCount = 001, VisibleActorCount = 000");
  EXPECT_EQ(lines[2], "TotalEffectCount = 000, VisibleEffectCount = 000");
  delete actor;
}

TEST(EntityRecords, FromFileName) {
  struct Case {
    const char* name;
    int32_t kind;  // -1: no record
  };
  // The extension is matched without regard to case, must follow a dot, and only the last one
  // counts: "d.nif.bak" gives no record.
  for (const Case c : {Case{"a.NIF", 0}, Case{"b.Kfm", 1}, Case{"c.txt", -1}, Case{"nif", -1}, Case{"d.nif.bak", -1},
                       Case{"", -1}, Case{"e.", -1}}) {
    auto desc = MakeActorDescFromFileName(c.name);
    EXPECT_EQ(desc ? desc->GetKind() : -1, c.kind) << c.name;
  }
  auto nif = MakeActorDescFromFileName("a.NIF");
  // The cast relies on kind 0 being a NifDesc. The file name is kept as written, capitals
  // included.
  EXPECT_EQ(static_cast<GeActor::NifDesc&>(*nif).modelFile, "a.NIF");
  EXPECT_TRUE(static_cast<GeActor::NifDesc&>(*nif).textureFile.empty());
}

TEST(EntityRecords, KindsAndDefaults) {
  EXPECT_EQ(GeEffect::MarkDesc{}.GetKind(), 1);
  EXPECT_EQ(GeEffect::DirectDecalDesc{}.GetKind(), 3);
  EXPECT_EQ(GeEffect::NifChainwaveDesc{}.GetKind(), 9);
  EXPECT_EQ(GeEffect::NifDrawTextDesc{}.GetKind(), 10);
  EXPECT_EQ(GeEffect::ReplaceTextTextureDesc{}.GetKind(), 11);
  EXPECT_EQ(GeEffect::NifParticleDesc{}.streakFactor, 1.0f);
}

}  // namespace
