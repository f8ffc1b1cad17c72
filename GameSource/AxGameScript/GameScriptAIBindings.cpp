// The AI actions of "GameScript": the records that describe them (each built with its fixed kind,
// those with a target with it), the five functions that start, stop, remove and name them, and the
// client-only characters they drive.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptConstants.h"
#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientMan.h"
#include "GameSource/ZQGameLib/navigation/AIActionData.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// The records' kinds are the module's constants.
static_assert(GameScriptConstantValue("AI_ACTION_NONE") == AI_ACTION_NONE &&
              GameScriptConstantValue("AI_ACTION_FOLLOWTARGET") == AI_ACTION_FOLLOWTARGET &&
              GameScriptConstantValue("AI_ACTION_LIVE_TIME") == AI_ACTION_LIVE_TIME &&
              GameScriptConstantValue("AI_ACTION_MOVE") == AI_ACTION_MOVE &&
              GameScriptConstantValue("AI_ACTION_CMT") == AI_ACTION_CMT &&
              GameScriptConstantValue("AI_ACTION_POS") == AI_ACTION_POS &&
              GameScriptConstantValue("AI_ACTION_DIR") == AI_ACTION_DIR &&
              GameScriptConstantValue("AI_ACTION_SCALE") == AI_ACTION_SCALE &&
              GameScriptConstantValue("AI_ACTION_SPELL") == AI_ACTION_SPELL &&
              GameScriptConstantValue("AI_COUNT") == AI_COUNT);
// The owner numbers are pinned as well because every record with a target takes an AIOwnerType
// from the script. If one side were renumbered alone, the build would stop here instead of a
// script's number silently meaning another owner at run time.
static_assert(GameScriptConstantValue("AI_Owner_Man") == AI_Owner_Man &&
              GameScriptConstantValue("AI_Owner_ClientMan") == AI_Owner_ClientMan &&
              GameScriptConstantValue("AI_Owner_Count") == AI_Owner_Count);
// Dir_Pos and Dir_Target are the DirType values a script gives to AIDirData as its last argument.
static_assert(GameScriptConstantValue("Dir_Pos") == Dir_Pos && GameScriptConstantValue("Dir_Target") == Dir_Target);
// No record declared below takes a control value. The check only holds the script's numbers equal
// to the native ones, at no cost at run time.
static_assert(GameScriptConstantValue("AI_ACTION_CONTROL_POS") == AI_ACTION_CONTROL_POS &&
              GameScriptConstantValue("AI_ACTION_CONTROL_OTHER") == AI_ACTION_CONTROL_OTHER &&
              GameScriptConstantValue("AI_CONTROL_COUNT") == AI_CONTROL_COUNT);

namespace {

// The action of the data's kind for the client-only character, initialised and begun; null when
// the kind has no action or the data is refused.
std::unique_ptr<AIAction> StartAction(AxIdType man, const AIData& data) {
  AIManager* manager = GetAIManager();
  // The record's own m_kType chooses the action, so the same call serves each record class. The
  // character goes in as the raw 64-bit value of its script id.
  std::unique_ptr<AIAction> action = manager->CreateAction(data.m_kType, man.ToValue(), 0, 0);
  // On refusal the unique_ptr destroys the action on the way out, so neither caller can hand the
  // manager one that was not initialised.
  if (!manager->InitAction(action, data)) return nullptr;
  return action;
}

// Data that starts no action leaves the character's actions as they are.
void SetMainAction(AxIdType man, const AIData& data) {
  // Ownership passes to the manager. The script gets no action id back here, unlike with
  // AddSubAction; the main action is stopped through the character's id with StopMainAction.
  if (std::unique_ptr<AIAction> action = StartAction(man, data)) GetAIManager()->SetMainAction(std::move(action));
}

// Gives the script the new action's id, the one that RemoveAI and SetAIActionName take. Refused
// data gives a default AxIdType and adds nothing.
AxIdType AddSubAction(AxIdType man, const AIData& data) {
  std::unique_ptr<AIAction> action = StartAction(man, data);
  if (!action) return AxIdType();
  // The id has to be read before the move below: once the manager has taken the action, the local
  // pointer is null and GetId could not be called through it.
  const uint64_t id = action->GetId();
  GetAIManager()->AddSubAction(std::move(action));
  return AxIdType::FromValue(id);
}

// Takes the character's id, while RemoveAI takes an action's id. Both are AxIdType, so neither the
// compiler nor the binding's type text tells them apart.
void StopMainAction(AxIdType man) { GetAIManager()->StopMainAction(man.ToValue()); }

// Removes one action by the id AddSubAction returned; the character need not be named.
void RemoveAI(AxIdType action) { GetAIManager()->RemoveAction(action.ToValue()); }

// A nil name names the action "".
void SetAIActionName(AxIdType id, const char* name) {
  // The action is looked up anew on each call, as scripts hold only its id and never a pointer. An
  // id that finds no action changes nothing.
  if (AIAction* action = GetAIManager()->FindAction(id.ToValue())) action->SetName(name);
}

// A client-only character of the appearance at the point, facing the angle (degrees) and scaled;
// 0 outside the world or for a place or values that are not finite.
AxIdType CreateClientMan5(int appearanceId, GePoint3 position, float facing, float scale, bool load) {
  MainWorldState* world = MainWorldState::Instance();
  const bool placed = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
  // A negative appearance must be turned away before the cast below, where -1 would become
  // 4294967295. The finite checks matter because script arithmetic such as 0/0 yields NaN, which
  // passes unnoticed through ordinary comparisons that reject values too small or too large.
  if (!world || appearanceId < 0 || !placed || !std::isfinite(facing) || !std::isfinite(scale)) return AxIdType();
  return AxIdType::FromValue(world->CreateScriptClientMan(uint32_t(appearanceId), position, facing, scale, load));
}
// The short form loads, as if the script had passed true. It is a function of its own because a
// C++ default argument is not part of a function's type, so a binding made from the address of
// CreateClientMan5 would still demand five arguments.
AxIdType CreateClientMan4(int appearanceId, GePoint3 position, float facing, float scale) {
  return CreateClientMan5(appearanceId, position, facing, scale, true);
}

void DeleteClientMan(AxIdType man) {
  // Outside the world there is nothing to remove, and the call does nothing.
  if (MainWorldState* world = MainWorldState::Instance()) world->RemoveClientMan(man.ToValue());
}

// The records filled here: the given kind or none, a life, a scale reached over a duration.
ScriptBindOwned<AIData> NewData(AIType type) { return {new AIData(type)}; }
// The kind is whatever AIData's default constructor leaves. StartAction reads that field, so it
// decides which action such a record can start.
ScriptBindOwned<AIData> NewDataWithoutKind() { return {new AIData()}; }
// The life is set after construction; the kind comes from AILiveData's own constructor, so the
// script passes only the number.
ScriptBindOwned<AILiveData> NewLive(float live) {
  auto* data = new AILiveData();
  data->m_fLive = live;
  return {data};
}
// Both arguments are floats, so swapped ones go unnoticed: AIScaleData(2, 0.5) stores 2 in
// m_fScale and 0.5 in m_fDuration.
ScriptBindOwned<AIScaleData> NewScale(float scale, float duration) {
  auto* data = new AIScaleData();
  data->m_fScale = scale;
  data->m_fDuration = duration;
  return {data};
}

// A walk's or a slide's record; without animations it moves with 300 and stands with 100.
template <class T>
ScriptBindOwned<T> NewWalk5(GePoint3 pos, float speed, bool frequencyChange, int moveAnimation, int idleAnimation) {
  return {new T(pos, speed, frequencyChange, moveAnimation, idleAnimation)};
}
// Keeps the script's move animation and fixes only the idle one: a last argument of 310 moves with
// 310 and stands with 100.
template <class T>
ScriptBindOwned<T> NewWalk4(GePoint3 pos, float speed, bool frequencyChange, int moveAnimation) {
  return {new T(pos, speed, frequencyChange, moveAnimation, 100)};
}
// With neither animation given, both fixed numbers apply. They are repeated in NewWalk4 for the
// idle case, so a change of the idle default has to be made in both.
template <class T>
ScriptBindOwned<T> NewWalk3(GePoint3 pos, float speed, bool frequencyChange) {
  return {new T(pos, speed, frequencyChange, 300, 100)};
}

// A walk's or a slide's class: a record of its own under AIData, with the three constructors and
// the five fields.
template <class T>
void DeclareWalk(ScriptBindModuleDecl& m, const std::string& name) {
  // For "AIMoveData" this makes the type text "AIMoveData *", the mangled name "_p_AIMoveData" and
  // constructor texts such as "AIMoveData(GePoint3,float,bool)". The strings joined inside the
  // next statement die at its end and this one at the function's return, so a declaration can keep
  // them only as copies. The word template before Base and Attr is required because the class's
  // type depends on T.
  const std::string type = name + " *";
  m.Class<T>(name.c_str(), ("_p_" + name).c_str(), type.c_str())
      .template Base<AIData>()
      .Constructors({ScriptBindFn<&NewWalk5<T>>((name + "(GePoint3,float,bool,int,int)").c_str()),
                     ScriptBindFn<&NewWalk4<T>>((name + "(GePoint3,float,bool,int)").c_str()),
                     ScriptBindFn<&NewWalk3<T>>((name + "(GePoint3,float,bool)").c_str())})
      .template Attr<&T::m_kPos>("m_kPos", "GePoint3 const &")
      .template Attr<&T::m_fSpeed>("m_fSpeed", "float")
      .template Attr<&T::m_iMoveAnimation>("m_iMoveAnimation", "int")
      .template Attr<&T::m_iIdleAnimation>("m_iIdleAnimation", "int")
      .template Attr<&T::m_bAnimationFreChange>("m_bAnimationFreChange", "bool");
}

// A cinematic's record; a nil name is "".
ScriptBindOwned<AICMTData> NewCinematic(float start, float end, const char* name) {
  return {new AICMTData(start, end, name)};
}

// The records that need a target, each of its fixed kind (a target's kind is its argument).
ScriptBindOwned<AIDataTarget> NewDataTarget(AIType type, AxIdType target, AIOwnerType owner) {
  return {new AIDataTarget(type, target.ToValue(), owner)};
}
// The speeds come minimum first.
ScriptBindOwned<AIFollowTargetData> NewFollowTarget(float minDistance, float maxDistance, float minSpeed,
                                                    float maxSpeed, float rotateSpeed, AxIdType target,
                                                    AIOwnerType owner) {
  // By position, (2, 5, 100, 300, 90, id, owner) means distances from 2 to 5, speeds from 100 to
  // 300 and a rotation speed of 90.
  return {new AIFollowTargetData(minDistance, maxDistance, minSpeed, maxSpeed, rotateSpeed, target.ToValue(), owner)};
}
// A script gives both a point and a target whichever direction it chooses, since this is the
// record's one constructor.
ScriptBindOwned<AIDirData> NewDir(GePoint3 pos, AxIdType target, AIOwnerType owner, float angleOffset,
                                  DirType direction) {
  return {new AIDirData(pos, target.ToValue(), owner, angleOffset, direction)};
}

// Turns script ids into the raw values the records store, keeping order and duplicates. An empty
// list gives an empty vector.
std::vector<uint64_t> IdValues(const std::vector<AxIdType>& ids) {
  std::vector<uint64_t> values;
  values.reserve(ids.size());
  for (const AxIdType& id : ids) values.push_back(id.ToValue());
  return values;
}
// The extra targets are converted into a vector of the record's own, separate from the single
// target, so changing the script's list later does not reach the record.
ScriptBindOwned<AISpellData> NewSpell(uint32_t spellId, AxIdType target, AIOwnerType owner,
                                      const std::vector<AxIdType>& targets) {
  return {new AISpellData(spellId, target.ToValue(), owner, IdValues(targets))};
}
// The spell's targets: read as a new list, written as a copy of the given one.
std::vector<AxIdType> SpellTargets(AISpellData* self) {
  // Because this is a fresh list, adding to what a script read from m_kTargetVec leaves the spell
  // unchanged. The script has to assign the whole list back to the field.
  std::vector<AxIdType> ids;
  ids.reserve(self->m_kTargetVec.size());
  for (uint64_t id : self->m_kTargetVec) ids.push_back(AxIdType::FromValue(id));
  return ids;
}
// Replaces the whole list, so an empty one clears the targets. A null record is ignored.
void SetSpellTargets(AISpellData* self, const std::vector<AxIdType>& ids) {
  if (self) self->m_kTargetVec = IdValues(ids);
}

}  // namespace

void DeclareGameScriptAIBindings(ScriptBindModuleDecl& m) {
  // The parameter is the base record. The classes below name AIData among their bases so that a
  // script can pass any of them here, and the reference still refers to the full derived record.
  m.Function<&SetMainAction>("SetMainAction(AxIdType,AIData const &)");
  m.Function<&AddSubAction>("AddSubAction(AxIdType,AIData const &)");
  m.Function<&StopMainAction>("StopMainAction(AxIdType)");
  m.Function<&RemoveAI>("RemoveAI(AxIdType)");
  m.Function<&SetAIActionName>("SetAIActionName(AxIdType,char const *)");
  // The two forms differ in their number of arguments, five or four, which is enough to tell them
  // apart.
  m.Overloads("CreateClientMan", {ScriptBindFn<&CreateClientMan5>("CreateClientMan(int,GePoint3,float,float,bool)"),
                                  ScriptBindFn<&CreateClientMan4>("CreateClientMan(int,GePoint3,float,float)")});
  m.Function<&DeleteClientMan>("DeleteClientMan(AxIdType)");
  // From here to AxExecuteString the natives are bound directly, with no wrapper in between that
  // checks or converts their arguments.
  m.Function<&GetClientManPos>("GetClientManPos(AxIdType)");
  m.Function<&SetClientManPos>("SetClientManPos(AxIdType,GePoint3)");
  m.Function<&SetClientManZOffset>("SetClientManZOffset(AxIdType,float)");
  m.Function<&GetClientManZOffset>("GetClientManZOffset(AxIdType)");
  m.Function<&SetClientManVisible>("SetClientManVisible(AxIdType,bool,UnitMasks::UNIT_VISIBLE)");
  m.Function<&ApplyClientManDelPos>("ApplyClientManDelPos(AxIdType)");
  m.Function<&GetClientManMoveSpeed>("GetClientManMoveSpeed(AxIdType)");
  m.Function<&SetClientManNoCulled>("SetClientManNoCulled(AxIdType,bool)");
  m.Function<&Play3DSoundWithClientMan>("Play3DSoundWithClientMan(AxIdType,char const *)");
  m.Function<&AxExecuteString>("AxExecuteString(char const *)");

  m.Class<AIData>("AIData", "_p_AIData", "AIData *")
      .Constructors({ScriptBindFn<&NewData>("AIData(AIType)"), ScriptBindFn<&NewDataWithoutKind>("AIData()")})
      .Attr<&AIData::m_kType>("m_kType", "AIType");
  // The class is held in a variable because its id field is declared through the module by a
  // helper, which interrupts the chain of calls.
  auto target = m.Class<AIDataTarget>("AIDataTarget", "_p_AIDataTarget", "AIDataTarget *");
  target.Base<AIData>().ConstructorFn<&NewDataTarget>("AIDataTarget(AIType,AxIdType,AIOwnerType)");
  // The record stores the target as the raw value ToValue gave, while scripts work with AxIdType,
  // so this field uses the id helper instead of a plain Attr.
  DeclareScriptIdField<AIDataTarget, &AIDataTarget::m_ullTargetID>(m, "m_ullTargetID", "AIDataTarget *");
  target.Attr<&AIDataTarget::m_kTargetType>("m_kTargetType", "AIOwnerType");
  // Both ancestors are listed, the nearer first. The fields are bound by name, so their order
  // here, maximum speed before minimum, does not affect the constructor's order.
  m.Class<AIFollowTargetData>("AIFollowTargetData", "_p_AIFollowTargetData", "AIFollowTargetData *")
      .Base<AIDataTarget, AIData>()
      .ConstructorFn<&NewFollowTarget>("AIFollowTargetData(float,float,float,float,float,AxIdType,AIOwnerType)")
      .Attr<&AIFollowTargetData::m_fMinDistance>("m_fMinDistance", "float")
      .Attr<&AIFollowTargetData::m_fMaxDistance>("m_fMaxDistance", "float")
      .Attr<&AIFollowTargetData::m_fMaxPosSpeed>("m_fMaxPosSpeed", "float")
      .Attr<&AIFollowTargetData::m_fMinPosSpeed>("m_fMinPosSpeed", "float")
      .Attr<&AIFollowTargetData::m_fRotateSpeed>("m_fRotateSpeed", "float");
  m.Class<AILiveData>("AILiveData", "_p_AILiveData", "AILiveData *")
      .Base<AIData>()
      .ConstructorFn<&NewLive>("AILiveData(float)")
      .Attr<&AILiveData::m_fLive>("m_fLive", "float");
  // The walk and the slide share one declaration, so a field or constructor changed in DeclareWalk
  // changes for both.
  DeclareWalk<AIMoveData>(m, "AIMoveData");
  DeclareWalk<AIPosData>(m, "AIPosData");
  m.Class<AICMTData>("AICMTData", "_p_AICMTData", "AICMTData *")
      .Base<AIData>()
      .ConstructorFn<&NewCinematic>("AICMTData(float,float,char const *)")
      .Attr<&AICMTData::m_fStartTime>("m_fStartTime", "float")
      .Attr<&AICMTData::m_fEndTime>("m_fEndTime", "float")
      .Attr<&AICMTData::m_sCMTName>("m_sCMTName", "std::string const &");
  // Here m_kType is the direction, a DirType, and not the action kind that AIData declares under
  // the same name. StartAction reads the field through an AIData reference and so still gets the
  // action kind, but a script that uses m_kType on this record works with the direction.
  m.Class<AIDirData>("AIDirData", "_p_AIDirData", "AIDirData *")
      .Base<AIDataTarget, AIData>()
      .ConstructorFn<&NewDir>("AIDirData(GePoint3,AxIdType,AIOwnerType,float,DirType)")
      .Attr<&AIDirData::m_kPos>("m_kPos", "GePoint3 const &")
      .Attr<&AIDirData::m_kType>("m_kType", "DirType")
      .Attr<&AIDirData::m_fAngleOffset>("m_fAngleOffset", "float");
  m.Class<AIScaleData>("AIScaleData", "_p_AIScaleData", "AIScaleData *")
      .Base<AIData>()
      .ConstructorFn<&NewScale>("AIScaleData(float,float)")
      .Attr<&AIScaleData::m_fDuration>("m_fDuration", "float")
      .Attr<&AIScaleData::m_fScale>("m_fScale", "float");
  m.Class<AISpellData>("AISpellData", "_p_AISpellData", "AISpellData *")
      .Base<AIDataTarget, AIData>()
      .ConstructorFn<&NewSpell>("AISpellData(unsigned int,AxIdType,AIOwnerType,AxIdTypeVec const &)")
      .Attr<&AISpellData::m_uiSpellId>("m_uiSpellId", "unsigned int");
  // The list needs conversion both ways, so it is bound as a reader and a writer instead of a
  // member. It is attached by index to the class declared last, so this call must stay directly
  // behind AISpellData: another class declared in between would receive the field.
  m.AddAttribute(m.Classes().size() - 1, "m_kTargetVec",
                 ScriptBindMakeAt<kScriptBindSelf>(&SpellTargets, "m_kTargetVec(AISpellData *)"),
                 ScriptBindMakeAt(&SetSpellTargets, "m_kTargetVec(AISpellData *,AxIdTypeVec const &)"));
}
