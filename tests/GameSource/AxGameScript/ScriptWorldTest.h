// A script host over the test engine: the script world with its characters (ScriptTestWorld and
// a ScriptTestUnits kind), optionally an item manager, and GameScript opened and named G. A fixture
// calls OpenWorld from its SetUp, adds its own state, and takes that away before calling
// ScriptWorldTest::TearDown, which collects Lua first and then the world in reverse order.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"

namespace bindingtest {

template <class Units = scriptworld::ScriptTestUnits>
class ScriptWorldTest : public niftest::NifEngineTest, protected HostCalls {
protected:
  using HostCalls::Run;

  void SetUp() override { OpenWorld({"FireEvent"}); }
  void TearDown() override {
    Collect();
    if (items) {
      SetItemManager(nullptr);
      items.reset();
    }
    units.reset();
    world.reset();
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    niftest::NifEngineTest::TearDown();
  }

  // The engine, the world answering the named Lua globals through its recorder, its characters,
  // an item manager when asked, and the module as G.
  void OpenWorld(std::initializer_list<const char*> recorded, bool withItems = false) {
    niftest::NifEngineTest::SetUp();
    world = std::make_unique<scriptworld::ScriptTestWorld>(recorded);
    units = std::make_unique<Units>();
    if (withItems) {
      items = std::make_unique<ZQItemManager>();
      SetItemManager(items.get());
    }
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript");
  }

  void Collect() { lua_gc(L(), LUA_GCCOLLECT, 0); }
  // Forgets the requests sent and the recorded Lua calls.
  void Forget() {
    world->net.Clear();
    world->scripts.Recorder().Clear();
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  // The one message sent since the last Forget, by id and its first bytes; then forgotten.
  void ExpectSent(int id, const Bytes& leading) {
    bindingtest::ExpectSent(world->net, id, leading);
    Forget();
  }

  std::unique_ptr<scriptworld::ScriptTestWorld> world;
  std::unique_ptr<Units> units;
  std::unique_ptr<ZQItemManager> items;
};

}  // namespace bindingtest
