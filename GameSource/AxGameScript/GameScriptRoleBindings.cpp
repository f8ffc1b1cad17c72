// The role functions of "GameScript": the player's identity, career, vitals, experience, money,
// fight values, states and player-killing values; its family, camps, team, mail and titles; other
// characters by id and the hot relatives. Every one answers its missing value outside the world.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Turns native role functions into script functions: one declaring function walks the role topics
// in turn and gives the module a C++ function together with the signature text scripts see. Most
// entries bind an exported function directly. The small wrappers ahead of it exist where that is
// not enough, either because a script name has two call forms or because a result must change its
// type. Records such as fight stats and marriage data are declared as classes whose fields scripts
// reach by name. No state is kept here, so an answer is as fresh as the call that fetched it.
bool IsRoleById(AxIdType id) { return AxIsRole(id); }
// The string's pointer is lent for the length of the call. An empty name arrives as a pointer to
// an empty string, not as null, and a name with a zero byte inside is cut there.
bool IsRoleByIdOrName(AxIdType id, const std::string& name) { return AxIsRole(id, name.c_str()); }
// The career goes through unchanged, so a script that passes -1 gets the same answer as the form
// without arguments.
const char* JobNameOf(int career) { return AxGetRoleJobName(career); }
// Passes -1 as the career, the value that stands for the player's own job. It needs a function of
// its own because a function pointer has one fixed parameter list and carries no default argument.
const char* OwnJobName() { return AxGetRoleJobName(-1); }

// The arena counters are unsigned in the base record.
uint32_t JYZSelfPoint() { return uint32_t(AxGetJYZSelfPoint()); }
// The cast changes how the number reads, not its bits: 12 stays 12, while -1 would reach scripts
// as 4294967295.
uint32_t JYZSelfKill() { return uint32_t(AxGetJYZSelfKill()); }
// The wrapper's name differs from the exported one on purpose. Inside this namespace a wrapper of
// the same name would find itself first and recurse without end.
uint32_t JYZSelfAssist() { return uint32_t(AxGetJYZSelfAssist()); }

}  // namespace

// The quoted signatures are written by hand next to the functions they describe, so a changed
// parameter list means changing both. Renaming a C++ function is caught by the compiler; a changed
// quoted name shows up when a script calls the old one.
void DeclareGameScriptRoleBindings(ScriptBindModuleDecl& m) {
  // Identity, career and vitals.
  m.Function<&AxGetRoleName>("AxGetRoleName()");
  m.Function<&AxGetRoleAccount>("AxGetRoleAccount()");
  m.Function<&AxGetRoleLoginedServerName>("AxGetRoleLoginedServerName()");
  m.Function<&AxGetRoleHeadIcon>("AxGetRoleHeadIcon()");
  m.Function<&AxGetRoleHeadImageIndex>("AxGetRoleHeadImageIndex()");
  m.Function<&AxGetRoleGender>("AxGetRoleGender()");
  m.Function<&AxGetRoleId>("AxGetRoleId()");
  m.Function<&AxGetTargetId>("AxGetTargetId()");
  // The two candidates differ in argument count: one argument tests the id alone, two test the id
  // and the name. A third form has to stay distinguishable from both by its arguments.
  m.Overloads("AxIsRole", {ScriptBindFn<&IsRoleById>("AxIsRole(AxIdType)"),
                           ScriptBindFn<&IsRoleByIdOrName>("AxIsRole(AxIdType,std::string const &)")});
  m.Function<&AxIsRoleTarget>("AxIsRoleTarget(AxIdType)");
  m.Function<&AxGetRoleLevel>("AxGetRoleLevel()");
  m.Function<&AxGetRoleJob>("AxGetRoleJob()");
  // With an int the script names the career it asks about; with no argument it gets the player's
  // own job name through the -1 wrapper.
  m.Overloads("AxGetRoleJobName", {ScriptBindFn<&JobNameOf>("AxGetRoleJobName(int)"),
                                   ScriptBindFn<&OwnJobName>("AxGetRoleJobName()")});
  m.Function<&AxGetHP>("AxGetHP()");
  m.Function<&AxGetMaxHP>("AxGetMaxHP()");
  m.Function<&AxGetMP>("AxGetMP()");
  m.Function<&AxGetMaxMP>("AxGetMaxMP()");
  m.Function<&AxGetPlayerInBattle>("AxGetPlayerInBattle()");
  m.Function<&AxGetPlayerAlive>("AxGetPlayerAlive()");
  m.Function<&AxRoleWithBuff>("AxRoleWithBuff(int)");
  m.Function<&AxGetGoodsNum>("AxGetGoodsNum(int)");

  // Money, experience and limits (AxGetRoleIsAdult: the chat and instance bindings).
  m.Function<&AxGetMoney>("AxGetMoney(int)");
  m.Function<&AxGetRoleExp>("AxGetRoleExp()");
  m.Function<&AxGetRoleMaxExp>("AxGetRoleMaxExp()");
  m.Function<&AxGetRoleOfflineExp>("AxGetRoleOfflineExp()");
  m.Function<&AxGetRoleGrowthExp>("AxGetRoleGrowthExp()");
  m.Function<&AxGetRoleSealExp>("AxGetRoleSealExp()");
  m.Function<&AxGetRoleCanLevelup>("AxGetRoleCanLevelup()");
  m.Function<&AxGetExpRate>("AxGetExpRate()");
  m.Function<&AxGetLimitLevel>("AxGetLimitLevel()");
  m.Function<&AxGetDaysToNextLimitLevel>("AxGetDaysToNextLimitLevel()");
  m.Function<&AxGetOnceRewardLevel>("AxGetOnceRewardLevel(int)");
  m.Function<&AxGetRoleOnceRewardAcquired>("AxGetRoleOnceRewardAcquired(int)");

  // Fight values, states and player killing.
  m.Function<&AxGetRolePhy>("AxGetRolePhy()");
  m.Function<&AxGetRoleEng>("AxGetRoleEng()");
  m.Function<&AxGetRoleSkillDiscipline>("AxGetRoleSkillDiscipline()");
  m.Function<&AxGetRoleFightExponentValue>("AxGetRoleFightExponentValue()");
  m.Function<&AxGetRoleCharm>("AxGetRoleCharm()");
  m.Function<&AxGetRoleXinfaBaseLevel>("AxGetRoleXinfaBaseLevel(int)");
  m.Function<&AxGetRoleBasicState>("AxGetRoleBasicState()");
  m.Function<&AxGetRoleLocalState>("AxGetRoleLocalState()");
  m.Function<&AxGetRolePKNameColor>("AxGetRolePKNameColor()");
  m.Function<&AxGetRolePKRule>("AxGetRolePKRule()");
  m.Function<&AxGetRolePKValue>("AxGetRolePKValue()");
  m.Function<&AxGetRoleLostType>("AxGetRoleLostType()");
  m.Function<&AxIsRoleLostPlayer>("AxIsRoleLostPlayer()");
  m.Function<&AxGetServerType>("AxGetServerType()");

  // Fight statistics and the fight formula tables.
  using FS = AxActorFightStats;
  // Fields are bound through member pointers, so removing one from the struct stops the build
  // here, while the quoted name is what scripts use. That holds for odd spellings too: scripts
  // must write ShildHp. The constructor without arguments lets a script make a record of its own.
  m.Class<FS>("AxActorFightStats", "_p_AxActorFightStats", "AxActorFightStats *")
      .Constructor<>("AxActorFightStats::AxActorFightStats()")
      .Attr<&FS::MaxHP>("MaxHP", "int")
      .Attr<&FS::MaxMP>("MaxMP", "int")
      .Attr<&FS::CurHP>("CurHP", "int")
      .Attr<&FS::CurMP>("CurMP", "int")
      .Attr<&FS::MaxPhyAttack>("MaxPhyAttack", "int")
      .Attr<&FS::MinPhyAttack>("MinPhyAttack", "int")
      .Attr<&FS::MaxMagAttack>("MaxMagAttack", "int")
      .Attr<&FS::MinMagAttack>("MinMagAttack", "int")
      .Attr<&FS::PhyHit>("PhyHit", "int")
      .Attr<&FS::MagHit>("MagHit", "int")
      .Attr<&FS::PhyDef>("PhyDef", "int")
      .Attr<&FS::MagDef>("MagDef", "int")
      .Attr<&FS::CriticalStrikeRate>("CriticalStrikeRate", "int")
      .Attr<&FS::Dodge>("Dodge", "int")
      .Attr<&FS::ShildHp>("ShildHp", "int");
  using TF = AxAttrTransferFactors;
  // The factors are floats, unlike the int fight values above, so fractions survive. IntToMagAck
  // keeps its spelling on both sides, and scripts have to use it as it stands.
  m.Class<TF>("AxAttrTransferFactors", "_p_AxAttrTransferFactors", "AxAttrTransferFactors *")
      .Constructor<>("AxAttrTransferFactors::AxAttrTransferFactors()")
      .Attr<&TF::StrToPhyAttack>("StrToPhyAttack", "float")
      .Attr<&TF::StrToPhyDef>("StrToPhyDef", "float")
      .Attr<&TF::StaToMaxHp>("StaToMaxHp", "float")
      .Attr<&TF::StaToPhyDef>("StaToPhyDef", "float")
      .Attr<&TF::IntToMagAck>("IntToMagAck", "float")
      .Attr<&TF::IntToMagDef>("IntToMagDef", "float")
      .Attr<&TF::SprToMaxMp>("SprToMaxMp", "float")
      .Attr<&TF::SprToMagDef>("SprToMagDef", "float")
      .Attr<&TF::SprToResist>("SprToResist", "float")
      .Attr<&TF::LuckToHit>("LuckToHit", "float")
      .Attr<&TF::LuckToDodge>("LuckToDodge", "float")
      .Attr<&TF::LuckToCriticalStrike>("LuckToCriticalStrike", "float");
  // Both fields are floats, and the query that goes with this record takes a float too, where the
  // other fight formula queries with an argument take an int.
  m.Class<AxCriticalAttackInfo>("AxCriticalAttackInfo", "_p_AxCriticalAttackInfo", "AxCriticalAttackInfo *")
      .Constructor<>("AxCriticalAttackInfo::AxCriticalAttackInfo()")
      .Attr<&AxCriticalAttackInfo::Rate>("Rate", "float")
      .Attr<&AxCriticalAttackInfo::ExtraDamage>("ExtraDamage", "float");
  m.Function<&AxGetActorFightStats>("AxGetActorFightStats()");
  m.Function<&AxGetAttrTransferFactors>("AxGetAttrTransferFactors(int)");
  m.Function<&AxGetCriticalAttackInfo>("AxGetCriticalAttackInfo(float)");
  m.Function<&AxGetAttackResistDeltaEffect>("AxGetAttackResistDeltaEffect(int)");
  m.Function<&AxGetLevelupDisciplineRequirement>("AxGetLevelupDisciplineRequirement(int)");

  // The ranked points mode's own counters (its rank list: the tower bindings).
  m.Function<&JYZSelfPoint>("AxGetJYZSelfPoint()");
  // The wrapper is bound under the exported function's name, so scripts never see the JYZSelfKill
  // name and get the unsigned form of the counter.
  m.Function<&JYZSelfKill>("AxGetJYZSelfKill()");
  m.Function<&JYZSelfAssist>("AxGetJYZSelfAssist()");

  // Family, camps, team, mail and titles.
  m.Function<&AxRoleWithFamily>("AxRoleWithFamily()");
  m.Function<&AxGetRoleFamilyLevel>("AxGetRoleFamilyLevel()");
  m.Function<&AxRoleWithFamilyLigeance>("AxRoleWithFamilyLigeance()");
  m.Function<&AxRolePrestigeGreater>("AxRolePrestigeGreater(int,int)");
  m.Function<&AxRolePrestigeLesser>("AxRolePrestigeLesser(int,int)");
  m.Function<&AxGetRolePrestigeLv>("AxGetRolePrestigeLv(int)");
  m.Function<&AxGetCampName>("AxGetCampName(int)");
  m.Function<&AxGetRoleTeamNum>("AxGetRoleTeamNum()");
  m.Function<&AxIsRoleLeader>("AxIsRoleLeader()");
  m.Function<&AxGetMailCount>("AxGetMailCount()");
  m.Function<&AxGetMailAttachCount>("AxGetMailAttachCount()");
  m.Function<&AxGetRoleHasTitle>("AxGetRoleHasTitle(int)");
  m.Function<&AxGetRoleCurTitle>("AxGetRoleCurTitle()");

  // Other characters by id.
  m.Function<&AxGetPlayerGender>("AxGetPlayerGender(AxIdType)");
  m.Function<&AxGetPlayerJob>("AxGetPlayerJob(AxIdType)");
  // Takes a second argument besides the character's id, unlike the other queries in this group.
  m.Function<&AxGetPlayerTempCamp>("AxGetPlayerTempCamp(AxIdType,int)");
  m.Function<&AxIsPlayerType>("AxIsPlayerType(AxIdType)");
  m.Function<&AxIsPlayerVisible>("AxIsPlayerVisible(AxIdType)");
  m.Function<&AxIsTargetValid>("AxIsTargetValid(AxIdType)");
  m.Function<&AxIsTargetInvisibleForStalk>("AxIsTargetInvisibleForStalk(AxIdType)");
  m.Function<&AxGetManHorse>("AxGetManHorse(AxIdType)");

  // Marriage: a copy of the player's record; an unknown id gives type -1.
  using Mi = AxMarriageInfo;
  // Because the record is a copy, one that a script keeps does not follow later changes; it has to
  // ask again. Writing to a field changes the copy alone.
  m.Class<Mi>("AxMarriageInfo", "_p_AxMarriageInfo", "AxMarriageInfo *")
      .Constructor<>("AxMarriageInfo::AxMarriageInfo()")
      .Attr<&Mi::MarriageType>("MarriageType", "int")
      .Attr<&Mi::MateName>("MateName", "std::string const &")
      .Attr<&Mi::LastMarriageChangeTime>("LastMarriageChangeTime", "unsigned int")
      .Attr<&Mi::LastMarriageDuelRegisterTime>("LastMarriageDuelRegisterTime", "unsigned int");
  // This form takes the function's address as an ordinary argument inside a list, where Function
  // takes it as a template argument. The signature text does the same work in both.
  m.Functions({ScriptBindFnAt(&AxGetPlayerMarriageInfo, "AxGetPlayerMarriageInfo(AxIdType)")});

  // Hot relatives.
  m.Function<&AxSetHotRelative>("AxSetHotRelative(AxIdType,bool)");
  m.Function<&AxIsHotRelative>("AxIsHotRelative(AxIdType)");
  // Takes no id, so it is not aimed at one character; to change a single one, scripts use the
  // setter with its bool.
  m.Function<&AxResetHotRelative>("AxResetHotRelative()");
}
