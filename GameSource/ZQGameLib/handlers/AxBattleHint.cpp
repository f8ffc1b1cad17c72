/*
 * Fills log records and turns them into the lines the scripts show. A setter stores the kind and
 * the matching member of the values union, or a finished text; FormatText switches on the kind and
 * reads that same member, so kind and values must always be set together. AddBattleHint formats
 * the record and hands kind and line to the script. Mark-up is escaped when the line is built, so
 * the name fields hold raw text.
 */
#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"

#include <cstring>
#include <string_view>

#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"

namespace {

// Taking the array by reference keeps sizeof at the full 32 bytes, where a pointer would give only
// its own size. A null text leaves the field empty.
void CopyName(char (&field)[AxBattleHint::kNameSize], const char* text) {
  field[0] = '\0';
  CopyStringTruncated(field, sizeof field, text ? text : "");
}

// A name field up to its terminator (fields may be filled directly, without one), escaped for the
// mark-up the hint is shown in: names come from the server and other players.
std::string Name(const char (&field)[AxBattleHint::kNameSize]) {
  return GeEscapeMarkupText(std::string_view(field, strnlen(field, sizeof field)));
}
// An item name as a link's text attribute, in brackets.
std::string LinkText(const char (&field)[AxBattleHint::kNameSize]) {
  // The brackets are added before the conversion, so the whole label is encoded as one attribute
  // value.
  return GeMarkupAttributeValue("[" + std::string(field, strnlen(field, sizeof field)) + "]");
}

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1
// and low 5 give 4294967301.
int64_t Join(uint32_t low, uint32_t high) { return int64_t((uint64_t(high) << 32) | low); }

}  // namespace

void AxBattleHint::SetExp(uint32_t expLow, uint32_t expHigh, uint32_t bonusLow, uint32_t bonusHigh) {
  kind = 2;
  values.experience = {expLow, expHigh, bonusLow, bonusHigh};
}

// A null player selects the gain member, any other the otherGain member. The choice must agree
// with the kind, because FormatText reads gain for 6 and 7 and otherGain for 8 and 9.
void AxBattleHint::SetGain(int32_t gainKind, int32_t key, const char* player, const char* item, int32_t count,
                           const char* data, const char* style) {
  kind = gainKind;
  values = Values{};
  if (player) {
    values.otherGain.key = key;
    CopyName(values.otherGain.player, player);
    CopyName(values.otherGain.item, item);
    values.otherGain.count = count;
  } else {
    values.gain.key = key;
    CopyName(values.gain.item, item);
    values.gain.count = count;
  }
  // Without both parts the old link is cleared, so a reused record cannot show the previous item's
  // link.
  if (data && style) {
    linkData = data;
    linkStyle = style;
  } else {
    linkData.clear();
    linkStyle.clear();
  }
}

void AxBattleHint::SetGoodsGain(int32_t key, const char* name, int32_t count, const char* data, const char* style) {
  SetGain(6, key, nullptr, name, count, data, style);
}

void AxBattleHint::SetEquipGain(int32_t key, const char* name, int32_t count, const char* data, const char* style) {
  SetGain(7, key, nullptr, name, count, data, style);
}

void AxBattleHint::SetOtherGoodsGain(int32_t key, const char* player, const char* item, int32_t count,
                                     const char* data, const char* style) {
  // A null player becomes an empty name here; passed on as null, it would fill the gain member
  // while kind 8 is read as otherGain.
  SetGain(8, key, player ? player : "", item, count, data, style);
}

void AxBattleHint::SetOtherEquipGain(int32_t key, const char* player, const char* item, int32_t count,
                                     const char* data, const char* style) {
  SetGain(9, key, player ? player : "", item, count, data, style);
}

void AxBattleHint::SetKill(const char* first, const char* second) {
  kind = 12;
  CopyName(values.names.first, first);
  CopyName(values.names.second, second);
}

void AxBattleHint::SetText(const char* value) {
  kind = 10;
  text = value ? value : "";
}

void AxBattleHint::SetChatText(const char* name, const char* value) {
  // An early return leaves the record as it was: a new one keeps kind 0 and shows nothing, a
  // reused one keeps its earlier content. The reputation setters do the same.
  if (!name || !*name) return;
  kind = 14;
  text = GeFormat("<superlink|type=%d|text=%s>:%s", kLinkTypeName, GeMarkupAttributeValue(name), value ? value : "");
}

void AxBattleHint::SetReputationSwitch(const char* faction, int32_t on) {
  if (!faction) return;
  kind = 15;
  CopyName(values.reputation.faction, faction);
  values.reputation.value = on;
}

void AxBattleHint::SetReputationChange(const char* faction, int32_t amount) {
  if (!faction) return;
  kind = 16;
  CopyName(values.reputation.faction, faction);
  values.reputation.value = amount;
}

void AxBattleHint::SetReputationRank(const char* faction, const char* rankName) {
  if (!faction || !rankName) return;
  kind = 17;
  CopyName(values.rank.faction, faction);
  CopyName(values.rank.rank, rankName);
}

// No value means nothing to show, which differs from an empty text: SetText with an empty string
// still yields a line. Kinds 1, 3, 4, 11 and 13 have no setter, so their sender fills the fields
// directly.
std::optional<std::string> AxBattleHint::FormatText() const {
  switch (kind) {
    case 1:
      return GeFormat("%s对[%s]造成[%d]点伤害", Name(values.damage.attacker), Name(values.damage.target), values.damage.damage);
    case 2: {
      const Experience& e = values.experience;
      const int64_t experience = Join(e.expLow, e.expHigh), bonus = Join(e.bonusLow, e.bonusHigh);
      if (experience == 0) return std::nullopt;
      // The total includes the bonus, so the two are shown apart: 1500 with a bonus of 300 reads
      // as 1200 and 300. The unsigned subtraction wraps instead of overflowing.
      if (bonus != 0)
        return GeFormat("获得经验值%lld，额外获得组队活跃经验值%lld", int64_t(uint64_t(experience) - uint64_t(bonus)),
                        bonus);
      return GeFormat("获得经验值%lld", experience);
    }
    case 3:
      return std::string("你的技能提升了！");
    case 4:
      return GeFormat("获得金币[%d]", values.money);
    case 6:
    case 7: {
      const Gain& g = values.gain;
      if (g.count <= 0 || g.key <= 0) return std::nullopt;
      // Without link data the name stands in plain brackets; otherwise kind 6 links as type 3 and
      // kind 7 as type 2.
      if (linkData.empty()) return GeFormat("获得[%s]x%d", Name(g.item), g.count);
      return GeFormat("获得<superlink|type=%d|text=%s|data=%s|style=%s>x%d", kind == 6 ? kLinkTypeGoods : kLinkTypeEquip,
                      LinkText(g.item), GeMarkupAttributeValue(linkData), GeMarkupAttributeValue(linkStyle), g.count);
    }
    case 8:
    case 9: {
      const OtherGain& g = values.otherGain;
      if (g.count <= 0 || g.key <= 0) return std::nullopt;
      if (linkData.empty()) return GeFormat("%s获得[%s]x%d", Name(g.player), Name(g.item), g.count);
      return GeFormat("%s获得<superlink|type=%d|text=%s|data=%s|style=%s>x%d", Name(g.player),
                      kind == 8 ? kLinkTypeGoods : kLinkTypeEquip, LinkText(g.item), GeMarkupAttributeValue(linkData),
                      GeMarkupAttributeValue(linkStyle), g.count);
    }
    case 10:
    case 11:
    case 14:
      return text;
    case 12:
      return GeFormat("玩家[%s]消灭了[%s]", Name(values.names.first), Name(values.names.second));
    case 13:
      return GeFormat("玩家[%s]杀死了[%s]", Name(values.names.first), Name(values.names.second));
    case 15:
      // Only the value 1 gives the switched-on line; every other value gives the switched-off one.
      return GeFormat(values.reputation.value == 1 ? "您开启了%s的声望！" : "您关闭了%s的声望！",
                      Name(values.reputation.faction));
    case 16: {
      // The sign picks the wording and the amount is shown positive: -50 reads as a drop of 50. In
      // 64 bits even the lowest 32-bit value can be negated.
      const int64_t amount = values.reputation.value;
      if (amount == 0) return std::nullopt;
      return GeFormat(amount > 0 ? "您在%s的声望提升了%lld点！" : "您在%s的声望降低了%lld点！",
                      Name(values.reputation.faction), amount > 0 ? amount : -amount);
    }
    case 17:
      return GeFormat("您在%s的声望达到了%s！", Name(values.rank.faction), Name(values.rank.rank));
    default:
      return std::nullopt;
  }
}

void AddBattleHint(const AxBattleHint& hint) {
  const std::optional<std::string> text = hint.FormatText();
  if (text) GeLuaCall("AxAddBattleHint").Invoke(nullptr, nullptr, hint.kind, *text);
}
