// Hand casts: the 6012 record on the wire, the checks before it, the cool-downs and the failed
// send, the next actions and the automatic attack's timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/CastSpellController.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellProxies.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace castcontrol {
namespace {

constexpr uint64_t kMe = 7, kFoe = 80;
// The table also holds 102, the normal attack plus FakePlayer's initial combo step of 2.
constexpr int32_t kAttack = 100;     // the normal attack (spell type 0)
constexpr int32_t kInstant = 200;    // spell type 1: only the public cool-down
constexpr int32_t kChannel = 300;    // spell type 2
constexpr int32_t kPointSpell = 400;

// The checker answers one code for every spell.
class FixedChecker : public SpellCanCast {
public:
  // Keeps a reference, so a test changes the verdict by assigning the fixture's code. The checker
  // therefore must not outlive that field, and TearDown swaps it out first.
  explicit FixedChecker(int32_t& code) : m_code(code) {}
  int32_t Check(uint32_t, uint32_t, const SpellTarget*, int32_t) override { return m_code; }

private:
  int32_t& m_code;
};

// Answers the controller from public fields and logs its commands as short texts such as "approach
// 102 80", so a test can compare exact calls and their order. SetUp assigns a fresh object over
// the old one, so the type has to stay assignable.
class FakePlayer : public SpellCastServices {
public:
  bool player = true, cooldownManager = true, canMove = true, publicCooldown = false;
  uint64_t selected = 0;
  int32_t base = kAttack, combo = 2, overrideSpell = 0, comboResets = 0;
  NiPointer<USpellInstance> running;
  std::vector<std::string> calls;
  std::vector<uint32_t> cooldownFlags;
  std::vector<int32_t> removed;

  bool HasPlayer() override { return player; }
  bool HasCooldownManager() override { return cooldownManager; }
  uint64_t GetPlayerId() override { return kMe; }
  // Without a running cast both outputs stay untouched. The phase is read from the instance, so a
  // test moves it with SetState.
  bool GetRunningCast(int32_t& spellId, int32_t& phase) override {
    if (!running) return false;
    spellId = int32_t(running->GetSpellId()), phase = running->GetState();
    return true;
  }
  // The three flags become digits: true, true, false is logged as "cancel 110".
  void CancelCurrentSpell(bool a, bool b, bool c) override {
    calls.push_back("cancel " + std::to_string(a) + std::to_string(b) + std::to_string(c));
  }
  // Stored in a counted pointer, so the instance lives as long as the player holds it; null frees
  // the player.
  void SetRunningCast(USpellInstance* instance) override { running = instance; }
  void ApproachAndCast(int32_t spellId, const SpellTarget& target, bool) override {
    calls.push_back("approach " + std::to_string(spellId) + " " + std::to_string(target.id));
  }
  void StartAutoAttack(int32_t spellId, bool) override { calls.push_back("auto " + std::to_string(spellId)); }
  bool CanMove() override { return canMove; }
  uint64_t GetSelectedTarget() override { return selected; }
  int32_t GetNormalAttackBase() override { return base; }
  int32_t GetComboStep() override { return combo; }
  void ResetComboStep() override { combo = 0, ++comboResets; }
  int32_t GetAutoSpellOverride() override { return overrideSpell; }
  int32_t actionState = 0;
  GePoint3 position{10.0f, 20.0f, 3.0f}, facing{0.0f, 1.0f, 0.0f}, aimedAt{40.0f, 50.0f, 0.0f};
  int32_t GetActionState() override { return actionState; }
  GePoint3 GetPosition() override { return position; }
  GePoint3 GetFacing() override { return facing; }
  // Ignores the id and always succeeds, so only aimedAt decides where a point at the selection
  // lands.
  bool GetTargetingPosition(uint64_t, GePoint3& out) override {
    out = aimedAt;
    return true;
  }
  bool IsPublicCooldownActive(int32_t) override { return publicCooldown; }
  // Keeps just the flag, in call order. It does not switch publicCooldown on, so casts in a row
  // are not held back unless a test sets that field.
  void StartCooldown(int32_t, uint32_t flag) override { cooldownFlags.push_back(flag); }
  void RemoveCooldowns(int32_t spellId) override { removed.push_back(spellId); }

  // The area selection's view of the world.
  GePoint3 cursor{0.0f, 0.0f, 0.0f};
  bool inRange = true;
  std::vector<uint64_t> characters;
  std::vector<uint64_t> marked;  // the characters that started "spell_select.cmt"
  // Counts up from 1000 so that each started mark gets an instance number of its own.
  uint64_t nextInstance = 1000;
  bool PickGroundAtCursor(GePoint3& out) override {
    out = cursor;
    return true;
  }
  void GetCharacterIds(std::vector<uint64_t>& out) override { out = characters; }
  // Other names get the no-instance answer and are not logged, so marked counts selection marks
  // only.
  uint64_t PlayCharacterCinematic(uint64_t id, const char* name) override {
    if (std::string(name) != "spell_select.cmt") return kNoCinematicInstance;
    marked.push_back(id);
    return nextInstance++;
  }
  // Remembers the tested target, which lets a test check what the proxy asked about as well as how
  // it took the answer.
  bool IsInSpellRange(int32_t, const SpellTarget& target) override {
    lastRangeTest = target;
    return inRange;
  }
  SpellTarget lastRangeTest;
};

// Characters at set positions and the current map.
class PlacedUnits : public SpellUnitServices {
public:
  std::map<uint64_t, GePoint3> at;
  // A character missing from the map has no position. The area tests use this for one that is
  // still listed but already gone.
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    auto it = at.find(id);
    if (it == at.end()) return false;
    out = it->second;
    return true;
  }
  // The 9 comes back as pointValue in targets that name a point on the ground.
  int32_t GetCurrentMapId() override { return 9; }
};

// The area decal (effect kind 3) as the proxy drives it.
class RecordingDecal : public GeEffect {
public:
  // Points to the newest decal without owning it; null when that one has been destroyed.
  static RecordingDecal*& Last() {
    static RecordingDecal* last = nullptr;
    return last;
  }
  RecordingDecal() { Last() = this; }
  ~RecordingDecal() override {
    // The comparison matters when an older decal dies after a newer one was made: the pointer to
    // the newer must survive.
    if (Last() == this) Last() = nullptr;
  }
  // Accepts only a direct decal's description and copies it, so made stays readable after the
  // caller's description is gone.
  bool Load(const Desc& desc, bool) override {
    const auto* decal = dynamic_cast<const DirectDecalDesc*>(&desc);
    if (!decal) return false;
    made = *decal;
    return true;
  }
  void SetColor(float r, float g, float b, float) override { colour = GePoint3{r, g, b}; }
  void SetRotation(const GeMatrix3& m) override { rotation = m; }
  DirectDecalDesc made;
  // Starts at -1, which tells a decal that was never coloured from one set to black.
  GePoint3 colour{-1.0f, -1.0f, -1.0f};
  GeMatrix3 rotation;
};

// Notices, cool-down starts and state updates share one list, so their order relative to each
// other is checked as well.
class Shortcuts : public GameInterface {
public:
  std::vector<std::string> seen;
  void ShowScreenNotice(const char* text, int32_t) override { seen.push_back(std::string("notice ") + text); }
  void StartSpellCooldown(int32_t spellId, int32_t) override { seen.push_back("cd " + std::to_string(spellId)); }
  void UpdateSpellState(int32_t spellId, int32_t) override { seen.push_back("state " + std::to_string(spellId)); }
};

SpellTarget UnitTarget(uint64_t id) {
  SpellTarget t;
  t.kind = SpellTarget::kUnit;
  t.id = id;
  return t;
}

// Plugs the fakes into the process-wide hooks that the controller uses: the spell manager, cast
// services, game interface and cast checker. Controller and hooks are global, so the fixture
// resets the controller both before and after each test. Tests then cast through the controller or
// the spell manager and read the sent messages and the fakes.
class CastControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    // A failed ASSERT here also keeps the test body from running without a usable net system.
    ASSERT_TRUE(net.ok());
    spells = new USpellManager;
    auto rows = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    for (const int32_t id : {kAttack, kAttack + 2, kInstant, kChannel, kPointSpell}) {
      const size_t r = rows.AddRecord();
      rows.PutI32(r, 0, id);
      // Integer division puts 100 and 102 both into group 10, while 200, 300 and 400 get groups
      // 20, 30 and 40.
      rows.PutI32(r, 16, id / 10);  // group
      rows.PutI32(r, 28, id);       // property key
      rows.PutI32(r, 48, 100);      // maximum range
    }
    tables.Load<AxDataResSpellTable>(rows);
    tabletest::PutTable("spell.test", std::vector<uint8_t>(4, 0));  // no properties; the table taken
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    ASSERT_TRUE(reader->Open("Data\\Table\\spell.test"));
    spells->LoadSpellProperties(*reader);
    for (const auto& [id, type] :
         {std::pair{kAttack, 0}, {kAttack + 2, 0}, {kInstant, 1}, {kChannel, 2}, {kPointSpell, 0}}) {
      // The property is added under the id that the spell's row maps to; only then does the lookup
      // on the next line have something to return.
      spells->AddSpellProperty(spells->GetEffectResId(id), id);
      spells->FindSpellProperty(id)->spellType = type;
    }
    SetCurrentSpellManager(spells);
    SetSpellCastServices(&player);
    SetGameInterface(&ui);
    // The earlier checker is kept, not dropped, and goes back in TearDown, since this one refers
    // to a field of the fixture.
    previousChecker = SpellCanCastInstance::Instance().ReplaceChecker(std::make_unique<FixedChecker>(code));
    SpellCanCastInstance::Instance().ResetReports();
    Controller().ResetNextActions();
    Controller().ClearPending();
    Controller().SetEngaged(false);
    // Has to stay last: the controller calls above can reach the player, and ClearPending puts the
    // combo step to 0. The assignment restores step 2 and empties the logs, while the address
    // given to SetSpellCastServices stays valid.
    player = FakePlayer();
  }
  // The controller is reset while the services are still installed, because those calls may use
  // them. After that the global pointers are cleared, before the members they point to are
  // destroyed.
  void TearDown() override {
    Controller().ResetNextActions();
    Controller().ClearPending();
    Controller().SetEngaged(false);
    SpellCanCastInstance::Instance().ReplaceChecker(std::move(previousChecker));
    SetGameInterface(nullptr);
    SetSpellCastServices(nullptr);
    SetCurrentSpellManager(nullptr);
  }
  static CastSpellController& Controller() { return *GetCastSpellController(); }
  // Filters out other traffic. Tests that expect complete silence look at net.Sent() instead.
  std::vector<RecordingNetSystem::Message> Casts() const {
    std::vector<RecordingNetSystem::Message> out;
    for (const auto& m : net.Sent())
      if (m.id == REQ_SPELL_CAST) out.push_back(m);
    return out;
  }

  tabletest::StoredTables tables;
  RecordingNetSystem net;
  NiPointer<USpellManager> spells;
  FakePlayer player;
  Shortcuts ui;
  int32_t code = kSpellFailNone;
  std::unique_ptr<SpellCanCast> previousChecker;
};

// The record is 37 bytes: spell id at 0 (4 bytes), request serial at 4 (8 bytes), target type at
// 12, and 24 parameter bytes from 13 on.
TEST_F(CastControlTest, TheRequestCarriesTheTargetAsTheServerReadsIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    SpellTarget target;
    std::vector<uint8_t> param;  // TargetType, then the 24 parameter bytes
  };
  auto with = [](int32_t kind, GePoint3 a, GePoint3 b = {}) {
    SpellTarget t;
    t.kind = kind, t.point = a, t.point2 = b;
    return t;
  };
  // Builds the expected 25 bytes. Words follow the type byte at offsets 1, 5, 9 and 13, so {-3,
  // 12} fills 1..8 and the rest stays zero; with no words the 64-bit id is written at offset 1
  // instead.
  auto param = [](uint8_t type, std::vector<int32_t> words, uint64_t id = 0) {
    std::vector<uint8_t> out(25, 0);
    out[0] = type;
    if (words.empty()) PutLeU64(out.data(), 1, id);
    for (size_t i = 0; i < words.size(); ++i) PutLeU32(out.data(), 1 + 4 * i, uint32_t(words[i]));
    return out;
  };
  const Case cases[] = {
      {"unit id", UnitTarget(0x1122334455667788ull), param(1, {}, 0x1122334455667788ull)},
      {"point truncates toward zero", with(5, {-3.7f, 12.9f, 4.0f}), param(5, {-3, 12})},
      {"two points", with(6, {1.5f, -2.5f, 0}, {11.9f, -12.1f, 0}), param(6, {1, -2, 11, -12})},
      {"points saturate and NaN is 0", with(5, {1e12f, nan, 0}), param(5, {INT32_MAX, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.Clear();
    // Read before the cast, so that the serial in the record can be shown to be a new one.
    const uint64_t serial = spells->GetRequestSerial();
    Controller().TryCast(kAttack, c.target);
    const auto sent = Casts();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GE(sent[0].body.size(), 37u);
    const uint8_t* body = sent[0].body.data();
    EXPECT_EQ(GetLeU32(body, 0), uint32_t(kAttack));
    EXPECT_NE(GetLeU64(body, 4), serial) << "a fresh request serial";
    EXPECT_EQ(std::vector<uint8_t>(body + 12, body + 37), c.param);
    // All bytes after the 37th must be zero, so their number has to equal the number of zeros
    // found there.
    EXPECT_EQ(std::count(body + 37, body + sent[0].body.size(), 0), ptrdiff_t(sent[0].body.size() - 37))
        << "nothing past the record";
  }

  net.Clear();
  ui.seen.clear();
  // A target left at its defaults has no usable kind. It must stop the cast before anything is
  // sent, hence the check on all messages and not just casts.
  SpellTarget invalid;
  Controller().TryCast(kAttack, invalid);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_TRUE(ui.seen.empty()) << "nothing shown or voiced";
}

// Flag 1 is the public cool-down and flag 2 the additional one that spell type 1 goes without, so
// the instant spell gives {1} and the other two {1, 2}.
TEST_F(CastControlTest, ACastPredictsStartsCooldownsAndTellsTheShortcuts) {
  struct Case {
    int32_t spell;
    std::vector<uint32_t> flags;
  };
  for (const Case& c : {Case{kInstant, {1}}, Case{kChannel, {1, 2}}, Case{kAttack, {1, 2}}}) {
    SCOPED_TRACE(c.spell);
    player.cooldownFlags.clear();
    player.calls.clear();
    ui.seen.clear();
    Controller().TryCast(c.spell, UnitTarget(kFoe));
    EXPECT_EQ(player.cooldownFlags, c.flags);
    // The cancel call is made even in the first case, where the player has no cast running yet.
    EXPECT_EQ(player.calls, std::vector<std::string>{"cancel 110"});
    ASSERT_TRUE(player.running);
    EXPECT_EQ(int32_t(player.running->GetSpellId()), c.spell);
    EXPECT_EQ(player.running->GetCasterId(), kMe);
    EXPECT_NE(player.running->GetState(), USpellInstance::kNotStarted) << "started at once, before any answer";
    // The serial is the key by which the manager finds the predicted instance again, so it must
    // already be registered when the cast returns.
    EXPECT_EQ(spells->FindClient(player.running->GetRequestSerial()), player.running) << "registered";
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"cd " + std::to_string(c.spell), "state " + std::to_string(c.spell)}));
  }
}

// The three refusals come from different places: the checker's code, the player's public cool-down
// although the checker agrees, and the missing player, which is the one refused silently.
TEST_F(CastControlTest, RefusedCastsNeverLeave) {
  struct Case {
    const char* name;
    int32_t check;
    bool publicCooldown, hasPlayer;
    std::string notice;
  };
  const Case cases[] = {
      {"a failed condition", kSpellFailNoMP, false, true, SpellFailureText(kSpellFailNoMP)},
      {"the public cool-down", kSpellFailNone, true, true, SpellFailureText(kSpellFailNoCD)},
      {"no player", kSpellFailNone, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.Clear();
    ui.seen.clear();
    SpellCanCastInstance::Instance().ResetReports();
    code = c.check;
    player.publicCooldown = c.publicCooldown;
    player.player = c.hasPlayer;
    // Compared with a count taken beforehand, so the check holds whatever number of clients the
    // manager already has.
    const size_t clients = spells->GetClientCount();
    Controller().TryCast(kAttack, UnitTarget(kFoe));
    EXPECT_TRUE(Casts().empty());
    EXPECT_EQ(spells->GetClientCount(), clients) << "no prediction";
    EXPECT_TRUE(player.cooldownFlags.empty());
    if (c.notice.empty()) EXPECT_TRUE(ui.seen.empty());
    else EXPECT_EQ(ui.seen, std::vector<std::string>{"notice " + c.notice});
  }
}

// Cool-downs and prediction start before the result of the send is known, so the controller has to
// take both back itself. The shortcuts are told only after a successful send and need no undoing.
TEST_F(CastControlTest, AFailedSendCancelsTheCooldownsAndEndsThePrediction) {
  net.SetConnected(false);
  Controller().TryCast(kChannel, UnitTarget(kFoe));
  EXPECT_EQ(player.cooldownFlags, (std::vector<uint32_t>{1, 2})) << "started before the send";
  EXPECT_EQ(player.removed, std::vector<int32_t>{kChannel}) << "and cancelled after it failed";
  EXPECT_EQ(spells->GetClientCount(), 0u) << "no answer will end it: finished now";
  EXPECT_FALSE(player.running) << "the player is free again";
  EXPECT_TRUE(ui.seen.empty()) << "the shortcuts start no cool-down display";
}

TEST_F(CastControlTest, QueuedSpellsWaitForAFreePlayerAndTheNormalAttackTakesTheComboStep) {
  CastSpellController& c = Controller();
  // The queue keeps the plain base id 100; the combo step is added only when the spell is
  // released.
  c.QueueSpell(kAttack, UnitTarget(kFoe));
  EXPECT_EQ(c.GetQueuedSpell(), kAttack);

  // Placed on the player directly, bypassing the controller, so the test alone decides which phase
  // the cast is in.
  player.running = new USpellInstance(kChannel);
  player.running->SetState(USpellInstance::kReading);
  c.Tick(0.1f);
  EXPECT_TRUE(player.calls.empty()) << "busy casting";
  player.running->SetState(USpellInstance::kNotStarted);
  player.publicCooldown = true;
  c.Tick(0.1f);
  EXPECT_TRUE(player.calls.empty()) << "the public cool-down runs";
  player.publicCooldown = false;
  c.Tick(0.1f);
  // 100 plus combo step 2 gives 102, aimed at character 80.
  EXPECT_EQ(player.calls, std::vector<std::string>{"approach 102 80"}) << "an unstarted cast does not block";
  EXPECT_EQ(c.GetCurrentAction(), CastSpellController::kActionNone);
  EXPECT_EQ(c.GetQueuedSpell(), 0);

  // Both flags are turned on first, so the checks after ClearPending prove that it turned them
  // off.
  c.SetAutoAttack(true, true);
  c.ClearPending();
  EXPECT_FALSE(c.IsAutoAttackRunning());
  EXPECT_FALSE(c.IsAutoAttackAllowed());
  EXPECT_EQ(player.combo, 0);
  player.calls.clear();
  c.QueueSpell(kAttack, UnitTarget(kFoe));
  player.running = nullptr;
  c.Tick(0.1f);
  // The combo step is 0 now, so the same queued attack goes out as 100.
  EXPECT_EQ(player.calls, std::vector<std::string>{"approach 100 80"});
}

// The timer has to pass the delay, not just reach it: 0.55 does nothing and 0.56 fires. Whether
// the attack then starts depends on the selection and on being able to move.
TEST_F(CastControlTest, TheAutomaticAttackStartsAfterMoreThanTheDelayWithASelection) {
  CastSpellController& c = Controller();
  struct Case {
    const char* name;
    uint64_t selected;
    bool canMove, engaged;
    bool running;
  };
  const Case cases[] = {
      {"selected and free", kFoe, true, true, true},
      {"nothing selected", 0, true, true, false},
      {"may not move", kFoe, false, true, false},
      {"not engaged", kFoe, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.ResetNextActions();
    c.SetAutoAttack(false, true);
    c.SetEngaged(k.engaged);
    player.selected = k.selected;
    player.canMove = k.canMove;
    // A single step from zero lands on the delay exactly; several smaller steps would add rounding
    // and blur the boundary.
    c.Update(0.55f);
    EXPECT_FALSE(c.IsAutoAttackRunning()) << "exactly the delay does not fire";
    c.Update(0.01f);
    EXPECT_EQ(c.IsAutoAttackRunning(), k.running);
    // An engaged player's timer restarts even when nothing was selected or moving was impossible,
    // so the next try comes a full delay later.
    if (k.engaged) { EXPECT_EQ(c.GetAutoAttackTimer(), 0.0f) << "the timer starts over"; }
  }

  c.SetEngaged(true);
  c.SetAutoAttack(true, false);
  player.calls.clear();
  player.overrideSpell = 0;
  // Choosing the action and carrying it out take one tick each, which is why the call appears only
  // after the second.
  c.Tick(0.01f);  // the running flag makes the auto spell current
  EXPECT_EQ(c.GetCurrentAction(), CastSpellController::kActionAutoSpell);
  c.Tick(0.01f);
  EXPECT_EQ(player.calls, std::vector<std::string>{"auto 102"}) << "the normal attack plus the combo step";
  player.overrideSpell = 555;
  // The override is used as it is: 555, without the combo step that the normal attack gets.
  c.Tick(0.01f);
  EXPECT_EQ(player.calls.back(), "auto 555") << "the override auto spell; the action stays current";
}

// Target kind and relation kind together decide what the spell is aimed at. Where friends are
// allowed, a missing or unsuitable selection falls back to the player; an enemy-only unit spell
// has no such fallback and is refused with a notice.
TEST_F(CastControlTest, TheNormalProxyTakesItsTargetFromTheSelection) {
  GameSkillTest relations;
  relations.SetRelation(kFoe, GameSkillTest::kHostile);
  constexpr uint64_t kFriend = 90;
  relations.SetRelation(kFriend, GameSkillTest::kFriendly);
  // The id with all bits set is what a target of kind 0 carries, as opposed to the 0 of a point.
  const uint64_t all = ~uint64_t(0);
  struct Case {
    const char* name;
    int32_t targetKind, relationKind;
    uint64_t selected;
    int32_t kind;  // the queued target's kind; -1 nothing queued
    uint64_t id;
    GePoint3 point;
  };
  // The points ahead are the player's position moved 70 along the facing: from (10, 20) with
  // facing (0, 1) to (10, 90), keeping height 3.
  const Case cases[] = {
      {"no target", 0, 0, kFoe, 0, all, {}},
      {"no target (7)", 7, 0, 0, 0, all, {}},
      {"a point ahead without a selection", 5, 1, 0, 5, 0, {10.0f, 90.0f, 3.0f}},
      {"a point ahead when the selection is not an enemy", 5, 1, kFriend, 5, 0, {10.0f, 90.0f, 3.0f}},
      {"a point at the usable selection", 5, 1, kFoe, 5, 0, {40.0f, 50.0f, 0.0f}},
      {"the selected enemy", 1, 1, kFoe, 1, kFoe, {}},
      {"friendly-only on an enemy: oneself", 1, 2, kFoe, 1, kMe, {}},
      {"friendly-only on a friend", 1, 2, kFriend, 1, kFriend, {}},
      {"friendly-only without a selection: oneself", 1, 2, 0, 1, kMe, {}},
      {"any relation without a selection: oneself", 1, 0, 0, 1, kMe, {}},
      {"enemy-only without a selection: refused", 1, 1, 0, -1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller().ResetNextActions();
    SpellCanCastInstance::Instance().ResetReports();
    ui.seen.clear();
    // Points at the manager's own property, so the changes below are what the next FireSpell
    // reads.
    USpellProperty* property = spells->FindSpellProperty(kPointSpell);
    property->targetKind = c.targetKind;
    property->relationKind = c.relationKind;
    property->castAtOnce = false;
    player.selected = c.selected;
    spells->FireSpell(kPointSpell);
    // This proxy gets its target and finishes inside FireSpell, so none is left as the current
    // one.
    EXPECT_EQ(spells->GetSpellProxy(), nullptr);
    EXPECT_TRUE(Controller().IsEngaged());
    if (c.kind < 0) {
      // A refusal leaves the queue empty but the player still engaged, as checked just above.
      EXPECT_EQ(Controller().GetQueuedSpell(), 0);
      EXPECT_EQ(ui.seen, std::vector<std::string>{std::string("notice ") + SpellFailureText(kSpellFailNoTarget)});
      continue;
    }
    // Nothing ticks the controller here, so the queued spell and its target stay in place for
    // inspection.
    ASSERT_EQ(Controller().GetQueuedSpell(), kPointSpell);
    const SpellTarget& t = Controller().GetSpellAction().GetTarget();
    EXPECT_EQ(t.kind, c.kind);
    if (c.kind == SpellTarget::kPoint) {
      EXPECT_FLOAT_EQ(t.point.x, c.point.x);
      EXPECT_FLOAT_EQ(t.point.y, c.point.y);
    } else {
      EXPECT_EQ(t.id, c.id);
    }
  }

  // Cast at once: the request leaves in the same call; a dying player casts nothing.
  net.Clear();
  spells->FindSpellProperty(kPointSpell)->castAtOnce = true;
  // The relation kind is still 1 from the last case, so the hostile selection is an acceptable
  // target.
  spells->FindSpellProperty(kPointSpell)->targetKind = 1;
  player.selected = kFoe;
  spells->FireSpell(kPointSpell);
  EXPECT_EQ(Casts().size(), 1u);
  for (const int32_t dying : {6, 16}) {
    net.Clear();
    player.actionState = dying;
    spells->FireSpell(kPointSpell);
    EXPECT_TRUE(Casts().empty()) << dying;
  }
}

// Width and length are full extents and the test uses halves: a width of 10 gives a circle of
// radius 5, and the rectangle reaches 15 ahead and 5 across. The direction need not have length 1:
// (110, 110) aimed along (1, 1) is about 14.1 ahead and therefore inside.
TEST_F(CastControlTest, TheAreaTestByShape) {
  USpellProperty* property = spells->FindSpellProperty(kPointSpell);
  property->tail.AreaWidth = 10.0f;
  property->tail.AreaLength = 30.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const GePoint3 centre{100.0f, 100.0f, 0.0f};
  struct Case {
    const char* name;
    int32_t shape;
    GePoint3 point, direction;
    bool inside;
  };
  const Case cases[] = {
      {"circle: 4.9 from the centre", 0, {104.9f, 100.0f, 0}, {1, 0, 0}, true},
      {"circle: 5 is the edge, outside", 0, {105.0f, 100.0f, 0}, {1, 0, 0}, false},
      {"circle: z does not count", 0, {100.0f, 104.0f, 500.0f}, {1, 0, 0}, true},
      {"rectangle along x: 14 ahead", 2, {114.0f, 104.0f, 0}, {1, 0, 0}, true},
      {"rectangle along x: 6 across", 2, {110.0f, 106.0f, 0}, {1, 0, 0}, false},
      {"rectangle aimed upright: 14 ahead", 2, {104.0f, 114.0f, 0}, {0, 1, 0}, true},
      {"rectangle aimed upright: 16 ahead", 2, {100.0f, 116.0f, 0}, {0, 1, 0}, false},
      {"rectangle turned 45 degrees", 2, {110.0f, 110.0f, 0}, {1, 1, 0}, true},
      {"rectangle without a direction", 2, {100.0f, 100.0f, 0}, {0, 0, 0}, false},
      {"shape 1 is the server's", 1, {100.0f, 100.0f, 0}, {1, 0, 0}, false},
      {"a non-finite point", 0, {nan, 100.0f, 0}, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    property->tail.AreaShape = c.shape;
    // Called without a running selection; shape and size come from the property found by the spell
    // id.
    EXPECT_EQ(SpellProxyRegional::IsInArea(c.point, centre, c.direction, kPointSpell), c.inside) << c.name;
  }
}


// The area proxies with a recording decal, characters at set positions and the cursor's ground.
class AreaProxyTest : public CastControlTest {
protected:
  // The base goes first, since the lines below need its spells and player. The factory for effect
  // kind 3 is replaced before a selection starts, so the decal the proxy creates is the recording
  // one.
  void SetUp() override {
    CastControlTest::SetUp();
    GeEntityModuleImpl::Instance();
    EntityKindRows().effects[3] = [] { return static_cast<GeEffect*>(new RecordingDecal); };
    SetSpellUnitServices(&units);
    relations.SetRelation(kFoe, GameSkillTest::kHostile);
    // kGone is hostile and listed like the others, so its missing position is the only reason for
    // it to be skipped.
    for (const uint64_t id : {kNear, kEdge, kGone}) relations.SetRelation(id, GameSkillTest::kHostile);
    // From a centre at (100, 100), kNear is 4.9 away, with a height of 7 that must not matter, and
    // kEdge is exactly 5 away.
    units.at = {{kFoe, {300.0f, 300.0f, 0.0f}}, {kNear, {104.9f, 100.0f, 7.0f}}, {kEdge, {105.0f, 100.0f, 0.0f}}};
    player.characters = {kFoe, kNear, kEdge, kGone};
    property = spells->FindSpellProperty(kPointSpell);
    property->relationKind = 1;
    property->castAtOnce = false;
    property->tail.AreaShape = 0;
    property->tail.AreaWidth = 10.0f;
    property->tail.AreaLength = 30.0f;
    property->tail.DecalTexture = "ring.dds";
    property->tail.DecalTexture2 = "glow.dds";
  }
  // A selection still open is cancelled while controller, player and units are all installed. The
  // decals go before the entity module is destroyed, and the base clears its hooks last.
  void TearDown() override {
    if (SpellProxy* proxy = spells->GetSpellProxy()) proxy->Cancel();
    SpellProxyRegional::ReleaseDecals();
    EntityKindRows().effects[3] = GeEntityKindRows{}.effects[3];  // the direct decal again
    GeEntityModuleImpl::DestroyInstance();
    SetSpellUnitServices(nullptr);
    CastSpellControllerTearDown();
  }
  void CastSpellControllerTearDown() { CastControlTest::TearDown(); }
  // Null both when no proxy is current and when the current one is of another type, so tests check
  // it before use.
  SpellProxyRegional* Current() const { return dynamic_cast<SpellProxyRegional*>(spells->GetSpellProxy()); }
  // What a proxy call answered, as the main procedure takes it.
  void Result(bool done) { spells->ProxyResult(spells->GetSpellProxy(), done); }

  static constexpr uint64_t kNear = 81, kEdge = 82, kGone = 83;
  PlacedUnits units;
  GameSkillTest relations;
  USpellProperty* property = nullptr;
};

// Walks one proxy through its endings in turn: a press on the ground, a right click, and a press
// on a unit. Marks and decal are followed along the way.
TEST_F(AreaProxyTest, PlacingMarksWhoTheAreaHitsAndAClickCastsThere) {
  property->targetKind = 4;
  player.cursor = GePoint3{100.0f, 100.0f, 0.0f};
  // Engaged beforehand, so that finding it off after FireSpell shows that the selection suspended
  // it.
  Controller().SetEngaged(true);
  spells->FireSpell(kPointSpell);
  SpellProxyRegional* proxy = Current();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetState(), SpellProxy::kPlacing);
  EXPECT_FALSE(Controller().IsEngaged()) << "the automatic attack waits while the area is placed";
  RecordingDecal* decal = RecordingDecal::Last();
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->made.textureFile, "ring.dds");
  EXPECT_EQ(decal->made.emissiveTextureFile, "glow.dds");
  EXPECT_FLOAT_EQ(decal->made.width, 10.0f);
  // FireSpell already puts the decal at the cursor, before the first Update.
  EXPECT_FLOAT_EQ(decal->GetPosition().x, 100.0f);

  // A width-10 circle marks 4.9 from its centre but not 5; a gone character is skipped.
  proxy->Update(0.02f);
  // kFoe stands far away at (300, 300), kEdge lies exactly on the radius, and kGone has no
  // position, which leaves kNear.
  EXPECT_EQ(player.marked, std::vector<uint64_t>{kNear});
  EXPECT_EQ(decal->colour.x, 0.0f) << "in range";
  EXPECT_EQ(player.lastRangeTest.kind, SpellTarget::kPoint);
  EXPECT_EQ(player.lastRangeTest.pointValue, 9);
  proxy->Update(0.02f);
  EXPECT_EQ(player.marked.size(), 1u) << "a mark starts once";

  // Untargetable now: the mark stays while the area moves away; targetable again outside: gone.
  relations.SetRelation(kNear, GameSkillTest::kFriendly);
  player.cursor = GePoint3{200.0f, 100.0f, 0.0f};
  player.inRange = false;
  proxy->Update(0.02f);
  EXPECT_EQ(proxy->GetMarks().count(kNear), 1u);
  // Out of range the decal turns from a red share of 0 to 0.7; the area can still be moved about.
  EXPECT_FLOAT_EQ(decal->colour.x, 0.7f);
  EXPECT_FLOAT_EQ(decal->colour.z, 0.0f);
  relations.SetRelation(kNear, GameSkillTest::kHostile);
  proxy->Update(0.02f);
  EXPECT_TRUE(proxy->GetMarks().empty());

  // A left press on the ground casts at the point; the marks go, the decal hides.
  player.cursor = GePoint3{100.0f, 100.0f, 0.0f};
  proxy->Update(0.02f);
  // Makes sure there is a mark to lose, otherwise the empty list after the press would prove
  // nothing.
  ASSERT_FALSE(proxy->GetMarks().empty());
  // The cast takes the pressed point (50, 60), not the cursor at (100, 100). The range answer is
  // still false here, so being out of range does not stop the spell from being queued.
  Result(proxy->PickPoint(GePoint3{50.0f, 60.0f, 1.0f}));
  EXPECT_EQ(spells->GetSpellProxy(), nullptr);
  EXPECT_EQ(proxy->GetState(), SpellProxy::kIdle);
  EXPECT_TRUE(proxy->GetMarks().empty());
  EXPECT_FALSE(decal->IsVisible());
  EXPECT_TRUE(Controller().IsEngaged());
  ASSERT_EQ(Controller().GetQueuedSpell(), kPointSpell);
  const SpellTarget& t = Controller().GetSpellAction().GetTarget();
  EXPECT_EQ(t.kind, SpellTarget::kPoint);
  EXPECT_EQ(t.pointValue, 9);
  EXPECT_FLOAT_EQ(t.point.x, 50.0f);
  EXPECT_FLOAT_EQ(t.point.y, 60.0f);

  // A right click casts nothing, clears every mark and hides the decal.
  Controller().ResetNextActions();
  spells->FireSpell(kPointSpell);
  proxy = Current();
  ASSERT_NE(proxy, nullptr);
  // Fetched again, because the new selection may have made another decal.
  decal = RecordingDecal::Last();
  proxy->ShowDecal(1);
  proxy->Update(0.02f);
  ASSERT_FALSE(proxy->GetMarks().empty());
  Result(proxy->Dismiss(GePoint3{1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(spells->GetSpellProxy(), nullptr);
  EXPECT_EQ(Controller().GetQueuedSpell(), 0);
  EXPECT_TRUE(proxy->GetMarks().empty());
  EXPECT_FALSE(decal->IsVisible());
  EXPECT_TRUE(Controller().IsEngaged());

  // A unit press: an unknown id ends the selection without a cast, a known one casts at it.
  spells->FireSpell(kPointSpell);
  // 999 has no entry in units.at, so there is no position to aim at.
  Result(Current()->PickUnit(999));
  EXPECT_EQ(spells->GetSpellProxy(), nullptr);
  EXPECT_EQ(Controller().GetQueuedSpell(), 0);
  spells->FireSpell(kPointSpell);
  Result(Current()->PickUnit(kFoe));
  // The unit's own position becomes the target point, so kFoe at (300, 300) gives x = 300.
  EXPECT_FLOAT_EQ(Controller().GetSpellAction().GetTarget().point.x, 300.0f);
}

// The refusal has to come before the proxy becomes current. Had the selection begun, the automatic
// attack would have been suspended, so the engaged flag is checked along with the missing proxy.
TEST_F(AreaProxyTest, TheSelectionDoesNotStartWhenTheCastIsRefusedOrThePlayerCannot) {
  property->targetKind = 4;
  struct Case {
    const char* name;
    int32_t code, actionState;
    bool player;
  };
  const Case cases[] = {
      {"refused: cool-down", kSpellFailNoCD, 0, true},
      {"no player", kSpellFailNone, 0, false},
      {"dying", kSpellFailNone, 6, true},
      {"keeping a stall", kSpellFailNone, 15, true},
      {"flying, dying", kSpellFailNone, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    code = c.code;
    player.player = c.player;
    player.actionState = c.actionState;
    Controller().SetEngaged(true);
    spells->FireSpell(kPointSpell);
    EXPECT_EQ(spells->GetSpellProxy(), nullptr);
    EXPECT_TRUE(Controller().IsEngaged());
  }
}

TEST_F(AreaProxyTest, ALineAreaAimsAwayFromThePlayerAndTheRotatingOneTurnsByDragsOfTen) {
  // Kind 8, a rectangle: the direction is the cursor's away from the player (at 10, 20).
  property->targetKind = 8;
  property->tail.AreaShape = 2;
  // From the player at (10, 20) the cursor lies 100 straight along y, so the normalised direction
  // is (0, 1).
  player.cursor = GePoint3{10.0f, 120.0f, 0.0f};
  spells->FireSpell(kPointSpell);
  ASSERT_NE(Current(), nullptr);
  EXPECT_NEAR(Current()->GetDecalDirection().y, 1.0f, 1e-6f);
  Result(Current()->PickPoint(GePoint3{10.0f, 120.0f, 0.0f}));
  SpellTarget t = Controller().GetSpellAction().GetTarget();
  EXPECT_EQ(t.kind, SpellTarget::kPointDir);
  EXPECT_FLOAT_EQ(t.point2.x, 10.0f);
  // The second point is the first moved 10 along the direction: 120 + 10 = 130.
  EXPECT_FLOAT_EQ(t.point2.y, 130.0f);

  // Kind 9: placing follows the cursor; the press fixes the point and the proxy stays current.
  Controller().ResetNextActions();
  property->targetKind = 9;
  // Directly along x from the player, which makes (1, 0) the starting direction that the short
  // drag below must leave unchanged.
  player.cursor = GePoint3{100.0f, 20.0f, 0.0f};
  spells->FireSpell(kPointSpell);
  auto* rotate = dynamic_cast<SpellProxyRotateRegional*>(spells->GetSpellProxy());
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->GetTurning(), SpellProxyRotateRegional::kTurnPlacing);
  EXPECT_FALSE(rotate->Confirm(GePoint3{})) << "a release before the press does nothing";
  player.cursor = GePoint3{100.0f, 100.0f, 0.0f};
  Result(rotate->PickPoint(GePoint3{100.0f, 100.0f, 0.0f}));
  // The press answers "not done", so ProxyResult leaves the proxy current and the turning phase
  // can follow.
  ASSERT_EQ(spells->GetSpellProxy(), rotate);
  EXPECT_EQ(rotate->GetState(), SpellProxy::kTurning);
  RecordingDecal* decal = RecordingDecal::Last();
  ASSERT_NE(decal, nullptr);
  EXPECT_TRUE(decal->IsVisible());

  // A drag of 9 keeps the direction, a drag of 10 turns it; the decal stays where it was fixed.
  player.cursor = GePoint3{100.0f, 109.0f, 0.0f};
  // Measured from the fixed point (100, 100), the cursor has moved 9 along y, which is below the
  // threshold.
  rotate->Update(0.02f);
  EXPECT_NEAR(rotate->GetDecalDirection().x, 1.0f, 1e-6f);
  player.cursor = GePoint3{100.0f, 110.0f, 0.0f};
  rotate->Update(0.02f);
  EXPECT_NEAR(rotate->GetDecalDirection().y, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(decal->GetPosition().y, 100.0f);

  // The point handed to Confirm is (0, 0), yet the target keeps the pressed point: a release only
  // ends the turning.
  Result(rotate->Confirm(GePoint3{}));
  EXPECT_EQ(spells->GetSpellProxy(), nullptr);
  EXPECT_EQ(rotate->GetTurning(), SpellProxyRotateRegional::kTurnIdle);
  t = Controller().GetSpellAction().GetTarget();
  EXPECT_EQ(t.kind, SpellTarget::kPointDir);
  EXPECT_FLOAT_EQ(t.point.y, 100.0f);
  // Again the fixed point plus 10 along the direction, 100 + 10; that the cursor also stands at
  // 110 is coincidence.
  EXPECT_FLOAT_EQ(t.point2.y, 110.0f);

  // A right click while turning ends without a cast.
  Controller().ResetNextActions();
  spells->FireSpell(kPointSpell);
  // The earlier pointer is used again, so the test counts on the same proxy object serving the
  // next selection of this kind.
  Result(rotate->PickPoint(GePoint3{5.0f, 5.0f, 0.0f}));
  Result(rotate->Dismiss(GePoint3{}));
  EXPECT_EQ(spells->GetSpellProxy(), nullptr);
  EXPECT_EQ(Controller().GetQueuedSpell(), 0);
}

}  // namespace
}  // namespace castcontrol
