/*
 * Turns quest texts written with <KEYWORD,arg1,arg2> tags into the client's display markup. Parse
 * scans a text, copies its plain runs and hands each tag to LinkTag or PlainTag, depending on the
 * mode; LinkTag passes link tags on to the superlink builders. The line builders run table texts
 * through Parse, and TraceText joins their lines under a quest's link. A GOODS tag leaves no text:
 * its id comes back through an out parameter, and the line builder adds the icon after the text.
 * Nothing is kept here between calls; tables, managers and styles are looked up each time.
 */
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"

#include <algorithm>
#include <cctype>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbkRule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"
#include "engine/util/GeSecondsCounter.h"


namespace QuestMarkup {
namespace {

constexpr int32_t kNpcKind = 2;
constexpr int32_t kCampMonsterObjective = 21;
// Divides a path record's position into map cells: 1040 is shown as 10.
constexpr int32_t kWorldUnitsPerCell = 104;

// The views point into the text being parsed, so a Tag must not outlive that text.
struct Tag {
  std::string_view keyword, arg1, arg2;
};

// keyword, ARG1 (to the next comma), ARG2 (the rest); spaces and commas after the keyword skipped.
Tag SplitTag(std::string_view content) {
  // "NPC,Guard,1203" gives NPC, Guard and 1203. Only the first comma after ARG1 splits, so ARG2
  // may hold commas itself: "AUCGOODS,5,a,b" gives 5 and "a,b". Without that comma everything goes
  // to ARG1 and ARG2 stays empty.
  Tag tag;
  size_t i = 0;
  while (i < content.size() && content[i] != ',' && content[i] != ' ') i += GbkCharLength(content, i);
  // Brings the index back to the size if the last character's length carried it past the end;
  // substr throws on a start beyond the size.
  i = i < content.size() ? i : content.size();
  tag.keyword = content.substr(0, i);
  while (i < content.size() && (content[i] == ',' || content[i] == ' ')) ++i;
  size_t comma = i;
  while (comma < content.size() && content[comma] != ',') comma += GbkCharLength(content, comma);
  if (comma >= content.size()) {
    tag.arg1 = content.substr(i);
    return tag;
  }
  tag.arg1 = content.substr(i, comma - i);
  tag.arg2 = content.substr(comma + 1);
  return tag;
}

// Whole-word comparison within the keyword limit.
bool Is(std::string_view keyword, std::string_view name) {
  // Case counts, and bytes of the keyword past the limit are ignored.
  return keyword.substr(0, kKeywordLimit) == name;
}

std::string PlayerName() {
  // The name is put into markup, so it is escaped first; without the main player's record the
  // result is empty.
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? GeEscapeMarkupText(base->GetName()) : std::string();
}

std::string AuctionTitle() { return GeLuaCall("macro").ReturnStringOfStringString("AuctionLink", "Title"); }

std::string AuctionLink(const Tag& tag) {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  const char* name = goods ? goods->GetGoodsName(AxParseInt(tag.arg1)) : nullptr;
  // For unknown goods the whole tag vanishes from the text. Otherwise the link shows the title
  // from Lua and carries "name,ARG2" as its data.
  if (!name) return std::string();
  std::string data = name;
  data.append(",").append(tag.arg2);
  return ScriptLink("AUCGOODS", AuctionTitle(), data);
}

void LinkTag(std::string& out, const Tag& tag, const std::string& baseStyle, bool withPosition, int32_t* goodsId) {
  const std::string_view k = tag.keyword;
  if (Is(k, "NPC") || Is(k, "ITEM") || Is(k, "SPOT") || Is(k, "ENTITY") || Is(k, "MONSTER")) {
    // A target needs its id in ARG2. When that is empty or parses to 0, the label is dropped as
    // well.
    if (tag.arg2.empty()) return;
    const int32_t id = AxParseInt(tag.arg2);
    if (id != 0) out += TargetLink(k, tag.arg1, id, withPosition);
  } else if (Is(k, "PLAYER")) {
    out.append(baseStyle).append(PlayerName());
  } else if (Is(k, "RED") || Is(k, "GREEN")) {
    out.append(StyleTag(Is(k, "RED") ? "E_STYLE_QUEST_RED" : "E_STYLE_QUEST_GREEN")).append(tag.arg1);
  } else if (Is(k, "GOODS")) {
    // Writes no text, only hands the id back. With several GOODS tags in one text the last one
    // wins; a caller without interest in it passes null.
    if (goodsId) *goodsId = AxParseInt(tag.arg1);
  } else if (Is(k, "GOODSLINK")) {
    out += GoodsLink(tag.arg1, tag.arg2);
  } else if (Is(k, "GOODSCHATLINK")) {
    // ARG1 is not used here: the item itself supplies the link's text.
    out += GoodsChatLink(tag.arg2);
  } else if (Is(k, "NOTIFY")) {
    out += NotifyLink(tag.arg1, tag.arg2);
  } else if (Is(k, "AUCGOODS")) {
    out += AuctionLink(tag);
  } else {
    // Other keywords are left to the Lua scripts, which supply the link's type and style.
    out += ScriptLink(k.substr(0, kKeywordLimit), tag.arg1, tag.arg2);
  }
}

// Reduces the same tags to their visible words. GOODS has an empty branch of its own because the
// last branch would print its id as text; link tags reach that last branch and keep just their
// label.
void PlainTag(std::string& out, const Tag& tag, const std::string& baseStyle, bool styled) {
  const std::string_view k = tag.keyword;
  if (Is(k, "PLAYER")) {
    if (styled) out += baseStyle;
    out += PlayerName();
  } else if (Is(k, "RED") || Is(k, "GREEN")) {
    if (styled) out += StyleTag(Is(k, "RED") ? "E_STYLE_QUEST_RED" : "E_STYLE_QUEST_GREEN");
    out.append(tag.arg1);
  } else if (Is(k, "GOODS")) {
  } else if (Is(k, "AUCGOODS")) {
    out += AuctionTitle();
  } else {
    out.append(tag.arg1);
  }
}

void AppendPlain(std::string& out, std::string_view plain, const std::string& baseStyle, int32_t mode) {
  // The base style is stated again before each run, so text after a RED tag does not continue in
  // red.
  if (mode != kPlain) out += baseStyle;
  out.append(plain);
}

const PathListEntry* PathEntry(int32_t id) {
  const GePathListTable* table = FindStoredTable<GePathListTable>();
  return table ? table->FindRecord(id) : nullptr;
}

ZQQuestInstanceManager* Manager() { return GetActiveQuestInstanceManager(); }

}  // namespace

std::string StyleTag(const char* key) { return "<style|value=" + GetStringTableText(key) + ">"; }

// With base style B and mode kLinks, "Kill <RED,5> wolves" becomes B, "Kill ", the red style, "5",
// B, " wolves". A malformed text returns kFormatError in place of everything built so far, though
// goodsId may already have been written by an earlier tag.
std::string Parse(std::string_view text, const std::string& baseStyle, int32_t mode, int32_t* goodsId) {
  std::string out;
  const size_t n = text.size();
  size_t plainStart = 0, pos = 0;
  while (pos < n) {
    const char c = text[pos];
    // Tags consume their own '>', so one met here has no opening '<'.
    if (c == '>') return kFormatError;
    if (c != '<') {
      pos += GbkCharLength(text, pos);
      continue;
    }
    if (pos + 1 == n) {  // a trailing '<' is dropped
      if (pos > plainStart) AppendPlain(out, text.substr(plainStart, pos - plainStart), baseStyle, mode);
      return out;
    }
    // Runs even when no text stands before the tag; outside kPlain the base style is then written
    // alone.
    AppendPlain(out, text.substr(plainStart, pos - plainStart), baseStyle, mode);
    size_t end = pos + 1;
    while (end < n && text[end] != '>') {
      if (text[end] == '<') return kFormatError;
      end += GbkCharLength(text, end);
    }
    // The text ended before the tag was closed.
    if (end >= n) return kFormatError;
    const std::string_view content = text.substr(pos + 1, end - pos - 1);
    // Must be exactly "br". In kPlain the break leaves nothing, not even a space, between the
    // words around it.
    if (content == "br") {
      if (mode != kPlain) out.append("<br>").append(kIndent);
    } else if (mode == kLinksWithPosition || mode == kLinks) {
      LinkTag(out, SplitTag(content), baseStyle, mode == kLinksWithPosition, goodsId);
    } else {
      PlainTag(out, SplitTag(content), baseStyle, mode == kPlainStyled);
    }
    // Both positions move past the '>', so the next plain run starts right behind the tag.
    pos = plainStart = end + 1;
  }
  if (plainStart < n) AppendPlain(out, text.substr(plainStart), baseStyle, mode);
  return out;
}

std::string TargetLink(std::string_view keyword, std::string_view text, int32_t id, bool withPosition) {
  const PathListEntry* entry = PathEntry(id);
  // Without a path record there is nowhere to link to, so the label stays as plain text.
  if (!entry || !entry->record) return std::string(text);
  std::string label(text);
  // A record at 2080, 5200 adds "(20, 50)" to the label.
  if (withPosition)
    label += GeFormat("(%d, %d)", entry->record->PosX / kWorldUnitsPerCell, entry->record->PosY / kWorldUnitsPerCell);
  const char* style = Is(keyword, "MONSTER") ? "E_STYLE_MONSTER" : "E_STYLE_NPC";
  return AxFormatSuperlink(AxSuperlinkData(kLinkTarget, id), label, GetStringTableText(style));
}

std::string GoodsLink(std::string_view text, std::string_view id) {
  const int32_t value = id.empty() ? 0 : AxParseInt(id);
  // An id that is missing or 0 removes the label together with the link.
  if (value == 0) return std::string();
  return AxFormatSuperlink(AxSuperlinkData(kLinkGoods, value), text, GetStringTableText("E_STYLE_NPC"));
}

std::string NotifyLink(std::string_view text, std::string_view id) {
  // Only a missing id is refused here; unlike in GoodsLink, an id of 0 still makes a link.
  if (id.empty()) return std::string();
  return AxFormatSuperlink(AxSuperlinkData(kLinkNotice, AxParseInt(id)), text, GetStringTableText("E_STYLE_NPC"));
}

std::string ScriptLink(std::string_view keyword, std::string_view text, std::string_view data) {
  const int32_t kind = GeLuaCall("SuperLinkGetType").ReturnNumberOfString(std::string(keyword).c_str());
  // The unsigned cast turns a negative kind into a large number, so one test limits it to 0..31.
  if (uint32_t(kind) > 31u) return kLinkError;
  const std::string style = GeLuaCall("SuperLinkGetStyle").ReturnStringOfInt(kind);
  std::string out = "<superlink|type=" + std::to_string(kind) + "|text=";
  out.append(text).append("|data=").append(data).append("|style=").append(style).append(">");
  return out;
}

std::string GoodsChatLink(std::string_view id) {
  ZQItemManager* items = GetItemManager();
  if (id.empty() || !items) return std::string();
  // The item is made only to ask for its link string. The string is taken before the item is
  // removed, and creation and removal use the same reason.
  ZQItem* item = items->CreateItemByKind(ZQItem::kGoods, AxParseInt(id), kReasonGoodsChatLink);
  if (!item) return std::string();
  std::string link = item->GetLinkString();
  items->RemoveItem(item->GetHandle(), kReasonGoodsChatLink);
  return link;
}

std::string QuestLink(const AxQuestInstance* instance) {
  if (!instance) return std::string();
  const int32_t status = instance->GetStatus();
  // The other statuses, failed included, get the unfinished style.
  const bool finished = status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE;
  return AxFormatSuperlink(AxSuperlinkData(kLinkQuest, instance->GetQuestId()), instance->GetDisplayName(),
                           GetStringTableText(finished ? "E_STYLE_QUEST_FINISH" : "E_STYLE_QUEST_UNFINISH"));
}

std::string GoodsIcon(int32_t goodsId) {
  ZQItemManager* items = GetItemManager();
  if (!items) return std::string();
  ZQItem* item = items->CreateItemByKind(ZQItem::kGoods, goodsId, kReasonGoodsIcon);
  if (!item) return std::string();
  std::string out;
  const std::string icon = item->GetIcon();
  // An item without an icon gives an empty result but still reaches the removal below.
  if (!icon.empty()) {
    std::string tip;
    // Without the tips registry the icon is still shown, with an empty tip.
    if (AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance()) tip = tips->GetTipsText(item, 0);
    out = GeFormat("<doa|align=right><goods|id=%d|file=%s|showBG=true|size=24,24|tip=%s></doa>", goodsId, icon,
                   std::string(kMarkupValueLeft) + tip + std::string(kMarkupValueRight));
  }
  // Each path after a successful creation must come through here, or the temporary item would stay
  // in the manager.
  items->RemoveItem(item->GetHandle(), kReasonGoodsIcon);
  return out;
}

std::string NpcRef(int32_t npcId) {
  const char* name = AxNpcTableProvider::GetName(kNpcKind, npcId);
  std::string out = name ? name : "";
  const GePathListTable* table = FindStoredTable<GePathListTable>();
  // Looked up by the npc's id, whereas the tag carries the path record's own ID, the key by which
  // TargetLink finds it again. The result is a tag such as "<NPC,Guard,1203>" for Parse, or the
  // bare name without a path entry.
  const PathListEntry* entry = table ? table->FindEntry(npcId) : nullptr;
  if (entry && entry->record) out = "<NPC," + out + "," + std::to_string(entry->record->ID) + ">";
  return out;
}

std::string FormatMinSec(float seconds) {
  // Tested before the cast, since converting a float outside the 32-bit range is undefined. The
  // negated comparison also catches NaN, for which every ordering test is false. 150.9 passes and
  // gives "2:30".
  if (!(seconds > -1.0f) || seconds >= 2147483647.0f) return std::string();  // NaN, negative, beyond 32 bits
  const int32_t n = int32_t(seconds);
  if (n < 0) return std::string();
  return std::to_string(n / 60) + ":" + std::to_string(n % 60);
}

std::string ContentText(std::string_view text, int32_t mode, bool indent) {
  const std::string style = StyleTag("E_STYLE_QUEST_CONTENT");
  // Style and indent are written outside Parse, so they stand in kPlain too, and also before a
  // format error.
  std::string out = style;
  if (indent) out += kIndent;
  return out + Parse(text, style, mode);
}

std::string ObjectiveLine(const AxQuestInstance* instance, int32_t index, const std::string& style, const char* mark,
                          bool withIcon) {
  // A bad index or a hidden counter gives an empty string, so callers can loop over the indexes
  // without testing them.
  if (!instance || index < 0 || index >= instance->GetRequirementSize() || instance->IsRequirementCounterHidden(index))
    return std::string();
  const int32_t current = instance->GetRequirementCount(index), required = instance->GetRequirementTotal(index);
  std::string out = "<anchor|vert=center>" + style + "<textquote|value=" + mark + ">" + mark;
  int32_t goods = 0;
  // Also fills goods from a GOODS tag in the text; the icon below depends on this call having run.
  out += Parse(instance->GetRequirementText(index), style, kLinks, &goods);
  // A count beyond the total, such as 12 of 10, also reads as finished, and the numbers are then
  // left out.
  if (current >= required) {
    out += " (完成)";
  } else {
    out += ": " + std::to_string(current) + "/" + std::to_string(required);
    if (instance->IsRequirementExtra(index)) out += " (额外)";
  }
  // Adds a second line for a camp objective whose target is the one the manager tracks: 3 of 20 is
  // shown, while 20 of 20 or a total of 0 is not.
  if (const ZQQuestInstanceManager* m = Manager(); m && instance->GetRequirementType(index) == kCampMonsterObjective) {
    const ZQQuestInstanceManager::CampMonsterProgress& camp = m->GetCampMonsterProgress();
    if (instance->GetRequirementTarget(index) == camp.target && camp.total != 0 && camp.total != camp.current)
      out += "<br>" + FormatStringTableText("E_QUEST_COC_MONSTER_KILL_PROGRESS", camp.current, camp.total);
  }
  out += "</textquote>";
  // Added after the quote is closed, so the icon stands outside the quoted text.
  if (withIcon) out += GoodsIcon(goods);
  return out + "<br>";
}

std::string HandInLine(const AxQuestInstance* instance, const std::string& style, const char* mark, bool withIcon) {
  if (!instance) return std::string();
  std::string out = style + "<textquote|value=" + mark + ">" + mark;
  int32_t goods = 0;
  const tagres_quest* record = instance->GetRecord();
  const char* finishedText = record ? record->traceText.Get() : nullptr;
  // The quest's own trace text comes first. Without it the line names the npc to report to, and
  // with neither only the mark is left.
  if (finishedText && *finishedText) {
    out += Parse(finishedText, style, kLinks, &goods);
  } else if (record && record->commitNpc != 0) {
    // NpcRef writes a tag and Parse turns it into a link, or keeps the plain name when there is no
    // path entry.
    out += "回复" + Parse(NpcRef(record->commitNpc), style, kLinks, &goods);
  }
  out += "</textquote>";
  if (withIcon) out += GoodsIcon(goods);
  return out + "<br>";
}

std::string ObjectiveCounterText(int32_t questId, int32_t index) {
  const ZQQuestInstanceManager* m = Manager();
  const AxQuestInstance* instance = m ? m->GetInstance(questId) : nullptr;
  if (!instance || !instance->IsValid()) return std::string();
  // kPlain writes no styles, so the style passed here does not show up in the counter text.
  const std::string text = Parse(instance->GetRequirementText(index), StyleTag("E_STYLE_QUEST_CONTENT"), kPlain);
  return GeFormat("%s %d/%d", text, instance->GetRequirementCount(index), instance->GetRequirementTotal(index));
}

namespace {

std::string TimeLeft(const AxQuestInstance& instance, const std::string& red) {
  const int32_t limit = instance.GetTimeLimit();
  // A negative limit means the quest has no time limit, and no text is added.
  if (limit < 0) return std::string();
  // Both times are widened to 64 bits first, so the subtraction cannot wrap. A limit of 600
  // accepted 450 seconds ago leaves 150, shown as "2:30"; once the limit is passed by a second or
  // more, only the label remains.
  const int64_t passed = int64_t(GetSecondsCounter()) - int64_t(instance.GetAcceptTime());
  return red + "  限时 " + FormatMinSec(float(int64_t(limit) - passed));
}

}  // namespace

std::string TraceText(const AxQuestInstance* instance) {
  if (!instance) return std::string();
  const std::string style = StyleTag("E_STYLE_QUEST_TRACE_COUNTER");
  const std::string red = StyleTag("E_STYLE_QUEST_RED");
  // The link and the counter style come first for each status; a status without a case below
  // returns just these.
  std::string out = QuestLink(instance) + style;
  switch (instance->GetStatus()) {
    case QUEST_STATUS_OPEN:
      out += TimeLeft(*instance, red) + "<br>";
      for (int32_t i = 0; i < instance->GetRequirementSize(); ++i)
        out += ObjectiveLine(instance, i, style, kObjectiveMark, true);
      break;
    case QUEST_STATUS_DONE: {
      // The hand-in line replaces the normal objectives, and only the extra ones are still listed
      // after it.
      out += TimeLeft(*instance, red) + kFinishedMark + "<br>" + HandInLine(instance, style, kObjectiveMark, true);
      // Extra requirements follow the normal ones in the index: with 3 normal and 2 extra, the
      // loop shows indexes 3 and 4.
      const int32_t normal = instance->GetNormalRequirementCount();
      for (int32_t i = 0; i < instance->GetExtraRequirementCount(); ++i)
        out += ObjectiveLine(instance, normal + i, style, kObjectiveMark, true);
      break;
    }
    case QUEST_STATUS_FAILED: out += "<br>任务失败<br>"; break;
    case QUEST_STATUS_ALL_DONE:
      out += TimeLeft(*instance, red) + kFinishedMark + "<style|value=QuestLeft>" + "<br>" +
             HandInLine(instance, style, kObjectiveMark, true);
      break;
    default: break;
  }
  return out;
}

std::string NpcFuncDescription(const char* text) {
  const std::string style = StyleTag("E_STYLE_QUEST_CONTENT");
  // A null text shows a fixed message, while an empty one leaves only the break, the style and the
  // indent.
  return "<br>" + style + kIndent + (text ? Parse(text, style, kLinks) : std::string("NPC功能描述不存在"));
}

std::string NpcTalkText(int32_t npcId) {
  const char* talk = AxNpcTableProvider::GetTalkText(kNpcKind, npcId);
  // Null and empty talk both return before the break is written, so no blank line appears.
  if (!talk || !*talk) return std::string();
  const std::string style = StyleTag("E_STYLE_QUEST_CONTENT");
  // kPlainStyled keeps the colours but reduces link tags to their labels.
  return "<br>" + style + kIndent + Parse(talk, style, kPlainStyled);
}

}  // namespace QuestMarkup
