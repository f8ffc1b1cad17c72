// The model window functions of "GameScript": NIF windows, effect, animated and static images,
// tweens, screen animations and art fonts.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxModelWindowFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/widgets/GeUINifArtFont.h"

void DeclareGameScriptModelWindowBindings(ScriptBindModuleDecl& m) {
  // The art font's layer group, passed through without members.
  m.PointerType<CArtFontLayerGroup>("_p_CArtFontLayerGroup", "CArtFontLayerGroup *");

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
