// The sound functions of "GameScript": events by name (2D and at a position), stops, sounds by
// kind and number, the background music, 2D interface sounds and their lengths; the client's
// version text and the login queue's report.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSound.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// A null name plays nothing and answers 0.
int AxPlaySound(const char* name) { return name ? AxSoundManager::Instance().PlaySound(name, nullptr, 0) : 0; }

int AxPlaySound3D(const GePoint3& position, const char* name) {
  return name ? AxSoundManager::Instance().PlaySound(name, &position, 0) : 0;
}

int AxStopSound(int instance) { return AxSoundManager::Instance().StopSound(instance) ? 1 : 0; }

int AxPlayItemSound(int kind, int number) { return AxSoundManager::Instance().PlayItemSound(kind, number, nullptr, 0); }

void AxPlayBgMusicEvent(const char* name) {
  if (name) AxSoundManager::Instance().PlayBgMusicEvent(name);
}

int32_t AxPlay2DSound1(const char* path) { return AxPlay2DSound(path, 0); }

}  // namespace

void DeclareGameScriptSoundBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPlayBgMusicEvent>("AxPlayBgMusicEvent(char const *)");
  m.Function<&AxPlaySound>("AxPlaySound(char const *)");
  m.Function<&AxPlaySound3D>("AxPlaySound3D(GePoint3 const &,char const *)");
  m.Function<&AxStopSound>("AxStopSound(int)");
  m.Function<&AxPlayItemSound>("AxPlayItemSound(int,int)");
  m.Function<&AxSet3DSoundListenerMode>("AxSet3DSoundListenerMode(int)");
  m.Overloads("AxPlay2DSound", {ScriptBindFn<&AxPlay2DSound>("AxPlay2DSound(char const *,int)"),
                                ScriptBindFn<&AxPlay2DSound1>("AxPlay2DSound(char const *)")});
  m.Function<&AxChange2DSoundSegment>("AxChange2DSoundSegment(int,float)");
  m.Function<&AxGetSoundLength>("AxGetSoundLength(char const *)");
  m.Function<&AxGetBgSoundInstance>("AxGetBgSoundInstance()");
  m.Function<&GetCurVersionString>("GetCurVersionString()");
  m.Function<&AxRkasReportLoginQueueInfo>("AxRkasReportLoginQueueInfo(unsigned int,unsigned int,bool)");
}
