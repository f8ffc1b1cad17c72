// The debug and graphics commands of "GameScript": application and console, scene and renderer
// tuning, debug overlays and test hooks, video mode, the image-mask effect, and the game-state,
// notification and download commands.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/SceneCameraConfig.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The record is taken by copy and its copy passed on.
void InitSceneCameraConfig(SCENE_CAMERA_CONFIG config) { AxInitSceneCameraConfig(config); }
void SetGTSOn(bool) { AxDbgEmptyCommand(); }
void SetSameMapOn(bool on) { SetSameMap(on); }

}  // namespace

void DeclareGameScriptDebugBindings(ScriptBindModuleDecl& m) {
  m.Function<&ExitApplication>("ExitApplication()");
  m.Function<&EnablePrintResourceCacheInfo>("EnablePrintResourceCacheInfo(bool)");
  m.Function<&AxStartPlayerHpAlarm>("AxStartPlayerHpAlarm()");
  m.Function<&AxResetPlayerHpAlarm>("AxResetPlayerHpAlarm()");
  m.Function<&AxShowScreenObjects>("AxShowScreenObjects(bool)");
  m.Function<&GcDX>("GcDX()");
  m.Function<&OnSky>("OnSky()");
  m.Function<&OnAlphaFade>("OnAlphaFade()");
  m.Function<&gcall>("gcall()");
  m.Function<&AxDbgEmptyCommand>("ShowCache", "ShowCache()");
  m.Function<&SetNearVisibleCount>("SetNearVisibleCount(int)");
  m.Function<&SetNormalVisibleCount>("SetNormalVisibleCount(int)");
  m.Function<&SetFarVisibleCount>("SetFarVisibleCount(int)");
  m.Function<&SetLodChunkCount>("SetLodChunkCount(int)");
  m.Function<&SetMaterialSortType>("SetMaterialSortType(int)");
  m.Function<&DrawMode>("DrawMode(int)");
  m.Function<&SetFPS>("SetFPS(int)");
  m.Function<&SetMaxPointLight>("SetMaxPointLight(int)");
  m.Function<&MemTrack>("MemTrack(bool,int)");
  m.Function<&DumpMem>("DumpMem(int)");
  m.Function<&SetPLODRange>("SetPLODRange(float,float)");
  m.Function<&SetPLODActive>("SetPLODActive(bool)");
  m.Function<&SetMipmapSkipLevel>("SetMipmapSkipLevel(UINT)");
  m.Function<&SetUpdateIntervalCfg>("SetUpdateIntervalCfg(UINT,UINT,float)");
  m.Function<&SetActorUpdateDist>("SetActorUpdateDist(float,float)");
  m.Function<&PlayerSpeedDown>("PlayerSpeedDown()");
  m.Function<&PlayerSpeedUp>("PlayerSpeedUp()");
  m.Function<&CameraSpeedDownCommand>("CameraSpeedDown", "CameraSpeedDown()");
  m.Function<&CameraSpeedUpCommand>("CameraSpeedUp", "CameraSpeedUp()");
  m.Function<&SetTitleVisible>("SetTitleVisible(bool)");
  m.Function<&AxGetPureTextFromRichText>("AxGetPureTextFromRichText(char const *)");
  m.Overloads("SetGTS", {ScriptBindFn<&SetGTSOn>("SetGTS(bool)"), ScriptBindFn<&AxDbgEmptyCommand>("SetGTS()")});
  m.Overloads("SetSameMap",
              {ScriptBindFn<&SetSameMapOn>("SetSameMap(bool)"), ScriptBindFn<&SetSameMapDefault>("SetSameMap()")});
  m.Overloads("AxChangeMapImage", {ScriptBindFn<&AxChangeMapImage>("AxChangeMapImage(int)"),
                                   ScriptBindFn<&AxChangeMapImageDefault>("AxChangeMapImage()")});
  m.Function<&ObserverSync>("ObserverSync(int)");
  m.Function<&SetObjectSyncEnable>("SetObjectSyncEnable(bool)");
  m.Function<&RequestObjectViewing>("RequestObjectViewing(int)");
  m.Function<&FireServerDayChanged>("FireServerDayChanged()");
  m.Function<&SetToDoActiveValue>("SetToDoActiveValue(int)");
  m.Function<&SetServerRealTime>("SetServerRealTime(int,int)");
  m.Function<&AxDbgZeroAnswer>("AxDbgGetUITexCount", "AxDbgGetUITexCount()");
  m.Function<&AxDbgNullTextAt>("AxDbgGetUITexNameAt", "AxDbgGetUITexNameAt(unsigned int)");
  m.Function<&AxDbgZeroAnswerAt>("AxDbgGetUITexSizeAt", "AxDbgGetUITexSizeAt(unsigned int)");
  m.Function<&TestNullPointerCall>("TestNullPointerCall()");
  m.Function<&TestInvalidParameter>("TestInvalidParameter()");
  m.Function<&AxPlayTargetAction>("AxPlayTargetAction(int)");
  m.Function<&AxSetRoleOfflineExp>("AxSetRoleOfflineExp(unsigned int)");
  m.Function<&AxTestUnzip>("AxTestUnzip()");
  m.Function<&AxNdlsDownload>("AxNdlsDownload(char const *)");
  m.Function<&AxNdlsRelease>("AxNdlsRelease()");
  m.Function<&PrintToConsole>("PrintToConsole(char const *)");
  m.Function<&ClearConsole>("ClearConsole()");
  m.Function<&SetConsoleEnable>("SetConsoleEnable(bool)");
  m.Function<&ShowMessageBox>("ShowMessageBox(char const *)");
  m.Function<&AxGetCurProcedure>("AxGetCurProcedure()");
  m.Function<&AxGetGameOperateMode>("AxGetGameOperateMode()");
  m.Function<&AxSetGameOperateMode>("AxSetGameOperateMode(int)");
  m.Function<&AxQuitRepairMode>("AxQuitRepairMode()");
  m.Function<&AxEnterRepairMode>("AxEnterRepairMode()");
  m.Function<&AxReturnToLogin>("AxReturnToLogin()");
  m.Function<&InitSceneCameraConfig>("AxInitSceneCameraConfig", "AxInitSceneCameraConfig(SCENE_CAMERA_CONFIG)");
  m.Function<&AxEnableActorFarVisual>("AxEnableActorFarVisual(bool)");
  m.Function<&AxSetupImgMaskPostProcess>("AxSetupImgMaskPostProcess(char const *,char const *,float)");
  m.Function<&AxSetImgMaskPostProcessVisble>("AxSetImgMaskPostProcessVisble(bool)");
  m.Function<&AxSetImgMaskPostProcessAlpha>("AxSetImgMaskPostProcessAlpha(float)");
  m.Function<&AxSetImgMaskPostProcessShader>("AxSetImgMaskPostProcessShader(char const *)");
  m.Function<&AxSetEntityHightlight>("AxSetEntityHightlight(AxIdType,bool)");
}
