/*
 * Each step only writes its name to the call trace: no observable is created, updated or released
 * here, and the frame time is ignored.
 */
#include "GameSource/ZQGameLib/session/AxObservableManager.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

void AxObservableManager::CreateObservables() { TraceGameCall("AxObservableManager::CreateObservables"); }
void AxObservableManager::ReleaseObservables() { TraceGameCall("AxObservableManager::ReleaseObservables"); }
void AxObservableManager::Update(float) { TraceGameCall("AxObservableManager::Update"); }

AxObservableManager* GetObservableManager() {
  static AxObservableManager manager;
  return &manager;
}
