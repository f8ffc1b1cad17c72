// The environment classes of "GameScript": the map presets read from the environment file, the
// handles on the live weather, fog, sunlight and post effects, and the small value classes the
// same scripts use (spell and xinfa views, the stopwatch).
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/common/TimeReporter.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "engine/scene/AxEnvPresets.h"
#include "engine/scene/AxEnvProxies.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace env_bindings {

// Presets hand out copies.
GeColor FogConfigColor(const AxFogConfig* c) { return c->GetFogColor(); }
// The direction is returned by value as a GePoint3, so a script that changes the point it got
// leaves the preset as it was. The same holds for the two colours below.
GePoint3 SunConfigDir(const AxSunlightConfig* c) { return c->GetSunlightDir(); }
GeColor SunConfigDiffuse(const AxSunlightConfig* c) { return c->GetSunlightDiffuse(); }
GeColor SunConfigAmbient(const AxSunlightConfig* c) { return c->GetSunlightAmbient(); }
// Returning std::string by value gives the caller its own text, which stays valid after the preset
// object is gone.
std::string WeatherConfigEffect(const AxWeatherConfig* c) { return c->GetEffectFile(); }

// A null name becomes the empty string before the call, so LoadEffectFile never receives null. A
// script that passes nil text and one that passes "" therefore take the same path.
void WeatherLoad(AxWeatherProxy* p, const char* name) { p->LoadEffectFile(name ? name : ""); }
// This free function takes the object as its first parameter, and Method binds it as if it were a
// member. The class below can then offer SetTextureFileName with a plain C string argument.
void BumpSetName(AxFullScreenBumpParams* p, const char* name) { p->SetTextureFileName(name); }
// The name comes back as a std::string of its own, so a later SetTextureFileName on the same
// object does not alter text a script already holds.
std::string BumpGetName(const AxFullScreenBumpParams* p) { return p->GetTextureFileName(); }

// The wrapper fixes the script's result type as double, whatever Stop itself is declared to
// return. It adds no scaling, so the unit is the one Stop uses.
double StopTimer(TimeReporter* t) { return t->Stop(); }

// Reward indexes are unsigned for scripts; beyond the int range they are no reward.
int RewardType(const AxXinfaMetaData* x, uint32_t index) { return index > 0x7FFFFFFFu ? 0 : x->GetRewardType(int32_t(index)); }
// The guard matches the one in RewardType and must stay in step with it, since scripts read type
// and value with the same index. Index 2147483647 (0x7FFFFFFF) still reaches GetRewardValue;
// 2147483648 returns 0 without a call. Without the test the cast would turn that second index into
// a negative one.
int RewardValue(const AxXinfaMetaData* x, uint32_t index) {
  return index > 0x7FFFFFFFu ? 0 : x->GetRewardValue(int32_t(index));
}

}  // namespace env_bindings

// The members that hand out records by value test their object as the class's pointer type
// ("AxWeatherProxy *"), the xinfa costs as "AxXinfaMetaData const *".
void DeclareGameScriptEnvironmentBindings(ScriptBindModuleDecl& m) {
  namespace eb = env_bindings;
  // Scripts fill these four floats and then hand the object to AxPostProcessProxy::SetHDR, bound
  // at the end of this function. Assigning a field here changes just this object; the live effect
  // hears of it through SetHDR.
  m.Class<AxHDRParams>("AxHDRParams", "_p_AxHDRParams", "AxHDRParams *")
      .Constructor<>("AxHDRParams()")
      .Attr<&AxHDRParams::BlurPercent>("BlurPercent", "float")
      .Attr<&AxHDRParams::SharpPercent>("SharpPercent", "float")
      .Attr<&AxHDRParams::PowerCoef>("PowerCoef", "float")
      .Attr<&AxHDRParams::ExpCoef>("ExpCoef", "float");
  using B = AxFullScreenBumpParams;
  // The switch and the two speeds are plain fields, while the texture name goes through the two
  // wrappers above, because scripts exchange it as text and not as a member. A filled object takes
  // effect when it is passed to AxPostProcessProxy::SetBump.
  m.Class<B>("AxFullScreenBumpParams", "_p_AxFullScreenBumpParams", "AxFullScreenBumpParams *")
      .Constructor<>("AxFullScreenBumpParams()")
      .Attr<&B::FullScreenBumpOn>("FullScreenBumpOn", "bool")
      .Attr<&B::SpeedX>("SpeedX", "float")
      .Attr<&B::SpeedY>("SpeedY", "float")
      .Method<&eb::BumpSetName>("SetTextureFileName", "SetTextureFileName(AxFullScreenBumpParams *,char const *)")
      .Method<&eb::BumpGetName>("GetTextureFileName", "GetTextureFileName(AxFullScreenBumpParams const *)");
  // Start is bound straight to the member and Stop through StopTimer. The measured value is the
  // result of Stop, and no other method here reads it, so a script has to keep what Stop returns.
  m.Class<TimeReporter>("TimeReporter", "_p_TimeReporter", "TimeReporter *")
      .Constructor<>("TimeReporter::TimeReporter()")
      .Method<&TimeReporter::Start>("Start", "Start(TimeReporter *)")
      .Method<&eb::StopTimer>("Stop", "Stop(TimeReporter *)");

  using S = AxSkillMetaData;
  // An object is built from one int and is then read-only for scripts: there are getters but no
  // fields or setters. Two natives serve two script names each. GetSubLevel and GetReqSubLevel
  // both call GetReqSubLevel, and GetCastDistance and GetTargetRequestRangeMax both call
  // GetCastDistance. Whoever changes one of these natives changes both script names, and the two
  // names of a pair give the same answer for the same object.
  m.Class<S>("AxSkillMetaData", "_p_AxSkillMetaData", "AxSkillMetaData *")
      .Constructor<int>("AxSkillMetaData(int)")
      .Method<&S::GetName>("GetName", "GetName(AxSkillMetaData const *)")
      .Method<&S::GetIcon>("GetIcon", "GetIcon(AxSkillMetaData const *)")
      .Method<&S::GetDescBefore>("GetDescBefore", "GetDescBefore(AxSkillMetaData const *)")
      .Method<&S::GetDesc>("GetDesc", "GetDesc(AxSkillMetaData const *)")
      .Method<&S::GetDescAfter>("GetDescAfter", "GetDescAfter(AxSkillMetaData const *)")
      .Method<&S::GetGroupId>("GetGroupId", "GetGroupId(AxSkillMetaData const *)")
      .Method<&S::GetLevel>("GetLevel", "GetLevel(AxSkillMetaData const *)")
      .Method<&S::GetReqSubLevel>("GetSubLevel", "GetSubLevel(AxSkillMetaData const *)")
      .Method<&S::GetReleaseType>("GetReleaseType", "GetReleaseType(AxSkillMetaData const *)")
      .Method<&S::GetCastingLen>("GetCastingLen", "GetCastingLen(AxSkillMetaData const *)")
      .Method<&S::GetRangeType>("GetRangeType", "GetRangeType(AxSkillMetaData const *)")
      .Method<&S::GetDistanceType>("GetDistanceType", "GetDistanceType(AxSkillMetaData const *)")
      .Method<&S::GetCastDistance>("GetCastDistance", "GetCastDistance(AxSkillMetaData const *)")
      .Method<&S::GetCD>("GetCD", "GetCD(AxSkillMetaData const *)")
      .Method<&S::GetCostType>("GetCostType", "GetCostType(AxSkillMetaData const *)")
      .Method<&S::GetCost>("GetCost", "GetCost(AxSkillMetaData const *)")
      .Method<&S::GetCastDistance>("GetTargetRequestRangeMax", "GetTargetRequestRangeMax(AxSkillMetaData const *)")
      .Method<&S::GetReqPlayerLevel>("GetReqPlayerLevel", "GetReqPlayerLevel(AxSkillMetaData const *)")
      .Method<&S::GetAutoGetReqActorLevel>("GetAutoGetReqActorLevel", "GetAutoGetReqActorLevel(AxSkillMetaData const *)")
      .Method<&S::GetReqSkillBookId>("GetReqSkillBookId", "GetReqSkillBookId(AxSkillMetaData const *)")
      .Method<&S::GetReqSubLevel>("GetReqSubLevel", "GetReqSubLevel(AxSkillMetaData const *)")
      .Method<&S::GetReqXinfaID>("GetReqXinfaID", "GetReqXinfaID(AxSkillMetaData const *)")
      .Method<&S::GetReqXinfaLevel>("GetReqXinfaLevel", "GetReqXinfaLevel(AxSkillMetaData const *)")
      .Method<&S::IsTargetRequest>("IsTargetRequest", "IsTargetRequest(AxSkillMetaData const *)");
  using X = AxXinfaMetaData;
  // Like the skill view, this is built from one int and offers getters alone. GetRewardType and
  // GetRewardValue go through the wrappers above because scripts pass an unsigned index and the
  // natives take a signed one. GetCostType also takes an argument, but it is declared as a signed
  // int and is bound directly, without that range test.
  m.Class<X>("AxXinfaMetaData", "_p_AxXinfaMetaData", "AxXinfaMetaData *")
      .Constructor<int>("AxXinfaMetaData(int)")
      .Method<&X::GetName>("GetName", "GetName(AxXinfaMetaData const *)")
      .Method<&X::IsCompleted>("IsCompleted", "IsCompleted(AxXinfaMetaData const *)")
      .Method<&X::IsSpellLock>("IsSpellLock", "IsSpellLock(AxXinfaMetaData const *)")
      .Method<&X::GetRewardCount>("GetRewardCount", "GetRewardCount(AxXinfaMetaData const *)")
      .Method<&X::GetDiscipline>("GetDiscipline", "GetDiscipline(AxXinfaMetaData const *)")
      .Method<&X::GetDisciplineDelta>("GetDisciplineDelta", "GetDisciplineDelta(AxXinfaMetaData const *)")
      .Method<&X::GetMaxLevel>("GetMaxLevel", "GetMaxLevel(AxXinfaMetaData const *)")
      .Method<&X::GetCurrentLevel>("GetCurrentLevel", "GetCurrentLevel(AxXinfaMetaData const *)")
      .Method<&X::GetExpectedLevel>("GetExpectedLevel", "GetExpectedLevel(AxXinfaMetaData const *)")
      .Method<&eb::RewardType>("GetRewardType", "GetRewardType(AxXinfaMetaData const *,unsigned int)")
      .Method<&eb::RewardValue>("GetRewardValue", "GetRewardValue(AxXinfaMetaData const *,unsigned int)")
      .Method<&X::GetCostType>("GetCostType", "GetCostType(AxXinfaMetaData const *,int)")
      .Method<&X::GetItemCostID>("GetItemCostID", "GetItemCostID(AxXinfaMetaData const *)")
      .Method<&X::GetItemCostCount>("GetItemCostCount", "GetItemCostCount(AxXinfaMetaData const *)")
      .Method<&X::GetNeedActorLvl>("GetNeedActorLvl", "GetNeedActorLvl(AxXinfaMetaData const *)")
      .Method<&X::GetNeedFamilyLevel>("GetNeedFamilyLevel", "GetNeedFamilyLevel(AxXinfaMetaData const *)")
      .Method<&X::GetTTTRecordRequire>("GetTTTRecordRequire", "GetTTTRecordRequire(AxXinfaMetaData const *)")
      .Method<&X::GetQuestCompleteRequire>("GetQuestCompleteRequire", "GetQuestCompleteRequire(AxXinfaMetaData const *)")
      .Method<&X::GetExpCost>("GetExpCost", "GetExpCost(AxXinfaMetaData const *)")
      .Method<&X::GetMoneyCost>("GetMoneyCost", "GetMoneyCost(AxXinfaMetaData const *)")
      .Method<&X::GetFamilyContributionCost>("GetFamilyContributionCost",
                                             "GetFamilyContributionCost(AxXinfaMetaData const *)")
      .Method<&X::GetFamilyMoneyCost>("GetFamilyMoneyCost", "GetFamilyMoneyCost(AxXinfaMetaData const *)")
      .Method<&X::GetSealExpCost>("GetSealExpCost", "GetSealExpCost(AxXinfaMetaData const *)")
      .Method<&X::GetGoldMoneyCost>("GetGoldMoneyCost", "GetGoldMoneyCost(AxXinfaMetaData const *)");

  // ---- presets
  m.Class<AxEnvBaseConfig>("AxEnvBaseConfig", "_p_AxEnvBaseConfig", "AxEnvBaseConfig *")
      .Constructor<unsigned int>("AxEnvBaseConfig(unsigned int)")
      .Method<&AxEnvBaseConfig::Load>("Load", "Load(AxEnvBaseConfig *,std::string const &)");
  using F = AxFogConfig;
  // Load is not registered again here: it belongs to AxEnvBaseConfig, and the Base link ties this
  // class to it. The base is constructed from an unsigned int, this class from nothing. Scripts
  // can read a fog preset but not write it. Its seven getters have namesakes on AxFogProxy, each
  // with a setter there, so applying a preset means reading seven values and passing them to seven
  // setters.
  m.Class<F>("AxFogConfig", "_p_AxFogConfig", "AxFogConfig *")
      .Base<AxEnvBaseConfig>()
      .Constructor<>("AxFogConfig()")
      .Method<&eb::FogConfigColor>("GetFogColor", "GetFogColor(AxFogConfig *)")
      .Method<&F::GetFogStart>("GetFogStart", "GetFogStart(AxFogConfig const *)")
      .Method<&F::GetFogRange>("GetFogRange", "GetFogRange(AxFogConfig const *)")
      .Method<&F::GetFogDensity>("GetFogDensity", "GetFogDensity(AxFogConfig const *)")
      .Method<&F::GetHFogStart>("GetHFogStart", "GetHFogStart(AxFogConfig const *)")
      .Method<&F::GetHFogRange>("GetHFogRange", "GetHFogRange(AxFogConfig const *)")
      .Method<&F::GetHFogDensity>("GetHFogDensity", "GetHFogDensity(AxFogConfig const *)");
  // All three getters go through the by-value wrappers above, as direction and colours are records
  // and not plain numbers. Like the fog preset it has no setters here; the values are applied
  // through AxSunlightProxy.
  m.Class<AxSunlightConfig>("AxSunlightConfig", "_p_AxSunlightConfig", "AxSunlightConfig *")
      .Base<AxEnvBaseConfig>()
      .Constructor<>("AxSunlightConfig()")
      .Method<&eb::SunConfigDir>("GetSunlightDir", "GetSunlightDir(AxSunlightConfig *)")
      .Method<&eb::SunConfigDiffuse>("GetSunlightDiffuse", "GetSunlightDiffuse(AxSunlightConfig *)")
      .Method<&eb::SunConfigAmbient>("GetSunlightAmbient", "GetSunlightAmbient(AxSunlightConfig *)");
  using W = AxWeatherConfig;
  // The effect name uses a wrapper that returns its own string; the scale and the four ranges are
  // bound directly to the members. Each of these six values has a counterpart on AxWeatherProxy:
  // the name goes to LoadEffectFile, the scale to SetWeatherScale, and the ranges to the setters
  // of the same name.
  m.Class<W>("AxWeatherConfig", "_p_AxWeatherConfig", "AxWeatherConfig *")
      .Base<AxEnvBaseConfig>()
      .Constructor<>("AxWeatherConfig()")
      .Method<&eb::WeatherConfigEffect>("GetEffectFile", "GetEffectFile(AxWeatherConfig const *)")
      .Method<&W::GetWeatherScale>("GetWeatherScale", "GetWeatherScale(AxWeatherConfig const *)")
      .Method<&W::GetRotateScaleRange>("GetRotateScaleRange", "GetRotateScaleRange(AxWeatherConfig *)")
      .Method<&W::GetLeftRightScaleRange>("GetLeftRightScaleRange", "GetLeftRightScaleRange(AxWeatherConfig *)")
      .Method<&W::GetForwardBackScaleRange>("GetForwardBackScaleRange",
                                            "GetForwardBackScaleRange(AxWeatherConfig *)")
      .Method<&W::GetUpDownScaleRange>("GetUpDownScaleRange", "GetUpDownScaleRange(AxWeatherConfig *)");

  // ---- live handles
  using WP = AxWeatherProxy;
  // LoadEffectFile runs through WeatherLoad for the sake of its null handling; the other methods
  // are bound directly. The range setters take a GePoint, so both numbers of a range are replaced
  // together. To change one of them, a script reads the range, edits the point and passes it back.
  // SetTransparent stands apart: it has no getter here and no counterpart in the weather preset.
  m.Class<WP>("AxWeatherProxy", "_p_AxWeatherProxy", "AxWeatherProxy *")
      .Constructor<>("AxWeatherProxy()")
      .Method<&eb::WeatherLoad>("LoadEffectFile", "LoadEffectFile(AxWeatherProxy *,char const *)")
      .Method<&WP::GetEffectFile>("GetEffectFile", "GetEffectFile(AxWeatherProxy const *)")
      .Method<&WP::SetWeatherScale>("SetWeatherScale", "SetWeatherScale(AxWeatherProxy *,float)")
      .Method<&WP::GetWeatherScale>("GetWeatherScale", "GetWeatherScale(AxWeatherProxy const *)")
      .Method<&WP::SetRotateScaleRange>("SetRotateScaleRange", "SetRotateScaleRange(AxWeatherProxy *,GePoint const &)")
      .Method<&WP::GetRotateScaleRange>("GetRotateScaleRange", "GetRotateScaleRange(AxWeatherProxy *)")
      .Method<&WP::SetLeftRightScaleRange>("SetLeftRightScaleRange",
                                           "SetLeftRightScaleRange(AxWeatherProxy *,GePoint const &)")
      .Method<&WP::GetLeftRightScaleRange>("GetLeftRightScaleRange", "GetLeftRightScaleRange(AxWeatherProxy *)")
      .Method<&WP::SetForwardBackScaleRange>("SetForwardBackScaleRange",
                                             "SetForwardBackScaleRange(AxWeatherProxy *,GePoint const &)")
      .Method<&WP::GetForwardBackScaleRange>("GetForwardBackScaleRange",
                                             "GetForwardBackScaleRange(AxWeatherProxy *)")
      .Method<&WP::SetUpDownScaleRange>("SetUpDownScaleRange", "SetUpDownScaleRange(AxWeatherProxy *,GePoint const &)")
      .Method<&WP::GetUpDownScaleRange>("GetUpDownScaleRange", "GetUpDownScaleRange(AxWeatherProxy *)")
      .Method<&WP::SetTransparent>("SetTransparent", "SetTransparent(AxWeatherProxy *,float)");
  using FP = AxFogProxy;
  // Setters and getters come in seven pairs, matching the getters of AxFogConfig name for name.
  // Each setter changes one value, so a script that switches to another preset must call all
  // seven, or the values it leaves out remain from the previous fog.
  m.Class<FP>("AxFogProxy", "_p_AxFogProxy", "AxFogProxy *")
      .Constructor<>("AxFogProxy()")
      .Method<&FP::SetFogColor>("SetFogColor", "SetFogColor(AxFogProxy *,GeColor const &)")
      .Method<&FP::GetFogColor>("GetFogColor", "GetFogColor(AxFogProxy *)")
      .Method<&FP::SetFogStart>("SetFogStart", "SetFogStart(AxFogProxy *,float)")
      .Method<&FP::GetFogStart>("GetFogStart", "GetFogStart(AxFogProxy const *)")
      .Method<&FP::SetFogRange>("SetFogRange", "SetFogRange(AxFogProxy *,float)")
      .Method<&FP::GetFogRange>("GetFogRange", "GetFogRange(AxFogProxy const *)")
      .Method<&FP::SetFogDensity>("SetFogDensity", "SetFogDensity(AxFogProxy *,float)")
      .Method<&FP::GetFogDensity>("GetFogDensity", "GetFogDensity(AxFogProxy const *)")
      .Method<&FP::SetHFogStart>("SetHFogStart", "SetHFogStart(AxFogProxy *,float)")
      .Method<&FP::GetHFogStart>("GetHFogStart", "GetHFogStart(AxFogProxy const *)")
      .Method<&FP::SetHFogRange>("SetHFogRange", "SetHFogRange(AxFogProxy *,float)")
      .Method<&FP::GetHFogRange>("GetHFogRange", "GetHFogRange(AxFogProxy const *)")
      .Method<&FP::SetHFogDensity>("SetHFogDensity", "SetHFogDensity(AxFogProxy *,float)")
      .Method<&FP::GetHFogDensity>("GetHFogDensity", "GetHFogDensity(AxFogProxy const *)");
  using SP = AxSunlightProxy;
  // The script names are case-sensitive and not uniform: the colour setters are spelled
  // SetSunLightDiffuse and SetSunLightAmbient, while their getters and SetSunlightDir use a small
  // l. Existing scripts depend on these exact strings, so making them uniform would break their
  // calls.
  m.Class<SP>("AxSunlightProxy", "_p_AxSunlightProxy", "AxSunlightProxy *")
      .Constructor<>("AxSunlightProxy()")
      .Method<&SP::SetSunlightDir>("SetSunlightDir", "SetSunlightDir(AxSunlightProxy *,GePoint3 const &)")
      .Method<&SP::GetSunlightDir>("GetSunlightDir", "GetSunlightDir(AxSunlightProxy *)")
      .Method<&SP::SetSunLightDiffuse>("SetSunLightDiffuse", "SetSunLightDiffuse(AxSunlightProxy *,GeColor const &)")
      .Method<&SP::GetSunlightDiffuse>("GetSunlightDiffuse", "GetSunlightDiffuse(AxSunlightProxy *)")
      .Method<&SP::SetSunLightAmbient>("SetSunLightAmbient", "SetSunLightAmbient(AxSunlightProxy *,GeColor const &)")
      .Method<&SP::GetSunlightAmbient>("GetSunlightAmbient", "GetSunlightAmbient(AxSunlightProxy *)");
  using PP = AxPostProcessProxy;
  // SetHDR and SetBump take a whole record, not single values. To change SharpPercent alone, a
  // script calls GetHDR, edits that field and passes the record to SetHDR. If it starts from a new
  // AxHDRParams instead, BlurPercent, PowerCoef and ExpCoef are also replaced, by whatever the
  // constructor gave them.
  m.Class<PP>("AxPostProcessProxy", "_p_AxPostProcessProxy", "AxPostProcessProxy *")
      .Constructor<>("AxPostProcessProxy()")
      .Method<&PP::SetHDR>("SetHDR", "SetHDR(AxPostProcessProxy *,AxHDRParams const &)")
      .Method<&PP::GetHDR>("GetHDR", "GetHDR(AxPostProcessProxy const *)")
      .Method<&PP::SetBump>("SetBump", "SetBump(AxPostProcessProxy *,AxFullScreenBumpParams const &)")
      .Method<&PP::GetBump>("GetBump", "GetBump(AxPostProcessProxy *)");
}
