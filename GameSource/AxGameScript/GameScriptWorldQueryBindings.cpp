// The role, server and world queries of "GameScript": shields by slot, server names and names
// with a server, the local-server flag and the leader id, the pick-up question and the loot roll's answer, map regions (copies), path-list entries
// (copies) and the random delay.
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportWorldQuery.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace world_query_bindings {

// The leader's id comes as a plain number and is turned into an AxIdType, the type that
// AxGetPlayerServerName and the other role queries here take, so a script can pass it straight on.
AxIdType SelfLeaderId() { return AxIdType::FromValue(AxGetSelfLeaderID()); }
// The script's signed short is read as unsigned, so server numbers above 32767 survive the trip:
// 40000 arrives as -25536 and the cast makes it 40000 again.
std::string ServerNameById(short id) { return AxGetServerNameByServerId(uint16_t(id)); }
// Here the id keeps its sign, unlike in ServerNameById: -25536 is passed on as -25536.
bool SameServerById(short id) { return AxIsInSameServerWithRoleByServerId(int16_t(id)); }

// The script sees no result.
void RollForItem(AxIdType entity, unsigned char discard) { RequestActorRoll(entity, discard); }

}  // namespace world_query_bindings

// A binding given one string takes both name and signature from it. The wrappers from wq are given
// two, so the script name is stated apart from the wrapper's own C++ name.
void DeclareGameScriptWorldQueryBindings(ScriptBindModuleDecl& m) {
  namespace wq = world_query_bindings;
  // The reading and writing calls do not mirror each other: scripts read the maximum and the
  // current value, but write the maximum and a rate. The slot is the second argument in all four.
  m.Function<&AxGetPlayerMaxShild>("AxGetPlayerMaxShild(AxIdType,unsigned int)");
  m.Function<&AxGetPlayerShild>("AxGetPlayerShild(AxIdType,unsigned int)");
  m.Function<&AxSetPlayerShildRate>("AxSetPlayerShildRate(AxIdType,unsigned int,unsigned int)");
  m.Function<&AxSetPlayerMaxShild>("AxSetPlayerMaxShild(AxIdType,unsigned int,unsigned int)");

  m.Function<&AxIsInLocalServer>("AxIsInLocalServer()");
  m.Function<&wq::SelfLeaderId>("AxGetSelfLeaderID", "AxGetSelfLeaderID()");
  m.Function<&AxGetPlayerServerName>("AxGetPlayerServerName(AxIdType)");
  m.Function<&wq::ServerNameById>("AxGetServerNameByServerId", "AxGetServerNameByServerId(short)");
  m.Function<&AxIsInSameServerWithRole>("AxIsInSameServerWithRole(AxIdType)");
  m.Function<&wq::SameServerById>("AxIsInSameServerWithRoleByServerId", "AxIsInSameServerWithRoleByServerId(short)");
  m.Function<&AxGetPlayerNameWithServer>("AxGetPlayerNameWithServer(AxIdType,char const *)");
  m.Function<&AxGetPlayerNameWithServerShort>("AxGetPlayerNameWithServerShort(AxIdType,char const *)");

  m.Function<&wq::RollForItem>("RequestActorRoll", "RequestActorRoll(AxIdType,unsigned char)");
  // The two pick-up calls name their ids differently: this one takes an id_type, the roll above an
  // AxIdType.
  m.Function<&IsItemPickNeedQuery>("IsItemPickNeedQuery(unsigned char,id_type,int)");

  using R = AxMapRegionInfo;
  // Rectangle and circle sizes sit side by side in one record, so m_iRegionShape has to be looked
  // at before a script relies on either.
  m.Class<R>("AxMapRegionInfo", "_p_AxMapRegionInfo", "AxMapRegionInfo *")
      .Constructor<>("AxMapRegionInfo()")
      .Attr<&R::m_regionName>("m_regionName", "std::string const &")
      .Attr<&R::m_iRegionId>("m_iRegionId", "int")
      .Attr<&R::m_iRegionShape>("m_iRegionShape", "int")
      .Attr<&R::m_iRegionCenterX>("m_iRegionCenterX", "int")
      .Attr<&R::m_iRegionCenterY>("m_iRegionCenterY", "int")
      .Attr<&R::m_iRectangle_Width>("m_iRectangle_Width", "int")
      .Attr<&R::m_iRectangle_Height>("m_iRectangle_Height", "int")
      .Attr<&R::m_iCircle_Radius>("m_iCircle_Radius", "int")
      .Attr<&R::m_bValid>("m_bValid", "bool")
      .Method<&R::SetValid>("SetValid", "SetValid(AxMapRegionInfo *)")
      .Method<&R::IsValid>("IsValid", "IsValid(AxMapRegionInfo const *)")
      .Method<&R::TestInRect>("TestInRect", "TestInRect(AxMapRegionInfo const *,int,int)");
  m.Function<&AxFindMapRegion>("AxFindMapRegion(unsigned int)");
  // The position comes first and the region's number last. TestInRect, by contrast, asks a region
  // record the script already holds.
  m.Function<&AxTestPosInRegion>("AxTestPosInRegion(int,int,unsigned int)");

  using P = PathInfo;
  // The kinds are separate bools and not one kind value, so the record itself does not stop
  // several from being set; a script should test each one it cares about.
  m.Class<P>("PathInfo", "_p_PathInfo", "PathInfo *")
      .Constructor<>("PathInfo()")
      .Attr<&P::ID>("ID", "int")
      .Attr<&P::SpecifiedID>("SpecifiedID", "int")
      .Attr<&P::MapID>("MapID", "int")
      .Attr<&P::IsQuest>("IsQuest", "bool")
      .Attr<&P::IsShop>("IsShop", "bool")
      .Attr<&P::IsFunction>("IsFunction", "bool")
      .Attr<&P::IsMonster>("IsMonster", "bool")
      .Attr<&P::Flag>("Flag", "bool")
      .Attr<&P::Pos>("Pos", "GePoint const &")
      .Attr<&P::Name>("Name", "std::string const &")
      .Attr<&P::Desc>("Desc", "std::string const &");
  m.Function<&AxGetPathInfo>("AxGetPathInfo(int)");

  // Neither call takes an argument, so a script cannot choose the seed or the range of the delay
  // through them.
  m.Function<&AxSetRandomSeedAsManPlayerID>("AxSetRandomSeedAsManPlayerID()");
  m.Function<&AxGetRandomDelayTime>("AxGetRandomDelayTime()");
}
