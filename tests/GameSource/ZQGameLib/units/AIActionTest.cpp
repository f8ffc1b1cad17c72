// The scripted AI actions: what each kind does to its client-only character frame by frame, the
// manager's main and sub actions with their one end event each, and the scripts' handlers that
// change the actions while an end is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/RecordingScriptModule.h"
#include "lua.h"

namespace aitest {

// Runs the real AI manager over a small test world and checks positions, facings, scales and end
// events after a set number of frames. The fixture connects a walled map, an object manager and a
// spell manager to process-wide hooks. Make places a character with a recording actor, Add creates
// and fills an action and gives it to the manager, and Run steps the manager. Ends then reads back
// the script events. The hooks are plain functions that find the current fixture's map and objects
// through the two globals, so SetUp fills these and TearDown clears them once the hooks are gone.
AxObjectManager* g_objects = nullptr;
// Does not own the map logic, just as g_objects does not own the manager. The fixture's members
// do, and both pointers are null between tests.
AxMapLogic* g_logic = nullptr;

// An actor that knows the stand, walk and run actions and keeps every place it is given.
class TrackActor : public UnitTestActor {
public:
  // Both out values are written even for an unknown sequence, so only the return value tells
  // whether it exists.
  bool GetAnimationInfo(int32_t s, bool& loops, float& length) const override {
    loops = true, length = 1.0f;
    return s == 100 || s == 200 || s == 300;
  }
  // Accepts any number and ignores speed, time and looping, so the tests see exactly what was
  // asked for.
  bool SetSequence(int32_t s, float, float, bool) override {
    current = s;
    sequences.push_back(s);
    return true;
  }
  int32_t GetCurrentSequence() const override { return current; }
  // The base call keeps the actor's real position working. The list on top of it lets a test check
  // the path taken and not only the end point.
  void SetPosition(const GePoint3& p) override {
    GeActor::SetPosition(p);
    positions.push_back(p);
  }
  // Zero is none of the known sequences, so finding 100 here proves that the idle animation was
  // really set.
  int32_t current = 0;
  std::vector<int32_t> sequences;
  std::vector<GePoint3> positions;
};

// A 128-cell map whose column 20 is a wall open only at its last row: from the left of it to the
// right a short search misses and the walk goes round in batches.
navitest::TestGrid WalledGrid() {
  navitest::TestGrid grid(128);
  // Rows 0 to 126 are blocked, which leaves row 127 as the only way through.
  grid.Block(20, 0, 20, 126);
  return grid;
}

class AIActionTest : public ::testing::Test {
public:
  void SetUp() override {
    UnitTestActor::Install();
    logic = navitest::BuildLogic(grid);
    g_logic = logic.get();
    // The source reads the global on each call, so it follows whatever the fixture has set at that
    // moment.
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    // Flat ground at height 0 everywhere keeps the expected z values simple.
    hooks.groundHeight = [](float, float, float& h) {
      h = 0.0f;
      return true;
    };
    SetUnitWorldHooks(hooks);
    // The fixture's smart pointer keeps the manager alive for as long as it is the current one.
    spells = new USpellManager();
    SetCurrentSpellManager(spells);
    // The AI manager is shared by the whole process, so actions left by an earlier test would
    // otherwise run in this one.
    GetAIManager()->Clear();
  }
  // The actions go first, while their characters still exist, and the characters go before the
  // hooks are taken away. The globals are nulled after the hooks that read them are gone, so no
  // hook meets a null global.
  void TearDown() override {
    GetAIManager()->Clear();
    objects.reset();
    SetCurrentSpellManager(nullptr);
    SetUnitWorldHooks(UnitWorldHooks());
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    UnitTestActor::Uninstall();
  }

  // A client-only character at the point with a track actor; its id is its handle.
  ClientMan* Make(const GePoint3& at) {
    auto* man = static_cast<ClientMan*>(objects->Create(kObjClientMan));
    // The actions look their owner up by id while the object manager removes by handle. Making the
    // two equal lets the tests use either.
    man->SetId(man->GetHandle());
    man->SetActor(new TrackActor());
    man->SetPosition(at);
    return man;
  }
  // Valid only for characters from Make, which gives each of them a TrackActor.
  static TrackActor& Actor(Man* man) { return *static_cast<TrackActor*>(man->GetActor()); }

  // The action of the data's kind for the character, begun; 0 when none was made.
  uint64_t Add(Man* man, const AIData& data, bool main = false, const char* name = nullptr) {
    // Without a character the owner is 999, an id the tests leave unused. A kind the factory does
    // not make gives a null action, and InitAction has to refuse that too.
    std::unique_ptr<AIAction> action = GetAIManager()->CreateAction(data.m_kType, man ? man->GetId() : 999, 0, 0);
    if (!GetAIManager()->InitAction(action, data)) return 0;
    action->SetName(name);
    // Read before the action is moved into the manager, since the pointer is empty afterwards.
    const uint64_t id = action->GetId();
    if (main) GetAIManager()->SetMainAction(std::move(action));
    else GetAIManager()->AddSubAction(std::move(action));
    return id;
  }
  void Run(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) GetAIManager()->Update(seconds);
  }
  // The end events so far as "event name" strings.
  std::vector<std::string> Ends() {
    std::vector<std::string> out;
    // Keeps the calls with four arguments and joins the first, the event, with the third, the
    // action's name: "AIActionEnd walk".
    for (const auto& c : scripts.Recorder().Calls("FireEvent"))
      if (c.args.size() == 4) out.push_back(c.args[0].text + " " + c.args[2].text);
    return out;
  }

  // Declared first, so it is built before the characters and actions that may call scripts and
  // destroyed after them.
  RecordingScriptModule scripts{{"FireEvent"}};
  navitest::TestGrid grid = WalledGrid();
  std::unique_ptr<AxMapLogic> logic;
  std::unique_ptr<AxObjectManager> objects;
  NiPointer<USpellManager> spells;
};

float Distance(const GePoint3& a, const GePoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The tests use both sides of these limits: a target 450 away is beyond the maximum of 300 and is
// followed, one at exactly the minimum of 100 is not.
AIFollowTargetData Follow(uint64_t target) {
  AIFollowTargetData d;
  d.m_ullTargetID = target;
  d.m_kTargetType = AI_Owner_ClientMan;
  d.m_fMinDistance = 100.0f, d.m_fMaxDistance = 300.0f, d.m_fMinPosSpeed = 100.0f, d.m_fMaxPosSpeed = 500.0f;
  return d;
}

}  // namespace aitest

using namespace aitest;

TEST_F(AIActionTest, TheFactoryMakesSevenKindsAndIdsCountFromOne) {
  // Runs from one below the first kind up to AI_COUNT itself, so values outside the range and
  // kinds without an action are tried as well.
  for (int32_t type = -1; type <= AI_COUNT; ++type) {
    const std::unique_ptr<AIAction> action = AIActionFactory::Instance().Create(type);
    const bool made = type >= AI_ACTION_FOLLOWTARGET && type <= AI_ACTION_SCALE;
    ASSERT_EQ(action != nullptr, made) << type;
    if (made) { EXPECT_EQ(action->GetType(), type); }
  }
  // The temporary action lives until the end of the statement, long enough for the cast pointer to
  // be used. A new live action has 20 seconds before any data sets it.
  EXPECT_EQ(static_cast<LiveAction*>(AIActionFactory::Instance().Create(AI_ACTION_LIVE_TIME).get())->GetLife(), 20.0f);
  const std::unique_ptr<AIAction> a = GetAIManager()->CreateAction(AI_ACTION_SCALE, 7, 0, 0);
  const std::unique_ptr<AIAction> b = GetAIManager()->CreateAction(AI_ACTION_DIR, 7, 0, 0);
  ASSERT_TRUE(a && b);
  // Zero must never be handed out, because Add uses it for "no action". The exact number is not
  // checked, as other tests share the same manager.
  EXPECT_GT(a->GetId(), 0u);
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  EXPECT_EQ(a->GetOwnerType(), AI_Owner_ClientMan);
  EXPECT_EQ(GetAIManager()->CreateAction(AI_ACTION_SPELL, 7, 0, 0), nullptr);
}

// Each kind with its setting, frames of a given length, where its character ends up and the end
// events the frames raise.
TEST_F(AIActionTest, EachKindMovesTurnsOrScalesItsCharacterAndEndsWithOneEvent) {
  // For each case start sets up the action and returns its id, the frames run, check looks at the
  // character, and ends lists the events expected by then. An empty list also means that the
  // action must still be held.
  struct Case {
    const char* name;
    std::function<uint64_t(AIActionTest&, ClientMan*)> start;
    int frames;
    float seconds;
    std::function<void(AIActionTest&, ClientMan*)> check;
    std::vector<std::string> ends;
  };
  const GePoint3 left{float(navitest::C(10)), float(navitest::C(10)), 0.0f};
  const Case cases[] = {
      {"follow a target 450 away: 200 a second",
       [](AIActionTest& t, ClientMan* man) {
         ClientMan* target = t.Make(GePoint3{man->GetPosition().x + 450.0f, man->GetPosition().y, 0.0f});
         return t.Add(man, Follow(target->GetId()), false, "follow");
       },
       1, 0.1f,
       [left](AIActionTest&, ClientMan* man) {
         // One frame of 0.1 s at 200 a second covers 20.
         EXPECT_NEAR(man->GetPosition().x - left.x, 20.0f, 0.01f);
         EXPECT_EQ(man->GetMoveSpeed(), 200.0f);
         EXPECT_NE(Actor(man).current, 100);
       },
       {}},
      {"follow a target 100 away: stands",
       [](AIActionTest& t, ClientMan* man) {
         ClientMan* target = t.Make(GePoint3{man->GetPosition().x + 100.0f, man->GetPosition().y, 0.0f});
         return t.Add(man, Follow(target->GetId()), false, "follow");
       },
       3, 0.1f,
       [left](AIActionTest&, ClientMan* man) {
         EXPECT_EQ(man->GetPosition().x, left.x);
         EXPECT_EQ(Actor(man).current, 100);
       },
       {}},
      {"live 0.5 s: despawn, then the end",
       [](AIActionTest& t, ClientMan* man) {
         AILiveData d;
         // Four frames of 0.2 s make 0.8 s, so the life runs out before the last of them and both
         // the despawn and the end have happened by the check.
         d.m_fLive = 0.5f;
         return t.Add(man, d, false, "live");
       },
       4, 0.2f, [](AIActionTest&, ClientMan* man) { EXPECT_TRUE(man->IsDespawning()); }, {"AIActionEnd live"}},
      {"walk across the wall: round its end in batches, on to the goal",
       [](AIActionTest& t, ClientMan* man) {
         // The detour leads down to the wall's open end and back up. A speed of 4000 over 30
         // frames of one second leaves ample distance for it.
         return t.Add(man, AIMoveData(GePoint3{float(navitest::C(30)), float(navitest::C(10)), 0.0f}, 4000.0f, true, 300, 100),
                      false, "walk");
       },
       30, 1.0f,
       [](AIActionTest&, ClientMan* man) {
         // Compared exactly: the walk has to finish on the goal itself, not merely near it.
         EXPECT_EQ(man->GetPosition().x, navitest::C(30));
         EXPECT_EQ(man->GetPosition().y, navitest::C(10));
         bool round = false;  // far down the wall, on the way round its open end
         for (const GePoint3& p : Actor(man).positions) round = round || p.y > navitest::C(100);
         EXPECT_TRUE(round);
         EXPECT_EQ(Actor(man).current, 100) << "the idle animation at the end";
       },
       {"AIActionEnd walk"}},
      {"slide at speed 0: at its point at once",
       [](AIActionTest& t, ClientMan* man) {
         return t.Add(man, AIPosData(GePoint3{1000.0f, 2000.0f, 5.0f}, 0.0f, true, 300, 100), false, "slide");
       },
       1, 0.1f,
       [](AIActionTest&, ClientMan* man) {
         EXPECT_EQ(man->GetPosition().x, 1000.0f);
         // The slide keeps the height it was given. Placing the character on the ground would have
         // made this 0.
         EXPECT_EQ(man->GetPosition().z, 5.0f);
       },
       {"AIActionEnd slide"}},
      {"slide at 100: half way after 1 s of 2",
       [](AIActionTest& t, ClientMan* man) {
         const GePoint3 at = man->GetPosition();
         // The 200 to cover take 2 s at this speed. Two frames of 0.5 s reach half of it, so the
         // action goes on and no end is expected.
         return t.Add(man, AIPosData(GePoint3{at.x + 200.0f, at.y, 0.0f}, 100.0f, true, 300, 100), false, "slide");
       },
       2, 0.5f, [left](AIActionTest&, ClientMan* man) { EXPECT_NEAR(man->GetPosition().x - left.x, 100.0f, 0.01f); },
       {}},
      {"scale over 0 s: the full scale at once",
       [](AIActionTest& t, ClientMan* man) {
         AIScaleData d;
         d.m_fDuration = 0.0f, d.m_fScale = 3.0f;
         return t.Add(man, d, false, "scale");
       },
       1, 0.02f,
       [](AIActionTest&, ClientMan* man) {
         // Run steps only the AI manager, so the scale it asked for is applied by updating the
         // character's controller by hand.
         man->GetScaleController().Update();
         EXPECT_FLOAT_EQ(man->GetScale(), 3.0f);
       },
       {}},
      {"turn to a point: once, then the end",
       [](AIActionTest& t, ClientMan* man) {
         AIDirData d;
         d.m_kPos = GePoint3{man->GetPosition().x, man->GetPosition().y + 50.0f, 0.0f};
         d.m_kType = Dir_Pos;
         d.m_fAngleOffset = 90.0f;
         return t.Add(man, d, false, "turn");
       },
       3, 0.1f,
       [](AIActionTest&, ClientMan* man) {
         // (0, 50) turned by 90 degrees (rows (cos, sin), (-sin, cos)): (50, 0).
         ASSERT_EQ(Actor(man).facings.size(), 2u) << "applied at its start and in its one update";
         EXPECT_NEAR(Actor(man).facings.back().x, 50.0f, 1e-3f);
         EXPECT_NEAR(Actor(man).facings.back().y, 0.0f, 1e-3f);
       },
       {"AIActionEnd turn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends reads everything recorded so far, so without this a case would also see the events of
    // the cases before it.
    scripts.Recorder().Clear();
    ClientMan* man = Make(left);
    const uint64_t id = c.start(*this, man);
    ASSERT_NE(id, 0u);
    Run(c.frames, c.seconds);
    c.check(*this, man);
    EXPECT_EQ(Ends(), c.ends);
    EXPECT_EQ(GetAIManager()->FindAction(id) != nullptr, c.ends.empty()) << "an ended action is gone";
    // The characters stay until TearDown, but their actions must not run on into the next case.
    GetAIManager()->Clear();
  }
}

TEST_F(AIActionTest, ATurnToATargetKeepsFacingItAsItMoves) {
  ClientMan* man = Make(GePoint3{0.0f, 0.0f, 0.0f});
  ClientMan* target = Make(GePoint3{100.0f, 0.0f, 0.0f});
  AIDirData d;
  d.m_kType = Dir_Target;
  d.m_ullTargetID = target->GetId();
  d.m_kTargetType = AI_Owner_ClientMan;
  ASSERT_NE(Add(man, d), 0u);
  // The character stands at the origin, so the direction to the target equals the target's
  // position, and it reaches the actor at full length.
  for (const GePoint3& at : {GePoint3{0.0f, 100.0f, 0.0f}, GePoint3{-100.0f, 0.0f, 0.0f}}) {
    target->SetPosition(at);
    Run(1, 0.1f);
    EXPECT_EQ(Actor(man).facings.back().x, at.x);
    EXPECT_EQ(Actor(man).facings.back().y, at.y);
  }
  EXPECT_TRUE(Ends().empty()) << "it never ends by itself";
}

TEST_F(AIActionTest, MainAndSubActionsEndInOrderAndAreGoneTheSameFrame) {
  ClientMan* man = Make(GePoint3{0.0f, 0.0f, 0.0f});
  AIDirData turn;
  turn.m_kPos = GePoint3{10.0f, 0.0f, 0.0f};
  const uint64_t first = Add(man, turn, false, "first");
  const uint64_t second = Add(man, turn, false, "second");
  // Added last and yet expected to end first: the main action's event comes before those of the
  // sub actions, which follow in the order they were added.
  const uint64_t main = Add(man, turn, true, "main");
  Run(1, 0.1f);
  EXPECT_EQ(Ends(), (std::vector<std::string>{"MainActionEnd main", "AIActionEnd first", "AIActionEnd second"}));
  for (uint64_t id : {first, second, main}) EXPECT_EQ(GetAIManager()->FindAction(id), nullptr);
  EXPECT_EQ(GetAIManager()->GetMainAction(man->GetId()), nullptr);
  // More frames after the end would expose an action that is reported twice.
  Run(3, 0.1f);
  EXPECT_EQ(Ends().size(), 3u) << "each once";
}

TEST_F(AIActionTest, ReplacingStoppingAndRemovingRaiseNoEvent) {
  ClientMan* man = Make(GePoint3{0.0f, 0.0f, 0.0f});
  AIScaleData grow;
  grow.m_fDuration = 1.0f;
  const uint64_t old = Add(man, grow, true);
  // A character has one main action, so setting a second drops the first.
  const uint64_t replacing = Add(man, grow, true);
  EXPECT_EQ(GetAIManager()->FindAction(old), nullptr);
  EXPECT_EQ(GetAIManager()->GetMainAction(man->GetId())->GetId(), replacing);
  GetAIManager()->StopMainAction(man->GetId());
  EXPECT_EQ(GetAIManager()->GetMainAction(man->GetId()), nullptr);
  const uint64_t sub = Add(man, grow);
  GetAIManager()->RemoveAction(sub);
  GetAIManager()->RemoveAction(sub);  // an id nobody holds any more
  EXPECT_EQ(GetAIManager()->FindAction(sub), nullptr);
  Add(man, grow);
  // Taken before the removal, because the character must not be used after it.
  const uint64_t owner = man->GetId();
  ASSERT_TRUE(GetAIManager()->HasOwner(owner));
  objects->Remove(man->GetHandle());  // the character goes: its record with it
  EXPECT_FALSE(GetAIManager()->HasOwner(owner));
  // Updating after the owner has gone shows that no action still reaches for it.
  Run(2, 0.1f);
  // The scale actions raise no end of their own in these frames, so an event here could only come
  // from replacing, stopping or removing them.
  EXPECT_TRUE(Ends().empty());
}

// The scripts' handler of an end removes another action or replaces the main action while the
// manager is still walking its records: the removal waits for the pass to end, nothing is
// updated twice, and the reported action is no longer found.
TEST_F(AIActionTest, HandlersMayRemoveAndSetActionsInsideTheirEvent) {
  ClientMan* man = Make(GePoint3{0.0f, 0.0f, 0.0f});
  ClientMan* other = Make(GePoint3{500.0f, 0.0f, 0.0f});
  AIDirData turn;
  turn.m_kPos = GePoint3{10.0f, 0.0f, 0.0f};
  AIScaleData grow;
  grow.m_fDuration = 1.0f;
  const uint64_t ending = Add(man, turn, false, "ending");
  // Added after "ending", so the pass has not reached it yet when that action's event removes it.
  const uint64_t doomed = Add(man, grow, false, "doomed");
  const uint64_t otherMain = Add(other, grow, true, "otherMain");
  uint64_t seen = 0;
  // The handler: RemoveAI of the next sub and of the reported action itself, a new main action
  // for the other character and a new sub for this one.
  static uint64_t doomedId = 0, ownerId = 0, otherId = 0, endingId = 0;
  // The handler is handed to Lua as a plain C function and cannot capture anything, so it gets its
  // ids and the place for its result through statics.
  static uint64_t* seenAt = nullptr;
  doomedId = doomed, ownerId = man->GetId(), otherId = other->GetId(), endingId = ending, seenAt = &seen;
  lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
  lua_pushcfunction(L, [](lua_State*) -> int {
    *seenAt = GetAIManager()->FindAction(endingId) ? 1 : 2;
    // This action is already unlinked, so the call must do nothing.
    GetAIManager()->RemoveAction(endingId);
    GetAIManager()->RemoveAction(doomedId);
    AIScaleData g;
    g.m_fDuration = 1.0f;
    // The other character already has a main action, which this one replaces in the middle of the
    // pass.
    std::unique_ptr<AIAction> main = GetAIManager()->CreateAction(AI_ACTION_SCALE, otherId, 0, 0);
    GetAIManager()->InitAction(main, g);
    GetAIManager()->SetMainAction(std::move(main));
    std::unique_ptr<AIAction> sub = GetAIManager()->CreateAction(AI_ACTION_DIR, ownerId, 0, 0);
    AIDirData d;
    GetAIManager()->InitAction(sub, d);
    GetAIManager()->AddSubAction(std::move(sub));
    return 0;
  });
  // Takes the place of the recorded FireEvent, so this test reads the outcome from "seen" and not
  // from Ends.
  lua_setglobal(L, "FireEvent");
  Run(1, 0.1f);
  EXPECT_EQ(seen, 2u) << "the reported action is unlinked before its event";
  EXPECT_EQ(GetAIManager()->FindAction(doomed), nullptr);
  EXPECT_EQ(GetAIManager()->FindAction(otherMain), nullptr) << "replaced without an event";
  ASSERT_NE(GetAIManager()->GetMainAction(other->GetId()), nullptr);
  EXPECT_EQ(GetAIManager()->GetSubActions(man->GetId()).size(), 1u) << "the handler's new turn waits a frame";
  // The new turn (ended at its start) reports next frame, and its handler adds another.
  seen = 0;
  // The handler runs again with the same ids. The ending and doomed actions are long gone and
  // their removal must still be harmless. "seen" was set to 0 before, so 2 shows that the handler
  // really ran a second time.
  Run(1, 0.1f);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(GetAIManager()->GetSubActions(man->GetId()).size(), 1u);
  // "seen" is a local, and the static pointer must not outlive it.
  seenAt = nullptr;
}

// What scripts may hand over that no action takes: nothing is made and nothing breaks.
TEST_F(AIActionTest, RefusedDataMakesNoAction) {
  ClientMan* man = Make(GePoint3{float(navitest::C(10)), float(navitest::C(10)), 0.0f});
  const float nan = std::nanf("");
  AILiveData negativeLife;
  negativeLife.m_fLive = -1.0f;
  AIScaleData negativeDuration;
  negativeDuration.m_fDuration = -0.5f;
  // Following itself is no reason for refusal here; the speed set on the next line is what the
  // case is about.
  AIFollowTargetData nanFollow = Follow(man->GetId());
  nanFollow.m_fMaxPosSpeed = nan;
  // Only the base record with the walk's kind, so code that trusted the kind and cast would read
  // fields that are not there.
  AIData moveWithoutItsRecord(AI_ACTION_MOVE);
  AIData unknown(42);
  AIDirData wrongKind;
  // The turn's record has an m_kType of its own, used for its direction kind, which hides the
  // base's. The qualified name reaches the action kind.
  wrongKind.AIData::m_kType = AI_ACTION_SCALE;  // a turn's record under another kind
  // A walk's record under the slide's kind, and the other way round: each takes only its own.
  AIMoveData walkAsSlide(GePoint3{100, 100, 0}, 5.0f, true, 300, 100);
  walkAsSlide.m_kType = AI_ACTION_POS;
  AIPosData slideAsWalk(GePoint3{float(navitest::C(30)), float(navitest::C(10)), 0.0f}, 5.0f, true, 300, 100);
  slideAsWalk.m_kType = AI_ACTION_MOVE;
  const struct {
    const char* why;
    // A reference keeps the real type of each record, where a copy would cut it down to AIData.
    // The temporaries in the list live as long as the array, because its braces bind them directly
    // to this member.
    const AIData& data;
    Man* owner;
  } kCases[] = {
      {"negative life", negativeLife, man},
      {"negative duration", negativeDuration, man},
      {"a speed that is not a number", nanFollow, man},
      {"a walk at a negative speed", AIMoveData(GePoint3{100, 100, 0}, -5.0f, true, 300, 100), man},
      {"a walk to a point that is not a number", AIMoveData(GePoint3{nan, 100, 0}, 5.0f, true, 300, 100), man},
      {"a walk into the start's cell", AIMoveData(man->GetPosition(), 5.0f, true, 300, 100), man},
      {"a slide onto its own place", AIPosData(man->GetPosition(), 5.0f, true, 300, 100), man},
      {"a slide without a character", AIPosData(GePoint3{1, 2, 3}, 5.0f, true, 300, 100), nullptr},
      {"a walk's kind without a walk's record", moveWithoutItsRecord, man},
      {"an unknown kind", unknown, man},
      {"a spell", AISpellData(), man},
      {"a record of another kind", wrongKind, man},
      {"a walk's record as a slide", walkAsSlide, man},
      {"a slide's record as a walk", slideAsWalk, man},
  };
  for (const auto& c : kCases) EXPECT_EQ(Add(c.owner, c.data), 0u) << c.why;
  EXPECT_TRUE(GetAIManager()->GetSubActions(man->GetId()).empty());
  // An owner nobody holds: the action waits and never ends.
  AIScaleData grow;
  // A scale needs nothing from its character when it starts, so it is accepted without one, unlike
  // the slide refused above.
  const uint64_t idle = Add(nullptr, grow);
  ASSERT_NE(idle, 0u);
  Run(3, 0.5f);
  EXPECT_NE(GetAIManager()->FindAction(idle), nullptr);
  EXPECT_TRUE(Ends().empty());
}
