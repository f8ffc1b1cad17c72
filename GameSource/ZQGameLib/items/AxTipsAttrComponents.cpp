// The equipment attribute components: base attributes with and without the enhancement bonus,
// appended attributes (plain and soul-gem), gem holes and the suit block. Values grow from a base
// and a growth per level, both in ten-thousandths; the enhanced level E is the score level and the
// plain level P the attribute level less 1.
#include <algorithm>
#include <map>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeFormat.h"

using namespace item_tables;

namespace {

// The base-attribute pair values are taken in unsigned 32-bit arithmetic.
uint32_t TipsUnsignedGrowth(const tagResEquipmentBaseAttr& row, int32_t level) {
  // The sum is taken modulo 2^32 before the division, while TipsGrowthValue works in 64 bits; the
  // two agree as long as the true sum lies from 0 to 2^32 - 1. With base 50000, growth 10000 and
  // level 4 it is (50000 + 10000 x 5) / 10000 = 10. Level -1 leaves the base alone.
  return (uint32_t(row.field[3]) + uint32_t(row.field[4]) * uint32_t(level + 1)) / 10000u;
}

int32_t TipsSignedGrowth(const tagResEquipmentBaseAttr& row, int32_t level) {
  return TipsGrowthValue(row.field[3], row.field[4], level);
}

// An appended attribute row of table 25: its type and the values at E and at P.
struct TipsAppendValue {
  // TipsFindAppendValue writes this before it has checked the range, so the struct holds good
  // values only after it returned true.
  int32_t type = 0;
  // The value at E includes the enhancement; atE less atP is the bonus shown in brackets.
  int32_t atE = 0;
  int32_t atP = 0;
};

// Fails for a missing table or row, a type outside 2 to 36, a negative level or a negative
// enhanced value; callers then leave the line out. With base 100000, growth 20000, E = 7 and P = 4
// it gives atE = 26 and atP = 20, which AxTipsAppendAttr shows as 20(+6).
bool TipsFindAppendValue(int32_t id, int32_t levelE, int32_t levelP, TipsAppendValue& out) {
  const AxDataEquipParam* params = FindStoredTable<AxDataEquipParam>();
  const auto* row = params ? params->FindRow(id) : nullptr;
  if (!row) return false;
  out.type = RecordI32(row, kParamTypeAt);
  // P is the attribute level less 1, so an item at attribute level 0 arrives here with -1 and
  // shows no appended attributes.
  if (out.type < 2 || out.type > 36 || levelE < 0 || levelP < 0) return false;
  const int32_t base = RecordI32(row, kParamBaseAt), growth = RecordI32(row, kParamGrowthAt);
  out.atE = TipsGrowthValue(base, growth, levelE);
  out.atP = TipsGrowthValue(base, growth, levelP);
  return out.atE >= 0;
}

// The shared builder of both base-attribute components. The caller passes its own m_text as out,
// so the returned reference lives as long as that component. With bonus the plain value and the
// enhancement are split, as in 20(+6); without it only the enhanced value is printed.
const std::string& TipsBaseAttributes(std::string& out, const ZQItem* item, bool bonus) {
  out.clear();
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  const AxDataEquipmentBaseAttr* bases = FindStoredTable<AxDataEquipmentBaseAttr>();
  if (!equip || !equip->GetTemplate() || !bases) return out;
  const int32_t career = equip->GetCareer(), part = equip->GetTemplate()->part;
  const int32_t levelE = equip->GetScoreLevel(), levelP = equip->GetAttributeLevel() - 1;
  // The zero tests below look at unscaled values, so a ratio of 0 from a failed script call still
  // gives lines, with 0 as their figures.
  const float ratio = GetEquipBaseAttrRatio(equip->GetQuality());
  const std::string style = GetTipsLayoutString("EquipNormalStyle");
  // Rows 1 and 2 make one range line, rows 3 and 4 another. The higher-numbered row of a pair
  // stands left of the dash, and the lower number selects the name.
  for (int32_t first : {1, 3}) {
    const tagResEquipmentBaseAttr* rowB = bases->Find(career, part, first);
    const tagResEquipmentBaseAttr* rowA = bases->Find(career, part, first + 1);
    if (!rowA || !rowB || levelP < 0) continue;
    const uint32_t a = TipsUnsignedGrowth(*rowA, levelE), b = TipsUnsignedGrowth(*rowB, levelE);
    // Only a pair with both ends 0 is dropped; a range such as 0-5 is still shown.
    if (a == 0 && b == 0) continue;
    const std::string name = tips_script::EquipBaseAttrName(first);
    if (name.empty()) continue;
    if (!bonus) {
      out += GeFormat("<br><style|value=%s>%s %d-%d", style, name, TipsScaled(a, ratio), TipsScaled(b, ratio));
      continue;
    }
    const uint32_t aP = TipsUnsignedGrowth(*rowA, levelP), bP = TipsUnsignedGrowth(*rowB, levelP);
    // Plain value and bonus are scaled and truncated one by one, so they can add up to less than
    // the scaled total: plain 5 and enhanced 10 at ratio 1.5 give 7(+7), while 10 alone gives 15.
    // The differences are taken in double because unsigned subtraction would wrap when the
    // enhanced value is the smaller one.
    if (a > aP)
      out += GeFormat("<br><style|value=%s>%s %d(+%d)-%d(+%d)", style, name, TipsScaled(aP, ratio),
                      TipsScaled(double(a) - double(aP), ratio), TipsScaled(bP, ratio),
                      TipsScaled(double(b) - double(bP), ratio));
    else
      out += GeFormat("<br><style|value=%s>%s %d-%d", style, name, TipsScaled(aP, ratio), TipsScaled(bP, ratio));
  }
  // Numbers 5 and 6 are single figures with signed growth, so a negative value is possible and is
  // printed; only an exact 0 is left out.
  for (int32_t number : {5, 6}) {
    const tagResEquipmentBaseAttr* row = bases->Find(career, part, number);
    if (!row || levelP < 0) continue;
    const int32_t v = TipsSignedGrowth(*row, levelE);
    if (v == 0) continue;
    const std::string name = tips_script::EquipBaseAttrName(number);
    if (name.empty()) continue;
    const int32_t vP = TipsSignedGrowth(*row, levelP);
    if (!bonus)
      out += GeFormat("<br><style|value=%s>%s %d", style, name, TipsScaled(v, ratio));
    else if (vP < v)
      out += GeFormat("<br><style|value=%s>%s %d(+%d)", style, name, TipsScaled(vP, ratio),
                      TipsScaled(double(v) - double(vP), ratio));
    else
      out += GeFormat("<br><style|value=%s>%s %d", style, name, TipsScaled(vP, ratio));
  }
  // Each line opens with its own break; the closing one is added only when something was written,
  // so an empty block takes no space in the tooltip.
  if (!out.empty()) out += "<br>";
  return out;
}

// The goods name without its last bracketed part, when "(" comes before the last ")".
std::string TipsStripBracketedPart(const std::string& name) {
  // "Gem(Lv3)" becomes "Gem" and "A(b)c" becomes "Ac". Only ASCII brackets count; full-width ones
  // stay in the name.
  const size_t open = name.rfind('('), close = name.rfind(')');
  if (open == std::string::npos || close == std::string::npos || open > close) return name;
  return name.substr(0, open) + name.substr(close + 1);
}

// Indexed by soul k. This is also the order of activation that AxTipsSuitAttr enforces through
// lit.
constexpr const char* kTipsSoulNames[3] = {"命魂", "地魂", "天魂"};
constexpr const char* kTipsElementNames[6] = {"", "青龙", "朱雀", "白虎", "玄武", "麒麟"};
// Indexed by element value 0 to 5, like kTipsElementNames and the lit table, so the three must
// keep the same order. Entry 0 also stands for a suit part that is not worn.
constexpr const char* kTipsSoulIconsUnlit[6] = {"Tips_V50.Tips_Soul_Empty",     "Tips_V50.Tips_Soul_Blue_00",
                                            "Tips_V50.Tips_Soul_Red_00",    "Tips_V50.Tips_Soul_White_00",
                                            "Tips_V50.Tips_Soul_Purple_00", "Tips_V50.Tips_Soul_Gold_00"};
constexpr const char* kTipsSoulIconsLit[6] = {"Tips_V50.Tips_Soul_Empty",     "Tips_V50.Tips_Soul_Blue_01",
                                          "Tips_V50.Tips_Soul_Red_01",    "Tips_V50.Tips_Soul_White_01",
                                          "Tips_V50.Tips_Soul_Purple_01", "Tips_V50.Tips_Soul_Gold_01"};
constexpr const char* kTipsSoulOrderNotice = "(套装的三魂属性需要依次激活)";

const char* TipsElementName(int32_t value) { return value >= 0 && value <= 5 ? kTipsElementNames[value] : ""; }

// The element value of an equipment item for soul k; has is false past the end of its list.
int32_t TipsElementValue(const AxLocalEquip& equip, int32_t k, bool* has = nullptr) {
  // A stored 0 and a missing entry both return 0; a caller that must tell them apart passes has. A
  // negative k becomes a huge size_t and counts as outside.
  const auto& list = equip.GetElementAttributes();
  const bool inside = size_t(k) < list.size();
  if (has) *has = inside;
  return inside ? int32_t(list[size_t(k)]) : 0;
}

// The suit's choice for soul k and an element value (from 1); null outside the stored lists.
const EquipSetElementValue* TipsSoulChoice(const EquipSetInfo& suit, int32_t k, int32_t value) {
  // Element values count from 1 and the list from 0, so value 3 reads values[2]. The pointer leads
  // into the suit's own list and is not the caller's to free.
  if (size_t(k) >= suit.elements.size() || value < 1) return nullptr;
  const auto& values = suit.elements[size_t(k)].values;
  return size_t(value - 1) < values.size() ? &values[size_t(value - 1)] : nullptr;
}

}  // namespace

const std::string& AxTipsEquipBaseAttr::BuildText(const ZQItem* item, int32_t) {
  return TipsBaseAttributes(m_text, item, true);
}

const std::string& AxTipsEquipSkgmBaseAttr::BuildText(const ZQItem* item, int32_t) {
  return TipsBaseAttributes(m_text, item, false);
}

const std::string& AxTipsAppendAttr::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  if (!equip) return m_text;
  // Both levels go to TipsFindAppendValue, which rejects the row if either is negative.
  const int32_t levelE = equip->GetScoreLevel(), levelP = equip->GetAttributeLevel() - 1;
  const std::string style = GetTipsLayoutString("EquipAppendAttrStyle");
  for (int32_t id : equip->GetAttributeIds()) {
    TipsAppendValue v;
    if (!TipsFindAppendValue(id, levelE, levelP, v)) continue;
    const std::string name = tips_script::GetSecondLevelAddAttrAffixName(v.type);
    if (name.empty()) continue;
    if (v.atP < v.atE)
      m_text += GeFormat("<br><style|value=%s>%s%d(+%d)", style, name, v.atP, v.atE - v.atP);
    else
      m_text += GeFormat("<br><style|value=%s>%s%d", style, name, v.atP);
  }
  return m_text;
}

// Each line shows the whole enhanced value, then the attached goods' bonus for the same attribute
// type. Bonuses that found no row get lines of their own at the end.
const std::string& AxTipsSkgmAppendAttr::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxShikigamiEquip* equip = ZQItemCast<AxShikigamiEquip>(item);
  if (!equip) return m_text;
  const AxAttachedGoods& attached = equip->GetAttachedGoods();
  // The keys are attribute types in the same numbering as the rows of the parameter table, which
  // is how a bonus finds its row.
  std::map<int32_t, int32_t> bonus = {{11, attached.strength},
                                      {12, attached.endurance},
                                      {13, attached.intelligence},
                                      {14, attached.spirit},
                                      {15, attached.luck}};
  const int32_t levelE = equip->GetScoreLevel(), levelP = equip->GetAttributeLevel() - 1;
  const std::string style = GetTipsLayoutString("EquipAppendAttrStyle");
  bool first = true;
  for (int32_t id : equip->GetAttributeIds()) {
    TipsAppendValue v;
    if (!TipsFindAppendValue(id, levelE, levelP, v)) continue;
    const std::string name = tips_script::GetSKGMSecondLevelAddAttrAffixName(v.type);
    if (name.empty()) continue;
    // Breaks stand only between lines here, while AxTipsAppendAttr opens each line with one; the
    // flag runs on into the second loop.
    if (!first) m_text += "<br>";
    first = false;
    m_text += GeFormat("<style|value=%s>%s %d", style, name, v.atE);
    auto it = bonus.find(v.type);
    if (it != bonus.end() && it->second > 0) {
      m_text += GeFormat("<tab|value=92>(+%d)", it->second);
      // Zeroing marks the bonus as shown. Otherwise a second row of the same type would repeat it,
      // and so would the loop below.
      it->second = 0;
    }
  }
  // What is left comes out in ascending type order, including bonuses whose row was skipped above
  // for a bad value or a missing name.
  for (const auto& [type, value] : bonus) {
    if (value <= 0) continue;
    const std::string name = tips_script::GetSKGMSecondLevelAddAttrAffixName(type);
    if (name.empty()) continue;
    if (!first) m_text += "<br>";
    first = false;
    m_text += GeFormat("<style|value=%s>%s<tab|value=92>(+%d)", style, name, value);
  }
  return m_text;
}

const std::string& AxTipsGemEnchaseAttr::BuildText(const ZQItem* item, int32_t) {
  m_text.clear();
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  if (!equip) return m_text;
  const GeGoodsBasicTable* goodsTable = FindStoredTable<GeGoodsBasicTable>();
  const int32_t iconSize = GetTipsLayoutInt("GemIconSize");
  const std::string gemStyle = GetTipsLayoutString("EquipGemStyle");
  const std::vector<int32_t>& gems = equip->GetGemIds();
  std::string result;
  // The hole count sets the number of rounds, not the gem list: a hole past the list's end reads
  // as empty, and gems beyond the count are ignored.
  for (int32_t hole = 0; hole < equip->GetValidHole(); ++hole) {
    const int32_t gem = size_t(hole) < gems.size() ? gems[size_t(hole)] : 0;
    if (gem <= 0) {
      result += GeFormat("<br><img|size=%d,%d|file=Tips_V50.Prop_glob_Small><style|value=%s> 未镶嵌", iconSize,
                         iconSize, gemStyle);
      continue;
    }
    const AxEnchaseEntry* enchase = FindEnchase(gem);
    const taggoods_info* goods = goodsTable ? goodsTable->FindRow(gem) : nullptr;
    const char* goodsName = goods ? goodsTable->GetBasicText(*goods, kGoodsNameAt) : "";
    // A gem without an enchase row, goods row or name gives no line at all; it is not shown as an
    // empty hole.
    if (!enchase || !enchase->row || !goods || !goodsName || !*goodsName) continue;
    const std::string name = TipsStripBracketedPart(goodsName);
    const int32_t quality = GoodsBasicI32(goods, kGoodsQualityAt);
    const char* icon = goodsTable->GetBasicText(*goods, kGoodsIconAt);
    // A gem can give up to two lines, one for each bonus entry whose value type is 1 or 2.
    for (int entry : {kEnchaseBonus1, kEnchaseBonus2}) {
      const int32_t* f = enchase->row->field + entry;  // attribute id, value type, value
      if (f[1] != 1 && f[1] != 2) continue;
      const std::string attrName = tips_script::GetEquipAddAttrName(f[0]);
      if (attrName.empty()) continue;
      result += GeFormat("<br><img|size=%d,%d|file=%s|quality=%s|goods=1|scale=1|showBG=0><style|value=%s> %s:%s ",
                         iconSize, iconSize, icon ? icon : "", AxGetQualityText(quality),
                         GetTipsLayoutString(GeFormat("GemTextStyle%d", quality).c_str()), name, attrName);
      // A value of 8 reads "+8" for type 1 and "+%8" for type 2.
      result += GeFormat(f[1] == 1 ? "+%d" : "+%%%d", f[2]);
    }
  }
  // The anchor pair wraps the whole block and is left out with it, so an item without lines
  // returns "".
  if (!result.empty()) m_text = "<anchor|value=32>" + result + "<anchor|value=0><br>";
  return m_text;
}

const std::string& AxTipsSuitAttr::BuildText(const ZQItem* item, int32_t context) {
  m_text.clear();
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  const int32_t suitId = equip ? equip->GetSuitId() : 0;
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  const EquipSetInfo* suit = suitId && sets ? sets->FindSet(suitId) : nullptr;
  if (!suit) return m_text;
  const uint64_t playerId = GetMainPlayerId();
  // Context 4 takes the other player's equipment. Elsewhere the main player's container is looked
  // up, and a player id of 0 gives none. Without a container the block stays empty, even in
  // contexts that do not read its slots.
  const GeInfoDataBase* container =
      context == 4 ? GetOtherPlayerEquipContainer() : playerId ? FindContainerData(playerId) : nullptr;
  if (!container) return m_text;

  // The worn parts of the suit, keyed by part.
  std::map<int32_t, const AxLocalEquip*> worn;
  auto partOf = [](const AxLocalEquip& e) { return e.GetTemplate() ? e.GetTemplate()->part : 0; };
  // In these four contexts the suit's pieces are counted from slots 0 to 19 of the container. In
  // others the item stands alone, so the count is 1.
  if (context == 2 || context == 3 || context == 4 || context == 14) {
    for (int32_t slot = 0; slot < 20; ++slot) {
      const AxLocalEquip* e = ZQItemCast<AxLocalEquip>(container->GetItemAt(slot));
      if (!e || e->GetSuitId() != suitId) continue;
      const int32_t part = partOf(*e);
      // A second piece of the same part is filed under part + 1, so two pieces of part 7 take keys
      // 7 and 8. A key already present keeps its first piece.
      worn.emplace(worn.count(part) ? part + 1 : part, e);
    }
  } else {
    worn.emplace(partOf(*equip), equip);
  }
  const int32_t c = int32_t(worn.size()), n = suit->pieceCount;

  bool active[3], lit[3] = {false, false, false};
  int32_t firstValue[3];
  for (int32_t k = 0; k < 3; ++k) {
    firstValue[k] = worn.empty() ? 0 : TipsElementValue(*worn.begin()->second, k);
    // A soul is active when the worn pieces all agree on its element value. With nothing worn this
    // is true with value 0, and the soul loop below then skips it.
    active[k] = std::all_of(worn.begin(), worn.end(),
                            [&](const auto& w) { return TipsElementValue(*w.second, k) == firstValue[k]; });
    // An incomplete set cannot activate a soul: 5 of 8 pieces that all carry value 2 leave it
    // inactive. Value 0 stays active on purpose of the later test, which drops it without a line.
    if (c < n && c != 0 && firstValue[k] > 0) active[k] = false;
  }

  const std::string disable = GetTipsLayoutString("EquipDisableStyle");
  std::string souls;
  for (int32_t k = 0; k < 3; ++k) {
    // An inactive soul is shown in the disabled style from the item's own element value, with a
    // script text after it. That "Sprite" query takes the soul index in place of the handle and
    // the element value in place of the context.
    if (!active[k]) {
      bool has = false;
      const int32_t own = TipsElementValue(*equip, k, &has);
      const EquipSetElementValue* choice = has ? TipsSoulChoice(*suit, k, own) : nullptr;
      if (!choice) continue;
      const std::string name = tips_script::GetSecondLevelAddAttrAffixName(choice->a);
      if (name.empty()) continue;
      souls += GeFormat("<br><style|value=%s>%s%s：%s%d<br>%s", disable, kTipsSoulNames[k], TipsElementName(own), name,
                        choice->b, tips_script::GetEquipTipString("Sprite", uint32_t(k), own));
      continue;
    }
    if (firstValue[k] <= 0) continue;
    // A soul lights only when the one before it is lit. With values 1, 0, 3 on a full set the
    // first is lit, the second skipped, and the third dimmed with the order notice. This is set
    // before the choice is checked, so a missing choice does not break the chain.
    lit[k] = k == 0 || lit[k - 1];
    const EquipSetElementValue* choice = TipsSoulChoice(*suit, k, firstValue[k]);
    if (!choice || choice->a < 2 || choice->a > 36) continue;
    const std::string name = tips_script::GetSecondLevelAddAttrAffixName(choice->a);
    if (name.empty()) continue;
    const std::string style = lit[k] ? GetTipsLayoutString("EquipFiveElementStyle") : disable;
    souls += GeFormat("<br><style|value=%s>%s%s：%s%d", style, kTipsSoulNames[k], TipsElementName(firstValue[k]), name,
                      choice->b);
    if (!lit[k]) souls += GeFormat("<br>%s", kTipsSoulOrderNotice);
  }

  std::string bonuses;
  const std::string appendStyle = GetTipsLayoutString("EquipAppendAttrStyle");
  for (const AxSuitAttr& bonus : suit->bonuses) {
    if (bonus.attrValue == 0) continue;
    const std::string name = tips_script::GetSecondLevelAddAttrAffixName(bonus.attrType);
    if (name.empty()) continue;
    // With 4 pieces worn, the bonuses for 2 and 4 parts use the normal style and the one for 6 the
    // disabled style.
    bonuses += GeFormat("<br><style|value=%s>(%d) 套装：%s%d", c < bonus.partCount ? disable : appendStyle,
                        bonus.partCount, name, bonus.attrValue);
  }

  std::string parts;
  const std::string partStyle = GetTipsLayoutString("EquipSuitPartStyle");
  const size_t soulCount = suit->elements.size();
  for (const EquipSetPiece& setPart : suit->pieces) {
    // Matches the keys made above, so a second piece of a part is found by the suit entry numbered
    // part + 1.
    auto it = worn.find(setPart.part);
    const std::string& style = it == worn.end() ? disable : partStyle;
    parts += GeFormat("<br><style|value=%s>  %s", style, setPart.text);
    if (soulCount == 0) continue;
    parts += " [";
    for (size_t j = 0; j < soulCount; ++j) {
      if (it == worn.end()) {
        parts += GeFormat(" <img|size=14,14|file=%s> ", kTipsSoulIconsUnlit[0]);
        continue;
      }
      const int32_t v = TipsElementValue(*it->second, int32_t(j));
      if (v < 0 || v > 5) {
        parts += " <img|size=14,14|file=Tips_V50.Tips_Soul_Unknown> ";
        continue;
      }
      // The suit may store more than three souls while active and lit have three entries, hence
      // the bound on j. The soul loop must have run before this, as it fills lit.
      const bool litIcon = j < 3 && active[j] && lit[j] && v > 0;
      parts += GeFormat(" <img|size=14,14|file=%s> ", litIcon ? kTipsSoulIconsLit[v] : kTipsSoulIconsUnlit[v]);
    }
    parts += GeFormat("<style|value=%s>]", style);
  }

  m_text = GeFormat("<br>%s", GetTipsLayoutString("EquipTipLine"));
  m_text += GeFormat("<br><style|value=%s>%s(%d/%d)", GetTipsLayoutString("EquipSuitNameStyle"), suit->name, c, n);
  // The souls come last in the text although they are built first.
  m_text += parts + bonuses + souls;
  return m_text;
}
