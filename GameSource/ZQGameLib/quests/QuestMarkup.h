// Quest and NPC texts of the tables carry a mark-up of their own (<NPC,name,path id>, <RED,text>,
// <GOODS,id>, <br>, ...). QuestMarkup rewrites it into the interface's hypertext: style switches,
// superlinks, goods icons and line breaks, and builds the trace entry, objective and hand-in lines,
// the quest panels' content texts and the NPC dialogue texts. Every builder returns its own text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/util/GeValueText.h"  // AxParseInt

class AxQuestInstance;


namespace QuestMarkup {

// 0 links with map position, 1 plain with styles, 2 links without position, 3 plain text.
enum Mode : int32_t { kLinksWithPosition = 0, kPlainStyled = 1, kLinks = 2, kPlain = 3 };

inline constexpr int64_t kLinkTarget = 7, kLinkQuest = 8, kLinkGoods = 13, kLinkNotice = 14;
inline constexpr const char* kFormatError = "<格式解析错误>";
inline constexpr const char* kLinkError = "<链接解析错误>";
inline constexpr const char* kIndent = "　　";
inline constexpr const char* kObjectiveMark = "  -";
inline constexpr const char* kFinishedMark = "<rl><p|align=right><style|value=V5_Quest_FinishQuest>(完成)</p>";
inline constexpr size_t kKeywordLimit = 199;
inline constexpr int32_t kReasonGoodsIcon = 14, kReasonGoodsChatLink = 15;

// "<style|value=" + the string table's text of the key + ">".
std::string StyleTag(const char* key);
// The hypertext of a marked text; baseStyle is a style switch put in front of each plain run
// (modes 0-2). goodsId (modes 0 and 2) receives the id of the last GOODS tag.
std::string Parse(std::string_view text, const std::string& baseStyle, int32_t mode, int32_t* goodsId = nullptr);
inline std::string ParseText(std::string_view text, const std::string& baseStyle, int32_t mode) {
  return Parse(text, baseStyle, mode, nullptr);
}

std::string TargetLink(std::string_view keyword, std::string_view text, int32_t id, bool withPosition);
std::string GoodsLink(std::string_view text, std::string_view id);
std::string NotifyLink(std::string_view text, std::string_view id);
std::string ScriptLink(std::string_view keyword, std::string_view text, std::string_view data);
std::string GoodsChatLink(std::string_view id);
std::string QuestLink(const AxQuestInstance* instance);
std::string GoodsIcon(int32_t goodsId);
std::string NpcRef(int32_t npcId);
// "minutes:seconds" without leading zeros (125 -> "2:5"); "" below 0.
std::string FormatMinSec(float seconds);

std::string ContentText(std::string_view text, int32_t mode, bool indent);
std::string ObjectiveLine(const AxQuestInstance* instance, int32_t index, const std::string& style, const char* mark,
                          bool withIcon);
std::string HandInLine(const AxQuestInstance* instance, const std::string& style, const char* mark, bool withIcon);
// "text current/required" of a valid quest's objective; "" otherwise.
std::string ObjectiveCounterText(int32_t questId, int32_t index);
std::string TraceText(const AxQuestInstance* instance);
// text null: the missing-description text.
std::string NpcFuncDescription(const char* text);
std::string NpcTalkText(int32_t npcId);

}  // namespace QuestMarkup
