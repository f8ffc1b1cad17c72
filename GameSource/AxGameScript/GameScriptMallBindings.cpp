// The mall functions of "GameScript": the commodity record and its list, the category lists and
// the pinyin search, prices, limits, purchases and presents, the display items of shop windows,
// the history check and the daily sign-in; the buff effects and queries; the spells' client ids;
// the notice bubbles.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportMall.h"
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

bool EnsureLimitedMallBoughtCountReady() { return AxMallSystem::Instance()->EnsureLimitedBoughtCountReady(); }
void AxRequestDailyInfo() { AxMallSystem::Instance()->RequestSignInfo(); }
void AxSendDailyAction() { AxMallSystem::Instance()->SendSignIn(); }

bool CommodityLess(const AxMallCommodity* a, const AxMallCommodity& b) { return *a < b; }
void CommodityRelease(AxMallCommodity* c) { c->Release(); }
bool VecIsValid(const AxMallCommodityVec* v) { return v->isValid; }
void VecAdd(AxMallCommodityVec* v, const AxMallCommodity& c) { v->items.push_back(c); }
unsigned int VecCount(const AxMallCommodityVec* v) { return unsigned(v->items.size()); }
// A copy of entry index; an empty record outside the list.
AxMallCommodity VecAt(const AxMallCommodityVec* v, unsigned int index) {
  return index < v->items.size() ? v->items[index] : AxMallCommodity();
}

AxMallCommodityVec Commodities4(const char* category, int limit, const char* keyword, bool levelOnly) {
  return AxGetMallCommodities(category, limit, keyword, levelOnly);
}
AxMallCommodityVec Commodities3(const char* category, int limit, const char* keyword) {
  return AxGetMallCommodities(category, limit, keyword, false);
}
// The two forms of the overloaded client id: a spell instance's, and a spell, buff or trap id's.
int32_t InstanceSpellClientId(AxIdType instance) { return GetSpellClientID(instance); }
unsigned int SpellClientId(unsigned int spellId) { return GetSpellClientID(uint32_t(spellId)); }

AxMallCommodityVec Commodities2(const char* category, int limit) { return AxGetMallCommodities(category, limit, "", false); }

}  // namespace

void DeclareGameScriptMallBindings(ScriptBindModuleDecl& m) {
  using C = AxMallCommodity;
  m.Class<C>("AxMallCommodity", "_p_AxMallCommodity", "AxMallCommodity *")
      .Constructor<>("AxMallCommodity::AxMallCommodity()")
      .Attr<&C::commodityId>("commodityId", "int")
      .Attr<&C::iItemTypeId>("iItemTypeId", "int")
      .Attr<&C::itemClientId>("itemClientId", "int")
      .Attr<&C::commodityName>("commodityName", "std::string")
      .Attr<&C::isMultiPrice>("isMultiPrice", "bool")
      .Attr<&C::isPresentable>("isPresentable", "bool")
      .Attr<&C::isAvatar>("isAvatar", "bool")
      .Attr<&C::minBuyLevel>("minBuyLevel", "int")
      .Attr<&C::maxBuyLevel>("maxBuyLevel", "int")
      .Attr<&C::groupId>("groupId", "int")
      .Attr<&C::priceType>("priceType", "int")
      .Attr<&C::isSelling>("isSelling", "bool")
      .Attr<&C::startSellingTick>("startSellingTick", "unsigned int")
      .Attr<&C::stopSellingTick>("stopSellingTick", "unsigned int")
      .Attr<&C::originalPriceAmount>("originalPriceAmount", "double")
      .Attr<&C::discountedPriceAmount>("discountedPriceAmount", "double")
      .Attr<&C::isDiscounted>("isDiscounted", "bool")
      .Attr<&C::discountStartTick>("discountStartTick", "unsigned int")
      .Attr<&C::discountExpireTick>("discountExpireTick", "unsigned int")
      .Attr<&C::limitSellType>("limitSellType", "unsigned char")
      .Attr<&C::limitSellAmount>("limitSellAmount", "int")
      .Attr<&C::firstCategory>("firstCategory", "std::string")
      .Attr<&C::containerState>("containerState", "int")
      .Method<&CommodityRelease>("Release", "Release(AxMallCommodity *)")
      .Method<&CommodityLess>("__lt", "operator <(AxMallCommodity const *,AxMallCommodity const &)");
  using V = AxMallCommodityVec;
  m.Class<V>("AxMallCommodityVec", "_p_AxMallCommodityVec", "AxMallCommodityVec *")
      .Constructor<bool>("AxMallCommodityVec(bool)")
      .Method<&VecAdd>("add", "add(AxMallCommodityVec *,AxMallCommodity const &)")
      .Method<&VecAt>("at", "at(AxMallCommodityVec const *,unsigned int)")
      .Method<&VecCount>("getCount", "getCount(AxMallCommodityVec const *)")
      .Method<&VecIsValid>("isValid", "isValid(AxMallCommodityVec const *)");
  m.Overloads("AxGetMallCommodities",
              {ScriptBindFn<&Commodities4>("AxGetMallCommodities(char const *,int,char const *,bool)"),
               ScriptBindFn<&Commodities3>("AxGetMallCommodities(char const *,int,char const *)"),
               ScriptBindFn<&Commodities2>("AxGetMallCommodities(char const *,int)")});
  m.Function<&AxPinyinSearchMallCommodities>("AxPinyinSearchMallCommodities(char const *)");
  m.Function<&AxGetMallSingleCommodity>("AxGetMallSingleCommodity(int)");
  m.Function<&GetGroupedItemCount>("GetGroupedItemCount(AxMallCommodityVec &)");
  m.Function<&AxMallGetCurrentPrice>("AxMallGetCurrentPrice(int,int)");
  m.Function<&AxMallGetBuyLimited>("AxMallGetBuyLimited(int,int,int)");
  m.Function<&AxMallBatchBuyMaxCount>("AxMallBatchBuyMaxCount(client_id_type,double,double,int)");
  m.Function<&AxMallBuyItem>("AxMallBuyItem(int,int,bool)");
  m.Function<&AxMallPresentGift>("AxMallPresentGift(int,int,char const *)");
  m.Function<&AxDelMallItem>("AxDelMallItem(client_id_type)");
  m.Function<&AxSetShopItemExtraInfo>("AxSetShopItemExtraInfo(client_id_type,char const *)");
  m.Function<&AxSetContainerInfo>("AxSetContainerInfo(unsigned int,client_id_type,int)");
  m.Function<&EnsureLimitedMallBoughtCountReady>("EnsureLimitedMallBoughtCountReady()");
  m.Function<&AxRequestDailyInfo>("AxRequestDailyInfo()");
  m.Function<&AxSendDailyAction>("AxSendDailyAction()");

  m.Function<&RemovePlayerBuff>("RemovePlayerBuff(unsigned int,AxIdType)");
  m.Function<&AxGameBuff_ChangeEquip>("AxGameBuff_ChangeEquip(AxIdType,int)");
  m.Function<&AxGameBuff_RestoreEquip>("AxGameBuff_RestoreEquip(AxIdType)");
  m.Function<&AxGameBuff_SetHorse>("AxGameBuff_SetHorse(AxIdType,int,bool)");
  m.Function<&AxGameBuffSetHpMp>("AxGameBuffSetHpMp(AxIdType,int,int)");
  m.Function<&GetPlayerBuffCount>("GetPlayerBuffCount(AxIdType)");
  m.Function<&GetPlayerBuffAt>("GetPlayerBuffAt(AxIdType,int)");
  m.Overloads("GetSpellClientID", {ScriptBindFn<&InstanceSpellClientId>("GetSpellClientID(AxIdType)"),
                                   ScriptBindFn<&SpellClientId>("GetSpellClientID(unsigned int)")});

  m.Function<&AxUseBubbleByTeam>("AxUseBubbleByTeam(int,int)");
  m.Function<&AxUseBubbleByCapitol>("AxUseBubbleByCapitol(int,int)");
  m.Function<&AxUseBubbleBySystemNotify>("AxUseBubbleBySystemNotify(int,int)");
}
