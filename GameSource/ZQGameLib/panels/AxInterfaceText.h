// Text and item-window helpers shared by the panels and the script functions: names, money,
// durations and links as rich-text mark-up, name checks, quality colours and styles, the
// interface's text configuration (title icons, broadcast looks) and the chat link kinds.
// Results are owned texts. Main thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/GeTypes.h"

class GeGoodsButtonAccess;
class GuiTagsParserServer;
class ZQItem;

// "战士", "刺客", "幻弓", "法师", "药师" for 0..4, null otherwise.
const char* AxGetCareerName(int32_t career);
// "<superlink|type=0|text=%s>" with the name escaped for mark-up.
std::string AxFormatNameLink(const char* name);
// The kind's currency name and the grouped amount ("银票1,200"); empty for kinds outside 0..3.
std::string AxFormatCurrencyAmount(int32_t amount, int32_t kind);
// Days, hours, minutes (at least 1 without seconds) and seconds in Chinese units; negative as 0.
std::string AxFormatDuration(int32_t seconds, bool withSeconds, bool forceHours);
std::string AxFormatDurationWithSeconds(int32_t seconds);
// The text cut to maxUnits UTF-16 units (on a character boundary) with ".." when it was longer;
// empty for null.
std::string AxTruncateText(const char* text, uint32_t maxUnits);
// "<superlink|type=5|text=[%s]|data=%llu,%s,%s>"; empty when a text is null. The fields are
// kept free of ',' '|' '<' '>' so the click data splits back as written.
std::string AxGetAchvLinkStrImpl(int64_t achievementId, const char* shown, const char* a, const char* b);
// The text shown for a click on an achievement link's data "id,player,x": the script's
// "GetAchievementFormat"() filled (checked) with the achievement's name, "%s获得了这个成就" of the
// player and the achievement's description; none when a field or the format is missing.
std::optional<std::string> AxOnAchievementLinkClick(const char* data);
// Client string 6 + n, "(null)" out of range.
std::string AxGetUIFontName(int32_t n);
// Title icon 0..3 (from "GetManTitleIcons"), empty otherwise.
const std::string& AxGetManTitleIcon(int32_t index);

// 1..6 UTF-16 units passing the name rule with "·", "(" and ")".
bool AxCheckMountNameValid(const char* name);
// The colour of client string 13 + quality for 0..8, opaque white otherwise.
GeColor AxGetQualityColor(int32_t quality);
// The item's quality colour; true only for qualities 1..7, false for no item.
bool AxGetItemQualityColor(const ZQItem* item, GeColor& out);
// Qualities 1..7 light the button in the quality's colour, others clear it.
void AxContainerSetColorByQualityImpl(GeGoodsButtonAccess* button, int32_t quality);
void AxSetItemQualityHighlight(GeGoodsButtonAccess* button, const ZQItem* item);

// An equipment configuration's display (table 26, then table 1): false when a record is missing;
// else nameOut (when given) takes the basic record's name, at most nameSize - 1 bytes cut on a
// character boundary and terminated; wearable for the main player's career; the icon name; the
// tooltip by configuration id; quality the quality text of the count of set attributes (left
// as it is when none is set).
bool AxContainerSetEquipByIdImpl(int64_t equipConfigId, std::string& icon, std::string& tips, bool& wearable,
                                 std::string& quality, char* nameOut, int32_t nameSize);

// A goods id's display: tips the tooltip by table id (flag 1); icon the goods record's icon when
// the record names one (else left as it is). Always true.
bool AxContainerSetItemByIdImpl(int64_t goodsId, std::string& icon, std::string& tips);

// Shows or removes the looping effect "__" + the owner's name under the target: shown, an existing
// one is made visible, else the owner's descendant of that name is copied under the target at its
// user properties "OffsetX", "OffsetY" and started looping; hidden, it is stopped and destroyed.
// Nothing when either window is missing.
void AxShowWindowNifEffect(uint32_t target, uint32_t templateOwner, bool show);
// A copy of a template of the layout under the node: the layout (a name under the layout folder)
// must make exactly one form with children; the template is its descendant childName, or its first
// child when childName is null; the node must belong to a form, whose rectangle the loaded form
// takes before the copy. The handle of the copy, 0 on failure; the loaded forms are destroyed.
uint32_t AxAttachLayoutToNodeImpl(uint32_t node, const char* layout, const char* childName);
// The shown texts of a marked-up text's blocks; the text itself when it has no block.
std::string AxGetPureTextFromRichTextImpl(const char* rich);
// The GBK text through the parser in UTF-16 and back; empty without a parser.
std::string ConvertThroughTextParser(const char* text, GuiTagsParserServer* parser);

// The first byte of a chat body names a link: kinds 1, 35, 31 and 32.
bool IsChatLinkKind(int32_t kind);

// A broadcast's look: times in seconds (0.5..10 once loaded) and the style tag put before it.
struct BroadcastConfig {
  float showTime = 0.0f;
  float fadeTime = 0.0f;
  std::string style;
};
// "GetBroadcastConfig"(kind, "ShowTime" / "FadeTime" / "Style").
BroadcastConfig LoadBroadcastConfig(const char* kind);
const BroadcastConfig& GetGameBroadcastConfig();
const BroadcastConfig& GetServerBroadcastConfig();
// "Q0".."Q7" from "QTemplate", every entry's top and bottom colour the quality's.
void BuildQualityStyles();
// Once when the interface manager starts: styles, title icons, the two broadcast looks.
void LoadInterfaceTextConfig();
