#include "GameSource/ZQGameModule/ZQGameModule.h"

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "engine/app/GcGameModule.h"
#include "engine/modules/GeScriptModule.h"
#include "net/GeHttpService.h"

namespace {

class ZQGameModule final : public GcGameModule {
public:
  int IsChained() override { return 0; }
  bool Init() override {
    CreateGame();
    return true;
  }
  bool HandleInput(GeInputEvent&) override { return false; }
  void Update(float dt) override {
    AxDownloadControl::Get().Tick(dt);
    if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->Update(dt);
    AxScriptsManager::Instance().Update(dt);
    GetHttpService().Pump();
  }
  void LateUpdate(float) override {}
  void Render() override {}
  void Shutdown() override { DestroyGame(); }
};

}  // namespace

GeHttpService& GetHttpService() {
  static GeHttpService service;
  return service;
}

GcGameModule* CreateBuiltinGameModule(GeApplication* app) { return app ? new ZQGameModule : nullptr; }
