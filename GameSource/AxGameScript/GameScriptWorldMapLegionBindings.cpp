// The world map's marks and the legion's families in "GameScript": the family-mate record with its
// list, the battlefield's revive points, towers, bases, flag and empty blocks, the world boss and
// the transfer countdown; the legion's member rows and the view of one family of the legion, which
// asks the server for a family's members (9651).
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxExportDecoration.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

namespace worldmap_legion_bindings {

// A legion answer's record as the family system takes it over; no binding makes one.
void SetLegionFamilyData(LegionFamily* self, const LPFAMILY_LEGION_INFO_RSP& answer) {
  // A null answer is dropped and the view keeps what it held. Otherwise the record is wrapped as a
  // message body whose length is the fixed size of the struct, so data beyond the struct's end
  // would not be counted.
  if (answer) self->SetLegionFamilyData(NetMsgBody(answer, int(sizeof *answer)));
}

// The request names its family and kind only; the view is not read.
void RequestLegionFamilyData(LegionFamily* self, uint64_t familyId, int32_t kind) {
  // Nothing comes back from the request itself; a script reads the members with a separate
  // GetFamilyMemberList call.
  self->RequestLegionFamilyData(familyId, kind);
}

// Returned by value: the caller's list is separate from the view's own, so adding or removing rows
// in it leaves the view as it was.
std::vector<LegionFamilyMember> GetFamilyMemberList(LegionFamily* self) { return self->GetFamilyMemberList(); }

}  // namespace worldmap_legion_bindings

// Fills the module m with the types and functions for scripts. The signature text is written by
// hand beside each function, so a changed parameter list in C++ needs the text changed as well.
void DeclareGameScriptWorldMapLegionBindings(ScriptBindModuleDecl& m) {
  using namespace worldmap_legion_bindings;
  using W = WorldMapFamilymateInfo;
  // The type comes before the vector and the functions that use it as an element.
  m.Class<W>("WorldMapFamilymateInfo", "_p_WorldMapFamilymateInfo", "WorldMapFamilymateInfo *")
      .Constructor<>("WorldMapFamilymateInfo()")
      .Attr<&W::nPos>("nPos", "int")
      .Attr<&W::strPlayerName>("strPlayerName", "std::string const &");
  // The id field goes through a shared helper instead of Attr, so it stands as its own statement
  // and has to name the owner's pointer type again, spelled as in the Class call above.
  DeclareScriptIdField<W, &W::kRid>(m, "kRid", "WorldMapFamilymateInfo *");
  // AxSetWorldmapFamilymate takes this list type, so a script needs it to build the argument. The
  // strings spell the same container in several forms, and the last one names the element.
  ScriptBindDeclareVector<W, 107374182u>(
      m, {"WorldMapFamilymateInfoVector", "_p_std__vectorT_WorldMapFamilymateInfo_t",
          "std::vector< WorldMapFamilymateInfo > *",
          "std::vector< WorldMapFamilymateInfo >", "std::vector<(WorldMapFamilymateInfo)>", "WorldMapFamilymateInfo"});
  // The list goes over whole in one call; there is no function here for adding or removing a
  // single mate, so a script that wants to change one passes a new list.
  m.Function<&AxSetWorldmapFamilymate>("AxSetWorldmapFamilymate",
                                        "AxSetWorldmapFamilymate(std::vector< WorldMapFamilymateInfo >)");
  m.Function<&AxClearWorldmapFamilymate>("AxClearWorldmapFamilymate", "AxClearWorldmapFamilymate()");
  m.Function<&AxSetWorldmapInfernoRelive>("AxSetWorldmapInfernoRelive",
                                           "AxSetWorldmapInfernoRelive(int,int,int,std::string,std::string)");
  m.Function<&AxClearWorldmapInfernoRelive>("AxClearWorldmapInfernoRelive", "AxClearWorldmapInfernoRelive()");
  m.Function<&AxClearOneWorldmapInfernoRelive>("AxClearOneWorldmapInfernoRelive",
                                                "AxClearOneWorldmapInfernoRelive(int)");
  m.Function<&AxSetWorldmapInfernoTower>("AxSetWorldmapInfernoTower",
                                          "AxSetWorldmapInfernoTower(int,int,int,std::string,std::string)");
  m.Function<&AxClearAllWorldmapInfernoTower>("AxClearAllWorldmapInfernoTower", "AxClearAllWorldmapInfernoTower()");
  // Script names are matched by exact spelling. This one has a capital M in "WorldMap", unlike the
  // tower functions beside it, and scripts have to call it that way.
  m.Function<&AxClearOneWorldMapInfernoTower>("AxClearOneWorldMapInfernoTower", "AxClearOneWorldMapInfernoTower(int)");
  m.Function<&AxSetWorldmapInfernoBase>("AxSetWorldmapInfernoBase",
                                         "AxSetWorldmapInfernoBase(int,int,int,std::string,std::string,std::string)");
  // Takes three ints like AxSetWorldmapInfernoBase but one string instead of three, so the family
  // name has a call of its own beside the full one.
  m.Function<&AxSetWorldmapInfernoBaseFamilyName>("AxSetWorldmapInfernoBaseFamilyName",
                                                   "AxSetWorldmapInfernoBaseFamilyName(int,int,int,std::string)");
  // The lower-case "inferno" is part of the name scripts call; evening out the spelling would
  // break them.
  m.Function<&AxClearAllWorldmapinfernoBase>("AxClearAllWorldmapinfernoBase", "AxClearAllWorldmapinfernoBase()");
  m.Function<&AxClearOneWorldmapInfernoBase>("AxClearOneWorldmapInfernoBase", "AxClearOneWorldmapInfernoBase(int)");
  // Unlike the towers, bases and empty blocks, the flag has a single clear function without an
  // index and no form for clearing one of several.
  m.Function<&AxSetWorldmapInfernoFlag>("AxSetWorldmapInfernoFlag",
                                         "AxSetWorldmapInfernoFlag(int,std::string,std::string,std::string)");
  m.Function<&AxClearWorldmapInfernoFlag>("AxClearWorldmapInfernoFlag", "AxClearWorldmapInfernoFlag()");
  m.Function<&AxSetWorldmapInfernoEmptyBlock>("AxSetWorldmapInfernoEmptyBlock",
                                               "AxSetWorldmapInfernoEmptyBlock(int,int,int,int,int,std::string)");
  m.Function<&AxClearAllWorldmapInfernoEmptyBlock>("AxClearAllWorldmapInfernoEmptyBlock",
                                                    "AxClearAllWorldmapInfernoEmptyBlock()");
  m.Function<&AxClearOneWorldmapInfernoEmptyBlock>("AxClearOneWorldmapInfernoEmptyBlock",
                                                    "AxClearOneWorldmapInfernoEmptyBlock(int)");
  m.Function<&AxSetWorldBossInfo>("AxSetWorldBossInfo", "AxSetWorldBossInfo(int,int,std::string)");
  m.Function<&AxClearWorldBossInfo>("AxClearWorldBossInfo", "AxClearWorldBossInfo()");
  m.Function<&AxShowTransPanel>("AxShowTransPanel", "AxShowTransPanel(int)");
  m.Function<&AxHideTransPanel>("AxHideTransPanel", "AxHideTransPanel()");

  using M = LegionFamilyMember;
  // The class object is kept in a variable because the id field below is declared through the
  // module, which breaks the chain; the remaining fields are then added through member.
  auto member = m.Class<M>("LegionFamilyMember", "_p_LegionFamilyMember", "LegionFamilyMember *")
                    .Constructor<>("LegionFamilyMember()");
  DeclareScriptIdField<M, &M::ullActor_rid>(m, "ullActor_rid", "LegionFamilyMember *");
  // bOnline is handed over as an int, not a bool. In Lua the number 0 counts as true, so a script
  // has to compare the value instead of testing it bare.
  member.Attr<&M::strActorName>("strActorName", "std::string")
      .Attr<&M::bOnline>("bOnline", "int")
      .Attr<&M::iCareer>("iCareer", "int")
      .Attr<&M::iLevel>("iLevel", "int")
      .Attr<&M::iCont>("iCont", "int")
      .Attr<&M::iSum_cont>("iSum_cont", "int")
      .Attr<&M::iMap_id>("iMap_id", "int")
      .Attr<&M::iDuty>("iDuty", "int")
      .Attr<&M::iEnter_time>("iEnter_time", "int")
      .Attr<&M::iLast_logout_time>("iLast_logout_time", "int")
      .Attr<&M::iSum_inc_money>("iSum_inc_money", "int")
      .Attr<&M::iSum_dec_money>("iSum_dec_money", "int");

  // Registered as a bare pointer type: a script can hand the record on to SetLegionFamilyData, but
  // no field is declared here through which it could read it.
  m.PointerType<LPFAMILY_LEGION_INFO_RSP>("_p_LPFAMILY_LEGION_INFO_RSP", "LPFAMILY_LEGION_INFO_RSP *");
  // Three of the methods are the free functions above, which take the view as their first
  // argument; the two getters bind the class's own members. A script calls both kinds in the same
  // way.
  m.Class<LegionFamily>("LegionFamily", "_p_LegionFamily", "LegionFamily *")
      .Constructor<>("LegionFamily()")
      .Method<&SetLegionFamilyData>("SetLegionFamilyData", "SetLegionFamilyData(LegionFamily *,LPFAMILY_LEGION_INFO_RSP)")
      .Method<&LegionFamily::GetCurInfoType>("GetCurInfoType", "GetCurInfoType(LegionFamily *)")
      .Method<&LegionFamily::GetCurFamilyId>("GetCurFamilyId", "GetCurFamilyId(LegionFamily *)")
      .Method<&GetFamilyMemberList>("GetFamilyMemberList", "GetFamilyMemberList(LegionFamily *)")
      .Method<&RequestLegionFamilyData>("RequestLegionFamilyData", "RequestLegionFamilyData(LegionFamily *,id_type,int)");
}
