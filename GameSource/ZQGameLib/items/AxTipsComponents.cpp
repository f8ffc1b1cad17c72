// The component registry, the shared layout and script-text queries, the script-text components
// and the computed components other than the equipment attribute blocks (AxTipsAttrComponents.cpp).
// Every fragment is formatted into an owned string, so no fragment shares or outgrows a buffer.
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"

#include <cmath>
#include <limits>
#include <new>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"

using namespace item_tables;

namespace {

// Goods basic record: the uses one item holds; the side record of composing (the entry's
// transfer record) carries its type after the key.
constexpr uint32_t kTipsUsesPerItemAt = 88;
constexpr uint32_t kTipsComposeTypeAt = 4;

// Built from the same macro list as the classes and factories, so names and order cannot drift
// apart.
const char* const kTipsComponentNames[] = {
#define AX_TIPS_NAME(Name) #Name,
    AX_TIPS_COMPONENTS(AX_TIPS_NAME)
#undef AX_TIPS_NAME
};

// The text starts empty and is filled through GeLuaReadText, so a call that delivers nothing gives
// "". The argument list lives until the caller's full expression ends, which covers the whole
// script call.
std::string TipsCallForText(const char* function, std::initializer_list<GeLuaValue> args) {
  std::string out;
  GeLuaCall(function).InvokeValues(args.begin(), static_cast<int>(args.size()), GeLuaReadText, &out);
  return out;
}

// A null key reaches the script as an empty text.
GeLuaValue TipsTextArg(const char* text) {
  GeLuaValue v;
  v.kind = GeLuaValue::kText;
  v.text = text ? text : "";
  return v;
}

// A double holds every 32-bit integer exactly, so handles, ids and expiry times pass without
// rounding.
GeLuaValue TipsNumberArg(double number) {
  GeLuaValue v;
  v.kind = GeLuaValue::kNumber;
  v.number = number;
  return v;
}

// Converting a double outside the target range to an integer is undefined in C++, so the limits
// are tested first. NaN needs its own test because it fails every comparison. 3e9 gives 2147483647
// and -2.9 gives -2.
int32_t TipsSaturate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

// The shared part of the map-place lines: grid coordinates of world ones.
void TipsToGrid(int32_t& x, int32_t& y) {
  // Without a current map the coordinates keep their world values.
  if (const AxMapLogic* logic = GetCurrentMapLogic()) logic->WorldToGrid(x, y);
}

// A missing table, a missing row and an empty name all give the same "unknown map" text, so the
// place lines always have something to print.
std::string TipsMapNameOr(int32_t mapId) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* row = maps ? maps->Find(mapId) : nullptr;
  const char* name = row ? row->name.Get() : nullptr;
  return name && *name ? std::string(name) : std::string("未知地图");
}

std::string TipsLayout(const char* key) { return GetTipsLayoutString(key); }

}  // namespace

// ---- registry

AxTipsComponentRegistry& AxTipsComponentRegistry::Instance() {
  // Built at the first call; its destructor frees the factories at program exit.
  static AxTipsComponentRegistry registry;
  return registry;
}

AxTipsComponentRegistry::~AxTipsComponentRegistry() { Clear(); }

// Ownership passes to the registry with the call, whatever the outcome: a factory with a null or
// taken name is deleted here, so the caller must not touch the pointer afterwards. A null factory,
// as a failed nothrow allocation gives, is ignored.
void AxTipsComponentRegistry::Register(const char* name, ITipsComponentFactory* factory) {
  if (!factory) return;
  if (!name || m_factories.count(name)) {
    delete factory;
    return;
  }
  // The name is copied into the map's key, so the caller's text need not outlive the call.
  m_factories.emplace(name, factory);
}

// The registry keeps no record of what it hands out; the caller deletes the component.
AxItemTipsComponent* AxTipsComponentRegistry::CreateComponent(const char* name) const {
  if (!name) return nullptr;
  auto it = m_factories.find(name);
  return it == m_factories.end() ? nullptr : it->second->Create();
}

void AxTipsComponentRegistry::Clear() {
  // Components already created are not affected, since they hold no pointer to their factory.
  for (auto& [name, factory] : m_factories) delete factory;
  m_factories.clear();
}

// Calling this twice leaves the registry as it was: Register deletes the second factory of each
// name. If an allocation fails, only that name is missing.
void AxTipsComponentRegistry::RegisterFactories() {
#define AX_TIPS_REGISTER(Name) Register(#Name, new (std::nothrow) Name##Factory);
  AX_TIPS_COMPONENTS(AX_TIPS_REGISTER)
#undef AX_TIPS_REGISTER
}

void AxTipsComponentRegistry::Reload() {
  // The old factories must go first, because Register keeps the first one of a name and would
  // discard the new ones.
  Clear();
  RegisterFactories();
}

// Defines Create for each listed class. The objects come back as base pointers and can be deleted
// as such, because AxTipsComponent has a virtual destructor.
#define AX_TIPS_DEFINE_FACTORY(Name) \
  AxItemTipsComponent* Name##Factory::Create() { return new (std::nothrow) Name; }
AX_TIPS_COMPONENTS(AX_TIPS_DEFINE_FACTORY)
#undef AX_TIPS_DEFINE_FACTORY

const char* const* GetTipsComponentNames(size_t& count) {
  count = sizeof kTipsComponentNames / sizeof kTipsComponentNames[0];
  return kTipsComponentNames;
}

// ---- layout values and script texts

std::string GetTipsLayoutString(const char* key) {
  // A null key returns here without a script call; TipsTextArg alone would send it as an empty
  // key. Answers are not cached, so builders that print many lines fetch their style once before
  // the loop.
  if (!key) return std::string();
  return TipsCallForText("GetTipsLayout", {TipsTextArg(key)});
}

int32_t GetTipsLayoutInt(const char* key) {
  if (!key) return 0;
  // Stays 0 when the call fails or the answer is no number, which makes 0 the fallback.
  double number = 0;
  const GeLuaValue arg = TipsTextArg(key);
  GeLuaCall("GetTipsLayout").InvokeValues(&arg, 1, GeLuaReadNumber, &number);
  return TipsSaturate(number);
}

float GetEquipBaseAttrRatio(int32_t index) {
  // The unsigned cast folds both ends into one test: -1 becomes 4294967295 and gives 1.0 just as 8
  // does.
  if (static_cast<uint32_t>(index) > 7) return 1.0f;
  double ratio = 0;
  GeLuaCall("GetEquipBaseAttrRatio").Invoke(GeLuaReadNumber, &ratio, index);
  return static_cast<float>(ratio);
}

namespace tips_script {

// The scripts receive the item's handle, not its pointer. AxTipsSuitAttr also uses this query with
// a soul index and an element value in the places of handle and context.
std::string GetEquipTipString(const char* key, uint32_t handle, int32_t context) {
  return TipsCallForText("GetEquipTipString", {TipsTextArg(key), TipsNumberArg(handle), TipsNumberArg(context)});
}
std::string GetGoodsTipString(const char* key, uint32_t handle, int32_t context) {
  return TipsCallForText("GetGoodsTipString", {TipsTextArg(key), TipsNumberArg(handle), TipsNumberArg(context)});
}
std::string GetSKGMGoodsTipString(const char* key, uint32_t handle, int32_t context) {
  return TipsCallForText("AxGetSKGMGoodsTipString", {TipsTextArg(key), TipsNumberArg(handle), TipsNumberArg(context)});
}
// The one item text query here that sends no context, so its answer cannot depend on where the
// tooltip is shown.
std::string GetSkgmEquipTips(const char* key, uint32_t handle) {
  return TipsCallForText("AxGetSkgmEquipTips", {TipsTextArg(key), TipsNumberArg(handle)});
}
std::string GetTimeLimitTipString(int32_t timeLimit, uint32_t expire) {
  return TipsCallForText("GetTimeLimitTipString", {TipsNumberArg(timeLimit), TipsNumberArg(expire)});
}
// An empty answer makes the attribute builders leave the whole line out, so a type the scripts do
// not name stays hidden.
std::string GetSecondLevelAddAttrAffixName(int32_t type) {
  return TipsCallForText("AxGetSecondLevelAddAttrAffixName", {TipsNumberArg(type)});
}
std::string GetSKGMSecondLevelAddAttrAffixName(int32_t type) {
  return TipsCallForText("AxGetSKGMSecondLevelAddAttrAffixName", {TipsNumberArg(type)});
}
std::string EquipBaseAttrName(int32_t number) { return TipsCallForText("AxEquipBaseAttrName", {TipsNumberArg(number)}); }
std::string GetEquipAddAttrName(int32_t id) { return TipsCallForText("AxGetEquipAddAttrName", {TipsNumberArg(id)}); }
bool CheckItemHasGuide(uint32_t handle) { return GeLuaCall("CheckItemHasGuide").ReturnBoolOfUInt(handle); }

}  // namespace tips_script

int32_t TipsGrowthValue(int32_t base, int32_t growth, int32_t level) {
  // Widening level before adding 1 keeps the largest level from overflowing, and the product of
  // two 32-bit values fits in 64 bits. The division truncates toward zero: base 5000, growth 2500
  // and level 3 give 15000 / 10000 = 1. The quotient is small enough for a double to hold exactly.
  const int64_t value = (int64_t(base) + int64_t(growth) * (int64_t(level) + 1)) / 10000;
  return TipsSaturate(double(value));
}

// 7 at ratio 1.5 gives 10 and -7 gives -10.
int32_t TipsScaled(double value, float ratio) { return TipsSaturate(value * double(ratio)); }

// ---- the script-text components

namespace {

// Selects the script function. The key then selects the text within that function's answers.
enum class TipsTextQuery { kEquip, kGoods, kSkgmGoods, kSkgmEquip };

// Common body of the script-text components: out is the calling component's m_text, and the
// returned reference is that same string.
const std::string& TipsScriptText(std::string& out, const ZQItem* item, int32_t context, TipsTextQuery query,
                              const char* key) {
  // Clearing before the null test keeps the previous item's text from being returned for a null
  // item.
  out.clear();
  if (!item) return out;
  switch (query) {
    case TipsTextQuery::kEquip: out = tips_script::GetEquipTipString(key, item->GetHandle(), context); break;
    case TipsTextQuery::kGoods: out = tips_script::GetGoodsTipString(key, item->GetHandle(), context); break;
    case TipsTextQuery::kSkgmGoods: out = tips_script::GetSKGMGoodsTipString(key, item->GetHandle(), context); break;
    case TipsTextQuery::kSkgmEquip: out = tips_script::GetSkgmEquipTips(key, item->GetHandle()); break;
  }
  return out;
}

}  // namespace

// Each use defines the whole BuildText of one component, so m_text is that component's own buffer.
#define AX_TIPS_SCRIPT_TEXT(Name, Query, Key)                                         \
  const std::string& Name::BuildText(const ZQItem* item, int32_t context) {           \
    return TipsScriptText(m_text, item, context, TipsTextQuery::Query, Key);                  \
  }
// A component belongs either in this table or among the hand-written bodies below. The class
// itself comes from AX_TIPS_COMPONENTS, so a name listed there without a body fails at link time.
// The keys are matched by the scripts and must stay as spelled.
AX_TIPS_SCRIPT_TEXT(AxTipsItemBackImage, kEquip, "ItemBg")
AX_TIPS_SCRIPT_TEXT(AxTipsIcon, kEquip, "Icon")
AX_TIPS_SCRIPT_TEXT(AxTipsCareerAndDressPart, kEquip, "JobAndPart")
AX_TIPS_SCRIPT_TEXT(AxTipsUseLevel, kEquip, "UseLevel")
AX_TIPS_SCRIPT_TEXT(AxTipsQulityLevel, kEquip, "QualityLevel")
AX_TIPS_SCRIPT_TEXT(AxTipsEndure, kEquip, "Endure")
AX_TIPS_SCRIPT_TEXT(AxTipsEquipNormalDesc, kEquip, "Desc")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsNormalDesc, kGoods, "NormalDesc")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsBGDesc, kGoods, "BGDesc")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsCDLeftTime, kGoods, "CDLeftTime")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsCountLimit, kGoods, "CountLimit")
AX_TIPS_SCRIPT_TEXT(AxTipsEquipName, kEquip, "Name")
AX_TIPS_SCRIPT_TEXT(AxTipsEquipEnhanceLevel, kEquip, "EnhanceLevel")
AX_TIPS_SCRIPT_TEXT(AxTipsGodAttr, kEquip, "GodAttr")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsRemarks, kGoods, "Remark")
AX_TIPS_SCRIPT_TEXT(AxTipsGoodsIcon, kGoods, "Icon")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipBase, kSkgmEquip, "base")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipEot, kSkgmEquip, "eot")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipDesc, kSkgmEquip, "desc")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipMiji, kSkgmEquip, "miji")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipAoyi, kSkgmEquip, "aoyi")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipMatrix, kSkgmEquip, "matrix")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipMatrixEndure, kSkgmEquip, "matrixendure")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipQuality, kSkgmEquip, "quality")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipName, kSkgmEquip, "name")
AX_TIPS_SCRIPT_TEXT(AxTipsSkgmTipAttachedGoods, kSkgmEquip, "attachedGoods")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsPartName, kSkgmGoods, "part")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsGS, kSkgmGoods, "GS")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsMinSKGMLevel, kSkgmGoods, "SKGMLevel")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsQuality, kSkgmGoods, "quality")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsAttr, kSkgmGoods, "attr")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsLatent, kSkgmGoods, "latent")
AX_TIPS_SCRIPT_TEXT(AxTipsSKGMGoodsBGDesc, kSkgmGoods, "BGDesc")
AX_TIPS_SCRIPT_TEXT(AxTipsGemExp, kGoods, "GemExp")
#undef AX_TIPS_SCRIPT_TEXT

const std::string& AxTipsBind::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  // Context 12 shows no bind state, and the script is not asked.
  if (!item || context == 12) return m_text;
  return TipsScriptText(m_text, item, context, TipsTextQuery::kEquip, "Bind");
}

const std::string& AxTipsEquipGS::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  // The cast serves only as a filter: an item that is not equipment gives "" without a script
  // call.
  if (!ZQItemCast<AxLocalEquip>(item)) return m_text;
  return TipsScriptText(m_text, item, context, TipsTextQuery::kEquip, "Gs");
}

const std::string& AxTipsSkgmEquipGS::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  if (!ZQItemCast<AxLocalEquip>(item)) return m_text;
  return TipsScriptText(m_text, item, context, TipsTextQuery::kEquip, "SkgmGs");
}

// ---- computed components

namespace {

// "\x01,<table id>,<slot>|" with the code of the header.
std::string TipsPreInfo(char code, int32_t tableId, int32_t slot) {
  // Code 1 with table id 1203 and slot 5 gives the byte 1 followed by ",1203,5|". The three
  // PreInfo components differ in this byte: 1 for equipment, 2 for goods, 3 for soul-gem goods.
  return std::string(1, code) + GeFormat(",%d,%d|", tableId, slot);
}

// The mount lines "<br><color|value=%s>LABEL<cursor|value=100,-1>VALUE<reset>".
std::string TipsMountLine(const std::string& colour, const char* label, const std::string& value) {
  // The cursor move sets the value in a column of its own, so the mount lines align whatever the
  // length of their labels. The closing reset keeps the colour from running into the next
  // fragment.
  return GeFormat("<br><color|value=%s>%s<cursor|value=%d,%d>%s<reset>", colour, label, 100, -1, value);
}

// A refined mount shows these figures in the colour of quality 2, an unrefined one in white.
std::string TipsMountColour(const AxMountGoods& mount) {
  return mount.GetPro().refine_count != 0 ? AxGetQualityText(2) : std::string("FFFFFFFF");
}

// AxTipsRightFunc prints at most one of these three hints.
const char* const kRightHintUse = "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击使用道具<><br></style>";
const char* const kRightHintCompose = "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击合成新物品<><br></style>";
const char* const kRightHintGuide = "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击获得帮助<><br></style>";

}  // namespace

const std::string& AxTipsPriceDesc::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  if (!item) return m_text;
  const std::string style = TipsLayout("EquipNormalStyle");
  // Both conditions are needed for a price; a zero price or a missing template flag gives the
  // "cannot be sold" line instead.
  if (item->GetSalePrice() != 0 && item->HasTemplateFlagC())
    m_text = GeFormat("<br><style|value=%s>%s %s", style, "出售价格",
                      AxFormatMoneyText(item->GetSalePrice(), item->GetMoneyKind(), true, true, false));
  else
    m_text = GeFormat("<br><anchor|value=2><style|value=%s>该物品无法出售<anchor|value=0>", style);
  return m_text;
}

const std::string& AxTipsEquipPreInfo::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  // Context 2 writes 0 in place of the table id, so the slot alone identifies the item there. Slot
  // 5 gives ",0,5|" after the code.
  if (item) m_text = TipsPreInfo('\x01', context == 2 ? 0 : item->GetTableId(), item->GetSlot());
  return m_text;
}

const std::string& AxTipsGoodsPreInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The table id is written in every context here, unlike in the equipment and soul-gem headers.
  if (item) m_text = TipsPreInfo('\x02', item->GetTableId(), item->GetSlot());
  return m_text;
}

const std::string& AxTipsSKGMGoodsPreInfo::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  if (item) m_text = TipsPreInfo('\x03', context == 2 ? 0 : item->GetTableId(), item->GetSlot());
  return m_text;
}

const std::string& AxTipsGoodsDescPos::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The fragment holds no words; it only resets the style and moves the cursor for whatever
  // follows. The item matters only by being there.
  if (item) m_text = GeFormat("<reset><cursor|value=%d,%d|scale=1>", 6, 85);
  return m_text;
}

const std::string& AxTipsNormalGoodsExtraInfo::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  // The used-up notice appears in context 9 alone; a count of 0 elsewhere stays silent.
  if (item && context == 9 && item->GetCount() == 0) m_text = "<br><color|value=FFFF0000>该物品已消耗完！";
  return m_text;
}

const std::string& AxTipsShopItemExtraInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // A null item and an item without shop data both leave the text empty.
  if (const AxShopItem* shop = item ? item->GetShopItem() : nullptr) m_text = shop->GetExtraInfo();
  return m_text;
}

const std::string& AxTipsLine::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  if (item) m_text = GeFormat("<br>%s", TipsLayout("EquipTipLine"));
  return m_text;
}

const std::string& AxTipsEquipRepairPrice::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const GeEquipData* equip = ZQItemCast<GeEquipData>(item);
  // The repair price is shown only for equipment and only while the operate mode is 1.
  if (!equip || GetGameOperateMode() != 1) return m_text;
  const int32_t price = equip->CalcRepairPrice();
  // A price of 0 or less gives no line.
  if (price > 0) m_text = "<br>修理价格 " + AxFormatMoneyText(price, 1, true, true, false);
  return m_text;
}

const std::string& AxTipsPosGoodsPosInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxPositionGoods* goods = ZQItemCast<AxPositionGoods>(item);
  if (!goods) return m_text;
  std::string map = goods->GetMapName();
  if (map.empty()) map = "未知地图";
  const std::string style = TipsLayout("EquipGemStyle");
  // Goods of type 7 name the map alone; others add their stored position, turned into grid
  // coordinates first.
  if (goods->GetGoodsType() == 7) {
    m_text = GeFormat("<br><style|value=%s>隐约记录着:%s", style, map);
  } else {
    int32_t x = int32_t(goods->GetPro().pos_x), y = int32_t(goods->GetPro().pos_y);
    TipsToGrid(x, y);
    m_text = GeFormat("<br><style|value=%s>隐约记录着:%s(%d,%d)", style, map, x, y);
  }
  return m_text;
}

const std::string& AxTipsNormalGoodsPosInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxLocalGoods* goods = ZQItemCast<AxLocalGoods>(item);
  // Despite the general class name, only family gathering goods get a line.
  if (!goods || !goods->IsFamilyGatheringGoods()) return m_text;
  const GePathListTable* paths = FindStoredTable<GePathListTable>();
  for (int32_t index = 0; index < 2; ++index) {
    int32_t positionId = 0, unused = 0;
    // An index without values, or whose path record is missing, is passed over. If only index 0
    // resolves, its line stays; if both do, the one of index 1 is shown.
    if (!goods->GetPositionValues(index, positionId, unused)) continue;
    const PathListEntry* entry = paths ? paths->FindRecord(positionId) : nullptr;
    if (!entry || !entry->record) continue;
    int32_t x = entry->record->PosX, y = entry->record->PosY;
    TipsToGrid(x, y);
    // A later entry in use replaces the earlier line.
    m_text = GeFormat("<br><style|value=%s>隐约记录着:%s(%d,%d)", TipsLayout("EquipGemStyle"),
                      TipsMapNameOr(entry->record->MapID), x, y);
  }
  return m_text;
}

const std::string& AxTipsPortalEndure::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxLocalGoods* goods = ZQItemCast<AxLocalGoods>(item);
  int32_t current = 0, maximum = 0;
  // The figures come from GetPortalEndure, not from the item, so two portal goods show the same
  // endurance. The type test comes first, so other goods never ask for it.
  if (goods && goods->GetGoodsType() == 9 && GetPortalEndure(current, maximum))
    m_text = GeFormat("<br><style|value=%s>耐久度: %d/%d", TipsLayout("EquipEndureStyle"), current, maximum);
  return m_text;
}

const std::string& AxTipsMountGoodsExtraInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The casts give each %d a plain int32_t whatever the width of the record's field.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = GeFormat("<br><color|value=%s>速度  %d<br>被击下概率  %d<br>", "FF00FF00", int32_t(mount->GetPro().speed),
                      int32_t(mount->GetPro().drop_down_rate));
  return m_text;
}

const std::string& AxTipsDynamicGoodsExtraInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const GeDynamicItem* dynamic = ZQItemCast<GeDynamicItem>(item);
  if (!dynamic) return m_text;
  const std::string style = TipsLayout("EquipGemStyle");
  // The lines are gathered apart so that the heading is written only when there is at least one
  // attribute.
  std::string lines;
  for (const auto& [name, value] : dynamic->GetTipsAttributes())
    lines += GeFormat("<br><style|value=%s>    %s  %d", style, name, value);
  if (!lines.empty()) m_text = GeFormat("<br><style|value=%s>%s", style, "使用获得:") + lines;
  return m_text;
}

const std::string& AxTipsGoodsUseTime::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const GeGoodsData* goods = ZQItemCast<GeGoodsData>(item);
  if (!goods) return m_text;
  const int32_t uses = GoodsBasicI32(goods->GetGoodsEntry(), kTipsUsesPerItemAt);
  // The maximum is the stack's total: 5 items with 3 uses each and a use count of 13 read 13/15.
  // The count is widened to 64 bits so a large stack cannot overflow the product.
  if (goods->GetCount() > 0 && uses > 0)
    m_text = GeFormat("<br><color|value=%s>剩余次数  %d/%d", "FF00FF00", int32_t(goods->GetUseCount()),
                      int64_t(goods->GetCount()) * uses);
  return m_text;
}

const std::string& AxTipsItemExpireTime::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // Either an expiry time or a time limit is enough; both go to the script, which words the line.
  if (item && (item->GetExpireTime() != 0 || item->GetTimeLimit() > 0))
    m_text = tips_script::GetTimeLimitTipString(item->GetTimeLimit(), item->GetExpireTime());
  return m_text;
}

const std::string& AxTipsEquipHolesCount::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // Equipment of this class without a template still gets its line, with 0 holes.
  if (const AxShikigamiEquip* equip = ZQItemCast<AxShikigamiEquip>(item))
    m_text = GeFormat("<br><color|value=%s>拥有凹槽 %d", "FFFFFFFF",
                      equip->GetTemplate() ? equip->GetTemplate()->holeCount : 0);
  return m_text;
}

const std::string& AxTipsMountName::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item);
  if (!mount) return m_text;
  // The title font is opened before the name and the default font restored after it, so the
  // fragments that follow are not drawn as titles.
  m_text = TipsLayout("TitleFont");
  // The name may come from another player's link data.
  m_text += GeFormat("<cursor|value=%d,%d><color|value=%s>%s", 10, 8, AxGetQualityText(mount->GetQuality()),
                     GeEscapeMarkupText(mount->GetMountName()));
  m_text += TipsLayout("DefaultFont");
  return m_text;
}

const std::string& AxTipsMountBindAndKindName::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item);
  if (!mount) return m_text;
  // Asks for the bind text directly, so the exception AxTipsBind makes for context 12 does not
  // apply to mounts.
  m_text = tips_script::GetEquipTipString("Bind", mount->GetHandle(), context);
  m_text += GeFormat("<br><style|value=V5_Tips_Equip_Text_White><color|value=%s>%s", "FFFFFFFF", mount->GetKindName());
  m_text += "<br><br>";
  return m_text;
}

const std::string& AxTipsMountPowerInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // Laid out like TipsMountLine but with three leading breaks instead of one.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = GeFormat("<br><br><br><color|value=%s>炼化<cursor|value=%d,%d>%s<reset>", "FFFFFFFF", 100, -1,
                      mount->GetRefineStars());
  return m_text;
}

const std::string& AxTipsMountReqLevel::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // Without a level row the required level is shown as 0.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine("FFFFFFFF", "骑乘等级", std::to_string(mount->GetLevelRow() ? mount->GetLevelRow()->reqLevel : 0));
  return m_text;
}

const std::string& AxTipsMountLevel::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine("FFFFFFFF", "坐骑等级", std::to_string(int32_t(mount->GetPro().level)));
  return m_text;
}

const std::string& AxTipsMountSex::BuildText(const ZQItem* item, int32_t) {
  static const char* const kSexes[3] = {"未定义", "雄性", "雌性"};
  m_text.clear();
  const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item);
  // kSexes has entries 0 to 2, so the bound must change with the table; a greater value gives no
  // line.
  if (mount && mount->GetPro().gender <= 2) m_text = TipsMountLine("FFFFFFFF", "性别", kSexes[mount->GetPro().gender]);
  return m_text;
}

const std::string& AxTipsMountBreedInfo::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The first figure is the mount's own, the second the limit from its level row, or 0 without
  // one.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine("FFFFFFFF", "繁殖能力",
                       GeFormat("%d/%d", int32_t(mount->GetPro().breed_capability),
                                mount->GetLevelRow() ? mount->GetLevelRow()->breedLimit : 0));
  return m_text;
}

const std::string& AxTipsMountSpeed::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // Speed, bravery, stability and next form take the refine-dependent colour; the other mount
  // lines stay white.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine(TipsMountColour(*mount), "速度", std::to_string(int32_t(mount->GetPro().speed)));
  return m_text;
}

const std::string& AxTipsMountBravery::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine(TipsMountColour(*mount), "胆气", std::to_string(int32_t(mount->GetPro().bravery)));
  return m_text;
}

const std::string& AxTipsMountStable::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The figure is drop_down_rate, the field that AxTipsMountGoodsExtraInfo prints under a
  // different label.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine(TipsMountColour(*mount), "稳定", std::to_string(int32_t(mount->GetPro().drop_down_rate)));
  return m_text;
}

const std::string& AxTipsMountNextKindName::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The line is written for every mount, whatever GetNextKindName returns.
  if (const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item))
    m_text = TipsMountLine(TipsMountColour(*mount), "下个形态", mount->GetNextKindName());
  return m_text;
}

const std::string& AxTipsRightFunc::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  // The entry is found through the table id, so the item's class plays no part; an id without a
  // goods entry gives no hint.
  const taggoods_info* entry = item ? FindGoodsEntry(item->GetTableId()) : nullptr;
  if (!entry) return m_text;
  // The order sets the priority: goods that can be used show the use hint even when they can also
  // be composed. The script is asked about a guide only when neither applies.
  if (GoodsBasicI32(entry, kGoodsUseTypeAt) > 0)
    m_text = kRightHintUse;
  else if (entry->transfer && RecordI32(entry->transfer, kTipsComposeTypeAt) == 1)
    m_text = kRightHintCompose;
  else if (tips_script::CheckItemHasGuide(item->GetHandle()))
    m_text = kRightHintGuide;
  return m_text;
}
