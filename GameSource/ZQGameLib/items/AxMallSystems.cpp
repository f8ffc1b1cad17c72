#include "GameSource/ZQGameLib/items/AxMallSystems.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

AxSKGMGoodsMgr* GetSKGMGoodsMgr() {
  static AxSKGMGoodsMgr manager;
  return &manager;
}

void AxMallRkasReporter::Reset() {
  TraceGameCall("AxMallRkasReporter::Reset");
  m_text.clear();
}

void AxMallRkasReporter::Flush() { TraceGameCall("AxMallRkasReporter::Flush"); }

AxMallRkasReporter* GetMallRkasReporter() {
  static AxMallRkasReporter reporter;
  return &reporter;
}
