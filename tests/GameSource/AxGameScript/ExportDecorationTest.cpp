// Decorations and client-only characters through "GameScript": an NPC and a client man with test
// actors that record what hangs on them, effects that record their descriptions and hold a small
// model with a text geometry, and a Lua "macro" that answers the "Entity" keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientMan.h"
#include "GameSource/AxGameScript/export/AxExportDecoration.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/entity/GeEffectText.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/util/GameCmd.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/NifEngineFixture.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace export_decoration_test {

// Runs the decoration, client-man and AI-action bindings, mostly from Lua, against a small world
// with one NPC and one client man. The exports look a character up by id, make an effect through
// the entity kind table and hang it on the character's actor. Here that table yields RecordEffect
// and the actors are HangActor, so a test reads back descriptions, nodes and flags instead of
// rendering. Texts drawn onto a geometry and failed Lua calls land in two global lists. SetUp
// installs the recorders before it makes the world, and TearDown empties the shared managers
// before the world goes.
constexpr uint64_t kNpc = 0x0002000000000031ull;

// The effect of every kind: its description and a model "Root" > "FX_01", "FX_02", "Title".
class RecordEffect : public GeEffect {
public:
  // Builds the nodes that the attaching code looks up by name: two empty attach points and the
  // text geometry's node, all directly under the root. The root is held by a NiPointer, and it
  // holds its children.
  RecordEffect() {
    root = new NiNode;
    for (const char* name : {"FX_01", "FX_02"}) {
      NiNode* node = new NiNode;
      node->SetName(NiInternedString(name));
      root->AttachChild(node);
    }
    NiNode* title = new NiNode;
    title->SetName(NiInternedString("Title"));
    root->AttachChild(title);
  }
  // Tries each description type in turn and copies the fields the tests compare; fields a type
  // lacks keep their first values. Returning true reports a good load, so the attachment goes on.
  bool Load(const Desc& desc, bool) override {
    kind = desc.GetKind();
    if (const auto* nif = dynamic_cast<const NifDesc*>(&desc)) file = nif->modelFile;
    if (const auto* text = dynamic_cast<const NifDrawTextDesc*>(&desc)) {
      file = text->modelFile, style = text->text, fontSize = text->fontSize, items = text->items;
      position = text->position, scale = text->scale;
      // Packs the three follow switches into decimal digits, position, rotation, scale: 111
      // follows in all three, 101 not in rotation, 11 not in position.
      follow = text->followPosition * 100 + text->followRotation * 10 + text->followScale;
    }
    if (const auto* text = dynamic_cast<const ReplaceTextTextureDesc*>(&desc))
      style = text->text, fontSize = text->fontSize, items = text->items;
    return true;
  }
  // Uses the same digits as Load, so a test reads follow alike whether the flags came with the
  // description or by this call, the later one winning.
  void SetFollowFlags(uint8_t p, uint8_t r, uint8_t s) override { follow = p * 100 + r * 10 + s; }
  void SetPosition(const GePoint3& p) override { position = p; }
  void SetScale(float s) override { scale = s; }
  NiNode* GetRoot() const override { return root; }

  // -1 in kind and follow marks an effect that was never loaded or given flags, which 0 could not,
  // since kind 0 is a real one.
  int32_t kind = -1, fontSize = 0, follow = -1;
  std::string file, style;
  std::vector<AxNifAttachString> items;
  GePoint3 position;
  float scale = 0.0f;
  NiPointer<NiNode> root;
};

// An actor that keeps what is hung on it, in order and with the node's name, instead of attaching
// it to a scene. The list's GeEntityPtr holds each effect, so pointers a test takes from it stay
// valid at least until DetachEffect removes the entry or the actor goes.
class HangActor : public UnitTestActor {
public:
  // A null node name is kept as an empty text, since std::string cannot be built from null.
  void AttachEffectAt(const char* node, GeEffect* effect, int32_t) override {
    hung.push_back({node ? node : "", GeEntityPtr(effect)});
  }
  void DetachEffect(GeEffect* effect) override {
    hung.erase(std::remove_if(hung.begin(), hung.end(), [&](const auto& h) { return h.second.Get() == effect; }),
               hung.end());
  }
  // A fixed offset with three different parts: a client man at 100, 200, 5 must read as 101, 202,
  // 8, so swapped or dropped axes show.
  GePoint3 GetPositionOffset() const override { return {1.0f, 2.0f, 3.0f}; }
  void CommitPositionOffset() override { ++commits; }
  void SetTitleText(int32_t line, const char* text) override {
    if (line >= 0 && line < 3) lines[size_t(line)] = text ? text : "(null)";
  }
  void ShowTitle(bool on) override { titleShown = on; }
  // The cast holds because SetUp makes RecordEffect the product of the three effect kinds used
  // here.
  RecordEffect* Last() const { return hung.empty() ? nullptr : static_cast<RecordEffect*>(hung.back().second.Get()); }
  std::vector<std::pair<std::string, GeEntityPtr>> hung;
  int commits = 0;
  std::string lines[3] = {"-", "-", "-"};
  bool titleShown = true;
};

// Fills the object tables of MainWorldState with one NPC and one client man, each with its own
// recorder, and keeps their ids and raw pointers for the tests. The pointers are usable only while
// the character lives; DeleteClientMan ends that for man.
struct DecorationWorld : MainWorldState {
  DecorationWorld() {
    m_objects = new AxObjectManager();
    m_npcs = new ManMng("npc");
    m_clientMen = new ManMng("client");
    auto* npc = static_cast<Unit*>(m_objects->Create(kObjManNPC));
    npc->SetId(kNpc);
    npcActor = new HangActor;
    npc->SetActor(npcActor);
    npcActor->SetFacing(GePoint{0.0f, 2.0f}, true);
    m_npcs->Add(npc);
    // The NPC has two ids: kNpc for functions that take an AxIdType, and its handle for those that
    // take a client id.
    npcClientId = npc->GetHandle();
    man = static_cast<ClientMan*>(m_objects->Create(kObjClientMan));
    manId = man->GetHandle();
    // A client man's id is his own handle, so manId serves both kinds of function.
    man->SetId(manId);
    manActor = new HangActor;
    man->SetActor(manActor);
    m_clientMen->Add(man);
  }
  // The local player, only where a test needs one.
  ManPlayer* AddMainPlayer() {
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(0x0001000000000123ull);
    return m_mainPlayer;
  }
  // The scripts' new client men are recorded, not made: their id is 7000 plus their number.
  uint64_t CreateScriptClientMan(uint32_t appearanceId, const GePoint3& position, float facing, float scale,
                                 bool load) override {
    // Writes appearance, x, facing and scale, the last three cut to whole numbers: a facing of
    // 45.5 is kept as 45. The y and z values are left out.
    made.push_back(std::to_string(appearanceId) + " " + std::to_string(int(position.x)) + " " +
                   std::to_string(int(facing)) + " " + std::to_string(int(scale)) + (load ? " load" : " wait"));
    // The entry is added first, so the first id is 7001.
    return 7000 + made.size();
  }
  std::vector<std::string> made;
  HangActor* npcActor = nullptr;
  HangActor* manActor = nullptr;
  ClientMan* man = nullptr;
  uint32_t npcClientId = 0;
  uint64_t manId = 0;
};

std::vector<std::string> g_drawn;  // "geometry|text|width"
std::vector<std::string> g_errors;

// Takes the place of the real drawing: it needs no texture, keeps the width as a whole number and
// reports success.
bool RecordDraw(NiAVObject*, const char* text, const float size[2], float, const char* geometry) {
  g_drawn.push_back(std::string(geometry) + "|" + text + "|" + std::to_string(int(size[0])));
  return true;
}

class ExportDecoration : public niftest::NifEngineTest {
protected:
  // Order matters: the engine comes up first, then the actor and effect recorders, then Lua with
  // its macro, then the hooks, and the world last, so its characters meet everything in place.
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    UnitTestActor::Install();
    // Kind 0 is the plain model, 10 the model with drawn text and 11 the text put on the
    // character's own geometry; all three now yield a RecordEffect.
    for (int kind : {0, 10, 11}) EntityKindRows().effects[kind] = [] { return static_cast<GeEffect*>(new RecordEffect); };
    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    L = scripts->GetLuaState();
    luaopen_GameScript(L);
    // The macro answers only the 'Entity' section, from a table that lives on as its upvalue.
    // Setting the global broken makes it raise an error, and each SetUp sets it back to nil.
    Run("local keys = { TeleportTitleNifName = 'Portal.nif', TextTextureGeometryName = 'Title',"
        " MaxTeleportTitleSize = 6, TeleportFontSize = 16, TeleportStyle = '<w>', CustomTitleNifName = 'Name.nif',"
        " CustomTitleAlignment = 1, CustomScale = 1.5, CustomTranslateX = 10, CustomTranslateY = 0,"
        " CustomTranslateZ = 180, CustomTranslateLength = 5, CustomFontSize = 24, CustomTitleStyle = '<s>' }\n"
        "broken = nil\n"
        "function macro(section, key)\n"
        "  if section ~= 'Entity' then return nil end\n"
        "  if broken then error('no macro ' .. key) end\n"
        "  return keys[key]\n"
        "end\n");
    SetEffectTextTextureHook(&RecordDraw);
    SetLuaCallErrorReporter([](const char* function, const char*) { g_errors.push_back(function); });
    g_drawn.clear();
    g_errors.clear();
    world = std::make_unique<DecorationWorld>();
  }
  void TearDown() override {
    // The registry and the AI manager are shared between tests and are emptied while this world's
    // characters still exist. The hooks and effect kinds are taken back after the world, so
    // nothing it does while going meets a half-removed set-up.
    NifAttachRegistry::Instance().Clear();
    GetAIManager()->Clear();
    world.reset();
    SetEffectTextTextureHook(nullptr);
    SetLuaCallErrorReporter(nullptr);
    for (int kind : {0, 10, 11}) EntityKindRows().effects[kind] = nullptr;
    UnitTestActor::Uninstall();
    niftest::NifEngineTest::TearDown();
  }
  // The || runs the chunk only if it compiled. An ASSERT in a helper returns from the helper
  // alone, so the test goes on after a reported failure.
  void Run(const std::string& code) {
    ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=t") || lua_pcall(L, 0, 0, 0), 0)
        << lua_tostring(L, -1);
  }
  // The chunk's first result as text, or "err:" and the message.
  std::string Eval(const std::string& code) {
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") || lua_pcall(L, 0, 1, 0)) {
      // The message is copied before the pop, as Lua may free the string afterwards.
      std::string e = std::string("err:") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return e;
    }
    // Booleans are tested before lua_tostring, which gives null for them; numbers come out as text
    // and tables as "?".
    std::string r = lua_isnil(L, -1) ? "nil" : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                                   : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_pop(L, 1);
    return r;
  }
  // The id as a Lua expression: AxIdType takes the high and the low 32 bits, and a handle fills
  // only the low ones.
  std::string ManId() const { return "GameScript.AxIdType(0, " + std::to_string(world->manId) + ")"; }

  GeScriptModuleLuaImpl* scripts = nullptr;
  lua_State* L = nullptr;
  std::unique_ptr<DecorationWorld> world;
};

// The layout of an attach string: widths in GBK characters, blanks or cuts split as the format says.
TEST_F(ExportDecoration, TextsAreLaidIntoTheirWidthByCharacters) {
  const std::string ferry = "\xB6\xC9\xBF\xDA";  // "渡口": two characters, four bytes
  // Format 0 leaves the text alone, 1 centres it and 2 sets it to the right. Centring "abcde" in 8
  // spreads 3 blanks as 1 before and 2 behind; ten letters in 8 lose one at each end, or with
  // format 2 the first two.
  const struct {
    std::string text;
    int32_t format, width;
    std::string expected;
  } cases[] = {
      {"abcde", 1, 8, " abcde  "},
      {"abcdefghij", 2, 8, "cdefghij"},
      {"abcdefghij", 1, 8, "bcdefghi"},
      {"abcde", 2, 8, "   abcde"},
      {"abcde", 0, 8, "abcde"},
      {"abcdefgh", 1, 8, "abcdefgh"},
      {ferry, 1, 4, " " + ferry + " "},
      {ferry + ferry, 2, 3, "\xBF\xDA" + ferry},
      {"", 1, 3, "   "},
      // 0xFF is no lead byte: a character of its own, kept as it stands when cut.
      {"a\xFF\xFF" "b", 1, 2, "\xFF\xFF"},
      {"\xFF" "abc", 2, 3, "abc"},
      {"abc", 1, -4, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayoutAttachText(c.text, c.format, c.width), c.expected) << c.text << " " << c.format << " " << c.width;
  EXPECT_FALSE(BuildCustomTitleString(ferry, 8).bOdd);
  EXPECT_TRUE(BuildCustomTitleString(ferry + "a", 8).bOdd);
  EXPECT_EQ(BuildCustomTitleString("a", 8).strOddAttachNodeName, "FX_02");
}

TEST_F(ExportDecoration, NamesHangOnTheCharacterOnceAndUnknownIdsDoNothing) {
  // A custom title on the client man, twice: one drawn-text model, placed by the macros and moved
  // along its facing.
  world->manActor->SetFacing(GePoint{3.0f, 4.0f}, true);
  const std::string man = std::to_string(world->manId);
  // The second title replaces the first on the same character; the checks below therefore expect a
  // single entry carrying 'abcd'.
  EXPECT_EQ(Eval("GameScript.AttachCustomNameToEntity(" + man + ", 'abc', 8, true)"
                 " GameScript.AttachCustomNameToEntity(" + man + ", 'abcd', 8, true) return 1"),
            "1");
  ASSERT_EQ(world->manActor->hung.size(), 1u);
  EXPECT_EQ(world->manActor->hung[0].first, "Root");
  const RecordEffect* title = world->manActor->Last();
  EXPECT_EQ(title->kind, 10);
  EXPECT_EQ(title->file, "Name.nif");
  EXPECT_EQ(title->style, "<s>");
  EXPECT_EQ(title->fontSize, 24);
  ASSERT_EQ(title->items.size(), 1u);
  EXPECT_EQ(title->items[0].strAttachString, "abcd");
  EXPECT_EQ(title->items[0].iTextFormat, 1);
  EXPECT_EQ(title->items[0].strGeometryName, "Title");
  // The facing (3, 4) has length 5, so its unit vector times CustomTranslateLength 5 is (3, 4)
  // again, added to the macros' 10 and 0.
  EXPECT_FLOAT_EQ(title->position.x, 10.0f + 3.0f);
  EXPECT_FLOAT_EQ(title->position.y, 4.0f);
  EXPECT_FLOAT_EQ(title->position.z, 180.0f);
  EXPECT_FLOAT_EQ(title->scale, 1.5f);
  EXPECT_EQ(title->follow, 111);
  // Without the client flag the client man is not searched; an id naming nothing does nothing.
  Run("GameScript.AttachCustomNameToEntity(" + man + ", 'x', 8) GameScript.AttachCustomNameToEntity(999, 'x', 8)"
      " GameScript.AttachCustomNameToEntityByServerId(GameScript.AxIdType(0, 999), 'x', 8, true)"
      " GameScript.DrawCustomNameToEntity(999, 'x', 8) GameScript.AttachTeleportNameToEntity(999, 'x')");
  EXPECT_EQ(world->manActor->hung.size(), 1u);
  EXPECT_TRUE(world->npcActor->hung.empty());

  // The NPC's own text geometry and its portal name: padded in front and drawn at 4 x the font.
  const std::string npc = std::to_string(world->npcClientId);
  // 'ab' is padded to the 6 characters of MaxTeleportTitleSize, giving four blanks, and 4 x 16
  // makes the width 64. Only the portal's text passes the draw hook; the kind 11 effect adds no
  // entry to g_drawn.
  Run("GameScript.DrawCustomNameToEntity(" + npc + ", 'ab', 4) GameScript.AttachTeleportNameToEntity(" + npc + ", 'ab')");
  ASSERT_EQ(world->npcActor->hung.size(), 2u);
  EXPECT_EQ(static_cast<RecordEffect*>(world->npcActor->hung[0].second.Get())->kind, 11);
  const RecordEffect* portal = world->npcActor->Last();
  EXPECT_EQ(portal->kind, 0);
  EXPECT_EQ(portal->file, "Portal.nif");
  EXPECT_EQ(g_drawn, std::vector<std::string>{"Title|<w>    ab|64"});
  EXPECT_TRUE(g_errors.empty());

  // The attach-string record and its list from the script.
  EXPECT_EQ(Eval("local s = GameScript.AxNifAttachString() s.strAttachString = 'abc' s.bOdd = true\n"
                 "local v = GameScript.AxNifAttachStringVector() v:push_back(s)\n"
                 "return v:size() .. ' ' .. tostring(v[0].bOdd) .. ' ' .. v[0].strAttachString .. ' ' .. v[0].iTextMaxNum"),
            "1 true abc 0");
  // A model with a text hung under its odd node, laid right into 8.
  g_drawn.clear();
  AxNifAttachString s;
  s.strAttachString = "abcdefghij", s.strGeometryName = "Title", s.iTextFormat = 2, s.iTextMaxNum = 8;
  s.strOddAttachNodeName = "FX_02";
  GeTransform t;
  // The identity has to come first, as it would overwrite the scale.
  t.MakeIdentity();
  t.scale = 2.0f;
  // The two names are macro keys: TeleportStyle gives <w> and CustomFontSize gives 24, so the
  // width is 4 x 24 = 96. The flags after them are client-only, position and rotation; scale is
  // left to its default of true, hence 101.
  AxAttachNifToUnitEx(AxIdType::FromValue(kNpc), "Board.nif", t, {s}, "TeleportStyle", "CustomFontSize", false, true,
                      false);
  EXPECT_EQ(g_drawn, std::vector<std::string>{"Title|<w>cdefghij|96"});
  const RecordEffect* board = world->npcActor->Last();
  EXPECT_EQ(board->follow, 101);
  EXPECT_FLOAT_EQ(board->scale, 2.0f);
  // FX_02 starts without children, so the one found here was put there by the call.
  NiNode* odd = NiDynamicCast<NiNode>(board->root->GetObjectByName(NiInternedString("FX_02")));
  ASSERT_NE(odd, nullptr);
  ASSERT_EQ(odd->GetChildCount(), 1u);
  EXPECT_EQ(odd->GetAt(0)->GetName(), NiInternedString("Title"));
}

// The short forms of the model attachments pass the flags false, true, true, true: six arguments
// hang what ten with those flags hang; a seventh true looks among the client men only.
TEST_F(ExportDecoration, ShortAttachFormsTakeTheDefaultFlags) {
  AxScriptsManager::Instance();  // the finder of binding types by name
  GeTransform t;
  t.MakeIdentity();
  // Lua gets a copy that it owns, made by its binding type name; the local t may change or go
  // without touching T.
  ASSERT_TRUE(ScriptPushOwnedCopy(L, t, "struct GeTransform *"));
  lua_setglobal(L, "T");
  // 131072 and 49 are the halves of kNpc, 0x00020000 and 0x00000031, which the assertion after the
  // script confirms. C asks for client men only and so finds nobody by that id.
  Run("ID = GameScript.AxIdType(131072, 49) S = GameScript.AxNifAttachStringVector()\n"
      "local s = GameScript.AxNifAttachString() s.strAttachString = 'ab' s.strGeometryName = 'Title' S:push_back(s)\n"
      "local G = GameScript\n"
      "G.AxAttachNifToUnitEx(ID, 'A.nif', T, S, 'TeleportStyle', 'CustomFontSize')\n"
      "G.AxAttachNifToUnitEx(ID, 'B.nif', T, S, 'TeleportStyle', 'CustomFontSize', false, true, true, true)\n"
      "G.AxAttachNifToUnitEx(ID, 'C.nif', T, S, 'TeleportStyle', 'CustomFontSize', true)\n"
      "G.AxAttachNifDrawTextToUnit(ID, 'D.nif', S, 'CustomTitleStyle', 'CustomFontSize', T)\n"
      "G.AxAttachNifDrawTextToUnit(ID, 'E.nif', S, 'CustomTitleStyle', 'CustomFontSize', T, false, true, true, true)");
  ASSERT_EQ(kNpc, (uint64_t(131072) << 32) | 49u);
  const auto& hung = world->npcActor->hung;
  // The drawn-text models share their key: the second replaces the first.
  ASSERT_EQ(hung.size(), 3u);
  const auto* six = static_cast<const RecordEffect*>(hung[0].second.Get());
  const auto* ten = static_cast<const RecordEffect*>(hung[1].second.Get());
  const auto* text = static_cast<const RecordEffect*>(hung[2].second.Get());
  EXPECT_EQ(six->file, "A.nif");
  EXPECT_EQ(ten->file, "B.nif");
  EXPECT_EQ(six->follow, 111);
  EXPECT_EQ(ten->follow, six->follow);
  EXPECT_EQ(text->file, "E.nif");
  EXPECT_EQ(text->follow, 111);
  EXPECT_TRUE(world->manActor->hung.empty());
  // A and B are the only models here whose text goes through the hook, and equal entries show
  // equal defaults in drawing too.
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0], g_drawn[1]);

  // The plain attachment: three values follow in all three ways. The player's scene target at
  // the unit keeps the effect as its marker and takes it off with the target.
  ManPlayer* player = world->AddMainPlayer();
  player->SetSceneTarget(new NormalSceneTarget(kNpc, GePoint3{0.0f, 0.0f, 0.0f}, "Arrow.nif"));
  ASSERT_NE(player->GetSceneTarget(), nullptr);
  const size_t before = hung.size();
  // This form has no client-only flag: the values after T are position, rotation and scale
  // directly, so false, true with scale left out reads as 11.
  Run("GameScript.AxAttachNifToUnit(ID, 'M.nif', T) GameScript.AxAttachNifToUnit(ID, 'N.nif', T, false, true)");
  ASSERT_EQ(hung.size(), before + 2);
  const auto* plain = static_cast<const RecordEffect*>(hung[before].second.Get());
  const auto* marker = static_cast<const RecordEffect*>(hung[before + 1].second.Get());
  EXPECT_EQ(plain->file, "M.nif");
  EXPECT_EQ(plain->follow, 111);
  EXPECT_EQ(hung[before].first, "Root");
  EXPECT_EQ(marker->follow, 11);
  EXPECT_EQ(player->GetSceneTarget()->GetMarker(), marker);
  Run("GameScript.AxAttachNifToUnit(GameScript.AxIdType(0, 5), 'O.nif', T)");
  EXPECT_EQ(player->GetSceneTarget()->GetMarker(), marker) << "another unit's effect is no marker";
  // Dropping the target detaches its marker N, while M stays in the list at the same index. The
  // marker pointer is not read after this.
  player->SetSceneTarget(nullptr);
  ASSERT_EQ(hung.size(), before + 1);
  EXPECT_EQ(static_cast<const RecordEffect*>(hung[before].second.Get())->file, "M.nif");
}

TEST_F(ExportDecoration, AFailingMacroIsReportedAndNothingHangs) {
  Run("broken = true");
  AttachCustomNameToEntity(world->npcClientId, "abc", 8);
  AttachTeleportNameToEntity(world->npcClientId, "abc");
  EXPECT_TRUE(world->npcActor->hung.empty());
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_FALSE(g_errors.empty());
  EXPECT_EQ(g_errors[0], "macro");
}

TEST_F(ExportDecoration, ClientMenAreReadAndSteeredByIdAndUnknownIdsReadZero) {
  const std::string man = ManId();
  world->man->SetPosition(GePoint3{100.0f, 200.0f, 5.0f});
  const struct {
    std::string code, expected;
  } cases[] = {
      {"local p = GameScript.GetClientManPos(" + man + ") return p.x .. ' ' .. p.y .. ' ' .. p.z", "101 202 8"},
      {"local p = GameScript.GetClientManPos(GameScript.AxIdType(0, 999)) return p.x .. ' ' .. p.y .. ' ' .. p.z",
       "0 0 0"},
      {"return GameScript.Play3DSoundWithClientMan(GameScript.AxIdType(0, 999), 'bell.wav')", "-1"},
      {"return GameScript.GetClientManMoveSpeed(" + man + ")", "450"},
      {"return GameScript.GetClientManZOffset(GameScript.AxIdType(0, 999))", "0"},
      {"return GameScript.SetClientManNoCulled(" + man + ", true)", "true"},
      {"return GameScript.SetClientManNoCulled(GameScript.AxIdType(0, 999), true)", "false"},
      {"GameScript.ApplyClientManDelPos(" + man + ") return 1", "1"},
  };
  // The rows share one client man and run in order. The commit count of 1 after them belongs to
  // the ApplyClientManDelPos row: reading the position commits nothing.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(world->manActor->commits, 1);
  // The no-cull mark is static and would carry over into later tests.
  ClientMan::ClearNoCull();

  // Two hide reasons: hidden until both are set again.
  Run("GameScript.SetClientManVisible(" + man + ", false, 1) GameScript.SetClientManVisible(" + man + ", false, 2)");
  EXPECT_FALSE(world->man->IsVisible());
  Run("GameScript.SetClientManVisible(" + man + ", true, 1)");
  EXPECT_FALSE(world->man->IsVisible());
  Run("GameScript.SetClientManVisible(" + man + ", true, 2)");
  EXPECT_TRUE(world->man->IsVisible());

  Run("GameScript.SetClientManPos(" + man + ", GameScript.GePoint3(7, 8, 9))");
  // GetPosition leaves out the actor's offset, so 7 and 9 come back unchanged, where
  // GetClientManPos would add 1 and 3.
  EXPECT_FLOAT_EQ(world->man->GetPosition().x, 7.0f);
  EXPECT_FLOAT_EQ(world->man->GetPosition().z, 9.0f);
}

// A client man removed while its walk runs takes the walk with it: no action and no end event
// is left for the freed character; main data that starts nothing leaves its actions.
TEST_F(ExportDecoration, DeletingAClientManStopsItsActionsAndFailedMainDataKeepsThem) {
  const std::string man = ManId();
  ASSERT_EQ(Eval("walk = GameScript.AddSubAction(" + man + ", GameScript.AIScaleData(2, 0.5)) return walk:ToString() ~= '0'"),
            "true");
  Run("GameScript.SetMainAction(" + man + ", GameScript.AIScaleData(2, 0.5))");
  ASSERT_NE(GetAIManager()->GetMainAction(world->manId), nullptr);
  Run("GameScript.SetMainAction(" + man + ", GameScript.AISpellData(1, " + man + ", 0, GameScript.IdTypeVector()))");
  EXPECT_NE(GetAIManager()->GetMainAction(world->manId), nullptr) << "data that starts nothing leaves the actions";
  // Checked before the deletion, so the later false means the actions were removed and not that
  // none existed.
  ASSERT_TRUE(GetAIManager()->HasOwner(world->manId));
  Run("GameScript.DeleteClientMan(" + man + ")");
  EXPECT_FALSE(GetAIManager()->HasOwner(world->manId));
  EXPECT_EQ(FindClientManById(world->manId), nullptr);
  // An action left behind would run here on a character that is gone.
  GetAIManager()->Update(10.0f);
  EXPECT_EQ(Eval("local p = GameScript.GetClientManPos(" + man + ") return p.x .. p.y .. p.z"), "000");
}

// The names of the client men's, AI actions' and the entity names' bindings with their prototypes
// (a dispatcher's in the order of its failure text).
const std::vector<std::vector<const char*>> kFunctions = {
    {"CreateClientMan", "CreateClientMan(int,GePoint3,float,float,bool)", "CreateClientMan(int,GePoint3,float,float)"},
    {"DeleteClientMan", "DeleteClientMan(AxIdType)"},
    {"Play3DSoundWithClientMan", "Play3DSoundWithClientMan(AxIdType,char const *)"},
    {"GetClientManPos", "GetClientManPos(AxIdType)"},
    {"SetClientManPos", "SetClientManPos(AxIdType,GePoint3)"},
    {"ApplyClientManDelPos", "ApplyClientManDelPos(AxIdType)"},
    {"SetClientManVisible", "SetClientManVisible(AxIdType,bool,UnitMasks::UNIT_VISIBLE)"},
    {"SetClientManNoCulled", "SetClientManNoCulled(AxIdType,bool)"},
    {"SetClientManZOffset", "SetClientManZOffset(AxIdType,float)"},
    {"GetClientManZOffset", "GetClientManZOffset(AxIdType)"},
    {"GetClientManMoveSpeed", "GetClientManMoveSpeed(AxIdType)"},
    {"RemoveAI", "RemoveAI(AxIdType)"},
    {"SetAIActionName", "SetAIActionName(AxIdType,char const *)"},
    {"SetMainAction", "SetMainAction(AxIdType,AIData const &)"},
    {"StopMainAction", "StopMainAction(AxIdType)"},
    {"AddSubAction", "AddSubAction(AxIdType,AIData const &)"},
    {"GetTeleportName", "GetTeleportName(client_id_type)"},
    {"AttachTeleportNameToEntity", "AttachTeleportNameToEntity(client_id_type,std::string)"},
    {"AttachCustomNameToEntity", "AttachCustomNameToEntity(client_id_type,std::string,int,bool)",
     "AttachCustomNameToEntity(client_id_type,std::string,int)"},
    {"AttachCustomNameToEntityByServerId", "AttachCustomNameToEntityByServerId(AxIdType,std::string,int,bool)",
     "AttachCustomNameToEntityByServerId(AxIdType,std::string,int)"},
    {"DrawCustomNameToEntity", "DrawCustomNameToEntity(client_id_type,std::string,int,bool)",
     "DrawCustomNameToEntity(client_id_type,std::string,int)"},
    {"SetClientManTitle", "SetClientManTitle(AxIdType,std::string,std::string)"},
    {"GetEntityLoaded", "GetEntityLoaded(AxIdType)"},
    {"SetEntityGeometryTexture", "SetEntityGeometryTexture(AxIdType,std::string,std::string)"},
};

// Uses a suite name of its own because GoogleTest does not let TEST and TEST_F share one.
TEST(ExportDecorationList, ClientMenActionsAndEntityNamesAreRegisteredAsDeclared) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered());
}

// The two creation forms: four values take the load flag true, five the script's; a number is no
// flag. Points are taken by value (nil refused); the visibility bit's number and the points'
// errors name their declared texts.
TEST_F(ExportDecoration, ClientMenAreMadeByEitherFormAndTakeTheirDeclaredTypes) {
  const std::string man = ManId();
  const struct {
    std::string code, expected;
  } cases[] = {
      {"return GameScript.CreateClientMan(7, GameScript.GePoint3(10, 20, 0), 90, 1):ToString()", "7001"},
      {"return GameScript.CreateClientMan(7, GameScript.GePoint3(30, 20, 0), 45.5, 2, false):ToString()", "7002"},
      {"return GameScript.CreateClientMan(7, GameScript.GePoint3(0 / 0, 0, 0), 90, 1):ToString()", "0"},
      {"return GameScript.CreateClientMan(7, GameScript.GePoint3(), 90, 1, 0)",
       "err:Wrong arguments for overloaded function 'CreateClientMan'\n  Possible C/C++ prototypes are:\n"
       "    CreateClientMan(int,GePoint3,float,float,bool)\n    CreateClientMan(int,GePoint3,float,float)\n"},
      {"return GameScript.CreateClientMan(7, nil, 90, 1)",
       "err:Wrong arguments for overloaded function 'CreateClientMan'\n  Possible C/C++ prototypes are:\n"
       "    CreateClientMan(int,GePoint3,float,float,bool)\n    CreateClientMan(int,GePoint3,float,float)\n"},
      {"GameScript.SetClientManPos(" + man + ", nil)", "err:Error in SetClientManPos (arg 2), expected 'GePoint3' got 'nil'"},
      {"GameScript.SetClientManVisible(" + man + ", true, 'x')",
       "err:Error in SetClientManVisible (arg 3), expected 'UnitMasks::UNIT_VISIBLE' got 'string'"},
      {"GameScript.SetClientManZOffset(" + man + ", 12.5) return GameScript.GetClientManZOffset(" + man + ")", "12.5"},
      // A point that is not finite moves nothing.
      {"GameScript.SetClientManPos(" + man + ", GameScript.GePoint3(0 / 0, 1, 1)) "
       "return GameScript.GetClientManPos(" + man + ").y",
       "202"},
  };
  // Set before the rows so that the last of them can show y as 200 + 2 after a point with a NaN
  // was refused.
  world->man->SetPosition(GePoint3{100.0f, 200.0f, 5.0f});
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // Only the two accepted calls arrive; the NaN point and the two refused argument lists leave no
  // entry.
  EXPECT_EQ(world->made, (std::vector<std::string>{"7 10 90 1 load", "7 30 45 2 wait"}));
  // Bit 2 hides; set again it shows only while the other four are set.
  Run("GameScript.SetClientManVisible(" + man + ", false, 2)");
  EXPECT_FALSE(world->man->IsVisible());
  Run("GameScript.SetClientManVisible(" + man + ", false, 4) GameScript.SetClientManVisible(" + man + ", true, 2)");
  EXPECT_FALSE(world->man->IsVisible());
  Run("GameScript.SetClientManVisible(" + man + ", true, 4)");
  EXPECT_TRUE(world->man->IsVisible());
}

// Actions take consecutive ids; a kind no action has adds nothing and leaves the character's
// actions; a stopped main action ends without "MainActionEnd", a finished one with it.
TEST_F(ExportDecoration, ActionsTakeConsecutiveIdsAndOnlyFinishedOnesReportTheirEnd) {
  const std::string man = ManId();
  // Defines the script's event function as one that collects name and label, so an end event shows
  // as an entry in ends.
  Run("ends = {} function FireEvent(name, id, label, owner) ends[#ends + 1] = name .. ' ' .. label end");
  // Only the difference of the ids is compared, so it does not matter where the count starts.
  EXPECT_EQ(Eval("local a = GameScript.AddSubAction(" + man + ", GameScript.AIScaleData(2, 5))\n"
                 "local b = GameScript.AddSubAction(" + man + ", GameScript.AIScaleData(2, 5))\n"
                 "return tonumber(b:ToString()) - tonumber(a:ToString())"),
            "1");
  EXPECT_EQ(Eval("return GameScript.AddSubAction(" + man + ", GameScript.AIData(8)):ToString()"), "0");
  Run("GameScript.SetMainAction(" + man + ", GameScript.AIScaleData(2, 0.5))");
  const AIAction* main = GetAIManager()->GetMainAction(world->manId);
  ASSERT_NE(main, nullptr);
  Run("GameScript.SetMainAction(" + man + ", GameScript.AIData(8))");
  EXPECT_EQ(GetAIManager()->GetMainAction(world->manId), main) << "a kind without an action changes nothing";
  EXPECT_EQ(GetAIManager()->GetSubActions(world->manId).size(), 2u);
  // Turns to a point end at their first update.
  Run("function Turn() return GameScript.AIDirData(GameScript.GePoint3(1, 2, 0), " + man + ", 2, 0, GameScript.Dir_Pos) end"
      " GameScript.SetMainAction(" + man + ", Turn()) GameScript.StopMainAction(" + man + ")");
  // Replacing the scaling action and stopping the turn must both stay silent; the two sub actions
  // have not ended either.
  GetAIManager()->Update(1.0f);
  EXPECT_EQ(Eval("return #ends"), "0");
  Run("GameScript.SetAIActionName(GameScript.AddSubAction(" + man + ", Turn()), 'turn')"
      " GameScript.SetMainAction(" + man + ", Turn())");
  ASSERT_NE(GetAIManager()->GetMainAction(world->manId), nullptr);
  // Has to happen before Update, in which the action ends. The expected text also fixes the order:
  // the main action reports before the sub action, though it was started later.
  GetAIManager()->GetMainAction(world->manId)->SetName("main");
  GetAIManager()->Update(1.0f);
  EXPECT_EQ(Eval("return table.concat(ends, ', ')"), "MainActionEnd main, AIActionEnd turn");
}

// A client man's plate: its two lines, the third empty, shown by its own bit even with other
// characters' names switched off; ids naming no client man change nothing.
TEST_F(ExportDecoration, AClientMansPlateTakesTwoLinesAndShows) {
  ManNameHooks hooks;
  hooks.option = [](int32_t) { return false; };
  SetManNameHooks(hooks);
  // Hidden first, so that titleShown turning true can only come from SetClientManTitle.
  world->man->SetTitleBit(false, 0);
  ASSERT_FALSE(world->manActor->titleShown);
  Run("GameScript.SetClientManTitle(" + ManId() + ", '\xCC\xE6\xC9\xED', 'ferry')"
      " GameScript.SetClientManTitle(GameScript.AxIdType(0, 999), 'x', 'y')"
      " GameScript.SetClientManTitle(GameScript.AxIdType(0, " + std::to_string(world->npcClientId) + "), 'x', 'y')");
  // The hooks are global and are put back before the checks, whose outcome no longer needs them.
  SetManNameHooks(ManNameHooks());
  EXPECT_EQ(world->manActor->lines[0], "\xCC\xE6\xC9\xED");
  EXPECT_EQ(world->manActor->lines[1], "ferry");
  EXPECT_EQ(world->manActor->lines[2], "");
  EXPECT_TRUE(world->manActor->titleShown);
  // The third call passed the NPC's handle: a character exists for it but is no client man, so his
  // plate stays unset.
  EXPECT_EQ(world->npcActor->lines[0], "-");
  EXPECT_EQ(Eval("GameScript.SetClientManTitle(" + ManId() + ", nil, 'b')"),
            "err:Error in SetClientManTitle (arg 2), expected 'std::string' got 'nil'");
  // Client men are not searched for a loaded model, a texture or a teleporter; unknown ones name nothing.
  EXPECT_EQ(Eval("return tostring(GameScript.GetEntityLoaded(" + ManId() + ")) .. ' ' .."
                 " tostring(GameScript.SetEntityGeometryTexture(" + ManId() + ", 'Title', 'Common.Fx03')) .. ' [' .."
                 " GameScript.GetTeleportName(" + std::to_string(world->manId) + ") .. ']'"),
            "false false []");
}

// Teleport names are padded in front to "MaxTeleportTitleSize" characters (here 8) of code page
// 936; custom titles are odd by their characters; a fourth value that is no bool is refused.
TEST_F(ExportDecoration, TeleportAndCustomNamesCountTheirCharacters) {
  Run("local earlier = macro function macro(s, k) if k == 'MaxTeleportTitleSize' then return 8 end return earlier(s, k) end");
  const std::string npc = std::to_string(world->npcClientId);
  const std::string three = "\xB6\xC9\xBF\xDA\xD5\xBE";  // "渡口站"
  const std::string ten = three + three + three + "\xB1\xB1";  // nine and "北"
  // Three characters get five blanks, although they take six bytes; ten exceed the 8 and are
  // passed on uncut.
  Run("GameScript.AttachTeleportNameToEntity(" + npc + ", '" + three + "')"
      " GameScript.AttachTeleportNameToEntity(" + npc + ", '" + ten + "')");
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"Title|<w>     " + three + "|64", "Title|<w>" + ten + "|64"}));
  EXPECT_TRUE(g_errors.empty());
  const std::string man = std::to_string(world->manId);
  // Each text is judged by characters: six bytes make three characters and so odd, eight make four
  // and so even.
  for (const auto& [text, odd] : {std::pair{three, true}, std::pair{three + "\xB1\xB1", false}, std::pair{std::string("abc"), true}}) {
    Run("GameScript.AttachCustomNameToEntity(" + man + ", '" + text + "', 8, true)");
    const RecordEffect* title = world->manActor->Last();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->items.size(), 1u);
    EXPECT_EQ(title->items[0].bOdd != 0, odd) << text;
    EXPECT_EQ(title->items[0].iTextMaxNum, 8);
  }
  EXPECT_EQ(Eval("GameScript.AttachCustomNameToEntity(" + man + ", 'abc', 8, 1)"),
            "err:Wrong arguments for overloaded function 'AttachCustomNameToEntity'\n  Possible C/C++ prototypes are:\n"
            "    AttachCustomNameToEntity(client_id_type,std::string,int,bool)\n"
            "    AttachCustomNameToEntity(client_id_type,std::string,int)\n");
}

int g_commandRuns = 0;
std::string g_commandArg;

TEST_F(ExportDecoration, CommandLinesReachTheCommandHandlerAsText) {
  // Registered in small letters and called as 'DecoTest', so the lookup has to ignore case.
  GameCmd::Instance().Register("decotest", [] {
    ++g_commandRuns;
    g_commandArg = GameCmd::Instance().GetArg(1);
    return 1;
  });
  // The quoted part arrives as one argument without its quotes. One run is expected in all: the
  // nil call starts nothing.
  Run("GameScript.AxExecuteString('DecoTest \"a b\"; rm -rf') GameScript.AxExecuteString(nil)");
  // The command table outlives the test, so the entry is removed before the checks.
  GameCmd::Instance().Unregister("decotest");
  EXPECT_EQ(g_commandRuns, 1);
  EXPECT_EQ(g_commandArg, "a b");
}

}  // namespace export_decoration_test
