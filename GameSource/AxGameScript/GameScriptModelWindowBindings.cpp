// The model window functions of "GameScript": NIF windows, effect, animated and static images,
// tweens, screen animations and art fonts.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxModelWindowFunctions.h"
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/widgets/GeUINifArtFont.h"

namespace {

// "AxArtTipManager.CreateTip" of six to fifteen arguments: the rest take their defaults.
uint32_t CreateTip6(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer);
}
uint32_t CreateTip7(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                    uint32_t window) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window);
}
uint32_t CreateTip8(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                    uint32_t window, float effectScale) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale);
}
uint32_t CreateTip9(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                    uint32_t window, float effectScale, float distance) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance);
}
uint32_t CreateTip10(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect);
}
uint32_t CreateTip11(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect, float offsetX) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect, offsetX);
}
uint32_t CreateTip12(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect, float offsetX,
                     float offsetY) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect, offsetX,
                                    offsetY);
}
uint32_t CreateTip13(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect, float offsetX,
                     float offsetY, int32_t anchor) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect, offsetX,
                                    offsetY, anchor);
}
uint32_t CreateTip14(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect, float offsetX,
                     float offsetY, int32_t anchor, bool flip) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect, offsetX,
                                    offsetY, anchor, flip);
}
uint32_t CreateTip15(AxIdType a, AxIdType b, float life, float scale, float alpha, AxArtTipLayerOrder layer,
                     uint32_t window, float effectScale, float distance, const char* effect, float offsetX,
                     float offsetY, int32_t anchor, bool flip, bool avoid) {
  return AxArtTipManager::CreateTip(a, b, life, scale, alpha, layer, window, effectScale, distance, effect, offsetX,
                                    offsetY, anchor, flip, avoid);
}

// The tip's own functions take its id as "int": the id's bits, a negative number naming no tip.
void RemoveTip(int32_t id) { AxArtTipManager::RemoveTip(uint32_t(id)); }
void CreateComponent(int32_t id, const char* imageset, const char* image, const GeColor& first, const GeColor& second,
                     float scale, const GePoint& margins) {
  AxArtTipManager::CreateComponent(uint32_t(id), imageset, image, first, second, scale, margins);
}
void CreateAlphaController(int32_t id) { AxArtTipManager::CreateAlphaController(uint32_t(id)); }
void CreateAlphaControllerKey(int32_t id, float time, float value) {
  AxArtTipManager::CreateAlphaControllerKey(uint32_t(id), time, value);
}
void CreateScaleController(int32_t id) { AxArtTipManager::CreateScaleController(uint32_t(id)); }
void CreateScaleControllerKey(int32_t id, float time, float value) {
  AxArtTipManager::CreateScaleControllerKey(uint32_t(id), time, value);
}
void CreateSpeedController(int32_t id) { AxArtTipManager::CreateSpeedController(uint32_t(id)); }
void CreateSpeedControllerKey(int32_t id, float time, const GePoint& speed) {
  AxArtTipManager::CreateSpeedControllerKey(uint32_t(id), time, speed);
}

void DeclareArtTipBindings(ScriptBindModuleDecl& m) {
  using T = AxArtTipManager;
  m.Class<T>("AxArtTipManager", "_p_AxArtTipManager", "AxArtTipManager *")
      .Constructor<>("AxArtTipManager::AxArtTipManager()");
  // The forms of 15 down to 7 arguments list themselves as "CreateTip(...)", the six-argument
  // form with its class; every form counts its arguments as "AxArtTipManager::CreateTip".
  constexpr const char* kCount = "AxArtTipManager::CreateTip";
  m.Overloads(
      "AxArtTipManager_CreateTip",
      {ScriptBindNamed(ScriptBindFn<&CreateTip15>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *,float,float,int,bool,bool)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip14>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *,float,float,int,bool)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip13>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *,float,float,int)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip12>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *,float,float)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip11>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *,float)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip10>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                  "unsigned int,float,float,char const *)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip9>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,"
                                                 "unsigned int,float,float)"),
                       kCount),
       ScriptBindNamed(ScriptBindFn<&CreateTip8>(
                           "CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,unsigned int,float)"),
                       kCount),
       ScriptBindNamed(
           ScriptBindFn<&CreateTip7>("CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder,unsigned int)"),
           kCount),
       ScriptBindFn<&CreateTip6>(
           "AxArtTipManager::CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder)")});
  m.Function<&RemoveTip>("AxArtTipManager_RemoveTip", "AxArtTipManager::RemoveTip(int)");
  m.Function<&CreateComponent>(
      "AxArtTipManager_CreateComponent",
      "AxArtTipManager::CreateComponent(int,char const *,char const *,GeColor const &,GeColor const &,float,"
      "GePoint const &)");
  m.Function<&CreateAlphaController>("AxArtTipManager_CreateAlphaController",
                                     "AxArtTipManager::CreateAlphaController(int)");
  m.Function<&CreateAlphaControllerKey>("AxArtTipManager_CreateAlphaControllerKey",
                                        "AxArtTipManager::CreateAlphaControllerKey(int,float,float)");
  m.Function<&CreateScaleController>("AxArtTipManager_CreateScaleController",
                                     "AxArtTipManager::CreateScaleController(int)");
  m.Function<&CreateScaleControllerKey>("AxArtTipManager_CreateScaleControllerKey",
                                        "AxArtTipManager::CreateScaleControllerKey(int,float,float)");
  m.Function<&CreateSpeedController>("AxArtTipManager_CreateSpeedController",
                                     "AxArtTipManager::CreateSpeedController(int)");
  m.Function<&CreateSpeedControllerKey>("AxArtTipManager_CreateSpeedControllerKey",
                                        "AxArtTipManager::CreateSpeedControllerKey(int,float,GePoint const &)");
}

}  // namespace

void DeclareGameScriptModelWindowBindings(ScriptBindModuleDecl& m) {
  DeclareArtTipBindings(m);
  m.Function<&AxGetTextWidth>("AxGetTextWidth(char const *,char const *)");
  // Two names for the one canvas body.
  m.Function<&AxSetNifCanvasContent>("AxSetNifCanvasContent(unsigned int,char const *)");
  m.Function<&AxSetNifCanvasContent>("AxSetFullScreenNifContent", "AxSetFullScreenNifContent(unsigned int,char const *)");
  m.Function<&AxPlayEffectImage>("AxPlayEffectImage(unsigned int)");
  m.Function<&AxStopEffectImage>("AxStopEffectImage(unsigned int)");
  m.Function<&AxGetEffectImageLoopPlay>("AxGetEffectImageLoopPlay(unsigned int)");
  m.Function<&AxSetEffectImageLoopPlay>("AxSetEffectImageLoopPlay(unsigned int,bool)");
  m.Function<&AxPlayAniImage>("AxPlayAniImage(unsigned int,int,int)");
  m.Function<&AxStopAniImage>("AxStopAniImage(unsigned int)");
  m.Function<&AxRotateImage>("AxRotateImage(unsigned int,float)");
  m.Function<&AxGetImageSize>("AxGetImageSize(unsigned int)");
  m.Function<&AxSetNifNodeVisible>("AxSetNifNodeVisible(unsigned int,char const *,bool)");
  m.Function<&AxSetNifBaseMap>("AxSetNifBaseMap(unsigned int,char const *,char const *)");
  m.Function<&AxSetNifBaseMapByImage>("AxSetNifBaseMapByImage(unsigned int,char const *,char const *)");
  m.Function<&AxGetNifPlayPosition>("AxGetNifPlayPosition(unsigned int)");
  m.Function<&AxSetNifPlayPosition>("AxSetNifPlayPosition(unsigned int,float)");
  m.Function<&AxResetTween>("AxResetTween(unsigned int,bool)");
  m.Function<&AxIsPlayTween>("AxIsPlayTween(unsigned int)");
  m.Function<&AxInitArtFontResource>("AxInitArtFontResource(unsigned int,CArtFontLayerGroup &)");
  m.Function<&AxPlayArtFontEffect>("AxPlayArtFontEffect(unsigned int,int)");
  m.Function<&AxResetArtFontEffect>("AxResetArtFontEffect(unsigned int,bool)");
  m.Function<&AxGetArtFontEffectState>("AxGetArtFontEffectState(unsigned int)");
  m.Function<&AxGetArtFontEffectTime>("AxGetArtFontEffectTime(unsigned int)");
  m.Function<&AxInitGroupArtFontResource>("AxInitGroupArtFontResource(unsigned int)");
  m.Function<&AxAddGroupArtFontResource>("AxAddGroupArtFontResource(unsigned int,CArtFontLayerGroup &)");
  m.Function<&AxPlayGroupArtFontEffect>("AxPlayGroupArtFontEffect(unsigned int,int,int)");
  m.Function<&AxModifyGroupArtFontEffect>("AxModifyGroupArtFontEffect(unsigned int,int,int)");
  m.Function<&AxModifyGroupArtFontTextureEffect>("AxModifyGroupArtFontTextureEffect(unsigned int,int,char const *)");
  m.Function<&AxPlayGroupArtFontEffectDirectly>("AxPlayGroupArtFontEffectDirectly(unsigned int)");
  m.Function<&AxClearGroupArtFontEffect>("AxClearGroupArtFontEffect(unsigned int)");
  m.Function<&AxMoveArtFontOffset>("AxMoveArtFontOffset(unsigned int,char const *,float,float,float)");
  m.Function<&AxCreateScreenAnimation>(
      "AxCreateScreenAnimation(unsigned int,int,GePoint const &,GePoint const &,float,float,float)");
  m.Function<&AxSetFreeUpdateNifWnd>("AxSetFreeUpdateNifWnd(unsigned int,bool)");
  m.Function<&AxSetFreeTimeNifWnd>("AxSetFreeTimeNifWnd(unsigned int,float)");
  m.Function<&AxPlayNifWnd>("AxPlayNifWnd(unsigned int)");
  m.Function<&AxPauseNifWnd>("AxPauseNifWnd(unsigned int)");
  m.Function<&AxSetNifImage>("AxSetNifImage(unsigned int,char const *,char const *)");
}
