// The soul flights as scripts start them: the cinematic's name comes from the default or the
// script's name format and the index, by the checked formatter (a format asking for more or other
// arguments than the index stays literal where it asks); the source by id or by client id; nothing
// without both characters.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"

namespace soulfly {

constexpr uint64_t kMain = 10, kOther = 20;

struct SoulWorld : MainWorldState {
  SoulWorld() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    auto* other = static_cast<::Unit*>(m_objects->Create(kObjManOther));
    other->SetId(kOther);
    m_players->Add(other);
  }
};

class GameScriptSoulFly : public niftest::NifEngineTest {};

TEST_F(GameScriptSoulFly, TheNameComesFromTheFormatAndTheIndexAndBothCharactersMustExist) {
  AxScriptsManager::Instance();
  SoulWorld world;
  NiPointer<UCinematicManager> cinematics(new UCinematicManager());
  SetCinematicManager(cinematics);
  const std::string longName = "a" + std::string(300, 'b');
  for (const char* name : {"soul_fly_03.cmt", "soul_fly_00.cmt", "wolf_07.cmt", "%s%s%n.cmt", "x5.cmt"})
    cinematics->AddCinematicData(name);
  cinematics->AddCinematicData(longName.substr(0, 255).c_str());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  const uint32_t client = world.GetMainPlayer()->GetHandle();
  ASSERT_EQ(s.Eval("function Id(n) return GameScript.AxIdType(n) end; return 1"), "ok:1");

  const struct {
    std::string code;
    size_t started;  // cinematics started by the call
  } cases[] = {
      {"GameScript.AxSetSoulFly(Id(10), Id(20), 0.6, 3)", 1},
      {"GameScript.AxSetSoulFly(Id(10), Id(20), 0.6)", 1},  // index 0
      {"GameScript.AxSetSoulFlyEx(Id(10), Id(20), 'wolf_%02d.cmt', 'hit.cmt', 0.5, 7)", 1},
      {"GameScript.AxSetSoulFlyEx(Id(10), Id(20), 'x%d.cmt', 'hit.cmt', 0.5, 5)", 1},
      // Conversions the index does not answer stay as written; nothing is read beyond it.
      {"GameScript.AxSetSoulFlyEx(Id(10), Id(20), '%s%s%n.cmt', 'hit.cmt', 0.5)", 1},
      // A name longer than the buffer is cut to 255 bytes.
      {"GameScript.AxSetSoulFlyEx(Id(10), Id(20), '" + longName + "', 'hit.cmt', 0.5, 1)", 1},
      {"GameScript.AxSetSoulFly(" + std::to_string(client) + ", Id(20), 0.6, 3)", 1},
      {"GameScript.AxSetSoulFly(" + std::to_string(client) + ", Id(20), 0.6)", 1},
      {"GameScript.AxSetSoulFly(987654, Id(20), 0.6, 3)", 0},  // no object under that client id
      {"GameScript.AxSetSoulFly(Id(10), Id(99), 0.6, 3)", 0},  // no target
      {"GameScript.AxSetSoulFly(Id(99), Id(20), 0.6, 3)", 0},  // no source
      {"GameScript.AxSetSoulFly(Id(10), Id(20), 0.6, 4)", 0},  // no such cinematic
  };
  for (const auto& c : cases) {
    const size_t before = cinematics->GetInstanceCount();
    EXPECT_EQ(s.Eval(c.code + "; return 1"), "ok:1") << c.code;
    EXPECT_EQ(cinematics->GetInstanceCount() - before, c.started) << c.code;
  }
  // A negative client id is refused by the argument check.
  const std::string refused = s.Eval("GameScript.AxSetSoulFly(-1, Id(20), 0.6); return 1");
  EXPECT_EQ(refused.rfind("err:", 0), 0u) << refused;
  SetCinematicManager(nullptr);
}

}  // namespace soulfly
