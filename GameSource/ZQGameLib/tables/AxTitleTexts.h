// What the interface shows of a title (table 55): the text, with a marriage title naming the
// spouse, the description and the name of its text style. Main thread only.
#pragma once
#include <cstdint>
#include <string>

struct tagTITLE_CONFIG;
class GeBaseInfoData;

struct TitleDisplayInfo {
  std::string text;
  std::string desc;
  std::string style;
};

// "无" without a title; else the title's name, or for a marriage title (kind 1) of a married
// player the spouse's name followed by "的老公" (gender 0) or "的老婆".
std::string& GetTitleText(std::string& out, const tagTITLE_CONFIG* title, const GeBaseInfoData* player);
std::string& GetTitleTextOfPlayer(std::string& out, const tagTITLE_CONFIG* title, uint64_t playerId);
std::string& GetMainPlayerTitleText(std::string& out, const tagTITLE_CONFIG* title);

// A title id table 55 lacks gives "无", no description and "PlayerPanelFightAttributeText";
// a found title's style is what the script function "GetTitleStyle" names for its style number
// ("" without the function).
TitleDisplayInfo& GetTitleDisplayInfo(TitleDisplayInfo& out, int32_t titleId, const GeBaseInfoData* player);
TitleDisplayInfo& GetTitleDisplayInfoOfPlayer(TitleDisplayInfo& out, int32_t titleId, uint64_t playerId);
