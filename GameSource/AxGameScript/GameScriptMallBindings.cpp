// The mall functions of "GameScript" that need no commodity records: the current price, the
// history check and the daily sign-in requests.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// -1 while the tables are not there (asking for them), for an unknown commodity or another price type.
int AxMallGetCurrentPrice(int commodityId, int priceType) {
  AxMallSystem* mall = AxMallSystem::Instance();
  if (!mall->IsReady()) return -1;
  const AxMallRow* row = mall->GetCommodityTable().FindRecord(commodityId);
  if (!row || row->priceType != priceType) return -1;
  return mall->GetCurrentPrice(commodityId, row->itemId);
}

bool EnsureLimitedMallBoughtCountReady() { return AxMallSystem::Instance()->EnsureLimitedBoughtCountReady(); }
void AxRequestDailyInfo() { AxMallSystem::Instance()->RequestSignInfo(); }
void AxSendDailyAction() { AxMallSystem::Instance()->SendSignIn(); }

}  // namespace

void DeclareGameScriptMallBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxMallGetCurrentPrice>("AxMallGetCurrentPrice(int,int)");
  m.Function<&EnsureLimitedMallBoughtCountReady>("EnsureLimitedMallBoughtCountReady()");
  m.Function<&AxRequestDailyInfo>("AxRequestDailyInfo()");
  m.Function<&AxSendDailyAction>("AxSendDailyAction()");
}
