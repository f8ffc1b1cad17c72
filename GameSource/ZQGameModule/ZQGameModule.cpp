#include "GameSource/ZQGameModule/ZQGameModule.h"

#include <memory>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/app/GcGameModule.h"
#include "engine/app/GeApplication.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "net/GeHttpService.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

class ZQGameModule final : public GcGameModule {
public:
  explicit ZQGameModule(GeApplication* app) : m_app(app) {}
  int IsChained() override { return 0; }
  // Starts the sound event system on the "Music" folder, builds the procedures (the main one
  // loads every table), then creates the game and connects as the login layer does when it is
  // shown.
  bool Init() override {
    if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) {
      const char* music = PathManager::Instance()->GetFolder("Music");
      audio->InitEventSystem(music ? music : "", m_app->GetWindowHandle());
    }
    CreateProcedures();
    m_mapReader = std::make_unique<MapDescriptionReader>();
    InstallNetGameHooks();
    const bool created = CreateGame();
    ZQUIManager::InstallUIHandlers();
    if (created) {
      NetSystem* net = GetNetSystem();
      net->SetEventListener(&m_loginListener);
      if (!net->Reconnect()) MessageBoxA(nullptr, "程序出现错误：无法继续游戏！错误码：49", "", MB_OK);
    }
    return true;
  }
  // The hot keys come with the accelerators: every event goes to the interface, and the shell
  // is never told that it was handled.
  bool HandleInput(GeInputEvent& event) override {
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->OnInputEvent(&event);
    return false;
  }
  void Update(float dt) override {
    AxDownloadControl::Get().Tick(dt);
    if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->Update(dt);
    AxScriptsManager::Instance().Update(dt);
    GetHttpService().Pump();
    UpdateGame(dt);
    ZQUIManager::Update(dt);
    if (GeOptionModuleImpl* options = GeOptionModuleImpl::Peek()) options->AutoAdjust(dt, m_app->GetFps());
    if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) audio->Update(dt, nullptr);
  }
  void LateUpdate(float) override {}
  // The current procedure's frame (the main one so far).
  void Render() override {
    if (MainProcedure* procedure = MainProcedure::Instance()) procedure->RenderFrame(m_app->GetTime());
  }
  void Shutdown() override {
    if (NetSystem* net = GetNetSystem()) net->ClearEventListener();
    DestroyGame();
    m_mapReader.reset();
    DestroyProcedures();
  }

private:
  GeApplication* m_app;
  ZQLoginListener m_loginListener;
  std::unique_ptr<MapDescriptionReader> m_mapReader;
};

}  // namespace

GeHttpService& GetHttpService() {
  static GeHttpService service;
  return service;
}

GcGameModule* CreateBuiltinGameModule(GeApplication* app) { return app ? new ZQGameModule(app) : nullptr; }
