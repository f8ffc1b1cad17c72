// The seven-kill entry, stall and reward-box functions of "GameScript": the team's QSZ entry
// information (2171) and the entry by NPC (2119), the stall requests and the viewed stall's owner
// (bare names, errors naming AxPitchOperation), and the opened box's rewards and items, read while
// "AxRewardBoxDrop" runs.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptStallBoxBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetQSZEnterInfoNum>("AxGetQSZEnterInfoNum()");
  m.Function<&AxGetQSZEnterInfoName>("AxGetQSZEnterInfoName(int)");
  m.Function<&AxGetQSZEnterInfoLevelNum>("AxGetQSZEnterInfoLevelNum(int)");
  m.Function<&AxSendEnterInstanceByNpcReq>("AxSendEnterInstanceByNpcReq()");
  m.Function<&AxIsQSZInfoForAllTeam>("AxIsQSZInfoForAllTeam()");

  namespace po = AxPitchOperation;
  m.Function<&po::RequestPitchData>("RequestPitchData", "AxPitchOperation::RequestPitchData(AxIdType)");
  m.Function<&po::AttentionPitch>("AttentionPitch", "AxPitchOperation::AttentionPitch(bool)");
  m.Function<&po::GetPitchAttention>("GetPitchAttention", "AxPitchOperation::GetPitchAttention()");
  m.Function<&po::MessagePitchPlayer>("MessagePitchPlayer", "AxPitchOperation::MessagePitchPlayer()");
  m.Function<&po::BuyPitchGoods>("BuyPitchGoods", "AxPitchOperation::BuyPitchGoods(client_id_type,int)");
  m.Function<&po::StartPitch>("StartPitch",
                              "AxPitchOperation::StartPitch(char const *,std::vector< client_id_type > const &,std::vector< "
                              "AxIdType > const &)");
  m.Function<&po::StopPitch>("StopPitch", "AxPitchOperation::StopPitch()");

  m.Class<AxRewardDropData>("AxRewardDropData", "_p_AxRewardDropData", "AxRewardDropData *")
      .Constructor<>("AxRewardDropData()")
      .Attr<&AxRewardDropData::type>("type", "int")
      .Attr<&AxRewardDropData::val1>("val1", "int")
      .Attr<&AxRewardDropData::val2>("val2", "int");
  m.Function<&AxGetRewardData>("AxGetRewardData(int)");
  m.Function<&AxGetRewardItem>("AxGetRewardItem(int)");
  m.Function<&AxClearAllRewardData>("AxClearAllRewardData()");
}
