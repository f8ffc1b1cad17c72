/*
 * Builds money and quality texts for tooltips and passes on values that higher layers supply
 * through four file-wide function pointers. Each setter replaces its pointer, and the readers call
 * through it anew every time, so no result is cached here. Readers test the pointer first and can
 * therefore run before a source is installed.
 */
#include "GameSource/ZQGameLib/items/AxTipsServices.h"

namespace {

AxClientStringSource g_tipsClientStrings = nullptr;
AxOperateModeSource g_tipsOperateMode = nullptr;
AxPortalEndureSource g_tipsPortalEndure = nullptr;
AxOtherPlayerEquipSource g_tipsOtherPlayerEquip = nullptr;

// Indexed directly by money kind, so the order must match kinds 0 to 3.
const char* const kTipsMoneyIcons[4] = {"Bag_V50.Bag_Money_Silver", "Bag_V50.Bag_Money_SilverPaper",
                                    "Bag_V50.Bag_Money_Glod", "Bag_V50.Bag_Money_GlodPaper"};

}  // namespace

std::string AxFormatGroupedNumber(uint64_t amount) {
  const std::string digits = std::to_string(amount);
  // The first group takes the digits left over from groups of three: 1234567 has 7 digits, so it
  // starts with "1" and gives "1,234,567". A remainder of 0 becomes 3, or 123456 would start with
  // an empty group and a comma.
  size_t first = digits.size() % 3;
  if (first == 0) first = 3;
  std::string out = digits.substr(0, first);
  for (size_t at = first; at < digits.size(); at += 3) out += "," + digits.substr(at, 3);
  return out;
}

std::string AxFormatMoneyText(int64_t amount, int32_t kind, bool styled, bool bagStyle, bool goldWithTicket) {
  if (kind < 0 || kind > 3) return "(ErrorType)";
  std::string out;
  out.reserve(128);
  if (styled) out = bagStyle ? "<style|value=V5_Bag_MoneyValue>" : "<style|value=V5_Glob_TextValue_Red_Left>";
  out += AxFormatGroupedNumber(static_cast<uint64_t>(amount));
  const auto icon = [&out](const char* name) { out.append("<img|file=").append(name).append(">"); };
  // Kind 3 then shows two icons, entry 2 followed by its own entry 3.
  if (goldWithTicket && kind == 3) icon(kTipsMoneyIcons[2]);
  icon(kTipsMoneyIcons[kind]);
  return out;
}

std::string AxGetQualityText(int32_t quality) {
  const std::vector<std::string>* list = g_tipsClientStrings ? g_tipsClientStrings() : nullptr;
  const size_t index = 13 + static_cast<size_t>(quality >= 0 && quality <= 8 ? quality : 0);
  return list && index < list->size() ? (*list)[index] : std::string("(null)");
}

void SetClientStringSource(AxClientStringSource source) { g_tipsClientStrings = source; }
void SetOperateModeSource(AxOperateModeSource source) { g_tipsOperateMode = source; }
int32_t GetGameOperateMode() { return g_tipsOperateMode ? g_tipsOperateMode() : 0; }
void SetPortalEndureSource(AxPortalEndureSource source) { g_tipsPortalEndure = source; }
bool GetPortalEndure(int32_t& current, int32_t& maximum) {
  // Without a source the call is short-circuited and both output arguments keep their old values.
  return g_tipsPortalEndure && g_tipsPortalEndure(current, maximum);
}
void SetOtherPlayerEquipSource(AxOtherPlayerEquipSource source) { g_tipsOtherPlayerEquip = source; }
GeInfoDataBase* GetOtherPlayerEquipContainer() { return g_tipsOtherPlayerEquip ? g_tipsOtherPlayerEquip() : nullptr; }
