// Set lights through the attachment registry: which lights hang on which model, when they are
// replaced, and which set cinematics play.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaRecorder.h"

namespace {

// An effect that records its file, node and scale and the children hung on it.
class LightEffect : public GeEffect {
public:
  // The descriptor's dynamic type decides what is recorded: a model keeps its path, a drawn text
  // gets the prefix "text:", so "name" becomes "text:name". Another descriptor leaves the string
  // as it was, and the load still succeeds.
  bool Load(const Desc& desc, bool) override {
    if (const auto* nif = dynamic_cast<const NifDesc*>(&desc)) file = nif->modelFile;
    if (const auto* text = dynamic_cast<const NifDrawTextDesc*>(&desc)) file = "text:" + text->text;
    return true;
  }
  void SetScale(float s) override { scale = s; }
  void SetTargetNodeName(const char* name) override { node = name ? name : ""; }
  // Only the address is stored and no reference is held here, so the attached effect must be kept
  // alive elsewhere while a test reads through the list.
  void AttachEffect(const GeEntityPtr& effect) override { children.push_back(effect.Get()); }
  // Erases by address; an effect that is not in the list changes nothing.
  void DetachEffect(const GeEntityPtr& effect) override {
    children.erase(std::remove(children.begin(), children.end(), effect.Get()), children.end());
  }
  std::string file, node;
  float scale = 0.0f;
  std::vector<GeEffect*> children;
};

// Records what is hung directly on the body as pairs of node and effect, in order of attaching.
// Like the list in LightEffect it owns nothing.
class BodyActor : public UnitTestActor {
public:
  void AttachEffectAt(const char* node, GeEffect* effect, int32_t) override {
    hung.push_back({node ? node : "", effect});
  }
  void DetachEffect(GeEffect* effect) override {
    hung.erase(std::remove_if(hung.begin(), hung.end(), [&](const auto& h) { return h.second == effect; }), hung.end());
  }
  std::vector<std::pair<std::string, GeEffect*>> hung;
};

// Hands out whatever its public pointers hold, so a test can take a hand away by setting one to
// null between two calls.
struct Holder : EquipSetModelHolder {
  GeActor* GetBodyModel() const override { return body; }
  GeEffect* GetHandModel(bool left) const override { return left ? leftHand : rightHand; }
  GeActor* body = nullptr;
  GeEffect* leftHand = nullptr;
  GeEffect* rightHand = nullptr;
};

// At namespace scope because the player installed in SetUp is a lambda without captures. It
// outlives a single test, which is why SetUp empties it.
std::vector<std::pair<uint64_t, std::string>> g_cinematics;

// On failure Lua leaves an error message on the stack; lua_settop drops it together with anything
// else there. On success the call asks for zero results, so nothing is left behind.
bool RunLua(lua_State* L, const std::string& code) {
  const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "=sets") == 0 && lua_pcall(L, 0, 0, 0) == 0;
  if (!ok) lua_settop(L, 0);
  return ok;
}

// bonuses[0] is the kind-0 set, whose lights go to the hands, and bonuses[1] the kind-1 set, whose
// light goes to the body. With element 2, State(3, 2) gives the files "light3_2.nif" and
// "light2_2.nif".
EquipSetVisualState State(int32_t level0, int32_t level1, bool slot1 = true, int32_t element = 2) {
  EquipSetVisualState s;
  s.bonuses[0] = {level0, element, 0, 100};
  s.bonuses[1] = {level1, element, 1, 200};
  s.slot1Occupied = slot1;
  return s;
}

class EquipSetVisualTest : public ::testing::Test {
protected:
  // The order matters: the recorder needs the Lua state that Init prepares, and the script
  // functions call LuaRecorder.Record, so the recorder is installed before they can be used.
  void SetUp() override {
    UnitTestActor::Install();
    // Tests cast attached effects to LightEffect without a check, so both factory rows used here
    // have to create that type.
    EntityKindRows().effects[0] = [] { return static_cast<GeEffect*>(new LightEffect); };
    EntityKindRows().effects[10] = [] { return static_cast<GeEffect*>(new LightEffect); };
    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(recorder->Install());
    // Two lights per kind-0 level, one per kind-1 level; names carry kind and index.
    ASSERT_TRUE(RunLua(scripts->GetLuaState(),
        "function GetEquipSetLightSize(career, level, kind) LuaRecorder.Record('size', career, level, kind)"
        "  if kind == 0 then return 2 else return 1 end end\n"
        "function GetEquipSetLightName(career, level, kind, i) return 'L' .. kind .. '_' .. i end\n"
        "function GetEquipSetLightFile(career, level, kind, i, element)"
        "  return 'light' .. level .. '_' .. element .. '.nif' end\n"
        "function GetEquipSetLightNode(career, level, kind, i) return 'Bip01 ' .. i end\n"
        "function GetEquipSetLightScale() return 1.5 end\n"
        "function GetEquipSetCMTFile(level, kind) return 'set' .. kind .. '_' .. level .. '.cmt' end\n"));
    g_cinematics.clear();
    EquipSetVisual::SetCinematicPlayer([](uint64_t id, const char* file) { g_cinematics.emplace_back(id, file); });
    body = std::make_unique<BodyActor>();
    left = new LightEffect;
    right = new LightEffect;
    // These references hold the two hand models until TearDown; left and right are plain pointers
    // for reading their records.
    leftRef = left, rightRef = right;
    holder.body = body.get(), holder.leftHand = left, holder.rightHand = right;
    // Career 3 is what the scripts must receive, and 77 is the owner id expected with each
    // cinematic.
    visual.SetOwnerInfo(3, 1, 77);
    visual.SetActor(&holder);
  }
  // Lights are taken down first, while the body and hands still exist, because detaching calls
  // back into them. The factory rows and the cinematic player are shared by the whole process and
  // are put back to null for the next test.
  void TearDown() override {
    visual.Clear();
    NifAttachRegistry::Instance().Clear();
    EquipSetVisual::SetCinematicPlayer(nullptr);
    recorder.reset();
    leftRef.Release(), rightRef.Release();
    body.reset();
    EntityKindRows().effects[0] = nullptr;
    EntityKindRows().effects[10] = nullptr;
    UnitTestActor::Uninstall();
  }
  std::vector<std::string> Names() const { return visual.GetNames(); }

  GeScriptModuleLuaImpl* scripts = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
  std::unique_ptr<BodyActor> body;
  LightEffect* left = nullptr;
  LightEffect* right = nullptr;
  GeEntityPtr leftRef, rightRef;
  Holder holder;
  EquipSetVisual visual;
};

// Kind 0 at level 3 has two lights, each hung once per hand with "Left" or "Right" added to its
// name, which makes four. Kind 1 at level 2 adds one without a suffix, five in all.
TEST_F(EquipSetVisualTest, HandAndBodyLightsHangWhereTheirSetSays) {
  visual.ApplyActiveSets(State(3, 2));
  EXPECT_EQ(Names(), (std::vector<std::string>{"L0_1Left", "L0_1Right", "L0_2Left", "L0_2Right", "L1_1"}));
  ASSERT_EQ(left->children.size(), 2u);
  ASSERT_EQ(right->children.size(), 2u);
  // Index 1 is the second light; the scripts count from 1, so its node is "Bip01 2".
  const auto* hand = static_cast<LightEffect*>(left->children[1]);
  EXPECT_EQ(hand->file, "light3_2.nif");
  EXPECT_EQ(hand->node, "Bip01 2");
  EXPECT_FLOAT_EQ(hand->scale, 1.5f);
  ASSERT_EQ(body->hung.size(), 1u);  // the body light alone hangs on the body
  EXPECT_EQ(body->hung[0].first, "Bip01 1");
  EXPECT_EQ(static_cast<LightEffect*>(body->hung[0].second)->file, "light2_2.nif");
  // The owner's career goes to the scripts; both sets' cinematics play on the owner.
  EXPECT_EQ(recorder->Calls().at(0).args.at(0).number, 3);
  EXPECT_EQ(g_cinematics, (std::vector<std::pair<uint64_t, std::string>>{{77, "set0_3.cmt"}, {77, "set1_2.cmt"}}));
}

// The second call has to stop before it asks the scripts: neither a size query nor a cinematic may
// be recorded, while the five lights stay.
TEST_F(EquipSetVisualTest, SameStateTwiceAttachesNothingMore) {
  visual.ApplyActiveSets(State(3, 2));
  recorder->Clear();
  g_cinematics.clear();
  visual.ApplyActiveSets(State(3, 2));
  EXPECT_TRUE(recorder->Calls().empty());
  EXPECT_TRUE(g_cinematics.empty());
  EXPECT_EQ(Names().size(), 5u);
}

TEST_F(EquipSetVisualTest, GatesOnSlotOneAndLevelAndMissingHand) {
  struct Case {
    const char* what;
    EquipSetVisualState state;
    bool withLeft;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"no item in slot 1: no hand lights even at level 5", State(5, 0, false), true, {}},
      {"level 1 shows nothing", State(1, 1), true, {}},
      {"no left hand: right lights only", State(2, 0), false, {"L0_1Right", "L0_2Right"}},
  };
  // The hand is set before the state is applied, since the models are asked for at that time.
  // Reset keeps the state of one case from deciding the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    holder.leftHand = c.withLeft ? left : nullptr;
    visual.Reset();
    visual.ApplyActiveSets(c.state);
    EXPECT_EQ(Names(), c.names);
  }
}

// Cinematics are compared per kind: going from (3, 2) to (4, 2) plays only kind 0, and going on to
// (4, 3) plays only kind 1.
TEST_F(EquipSetVisualTest, ChangedSetReplaysOnlyItsCinematicAndReplacesLights) {
  visual.ApplyActiveSets(State(3, 2));
  g_cinematics.clear();
  EquipSetVisualState next = State(4, 2);  // kind 0 changed, kind 1 not
  visual.ApplyActiveSets(next);
  EXPECT_EQ(g_cinematics, (std::vector<std::pair<uint64_t, std::string>>{{77, "set0_4.cmt"}}));
  // Two children again and not four, the first from the level 4 file, shows that the level 3
  // lights were detached before or while the new ones were hung.
  EXPECT_EQ(static_cast<LightEffect*>(left->children.at(0))->file, "light4_2.nif");
  EXPECT_EQ(left->children.size(), 2u);  // the old lights are gone
  g_cinematics.clear();
  next.bonuses[1].level = 3;  // kind 1 changed
  visual.ApplyActiveSets(next);
  EXPECT_EQ(g_cinematics, (std::vector<std::pair<uint64_t, std::string>>{{77, "set1_3.cmt"}}));
}

TEST_F(EquipSetVisualTest, NewHolderForgetsTheStateAndActorRemovalTakesEverything) {
  visual.ApplyActiveSets(State(3, 2));
  // The copy points to the same body and hands, so it is the change of holder, not of models, that
  // drops the names and the remembered state.
  Holder other = holder;
  visual.SetActor(&other);
  EXPECT_TRUE(Names().empty());
  visual.ApplyActiveSets(State(3, 2));  // the same state attaches again
  EXPECT_EQ(Names().size(), 5u);
  // One call with the body also clears both hands, because the registry files the hand lights
  // under the body actor.
  NifAttachRegistry::Instance().RemoveActor(body.get());
  EXPECT_TRUE(body->hung.empty());
  EXPECT_TRUE(left->children.empty());
  EXPECT_TRUE(right->children.empty());
  EXPECT_EQ(NifAttachRegistry::Instance().FindSet(body.get()), nullptr);
  // The visual keeps the holder's address, and TearDown still uses the visual after this local has
  // gone.
  visual.SetActor(&holder);  // the local holder goes before the fixture
}

// A name holds one attachment per model. Repeating the same request succeeds without creating
// anything, while another file under the same name replaces the effect.
TEST_F(EquipSetVisualTest, RegistryKeepsAnUnchangedAttachmentAndRefusesWithoutModel) {
  NifAttachRegistry& registry = NifAttachRegistry::Instance();
  EXPECT_FALSE(registry.AttachEffect(nullptr, "a", "f.nif", "n", nullptr, false, false));
  ASSERT_TRUE(registry.AttachEffect(body.get(), "a", "f.nif", "n", nullptr, false, false));
  GeEffect* first = body->hung.at(0).second;
  ASSERT_TRUE(registry.AttachEffect(body.get(), "a", "f.nif", "n", nullptr, false, false));
  EXPECT_EQ(body->hung.size(), 1u);
  // Comparing addresses, not just the count, rules out that the effect was detached and made anew.
  EXPECT_EQ(body->hung[0].second, first);
  ASSERT_TRUE(registry.AttachEffect(body.get(), "a", "g.nif", "n", nullptr, false, false));
  EXPECT_EQ(body->hung.size(), 1u);
  EXPECT_EQ(static_cast<LightEffect*>(body->hung[0].second)->file, "g.nif");
  // Detaching a name the model does not hold answers false and leaves "a" in place.
  EXPECT_FALSE(registry.Detach(body.get(), "b"));
  EXPECT_TRUE(registry.Detach(body.get(), "a"));
  EXPECT_TRUE(body->hung.empty());
}

// Drawn texts hang by name like lights: replacing what the name held, recorded without file and
// flags, on the parent when there is one.
TEST_F(EquipSetVisualTest, DrawnTextsHangByNameOnTheModelOrTheParent) {
  NifAttachRegistry& registry = NifAttachRegistry::Instance();
  GeEffect::NifDrawTextDesc desc;
  desc.text = "name";
  EXPECT_FALSE(AttachNifTextToUnit(nullptr, "t", desc, "Head", nullptr, 1));
  // Attached with both flags set, so that their being false after the text has replaced it is a
  // real change.
  ASSERT_TRUE(registry.AttachEffect(body.get(), "t", "f.nif", "Head", nullptr, true, true));
  ASSERT_TRUE(AttachNifTextToUnit(body.get(), "t", desc, "Head", nullptr, 1));
  ASSERT_EQ(body->hung.size(), 1u) << "the light the name held went first";
  EXPECT_EQ(static_cast<LightEffect*>(body->hung[0].second)->file, "text:name");
  const NifAttachRegistry::Attachment* a = registry.Find(body.get(), "t");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->file, "");
  EXPECT_FALSE(a->flag1 || a->flag2);
  EXPECT_EQ(a->effect.Get(), body->hung[0].second);
  // With a parent given, the text hangs on the right hand but is still looked up through the body.
  ASSERT_TRUE(AttachNifTextToUnit(body.get(), "u", desc, "Bip01 R Hand", right, 0));
  ASSERT_EQ(right->children.size(), 1u);
  EXPECT_EQ(static_cast<LightEffect*>(right->children[0])->node, "Bip01 R Hand");
  EXPECT_EQ(registry.Find(body.get(), "u")->parent.Get(), right);
  // The model's set stays, empty, after its last attachment went by name.
  EXPECT_TRUE(registry.Detach(body.get(), "u"));
  EXPECT_TRUE(right->children.empty());
  EXPECT_TRUE(registry.Detach(body.get(), "t"));
  // Detaching by name leaves an empty set behind, unlike RemoveActor, after which FindSet gives
  // null.
  ASSERT_NE(registry.FindSet(body.get()), nullptr);
  EXPECT_TRUE(registry.FindSet(body.get())->byName.empty());
}

}  // namespace
