// The family's plain war records of "GameScript": the defence configuration answer with its pair
// of mineral requirements, and the instance, fort and capitol records the summary's arrays hold.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Registers four plain data records with the script module, so that scripts can create them and
// use their fields. Each gets a constructor and a chain of attributes bound to its members. Only
// the defence configuration has methods as well, which reach its mineral requirements by number.
// No functions of the family system are registered here, and the four classes don't refer to one
// another.
void DeclareGameScriptFamilyFortRecordBindings(ScriptBindModuleDecl& m) {
  using D = LUA_FAMILY_DEFENCE_CONFIG_RSP;
  // The mineral requirements are not listed as an attribute, so scripts reach them through
  // SetMineralReq, which takes two ints, and GetMineralReq, which takes one.
  m.Class<D>("LUA_FAMILY_DEFENCE_CONFIG_RSP", "_p_LUA_FAMILY_DEFENCE_CONFIG_RSP", "LUA_FAMILY_DEFENCE_CONFIG_RSP *")
      .Constructor<>("LUA_FAMILY_DEFENCE_CONFIG_RSP::LUA_FAMILY_DEFENCE_CONFIG_RSP()")
      .Attr<&D::iRet>("iRet", "int")
      .Attr<&D::iLevel>("iLevel", "int")
      .Attr<&D::iWave_count>("iWave_count", "int")
      .Attr<&D::iMoney_req>("iMoney_req", "int")
      .Attr<&D::iMonster_money>("iMonster_money", "int")
      .Attr<&D::iMonster_cont>("iMonster_cont", "int")
      .Attr<&D::iWave_money>("iWave_money", "int")
      .Attr<&D::iWave_cont_all>("iWave_cont_all", "int")
      .Attr<&D::iFinal_money>("iFinal_money", "int")
      .Attr<&D::iFinal_cont_all>("iFinal_cont_all", "int")
      .Method<&D::SetMineralReq>("SetMineralReq", "SetMineralReq(LUA_FAMILY_DEFENCE_CONFIG_RSP *,int,int)")
      .Method<&D::GetMineralReq>("GetMineralReq", "GetMineralReq(LUA_FAMILY_DEFENCE_CONFIG_RSP *,int)");
  using In = LUA_FAMILY_INSTANCE_INFO;
  // Here the id is an ordinary attribute with the text AxIdType const &, so it needs no separate
  // id helper call after the class.
  m.Class<In>("LUA_FAMILY_INSTANCE_INFO", "_p_LUA_FAMILY_INSTANCE_INFO", "LUA_FAMILY_INSTANCE_INFO *")
      .Constructor<>("LUA_FAMILY_INSTANCE_INFO::LUA_FAMILY_INSTANCE_INFO()")
      .Attr<&In::ullRid>("ullRid", "AxIdType const &")
      .Attr<&In::dwMap_id>("dwMap_id", "int")
      .Attr<&In::iState>("iState", "int")
      .Attr<&In::iBuilding_count>("iBuilding_count", "int");
  using F = LUA_FAMILY_FORT_INFO;
  // The dw fields are described as int in this record, while those of FORT_INFO_STRUCT are
  // described as unsigned int. The prefix alone does not settle which text to use.
  m.Class<F>("LUA_FAMILY_FORT_INFO", "_p_LUA_FAMILY_FORT_INFO", "LUA_FAMILY_FORT_INFO *")
      .Constructor<>("LUA_FAMILY_FORT_INFO::LUA_FAMILY_FORT_INFO()")
      .Attr<&F::dwFort_id>("dwFort_id", "int")
      .Attr<&F::dwMap_id>("dwMap_id", "int")
      .Attr<&F::iOccupied_time>("iOccupied_time", "int")
      .Attr<&F::iNext_war_time>("iNext_war_time", "int")
      .Attr<&F::iWar_lasting>("iWar_lasting", "int")
      .Attr<&F::iIncome>("iIncome", "int")
      .Attr<&F::iCoalman_count>("iCoalman_count", "int");
  using C = LUA_FAMILY_CAPITOL_INFO;
  // Its time fields bear the same names as those of the fort record, but the two classes are
  // declared independently, so a field added to one does not appear in the other.
  m.Class<C>("LUA_FAMILY_CAPITOL_INFO", "_p_LUA_FAMILY_CAPITOL_INFO", "LUA_FAMILY_CAPITOL_INFO *")
      .Constructor<>("LUA_FAMILY_CAPITOL_INFO::LUA_FAMILY_CAPITOL_INFO()")
      .Attr<&C::dwCapitol_tid>("dwCapitol_tid", "int")
      .Attr<&C::dwMap_id>("dwMap_id", "int")
      .Attr<&C::iOccupied_time>("iOccupied_time", "int")
      .Attr<&C::iNext_war_time>("iNext_war_time", "int")
      .Attr<&C::iWar_lasting>("iWar_lasting", "int");
}
