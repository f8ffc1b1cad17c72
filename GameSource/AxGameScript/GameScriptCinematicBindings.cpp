// The cinematic, folder and utility functions of "GameScript": cinematics played and steered by
// instance id (a Lua number), the folder enumeration, integer bytes and bits, text conversion,
// screen and resolutions, the web address, cookies, path arrows and two engine switches.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCinematic.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

double Id(GeInt64 id) { return static_cast<double>(id); }
GeInt64 Cmt(double id) { return static_cast<GeInt64>(id); }

double Play4(AxIdType owner, int kind, const char* name, int mode) { return Id(PlayCMT(owner, kind, name, mode)); }
double Play3(AxIdType owner, int kind, const char* name) { return Id(PlayCMT(owner, kind, name)); }
double Target5(AxIdType caster, int option, AxIdType target, const char* name, int mode) {
  return Id(PlayCMTWithTarget(caster, option, target, name, mode));
}
double Target4(AxIdType caster, int option, AxIdType target, const char* name) {
  return Id(PlayCMTWithTarget(caster, option, target, name));
}
double ClientMan5(AxIdType caster, int option, AxIdType target, const char* name, int mode) {
  return Id(PlayCMTWithClientMan(caster, option, target, name, mode));
}
double ClientMan4(AxIdType caster, int option, AxIdType target, const char* name) {
  return Id(PlayCMTWithClientMan(caster, option, target, name));
}
void Stop(double id) { StopCmt(Cmt(id)); }
void Target(double id, AxIdType target) { SetCmtTargetID(Cmt(id), target); }
void Position(double id, const GePoint3& p) { SetCmtPosition(Cmt(id), p); }
void Origin(double id, const GePoint3& p) { SetCmtOriginPos(Cmt(id), p); }
void Rotate(double id, const GeMatrix3& r) { SetCmtRotate(Cmt(id), r); }
void AnimationStart(float time, AxIdType unit, AxIdType caster, unsigned int action, float speed, int kind,
                    UAnimationLayer* layer) {
  OnAnimationStart(time, unit, caster, action, speed, kind, layer);
}
void GodAnimation(AxIdType unit, unsigned int action) { SetGodAnimation(unit, action); }
void AnimationEnd(AxIdType unit, unsigned int action, int value, int kind) { OnAnimationEnd(unit, action, value, kind); }

}  // namespace

void DeclareGameScriptCinematicBindings(ScriptBindModuleDecl& m) {
  m.Overloads("PlayCMT", {ScriptBindFn<&Play4>("PlayCMT(AxIdType,int,char const *,int)"),
                          ScriptBindFn<&Play3>("PlayCMT(AxIdType,int,char const *)")});
  m.Overloads("PlayCMTWithTarget",
              {ScriptBindFn<&Target5>("PlayCMTWithTarget(AxIdType,int,AxIdType,char const *,int)"),
               ScriptBindFn<&Target4>("PlayCMTWithTarget(AxIdType,int,AxIdType,char const *)")});
  m.Overloads("PlayCMTWithClientMan",
              {ScriptBindFn<&ClientMan5>("PlayCMTWithClientMan(AxIdType,int,AxIdType,char const *,int)"),
               ScriptBindFn<&ClientMan4>("PlayCMTWithClientMan(AxIdType,int,AxIdType,char const *)")});
  m.Function<&Stop>("StopCmt", "StopCmt(GeInt64)");
  m.Function<&Target>("SetCmtTargetID", "SetCmtTargetID(GeInt64,AxIdType)");
  m.Function<&Position>("SetCmtPosition", "SetCmtPosition(GeInt64,GePoint3 const &)");
  m.Function<&Origin>("SetCmtOriginPos", "SetCmtOriginPos(GeInt64,GePoint3 const &)");
  m.Function<&Rotate>("SetCmtRotate", "SetCmtRotate(GeInt64,GeMatrix3 const &)");
  m.PointerType<UAnimationLayer>("_p_UAnimationLayer", "UAnimationLayer *");
  m.Function<&AnimationStart>("OnAnimationStart",
                              "OnAnimationStart(float,AxIdType,AxIdType,unsigned int,float,int,UAnimationLayer *)");
  m.Function<&AnimationEnd>("OnAnimationEnd", "OnAnimationEnd(AxIdType,unsigned int,int,int)");
  m.Function<&SetManAnimation>("SetManAnimation(AxIdType,unsigned int)");
  m.Function<&GodAnimation>("SetGodAnimation", "SetGodAnimation(AxIdType,unsigned int)");

  m.Function<&AxBeginEnumDir>("AxBeginEnumDir(char const *)");
  m.Function<&AxEnumDir>("AxEnumDir()");

  m.Function<&AxGetIntByte>("AxGetIntByte(int,int)");
  m.Function<&AxSetIntByte>("AxSetIntByte(int,int,int)");
  m.Function<&AxGetIntBit>("AxGetIntBit(int,int)");
  m.Function<&AxSetIntBit>("AxSetIntBit(int,int,bool)");
  m.Function<&GBK2UTF8>("GBK2UTF8(std::string const &)");
  m.Function<&GetMapHeight>("GetMapHeight(float,float)");
  m.Function<&AxGetScreenWidth>("AxGetScreenWidth()");
  m.Function<&AxGetScreenHeight>("AxGetScreenHeight()");
  m.Function<&AxGetSupportResolutions>("AxGetSupportResolutions()");
  m.Function<&AxGetResolutionWidth>("AxGetResolutionWidth(unsigned int)");
  m.Function<&AxGetResolutionHeight>("AxGetResolutionHeight(unsigned int)");
  m.Function<&AxGetGraphicLevel>("AxGetGraphicLevel()");
  m.Function<&AxOpenWeb>("AxOpenWeb(char const *)");
  m.Function<&AxDebugMsgBox>("AxDebugMsgBox(char const *)");
  m.Function<&GetSystemCookies>("GetSystemCookies(std::string const &)");
  m.Function<&GeneratePathEffect>("GeneratePathEffect(GePoint3,GePoint3)");
  m.Function<&ClearPathEffect>("ClearPathEffect()");
  m.Function<&StartBossKeyHide>("StartBossKeyHide(AxCombineKey const &,AxCombineKey const &)");
  m.Function<&SetUpdateManagerActive>("SetUpdateManagerActive(bool)");
  m.Function<&AxSetCullActorEffect>("AxSetCullActorEffect(bool)");
}
